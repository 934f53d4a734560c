// The month calendar of search mode in the right panel: the day grid with a
// circle on every day that has recordings, year and month steppers, the
// DetailSearch button, the daylight toggle and, in the backup edition, the
// RemoteBackup button. A click on a marked day stops playback, clears and
// asks for the day's record map and opens the time bar, which the panel owns.
//
// Its shown month and selected day live in the search views (state kPanel),
// where the play-time update moves them from the receive thread; the panel
// draws them. Everything else runs on the GUI thread.
#pragma once
#include <ctime>
#include <memory>

#include "search/wnd/DlgSearchTime.h"
#include "search/wnd/SearchViews.h"
#include "search/core/CalendarLogic.h"
#include "ui/frame/FrameParts.h"
#include "ui/kit/Skin.h"
#include "ui/kit/ToolTipWnd.h"

class CSearchCalendarPanel : public CRegionWnd, public ISearchCalendarPanel {
 public:
  enum Command : UINT {
    kYearUp = 8160,
    kYearDown = 8161,
    kMonthUp = 8162,
    kMonthDown = 8163,
    kDetailSearch = 8164,
    kDayLight = 8196,
    kRemoteBackup = 9087,
  };
  static constexpr const char* kBusyText = "Create Map and Receive map data...";

  CSearchCalendarPanel(CSearchViews& views, IFrameServices& frame);
  ~CSearchCalendarPanel() override;
  int OnCreate() override;

  // ---- ISearchCalendarPanel ----
  CRegionWnd& Window() override { return *this; }
  void StartSearch(std::time_t now) override;
  void SetRemoteBackupEnabled(bool on) override;
  void DrawMonth() override { update(); }
  void DrawSelectedDay(int) override { update(); }
  void DrawRecordMarks() override { update(); }
  void OnDayMapArrived() override;
  void SetTimeBarTime(int hour, int minute) override;
  void ClearTimeBarOpen() override { m_bTimeBarOpen = false; }
  bool TimeBarOpen() const override { return m_bTimeBarOpen; }

  // ---- commands ----
  void OnYearUp();
  void OnYearDown();
  void OnMonthUp();
  void OnMonthDown();
  void OnDetailSearch();
  void OnDaylightToggle();
  void OnRemoteBackup();
  // A click at a point of the panel; true when it opened a marked day.
  bool OnDayClick(int x, int y);

  // ---- state ----
  int ShownYear() const { return m_state.year; }
  int ShownMonth() const { return m_state.month; }
  int SelectedDay() const { return m_state.day; }
  calendar::GridLayout GridLayout() const;
  calendar::MonthGrid Grid() const;
  CDlgSearchTime& TimeBar() { return m_timeBar; }
  CSkinButton& Button(Command c);

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;

 private:
  CDvrClientApp& App() { return m_views.App(); }
  bool HasRecords(int day) const;
  // Playback stops without the full stop: play buttons released, Stop lit,
  // step timer killed, no direction.
  void StopBarQuietly();
  void ShowMonth(calendar::YearMonth ym);

  CSearchViews& m_views;
  IFrameServices& m_frame;
  CSearchViews::CalendarState& m_state;
  CSkin m_skin;
  CSkinBitmap m_bitmapA, m_bitmapB;
  CSkinButton m_yearUp, m_yearDown, m_monthUp, m_monthDown, m_detail, m_dayLight, m_backup;
  CSkinLabel m_yearLabel, m_monthLabel;
  bool m_bYearLabel = false, m_bMonthLabel = false;
  SkinRect m_gridOrigin{-1, -1, -1, -1};
  CToolTipWnd m_tips;
  CDlgSearchTime m_timeBar;
  bool m_bTimeBarOpen = false;
};
