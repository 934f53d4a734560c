/*
 * Answers the decoder's questions about the session by passing each one on to the application's
 * server and search state, and turns its wishes for record maps into calls of the application's
 * senders. Nothing is cached here, so each answer reflects the state at the moment of the call.
 */
#include "session/DecoderLinks.h"

#include "session/DvrClientApp.h"

int AppVideoSession::ServerType() const { return m_app.Server().Type(); }

int AppVideoSession::CameraCount() const { return m_app.Server().Info()->CameraCount(); }

bool AppVideoSession::BlueFrame() const { return m_app.Search().BlueFrame(); }

void AppVideoSession::ClearBlueFrame() { m_app.Search().SetBlueFrame(false); }

bool AppVideoSession::HasRecordOnDay(int year, int month, int day) const {
  return m_app.Search().HasRecordOnDay(year, month, day) != 0;
}

bool AppVideoSession::IsFlagsMonth(int year, int month) const { return m_app.Search().IsFlagsMonth(year, month); }

void AppVideoSession::RequestMonthMap(int year, int month) {
  m_app.RequestMonthMap(0, kThisServer, m_app.Search().Id(), static_cast<uint16_t>(year), static_cast<uint16_t>(month));
}

void AppVideoSession::RequestDayMap(int year, int month, int day) {
  m_app.RequestDayMap(0, kThisServer, m_app.Search().Id(), 0xFFFF, static_cast<uint16_t>(year),
                      static_cast<uint16_t>(month), static_cast<uint16_t>(day));
}

void AppVideoSession::RequestCameraDayMaps(int year, int month, int day) {
  m_app.RequestCameraDayMaps(0, kThisServer, m_app.Search().Id(), 0, static_cast<uint16_t>(year),
                             static_cast<uint16_t>(month), static_cast<uint16_t>(day));
}

bool AppVideoSession::ConvertServerTime(int64_t seconds, SYSTEMTIME* out) const {
  // A negative time would become a huge value in the unsigned cast below, so it is refused and out
  // stays untouched.
  if (seconds < 0) return false;
  // The server's zone from its groups; this machine's until the first came.
  int zone = 0;
  uint32_t daylight = 0;
  if (!m_app.Search().ServerZone(&zone, &daylight)) {
    // Holding the shared pointer keeps this configuration alive while both values are read, even
    // if a newly loaded one is published meanwhile.
    const std::shared_ptr<const CServerInfo> info = m_app.Server().Info();
    zone = info->LocalTimeZone();
    daylight = static_cast<uint32_t>(info->LocalDaylight());
  }
  return ::ConvertServerTime(out, static_cast<uint64_t>(seconds), zone, static_cast<int32_t>(daylight));
}
