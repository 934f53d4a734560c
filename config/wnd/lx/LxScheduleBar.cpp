/*
 * Copies a week into the bar day by day and writes back just the days whose rows changed since, so
 * blocks and mode bits the bar leaves out survive in the week until their day is edited.
 */
#include "config/wnd/lx/LxScheduleBar.h"

#include <algorithm>

namespace lx {

uint32_t ShowWeek(CScheduleBar& bar, const LxWeek& week, WeekKind kind) {
  const int mask = static_cast<int>(ModeBits(kind));
  for (int d = 0; d < kDays; ++d) {
    const sched::DaySchedule& day = week.days[static_cast<size_t>(d)];
    const int n = std::clamp(day.count, 0, sched::kMaxBlocks);
    int modes[sched::kMaxBlocks];
    for (int k = 0; k < n; ++k) modes[k] = day.types[k] & mask;
    bar.SetRow(d, day.starts.data(), day.stops.data(), modes, n);
  }
  return week.Modes(kind);
}

int TakeChangedRows(const CScheduleBar& bar, LxWeek& week) {
  int taken = 0;
  for (int d = 0; d < kDays; ++d) {
    if (!bar.RowChanged(d)) continue;
    // One slot beyond the cell count, because GetRow needs a spare type slot.
    int starts[sched::kMaxCells + 1], stops[sched::kMaxCells + 1], modes[sched::kMaxCells + 1];
    const int n = bar.GetRow(d, starts, stops, modes);
    week.SetDay(d, starts, stops, modes, n);
    ++taken;
  }
  return taken;
}

void ClearBar(CScheduleBar& bar) {
  for (int d = 0; d < CScheduleBar::kRows; ++d) bar.SetRow(d, nullptr, nullptr, nullptr, 0);
}

}  // namespace lx
