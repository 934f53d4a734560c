/*
 * Shows a month of recordings and turns clicks into playback stops, server requests and the time
 * bar. Button presses arrive as WM_COMMAND in OnMessage; the four year and month steppers meet in
 * ShowMonth, which stores the new month and asks the server for it. Mouse clicks go to OnDayClick,
 * which opens the time bar and then asks for the day's map; OnDayMapArrived later passes the news
 * on to the time bar. Painting and hit tests both read the calendar state kept in the search
 * views, so a change there followed by update() is enough to show it.
 */
#include "search/wnd/SearchCalendarPanel.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPainter>

#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "protocol/RecordCodes.h"
#include "search/wnd/SearchDrawing.h"
#include "session/DvrClientApp.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"
#include "ui/kit/AppCursors.h"

namespace {

// Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
// gives it on early returns too.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QRect ToQ(const calendar::CellRect& r) { return QRect(r.left, r.top, r.width, r.height); }

}  // namespace

// m_state is a reference into the search views, so the views must outlive the panel.
CSearchCalendarPanel::CSearchCalendarPanel(CSearchViews& views, IFrameServices& frame)
    : m_views(views),
      m_frame(frame),
      m_state(views.State(CSearchViews::kPanel)),
      m_timeBar(views, frame, CSearchViews::kPanel) {
  // Qt no longer erases the background, so paintEvent has to cover the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, move events come only while a button is held, and the hand cursor would not
  // follow a plain hover.
  setMouseTracking(true);
}

CSearchCalendarPanel::~CSearchCalendarPanel() = default;

int CSearchCalendarPanel::OnCreate() {
  const EditionTraits traits = App().Edition();
  m_skin.Open(plat::ProgramFolder(), "Data15", this);
  m_skin.CreateButton("", 0, 0, 1, m_yearUp, kYearUp);
  m_skin.CreateButton("", 1, 0, 1, m_yearDown, kYearDown);
  m_skin.CreateButton("", 2, 0, 1, m_monthUp, kMonthUp);
  m_skin.CreateButton("", 3, 0, 1, m_monthDown, kMonthDown);
  m_skin.CreateButton("", 4, 0, 0, m_detail, kDetailSearch);
  m_skin.CreateButton("", 5, 0, 0, m_dayLight, kDayLight);
  if (traits.remoteBackup) m_skin.CreateButton("", 8, 0, 0, m_backup, kRemoteBackup);
  // The edition that lays its calendar out by weeks takes another pair of bitmaps from the same
  // skin.
  m_skin.LoadBitmap(traits.calendarByWeeks ? 11 : 6, m_bitmapA);
  m_skin.LoadBitmap(traits.calendarByWeeks ? 12 : 7, m_bitmapB);
  // The button is created above in either case and only hidden here, so Button() and the tooltip
  // still have a real object.
  if (traits.calendarByWeeks) m_dayLight.hide();
  if (traits.calendarLabels) {
    m_skin.CreateLabel(8, m_yearLabel);
    m_skin.CreateLabel(9, m_monthLabel);
    // The skin may lack a label. The flags remember which ones exist, and paintEvent draws the
    // text itself for the others.
    m_bYearLabel = m_yearLabel.m_bCreated != 0;
    m_bMonthLabel = m_monthLabel.m_bCreated != 0;
  }
  // The day grid's place from the skin; the backup edition's narrow column
  // has it there too.
  if (traits.calendarLabels || traits.remoteBackup) m_skin.GetRect(10, m_gridOrigin);
  // Start on today's date. tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024
  // and January.
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  m_state.year = tm.tm_year + 1900;
  m_state.month = tm.tm_mon + 1;
  m_state.day = tm.tm_mday;
  m_tips.Create(this);
  m_tips.AddTool(&m_yearUp, searchdraw::Text("TT_Search", "YearUp"));
  m_tips.AddTool(&m_yearDown, searchdraw::Text("TT_Search", "YearDown"));
  m_tips.AddTool(&m_monthUp, searchdraw::Text("TT_Search", "MonthUp"));
  m_tips.AddTool(&m_monthDown, searchdraw::Text("TT_Search", "MonthDown"));
  m_tips.AddTool(&m_detail, searchdraw::Text("TT_Search", "DetailSearch"));
  m_tips.AddTool(&m_dayLight, "DayLight Search. Before/After");
  if (traits.remoteBackup) m_tips.AddTool(&m_backup, searchdraw::Text("TT_Search", "RemoteBackup"));
  // The time bar: a hidden dialog over the main window.
  m_timeBar.Create(window());
  return 0;
}

// The backup button is the answer for kRemoteBackup and for unknown commands. The member exists in
// other editions too, though OnCreate sets it up only with remoteBackup.
CSkinButton& CSearchCalendarPanel::Button(Command c) {
  switch (c) {
    case kYearUp:
      return m_yearUp;
    case kYearDown:
      return m_yearDown;
    case kMonthUp:
      return m_monthUp;
    case kMonthDown:
      return m_monthDown;
    case kDetailSearch:
      return m_detail;
    case kDayLight:
      return m_dayLight;
    default:
      return m_backup;
  }
}

LRESULT CSearchCalendarPanel::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
  if (msg != plat::WM_COMMAND) return 0;
  // Only the low 16 bits of wParam carry the command id, so the upper bits are masked off before
  // the comparison.
  switch (static_cast<UINT>(wParam & 0xFFFF)) {
    case kYearUp:
      OnYearUp();
      break;
    case kYearDown:
      OnYearDown();
      break;
    case kMonthUp:
      OnMonthUp();
      break;
    case kMonthDown:
      OnMonthDown();
      break;
    case kDetailSearch:
      OnDetailSearch();
      break;
    case kDayLight:
      OnDaylightToggle();
      break;
    case kRemoteBackup:
      OnRemoteBackup();
      break;
    default:
      break;
  }
  return 0;
}

// ---- the month ---------------------------------------------------------------------

calendar::GridLayout CSearchCalendarPanel::GridLayout() const {
  // m_gridOrigin starts with -1 in its fields. Unless the skin gave a usable rectangle, the check
  // below fails and the layout's own default position stays.
  calendar::GridLayout g;
  g.byWeeks = m_views.App().Edition().calendarByWeeks;
  if (m_gridOrigin.Width() > 0 && m_gridOrigin.left >= 0) {
    g.left = m_gridOrigin.left;
    g.top = m_gridOrigin.top;
  }
  return g;
}

// Built anew on each call, so clicks, hovering and painting use the same geometry for the month
// shown now.
calendar::MonthGrid CSearchCalendarPanel::Grid() const {
  return calendar::BuildMonth(GridLayout(), m_state.year, m_state.month);
}

bool CSearchCalendarPanel::HasRecords(int day) const { return m_views.HasRecords(CSearchViews::kPanel, day); }

void CSearchCalendarPanel::StartSearch(std::time_t now) {
  m_views.ShowToday(CSearchViews::kPanel, now);
  update();
}

void CSearchCalendarPanel::SetRemoteBackupEnabled(bool on) {
  m_backup.m_bEnabled = on ? 1 : 0;
  m_backup.Redraw();
}

void CSearchCalendarPanel::OnDayMapArrived() { m_timeBar.OnMapArrived(); }

void CSearchCalendarPanel::SetTimeBarTime(int hour, int minute) { m_timeBar.SetChosenTime(hour, minute); }

// Does not call the bar's OnStop, unlike OnDayClick. Without an active bar there is nothing to do.
void CSearchCalendarPanel::StopBarQuietly() {
  if (IPlaybackBar* bar = CSearchViews::ActiveBar()) {
    bar->ReleasePlayButtons();
    bar->PressStop();
    bar->KillPlayTimer();
    bar->SetPlayDirection(0);
  }
}

void CSearchCalendarPanel::ShowMonth(calendar::YearMonth ym) {
  StopBarQuietly();
  m_state.year = ym.year;
  m_state.month = ym.month;
  // Day 1 exists in every month. Keeping the old day could select one the new month lacks, such as
  // 31 after a step from January to February.
  m_state.day = 1;
  CDvrClientApp& app = App();
  // Only the request goes out here. The circles follow once the month's day flags arrive and
  // InvalidateCalendars asks for a redraw.
  app.RequestMonthMap(0, kThisServer, app.Search().Id(), static_cast<uint16_t>(ym.year),
                      static_cast<uint16_t>(ym.month));
  update();
  if (app.Edition().remoteBackup) {
    // The strip has a calendar state of its own, so it must be told the month or the two calendars
    // would differ.
    if (ICalendarWnd* strip = m_frame.CalendarStrip()) strip->ShowMonth(ym.year, ym.month);
    app.RequestMonthMap(0, kThisServer, app.Search().Id(), static_cast<uint16_t>(ym.year),
                        static_cast<uint16_t>(ym.month));
  }
}

void CSearchCalendarPanel::OnYearUp() { ShowMonth(calendar::YearUp({m_state.year, m_state.month})); }

void CSearchCalendarPanel::OnYearDown() { ShowMonth(calendar::YearDown({m_state.year, m_state.month})); }

void CSearchCalendarPanel::OnMonthUp() { ShowMonth(calendar::MonthUp({m_state.year, m_state.month})); }

void CSearchCalendarPanel::OnMonthDown() { ShowMonth(calendar::MonthDown({m_state.year, m_state.month})); }

// ---- the day click -----------------------------------------------------------------

bool CSearchCalendarPanel::OnDayClick(int x, int y) {
  // DayAt gives 0 for a point on no day. Such a click, or one on a day without recordings, changes
  // nothing, and playback goes on.
  const int d = calendar::DayAt(Grid(), x, y);
  if (d == 0 || !HasRecords(d)) return false;
  CDvrClientApp& app = App();
  // 1. The time bar opens over the disabled main window.
  m_bTimeBarOpen = true;
  // Disabling a window disables its children as well, including dialogs. The time bar is therefore
  // enabled explicitly, and only after this line.
  m_frame.MainWindow()->setEnabled(false);
  m_timeBar.setEnabled(true);
  // 2. Playback stops.
  if (IPlaybackBar* bar = CSearchViews::ActiveBar()) {
    // The full stop comes first; the calls after it then put the buttons, timer and direction in
    // their stopped state, as StopBarQuietly does.
    bar->OnStop();
    bar->ReleasePlayButtons();
    bar->PressStop();
    bar->KillPlayTimer();
    bar->SetPlayDirection(0);
  }
  // 3. The day is selected.
  setCursor(kit::AppCursor(kit::kCursorHand));
  m_state.day = d;
  update();
  // 4. The time bar shows the day, its map cleared and not yet received.
  const int year = m_state.year, month = m_state.month;
  // From here on the time bar works on the clicked day, using the copies of year and month that
  // the request below also uses.
  m_timeBar.Open(year, month, d);
  // 5. A send-progress dialog left by a configuration upload goes.
  m_frame.CloseSendProgress();
  // 6.-7. The busy text while the server builds the map, where it shows; the animation.
  if (app.Server().Traits().busyWhileMapBuilds) m_frame.ShowBusyPopup(&m_timeBar, kBusyText);
  m_frame.PlayWaitAnimation(true);
  // 8. The day's map.
  m_views.RequestDayMap(year, month, d);
  return true;
}

void CSearchCalendarPanel::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) OnDayClick(e->pos().x(), e->pos().y());
  CRegionWnd::mousePressEvent(e);
}

void CSearchCalendarPanel::mouseMoveEvent(QMouseEvent* e) {
  // Uses the same test as OnDayClick, so the hand shows just where a click would open a day.
  const int d = calendar::DayAt(Grid(), e->pos().x(), e->pos().y());
  if (d && HasRecords(d))
    setCursor(kit::AppCursor(kit::kCursorHand));
  else
    unsetCursor();
  CRegionWnd::mouseMoveEvent(e);
}

// ---- other commands ------------------------------------------------------------------

void CSearchCalendarPanel::OnDetailSearch() {
  WaitCursor wait;
  IDisplayWnd* d = m_frame.Display();
  if (!d) return;
  const int camera = d->SelectedCamera();
  // Both checks come before playback is touched: without a display, or with a camera the user may
  // not see, the current playback continues.
  if (!App().Server().CameraAllowed(camera)) return;
  StopBarQuietly();
  // The callback captures the locals by reference, so it is valid only while this function is
  // still running.
  m_frame.EnterScreenMode(kScreenDetailSearch, [&] {
    d->ShowDetailSearch(camera);
    m_frame.SelectChannel(camera);
    m_frame.DisableLayoutButtons();
  });
}

void CSearchCalendarPanel::OnDaylightToggle() {
  // The button's pressed flag is itself the toggle's state: 0 becomes 1 and 1 becomes 0, then the
  // button is redrawn.
  m_dayLight.m_bPressed = m_dayLight.m_bPressed ? 0 : 1;
  m_dayLight.Redraw();
}

void CSearchCalendarPanel::OnRemoteBackup() {
  IOwnedWindow* dialog = m_frame.RemoteBackupDialog();
  if (!dialog || !dialog->Widget()) return;
  IPlaybackBar* bar = CSearchViews::ActiveBar();
  // A full stop is made only while a play button is lit, so an already stopped bar is left alone.
  if (bar && bar->PlayLit()) bar->OnStop();
  // A running backup is not disturbed by a new information request. With no backup dialog linked,
  // the request is sent.
  IRemoteBackupDialog* backup = App().Links().BackupDialog();
  if (!backup || !backup->IsBackupRunning()) App().RequestBackupInfo();
  // exec() returns only when the dialog closes, so stopping playback and sending the request have
  // to happen before it. A widget that is no QDialog is simply shown.
  if (auto* modal = qobject_cast<QDialog*>(dialog->Widget()))
    modal->exec();
  else
    dialog->Widget()->show();
}

// ---- painting ------------------------------------------------------------------------

void CSearchCalendarPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
  m_bitmapA.Draw(p);
  // Leaves out the bitmap's first 80 pixel columns, which is why the width shrinks by the same 80:
  // a bitmap 200 wide is drawn 120 wide.
  m_bitmapB.DrawPart(p, m_bitmapB.m_rect.left, m_bitmapB.m_rect.top, 80, 0, m_bitmapB.m_nWidth - 80,
                     m_bitmapB.m_nHeight);
  m_frame.DrawStateLamp(p);
  const CDvrClientApp& app = m_views.App();
  const bool ed3 = app.Edition().remoteBackup;
  const QFont font = searchdraw::Font(15, true);
  p.setFont(font);
  // Measured once with the 15-pixel font and reused for the day numbers. Their font is never
  // larger, so the height suffices.
  const int lineH = p.fontMetrics().height();
  // The year and the month.
  const std::string year = std::to_string(m_state.year), month = searchdraw::TwoDigits(m_state.month);
  if (!ed3) {
    // The black box clears the ground for text drawn by hand. Where the skin supplies a label, the
    // label shows the value instead.
    if (!m_bYearLabel) p.fillRect(21, 229, 43, 19, Qt::black);
    if (!m_bMonthLabel) p.fillRect(79, 229, 43, 19, Qt::black);
  } else {
    p.fillRect(81, 203, 21, 19, Qt::black);
  }
  // Hand-drawn text is centred in a box 60 wide that starts 30 left of its middle: a middle of 43
  // gives 13 to 73.
  p.setPen(Qt::white);
  if (m_bYearLabel)
    m_yearLabel.SetText(year);
  else
    p.drawText(QRect((ed3 ? 50 : 43) - 30, ed3 ? 205 : 231, 60, lineH), Qt::AlignHCenter | Qt::AlignTop,
               QString::fromStdString(year));
  if (m_bMonthLabel)
    m_monthLabel.SetText(month);
  else
    p.drawText(QRect((ed3 ? 92 : 101) - 30, ed3 ? 205 : 231, 60, lineH), Qt::AlignHCenter | Qt::AlignTop,
               QString::fromStdString(month));
  // The day grid: every cell, then the numbers.
  const calendar::GridLayout g = GridLayout();
  const calendar::MonthGrid m = Grid();
  const QColor cell(51, 51, 51);
  p.setPen(Qt::black);
  p.setBrush(cell);
  // Six rows of seven make 42 slots. All are drawn, also those before the first and after the last
  // day of the month.
  for (int s = 0; s < 42; ++s) {
    const QRect r = ToQ(calendar::SlotRect(g, s));
    // With a thin pen drawRect covers one pixel more than the given width and height, so both are
    // reduced by one to keep the cell within its slot.
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
  // The play-time update can change the day from another thread during painting. One copy keeps
  // the highlight to a single day in this pass.
  const int selected = m_state.day;
  p.setFont(searchdraw::FontFitting(15, true, "00", 14));
  for (int d = 1; d <= m.days; ++d) {
    // Day 1 sits in firstSlot, so with firstSlot 3 day 10 falls in slot 3 + 10 - 1 = 12.
    const calendar::Corner n = calendar::NumberPoint(g, m.firstSlot + d - 1);
    p.setPen(d == selected ? QColor(255, 0, 255) : QColor(255, 255, 255));
    p.drawText(QRect(n.x - 12, n.y, 24, lineH), Qt::AlignHCenter | Qt::AlignTop,
               QString::fromStdString(searchdraw::TwoDigits(d)));
  }
  // Circles on the days with recordings.
  p.setBrush(Qt::NoBrush);
  // Drawn after the cells and numbers so that the filled cells cannot cover the circles.
  p.setPen(QPen(QColor(0, 255, 0), 2));
  for (int d = 1; d <= m.days; ++d)
    if (HasRecords(d)) p.drawEllipse(ToQ(calendar::CircleRect(m.corners[static_cast<size_t>(d - 1)])));
  // The user's class on the tab.
  const uint16_t userClass = app.Server().UserClass();
  // Classes other than 0, 1 and 2 give a null caption, and nothing is written.
  const char* caption = userClass == 0 ? "Admin" : userClass == 1 ? "Search" : userClass == 2 ? "Display" : nullptr;
  if (caption) {
    p.setPen(QColor(150, 150, 150));
    p.drawText(QPoint(userClass == 2 ? 47 : 50, 108 + p.fontMetrics().ascent()), caption);
  }
}
