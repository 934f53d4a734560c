// The weekly schedules of the LX pages without windows: a camera's week of
// quarter hours (DVRCam%.2d.ini) and an output's week of hours
// (DVRConfig.ini [Sensor]), eight days each (Sunday .. Saturday, holiday).
//
// A day is a block list (sched::DaySchedule: count and the start, stop and
// mode arrays of at most 96 runs), which is also the form CScheduleBar takes
// and gives rows in. Blocks are kept exactly as read (minutes outside the
// day, reversed runs, odd modes, sub-cell runs such as 08:10-09:05) while
// the day is not edited; only edited days are written back, with the week's
// counts. A day with more blocks than a row holds (96) is folded into the
// day's quarter hours on reading, rebuilt as runs and marked edited; at most
// kMaxStoredBlocks are read, whatever count the file gives.
//
// How the recording page (460) uses it, with the bar helpers of
// config/wnd/lx/LxScheduleBar.h:
//   LxCameraSchedules store;  store.Load(folder);          // LoadConfig
//   uint32_t paint = lx::ShowWeek(bar, store.Week(c), lx::WeekKind::kCamera);
//   lx::TakeChangedRows(bar, store.Week(c));               // StoreGridRows(c)
//   paint = lx::ApplyPreset(store.Week(c), WeekKind::kCamera, n);  then ShowWeek
//   store.Week(k).CopyFrom(store.Week(c));                // Apply to All
//   store.Week(k).Clear();                                // Reset
//   store.Save(folder);                                   // SaveConfig
// or, to share one profile batch with the page's other values,
// LoadCameraWeek / SaveCameraWeek with the page's batch.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "config/core/schedule/ScheduleRuns.h"
#include "platform/PrivateProfile.h"
#include "protocol/LxConfigKeys.h"

namespace lx {

constexpr int kDays = kLxScheduleDays;  // 8: Sunday .. Saturday, holiday
constexpr int kCameras = 16;
constexpr int kOutputs = 8;
// Blocks of one day read at most, whatever count the file gives.
constexpr int kMaxStoredBlocks = 1440;

// Mode bits of the runs (RecordStatus).
constexpr uint32_t kModeNormal = 16;
constexpr uint32_t kModeMotion = 4;
constexpr uint32_t kModeSensor = 2;

enum class WeekKind {
  kCamera,  // 96 quarter-hour cells; normal, motion, sensor
  kOutput,  // 24 hour cells; motion, sensor
};
int CellsPerRow(WeekKind kind);
// The mode bits a kind's grid paints and its check boxes show.
uint32_t ModeBits(WeekKind kind);

struct LxWeek {
  std::array<sched::DaySchedule, kDays> days{};
  // Written back on saving (changed by the page, or folded on reading).
  std::array<bool, kDays> edited{};
  // Longer than a row holds on reading, folded into quarter hours.
  std::array<bool, kDays> folded{};

  bool AnyEdited() const;
  // The paint type the page's mode checks show for this week: the kind's
  // mode bits of every run ORed (two motion runs give motion, not 8).
  uint32_t Modes(WeekKind kind) const;
  // A day as the grid gives it (GetRow's runs, inclusive stops); marks it
  // edited. At most 96 runs are taken.
  void SetDay(int day, const int* starts, const int* stops, const int* modes, int count);
  // Reset: every day empty and edited.
  void Clear();
  // Apply to All: the other week's blocks exactly (as read or edited), every
  // day edited.
  void CopyFrom(const LxWeek& other);
};

// The six presets of the schedule pages (1..6): the week's eight days as the
// grid leaves them (runs of whole cells, inclusive stops), every day edited.
// Returns the paint type the page sets (camera: 16 for preset 1, else 4;
// output: 6, 4, 2, 6, 4, 2); 0 and the week unchanged for another number.
uint32_t ApplyPreset(LxWeek& week, WeekKind kind, int preset);

// ---- the files ----
// A camera's week from its file ([Schedule] ScheduleNum%.2d, the day
// sections' ScheduleBlock%.2dDay%d%d). Missing or unreadable counts: all 0;
// an unreadable block: mode 0, 0 to 0. Long days are folded and logged.
void LoadCameraWeek(plat::ProfileBatch& batch, const std::string& file, int camera, LxWeek* week);
// The edited days' blocks and, when a day was edited, the eight counts. The
// caller decides whether the file exists (a write would create it). False
// when a write was refused.
bool SaveCameraWeek(plat::ProfileBatch& batch, const std::string& file, int camera, const LxWeek& week);
// An output's week from DVRConfig.ini [Sensor] (DO%.2dScheduleNum,
// DO%.2dDay%d%d), with the same rules.
void LoadOutputWeek(plat::ProfileBatch& batch, const std::string& mainFile, int output, LxWeek* week);
bool SaveOutputWeek(plat::ProfileBatch& batch, const std::string& mainFile, int output, const LxWeek& week);

// The weeks of the 16 cameras in their own batch.
class LxCameraSchedules {
 public:
  // Reads every camera file 00-15 of the folder that exists.
  void Load(const std::string& folder);
  // Writes the edited weeks into the camera files that exist (none is
  // created) and commits before returning. False when a file could not be
  // written.
  bool Save(const std::string& folder) const;

  LxWeek& Week(int camera) { return weeks_[Index(camera)]; }
  const LxWeek& Week(int camera) const { return weeks_[Index(camera)]; }

 private:
  static size_t Index(int c) { return static_cast<size_t>(c < 0 ? 0 : (c >= kCameras ? kCameras - 1 : c)); }
  std::array<LxWeek, kCameras> weeks_{};
};

// The output-schedule page's data: the weeks of the 8 outputs and the
// number of outputs shown.
class LxOutputSchedules {
 public:
  // DVRConfig.ini of the folder: the camera count ([General] CameraCount,
  // default 8, as the camera page reads it) at most 8 as the output count,
  // and every output's week.
  void Load(const std::string& folder);
  // Writes the edited weeks and commits; a missing DVRConfig.ini is not
  // created (nothing is written, true). False when the file could not be
  // written.
  bool Save(const std::string& folder) const;

  int OutputCount() const { return count_; }
  LxWeek& Week(int output) { return weeks_[Index(output)]; }
  const LxWeek& Week(int output) const { return weeks_[Index(output)]; }

 private:
  static size_t Index(int o) { return static_cast<size_t>(o < 0 ? 0 : (o >= kOutputs ? kOutputs - 1 : o)); }
  std::array<LxWeek, kOutputs> weeks_{};
  int count_ = kOutputs;
};

}  // namespace lx
