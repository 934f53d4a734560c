/*
 * Stands between the threads that receive data and the windows that show it. Calls from the
 * session and the decoder change the maps and calendar state directly, then pass a closure through
 * OnGuiThread for whatever touches a window. OnPlayCalendar and OnActiveBar wrap that path and
 * look the window up only when the closure runs, so a missing one is skipped.
 */
#include "search/wnd/SearchViews.h"

#include <QThread>

#include "protocol/DvrTypes.h"
#include "protocol/RecordCodes.h"
#include "session/DvrClientApp.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"

CSearchViews::CSearchViews(CDvrClientApp& app) : m_app(app) {
  // From here on the session and the decoder hold a pointer to this object, which the destructor
  // takes back.
  m_app.Links().SetSearchViews(this);
  m_app.Streams().Decoder().SetSearchTimeView(this);
}

CSearchViews::~CSearchViews() {
  // Unhooked in the reverse order of the constructor, before the members those callers use are
  // destroyed.
  m_app.Streams().Decoder().SetSearchTimeView(nullptr);
  m_app.Links().SetSearchViews(nullptr);
}

bool CSearchViews::BackupEdition() const { return m_app.Edition().remoteBackup; }

CSearchViews::Calendar CSearchViews::PlayCalendar() const { return BackupEdition() ? kStrip : kPanel; }

void CSearchViews::OnGuiThread(std::function<void()> fn) {
  // A call made on the GUI thread has taken effect on return, and may run ahead of calls other
  // threads have already posted.
  if (QThread::currentThread() == m_port.thread())
    fn();
  else
    plat::PostCall(m_port.hwnd(), std::move(fn));
}

IPlaybackBar* CSearchViews::ActiveBar() {
  IFrameServices* f = FrameServices();
  return f ? f->PlaybackBarInUse() : nullptr;
}

IMonthCalendar* CSearchViews::CalendarWindow(Calendar c) {
  IFrameServices* f = FrameServices();
  if (!f) return nullptr;
  if (c == kPanel) return f->SearchCalendar();
  return f->CalendarStrip();
}

void CSearchViews::OnPlayCalendar(std::function<void(IMonthCalendar&)> fn) {
  const Calendar c = PlayCalendar();
  // The calendar is chosen by the caller and captured by value; only its window is looked up
  // later.
  OnGuiThread([c, fn = std::move(fn)] {
    if (IMonthCalendar* w = CalendarWindow(c)) fn(*w);
  });
}

void CSearchViews::OnActiveBar(std::function<void(IPlaybackBar&)> fn) {
  OnGuiThread([fn = std::move(fn)] {
    if (IPlaybackBar* bar = ActiveBar()) fn(*bar);
  });
}

// ---- ISearchViews ----

void CSearchViews::RequestDayMap(int year, int month, int day) {
  CDvrClientApp& app = App();
  if (app.Server().Traits().cameraDayMaps)
    app.RequestCameraDayMaps(0, kThisServer, app.Search().Id(), 0, static_cast<uint16_t>(year),
                             static_cast<uint16_t>(month), static_cast<uint16_t>(day));
  else
    app.RequestDayMap(0, kThisServer, app.Search().Id(), 0xFFFF, static_cast<uint16_t>(year),
                      static_cast<uint16_t>(month), static_cast<uint16_t>(day));
}

// The calendar argument is unused because both calendars share one set of day flags.
bool CSearchViews::HasRecords(Calendar, int day) const { return m_app.Search().CalendarHasRecordOnDay(day); }

void CSearchViews::ShowToday(Calendar c, std::time_t now) {
  std::tm tm{};
  localtime_r(&now, &tm);
  m_state[c].year = tm.tm_year + 1900;
  m_state[c].month = tm.tm_mon + 1;
  m_state[c].day = tm.tm_mday;
  // Minutes of a day shown earlier must not appear under today's date.
  m_maps[c].Clear();
}

void CSearchViews::StoreDayMap(int camera, const uint8_t* minutes) {
  // Each calendar's time bar reads its own map, so the backup edition stores the same minutes
  // twice.
  m_maps[kPanel].StoreCamera(camera, minutes);
  if (BackupEdition()) m_maps[kStrip].StoreCamera(camera, minutes);
}

void CSearchViews::InvalidateTimeBar() {
  // The maps are marked before the windows are notified, so OnDayMapArrived already finds them
  // received.
  m_maps[kPanel].MarkReceived();
  const bool strip = BackupEdition();
  if (strip) m_maps[kStrip].MarkReceived();
  OnGuiThread([strip] {
    if (IMonthCalendar* w = CalendarWindow(kPanel)) w->OnDayMapArrived();
    if (strip)
      if (IMonthCalendar* w = CalendarWindow(kStrip)) w->OnDayMapArrived();
    // The playback bar's timeline shows the new day.
    if (IPlaybackBar* bar = ActiveBar()) bar->Window().update();
  });
}

void CSearchViews::InvalidateCalendars(uint32_t dayFlags) {
  const bool strip = BackupEdition();
  OnGuiThread([this, dayFlags, strip] {
    // The flags are set on the GUI thread, where painting reads them, and before the redraws,
    // which would otherwise use the old ones.
    m_app.Search().SetCalendarDayFlags(dayFlags);
    if (IMonthCalendar* w = CalendarWindow(kPanel)) w->DrawRecordMarks();
    if (strip)
      if (IMonthCalendar* w = CalendarWindow(kStrip)) w->DrawRecordMarks();
  });
}

void CSearchViews::StopPlayback() {
  OnActiveBar([](IPlaybackBar& bar) { bar.OnStop(); });
}

// ---- ISearchTimeView ----

int CSearchViews::ShownDay() const { return m_state[PlayCalendar()].day; }

// Changes the state only; the redraw is requested by EraseDaySelection and DrawDaySelection.
void CSearchViews::SetShownDay(int day) { m_state[PlayCalendar()].day = day; }

void CSearchViews::EraseDaySelection() {
  OnPlayCalendar([](IMonthCalendar& c) { c.DrawSelectedDay(1); });
}

void CSearchViews::DrawDaySelection() {
  OnPlayCalendar([](IMonthCalendar& c) { c.DrawSelectedDay(2); });
}

void CSearchViews::SetCalendarDate(int year, int month, int day) {
  // Year and month go to both the calendar and the search clock, but the day goes to the clock
  // alone. The calendar's selected day changes through SetShownDay.
  CalendarState& s = m_state[PlayCalendar()];
  s.year = year;
  s.month = month;
  SearchClock& clock = TheSearchClock();
  clock.year = year;
  clock.month = month;
  clock.day = day;
  OnPlayCalendar([](IMonthCalendar& c) { c.DrawMonth(); });
}

void CSearchViews::ClearDayRecordMap() {
  // Clears at once on the calling thread and draws nothing; DrawTimeline is a separate call.
  m_maps[kPanel].Clear();
  if (BackupEdition()) m_maps[kStrip].Clear();
}

void CSearchViews::DrawRecordMarks() {
  OnPlayCalendar([](IMonthCalendar& c) { c.DrawRecordMarks(); });
}

void CSearchViews::DrawTimeline() {
  OnActiveBar([](IPlaybackBar& bar) { bar.DrawTimeline(); });
}

void CSearchViews::DrawSearchTime() {
  OnActiveBar([](IPlaybackBar& bar) { bar.DrawSearchTime(); });
}

void CSearchViews::SyncSlider() {
  OnActiveBar([](IPlaybackBar& bar) { bar.SyncSlider(); });
}

void CSearchViews::SetSecondsShown(float seconds) {
  // Value and redraw travel in one closure, so no other GUI call can come between them.
  OnActiveBar([seconds](IPlaybackBar& bar) {
    bar.SetSecondsShown(seconds);
    bar.DrawSeconds();
  });
}
