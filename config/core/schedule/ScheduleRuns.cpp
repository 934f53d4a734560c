/*
 * Converts between runs of minutes and rows of typed cells. CoveredCells decides which cells a run
 * reaches, and both the overwriting and the ORing functions use it, so they round alike. The merge
 * and fold functions paint blocks into a zeroed slot array and read it back with RowToRuns, which
 * leaves their result sorted, free of overlaps and aligned to slots.
 */
#include "config/core/schedule/ScheduleRuns.h"

#include <algorithm>

namespace sched {
namespace {

int CellMinutes(int cellsPerRow) { return kMinutesPerDay / std::clamp(cellsPerRow, 1, kMaxCells); }

}  // namespace

CellSpan CoveredCells(int start, int stop, int cellsPerRow) {
  const int n = std::clamp(cellsPerRow, 1, kMaxCells);
  const long long len = CellMinutes(n);
  // Truncating division as the rule has it; then into the row.
  long long first = static_cast<long long>(start) / len;
  // Done in 64 bits because stop + 1 would overflow at INT_MAX. For 96 cells, 20-44 gives first =
  // 20 / 15 = 1 and end = 45 / 15 = 3, so the run widens down to minute 15.
  long long end = (static_cast<long long>(stop) + 1) / len;
  CellSpan span;
  span.first = static_cast<int>(std::clamp<long long>(first, 0, n));
  span.end = static_cast<int>(std::clamp<long long>(end, 0, n));
  return span;
}

int RowToRuns(const uint32_t* cells, int cellsPerRow, int* starts, int* stops, int* types, int capacity) {
  if (capacity <= 0) return 0;
  const int n = std::clamp(cellsPerRow, 1, kMaxCells);
  const int len = CellMinutes(n);
  // An empty row thus still leaves a zero type in entry 0.
  starts[0] = stops[0] = types[0] = 0;
  int count = 0;
  int open = 0;  // type of the run in progress, 0 for none
  auto close = [&](int k) {
    stops[count - 1] = len * k - 1;
    open = 0;
    if (count < capacity) types[count] = 0;
  };
  for (int k = 0; k < n; ++k) {
    const int v = static_cast<int>(cells[k]);
    if (v != 0 && v != open) {
      // The old run is closed before the capacity test, so the last run that fits keeps its true
      // stop and open is 0 when the loop breaks.
      if (open) close(k);
      if (count == capacity) break;
      starts[count] = len * k;
      stops[count] = 0;
      types[count] = v;
      open = v;
      ++count;
    } else if (v == 0 && open) {
      close(k);
    }
  }
  if (open) stops[count - 1] = kMinutesPerDay - 1;
  return count;
}

void RunsToRow(uint32_t* cells, int cellsPerRow, const int* starts, const int* stops, const int* types, int count) {
  for (int i = 0; i < count; ++i) {
    CellSpan span = CoveredCells(starts[i], stops[i], cellsPerRow);
    for (int c = span.first; c < span.end; ++c) cells[c] = static_cast<uint32_t>(types[i]);
  }
}

bool DaySchedule::Add(int type, int start, int stop) {
  if (count < 0 || count >= kMaxBlocks) return false;
  types[count] = type;
  starts[count] = start;
  stops[count] = stop;
  ++count;
  return true;
}

bool DaySchedule::operator==(const DaySchedule& o) const {
  if (count != o.count) return false;
  for (int i = 0; i < count && i < kMaxBlocks; ++i)
    if (types[i] != o.types[i] || starts[i] != o.starts[i] || stops[i] != o.stops[i]) return false;
  return true;
}

void SetSlots(DaySlots& slots, const int* types, const int* starts, const int* stops, int count) {
  RunsToRow(slots.data(), kMaxCells, starts, stops, types, count);
}

void OrSlots(DaySlots& slots, const DaySchedule& day) {
  for (int i = 0; i < day.count && i < kMaxBlocks; ++i) {
    CellSpan span = CoveredCells(day.starts[i], day.stops[i], kMaxCells);
    for (int c = span.first; c < span.end; ++c) slots[c] |= static_cast<uint32_t>(day.types[i]);
  }
}

DaySchedule RunsFromSlots(const DaySlots& slots) {
  DaySchedule day;
  // 96 slots make at most 96 runs, so the kMaxBlocks entries hold any day.
  day.count = RowToRuns(slots.data(), kMaxCells, day.starts.data(), day.stops.data(), day.types.data(), kMaxBlocks);
  return day;
}

// Type 1 at 0-59 with bulk type 2 at 30-89 becomes 1 at 0-29, 3 at 30-59 and 2 at 60-89. Even an
// empty bulk rounds the day's blocks to slots and drops a block that covers none.
void MergeBulkDay(DaySchedule& day, const DaySchedule& bulk) {
  DaySlots slots{};
  SetSlots(slots, day.types.data(), day.starts.data(), day.stops.data(), std::clamp(day.count, 0, kMaxBlocks));
  OrSlots(slots, bulk);
  day = RunsFromSlots(slots);
}

void MergeBulkWeek(WeekSchedule& week, const WeekSchedule& bulk) {
  for (int d = 0; d < kDaysPerWeek; ++d) MergeBulkDay(week[d], bulk[d]);
}

DaySchedule FoldBlocks(const int* types, const int* starts, const int* stops, int count) {
  DaySlots slots{};
  SetSlots(slots, types, starts, stops, std::max(count, 0));
  return RunsFromSlots(slots);
}

}  // namespace sched
