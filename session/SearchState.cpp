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
