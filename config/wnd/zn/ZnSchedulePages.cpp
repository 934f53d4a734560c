/*
 * Registers the two schedule pages and supplies the base they build on. The form's template gets
 * its day captions and hour labels from AddWeekAxis, and PlaceGrid adds the grid as a child
 * widget. A week goes to the grid through ShowSchedule and ShowWeek, and rows edited there come
 * back through TakeGridRows. Until PlaceGrid has run m_pGrid is null, and ShowSchedule and
 * OnAllDays then leave the grid alone.
 */
#include "config/wnd/zn/ZnSchedulePages.h"

#include <QPainter>

#include "config/wnd/zn/FrmDOSchedule.h"
#include "config/wnd/zn/FrmSchedule.h"
#include "protocol/DvrTypes.h"
#include "ui/kit/Language.h"

void RegisterZnSchedulePages(CConfigPageFactory& factory) {
  factory.Register(PageFamily::kZN, 2, [](IConfigPageHost& host) { return new CFrmSchedule(host); });
  factory.Register(PageFamily::kZN, 3, [](IConfigPageHost& host) { return new CFrmDOSchedule(host); });
}

namespace {

const char* const kDayNames[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
const char* const kDayKeys[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

}  // namespace

BOOL CZnSchedulePage::Create(const char* className, const char* windowName, DWORD style, const QRect& rect,
                             QWidget* parent, UINT id, void* context) {
  if (!CConfigPage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  setStyleSheet(styleSheet() + kScheduleButtonLook);
  SetAxisLabelPixelSize(12);
  m_secondOffset = GetLanguageIndex() == 3 ? QPoint(7, 24) : QPoint(0, 0);
  return TRUE;
}

void CZnSchedulePage::PlaceGrid() {
  // Call this once: each call makes another grid, and m_pGrid keeps only the latest.
  m_pGrid = new CScheduleGrid(this);
  // A QRect made from two points includes both corners, hence the - 1: the grid is 830 - 60 = 770
  // pixels wide and 588 - 200 = 388 high.
  m_pGrid->setGeometry(QRect(QPoint(kGridLeft, kGridTop), QPoint(kGridRight - 1, kGridBottom - 1)));
  m_pGrid->show();
}

void CZnSchedulePage::AddWeekAxis(plat::DlgTemplate& t, UINT dayFirst) {
  constexpr DWORD kShown = plat::WS_VISIBLE;
  for (int d = 0; d < 7; ++d)
    t.Add(dayFirst + d, plat::DlgItem::kStatic, kDayNames[d], 33 + 55 * d, 85, d == 0 ? 52 : 49, 12,
          kShown | plat::SS_CENTER);
  // Nine labels for eight three-hour steps, so both ends of the day are marked: k = 8 gives 24:00
  // at 97 + 192 = 289.
  for (int k = 0; k <= 8; ++k)
    t.Add(0, plat::DlgItem::kStatic, TwoDigits(3 * k) + ":00", 9, 97 + 24 * k, 19, 8, kShown);
}

void CZnSchedulePage::SetDayCaptions(const char* section, UINT dayFirst) {
  for (int d = 0; d < 7; ++d) SetDlgItemText(dayFirst + d, Text(section, kDayKeys[d]));
}

void CZnSchedulePage::FillLegend(std::initializer_list<std::pair<UINT, QRgb>> swatches) {
  for (const auto& [id, colour] : swatches) {
    QWidget* w = GetDlgItem(id);
    if (!w) continue;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(colour));
    w->setPalette(pal);
    // Without this a plain child widget does not paint its palette's Window colour, and the swatch
    // would not show.
    w->setAutoFillBackground(true);
  }
}

void CZnSchedulePage::ShowSchedule(const zn::WeekSchedule& week) {
  if (m_pGrid) zn::ShowWeek(*m_pGrid, week);
}

void CZnSchedulePage::OnAllDays() {
  // The check box must be read into m_bAllDays first, or the grid would get the previous setting.
  UpdateData(TRUE);
  if (m_pGrid) m_pGrid->m_bAllRows = m_bAllDays;
}

void CZnSchedulePage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  m_background.Draw(p);
  const DWORD vendor = VendorCode();
  if (vendor == kEditionLamps) {
    // The offset is subtracted, so (7, 24) moves the picture 7 left and 24 up.
    p.translate(-m_secondOffset);
    m_second.Draw(p);
  } else if (vendor == kEditionBackup && m_bSecondOnBackup) {
    m_second.Draw(p);
  }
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
    if (row != sched::ScheduleEditModel::kAllRows && row != d) continue;
    // GetRow fills these, and only the first n entries of each are read.
    int starts[sched::kMaxCells + 1], stops[sched::kMaxCells + 1], types[sched::kMaxCells + 1];
    const int n = grid.GetRow(d, starts, stops, types);
    DaySchedule& day = week[static_cast<size_t>(d)];
    // The day is emptied before the runs are added, so they replace its list; a row without runs
    // leaves the day empty.
    day.Clear();
    for (int i = 0; i < n; ++i) day.Add(types[i], starts[i], stops[i]);
  }
}

}  // namespace zn
