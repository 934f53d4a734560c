/*
 * Matches day-map replies to the requests that caused them, answers day queries from bit masks and
 * keeps the server's time zone. Each request queues its number of replies and each reply is
 * charged to the oldest entry, so a request must be added before its reply can arrive.
 */
#include "session/SearchState.h"

void CSearchState::AddDayMapRequest(int replies) {
  if (replies <= 0) return;
  std::lock_guard<std::mutex> lock(m_csMaps);
  m_owedMaps.push_back(replies);
}

void CSearchState::CancelDayMapRequest() {
  std::lock_guard<std::mutex> lock(m_csMaps);
  if (!m_owedMaps.empty()) m_owedMaps.pop_back();
}

CSearchState::MapReply CSearchState::TakeDayMapReply() {
  std::lock_guard<std::mutex> lock(m_csMaps);
  if (m_owedMaps.empty()) return MapReply::kUncounted;
  // Decided before the count drops. With 16 and 1 owed, sixteen replies are stale and the
  // seventeenth is current; testing after the pop would make the sixteenth current.
  const bool stale = m_owedMaps.size() > 1;
  if (--m_owedMaps.front() <= 0) m_owedMaps.pop_front();
  return stale ? MapReply::kStale : MapReply::kCurrent;
}

void CSearchState::ClearDayMapRequests() {
  std::lock_guard<std::mutex> lock(m_csMaps);
  m_owedMaps.clear();
}

size_t CSearchState::DayMapRequestsOwed() const {
  std::lock_guard<std::mutex> lock(m_csMaps);
  return m_owedMaps.size();
}

int CSearchState::HasRecordOnDay(int /*year*/, int /*month*/, int day) const {
  if (day < 1 || day > 31) return 0;
  return static_cast<int>((m_nDayFlags.load() >> (day - 1)) & 1u);
}

bool CSearchState::CalendarHasRecordOnDay(int day) const {
  if (day < 1 || day > 31) return false;
  return ((m_nCalendarDayFlags >> (day - 1)) & 1u) != 0;
}

void CSearchState::SetServerZone(int minutesWest, uint32_t daylight) {
  std::lock_guard<std::mutex> lock(m_csZone);
  m_bZoneKnown = true;
  m_nServerZone = minutesWest;
  m_nServerDaylight = daylight;
}

void CSearchState::SetServerDaylight(uint32_t daylight) {
  std::lock_guard<std::mutex> lock(m_csZone);
  m_nServerDaylight = daylight;
}

// Both outputs are written even when the result is false, so callers must check the result before
// using them.
bool CSearchState::ServerZone(int* minutesWest, uint32_t* daylight) const {
  std::lock_guard<std::mutex> lock(m_csZone);
  *minutesWest = m_nServerZone;
  *daylight = m_nServerDaylight;
  return m_bZoneKnown;
}

void CSearchState::ForgetServerZone() {
  std::lock_guard<std::mutex> lock(m_csZone);
  m_bZoneKnown = false;
  m_nServerZone = 0;
  m_nServerDaylight = 0;
}
