/*
 * Registers the creators of the two schedule pages and moves a week between its day lists and the
 * grid. ShowWeek fills all the rows from the week; TakeGridRows brings edited rows back into it.
 */
#include "config/zn/ZnSchedulePages.h"

#include "config/zn/FrmDOSchedule.h"
#include "config/zn/FrmSchedule.h"

void RegisterZnSchedulePages(CConfigPageFactory& factory) {
  factory.Register(PageFamily::kZN, 2, [](IConfigPageHost& host) { return new CFrmSchedule(host); });
  factory.Register(PageFamily::kZN, 3, [](IConfigPageHost& host) { return new CFrmDOSchedule(host); });
}

namespace zn {

void ShowWeek(CScheduleGrid& grid, const WeekSchedule& week) {
  for (int d = 0; d < sched::kDaysPerWeek; ++d) {
    const DaySchedule& day = week[static_cast<size_t>(d)];
    grid.SetRow(d, day.starts.data(), day.stops.data(), day.types.data(), day.count);
  }
}

void TakeGridRows(const CScheduleGrid& grid, WeekSchedule& week, int row) {
  for (int d = 0; d < sched::kDaysPerWeek; ++d) {
    // With row 2 only day 2 is rebuilt; kAllRows lets every day through.
    if (row != sched::ScheduleEditModel::kAllRows && row != d) continue;
    int starts[sched::kMaxCells + 1], stops[sched::kMaxCells + 1], types[sched::kMaxCells + 1];
    const int n = grid.GetRow(d, starts, stops, types);
    DaySchedule& day = week[static_cast<size_t>(d)];
    day.Clear();
    // Add takes the type first, unlike SetRow and GetRow, where it comes last.
    for (int i = 0; i < n; ++i) day.Add(types[i], starts[i], stops[i]);
  }
}

}  // namespace zn
