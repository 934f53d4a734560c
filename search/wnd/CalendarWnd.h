// The month strip of the backup edition's bottom bar (skin "Data23"): the
// shown month as two rows of 21 day cells, the days with recordings
// circled. A click on a circled day stops playback, selects the day, opens
// the strip's time bar for it and asks the server for the day's record map;
// a click on any other day does nothing.
//
// Its shown month and selected day live in the search views (state kStrip).
// GUI thread only.
#pragma once
#include <QPainter>
#include <ctime>

#include "search/core/CalendarStrip.h"
#include "search/wnd/DlgSearchTime.h"
#include "search/wnd/SearchViews.h"
#include "ui/frame/FrameParts.h"
#include "ui/kit/Skin.h"

class CCalendarWnd : public CRegionWnd, public ICalendarWnd {
 public:
  // The time bar opens centred in (0, 0)-(852, 480) of the main window.
  static constexpr int kTimeBarAreaWidth = 852;
  static constexpr int kTimeBarAreaHeight = 480;

  CCalendarWnd(CSearchViews& views, IFrameServices& frame);
  ~CCalendarWnd() override;
  int OnCreate() override;

  // ---- ICalendarWnd ----
  CRegionWnd& Window() override { return *this; }
  void StartSearch(std::time_t now) override;
  void ShowMonth(int year, int month) override;
  void DrawMonth() override { update(); }
  void DrawSelectedDay(int) override { update(); }
  void DrawRecordMarks() override { update(); }
  void OnDayMapArrived() override;
  void SetTimeBarTime(int hour, int minute) override;
  void ClearTimeBarOpen() override { m_bSearchOpen = false; }
  bool TimeBarOpen() const override { return m_bSearchOpen; }

  // 31, 30, 29 or 28; 0 for a month outside 1 to 12.
  static int GetDaysInMonth(int year, int month);
  // The grid cells and the day numbers of a month, numbers from (x0, y0);
  // the selected day (0: none) in magenta.
  static calendar::StripMonth DrawMonth(QPainter& p, int year, int month, int x0, int y0, int selected = 0);
  // Circles around the days whose flag is set (flags[d - 1] for day d).
  static void DrawMarks(QPainter& p, const calendar::StripMonth& m, const uint8_t* flags);

  // A click at a point of the strip; true when it opened a recorded day.
  bool OnDayClick(int x, int y);
  int ShownYear() const { return m_state.year; }
  int ShownMonth() const { return m_state.month; }
  int SelectedDay() const { return m_state.day; }
  calendar::StripMonth Strip() const { return calendar::BuildStrip(m_state.year, m_state.month); }
  CDlgSearchTime& TimeBar() { return m_timeBar; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;

 private:
  CDvrClientApp& App() { return m_views.App(); }
  bool HasRecords(int day) const;

  CSearchViews& m_views;
  IFrameServices& m_frame;
  CSearchViews::CalendarState& m_state;
  CSkin m_skin;
  CSkinBitmap m_background;
  CDlgSearchTime m_timeBar;
  bool m_bSearchOpen = false;
};
