/*
 * Converts between grid cells and runs with exclusive stops by moving each stop one minute and
 * leaving the cell arithmetic to the inclusive routines.
 */
#include "config/core/schedule/GroupScheduleRuns.h"

#include <climits>

namespace sched {

// INT_MIN has no predecessor, and subtracting from it would be signed overflow.
int InclusiveStop(int exclusiveStop) { return exclusiveStop == INT_MIN ? INT_MIN : exclusiveStop - 1; }

CellSpan CoveredCellsExclusive(int start, int stop, int cellsPerRow) {
  return CoveredCells(start, InclusiveStop(stop), cellsPerRow);
}

int RowToRunsExclusive(const uint32_t* cells, int cellsPerRow, int* starts, int* stops, int* types, int capacity) {
  const int count = RowToRuns(cells, cellsPerRow, starts, stops, types, capacity);
  for (int i = 0; i < count; ++i) ++stops[i];
  return count;
}

void RunsToRowExclusive(uint32_t* cells, int cellsPerRow, const int* starts, const int* stops, const int* types,
                        int count) {
  for (int i = 0; i < count; ++i) {
    const CellSpan span = CoveredCellsExclusive(starts[i], stops[i], cellsPerRow);
    // An empty span, as from 0 to 119 with 120-minute cells, leaves the row alone.
    for (int c = span.first; c < span.end; ++c) cells[c] = static_cast<uint32_t>(types[i]);
  }
}

}  // namespace sched
