/*
 * Keeps the server's configuration as an immutable snapshot behind a mutex. A change builds a new
 * object and swaps the pointer, so readers keep the one they hold. Camera and rights queries
 * combine the current snapshot with the atomic user index.
 */
#include "session/ServerState.h"

void CServerState::SetInfoBytes(uint8_t byte1, uint8_t versionHi, uint8_t versionLo) {
  m_nInfoByte1 = byte1;
  m_nVersionHi = versionHi;
  m_nVersionLo = versionLo;
}

std::string CServerState::Name() const {
  std::lock_guard<std::mutex> lock(m_csName);
  return m_strName;
}

void CServerState::SetName(const std::string& name) {
  std::lock_guard<std::mutex> lock(m_csName);
  m_strName = name;
}

std::shared_ptr<const CServerInfo> CServerState::Info() const {
  std::lock_guard<std::mutex> lock(m_csInfo);
  return m_pInfo;
}

void CServerState::SetInfo(std::shared_ptr<const CServerInfo> info) {
  // Refusing null keeps m_pInfo non-null, which the readers and rebuilders here rely on when they
  // dereference it.
  if (!info) return;
  std::lock_guard<std::mutex> lock(m_csInfo);
  m_pInfo = std::move(info);
}

void CServerState::SetDownloadedCameraCount(int count) {
  // Held from copy to publish, so a concurrent SetInfo cannot be overwritten by a stale copy.
  // Calling Info() in here would deadlock on this non-recursive mutex.
  std::lock_guard<std::mutex> lock(m_csInfo);
  CServerInfoBuilder info(*m_pInfo);
  info.SetCameraCount(count);
  m_pInfo = info.Build();
}

int CServerState::CameraCount() const { return Info()->ClampedCameraCount(); }

bool CServerState::CameraExists(int camera) const {
  // One snapshot serves both the count and the camera lookup.
  const std::shared_ptr<const CServerInfo> info = Info();
  return camera >= 0 && camera < info->ClampedCameraCount() && info->Camera(camera).Present() != 0;
}

bool CServerState::CameraAllowed(int camera) const {
  const int user = m_nCurrentUser;
  if (camera < 0 || camera >= kCameras || user < 0 || user >= CServerInfo::kMaxUsers) return false;
  // Bit n stands for camera n: mask 0x0005 allows cameras 0 and 2.
  return (Info()->UserCameraMask(user) >> camera) & 1;
}

uint32_t CServerState::UserRights() const {
  const int user = m_nCurrentUser;
  return user >= 0 && user < CServerInfo::kMaxUsers ? Info()->UserRights(user) : 0;
}

uint16_t CServerState::UserClass() const {
  if (m_nCurrentUser < 0) return kNoUserClass;
  // A role login brings its rights with it; the other types take them from
  // the user list.
  const bool role = Traits().roleLogin;
  const uint32_t rights = UserRights();
  // Configuration outranks search: rights 0x03 give 0, 0x06 give 1, 0x04 give 2.
  if (role ? ConfigRight() : (rights & 0x01) != 0) return 0;
  if (role ? SearchRight() : (rights & 0x02) != 0) return 1;
  return 2;
}

void CServerState::EndLogin() {
  m_nCurrentUser = -1;
  m_nUserGrade = kGradeUnanswered;
}

void CServerState::ForgetLinkedOutputs() {
  std::lock_guard<std::mutex> lock(m_csInfo);
  CServerInfoBuilder info(*m_pInfo);
  info.SetLinkedOutputs(0);
  m_pInfo = info.Build();
}
