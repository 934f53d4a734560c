/*
 * Answers the display window's questions by asking the application object afresh on each call; no
 * answer is stored here. Camera presence, camera name, frame time and live requests check the
 * camera number first, and a bad one gives false, an empty name or no action. The play clock and
 * the live streaming calls go through the current CMp4Control, which can be absent, so they look
 * it up each time and cope with null.
 */
#include "ui/video/AppDisplayContext.h"

#include <ctime>

#include "platform/DebugLog.h"
#include "session/DvrClientApp.h"
#include "video/mp4/Mp4Streams.h"
#include "ui/video/Mp4Control.h"

namespace {
bool ValidCamera(int c) { return c >= 0 && c < CServerInfo::kCameras; }
}  // namespace

int CAppDisplayContext::ServerType() const { return m_app.Server().Type(); }

int CAppDisplayContext::CameraCount() const { return m_app.Server().Info()->CameraCount(); }

bool CAppDisplayContext::CameraPresent(int camera) const {
  return ValidCamera(camera) && m_app.Server().Info()->Camera(camera).Present() != 0;
}

std::string CAppDisplayContext::CameraName(int camera) const {
  return ValidCamera(camera) ? m_app.Server().Info()->Camera(camera).Name() : std::string();
}

int CAppDisplayContext::ScreenMode() const { return m_app.ScreenMode(); }

bool CAppDisplayContext::CameraAllowed(int camera) const { return m_app.Server().CameraAllowed(camera); }

// A null time is allowed: the result then only tells whether the camera number is in range.
bool CAppDisplayContext::LiveFrameTime(int camera, SYSTEMTIME* time) const {
  if (!ValidCamera(camera)) return false;
  // The live-frame handler writes this time on the thread that delivers the
  // picture, before the picture is decoded: reading it there is in order.
  if (time) *time = m_app.Streams().LiveFrameTime(camera);
  return true;
}

std::string CAppDisplayContext::ServerName() const { return m_app.Server().Name(); }

int CAppDisplayContext::Mp4LiveChannel() const { return m_app.Streams().Mp4LiveChannel(); }

bool CAppDisplayContext::Mp4PlayClock(int* hour, int* minute, int* second) const {
  CMp4Control* control = CMp4Control::Current();
  if (!control) return false;
  const CMP4LiveMgr& live = control->Streams().Live();
  // Without a channel, or while nothing plays, there is no clock and the three outputs stay
  // untouched.
  if (live.Channel() < 0 || !live.Playing()) return false;
  // The play clock in the stream's own time zone.
  int64_t t = static_cast<int64_t>(live.PlayClock() / 1000) - static_cast<int64_t>(live.TimeZoneMinutes()) * 60;
  // The zone offset is subtracted, so 300 minutes move the clock five hours back; a positive
  // daylight value puts one hour on again. The cast makes a value with the top bit set negative,
  // which adds nothing.
  if (static_cast<int32_t>(live.Daylight()) > 0) t += 3600;
  const std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  // The zone is already worked into t, so it is split as UTC; local time would shift it a second
  // time.
  if (!gmtime_r(&tt, &tm)) return false;
  *hour = tm.tm_hour;
  *minute = tm.tm_min;
  *second = tm.tm_sec;
  return true;
}

void CAppDisplayContext::RequestLiveVideo(int camera) {
  // The range check comes before the narrowing, which would otherwise turn 256 into camera 0.
  if (ValidCamera(camera)) m_app.RequestLiveVideo(static_cast<uint8_t>(camera));
}

void CAppDisplayContext::StartLiveStreaming(int camera) {
  CMp4Control* control = CMp4Control::Current();
  if (!control) {
    DVR_LOG("MPEG-4 live streaming of camera %d asked for; no live stream manager", camera);
    return;
  }
  if (ValidCamera(camera)) control->Streams().Live().StartLiveStreaming(camera);
}

void CAppDisplayContext::EndLiveStreaming() {
  if (CMp4Control* control = CMp4Control::Current()) control->Streams().Live().EndLiveStreaming();
}

CShownCameras* CAppDisplayContext::Shown() { return &m_app.Shown(); }
