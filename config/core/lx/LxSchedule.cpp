/*
 * Reads, edits and writes weeks of schedule blocks kept as packed structs under profile keys, for
 * cameras and for outputs. Loading turns a stored count and its numbered blocks into day lists.
 * SetDay, CopyFrom, Clear and ApplyPreset change those lists and set the edited flags, and saving
 * writes blocks for flagged days only. One LoadWeek and one SaveWeek serve both kinds, with the
 * names of the keys passed in as WeekKeys. The stores' Save functions commit a batch of their own,
 * while the single-week functions leave the commit to whoever owns the batch.
 */
#include "config/core/lx/LxSchedule.h"

#include <algorithm>
#include <vector>

#include "platform/DebugLog.h"
#include "platform/Paths.h"
#include "protocol/ConfigFileSet.h"

namespace lx {

int CellsPerRow(WeekKind kind) { return kind == WeekKind::kCamera ? sched::kMaxCells : 24; }

// Camera gives 16 | 4 | 2 = 22, output 4 | 2 = 6. Modes uses this as a mask, so a normal bit in an
// output's runs does not reach the paint type.
uint32_t ModeBits(WeekKind kind) {
  return kind == WeekKind::kCamera ? kModeNormal | kModeMotion | kModeSensor : kModeMotion | kModeSensor;
}

// ---- LxWeek ------------------------------------------------------------------

bool LxWeek::AnyEdited() const { return std::find(edited.begin(), edited.end(), true) != edited.end(); }

uint32_t LxWeek::Modes(WeekKind kind) const {
  uint32_t modes = 0;
  // The count is clamped because it indexes fixed arrays. Runs of 4 and 2 give 6, and bits outside
  // the mask fall away at the return.
  for (const sched::DaySchedule& day : days)
    for (int i = 0; i < std::clamp(day.count, 0, sched::kMaxBlocks); ++i) modes |= static_cast<uint32_t>(day.types[i]);
  return modes & ModeBits(kind);
}

void LxWeek::SetDay(int day, const int* starts, const int* stops, const int* modes, int count) {
  // A day outside 0..7 changes nothing and sets no flag.
  if (day < 0 || day >= kDays) return;
  sched::DaySchedule& d = days[static_cast<size_t>(day)];
  d.Clear();
  for (int i = 0; i < std::clamp(count, 0, sched::kMaxBlocks); ++i) d.Add(modes[i], starts[i], stops[i]);
  // Set even when count is 0, since an emptied day must still get its new count written.
  edited[static_cast<size_t>(day)] = true;
}

void LxWeek::Clear() {
  for (sched::DaySchedule& d : days) d.Clear();
  edited.fill(true);
}

void LxWeek::CopyFrom(const LxWeek& other) {
  // Copying a week onto itself keeps its blocks but still marks every day for saving, as a copy
  // from another week does.
  if (&other == this) {
    edited.fill(true);
    return;
  }
  days = other.days;
  edited.fill(true);
}

// ---- presets -----------------------------------------------------------------

namespace {

// The values index the day arrays. The holiday is 7, above kSat, so the weekday range tests in
// PresetDay exclude it.
enum Days : int { kSun, kMon, kTue, kWed, kThu, kFri, kSat, kHoli };

struct Span {
  int start, stop;  // grid arguments: cells start / L to (stop + 1) / L - 1
};
// Neighbouring spans share a minute but no cell. With 15-minute cells kMorning ends at 541 / 15 -
// 1 = 35, kOffice covers 540 / 15 = 36 to 1081 / 15 - 1 = 71, and kEvening starts at 1080 / 15 =
// 72.
constexpr Span kAllDay{0, 1440};
constexpr Span kMorning{0, 540};
constexpr Span kEvening{1080, 1440};
constexpr Span kOffice{540, 1080};
constexpr Span kShortDay{540, 780};
constexpr Span kAfterShortDay{780, 1440};

// The spans of one day of a preset.
std::vector<Span> PresetDay(int shape, int day) {
  // Shapes 1 and 2 complement each other, as do 3 and 4. Days that match no test, such as Sunday
  // and the holiday, get nothing in 1 and 3 and the whole day in 2 and 4.
  switch (shape) {
    case 0:  // every day
      return {kAllDay};
    case 1:  // working hours, Saturday to one
      if (day >= kMon && day <= kFri) return {kOffice};
      if (day == kSat) return {kShortDay};
      return {};
    case 2:  // outside working hours
      if (day >= kMon && day <= kFri) return {kMorning, kEvening};
      if (day == kSat) return {kMorning, kAfterShortDay};
      return {kAllDay};
    case 3:  // working hours, Friday to one
      if (day >= kMon && day <= kThu) return {kOffice};
      if (day == kFri) return {kShortDay};
      return {};
    case 4:  // outside working hours, Friday from one
      if (day >= kMon && day <= kThu) return {kMorning, kEvening};
      if (day == kFri) return {kMorning, kAfterShortDay};
      return {kAllDay};
    default:
      return {};
  }
}

struct Preset {
  // Selects the case in PresetDay; the same mode is painted on all the spans of the week.
  int shape;
  uint32_t mode;
};

bool PresetOf(WeekKind kind, int preset, Preset* out) {
  // Camera presets 1..6 and output presets 1..6.
  static const Preset kCamera[6] = {{0, kModeNormal}, {0, kModeMotion}, {1, kModeMotion},
                                    {2, kModeMotion}, {3, kModeMotion}, {4, kModeMotion}};
  // Output preset 4, for example, is entry 3: shape 2 with mode 4 | 2 = 6.
  static const Preset kOutput[6] = {{0, kModeMotion | kModeSensor}, {0, kModeMotion}, {0, kModeSensor},
                                    {2, kModeMotion | kModeSensor}, {2, kModeMotion}, {2, kModeSensor}};
  // Must come before the lookup, which indexes with preset - 1. On failure out is left alone.
  if (preset < 1 || preset > 6) return false;
  *out = (kind == WeekKind::kCamera ? kCamera : kOutput)[preset - 1];
  return true;
}

}  // namespace

uint32_t ApplyPreset(LxWeek& week, WeekKind kind, int preset) {
  Preset p{};
  if (!PresetOf(kind, preset, &p)) return 0;
  const int cells = CellsPerRow(kind);
  for (int d = 0; d < kDays; ++d) {
    // Through the cells as the grid fills them, and back as its runs.
    const std::vector<Span> spans = PresetDay(p.shape, d);
    // Sized for the larger grid; an output uses only the first 24 cells. It is zeroed for each
    // day, so no span carries over from the day before.
    uint32_t row[sched::kMaxCells] = {};
    for (const Span& s : spans) {
      const int mode = static_cast<int>(p.mode);
      sched::RunsToRow(row, cells, &s.start, &s.stop, &mode, 1);
    }
    // A row of cells cannot give more runs than it has cells, so these arrays hold any result.
    // Painting kOffice and reading it back gives 540 to 1079, because the runs have inclusive
    // stops.
    int starts[sched::kMaxCells + 1], stops[sched::kMaxCells + 1], modes[sched::kMaxCells + 1];
    const int n = sched::RowToRuns(row, cells, starts, stops, modes, sched::kMaxCells + 1);
    week.SetDay(d, starts, stops, modes, n);
  }
  return p.mode;
}

// ---- files -------------------------------------------------------------------

namespace {

// How a week's keys are named in its file.
struct WeekKeys {
  std::string countSection;
  std::string countKey;
  // All three arguments count from 0, the block being its position in the day's list.
  std::string (*blockKey)(int owner, int day, int block);
  const char* (*blockSection)(int day);
};

const char* CameraDaySection(int day) { return kLxDaySections[day]; }
// The day is ignored: an output's blocks for all days lie in one section, so the key alone has to
// tell the days apart.
const char* OutputDaySection(int) { return lxkey::kOutputScheduleSection; }

WeekKeys CameraKeys(int camera) {
  return {lxkey::kScheduleSection, LxScheduleNumKey(camera), &LxScheduleBlockKey, &CameraDaySection};
}
WeekKeys OutputKeys(int output) {
  return {lxkey::kOutputScheduleSection, LxOutputScheduleNumKey(output), &LxOutputBlockKey, &OutputDaySection};
}

void LoadWeek(plat::ProfileBatch& batch, const std::string& file, int owner, const WeekKeys& keys, LxWeek* week) {
  *week = LxWeek();
  // If the read fails, counts keeps its default and the buffer is not unpacked.
  uint8_t countBytes[LxScheduleNum::kSize] = {};
  LxScheduleNum counts;
  if (batch.GetStruct(keys.countSection, keys.countKey, countBytes, LxScheduleNum::kSize, file))
    counts = LxScheduleNum::Unpack(countBytes);
  for (int d = 0; d < kDays; ++d) {
    const uint32_t stored = counts.count[static_cast<size_t>(d)];
    // Capped while still unsigned, so a huge stored count such as 4294967295 becomes 1440 and not
    // a negative size.
    const int n = static_cast<int>(std::min<uint32_t>(stored, kMaxStoredBlocks));
    std::vector<int> modes(static_cast<size_t>(n)), starts(static_cast<size_t>(n)), stops(static_cast<size_t>(n));
    const char* section = keys.blockSection(d);
    for (int k = 0; k < n; ++k) {
      uint8_t bytes[LxScheduleBlock::kSize] = {};
      // Created anew for each block, so one that cannot be read takes the defaults and not its
      // predecessor's values. It still occupies its place in the list.
      LxScheduleBlock b;
      if (batch.GetStruct(section, keys.blockKey(owner, d, k), bytes, LxScheduleBlock::kSize, file))
        b = LxScheduleBlock::Unpack(bytes);
      modes[static_cast<size_t>(k)] = b.mode;
      starts[static_cast<size_t>(k)] = b.start;
      stops[static_cast<size_t>(k)] = b.stop;
    }
    sched::DaySchedule& day = week->days[static_cast<size_t>(d)];
    // Up to a full row, blocks are kept as read and edited stays false, so a later save does not
    // rewrite them.
    if (n <= sched::kMaxBlocks) {
      for (int k = 0; k < n; ++k) day.Add(modes[k], starts[k], stops[k]);
      continue;
    }
    // More than a row holds: folded into the day's quarter hours (later
    // blocks over earlier ones) and rebuilt as runs, as the ZN pages do.
    day = sched::FoldBlocks(modes.data(), starts.data(), stops.data(), n);
    week->folded[static_cast<size_t>(d)] = true;
    // The list no longer matches the stored blocks, so the day has to be written on the next save.
    // If 100 blocks fold into 3, that save writes blocks 0 to 2 and a count of 3.
    week->edited[static_cast<size_t>(d)] = true;
    DVR_LOG("%s: %s day %d: count %u, %d blocks folded into %d", file.c_str(), keys.countKey.c_str(), d + 1, stored, n,
            day.count);
  }
}

bool SaveWeek(plat::ProfileBatch& batch, const std::string& file, int owner, const WeekKeys& keys, const LxWeek& week) {
  if (!week.AnyEdited()) return true;
  bool ok = true;
  LxScheduleNum counts;
  for (int d = 0; d < kDays; ++d) {
    const sched::DaySchedule& day = week.days[static_cast<size_t>(d)];
    const int n = std::clamp(day.count, 0, sched::kMaxBlocks);
    // Taken before unedited days are skipped, because all eight counts share one struct. Leaving
    // such a day at 0 would make the next load drop its blocks.
    counts.count[static_cast<size_t>(d)] = static_cast<uint32_t>(n);
    if (!week.edited[static_cast<size_t>(d)]) continue;
    // Only blocks below the new count are written. Keys left from a longer list are not removed;
    // the count keeps LoadWeek from reading them.
    for (int k = 0; k < n; ++k) {
      LxScheduleBlock b;
      b.mode = static_cast<uint8_t>(day.types[k]);
      b.start = static_cast<uint16_t>(day.starts[k]);
      b.stop = static_cast<uint16_t>(day.stops[k]);
      const auto bytes = b.Pack();
      // The &= does not short-circuit, so the remaining blocks are still tried after a write
      // fails.
      ok &= batch.WriteStruct(keys.blockSection(d), keys.blockKey(owner, d, k), bytes.data(), LxScheduleBlock::kSize,
                              file);
    }
  }
  const auto bytes = counts.Pack();
  ok &= batch.WriteStruct(keys.countSection, keys.countKey, bytes.data(), LxScheduleNum::kSize, file);
  return ok;
}

std::string MainFile(const std::string& folder) { return plat::JoinPath(folder, LxFileSet()[0]); }
// Camera files start at entry 3 of the set, so camera 5 uses entry 8.
std::string CameraFile(const std::string& folder, int c) { return plat::JoinPath(folder, LxFileSet()[3 + c]); }

}  // namespace

void LoadCameraWeek(plat::ProfileBatch& batch, const std::string& file, int camera, LxWeek* week) {
  LoadWeek(batch, file, camera, CameraKeys(camera), week);
}

bool SaveCameraWeek(plat::ProfileBatch& batch, const std::string& file, int camera, const LxWeek& week) {
  return SaveWeek(batch, file, camera, CameraKeys(camera), week);
}

void LoadOutputWeek(plat::ProfileBatch& batch, const std::string& mainFile, int output, LxWeek* week) {
  LoadWeek(batch, mainFile, output, OutputKeys(output), week);
}

bool SaveOutputWeek(plat::ProfileBatch& batch, const std::string& mainFile, int output, const LxWeek& week) {
  return SaveWeek(batch, mainFile, output, OutputKeys(output), week);
}

// ---- stores ------------------------------------------------------------------

void LxCameraSchedules::Load(const std::string& folder) {
  plat::ProfileBatch batch;
  for (int c = 0; c < kCameras; ++c) {
    const std::string file = CameraFile(folder, c);
    // Reset first, so a camera without a file in this folder does not keep the week of an earlier
    // load.
    weeks_[static_cast<size_t>(c)] = LxWeek();
    if (batch.FileExists(file)) LoadCameraWeek(batch, file, c, &weeks_[static_cast<size_t>(c)]);
  }
}

bool LxCameraSchedules::Save(const std::string& folder) const {
  plat::ProfileBatch batch;
  bool ok = true;
  for (int c = 0; c < kCameras; ++c) {
    const LxWeek& week = weeks_[static_cast<size_t>(c)];
    if (!week.AnyEdited()) continue;
    const std::string file = CameraFile(folder, c);
    // A missing file is logged and passed over without turning the result false.
    if (!batch.FileExists(file)) {
      DVR_LOG("camera %d: no camera file, its schedule is not written", c);
      continue;
    }
    ok &= SaveCameraWeek(batch, file, c, week);
  }
  // Commit stands first so that it runs even when a write has failed; with ok in front, the other
  // cameras' changes would not be committed.
  return batch.Commit() && ok;
}

void LxOutputSchedules::Load(const std::string& folder) {
  plat::ProfileBatch batch;
  const std::string file = MainFile(folder);
  int32_t cameras = 8;
  if (!batch.GetStruct(lxkey::kCameraCount.section, lxkey::kCameraCount.key, &cameras, lxkey::kCameraCount.width, file))
    cameras = 8;
  // 16 cameras give 8 outputs, 4 give 4 and a negative number gives 0.
  count_ = std::min(std::clamp<int32_t>(cameras, 0, kCameras), kOutputs);
  // All eight weeks are loaded whatever count_ is, and Save goes through all eight too.
  for (int o = 0; o < kOutputs; ++o) LoadOutputWeek(batch, file, o, &weeks_[static_cast<size_t>(o)]);
}

bool LxOutputSchedules::Save(const std::string& folder) const {
  plat::ProfileBatch batch;
  const std::string file = MainFile(folder);
  const bool edited = std::any_of(weeks_.begin(), weeks_.end(), [](const LxWeek& w) { return w.AnyEdited(); });
  // Tested before the file, so with nothing edited a missing file is not logged.
  if (!edited) return true;
  if (!batch.FileExists(file)) {
    DVR_LOG("%s is missing: the output schedules are not written", file.c_str());
    return true;
  }
  bool ok = true;
  for (int o = 0; o < kOutputs; ++o) ok &= SaveOutputWeek(batch, file, o, weeks_[static_cast<size_t>(o)]);
  return batch.Commit() && ok;
}

}  // namespace lx
