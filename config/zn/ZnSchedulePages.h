// The ZN schedule pages in the page factory, and what both pages do between
// their grid and a week of day lists.
#pragma once
#include "config/ConfigPageFactory.h"
#include "config/schedule/ScheduleWnd.h"
#include "config/zn/ZnScheduleStores.h"
#include "platform/FormView.h"

// CFrmSchedule at ZN index 2, CFrmDOSchedule at index 3.
void RegisterZnSchedulePages(CConfigPageFactory& factory);

namespace zn {

// The grid's seven rows from a week.
void ShowWeek(CScheduleGrid& grid, const WeekSchedule& week);
// The rows a drag wrote (ScheduleEditModel::kAllRows: every row) back into
// the week as the grid's runs; the other days keep their lists as they are.
void TakeGridRows(const CScheduleGrid& grid, WeekSchedule& week, int row);

}  // namespace zn
