// Weekly schedules as rows of cells and as runs of minutes: the one rule by
// which the schedule grids and the pages turn one into the other, the
// quarter-hour slots of a day, and the merge of a bulk schedule.
//
// A row has N cells (96, 24 or 12) of L = 1440 / N minutes. A run is a record
// type (a bit set; 0 is nothing), a first minute and a last minute (inclusive).
#pragma once
#include <array>
#include <cstdint>

namespace sched {

constexpr int kMinutesPerDay = 1440;
constexpr int kDaysPerWeek = 7;
constexpr int kMaxCells = 96;   // cells of a row at most; the quarter-hour slots of a day
constexpr int kMaxBlocks = 96;  // blocks of a day list
constexpr int kSlotMinutes = 15;

// The cells first .. end-1 that a run covers: first = start / L and
// end = (stop + 1) / L (truncating), both clamped into the row. A run covers
// nothing when first >= end (a stop that is not the last minute of a cell
// loses that cell: 0-13 covers nothing, 0-14 cell 0).
struct CellSpan {
  int first = 0;
  int end = 0;
};
CellSpan CoveredCells(int start, int stop, int cellsPerRow);

// A row as runs (the grids' GetRow): maximal stretches of equal non-zero
// cells; a run starts at L*k and stops at L*k - 1 before the next cell, 1439
// at the end of the day. Returns the count. When the last run is closed
// before the end, types[count] is set to 0 (if count < capacity), as the
// callers' arrays always had it. capacity >= cellsPerRow holds every row.
int RowToRuns(const uint32_t* cells, int cellsPerRow, int* starts, int* stops, int* types, int capacity);

// Fills the cells each run covers with its type, later runs over earlier ones
// (SetRow after clearing the row, AddRuns without).
void RunsToRow(uint32_t* cells, int cellsPerRow, const int* starts, const int* stops, const int* types, int count);

// A day's block list as the pages hold it.
struct DaySchedule {
  int count = 0;
  std::array<int, kMaxBlocks> types{};
  std::array<int, kMaxBlocks> starts{};
  std::array<int, kMaxBlocks> stops{};

  void Clear() { *this = DaySchedule(); }
  // False when the list is full.
  bool Add(int type, int start, int stop);
  bool operator==(const DaySchedule& o) const;
  bool operator!=(const DaySchedule& o) const { return !(*this == o); }
};
using WeekSchedule = std::array<DaySchedule, kDaysPerWeek>;

// The 96 quarter-hour slots of a day.
using DaySlots = std::array<uint32_t, kMaxCells>;

// Sets the slots each block covers to its type, in list order.
void SetSlots(DaySlots& slots, const int* types, const int* starts, const int* stops, int count);
// ORs each block's type into the slots it covers.
void OrSlots(DaySlots& slots, const DaySchedule& day);
// The runs of the slots as a day list (starts at multiples of 15, stops one
// minute before).
DaySchedule RunsFromSlots(const DaySlots& slots);

// The bulk merge: the day's blocks set their slots, the bulk day's blocks are
// ORed in, the day list is rebuilt from the slots. The bulk is unchanged.
void MergeBulkDay(DaySchedule& day, const DaySchedule& bulk);
void MergeBulkWeek(WeekSchedule& week, const WeekSchedule& bulk);

// A list longer than a day holds, folded into the slots (later blocks over
// earlier ones) and rebuilt as runs.
DaySchedule FoldBlocks(const int* types, const int* starts, const int* stops, int count);

}  // namespace sched
