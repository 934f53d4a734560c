/*
 * Answers a display's questions about the server, its cameras and the live streams by asking the
 * application object on each call, so the answers follow its current state. Cameras count from 0
 * here, and the camera lookups check that range before they index the server's table.
 */
#include "video/wnd/AppDisplayContext.h"

#include "platform/DebugLog.h"
#include "session/DvrClientApp.h"

namespace {
bool ValidCamera(int c) { return c >= 0 && c < CServerInfo::kCameras; }
}  // namespace

int CAppDisplayContext::ServerType() const { return m_app.Server().Type(); }

int CAppDisplayContext::CameraCount() const { return m_app.Server().Info().m_nCameraCount; }

// The range check must stay on the left: it keeps a bad number from reaching the array.
bool CAppDisplayContext::CameraPresent(int camera) const {
  return ValidCamera(camera) && m_app.Server().Info().m_Camera[camera].m_bPresent != 0;
}

std::string CAppDisplayContext::CameraName(int camera) const {
  return ValidCamera(camera) ? m_app.Server().Info().m_Camera[camera].m_strName : std::string();
}

int CAppDisplayContext::ScreenMode() const { return m_app.ScreenMode(); }

bool CAppDisplayContext::CameraAllowed(int camera) const { return m_app.Server().CameraAllowed(camera); }

// True means only that the camera number is in range; time may be null when the caller needs just
// that.
bool CAppDisplayContext::LiveFrameTime(int camera, SYSTEMTIME* time) const {
  if (!ValidCamera(camera)) return false;
  // The live-frame handler writes this time on the thread that delivers the
  // picture, before the picture is decoded: reading it there is in order.
  if (time) *time = m_app.Streams().LiveFrameTime(camera);
  return true;
}

std::string CAppDisplayContext::ServerName() const { return m_app.Server().Name(); }

int CAppDisplayContext::Mp4LiveChannel() const { return m_app.Streams().Mp4LiveChannel(); }

bool CAppDisplayContext::Mp4PlayClock(int*, int*, int*) const { return false; }

void CAppDisplayContext::RequestLiveVideo(int camera) {
  // Checked before the cast, which would otherwise turn 256 into camera 0.
  if (ValidCamera(camera)) m_app.RequestLiveVideo(static_cast<uint8_t>(camera));
}

void CAppDisplayContext::StartLiveStreaming(int camera) {
  DVR_LOG("MPEG-4 live streaming of camera %d asked for; no live stream manager", camera);
}

void CAppDisplayContext::EndLiveStreaming() { DVR_LOG("MPEG-4 live streaming end asked for; no live stream manager"); }

CShownCameras* CAppDisplayContext::Shown() { return &m_app.Shown(); }
