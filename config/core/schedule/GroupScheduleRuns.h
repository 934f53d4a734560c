// Rows of the group schedule grid (the KW schedule page) as runs whose stop
// is the first minute after the run: a run closed before cell k stops at
// L*k, one still open at the end of the row at 1440. A run fills cells
// start / L .. stop / L - 1 (truncating, clamped into the row): with 12 cells
// of 120 minutes, 0-119 fills nothing and 0-120 cell 0.
#pragma once
#include <cstdint>

#include "config/core/schedule/ScheduleRuns.h"

namespace sched {

// The cells a run with an exclusive stop covers.
CellSpan CoveredCellsExclusive(int start, int stop, int cellsPerRow);

// A row as runs with exclusive stops; at most capacity runs. Returns the count.
int RowToRunsExclusive(const uint32_t* cells, int cellsPerRow, int* starts, int* stops, int* types, int capacity);

// Fills the cells each run covers with its type, later runs over earlier ones.
void RunsToRowExclusive(uint32_t* cells, int cellsPerRow, const int* starts, const int* stops, const int* types,
                        int count);

// The inclusive stop the other grids take for an exclusive one (the same
// cells), without overflow.
int InclusiveStop(int exclusiveStop);

}  // namespace sched
