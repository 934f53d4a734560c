/*
 * Adjusts the Motion JPEG codec's registry settings, reads and fills the loaded server
 * configuration, and converts server seconds to a calendar time. The builder's setters write into
 * its own CServerInfo, and readers get a const copy from Build. Indexed access is range-checked on
 * both sides: a bad index reads as an empty entry and writes nothing. A loader that starts from an
 * existing configuration should call ResetCamerasAndUsers before filling in a new server's values.
 */
#include "session/ServerInfo.h"

#include "platform/DebugLog.h"
#include "platform/Registry.h"
#include "protocol/ModelFamily.h"

const char* SetMotionJpegSubsampling(bool codecInstalled) {
  const char* key = nullptr;
  // The user's key comes first and the search stops at the first key that exists. A user key
  // without QUALITY therefore hides a machine key that has it.
  for (const char* k : {kMotionJpegUserKey, kMotionJpegMachineKey})
    if (plat::Registry::KeyExists(k)) {
      key = k;
      break;
    }
  if (!key) {
    // The Motion JPEG decoder this program opens keeps no settings of its
    // own: where it is there, nothing is missing and nothing is set.
    if (codecInstalled) return nullptr;
    DVR_LOG("%s: no Motion JPEG codec settings", kNoMotionJpegSettingsKey);
    return kNoMotionJpegSettingsKey;
  }
  DWORD quality = 0;
  std::string text;
  // Only the presence of QUALITY counts, as a number or as text; its value is not used. Without it
  // nothing is written and the result is null.
  if (plat::Registry::ReadDword(key, "QUALITY", &quality) || plat::Registry::ReadString(key, "QUALITY", &text)) {
    if (!plat::Registry::WriteDword(key, "SUBSAMPLING", 1)) {
      DVR_LOG("StatusMgr_2: cannot set SUBSAMPLING");
      return "StatusMgr_2";
    }
  }
  return nullptr;
}

// ---- the loaded configuration ----------------------------------------------------

const CCameraInfo& CServerInfo::Camera(int c) const {
  // Static, because the method returns a reference that must outlive the call.
  static const CCameraInfo kNone;
  return ValidCamera(c) ? m_Camera[c] : kNone;
}

const std::string& CServerInfo::UserName(int u) const {
  static const std::string kNone;
  return ValidUser(u) ? m_strUserName[u] : kNone;
}

int CServerInfo::UploadFileCount() const {
  // The type is -1 before a load, so it is tested before the family lookup. Otherwise the count is
  // cameras plus three: 16 cameras give 19 files.
  if (m_nServerType >= 0 && ModelFamilyOf(m_nServerType).record) return 1;
  return ClampedCameraCount() + 3;
}

// Guest settings, camera count, server type and the loaded mark are not touched here, so a loader
// has to set those itself.
void CServerInfoBuilder::ResetCamerasAndUsers() {
  for (int c = 0; c < CServerInfo::kCameras; ++c) {
    m_info.m_Camera[c] = CCameraInfo();
    m_info.m_bAudioEnable[c] = 0;
  }
  for (int u = 0; u < CServerInfo::kMaxUsers; ++u) {
    m_info.m_strUserName[u].clear();
    m_info.m_nUserRights[u] = 0;
    m_info.m_nUserCameraMask[u] = 0;
    m_info.m_nUserId[u] = 0;
  }
  m_info.m_nUserCount = 0;
  m_info.m_nEnabledCamerasLow = m_info.m_nEnabledCamerasHigh = 0;
}

void CServerInfoBuilder::SetLoaded(int serverType) {
  m_info.m_bLoaded = true;
  m_info.m_nServerType = serverType;
}

void CServerInfoBuilder::SetCameraPresent(int c, uint32_t present) {
  if (CCameraInfo* cam = Camera(c)) cam->m_bPresent = present;
}

void CServerInfoBuilder::SetCameraName(int c, const std::string& name) {
  if (CCameraInfo* cam = Camera(c)) cam->m_strName = name;
}

void CServerInfoBuilder::SetCameraSize(int c, int width, int height) {
  if (CCameraInfo* cam = Camera(c)) {
    cam->m_nWidth = width;
    cam->m_nHeight = height;
  }
}

void CServerInfoBuilder::SetCameraPtzModel(int c, const std::string& model) {
  if (CCameraInfo* cam = Camera(c)) cam->m_strPtzModel = model;
}

void CServerInfoBuilder::SetCameraPtzModelInfo(int c, int modelInfo) {
  if (CCameraInfo* cam = Camera(c)) cam->m_nPtzModelInfo = modelInfo;
}

void CServerInfoBuilder::SetAudioEnable(int c, uint32_t enable) {
  if (CServerInfo::ValidCamera(c)) m_info.m_bAudioEnable[c] = enable;
}

void CServerInfoBuilder::SetLocalTimeZone(int16_t zoneMinutes, int16_t daylight) {
  m_info.m_nLocalTimeZone = zoneMinutes;
  m_info.m_nLocalDaylight = daylight;
}

void CServerInfoBuilder::SetUserId(int u, uint16_t id) {
  if (CServerInfo::ValidUser(u)) m_info.m_nUserId[u] = id;
}

void CServerInfoBuilder::SetUserName(int u, const std::string& name) {
  if (CServerInfo::ValidUser(u)) m_info.m_strUserName[u] = name;
}

void CServerInfoBuilder::SetUserRights(int u, uint32_t rights) {
  if (CServerInfo::ValidUser(u)) m_info.m_nUserRights[u] = rights;
}

void CServerInfoBuilder::SetUserCameraMask(int u, uint32_t mask) {
  if (CServerInfo::ValidUser(u)) m_info.m_nUserCameraMask[u] = mask;
}

void CServerInfoBuilder::SetEnabledCameras(int low, int high) {
  m_info.m_nEnabledCamerasLow = low;
  m_info.m_nEnabledCamerasHigh = high;
}

bool ConvertServerTime(SYSTEMTIME* out, uint64_t serverSeconds, int timeZoneMinutes, int daylight) {
  if (!out) return false;
  *out = SYSTEMTIME();
  constexpr int64_t kMaxSeconds = 253402300799;  // 9999-12-31 23:59:59
  // Tested while still unsigned, since a huge value could turn negative in the cast below.
  if (serverSeconds > static_cast<uint64_t>(kMaxSeconds)) return false;
  // The 16-bit cast restores the sign of a zone read as unsigned: 65236 becomes -300, which adds
  // 18000 seconds, while 300 subtracts them.
  int64_t t = static_cast<int64_t>(serverSeconds) - static_cast<int64_t>(static_cast<int16_t>(timeZoneMinutes)) * 60;
  if (daylight > 0) t += 3600;
  // The zone can push a valid input out of range: 0 seconds with zone 300 gives -18000. Refusing
  // negatives also lets the divisions below round down correctly.
  if (t < 0 || t > kMaxSeconds) return false;
  // Civil date from days since 1970-01-01.
  int64_t days = t / 86400, secs = t % 86400;
  // Counts days from 1 March of year 0, so a leap day falls at the end of its year. An era is 400
  // years, or 146097 days. For day 0, z is 719468, era 4, doe 135080, yoe 369 and doy 306, which
  // gives mp 10, day 1 and month 1.
  int64_t z = days + 719468;
  int64_t era = z / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the year that began the March before, so day 0 moves from 1969
  // to 1970.
  if (m <= 2) ++y;
  out->wYear = static_cast<WORD>(y);
  out->wMonth = static_cast<WORD>(m);
  out->wDay = static_cast<WORD>(d);
  out->wHour = static_cast<WORD>(secs / 3600);
  out->wMinute = static_cast<WORD>(secs / 60 % 60);
  out->wSecond = static_cast<WORD>(secs % 60);
  return true;
}
