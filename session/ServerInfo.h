// The configuration loaded from the connected server's family files or
// record: cameras, users and their rights, audio flags, rotation, hardware
// model, the alarm outputs linked to a camera, this machine's time zone at
// the load. The client's own settings are a separate object
// (session/ClientSettings.h).
//
// Threads: a CServerInfo never changes once built. The family loaders
// (session/ConfigLoaders.h) and tests' set-ups fill a CServerInfoBuilder;
// CServerState publishes what it builds as a shared pointer to const, and
// any thread reads the snapshot it took.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/WinTypes.h"

// One camera of the loaded configuration.
class CCameraInfo {
 public:
  // The server's enable value: nonzero when the camera exists on the server.
  uint32_t Present() const { return m_bPresent; }
  const std::string& Name() const { return m_strName; }
  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  // The pan/tilt/zoom model's name ("NONE": none) and its protocol variant
  // (-1 when the family has none).
  const std::string& PtzModel() const { return m_strPtzModel; }
  int PtzModelInfo() const { return m_nPtzModelInfo; }

 private:
  friend class CServerInfoBuilder;
  uint32_t m_bPresent = 0;
  std::string m_strName;
  int m_nWidth = 320;
  int m_nHeight = 240;
  std::string m_strPtzModel = "NONE";
  int m_nPtzModelInfo = 0;
};

class CServerInfo {
 public:
  static constexpr int kCameras = 16;
  static constexpr int kMaxUsers = 255;
  static constexpr int kOutputs = 8;

  // Camera c; a camera outside 0-15 reads as one that is not there.
  const CCameraInfo& Camera(int c) const;
  // The camera's audio value as read (nonzero: the camera has sound).
  uint32_t AudioEnable(int c) const { return ValidCamera(c) ? m_bAudioEnable[c] : 0; }
  int DvrType() const { return m_nDvrType; }
  // A load built it (false for the configuration before the first load).
  bool Loaded() const { return m_bLoaded; }
  // The camera count as the files, the record or the download gave it.
  int CameraCount() const { return m_nCameraCount; }
  // That count within 0-16, as the windows, the upload and the alarm links
  // use it.
  int ClampedCameraCount() const {
    return m_nCameraCount < 0 ? 0 : m_nCameraCount > kCameras ? kCameras : m_nCameraCount;
  }
  // This machine's time zone (minutes west of UTC, standard time) and
  // daylight flag, taken at the load.
  int16_t LocalTimeZone() const { return m_nLocalTimeZone; }
  int16_t LocalDaylight() const { return m_nLocalDaylight; }
  int RotationInterval() const { return m_nRotationInterval; }  // seconds
  // Alarm output 0-7 is linked to a camera in the family's camera files.
  bool OutputLinked(int output) const {
    return output >= 0 && output < kOutputs && ((m_nLinkedOutputs >> output) & 1u) != 0;
  }
  // The files a configuration upload sends: the set's three files and one
  // per camera, or the one record of a TROZ server.
  int UploadFileCount() const;

  // ---- users (a user outside 0-254 has no name, id, rights or cameras) ----
  int UserCount() const { return m_nUserCount; }
  uint16_t UserId(int u) const { return ValidUser(u) ? m_nUserId[u] : 0; }
  const std::string& UserName(int u) const;
  // 1 configuration, 2 search, 4 backup, 8 pan/tilt/zoom.
  uint32_t UserRights(int u) const { return ValidUser(u) ? m_nUserRights[u] : 0; }
  // Bit c: the user may see camera c.
  uint32_t UserCameraMask(int u) const { return ValidUser(u) ? m_nUserCameraMask[u] : 0; }
  uint32_t GuestCameraMask() const { return m_nGuestCameraMask; }
  uint32_t GuestRights() const { return m_nGuestRights; }
  const std::string& GuestName() const { return m_strGuestName; }

  // ---- LX ----
  uint8_t HardwareModel() const { return m_nHardwareModel; }
  // Enabled cameras among 1-8 and among 9-16.
  int EnabledCamerasLow() const { return m_nEnabledCamerasLow; }
  int EnabledCamerasHigh() const { return m_nEnabledCamerasHigh; }

 private:
  friend class CServerInfoBuilder;
  static bool ValidCamera(int c) { return c >= 0 && c < kCameras; }
  static bool ValidUser(int u) { return u >= 0 && u < kMaxUsers; }

  CCameraInfo m_Camera[kCameras];
  uint32_t m_bAudioEnable[kCameras] = {};
  int m_nServerType = -1;  // the model type of the load, -1 before one
  int m_nDvrType = 2;
  bool m_bLoaded = false;
  int m_nCameraCount = 16;
  int16_t m_nLocalTimeZone = 0;
  int16_t m_nLocalDaylight = 0;
  int m_nRotationInterval = 5;
  uint32_t m_nLinkedOutputs = 0;  // bit b: output b
  int16_t m_nUserCount = 0;
  uint16_t m_nUserId[kMaxUsers] = {};
  std::string m_strUserName[kMaxUsers];
  uint32_t m_nUserRights[kMaxUsers] = {};
  uint32_t m_nUserCameraMask[kMaxUsers] = {};
  uint32_t m_nGuestCameraMask = 0;
  uint32_t m_nGuestRights = 0;
  std::string m_strGuestName = "Guest";
  uint8_t m_nHardwareModel = 0;
  int m_nEnabledCamerasLow = 0;
  int m_nEnabledCamerasHigh = 0;
};

// Fills a CServerInfo and hands it out as const: the family loaders use one,
// and so do tests that set up a configuration. Values outside the tables
// (a camera outside 0-15, a user outside 0-254, an output outside 0-7) are
// ignored.
class CServerInfoBuilder {
 public:
  CServerInfoBuilder() = default;
  // Starts from a copy of info (the published configuration, to change it).
  explicit CServerInfoBuilder(const CServerInfo& info) : m_info(info) {}

  // What is built so far.
  const CServerInfo& Info() const { return m_info; }
  std::shared_ptr<const CServerInfo> Build() const { return std::make_shared<const CServerInfo>(m_info); }

  // Every camera, user and audio flag and the enabled counts as before any
  // load, so that nothing of a previous server remains.
  void ResetCamerasAndUsers();
  void SetLoaded(int serverType);

  void SetCameraPresent(int c, uint32_t present);
  void SetCameraName(int c, const std::string& name);
  void SetCameraSize(int c, int width, int height);
  void SetCameraPtzModel(int c, const std::string& model);
  void SetCameraPtzModelInfo(int c, int modelInfo);
  void SetAudioEnable(int c, uint32_t enable);

  void SetDvrType(int type) { m_info.m_nDvrType = type; }
  void SetCameraCount(int count) { m_info.m_nCameraCount = count; }
  void SetLocalTimeZone(int16_t zoneMinutes, int16_t daylight);
  void SetRotationInterval(int seconds) { m_info.m_nRotationInterval = seconds; }
  void SetLinkedOutputs(uint32_t outputs) { m_info.m_nLinkedOutputs = outputs & 0xFFu; }

  void SetUserCount(int count) { m_info.m_nUserCount = static_cast<int16_t>(count); }
  void SetUserId(int u, uint16_t id);
  void SetUserName(int u, const std::string& name);
  void SetUserRights(int u, uint32_t rights);
  void SetUserCameraMask(int u, uint32_t mask);
  void SetGuestCameraMask(uint32_t mask) { m_info.m_nGuestCameraMask = mask; }
  void SetGuestRights(uint32_t rights) { m_info.m_nGuestRights = rights; }

  void SetHardwareModel(uint8_t model) { m_info.m_nHardwareModel = model; }
  void SetEnabledCameras(int low, int high);

 private:
  CCameraInfo* Camera(int c) { return CServerInfo::ValidCamera(c) ? &m_info.m_Camera[c] : nullptr; }

  CServerInfo m_info;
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
inline constexpr const char* kNoMotionJpegSettingsKey = "StatusMgr_1";
const char* SetMotionJpegSubsampling(bool codecInstalled);

// Server seconds since 1970 with the server's time zone (minutes west of UTC,
// taken as a signed 16-bit value) and daylight flag, as a date and time:
// seconds - zone * 60, plus an hour when the flag is positive. Day of week and
// milliseconds are 0. False (and a zeroed time) for a result outside the
// years 1970 to 9999.
bool ConvertServerTime(SYSTEMTIME* out, uint64_t serverSeconds, int timeZoneMinutes, int daylight);
