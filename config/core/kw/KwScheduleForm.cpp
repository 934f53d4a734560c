/*
 * Translates between schedules stored per day and the page's rows per day group. Load reads the
 * grouping first, then fills each group's row from the first day in that group; Save goes the
 * other way and writes a row to the days of its group that need it. The read* members and loaded_
 * hold the state of the files, and comparing against them decides what is written. They advance
 * only after a successful Save, so a failed one can be repeated.
 */
#include "config/core/kw/KwScheduleForm.h"

#include <algorithm>

#include "config/core/kw/KwProfileHelpers.h"
#include "platform/DebugLog.h"
#include "platform/PrivateProfile.h"

namespace kw {
namespace {

bool IsGroup(int32_t g) { return g >= 0 && g < kGroups; }

// T supplies kSize and Unpack. On failure *out is left untouched, so callers choose their own
// fallback.
template <class T>
bool ReadStruct(plat::ProfileBatch& batch, const std::string& section, const std::string& key, const std::string& file,
                T* out) {
  std::array<uint8_t, T::kSize> bytes{};
  if (!batch.GetStruct(section, key, bytes.data(), static_cast<UINT>(bytes.size()), file)) return false;
  *out = T::Unpack(bytes);
  return true;
}

template <class T>
bool WriteStruct(plat::ProfileBatch& batch, const std::string& section, const std::string& key, const std::string& file,
                 const T& value) {
  const auto bytes = value.Pack();
  return batch.WriteStruct(section, key, bytes.data(), static_cast<UINT>(bytes.size()), file);
}

}  // namespace

// Returns false and leaves the row as it was when it already holds kMaxDayBlocks blocks.
bool KwRow::Add(int mode, int start, int stop) {
  if (count < 0 || count >= kMaxDayBlocks) return false;
  modes[count] = mode;
  starts[count] = start;
  stops[count] = stop;
  ++count;
  return true;
}

// Only the first count entries are compared; leftovers behind them do not make two rows differ.
bool KwRow::operator==(const KwRow& o) const {
  if (count != o.count) return false;
  for (int i = 0; i < count; ++i)
    if (modes[i] != o.modes[i] || starts[i] != o.starts[i] || stops[i] != o.stops[i]) return false;
  return true;
}

// The default names also serve as the fallback when Load finds no name key.
KwScheduleForm::KwScheduleForm() : groups_(DayinGroup::Default()) {
  for (int g = 0; g < kGroups; ++g) names_[g] = kDefaultGroupNames[g];
}

int KwScheduleForm::ShownGroup(int day) const { return IsGroup(groups_.group[day]) ? groups_.group[day] : -1; }

std::array<bool, kDays> KwScheduleForm::DaysOf(int group) const {
  std::array<bool, kDays> days{};
  for (int d = 0; d < kDays; ++d) days[d] = groups_.group[d] == group;
  return days;
}

int KwScheduleForm::FirstEnabled() const {
  for (int c = 0; c < kCameras; ++c)
    if (enabled_[c]) return c;
  return -1;
}

void KwScheduleForm::Load(const std::string& folder) {
  plat::ProfileBatch batch;
  const std::string main = ConfigFilePath(folder);
  // The grouping must be known before the cameras are read, because it decides which day fills
  // which row.
  groupsRead_ = ReadStruct(batch, key::kSchedule, key::kDayinGroup, main, &groups_);
  if (!groupsRead_) groups_ = DayinGroup::Default();
  readGroups_ = groups_;
  for (int g = 0; g < kGroups; ++g) {
    namesRead_[g] = batch.HasKey(key::kSchedule, GroupNameKey(g), main);
    names_[g] = readNames_[g] = batch.GetString(key::kSchedule, GroupNameKey(g), names_[g], main);
  }

  for (int c = 0; c < kCameras; ++c) {
    const std::string file = CameraFilePath(folder, c);
    rows_[c] = {};
    kept_[c] = false;
    readCounts_[c] = ScheduleNum();
    enabled_[c] = static_cast<int32_t>(batch.GetInt(key::kGeneral, key::kEnable, 0, file)) != 0;
    if (enabled_[c]) {
      if (!ReadStruct(batch, key::kSchedule, ScheduleNumKey(c), file, &readCounts_[c])) {
        DVR_LOG("%s: %s unreadable, the schedule is kept as it is", file.c_str(), ScheduleNumKey(c).c_str());
        kept_[c] = true;
      }
      for (int d = 0; d < kDays; ++d) {
        // Checked for all days, including those that fill no row, since the count table is stored
        // as a whole. The flag is only reported through Kept; Save does not consult it.
        if (readCounts_[c].count[d] > static_cast<uint32_t>(kMaxDayBlocks)) {
          DVR_LOG("%s: %u blocks on day %d, at most %d are shown, the schedule is kept as it is", file.c_str(),
                  readCounts_[c].count[d], d + 1, kMaxDayBlocks);
          kept_[c] = true;
        }
      }
      // The first day of a group supplies its row. If days 0 and 3 are both in group 1, day 0 is
      // read and day 3 is skipped.
      std::array<bool, kGroups> filled{};
      for (int d = 0; d < kDays; ++d) {
        const int32_t g = groups_.group[d];
        if (!IsGroup(g) || filled[g]) continue;
        KwRow& row = rows_[c][g];
        // The minimum is taken while the count is still unsigned, so a huge stored value becomes
        // 12 instead of a negative number.
        row.count = static_cast<int>(std::min<uint32_t>(readCounts_[c].count[d], kMaxDayBlocks));
        for (int k = 0; k < row.count; ++k) {
          ScheduleBlock b;
          // An unreadable block becomes a default one rather than being dropped, so the later
          // blocks keep their positions.
          if (!ReadStruct(batch, DaySection(d), ScheduleBlockKey(c, d, k), file, &b)) b = ScheduleBlock();
          row.modes[k] = b.mode;
          row.starts[k] = b.start;
          row.stops[k] = b.stop;
        }
        filled[g] = true;
      }
    }
    // Taken for disabled cameras as well, whose rows are empty on both sides, so they do not show
    // as edited.
    loaded_[c] = rows_[c];
  }
  ClearAllCamerasSlot();
}

// The ALL CAMERAS slot has no loaded copy and an ungrouped day has no row, so both give false
// here; Save relies on the latter to leave such days alone.
bool KwScheduleForm::Edited(int camera, int group) const {
  if (camera < 0 || camera >= kCameras || !IsGroup(group)) return false;
  return rows_[camera][group] != loaded_[camera][group];
}

bool KwScheduleForm::Edited(int camera) const {
  for (int g = 0; g < kGroups; ++g)
    if (Edited(camera, g)) return true;
  return false;
}

bool KwScheduleForm::Save(const std::string& folder, bool allCameras) {
  // Done before the comparisons below, so the copied rows count as edits where they differ from
  // the loaded ones.
  if (allCameras) ApplyAllCameras();
  plat::ProfileBatch batch;
  const std::string main = ConfigFilePath(folder);
  if (!batch.FileExists(main)) {
    DVR_LOG("%s is missing: the schedule is not saved", main.c_str());
    return false;
  }
  bool ok = true;
  // The grouping and names as read (or missing) stay so unless SET changed them.
  if (groups_.group != readGroups_.group) ok &= WriteStruct(batch, key::kSchedule, key::kDayinGroup, main, groups_);
  for (int g = 0; g < kGroups; ++g)
    if (names_[g] != readNames_[g]) ok &= batch.WriteString(key::kSchedule, GroupNameKey(g), names_[g], main);

  // New counts are collected aside and replace readCounts_ only once the commit has succeeded.
  std::array<ScheduleNum, kCameras> written = readCounts_;
  for (int c = 0; c < kCameras; ++c) {
    if (!enabled_[c]) continue;  // a disabled camera's schedule stays as stored
    const std::string file = CameraFilePath(folder, c);
    if (!batch.FileExists(file)) continue;  // not downloaded: never made up
    ScheduleNum counts = readCounts_[c];
    bool changed = false;
    for (int d = 0; d < kDays; ++d) {
      const int32_t g = groups_.group[d];
      // A day moved from group 0 to group 1 needs the blocks of row 1 even if nobody edited that
      // row, so a change of group counts on its own.
      const bool regrouped = g != readGroups_.group[d];
      if (!regrouped && !Edited(c, g)) continue;  // as read, blocks and count
      changed = true;
      if (!IsGroup(g)) {
        counts.count[d] = 0;  // SET took the day out of its group
        continue;
      }
      const KwRow& row = rows_[c][g];
      counts.count[d] = static_cast<uint32_t>(row.count);
      // Blocks stored beyond the new count are not removed; the count decides how many Load reads
      // back.
      for (int k = 0; k < row.count; ++k) {
        ScheduleBlock b;
        b.mode = static_cast<uint8_t>(row.modes[k]);
        b.start = static_cast<int16_t>(row.starts[k]);
        b.stop = static_cast<int16_t>(row.stops[k]);
        ok &= WriteStruct(batch, DaySection(d), ScheduleBlockKey(c, d, k), file, b);
      }
    }
    // The table covers all days at once, so it starts from the counts as read and goes out once,
    // after the loop has replaced those of the changed days.
    if (changed) ok &= WriteStruct(batch, key::kSchedule, ScheduleNumKey(c), file, counts);
    written[c] = counts;
  }
  if (!batch.Commit() || !ok) return false;
  // The files hold them now.
  readGroups_ = groups_;
  readNames_ = names_;
  for (int c = 0; c < kCameras; ++c) {
    if (!enabled_[c]) continue;
    readCounts_[c] = written[c];
    loaded_[c] = rows_[c];
  }
  return true;
}

// If group 2 holds days 0 and 1 and SET comes with days 1 and 4 pressed, day 0 becomes -1 and day
// 4 moves to group 2 from wherever it was. Released days of other groups are not touched.
void KwScheduleForm::SetGroup(int group, const std::string& name, const std::array<bool, kDays>& days) {
  if (!IsGroup(group)) return;
  const std::string n = EditableName(name);
  if (!n.empty()) names_[group] = n;
  for (int d = 0; d < kDays; ++d) {
    if (days[d])
      groups_.group[d] = group;
    else if (groups_.group[d] == group)
      groups_.group[d] = -1;
  }
}

// Slot kAllCameras is accepted too. The count is clamped because Save uses it to index the block
// arrays.
void KwScheduleForm::SetRow(int slot, int group, const KwRow& row) {
  if (slot < 0 || slot >= kSlots || !IsGroup(group)) return;
  rows_[slot][group] = row;
  rows_[slot][group].count = std::clamp(row.count, 0, kMaxDayBlocks);
}

// The slot is copied as it stands, so empty rows in it empty the enabled cameras as well.
void KwScheduleForm::ApplyAllCameras() {
  for (int c = 0; c < kCameras; ++c)
    if (enabled_[c]) rows_[c] = rows_[kAllCameras];
}

// loaded_ is kept, so rows that held blocks now count as edited and the next Save writes count 0
// for their days.
void KwScheduleForm::Reset() {
  for (int c = 0; c < kCameras; ++c)
    if (enabled_[c]) rows_[c] = {};
  ClearAllCamerasSlot();
}

void KwScheduleForm::ClearAllCamerasSlot() { rows_[kAllCameras] = {}; }

}  // namespace kw
