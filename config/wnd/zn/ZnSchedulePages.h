// The ZN schedule pages in the page factory, what both pages do between
// their grid and a week of day lists, and the pages' common base.
#pragma once
#include <QPoint>
#include <QRgb>
#include <initializer_list>
#include <utility>

#include "config/wnd/ConfigPage.h"
#include "config/wnd/ConfigPageFactory.h"
#include "config/wnd/schedule/ScheduleWnd.h"
#include "config/core/zn/ZnScheduleStores.h"
#include "platform/wnd/FormView.h"
#include "ui/kit/Skin.h"

// CFrmSchedule at ZN index 2, CFrmDOSchedule at index 3.
void RegisterZnSchedulePages(CConfigPageFactory& factory);

// What the recording page (CFrmSchedule) and the output page
// (CFrmDOSchedule) share: the week's grid at one place on the page, ALL
// DAYS, the form's day captions and time axis, the legend swatches and the
// skin's background with its second picture.
class CZnSchedulePage : public CConfigPage, public IScheduleGridOwner {
 public:
  // The grid's place on the page, in pixels.
  static constexpr int kGridLeft = 60, kGridTop = 200, kGridRight = 830, kGridBottom = 588;

  CScheduleGrid* Grid() const { return m_pGrid; }
  // ALL DAYS: a drag paints every day or only its own.
  void OnAllDays();

  // The ALL DAYS check box's value (each page binds it to its control).
  int m_bAllDays = 0;

 protected:
  using CConfigPage::CConfigPage;

  // The form with what both pages share: push-like buttons that show when
  // they are in and when they are off, the time axis in a font its labels
  // hold, and the second picture's offset on a Japanese system.
  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  // A grid at the grid's place, shown (m_pGrid).
  void PlaceGrid();
  // The day captions SUN-SAT (ids from dayFirst) and the time axis beside
  // the grid.
  static void AddWeekAxis(plat::DlgTemplate& t, UINT dayFirst);
  // The day captions in the language file's section.
  void SetDayCaptions(const char* section, UINT dayFirst);
  // The swatches' colours, filled in.
  void FillLegend(std::initializer_list<std::pair<UINT, QRgb>> swatches);
  void ShowSchedule(const zn::WeekSchedule& week);
  // The background, and the second picture: on the lamps edition moved by
  // m_secondOffset, on the backup edition where m_bSecondOnBackup.
  void paintEvent(QPaintEvent*) override;

  CScheduleGrid* m_pGrid = nullptr;
  bool m_bSecondOnBackup = false;
  QPoint m_secondOffset;
  CSkin m_skin;
  CSkinBitmap m_background;
  CSkinBitmap m_second;
};

namespace zn {

// The grid's seven rows from a week.
void ShowWeek(CScheduleGrid& grid, const WeekSchedule& week);
// The rows a drag wrote (ScheduleEditModel::kAllRows: every row) back into
// the week as the grid's runs; the other days keep their lists as they are.
void TakeGridRows(const CScheduleGrid& grid, WeekSchedule& week, int row);

}  // namespace zn
