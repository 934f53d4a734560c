// What the client knows of the connected server: the configuration loaded
// from its family's files or record (cameras, users, rights), the day flags
// of the searched month and the logged-in user. The client's own settings
// are a separate object (session/ClientSettings.h).
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/WinTypes.h"

class TROZConfigRecord;

class CCameraInfo {
 public:
  virtual ~CCameraInfo() = default;

  uint32_t m_bPresent = 0;  // the camera exists (enabled) on the server
  std::string m_strName;
  int m_nWidth = 320;
  int m_nHeight = 240;
  std::string m_strPtzModel = "NONE";  // "NONE" = no pan/tilt/zoom
  int m_nPtzModelInfo = 0;             // protocol variant; -1 when the family has none
  int m_nIndex = -1;
};

class CServerInfo {
 public:
  static constexpr int kCameras = 16;
  static constexpr int kMaxUsers = 255;

  virtual ~CServerInfo() = default;

  CCameraInfo m_Camera[kCameras];
  uint32_t m_bAudioEnable[kCameras] = {};
  int m_nDvrType = 2;
  int m_bLoaded = 0;
  int m_nCameraCount = 16;
  int16_t m_nLocalTimeZone = 0;  // minutes west of UTC, standard time
  int16_t m_nLocalDaylight = 0;
  int m_nRotationInterval = 5;  // seconds
  // Bit d-1: day d of the asked month has recordings. Written by the month
  // reply on a receive thread; the calendars get a copy on the GUI thread.
  std::atomic<uint32_t> m_nDayFlags{0};
  uint32_t m_nLinkedOutputs[8] = {};
  int16_t m_nUserCount = 0;
  uint16_t m_nUserId[kMaxUsers] = {};
  std::string m_strUserName[kMaxUsers];
  uint32_t m_nUserRights[kMaxUsers] = {};      // 1 configuration, 2 search, 4 backup, 8 pan/tilt/zoom
  uint32_t m_nUserCameraMask[kMaxUsers] = {};  // bit c: the user may see camera c
  uint32_t m_nGuestCameraMask = 0;
  uint32_t m_nGuestRights = 0;
  std::string m_strGuestName = "Guest";
  std::atomic<int> m_nCurrentUser{-1};  // logged-in user, -1 = none
  uint8_t m_nHardwareModel = 0;
  int m_nEnabledCamerasLow = 0;
  int m_nEnabledCamerasHigh = 0;

  // Reads the downloaded configuration of a server of the given model type:
  // the family's files in the data folder, or the TROZ record of that type.
  // Cameras, users and audio flags are reset first, so nothing of a previous
  // server remains. Returns 1 (missing files and keys take their defaults).
  int LoadConfigFiles(int serverType, const std::string& dataFolder, const TROZConfigRecord* troz);
  // The day flag of day 1-31 of the shown month (year and month are not used);
  // 0 for a day outside 1-31.
  int HasRecordOnDay(int year, int month, int day) const;
  void SetDayFlags(uint32_t mask) { m_nDayFlags = mask; }
};

// The Motion JPEG codec's settings, after every configuration load:
// SUBSAMPLING 1 where the codec's key (the user's, else the machine's) has
// QUALITY. Returns the [MESSAGE] key to show when something went wrong:
// "StatusMgr_1" without the codec's key when no Motion JPEG decoder is
// installed (codecInstalled: the program's own decoder can be opened; it has
// no key, and its absence is no fault), "StatusMgr_2" when SUBSAMPLING could
// not be written; null otherwise.
inline constexpr const char* kMotionJpegUserKey = "HKCU\\Software\\PegasusImaging\\apps\\AVICodecs\\pvmjpg21";
inline constexpr const char* kMotionJpegMachineKey = "HKLM\\Software\\PegasusImaging\\apps\\AVICodecs\\pvmjpg21";
const char* SetMotionJpegSubsampling(bool codecInstalled);

// Server seconds since 1970 with the server's time zone (minutes west of UTC,
// taken as a signed 16-bit value) and daylight flag, as a date and time:
// seconds - zone * 60, plus an hour when the flag is positive. Day of week and
// milliseconds are 0. False (and a zeroed time) for a result outside the
// years 1970 to 9999.
bool ConvertServerTime(SYSTEMTIME* out, uint64_t serverSeconds, int timeZoneMinutes, int daylight);
