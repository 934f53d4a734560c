#include "session/ServerInfo.h"

#include <time.h>

#include <cstdio>
#include <cstring>

#include "platform/DebugLog.h"
#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "platform/Registry.h"
#include "platform/SystemTime.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/KwConfigFiles.h"
#include "protocol/LxConfigKeys.h"
#include "protocol/OptionNames.h"
#include "protocol/TrozConfigRecord.h"
#include "protocol/ZnConfigKeys.h"

namespace {

constexpr uint32_t kAllCameras = 65535;
constexpr size_t kStringChars = 500;

std::string FilePath(const std::string& folder, const ConfigFileSet& set, int index) {
  return plat::JoinPath(folder, set[index]);
}

// Every value of the files is read through one batch: each file is read
// once, however many values it gives, with the profile functions' rules.
int ReadInt(plat::ProfileBatch& files, const char* section, const char* key, int def, const std::string& path) {
  return static_cast<int>(files.GetInt(section, key, def, path));
}

// At most maxChars bytes, as the 500-character buffer of the profile read gives them.
std::string ReadString(plat::ProfileBatch& files, const char* section, const char* key, const char* def,
                       const std::string& path, size_t maxChars = kStringChars) {
  std::string value = files.GetString(section, key, def, path);
  if (value.size() > maxChars) value.resize(maxChars);
  return value;
}

template <class T>
bool ReadStruct(plat::ProfileBatch& files, const char* section, const char* key, T* value, const std::string& path) {
  T v{};
  if (!files.GetStruct(section, key, &v, sizeof(v), path)) return false;
  *value = v;
  return true;
}

int ClampCameraCount(long count, const char* what) {
  if (count < 0 || count > CServerInfo::kCameras) {
    long clamped = count < 0 ? 0 : CServerInfo::kCameras;
    DVR_LOG("%s: camera count %ld outside 0..16, using %ld", what, count, clamped);
    return static_cast<int>(clamped);
  }
  return static_cast<int>(count);
}

uint32_t CameraBits(int count) { return count <= 0 ? 0u : (count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1u); }

// Picture size of the ZN [Frame] Size code.
void ZnFrameSize(int code, bool older, CCameraInfo* cam) {
  static const int kSizes[7][2] = {{160, 120}, {320, 240}, {640, 240}, {640, 480}, {352, 232}, {704, 232}, {704, 464}};
  if (older && (code < 0 || code > 3)) return;  // the older family keeps its size
  int i = (code >= 0 && code <= 5) ? code : 6;
  cam->m_nWidth = kSizes[i][0];
  cam->m_nHeight = kSizes[i][1];
}

void LocalTimeZone(int16_t* zoneMinutes, int16_t* daylight) {
  int west = 0, dst = 0;
  plat::StandardTimeZone(time(nullptr), &west, &dst);
  *zoneMinutes = static_cast<int16_t>(west);
  *daylight = static_cast<int16_t>(dst);
}

// The Motion JPEG codec's setting: SUBSAMPLING 1 where its key has QUALITY.
void SetMotionJpegSubsampling() {
  static const char* const kKeys[] = {"HKCU\\Software\\PegasusImaging\\apps\\AVICodecs\\pvmjpg21",
                                      "HKLM\\Software\\PegasusImaging\\apps\\AVICodecs\\pvmjpg21"};
  const char* key = nullptr;
  for (const char* k : kKeys)
    if (plat::Registry::KeyExists(k)) {
      key = k;
      break;
    }
  if (!key) {
    DVR_LOG("StatusMgr_1: no Motion JPEG codec settings");
    return;
  }
  DWORD quality = 0;
  std::string text;
  if (plat::Registry::ReadDword(key, "QUALITY", &quality) || plat::Registry::ReadString(key, "QUALITY", &text)) {
    if (!plat::Registry::WriteDword(key, "SUBSAMPLING", 1)) DVR_LOG("StatusMgr_2: cannot set SUBSAMPLING");
  }
}

}  // namespace

int CServerInfo::HasRecordOnDay(int /*year*/, int /*month*/, int day) const {
  if (day < 1 || day > 31) return 0;
  return static_cast<int>((m_nDayFlags.load() >> (day - 1)) & 1u);
}

int CServerInfo::LoadConfigFiles(int serverType, const std::string& dataFolder, const TROZConfigRecord* troz) {
  // 1. The client's own time zone.
  LocalTimeZone(&m_nLocalTimeZone, &m_nLocalDaylight);

  for (int c = 0; c < kCameras; ++c) {
    m_Camera[c] = CCameraInfo();
    m_bAudioEnable[c] = 0;
  }
  for (int u = 0; u < kMaxUsers; ++u) {
    m_strUserName[u].clear();
    m_nUserRights[u] = 0;
    m_nUserCameraMask[u] = 0;
    m_nUserId[u] = 0;
  }
  m_nUserCount = 0;
  m_nEnabledCamerasLow = m_nEnabledCamerasHigh = 0;

  plat::ProfileBatch files;
  switch (serverType) {
    case kModelZN:
    case kModelZN4:
    case kModelZN5:
    case kModelZN6:
    case kModelOlderZN: {
      // 2., 3. ZN and the older ZN family.
      const bool older = serverType == kModelOlderZN;
      const ConfigFileSet& set = older ? OlderZnFileSet() : ZnFileSet();
      const std::string main = FilePath(dataFolder, set, 0);
      m_nDvrType = ReadInt(files, zn::key::kGeneral, zn::key::kDvrType, 0, main);
      m_nCameraCount = ClampCameraCount(static_cast<int>(files.GetInt(zn::key::kGeneral, zn::key::kCamNum, 16, main)),
                                        set[0].c_str());
      m_nRotationInterval = ReadInt(files, zn::key::kLayout, zn::key::kRotInterval, 5, main);
      for (int c = 0; c < 8; ++c) {
        const std::string key = zn::key::AudioEnableKey(c);
        m_bAudioEnable[c] = static_cast<uint32_t>(ReadInt(files, zn::key::kAudio, key.c_str(), 0, main));
      }
      if (older) {
        m_nUserCount = 3;
        m_strUserName[0] = "Administrator";
        m_nUserRights[0] = 15;
        m_strUserName[1] = "Search User";
        m_nUserRights[1] = 2;
        m_strUserName[2] = "Client User";
        m_nUserRights[2] = 0;
        for (int u = 0; u < 3; ++u) m_nUserCameraMask[u] = kAllCameras;
      } else {
        m_nUserCount = 7;
        for (int u = 0; u < 7; ++u) {
          const std::string userSection = zn::key::UserSection(u);
          const char* section = userSection.c_str();
          m_strUserName[u] = ReadString(files, section, zn::key::kUserName, section, main);
          m_nUserCameraMask[u] =
              u == 0 ? kAllCameras : static_cast<uint32_t>(ReadInt(files, section, zn::key::kUserCamera, 0, main));
          uint32_t rights = 0;
          if (ReadInt(files, section, zn::key::kUserPtz, 0, main)) rights = 8;
          if (ReadInt(files, section, zn::key::kUserBackup, 0, main)) rights |= 4;
          if (ReadInt(files, section, zn::key::kUserSearch, 0, main)) rights |= 2;
          if (u == 0) rights |= 1;
          m_nUserRights[u] = rights;
        }
      }
      for (int c = 0; c < m_nCameraCount; ++c) {
        const std::string file = FilePath(dataFolder, set, 3 + c);
        CCameraInfo& cam = m_Camera[c];
        cam.m_bPresent =
            static_cast<uint32_t>(ReadInt(files, zn::key::kGeneral, zn::key::kEnable, older ? 1 : 0, file));
        cam.m_strName = ReadString(files, zn::key::kGeneral, zn::key::kName, "", file);
        ZnFrameSize(ReadInt(files, zn::key::kFrame, zn::key::kSize, 1, file), older, &cam);
        cam.m_strPtzModel = ReadString(files, zn::key::kRx, zn::key::kModel, "NONE", file);
        cam.m_nPtzModelInfo = ReadInt(files, zn::key::kRx, zn::key::kModelInfo, -1, file);
      }
      break;
    }

    case kModelTroz3:
    case kModelTroz7:
    case kModelTroz8: {
      // 4. TROZ: the record of the server's type.
      m_nDvrType = 0;
      if (IsTroz8(serverType)) {
        m_nUserCount = 3;
        m_strUserName[0] = "Administrator";
        m_nUserRights[0] = 15;
        m_strUserName[1] = "Search";
        m_nUserRights[1] = 10;
        m_strUserName[2] = "Display";
        m_nUserRights[2] = 0;
      } else {
        m_nUserCount = 1;
        m_strUserName[0] = "Administrator";
        m_nUserRights[0] = 15;
      }
      for (int u = 0; u < m_nUserCount; ++u) m_nUserCameraMask[u] = kAllCameras;
      if (!troz || troz->Type() != serverType) {
        DVR_LOG("no configuration record of type %d to load", serverType);
        break;
      }
      m_nCameraCount = troz->CameraCount();
      m_nRotationInterval = static_cast<int>(troz->Get(TrozField::Rotation) & 0x7FFFFFFF);
      for (int c = 0; c < m_nCameraCount; ++c) {
        CCameraInfo& cam = m_Camera[c];
        cam.m_bPresent = troz->Get(TrozField::CameraActive, c);
        cam.m_strName = troz->CameraName(c);
        int w = 0, h = 0;
        if (troz->PictureSize(c, &w, &h)) {
          cam.m_nWidth = w;
          cam.m_nHeight = h;
        } else {
          DVR_LOG("camera %d: resolution code %u outside the table", c, troz->Get(TrozField::Resolution, c));
        }
        uint32_t model = troz->Get(TrozField::PtzModel, c);
        const char* name = PtzModelName(static_cast<int>(model));
        if (!name) {
          DVR_LOG("camera %d: pan/tilt model index %u beyond the table, using NONE", c, model);
          name = PtzModelNames[0];
        }
        cam.m_strPtzModel = name;
        cam.m_nPtzModelInfo = -1;
      }
      break;
    }

    case kModelKW: {
      // 5. KW.
      const ConfigFileSet& set = KwFileSet();
      const std::string main = FilePath(dataFolder, set, 0);
      m_nDvrType = ReadInt(files, kw::key::kGeneral, kw::key::kDvrType, 0, main);
      m_nCameraCount = ClampCameraCount(static_cast<int>(files.GetInt(kw::key::kGeneral, kw::key::kCamNum, 16, main)),
                                        set[0].c_str());
      m_nRotationInterval = ReadInt(files, kw::key::kLayout, kw::key::kRotateInterval, 5, main);
      m_nUserCount = 8;
      for (int u = 0; u < 8; ++u) {
        const std::string section = kw::UserSection(u);
        m_strUserName[u] = ReadString(files, section.c_str(), kw::key::kName, "Unknown", main);
        m_nUserRights[u] = static_cast<uint32_t>(ReadInt(files, section.c_str(), kw::key::kAuthority, 0, main));
        m_nUserCameraMask[u] = kAllCameras;
      }
      for (int c = 0; c < m_nCameraCount; ++c) {
        const std::string file = FilePath(dataFolder, set, 3 + c);
        CCameraInfo& cam = m_Camera[c];
        cam.m_bPresent = static_cast<uint32_t>(ReadInt(files, kw::key::kGeneral, kw::key::kEnable, 1, file));
        cam.m_strName = ReadString(files, kw::key::kGeneral, kw::key::kName, "", file);
        m_bAudioEnable[c] = static_cast<uint32_t>(ReadInt(files, kw::key::kGeneral, kw::key::kAudioEnable, 1, file));
        cam.m_strPtzModel = ReadString(files, kw::key::kPtz, kw::key::kModel, "NONE", file);
        cam.m_nPtzModelInfo = ReadInt(files, kw::key::kPtz, kw::key::kModelInfo, -1, file);
      }
      break;
    }

    case kModelLX: {
      // 6. LX: every value but names is a profile structure.
      const ConfigFileSet& set = LxFileSet();
      const std::string main = FilePath(dataFolder, set, 0);
      m_nDvrType = 0;
      int32_t count = 0;
      if (ReadStruct(files, lxkey::kCameraCount.section, lxkey::kCameraCount.key, &count, main))
        m_nCameraCount = ClampCameraCount(count, set[0].c_str());
      int32_t rot = 5;
      m_nRotationInterval = ReadStruct(files, lxkey::kRotTime.section, lxkey::kRotTime.key, &rot, main) ? rot : 5;

      int16_t users = 0;
      if (!ReadStruct(files, lxkey::kUserNumber.section, lxkey::kUserNumber.key, &users, main)) {
        // No user table: a single guest user that sees and may do everything
        // the cameras allow is written into the local file.
        uint32_t bits = CameraBits(m_nCameraCount);
        int16_t one = 1;
        uint32_t guestRights = 0;
        files.WriteStruct(lxkey::kUserNumber.section, lxkey::kUserNumber.key, &one, sizeof(one), main);
        files.WriteString(lxkey::kUserSection, LxUserNameKey(0).c_str(), m_strGuestName, main);
        files.WriteStruct(lxkey::kGuestCamAuthor.section, lxkey::kGuestCamAuthor.key, &bits, sizeof(bits), main);
        files.WriteStruct(lxkey::kGuestAuthor.section, lxkey::kGuestAuthor.key, &guestRights, sizeof(guestRights),
                          main);
        files.WriteStruct(lxkey::kUserSection, LxUserCamAuthorityKey(0).c_str(), &bits, sizeof(bits), main);
        files.WriteStruct(lxkey::kUserSection, LxUserAuthorityKey(0).c_str(), &bits, sizeof(bits), main);
        if (!files.Commit()) DVR_LOG("%s: the guest user cannot be written", set[0].c_str());
        users = 1;
      }
      if (users < 0 || users > kMaxUsers) {
        DVR_LOG("%s: user count %d outside 0..%d", set[0].c_str(), users, kMaxUsers);
        users = static_cast<int16_t>(users < 0 ? 0 : kMaxUsers);
      }
      m_nUserCount = users;
      uint8_t hw = 255;
      m_nHardwareModel = ReadStruct(files, lxkey::kHWModel.section, lxkey::kHWModel.key, &hw, main) ? hw : 255;
      uint32_t guestMask = kAllCameras, guestRights = 0;
      m_nGuestCameraMask =
          ReadStruct(files, lxkey::kGuestCamAuthor.section, lxkey::kGuestCamAuthor.key, &guestMask, main) ? guestMask
                                                                                                          : kAllCameras;
      m_nGuestRights =
          ReadStruct(files, lxkey::kGuestAuthor.section, lxkey::kGuestAuthor.key, &guestRights, main) ? guestRights : 0;
      for (int u = 0; u < m_nUserCount; ++u) {
        m_strUserName[u] = ReadString(files, lxkey::kUserSection, LxUserNameKey(u).c_str(), "", main, 255);
        uint32_t mask = 0, rights = 0;
        uint16_t id = 0;
        m_nUserCameraMask[u] = ReadStruct(files, lxkey::kUserSection, LxUserCamAuthorityKey(u).c_str(), &mask, main)
                                   ? mask
                                   : (u == 0 ? kAllCameras : 0);
        m_nUserRights[u] = ReadStruct(files, lxkey::kUserSection, LxUserAuthorityKey(u).c_str(), &rights, main)
                               ? rights
                               : (u == 0 ? 15u : 0u);
        m_nUserId[u] = ReadStruct(files, lxkey::kUserSection, LxUserIdKey(u).c_str(), &id, main) ? id : 0;
      }
      for (int c = 0; c < m_nCameraCount; ++c) {
        const std::string file = FilePath(dataFolder, set, 3 + c);
        CCameraInfo& cam = m_Camera[c];
        uint32_t enable = 0;
        cam.m_bPresent =
            ReadStruct(files, lxkey::kCamEnable.section, lxkey::kCamEnable.key, &enable, file) ? enable : 0;
        cam.m_strName = ReadString(files, lxkey::kCamName.section, lxkey::kCamName.key, "", file);
        std::string size = ReadString(files, lxkey::kFrameSize.section, lxkey::kFrameSize.key, "", file);
        int w = 0, h = 0;
        if (ParseLxFrameSize(size, &w, &h)) {
          cam.m_nWidth = w;
          cam.m_nHeight = h;
        } else if (!size.empty()) {
          DVR_LOG("camera %d: frame size text not understood", c);
        }
        cam.m_strPtzModel = ReadString(files, lxkey::kRxType.section, lxkey::kRxType.key, "NONE", file);
        cam.m_nPtzModelInfo = ReadInt(files, lxkey::kModelInfo.section, lxkey::kModelInfo.key, -1, file);
        uint32_t audio = 0;
        m_bAudioEnable[c] =
            ReadStruct(files, lxkey::kAudioEnable.section, lxkey::kAudioEnable.key, &audio, file) ? audio : 0;
        if (m_nHardwareModel != 255) m_bAudioEnable[c] = 0;
        if (cam.m_bPresent) (c < 8 ? m_nEnabledCamerasLow : m_nEnabledCamerasHigh) += 1;
      }
      break;
    }

    default:
      DVR_LOG("no configuration to load for server type %d", serverType);
      break;
  }

  // 7. The Motion JPEG codec's settings.
  SetMotionJpegSubsampling();
  // 8.
  m_bLoaded = 1;
  return 1;
}

bool ConvertServerTime(SYSTEMTIME* out, uint64_t serverSeconds, int timeZoneMinutes, int daylight) {
  if (!out) return false;
  *out = SYSTEMTIME();
  constexpr int64_t kMaxSeconds = 253402300799;  // 9999-12-31 23:59:59
  if (serverSeconds > static_cast<uint64_t>(kMaxSeconds)) return false;
  int64_t t = static_cast<int64_t>(serverSeconds) - static_cast<int64_t>(static_cast<int16_t>(timeZoneMinutes)) * 60;
  if (daylight > 0) t += 3600;
  if (t < 0 || t > kMaxSeconds) return false;
  // Civil date from days since 1970-01-01.
  int64_t days = t / 86400, secs = t % 86400;
  int64_t z = days + 719468;
  int64_t era = z / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  out->wYear = static_cast<WORD>(y);
  out->wMonth = static_cast<WORD>(m);
  out->wDay = static_cast<WORD>(d);
  out->wHour = static_cast<WORD>(secs / 3600);
  out->wMinute = static_cast<WORD>(secs / 60 % 60);
  out->wSecond = static_cast<WORD>(secs % 60);
  return true;
}
