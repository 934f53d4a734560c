// A week of the LX schedule model (config/core/lx/LxSchedule.h) in a CScheduleBar
// and back: what both LX schedule pages do between their grid and a camera's
// or an output's week.
#pragma once
#include <cstdint>

#include "config/core/lx/LxSchedule.h"
#include "config/wnd/schedule/ScheduleWnd.h"

namespace lx {

// The week's eight days into the bar's rows (SetRow, so no row counts as
// changed afterwards). Modes outside the kind's bits are left out of the
// cells; the week keeps its blocks as they are. Returns the paint type the
// page's mode checks show (LxWeek::Modes).
uint32_t ShowWeek(CScheduleBar& bar, const LxWeek& week, WeekKind kind);
// Takes back the rows changed since ShowWeek (a drag, AddRuns) as the
// bar's runs; the other days keep their blocks as read. Returns the number
// of rows taken.
int TakeChangedRows(const CScheduleBar& bar, LxWeek& week);
// Every row empty (no enabled camera or output to show).
void ClearBar(CScheduleBar& bar);

}  // namespace lx
