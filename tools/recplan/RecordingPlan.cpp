/*
 * Keeps one status byte for each day, camera and minute of the week and answers the queries from
 * that table. The constructor lays out the dates backwards from today, then PlanCamera fills the
 * row of each enabled camera, day by day; after that the table is only read. Lookups by full date
 * go through DayIndex, so a date outside the week ends in an empty result instead of a bad index.
 * Frames are not stored: their times are worked out from the status bytes on the kFrameMs grid.
 */
#include "tools/recplan/RecordingPlan.h"

#include <algorithm>
#include <ctime>

namespace recplan {

namespace {

int DaysIn(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// A small deterministic generator (splitmix64).
class Rng {
 public:
  explicit Rng(uint64_t seed) : m_state(seed) {}
  uint64_t Next() {
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number in [lo, hi].
  int Between(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }

 private:
  uint64_t m_state;
};

}  // namespace

Date PreviousDay(Date d) {
  if (--d.day >= 1) return d;
  if (--d.month < 1) {
    d.month = 12;
    --d.year;
  }
  // Looked up only once month and year are settled, as February's length needs both: 1 March 2024
  // gives 29.
  d.day = DaysIn(d.year, d.month);
  return d;
}

Date NextDay(Date d) {
  if (++d.day <= DaysIn(d.year, d.month)) return d;
  d.day = 1;
  if (++d.month > 12) {
    d.month = 1;
    ++d.year;
  }
  return d;
}

Date Today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm counts years from 1900 and months from 0.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

RecordingPlan::RecordingPlan(const PlanOptions& options)
    : m_options(options), m_status(static_cast<size_t>(kDays) * kCameras * kMinutes, 0) {
  // PlanCamera indexes the table with camera numbers below this count, so it must not exceed
  // kCameras. Rows beyond it stay 0.
  m_options.cameras = std::clamp(m_options.cameras, 0, kCameras);
  Date d = m_options.today;
  for (int i = kDays - 1; i >= 0; --i) {
    m_days[static_cast<size_t>(i)] = d;
    d = PreviousDay(d);
  }
  for (int day = 0; day < kDays; ++day)
    for (int c = 0; c < m_options.cameras; ++c)
      if (c != m_options.disabledCamera) PlanCamera(day, c);
}

void RecordingPlan::PlanCamera(int day, int camera) {
  const Date& d = m_days[static_cast<size_t>(day)];
  // Seeded by the date, not the day index, so a date keeps its plan when today moves. Each draw
  // shifts the later ones, so adding or reordering draws changes the plan.
  Rng rng((static_cast<uint64_t>(m_options.seed) << 32) ^
          (static_cast<uint64_t>(d.year) * 10000 + d.month * 100 + d.day) * 131 ^
          static_cast<uint64_t>(camera + 1) * 0x1000193ull);
  // Normal recording through the working day, with a few gaps outside the
  // core hours.
  const int start = rng.Between(5 * 60, 8 * 60);
  // Start is at most 480 and end at least 1260, so the run spans the core hours (720 to 839)
  // whatever is drawn.
  const int end = rng.Between(21 * 60, 23 * 60 + 50);
  for (int m = start; m < end; ++m) At(day, camera, m) = kNormal;
  const int gaps = rng.Between(1, 3);
  for (int g = 0; g < gaps; ++g) {
    const int len = rng.Between(10, 45);
    // Both ranges keep the gap off the core hours: one of 45 minutes starts by 675 or from 840 on.
    const int at = rng.Between(0, 1) ? rng.Between(start, kCoreStart - len) : rng.Between(kCoreEnd, end - len);
    for (int m = std::max(at, 0); m < at + len && m < kMinutes; ++m)
      if (m < kCoreStart || m >= kCoreEnd) At(day, camera, m) = 0;
  }
  // Motion events, day and night.
  const int motions = rng.Between(4, 9);
  for (int e = 0; e < motions; ++e) {
    // The last minute reached is 1420 + 15 - 1 = 1434, so the loop needs no bound. The bit is
    // added to what is there: normal 16 becomes 20.
    const int at = rng.Between(0, kMinutes - 20), len = rng.Between(2, 15);
    for (int m = at; m < at + len; ++m) At(day, camera, m) |= kMotion;
  }
  // Sensor events with two minutes of pre-alarm before each.
  const int sensors = rng.Between(1, 3);
  for (int e = 0; e < sensors; ++e) {
    const int at = rng.Between(30, kMinutes - 20), len = rng.Between(3, 10);
    for (int m = at - 2; m < at; ++m)
      if (At(day, camera, m) == 0) At(day, camera, m) = kPreAlarm;
    // Clears a pre-alarm left by an earlier event, so 8 becomes 2 and kPreAlarm never shares a
    // minute with another bit.
    for (int m = at; m < at + len; ++m)
      At(day, camera, m) = static_cast<uint8_t>((At(day, camera, m) & ~kPreAlarm) | kSensor);
  }
  // Sound with part of the day's recording.
  if ((m_options.audioCameras >> camera) & 1) {
    const int at = rng.Between(start, end - 60), len = rng.Between(20, 90);
    // Here the bound matters: a start at 1370 with 90 minutes would run to 1459, into the next
    // camera's row.
    for (int m = at; m < at + len && m < kMinutes; ++m)
      if (At(day, camera, m) & (kNormal | kMotion | kSensor)) At(day, camera, m) |= kAudio;
  }
}

std::vector<Date> RecordingPlan::Days() const { return std::vector<Date>(m_days.begin(), m_days.end()); }

int RecordingPlan::DayIndex(Date d) const {
  for (int i = 0; i < kDays; ++i)
    if (m_days[static_cast<size_t>(i)] == d) return i;
  return -1;
}

bool RecordingPlan::Covers(Date d) const { return DayIndex(d) >= 0; }

uint32_t RecordingPlan::MonthMask(int year, int month) const {
  uint32_t mask = 0;
  for (int i = 0; i < kDays; ++i) {
    const Date& d = m_days[static_cast<size_t>(i)];
    if (d.year != year || d.month != month) continue;
    // Pre-alarm minutes count here, though the frame queries skip them.
    bool any = false;
    for (int c = 0; c < kCameras && !any; ++c)
      for (int m = 0; m < kMinutes && !any; ++m) any = AtConst(i, c, m) != 0;
    if (any) mask |= 1u << (d.day - 1);
  }
  return mask;
}

uint8_t RecordingPlan::Status(Date d, int camera, int minute) const {
  const int i = DayIndex(d);
  // Without the range checks, minute 1440 would read the next camera's minute 0.
  if (i < 0 || camera < 0 || camera >= kCameras || minute < 0 || minute >= kMinutes) return 0;
  return AtConst(i, camera, minute);
}

uint32_t RecordingPlan::CameraMask() const {
  uint32_t mask = 0;
  for (int c = 0; c < m_options.cameras; ++c)
    if (c != m_options.disabledCamera) mask |= 1u << c;
  return mask;
}

namespace {
// A minute with pictures: recorded for a reason other than pre-alarm alone.
bool HasFrames(uint8_t status) { return (status & ~kPreAlarm) != 0; }
}  // namespace

uint32_t RecordingPlan::CamerasAt(Date d, uint32_t mask, int64_t ms) const {
  const int i = DayIndex(d);
  if (i < 0 || ms < 0 || ms >= kDayMs || ms % kFrameMs != 0) return 0;
  const int minute = static_cast<int>(ms / 60000);
  uint32_t out = 0;
  for (int c = 0; c < kCameras; ++c)
    if (((mask >> c) & 1) && HasFrames(AtConst(i, c, minute))) out |= 1u << c;
  return out;
}

int64_t RecordingPlan::FrameAtOrAfter(Date d, uint32_t mask, int64_t ms) const {
  const int i = DayIndex(d);
  if (i < 0 || ms >= kDayMs) return -1;
  if (ms < 0) ms = 0;
  // Rounds up to the grid, 1250 to 1500. Past the day's last frame this gives minute 1440, so the
  // loop is skipped and the result is -1.
  ms = (ms + kFrameMs - 1) / kFrameMs * kFrameMs;
  for (int minute = static_cast<int>(ms / 60000); minute < kMinutes; ++minute) {
    for (int c = 0; c < kCameras; ++c)
      if (((mask >> c) & 1) && HasFrames(AtConst(i, c, minute))) return std::max<int64_t>(ms, minute * 60000LL);
  }
  return -1;
}

int64_t RecordingPlan::FrameAtOrBefore(Date d, uint32_t mask, int64_t ms) const {
  const int i = DayIndex(d);
  if (i < 0 || ms < 0) return -1;
  if (ms >= kDayMs) ms = kDayMs - 1;
  ms = ms / kFrameMs * kFrameMs;
  // The starting minute answers with ms itself, an earlier one with its last frame: minute 5 gives
  // 359500.
  for (int minute = static_cast<int>(ms / 60000); minute >= 0; --minute) {
    for (int c = 0; c < kCameras; ++c)
      if (((mask >> c) & 1) && HasFrames(AtConst(i, c, minute)))
        return std::min<int64_t>(ms, minute * 60000LL + 60000 - kFrameMs);
  }
  return -1;
}

}  // namespace recplan
