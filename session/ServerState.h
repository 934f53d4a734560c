// What the client knows of the connected server: its model type and the
// other bytes of SVR_SERVER_INFO, its name, the configuration read from its
// files (cameras, users, rights), the logged-in user, their grade and rights.
// The session writes it (the receive threads, the login, the configuration
// load); the windows read it.
//
// Threads: the type, user, grade, rights and marks are atomics, safe from
// any thread. The loaded configuration is published whole under its own
// lock: the GUI thread's load (and the download's camera count on a receive
// thread) replace it, and a reader on any thread holds the snapshot Info()
// gave it for as long as it reads, so a load never changes what it reads.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "protocol/DvrTypes.h"
#include "protocol/ModelTraits.h"
#include "protocol/RecordCodes.h"
#include "session/ServerInfo.h"

class CServerState {
 public:
  static constexpr int kCameras = CServerInfo::kCameras;

  // ---- SVR_SERVER_INFO ----
  int Type() const { return m_nType; }
  void SetType(int type) { m_nType = static_cast<uint8_t>(type); }
  ServerFamily Family() const { return FamilyOf(m_nType); }
  // What the type decides (protocol/ModelTraits.h).
  const ModelTypeTraits& Traits() const { return ModelTraitsOf(m_nType); }
  uint8_t InfoByte1() const { return m_nInfoByte1; }
  uint8_t VersionHi() const { return m_nVersionHi; }
  uint8_t VersionLo() const { return m_nVersionLo; }
  void SetInfoBytes(uint8_t byte1, uint8_t versionHi, uint8_t versionLo);
  // The server scales live pictures (the live settings' scale is used).
  bool ScaleSupport() const { return m_bScaleSupport != 0; }
  void SetScaleSupport(bool on) { m_bScaleSupport = on ? 1 : 0; }

  // The name the connect dialog took from the server's row ("DVR" by default).
  std::string Name() const;
  void SetName(const std::string& name);

  // ---- configuration ----
  // The configuration loaded from the server's files or record, read-only:
  // keep the pointer while using what it holds.
  std::shared_ptr<const CServerInfo> Info() const;
  // Publishes a configuration (the session's load, a test's set-up).
  void SetInfo(std::shared_ptr<const CServerInfo> info);
  // The camera count the download of the files or record gives, before the
  // load reads them: the configuration is published again with that count.
  void SetDownloadedCameraCount(int count);
  // A refused login: the server's configuration is not in use, and no alarm
  // output counts as linked any more.
  void ForgetLinkedOutputs();
  // The server's camera count as the windows use it, 0 to 16.
  int CameraCount() const;
  // The server has camera c (below the count, present).
  bool CameraExists(int camera) const;
  // The logged-in user may see camera c (none while nobody is logged in).
  bool CameraAllowed(int camera) const;
  // The logged-in user's rights (1 configuration, 2 search, 4 backup, 8
  // pan/tilt/zoom); 0 while nobody is logged in.
  uint32_t UserRights() const;

  // ---- login ----
  // The logged-in user's index in the configuration's user list, -1 = none.
  int CurrentUser() const { return m_nCurrentUser; }
  void SetCurrentUser(int user) { m_nCurrentUser = user; }
  int UserGrade() const { return m_nUserGrade; }
  void SetUserGrade(int grade) { m_nUserGrade = grade; }
  // Rights of a type-8 login (the other types take them from the user list).
  bool ConfigRight() const { return m_bConfigRight != 0; }
  bool SearchRight() const { return m_bSearchRight != 0; }
  void SetConfigRight(bool on) { m_bConfigRight = on ? 1 : 0; }
  void SetSearchRight(bool on) { m_bSearchRight = on ? 1 : 0; }
  // The search-only login mark that rides on the next grade request, once.
  void MarkSearchUserLogin() { m_bSearchUserLogin = 1; }
  bool SearchUserLoginMarked() const { return m_bSearchUserLogin != 0; }
  bool TakeSearchUserLogin() { return m_bSearchUserLogin.exchange(0) != 0; }

  // The logged-in user's class: 0 "Admin" with the configuration right, 1
  // "Search" with the search right only, 2 "Display" otherwise; kNoUserClass
  // while nobody is logged in.
  static constexpr uint16_t kNoUserClass = 0xFFFF;
  uint16_t UserClass() const;

  // A session's end: no user, no grade.
  void EndLogin();

 private:
  mutable std::mutex m_csInfo;
  std::shared_ptr<const CServerInfo> m_pInfo = std::make_shared<const CServerInfo>();
  std::atomic<int> m_nCurrentUser{-1};
  std::atomic<uint8_t> m_nType{0};
  std::atomic<uint8_t> m_nInfoByte1{0}, m_nVersionHi{0}, m_nVersionLo{0};
  std::atomic<int> m_bScaleSupport{0};
  std::atomic<int> m_nUserGrade{kGradeUnanswered};
  std::atomic<int> m_bConfigRight{0};
  std::atomic<int> m_bSearchRight{0};
  std::atomic<int> m_bSearchUserLogin{0};
  mutable std::mutex m_csName;
  std::string m_strName = "DVR";
};
