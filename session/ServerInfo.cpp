#include "session/ServerInfo.h"

#include <time.h>

#include <cstdio>
#include <cstring>

#include "platform/DebugLog.h"
#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "platform/Registry.h"
#include "platform/SystemTime.h"
#include "session/ConfigLoaders.h"

namespace {

void LocalTimeZone(int16_t* zoneMinutes, int16_t* daylight) {
  int west = 0, dst = 0;
  plat::StandardTimeZone(time(nullptr), &west, &dst);
  *zoneMinutes = static_cast<int16_t>(west);
  *daylight = static_cast<int16_t>(dst);
}

}  // namespace

const char* SetMotionJpegSubsampling(bool codecInstalled) {
  const char* key = nullptr;
  for (const char* k : {kMotionJpegUserKey, kMotionJpegMachineKey})
    if (plat::Registry::KeyExists(k)) {
      key = k;
      break;
    }
  if (!key) {
    // The Motion JPEG decoder this program opens keeps no settings of its
    // own: where it is there, nothing is missing and nothing is set.
    if (codecInstalled) return nullptr;
    DVR_LOG("StatusMgr_1: no Motion JPEG codec settings");
    return "StatusMgr_1";
  }
  DWORD quality = 0;
  std::string text;
  if (plat::Registry::ReadDword(key, "QUALITY", &quality) || plat::Registry::ReadString(key, "QUALITY", &text)) {
    if (!plat::Registry::WriteDword(key, "SUBSAMPLING", 1)) {
      DVR_LOG("StatusMgr_2: cannot set SUBSAMPLING");
      return "StatusMgr_2";
    }
  }
  return nullptr;
}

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

  // The family's reader.
  if (const ConfigLoader load = ConfigLoaderOf(serverType))
    load(*this, serverType, dataFolder, troz);
  else
    DVR_LOG("no configuration to load for server type %d", serverType);

  // The Motion JPEG codec's settings follow in CDvrClientApp::LoadServerInfo,
  // which shows what went wrong there.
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
