/*
 * Paints the month strip and turns a click on a recorded day into an open time bar and a request
 * for that day's map. The year, month and day are read through a reference into the search views,
 * so each paint, hover and click rebuilds the strip layout from that shared state. The arriving
 * map and the chosen time are passed on to the time bar, which this window owns.
 */
#include "search/wnd/CalendarWnd.h"

#include <QMouseEvent>

#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "search/core/CalendarLogic.h"
#include "search/wnd/SearchDrawing.h"
#include "session/DvrClientApp.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"
#include "ui/kit/AppCursors.h"

namespace {
QRect ToQ(const calendar::StripRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
}  // namespace

CCalendarWnd::CCalendarWnd(CSearchViews& views, IFrameServices& frame)
    : m_views(views),
      m_frame(frame),
      m_state(views.State(CSearchViews::kStrip)),
      m_timeBar(views, frame, CSearchViews::kStrip) {
  // Qt no longer clears the background with this attribute, so paintEvent has to fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, move events come only while a button is held, and the hand cursor would not
  // follow a plain hover.
  setMouseTracking(true);
}

CCalendarWnd::~CCalendarWnd() = default;

int CCalendarWnd::OnCreate() {
  m_skin.Open(plat::ProgramFolder(), "Data23", this);
  m_skin.LoadBitmap(0, m_background);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 mean January 2024.
  m_state.year = tm.tm_year + 1900;
  m_state.month = tm.tm_mon + 1;
  m_state.day = tm.tm_mday;
  // The parent is the top-level window because the bar's Open places it in that window's
  // coordinates; the strip must already sit inside it.
  m_timeBar.Create(window());
  return 0;
}

int CCalendarWnd::GetDaysInMonth(int year, int month) { return calendar::DaysInMonth(year, month); }

bool CCalendarWnd::HasRecords(int day) const { return m_views.HasRecords(CSearchViews::kStrip, day); }

void CCalendarWnd::StartSearch(std::time_t now) {
  m_views.ShowToday(CSearchViews::kStrip, now);
  update();
}

void CCalendarWnd::ShowMonth(int year, int month) {
  if (month < 1 || month > 12) return;
  m_state.year = year;
  m_state.month = month;
  // The old day may not exist in the new month, such as 31 after a change to April.
  m_state.day = 1;
  update();
}

void CCalendarWnd::OnDayMapArrived() { m_timeBar.OnMapArrived(); }

void CCalendarWnd::SetTimeBarTime(int hour, int minute) { m_timeBar.SetChosenTime(hour, minute); }

calendar::StripMonth CCalendarWnd::DrawMonth(QPainter& p, int year, int month, int x0, int y0, int selected) {
  p.setPen(Qt::black);
  p.setBrush(QColor(51, 51, 51));
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < calendar::kStripColumns; ++k)
      p.drawRect(ToQ(calendar::StripCell(row, k)).adjusted(0, 0, -1, -1));
  const calendar::StripMonth m = calendar::BuildStrip(year, month, x0, y0);
  const QFont font = searchdraw::FontFitting(15, true, "00", 24);
  p.setFont(font);
  const int lineH = p.fontMetrics().height();
  for (int d = 1; d <= m.days; ++d) {
    const calendar::StripDay& s = m.day[static_cast<size_t>(d - 1)];
    p.setPen(d == selected ? QColor(255, 0, 255) : QColor(255, 255, 255));
    // The box is 26 wide and centred on textX, so one and two digits share the same middle: textX
    // 100 gives 87 to 113.
    p.drawText(QRect(s.textX - 13, s.textY - 2, 26, lineH), Qt::AlignHCenter | Qt::AlignTop,
               QString::fromStdString(searchdraw::TwoDigits(d)));
  }
  return m;
}

void CCalendarWnd::DrawMarks(QPainter& p, const calendar::StripMonth& m, const uint8_t* flags) {
  // The circles go over numbers already drawn, so they must not be filled.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 255, 0), 2));
  for (int d = 1; d <= m.days; ++d)
    if (flags[d - 1]) p.drawEllipse(ToQ(calendar::StripMarkRect(m.day[static_cast<size_t>(d - 1)])));
}

void CCalendarWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
  m_background.Draw(p);
  m_frame.DrawStateLamp(p);
  // The year and the month over the strip.
  p.fillRect(21, 5, 43, 19, Qt::black);
  p.fillRect(79, 5, 43, 19, Qt::black);
  p.setFont(searchdraw::Font(15, true));
  p.setPen(Qt::white);
  char year[16];
  std::snprintf(year, sizeof year, "%.4d", static_cast<int>(m_state.year));
  p.drawText(QRect(21, 5, 43, 19), Qt::AlignCenter, year);
  p.drawText(QRect(79, 5, 43, 19), Qt::AlignCenter, QString::fromStdString(searchdraw::TwoDigits(m_state.month)));

  const calendar::StripMonth m =
      DrawMonth(p, m_state.year, m_state.month, calendar::kStripX0, calendar::kStripY0, m_state.day);
  uint8_t flags[31] = {0};
  for (int d = 1; d <= m.days; ++d) flags[d - 1] = HasRecords(d) ? 1 : 0;
  DrawMarks(p, m, flags);
}

bool CCalendarWnd::OnDayClick(int x, int y) {
  const calendar::StripMonth m = Strip();
  const int d = calendar::StripDayAt(m, x, y);
  // Nothing has been changed yet at this point, so a refused click leaves playback and the
  // selection as they were.
  if (d == 0 || !HasRecords(d)) return false;
  m_bSearchOpen = true;
  m_frame.MainWindow()->setEnabled(false);
  // Qt passes a disable on to child widgets, so the bar is enabled after the main window is
  // disabled; the other order could leave it dead to input.
  m_timeBar.setEnabled(true);
  if (IPlaybackBar* bar = CSearchViews::ActiveBar()) {
    bar->ReleasePlayButtons();
    bar->PressStop();
    bar->KillPlayTimer();
  }
  setCursor(kit::AppCursor(kit::kCursorHand));
  m_state.day = d;
  update();
  const int year = m_state.year, month = m_state.month;
  // Centred in the display's part of the window, not the whole window.
  m_timeBar.Open(year, month, d, QRect(0, 0, kTimeBarAreaWidth, kTimeBarAreaHeight));
  // Must follow Open, which clears the map and disables OK. A reply stored before that would be
  // wiped.
  m_views.RequestDayMap(year, month, d);
  return true;
}

void CCalendarWnd::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) OnDayClick(e->pos().x(), e->pos().y());
  CRegionWnd::mousePressEvent(e);
}

void CCalendarWnd::mouseMoveEvent(QMouseEvent* e) {
  const calendar::StripMonth m = Strip();
  bool hand = false;
  // The scan stops at the first day under the pointer that has records, and HasRecords is asked
  // only for a day whose rectangle contains it.
  for (int d = 1; d <= m.days && !hand; ++d)
    hand = calendar::StripHoverRect(m.day[static_cast<size_t>(d - 1)]).Contains(e->pos().x(), e->pos().y()) &&
           HasRecords(d);
  if (hand)
    setCursor(kit::AppCursor(kit::kCursorHand));
  else
    unsetCursor();
  CRegionWnd::mouseMoveEvent(e);
}
