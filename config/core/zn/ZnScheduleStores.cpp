/*
 * Loads week schedules and the reboot choice from the ini files into slots the page edits, and
 * writes back the days that no longer match the lists kept at load time. Recording schedules are
 * plain integer keys in one file a camera, while output schedules are packed byte structures in
 * the main file. Both stores hold an extra slot for a bulk week, which Save can merge into the
 * others before it compares. Load must run before Save, since it sets the lists compared with and
 * the flags that say what may be written.
 */
#include "config/core/zn/ZnScheduleStores.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "config/core/zn/ZnFiles.h"
#include "platform/DebugLog.h"
#include "protocol/ZnConfigKeys.h"

namespace zn {

static_assert(key::kDays == sched::kDaysPerWeek, "a section a day of the week");
// Before C++17 a static constexpr array indexed at run time needs this definition outside the
// class to link.
constexpr int RebootChoice::kItems[3];

namespace {

using key::kEtc;
using key::kSensor;
// In the order of RebootChoice's item, read and kItems: day, hour, minute.
const char* const kRebootKeys[3] = {key::kRebootWeek, key::kRebootHour, key::kRebootMin};

// A stored count: negative is none; above the day list at most
// kMaxStoredBlocks are read.
int StoredCount(int32_t count) { return std::clamp<int32_t>(count, 0, kMaxStoredBlocks); }

// Blocks as read, into the day; a list too long for the day is folded.
// Returns whether it was folded.
bool Keep(DaySchedule& day, const std::vector<int>& t, const std::vector<int>& s, const std::vector<int>& e) {
  // The three lists run in parallel, one entry a block, and the callers size them alike.
  const int n = static_cast<int>(t.size());
  if (n <= sched::kMaxBlocks) {
    day.Clear();
    for (int i = 0; i < n; ++i) day.Add(t[i], s[i], e[i]);
    return false;
  }
  day = sched::FoldBlocks(t.data(), s.data(), e.data(), n);
  return true;
}

}  // namespace

// ---- recording schedule ------------------------------------------------------

std::string ZnRecordScheduleStore::CameraFile(const std::string& folder, int camera) {
  return zn::CameraFile(folder, camera);
}

std::string ZnRecordScheduleStore::MainFile(const std::string& folder) { return zn::MainFile(folder); }

int ZnRecordScheduleStore::FirstEnabled() const {
  for (int c = 0; c < kCameras; ++c)
    if (enabled_[c]) return c;
  return -1;
}

void ZnRecordScheduleStore::Load(const std::string& folder) {
  plat::ProfileBatch batch;
  for (int c = 0; c < kCameras; ++c) {
    const std::string path = CameraFile(folder, c);
    // Cleared before the enabled test, so a camera that has since been disabled keeps nothing from
    // an earlier load.
    slots_[c] = WeekSchedule{};
    loaded_[c] = WeekSchedule{};
    folded_[c] = {};
    enabled_[c] = static_cast<int32_t>(batch.GetInt(key::kGeneral, key::kEnable, 0, path)) != 0;
    if (!enabled_[c]) continue;
    for (int d = 0; d < sched::kDaysPerWeek; ++d) {
      const char* day = key::kDaySections[d];
      const int32_t stored = static_cast<int32_t>(batch.GetInt(day, key::kBlockNum, 0, path));
      const int count = StoredCount(stored);
      // The clamped count sizes the lists, so a damaged BlockNum can't ask for huge ones: -1 gives
      // 0 blocks and 5000 gives 1440.
      std::vector<int> t(count), s(count), e(count);
      for (int n = 0; n < count; ++n) {
        // Only the low 8 bits count: a stored 257 is type 1.
        t[n] = static_cast<int>(batch.GetInt(day, key::BlockTypeKey(n), 0, path) & 0xFFu);
        s[n] = static_cast<int16_t>(batch.GetInt(day, key::BlockStartKey(n), 0, path));
        e[n] = static_cast<int16_t>(batch.GetInt(day, key::BlockStopKey(n), 0, path));
      }
      folded_[c][d] = Keep(slots_[c][d], t, s, e);
      if (folded_[c][d])
        DVR_LOG("%s [%s]: BlockNum %d, %d blocks folded into %d", path.c_str(), day, stored, count, slots_[c][d].count);
    }
    // Taken after folding, so a folded day counts as unchanged and its longer list stays in the
    // file until the page edits that day.
    loaded_[c] = slots_[c];
  }
  slots_[kBulk] = WeekSchedule{};

  const std::string mainFile = MainFile(folder);
  reboot = RebootChoice();
  reboot.on = static_cast<int32_t>(batch.GetInt(kEtc, key::kAutoReboot, 0, mainFile)) != 0;
  reboot.readOn = reboot.on;
  for (int i = 0; i < 3; ++i) {
    const int v = static_cast<int32_t>(batch.GetInt(kEtc, kRebootKeys[i], 0, mainFile));
    reboot.read[i] = v;
    // With reboot on, a value outside its combo selects nothing, and Value() then returns what was
    // read. A stored hour of 24 is past the last item 23, so item is -1, Value() gives 24 and Save
    // leaves the key alone.
    reboot.item[i] = !reboot.on ? 0 : v >= 0 && v < RebootChoice::kItems[i] ? v : -1;
  }
}

bool ZnRecordScheduleStore::Save(const std::string& folder, bool allCameras) {
  plat::ProfileBatch batch;
  bool ok = true;
  const std::string mainFile = MainFile(folder);
  if (reboot.on != reboot.readOn) ok &= batch.WriteInt(kEtc, key::kAutoReboot, reboot.on ? 1 : 0, mainFile);
  // Turned off, the time stays as stored.
  if (reboot.on)
    for (int i = 0; i < 3; ++i)
      if (reboot.Value(i) != reboot.read[i]) ok &= batch.WriteInt(kEtc, kRebootKeys[i], reboot.Value(i), mainFile);

  for (int c = 0; c < kCameras; ++c) {
    const std::string path = CameraFile(folder, c);
    if (!enabled_[c] || !batch.FileExists(path)) continue;  // never made up
    // The merge changes the slot itself, before the comparison, so only days it really altered are
    // written and the page's slots hold the merged week afterwards.
    if (allCameras) MergeBulkSchedule(c);
    for (int d = 0; d < sched::kDaysPerWeek; ++d) {
      const char* day = key::kDaySections[d];
      const DaySchedule& list = slots_[c][d];
      if (list == loaded_[c][d]) continue;
      // The count goes with all the blocks of the day, even if only one block changed.
      ok &= batch.WriteInt(day, key::kBlockNum, list.count, path);
      for (int n = 0; n < list.count; ++n) {
        ok &= batch.WriteInt(day, key::BlockTypeKey(n), list.types[n], path);
        ok &= batch.WriteInt(day, key::BlockStartKey(n), list.starts[n], path);
        ok &= batch.WriteInt(day, key::BlockStopKey(n), list.stops[n], path);
      }
    }
  }
  // Commit stands first so that it runs even when an earlier write was refused.
  return batch.Commit() && ok;
}

namespace {

// The bulk week into a week, day by day where the bulk day has blocks;
// whether a day was merged.
bool MergeBulk(WeekSchedule& week, const WeekSchedule& bulk) {
  bool merged = false;
  for (int d = 0; d < sched::kDaysPerWeek; ++d) {
    // Skipping empty bulk days also keeps them from counting as merged, which the output store
    // takes as an edit.
    if (bulk[d].count == 0) continue;
    sched::MergeBulkDay(week[d], bulk[d]);
    merged = true;
  }
  return merged;
}

}  // namespace

void ZnRecordScheduleStore::MergeBulkSchedule(int camera) {
  // This also turns away kBulk, so the bulk week is never merged into itself.
  if (camera < 0 || camera >= kCameras) return;
  MergeBulk(slots_[camera], slots_[kBulk]);
}

void ZnRecordScheduleStore::ResetEnabled() {
  for (int c = 0; c < kCameras; ++c)
    if (enabled_[c]) slots_[c] = WeekSchedule{};
  slots_[kBulk] = WeekSchedule{};
}

// ---- output schedule ---------------------------------------------------------

namespace {

// The 6-byte block as it lies in the file. Bytes are placed one by one, low byte first, so the
// layout does not depend on the host's byte order or padding: a start of 1439 (0x059F) is stored
// as 9F 05.
struct StoredBlock {
  uint8_t bytes[6] = {};
  static StoredBlock Of(int type, int start, int stop) {
    StoredBlock b;
    b.bytes[0] = static_cast<uint8_t>(type);
    b.bytes[1] = 0;
    b.bytes[2] = static_cast<uint8_t>(start);
    b.bytes[3] = static_cast<uint8_t>(static_cast<unsigned>(start) >> 8);
    b.bytes[4] = static_cast<uint8_t>(stop);
    b.bytes[5] = static_cast<uint8_t>(static_cast<unsigned>(stop) >> 8);
    return b;
  }
  int Type() const { return bytes[0]; }
  // The cast to 16 bits restores the sign: FF FF reads as -1, not 65535.
  int Start() const { return static_cast<int16_t>(bytes[2] | bytes[3] << 8); }
  int Stop() const { return static_cast<int16_t>(bytes[4] | bytes[5] << 8); }
};

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* p) {
  // Each byte is widened before its shift; as an int, a top byte of 128 or more shifted by 24
  // would overflow.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

void ZnOutputScheduleStore::Load(const std::string& mainFile) {
  plat::ProfileBatch batch;
  for (int o = 0; o < kOutputs; ++o) {
    slots_[o] = WeekSchedule{};
    edited_[o] = false;
    const std::string countsKey = key::OutputScheduleNumKey(o);
    // Points into counts_, so the read fills the member that Save later starts from. The 28 bytes
    // are seven days of 4.
    uint8_t* counts = counts_[o].data();
    damaged_[o] = false;
    if (!batch.GetStruct(kSensor, countsKey, counts, 28, mainFile)) {
      counts_[o].fill(0);
      // Tells a key that is there but unreadable from one that is missing; both leave zero counts,
      // but only the first is damaged.
      damaged_[o] = batch.HasKey(kSensor, countsKey, mainFile);
    }
    for (int d = 0; d < sched::kDaysPerWeek; ++d) {
      const int32_t stored = static_cast<int32_t>(GetU32(counts + 4 * d));
      const int count = StoredCount(stored);
      DVR_LOG("%d,%d,%d", o, d + 1, stored);
      std::vector<int> t(count), s(count), e(count);
      for (int n = 0; n < count; ++n) {
        StoredBlock b;
        // An unreadable block still takes its place in the list, as type 0 from 0 to 0.
        if (!batch.GetStruct(kSensor, key::OutputBlockKey(o, d, n), b.bytes, sizeof(b.bytes), mainFile))
          b = StoredBlock();
        t[n] = b.Type();
        s[n] = b.Start();
        e[n] = b.Stop();
      }
      if (Keep(slots_[o][d], t, s, e)) {
        DVR_LOG("%s: output %d day %d: %d blocks folded into %d", mainFile.c_str(), o, d + 1, stored,
                slots_[o][d].count);
      }
    }
    loaded_[o] = slots_[o];
  }
  slots_[kBulk] = WeekSchedule{};
}

bool ZnOutputScheduleStore::Save(const std::string& mainFile, bool allOutputs) {
  plat::ProfileBatch batch;
  bool ok = true;
  for (int o = 0; o < kOutputs; ++o) {
    if (allOutputs) MergeBulkSchedule(o);
    // Counts that could not be read are written whole once the output is edited.
    bool write = edited_[o] && damaged_[o];
    // A working copy of the stored counts, in which only rewritten days are replaced. An untouched
    // day that was folded from 2000 blocks thus keeps its count of 2000, matching the block keys
    // still in the file.
    std::array<uint8_t, 28> counts = counts_[o];
    for (int d = 0; d < sched::kDaysPerWeek; ++d) {
      const DaySchedule& list = slots_[o][d];
      // With damaged counts nothing is known of any day, so an edit makes every day's blocks and
      // count go out, changed or not.
      if (list == loaded_[o][d] && !(edited_[o] && damaged_[o])) continue;
      write = true;
      for (int n = 0; n < list.count; ++n) {
        StoredBlock b = StoredBlock::Of(list.types[n], list.starts[n], list.stops[n]);
        ok &= batch.WriteStruct(kSensor, key::OutputBlockKey(o, d, n), b.bytes, sizeof(b.bytes), mainFile);
      }
      PutU32(counts.data() + 4 * d, static_cast<uint32_t>(list.count));
    }
    if (write) ok &= batch.WriteStruct(kSensor, key::OutputScheduleNumKey(o), counts.data(), 28, mainFile);
  }
  return batch.Commit() && ok;
}

void ZnOutputScheduleStore::MergeBulkSchedule(int output) {
  if (output < 0 || output >= kOutputs) return;
  // The flag matters when the counts are damaged: Save then rewrites them even if the merge left
  // each list equal to the loaded one.
  if (MergeBulk(slots_[output], slots_[kBulk])) edited_[output] = true;
}

void ZnOutputScheduleStore::ResetAll() {
  for (int o = 0; o < kOutputs; ++o) {
    slots_[o] = WeekSchedule{};
    // Set even for an output that was already empty, so that damaged counts are replaced by zeros
    // on the next Save.
    edited_[o] = true;
  }
  slots_[kBulk] = WeekSchedule{};
}

}  // namespace zn
