// What the simulator's remote backup sends for a period of its recording
// plan: one entry per camera and hour of the period, in hour order and
// camera by camera within an hour; an entry carries a payload when the
// camera recorded in that hour of the period, else none (the stream's
// "dddd"). The payload bytes are deterministic, so tests can compare the
// files a backup made with BackupPayload.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/recplan/RecordingPlan.h"

namespace recplan {

// A moment of local time to the second.
struct Moment {
  Date date;
  int seconds = 0;  // of the day, 0 .. 86399
};

struct BackupEntry {
  Date date;
  int hour = 0;
  int camera = 0;
  int minutes = 0;    // recorded minutes of the hour inside the period
  uint32_t size = 0;  // payload bytes; 0 with minutes 0 means no payload
  bool HasPayload() const { return minutes > 0; }
};

// Payload bytes a recorded minute gives.
constexpr uint32_t kBackupBytesPerMinute = 16384;

// The entries of the period [from, to] (to's minute included); empty when
// to is before from or nothing of the plan lies inside.
std::vector<BackupEntry> BackupEntries(const RecordingPlan& plan, const Moment& from, const Moment& to);
// The payload of an entry: a text line naming camera, day, hour and minutes,
// then bytes from a generator seeded by the plan's seed and the entry.
std::vector<uint8_t> BackupPayload(const RecordingPlan& plan, const BackupEntry& entry);
// Megabytes the period holds (payload bytes rounded up).
uint32_t BackupMegabytes(const std::vector<BackupEntry>& entries);
// The first and the last recorded minute of the whole plan; false when the
// plan holds nothing.
bool RecordedSpan(const RecordingPlan& plan, Moment* first, Moment* last);

}  // namespace recplan
