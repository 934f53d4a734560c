// The schedules of the ZN recording and output-schedule pages as the pages
// hold them, read from and written to the local copies of the ZN files:
//
// - zncam%.2d.ini: [General] "Enable"; day sections "Sun" .. "Sat" with
//   "BlockNum" and per block "Type%.3d", "Start%.3d", "Stop%.3d" (plain
//   "%d" texts; a type is held as its low 8 bits, minutes as signed 16-bit).
// - zndvrconf.ini [ETC]: "AutoReboot", "RebootWeek", "RebootHour", "RebootMin".
// - zndvrconf.ini [Sensor]: "DO%.2dScheduleNum" (seven u32 counts, Sunday
//   first) and "DO%.2dDay%d%d" (output, day 1-7, block n): 6-byte blocks of
//   type, a zero byte, i16 start and i16 inclusive stop, as profile structures.
//
// Every file is read with one load and written with one replace
// (plat::ProfileBatch). Saving writes only what the page changed: a day whose
// list differs from the one loaded (its count and blocks), the reboot keys
// that changed; days not edited, disabled cameras and keys the file lacks
// stay as they are. Keys beyond a day's new count stay in the files. A bulk
// day without blocks merges into nothing.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "config/core/schedule/ScheduleRuns.h"
#include "platform/PrivateProfile.h"

namespace zn {

using sched::DaySchedule;
using sched::WeekSchedule;

// A day count read from a file: negative counts nothing; a count above what a
// day list holds reads this many blocks at most and folds them into the day.
constexpr int kMaxStoredBlocks = 1440;

// The automatic reboot as the page's check box and three combos hold it.
// Off, the combos show item 0; the values stored stay as read unless the
// check box is turned on.
struct RebootChoice {
  static constexpr int kItems[3] = {8, 24, 60};  // day (0 every day, 1 Sunday ..), hour, minute

  bool on = false;
  std::array<int, 3> item{};  // selected items; -1 for none
  bool readOn = false;        // AutoReboot as read (non-zero)
  std::array<int, 3> read{};  // values read, written back while a combo has no selection

  // Values to write: the selections, or what was read where there is none.
  int Value(int i) const { return item[i] >= 0 ? item[i] : read[i]; }
};

// The recording schedule page's data: 16 cameras and the bulk schedule.
class ZnRecordScheduleStore {
 public:
  static constexpr int kCameras = 16;
  static constexpr int kBulk = 16;  // slot of the bulk schedule

  static std::string CameraFile(const std::string& folder, int camera);  // "%s\zncam%.2d.ini"
  static std::string MainFile(const std::string& folder);                // "%s\zndvrconf.ini"

  // Reads every camera file and the reboot keys; a missing file, section or
  // key reads as 0 (a camera without a file is disabled). Empties the bulk.
  void Load(const std::string& folder);
  // Writes the reboot keys that changed, then in each enabled camera's file
  // the days that differ from the ones loaded (after a merge of the bulk
  // when allCameras). False when a file could not be written.
  bool Save(const std::string& folder, bool allCameras);

  WeekSchedule& Slot(int slot) { return slots_[slot]; }
  const WeekSchedule& Slot(int slot) const { return slots_[slot]; }
  bool Enabled(int camera) const { return enabled_[camera]; }
  int FirstEnabled() const;  // -1 when none
  // Days whose list was longer than a day holds and got folded on loading.
  bool Folded(int camera, int day) const { return folded_[camera][day]; }

  // The bulk schedule ORed into an enabled camera (quarter-hour slots), day
  // by day where the bulk day has blocks.
  void MergeBulkSchedule(int camera);
  // RESET: every enabled camera and the bulk schedule empty.
  void ResetEnabled();

  RebootChoice reboot;

 private:
  std::array<WeekSchedule, kCameras + 1> slots_{};
  std::array<WeekSchedule, kCameras> loaded_{};
  std::array<bool, kCameras> enabled_{};
  std::array<std::array<bool, sched::kDaysPerWeek>, kCameras> folded_{};
};

// The output-schedule page's data: 8 outputs and the bulk schedule.
class ZnOutputScheduleStore {
 public:
  static constexpr int kOutputs = 8;
  static constexpr int kBulk = 8;

  // Reads the structures of every output from [Sensor]; a missing or damaged
  // structure reads as zero counts or a zero block.
  void Load(const std::string& mainFile);
  // Writes, after a merge of the bulk into every output when allOutputs, the
  // days whose list differs from the one loaded: their blocks and the
  // output's counts (the other days' counts as stored). An edited output
  // whose counts could not be read gets all seven. An output nobody changed
  // keeps its keys. False when the file could not be written.
  bool Save(const std::string& mainFile, bool allOutputs);

  WeekSchedule& Slot(int slot) { return slots_[slot]; }
  const WeekSchedule& Slot(int slot) const { return slots_[slot]; }
  // Marks an output's schedule as changed by the page (a drag, a merge, RESET).
  void MarkEdited(int output) { edited_[output] = true; }
  bool Edited(int output) const { return edited_[output]; }

  void MergeBulkSchedule(int output);
  // RESET: every output and the bulk schedule empty.
  void ResetAll();

 private:
  std::array<WeekSchedule, kOutputs + 1> slots_{};
  std::array<WeekSchedule, kOutputs> loaded_{};
  std::array<bool, kOutputs> edited_{};
  // The counts structure as stored (zeros when missing or damaged), and
  // whether it was there but could not be read.
  std::array<std::array<uint8_t, 28>, kOutputs> counts_{};
  std::array<bool, kOutputs> damaged_{};
};

}  // namespace zn
