/*
 * Answers the decode manager's questions straight from the application object and passes its
 * record map requests on to that object's senders. Nothing is stored here, so an answer is only as
 * current as the application's state at the moment of the call.
 */
#include "session/AppVideoLinks.h"

#include "session/DvrClientApp.h"

int AppVideoSession::ServerType() const { return m_app.m_nServerType; }

int AppVideoSession::CameraCount() const { return m_app.m_ServerInfo.m_nCameraCount; }

bool AppVideoSession::BlueFrame() const { return m_app.m_bBlueFrame != 0; }

void AppVideoSession::ClearBlueFrame() { m_app.m_bBlueFrame = 0; }

bool AppVideoSession::HasRecordOnDay(int year, int month, int day) const {
  return m_app.m_ServerInfo.HasRecordOnDay(year, month, day) != 0;
}

void AppVideoSession::RequestDayMap(int year, int month, int day) {
  m_app.RequestDayMap(0, 99, m_app.m_nSearchId, 0xFFFF, static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                      static_cast<uint16_t>(day));
}

void AppVideoSession::RequestCameraDayMaps(int year, int month, int day) {
  m_app.RequestCameraDayMaps(0, 99, m_app.m_nSearchId, 0, static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                             static_cast<uint16_t>(day));
}

bool AppVideoSession::ConvertServerTime(int64_t seconds, SYSTEMTIME* out) const {
  // A negative time would turn into a huge value in the unsigned cast below: -1 becomes
  // 18446744073709551615. Here out is left untouched.
  if (seconds < 0) return false;
  return ::ConvertServerTime(out, static_cast<uint64_t>(seconds), m_app.m_ServerInfo.m_nLocalTimeZone,
                             m_app.m_ServerInfo.m_nLocalDaylight);
}
