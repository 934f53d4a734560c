// The state of a search session on the server: its search id, the step mark
// of the paced playback, the counters of status and camera day-map replies,
// the day-map replies still owed, the asked month and its day flags, and the
// blue-frame mark of type-8 search frames. The record handlers write it on
// the receive threads; the search windows and the decoder read it. Every
// field is an atomic, or kept under the state's own lock; the calendars' copy
// of the day flags is written and read on the GUI thread only.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

class CSearchState {
 public:
  static constexpr uint16_t kNoSearchId = 16;  // before the server opened a search

  uint16_t Id() const { return m_nId; }
  void SetId(uint16_t id) { m_nId = id; }
  // SVR_SEARCH_STATUS of this server sets it; every queued playback request clears it.
  bool Step() const { return m_bStep != 0; }
  void SetStep(bool on) { m_bStep = on ? 1 : 0; }
  // SVR_SEARCH_STATUS records since the last shown search frame; the count
  // after this one.
  int AddStatus() { return m_nStatusCount.fetch_add(1) + 1; }
  int StatusCount() const { return m_nStatusCount; }
  void SetStatusCount(int count) { m_nStatusCount = count; }
  // Camera day-map replies since the requests went out; the count after this one.
  int AddCameraDayMapReply() { return m_nCameraDayMapReplies.fetch_add(1) + 1; }
  int CameraDayMapReplies() const { return m_nCameraDayMapReplies; }
  void SetCameraDayMapReplies(int count) { m_nCameraDayMapReplies = count; }

  // ---- day-map replies owed by the server ----
  // Day-map replies carry no date: they are matched to the requests in the
  // order the requests went out. A request answered by `replies` records
  // (1, or 16 camera maps) went out.
  void AddDayMapRequest(int replies);
  // The newest request was cancelled; the server answers it with nothing.
  void CancelDayMapRequest();
  // What an arriving day-map reply answers: an earlier request that a newer
  // one replaced (stale: dropped), the newest request, or nothing counted.
  enum class MapReply { kStale, kCurrent, kUncounted };
  MapReply TakeDayMapReply();
  void ClearDayMapRequests();
  size_t DayMapRequestsOwed() const;

  // ---- the month whose day flags the server was asked for ----
  void SetFlagsMonth(int year, int month) { m_nFlagsMonth = year * 100 + month; }
  bool IsFlagsMonth(int year, int month) const { return m_nFlagsMonth == year * 100 + month; }
  // Bit d-1: day d of the month has recordings; the month reply sets them.
  void SetDayFlags(uint32_t mask) { m_nDayFlags = mask; }
  // The day flag of day 1-31 of that month (year and month are not used);
  // 0 for a day outside 1-31.
  int HasRecordOnDay(int year, int month, int day) const;
  // The calendars' copy of the flags (CSearchViews): taken on the GUI thread
  // when they redraw, so that a reply arriving meanwhile never changes what
  // a paint or a click of a calendar reads. GUI thread only.
  void SetCalendarDayFlags(uint32_t mask) { m_nCalendarDayFlags = mask; }
  bool CalendarHasRecordOnDay(int day) const;

  // ---- the MPEG-4 server's time zone, from its last group header ----
  // minutesWest: the first descriptor's bias (left as it was for a header
  // without frames); daylight: the header's flag.
  void SetServerZone(int minutesWest, uint32_t daylight);
  void SetServerDaylight(uint32_t daylight);
  // False until a group header came (and after ForgetServerZone).
  bool ServerZone(int* minutesWest, uint32_t* daylight) const;
  void ForgetServerZone();

  // A type-8 search frame with flag bit 3; read and cleared by the decoder.
  bool BlueFrame() const { return m_bBlueFrame != 0; }
  void SetBlueFrame(bool on) { m_bBlueFrame = on ? 1 : 0; }

 private:
  std::atomic<uint16_t> m_nId{kNoSearchId};
  std::atomic<int> m_bStep{0};
  std::atomic<int> m_nStatusCount{0};
  std::atomic<int> m_nCameraDayMapReplies{0};
  std::atomic<int> m_bBlueFrame{0};
  std::atomic<int> m_nFlagsMonth{0};
  std::atomic<uint32_t> m_nDayFlags{0};
  uint32_t m_nCalendarDayFlags = 0;
  mutable std::mutex m_csZone;
  bool m_bZoneKnown = false;
  int m_nServerZone = 0;
  uint32_t m_nServerDaylight = 0;
  mutable std::mutex m_csMaps;
  std::deque<int> m_owedMaps;  // replies still owed per request, oldest first
};
