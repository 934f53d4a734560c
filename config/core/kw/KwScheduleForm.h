// The KW schedule page's values without its window: the day groups (each of
// the 8 days in group 0, 1 or 2, or none), the groups' names, and per camera
// one row of at most 12 blocks for each group, read from and written to
// KWDVRConfig.ini [Schedule] and the camera files' [Schedule] and day
// sections. Slot 16 is the ALL CAMERAS schedule.
//
// Saving writes only what the user changed: the day groups and names when
// they differ from what was read, and of an enabled camera the days whose
// group row was edited (each gets its group's blocks, so those days end up
// alike) or whose group SET changed (a day without a group gets count 0),
// with the camera's counts. Every other day keeps its blocks and count as
// read, even where they differ from its group's first day, which the page
// shows for the group; so do blocks off the two-hour cells, a day whose group
// entry is not -1..2, disabled cameras, and cameras whose count table is
// unreadable or counts more than 12 blocks a day.
#pragma once
#include <array>
#include <string>

#include "protocol/KwConfigFiles.h"

namespace kw {

// One group row of a camera: blocks with exclusive stops.
struct KwRow {
  int count = 0;
  std::array<int, kMaxDayBlocks> modes{};
  std::array<int, kMaxDayBlocks> starts{};
  std::array<int, kMaxDayBlocks> stops{};

  bool Add(int mode, int start, int stop);
  bool operator==(const KwRow& o) const;
  bool operator!=(const KwRow& o) const { return !(*this == o); }
};

class KwScheduleForm {
 public:
  static constexpr int kAllCameras = kCameras;  // the ALL CAMERAS slot
  static constexpr int kSlots = kCameras + 1;

  KwScheduleForm();

  void Load(const std::string& folder);
  // Writes what changed (above) into the files there are (missing ones are
  // skipped, never made). With allCameras (ALL CAMERAS pressed) the ALL
  // CAMERAS rows go to every enabled camera first. False when the main file
  // is missing or a file could not be written.
  bool Save(const std::string& folder, bool allCameras);

  // The stored entry of a day (any value read); the group shown for it is
  // ShownGroup.
  int DayGroup(int day) const { return groups_.group[day]; }
  int ShownGroup(int day) const;
  // The days shown in a group.
  std::array<bool, kDays> DaysOf(int group) const;
  const std::string& GroupName(int group) const { return names_[group]; }
  // SET of the rename panel: a non-empty name (printable, at most 19
  // characters) renames the group; pressed days join it, released days that
  // were in it leave it (no group).
  void SetGroup(int group, const std::string& name, const std::array<bool, kDays>& days);

  bool Enabled(int camera) const { return enabled_[camera]; }
  int FirstEnabled() const;  // -1 when none

  const KwRow& Row(int slot, int group) const { return rows_[slot][group]; }
  // A row the grid wrote for a slot; a camera's schedule then counts as
  // edited.
  void SetRow(int slot, int group, const KwRow& row);
  // Releasing ALL CAMERAS: its rows replace those of every enabled camera.
  void ApplyAllCameras();
  // RESET: every enabled camera and the ALL CAMERAS slot empty.
  void Reset();
  void ClearAllCamerasSlot();

  // Whether a camera's group row differs from the one loaded.
  bool Edited(int camera, int group) const;
  // Whether any of its rows does.
  bool Edited(int camera) const;
  // Whether the camera's count table was unreadable or counted more than 12
  // blocks a day (its days are written only where edited).
  bool Kept(int camera) const { return kept_[camera]; }

 private:
  DayinGroup groups_;
  DayinGroup readGroups_;  // as read; the default grouping when unreadable
  bool groupsRead_ = false;
  std::array<std::string, kGroups> names_;
  std::array<std::string, kGroups> readNames_;
  std::array<bool, kGroups> namesRead_{};
  std::array<std::array<KwRow, kGroups>, kSlots> rows_{};
  std::array<std::array<KwRow, kGroups>, kCameras> loaded_{};
  std::array<bool, kCameras> enabled_{};
  std::array<bool, kCameras> kept_{};
  std::array<ScheduleNum, kCameras> readCounts_{};
};

}  // namespace kw
