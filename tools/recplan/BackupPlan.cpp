/*
 * Works out which recorded hours of a plan fall into a span of time, how large each would be as a
 * backup, and what bytes it holds. Times are compared as whole minutes on one running count of
 * days, so a span may cross midnight, a month or a year. The plan is only read, and an entry from
 * BackupEntries carries the size that BackupPayload fills and BackupMegabytes adds up.
 */
#include "tools/recplan/BackupPlan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace recplan {

namespace {

// Counting years from March puts the leap day last, so (153 * m + 2) / 5 gives the days before
// each month: April, m = 1, gives 31.
int64_t DayNumber(const Date& d) {
  // Days since 0000-03-01 (proleptic Gregorian), enough to order dates.
  const int y = d.year - (d.month <= 2 ? 1 : 0);
  const int m = d.month <= 2 ? d.month + 9 : d.month - 3;
  return 365LL * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + d.day - 1;
}

// Seconds within the minute are dropped, so both ends of a span count as whole minutes.
int64_t MinuteOf(const Moment& m) { return DayNumber(m.date) * 1440 + m.seconds / 60; }

bool Recorded(uint8_t status) { return status != 0 && status != kPreAlarm; }

}  // namespace

std::vector<BackupEntry> BackupEntries(const RecordingPlan& plan, const Moment& from, const Moment& to) {
  std::vector<BackupEntry> out;
  const int64_t first = MinuteOf(from), last = MinuteOf(to);
  if (last < first) return out;
  for (const Date& day : plan.Days()) {
    const int64_t base = DayNumber(day) * 1440;
    if (base + 1439 < first || base > last) continue;
    for (int hour = 0; hour < 24; ++hour) {
      const int64_t h0 = base + hour * 60;
      if (h0 + 59 < first || h0 > last) continue;
      for (int camera = 0; camera < plan.Options().cameras && camera < RecordingPlan::kCameras; ++camera) {
        BackupEntry e;
        e.date = day;
        e.hour = hour;
        e.camera = camera;
        // Only minutes inside the span count: 10:30 to 10:44 gives at most 15 for hour 10.
        for (int m = 0; m < 60; ++m) {
          const int64_t at = h0 + m;
          if (at < first || at > last) continue;
          if (Recorded(plan.Status(day, camera, hour * 60 + m))) ++e.minutes;
        }
        e.size = static_cast<uint32_t>(e.minutes) * kBackupBytesPerMinute;
        // An hour without any recording still gets its entry, with 0 minutes and size 0.
        out.push_back(e);
      }
    }
  }
  return out;
}

std::vector<uint8_t> BackupPayload(const RecordingPlan& plan, const BackupEntry& e) {
  std::vector<uint8_t> out(e.size);
  char head[96];
  const int n = std::snprintf(head, sizeof head, "CAM%.2d %.4d-%.2d-%.2d %.2d:00 %d min\n", e.camera + 1, e.date.year,
                              e.date.month, e.date.day, e.hour, e.minutes);
  // The text line is cut when the entry is shorter than it.
  const size_t k = std::min(out.size(), static_cast<size_t>(n > 0 ? n : 0));
  std::memcpy(out.data(), head, k);
  uint32_t x =
      plan.Options().seed * 2654435761u ^ static_cast<uint32_t>(DayNumber(e.date) * 31 + e.hour * 17 + e.camera);
  // The shifts and exclusive ors below would turn 0 into 0 for ever.
  if (x == 0) x = 1;
  for (size_t i = k; i < out.size(); ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    out[i] = static_cast<uint8_t>(x);
  }
  return out;
}

uint32_t BackupMegabytes(const std::vector<BackupEntry>& entries) {
  uint64_t bytes = 0;
  for (const BackupEntry& e : entries) bytes += e.size;
  // Rounds up: 1 byte counts as 1, and 1048577 bytes as 2.
  return static_cast<uint32_t>((bytes + (1u << 20) - 1) >> 20);
}

// One recorded camera settles a minute, hence the break. The last hit overwrites *last, so the
// result follows the order of plan.Days(). Without any recording both outputs stay untouched.
bool RecordedSpan(const RecordingPlan& plan, Moment* first, Moment* last) {
  bool any = false;
  for (const Date& day : plan.Days())
    for (int minute = 0; minute < RecordingPlan::kMinutes; ++minute)
      for (int camera = 0; camera < RecordingPlan::kCameras; ++camera) {
        if (!Recorded(plan.Status(day, camera, minute))) continue;
        if (!any) *first = {day, minute * 60};
        *last = {day, minute * 60 + 59};
        any = true;
        break;
      }
  return any;
}

}  // namespace recplan
