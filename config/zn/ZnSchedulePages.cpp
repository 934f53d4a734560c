#include "config/zn/ZnSchedulePages.h"

#include <QLabel>

#include "config/zn/FrmDOSchedule.h"
#include "config/zn/FrmSchedule.h"

void RegisterZnSchedulePages(CConfigPageFactory& factory) {
  factory.Register(PageFamily::kZN, 2, [](IConfigPageHost& host) { return new CFrmSchedule(host); });
  factory.Register(PageFamily::kZN, 3, [](IConfigPageHost& host) { return new CFrmDOSchedule(host); });
}

namespace zn {

void StylePage(plat::CFormView& page) {
  page.setStyleSheet(
      "QLabel, QCheckBox { color: #E6EAEF; }"
      "QPushButton { background-color: #2C3440; color: #E6EAEF; border: 1px solid #56606E; border-radius: 3px; }"
      "QPushButton:checked { background-color: #2F8FE8; color: #FFFFFF; border-color: #8CC4F5; }"
      "QPushButton:disabled { background-color: #232932; color: #5D6673; border-color: #39414C; }");
  // The time axis: the template's labels without an id.
  for (QLabel* l : page.findChildren<QLabel*>(QStringLiteral("0"), Qt::FindDirectChildrenOnly)) {
    QFont f = l->font();
    f.setPixelSize(12);
    l->setFont(f);
  }
}

void ShowWeek(CScheduleGrid& grid, const WeekSchedule& week) {
  for (int d = 0; d < sched::kDaysPerWeek; ++d) {
    const DaySchedule& day = week[static_cast<size_t>(d)];
    grid.SetRow(d, day.starts.data(), day.stops.data(), day.types.data(), day.count);
  }
}

void TakeGridRows(const CScheduleGrid& grid, WeekSchedule& week, int row) {
  for (int d = 0; d < sched::kDaysPerWeek; ++d) {
    if (row != sched::ScheduleEditModel::kAllRows && row != d) continue;
    int starts[sched::kMaxCells + 1], stops[sched::kMaxCells + 1], types[sched::kMaxCells + 1];
    const int n = grid.GetRow(d, starts, stops, types);
    DaySchedule& day = week[static_cast<size_t>(d)];
    day.Clear();
    for (int i = 0; i < n; ++i) day.Add(types[i], starts[i], stops[i]);
  }
}

}  // namespace zn
