#include "session/ConfigLoaders.h"

#include <iterator>
#include <string>
#include <vector>

#include "platform/DebugLog.h"
#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/KwConfigFiles.h"
#include "protocol/LxConfigKeys.h"
#include "protocol/ModelTraits.h"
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

}  // namespace

namespace loaders {

void LoadZn(CServerInfo& info, int serverType, const std::string& dataFolder, const TROZConfigRecord*) {
  plat::ProfileBatch files;
  const bool older = FamilyOf(serverType) == ServerFamily::kOlderZN;
  const ConfigFileSet& set = older ? OlderZnFileSet() : ZnFileSet();
  const std::string main = FilePath(dataFolder, set, 0);
  info.m_nDvrType = ReadInt(files, zn::key::kGeneral, zn::key::kDvrType, 0, main);
  info.m_nCameraCount =
      ClampCameraCount(static_cast<int>(files.GetInt(zn::key::kGeneral, zn::key::kCamNum, 16, main)), set[0].c_str());
  info.m_nRotationInterval = ReadInt(files, zn::key::kLayout, zn::key::kRotInterval, 5, main);
  for (int c = 0; c < 8; ++c) {
    const std::string key = zn::key::AudioEnableKey(c);
    info.m_bAudioEnable[c] = static_cast<uint32_t>(ReadInt(files, zn::key::kAudio, key.c_str(), 0, main));
  }
  if (older) {
    info.m_nUserCount = 3;
    info.m_strUserName[0] = "Administrator";
    info.m_nUserRights[0] = 15;
    info.m_strUserName[1] = "Search User";
    info.m_nUserRights[1] = 2;
    info.m_strUserName[2] = "Client User";
    info.m_nUserRights[2] = 0;
    for (int u = 0; u < 3; ++u) info.m_nUserCameraMask[u] = kAllCameras;
  } else {
    info.m_nUserCount = 7;
    for (int u = 0; u < 7; ++u) {
      const std::string userSection = zn::key::UserSection(u);
      const char* section = userSection.c_str();
      info.m_strUserName[u] = ReadString(files, section, zn::key::kUserName, section, main);
      info.m_nUserCameraMask[u] =
          u == 0 ? kAllCameras : static_cast<uint32_t>(ReadInt(files, section, zn::key::kUserCamera, 0, main));
      uint32_t rights = 0;
      if (ReadInt(files, section, zn::key::kUserPtz, 0, main)) rights = 8;
      if (ReadInt(files, section, zn::key::kUserBackup, 0, main)) rights |= 4;
      if (ReadInt(files, section, zn::key::kUserSearch, 0, main)) rights |= 2;
      if (u == 0) rights |= 1;
      info.m_nUserRights[u] = rights;
    }
  }
  for (int c = 0; c < info.m_nCameraCount; ++c) {
    const std::string file = FilePath(dataFolder, set, 3 + c);
    CCameraInfo& cam = info.m_Camera[c];
    cam.m_bPresent = static_cast<uint32_t>(ReadInt(files, zn::key::kGeneral, zn::key::kEnable, older ? 1 : 0, file));
    cam.m_strName = ReadString(files, zn::key::kGeneral, zn::key::kName, "", file);
    ZnFrameSize(ReadInt(files, zn::key::kFrame, zn::key::kSize, 1, file), older, &cam);
    cam.m_strPtzModel = ReadString(files, zn::key::kRx, zn::key::kModel, "NONE", file);
    cam.m_nPtzModelInfo = ReadInt(files, zn::key::kRx, zn::key::kModelInfo, -1, file);
  }
}

void LoadTroz(CServerInfo& info, int serverType, const std::string&, const TROZConfigRecord* troz) {
  info.m_nDvrType = 0;
  if (ModelTraitsOf(serverType).roleLogin) {
    info.m_nUserCount = 3;
    info.m_strUserName[0] = "Administrator";
    info.m_nUserRights[0] = 15;
    info.m_strUserName[1] = "Search";
    info.m_nUserRights[1] = 10;
    info.m_strUserName[2] = "Display";
    info.m_nUserRights[2] = 0;
  } else {
    info.m_nUserCount = 1;
    info.m_strUserName[0] = "Administrator";
    info.m_nUserRights[0] = 15;
  }
  for (int u = 0; u < info.m_nUserCount; ++u) info.m_nUserCameraMask[u] = kAllCameras;
  if (!troz || troz->Type() != serverType) {
    DVR_LOG("no configuration record of type %d to load", serverType);
    return;
  }
  info.m_nCameraCount = troz->CameraCount();
  info.m_nRotationInterval = static_cast<int>(troz->Get(TrozField::Rotation) & 0x7FFFFFFF);
  for (int c = 0; c < info.m_nCameraCount; ++c) {
    CCameraInfo& cam = info.m_Camera[c];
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
}

void LoadKw(CServerInfo& info, int, const std::string& dataFolder, const TROZConfigRecord*) {
  plat::ProfileBatch files;
  const ConfigFileSet& set = KwFileSet();
  const std::string main = FilePath(dataFolder, set, 0);
  info.m_nDvrType = ReadInt(files, kw::key::kGeneral, kw::key::kDvrType, 0, main);
  info.m_nCameraCount =
      ClampCameraCount(static_cast<int>(files.GetInt(kw::key::kGeneral, kw::key::kCamNum, 16, main)), set[0].c_str());
  info.m_nRotationInterval = ReadInt(files, kw::key::kLayout, kw::key::kRotateInterval, 5, main);
  info.m_nUserCount = 8;
  for (int u = 0; u < 8; ++u) {
    const std::string section = kw::UserSection(u);
    info.m_strUserName[u] = ReadString(files, section.c_str(), kw::key::kName, "Unknown", main);
    info.m_nUserRights[u] = static_cast<uint32_t>(ReadInt(files, section.c_str(), kw::key::kAuthority, 0, main));
    info.m_nUserCameraMask[u] = kAllCameras;
  }
  for (int c = 0; c < info.m_nCameraCount; ++c) {
    const std::string file = FilePath(dataFolder, set, 3 + c);
    CCameraInfo& cam = info.m_Camera[c];
    cam.m_bPresent = static_cast<uint32_t>(ReadInt(files, kw::key::kGeneral, kw::key::kEnable, 1, file));
    cam.m_strName = ReadString(files, kw::key::kGeneral, kw::key::kName, "", file);
    info.m_bAudioEnable[c] = static_cast<uint32_t>(ReadInt(files, kw::key::kGeneral, kw::key::kAudioEnable, 1, file));
    cam.m_strPtzModel = ReadString(files, kw::key::kPtz, kw::key::kModel, "NONE", file);
    cam.m_nPtzModelInfo = ReadInt(files, kw::key::kPtz, kw::key::kModelInfo, -1, file);
  }
}

void LoadLx(CServerInfo& info, int, const std::string& dataFolder, const TROZConfigRecord*) {
  plat::ProfileBatch files;
  // Every value but names is a profile structure.
  const ConfigFileSet& set = LxFileSet();
  const std::string main = FilePath(dataFolder, set, 0);
  info.m_nDvrType = 0;
  int32_t count = 0;
  if (ReadStruct(files, lxkey::kCameraCount.section, lxkey::kCameraCount.key, &count, main))
    info.m_nCameraCount = ClampCameraCount(count, set[0].c_str());
  int32_t rot = 5;
  info.m_nRotationInterval = ReadStruct(files, lxkey::kRotTime.section, lxkey::kRotTime.key, &rot, main) ? rot : 5;

  int16_t users = 0;
  if (!ReadStruct(files, lxkey::kUserNumber.section, lxkey::kUserNumber.key, &users, main)) {
    // No user table: a single guest user that sees and may do everything
    // the cameras allow is written into the local file.
    uint32_t bits = CameraBits(info.m_nCameraCount);
    int16_t one = 1;
    uint32_t guestRights = 0;
    files.WriteStruct(lxkey::kUserNumber.section, lxkey::kUserNumber.key, &one, sizeof(one), main);
    files.WriteString(lxkey::kUserSection, LxUserNameKey(0).c_str(), info.m_strGuestName, main);
    files.WriteStruct(lxkey::kGuestCamAuthor.section, lxkey::kGuestCamAuthor.key, &bits, sizeof(bits), main);
    files.WriteStruct(lxkey::kGuestAuthor.section, lxkey::kGuestAuthor.key, &guestRights, sizeof(guestRights), main);
    files.WriteStruct(lxkey::kUserSection, LxUserCamAuthorityKey(0).c_str(), &bits, sizeof(bits), main);
    files.WriteStruct(lxkey::kUserSection, LxUserAuthorityKey(0).c_str(), &bits, sizeof(bits), main);
    if (!files.Commit()) DVR_LOG("%s: the guest user cannot be written", set[0].c_str());
    users = 1;
  }
  if (users < 0 || users > CServerInfo::kMaxUsers) {
    DVR_LOG("%s: user count %d outside 0..%d", set[0].c_str(), users, CServerInfo::kMaxUsers);
    users = static_cast<int16_t>(users < 0 ? 0 : CServerInfo::kMaxUsers);
  }
  info.m_nUserCount = users;
  uint8_t hw = 255;
  info.m_nHardwareModel = ReadStruct(files, lxkey::kHWModel.section, lxkey::kHWModel.key, &hw, main) ? hw : 255;
  uint32_t guestMask = kAllCameras, guestRights = 0;
  info.m_nGuestCameraMask =
      ReadStruct(files, lxkey::kGuestCamAuthor.section, lxkey::kGuestCamAuthor.key, &guestMask, main) ? guestMask
                                                                                                      : kAllCameras;
  info.m_nGuestRights =
      ReadStruct(files, lxkey::kGuestAuthor.section, lxkey::kGuestAuthor.key, &guestRights, main) ? guestRights : 0;
  for (int u = 0; u < info.m_nUserCount; ++u) {
    info.m_strUserName[u] = ReadString(files, lxkey::kUserSection, LxUserNameKey(u).c_str(), "", main, 255);
    uint32_t mask = 0, rights = 0;
    uint16_t id = 0;
    info.m_nUserCameraMask[u] = ReadStruct(files, lxkey::kUserSection, LxUserCamAuthorityKey(u).c_str(), &mask, main)
                                    ? mask
                                    : (u == 0 ? kAllCameras : 0);
    info.m_nUserRights[u] = ReadStruct(files, lxkey::kUserSection, LxUserAuthorityKey(u).c_str(), &rights, main)
                                ? rights
                                : (u == 0 ? 15u : 0u);
    info.m_nUserId[u] = ReadStruct(files, lxkey::kUserSection, LxUserIdKey(u).c_str(), &id, main) ? id : 0;
  }
  for (int c = 0; c < info.m_nCameraCount; ++c) {
    const std::string file = FilePath(dataFolder, set, 3 + c);
    CCameraInfo& cam = info.m_Camera[c];
    uint32_t enable = 0;
    cam.m_bPresent = ReadStruct(files, lxkey::kCamEnable.section, lxkey::kCamEnable.key, &enable, file) ? enable : 0;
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
    info.m_bAudioEnable[c] =
        ReadStruct(files, lxkey::kAudioEnable.section, lxkey::kAudioEnable.key, &audio, file) ? audio : 0;
    if (info.m_nHardwareModel != 255) info.m_bAudioEnable[c] = 0;
    if (cam.m_bPresent) (c < 8 ? info.m_nEnabledCamerasLow : info.m_nEnabledCamerasHigh) += 1;
  }
}

}  // namespace loaders

ConfigLoader ConfigLoaderOf(int serverType) {
  // In the order of ServerFamily.
  static constexpr ConfigLoader kLoaders[] = {loaders::LoadLx,   loaders::LoadZn, loaders::LoadZn,
                                              loaders::LoadTroz, loaders::LoadKw, nullptr};
  static_assert(static_cast<size_t>(ServerFamily::kNone) == std::size(kLoaders) - 1);
  return kLoaders[static_cast<size_t>(FamilyOf(serverType))];
}
