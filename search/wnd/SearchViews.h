// The search windows as the session and the video decoder see them, for the
// whole run: the day record maps of the two time bars, the shown month and
// selected day of the two month calendars, and the hand-over of every window
// call to the GUI thread.
//
// The program makes one with the application object and gives it to the
// search windows it plugs into the main frame (client/main.cpp); it lets the
// session's day-map replies and the decoder's play-time update reach them.
//
// Threads: ISearchViews and ISearchTimeView are called on the session's
// receive threads (and on the GUI thread by the MPEG-4 players). The maps
// and the calendar state are read and written there directly (the maps
// under their lock, the state as atomics); what changes a window runs later
// on the GUI thread, in call order, and finds the windows through the main
// frame then. The month's day flags reach the calendars the same way: the
// GUI thread takes the calendars' copy in the search state
// (CSearchState::SetCalendarDayFlags).
#pragma once
#include <atomic>
#include <ctime>
#include <functional>

#include "platform/WindowMessage.h"
#include "search/core/RecordMap.h"
#include "session/ServiceInterfaces.h"
#include "video/codec/VideoSinks.h"

class CDvrClientApp;
class IFrameServices;
class IMonthCalendar;
class IPlaybackBar;

class CSearchViews : public ISearchViews, public ISearchTimeView, private plat::MessageTarget {
 public:
  // The two month calendars with a time bar: the right panel's search
  // calendar, and the bottom bar's strip of the backup edition.
  enum Calendar : int { kPanel = 0, kStrip = 1 };

  // The shown month and the selected day (0: none) of a calendar.
  struct CalendarState {
    std::atomic<int> year{2000};
    std::atomic<int> month{1};
    std::atomic<int> day{0};
  };

  // GUI thread. Plugs itself into the application's links and decoder.
  explicit CSearchViews(CDvrClientApp& app);
  ~CSearchViews() override;
  CSearchViews(const CSearchViews&) = delete;
  CSearchViews& operator=(const CSearchViews&) = delete;

  CDvrClientApp& App() { return m_app; }
  RecordMap& Map(Calendar c) { return m_maps[c]; }
  CalendarState& State(Calendar c) { return m_state[c]; }
  // The calendar that follows the play time, and whose map the playback
  // bar's timeline draws: the strip in the backup edition, else the panel.
  Calendar PlayCalendar() const;
  // Asks for a day's map: each camera's on an MPEG-4 server, else the day's.
  void RequestDayMap(int year, int month, int day);
  // Whether the server has records on a day of the calendar's month (GUI
  // thread: the calendars' copy of the month's day flags in the search state).
  bool HasRecords(Calendar c, int day) const;
  // A search starts: the calendar on the day of `now`, its map cleared.
  void ShowToday(Calendar c, std::time_t now);

  // ---- ISearchViews ----
  void StoreDayMap(int camera, const uint8_t* minutes) override;
  void InvalidateTimeBar() override;
  void InvalidateCalendars(uint32_t dayFlags) override;
  void StopPlayback() override;

  // ---- ISearchTimeView ----
  int ShownDay() const override;
  void SetShownDay(int day) override;
  void EraseDaySelection() override;
  void DrawDaySelection() override;
  void SetCalendarDate(int year, int month, int day) override;
  void ClearDayRecordMap() override;
  void DrawRecordMarks() override;
  void DrawTimeline() override;
  void DrawSearchTime() override;
  void SyncSlider() override;
  void SetSecondsShown(float seconds) override;

  // Runs fn on the GUI thread: at once there, later (in order) from elsewhere.
  void OnGuiThread(std::function<void()> fn);

  // The windows, on the GUI thread (null while the frame or the window is missing).
  static IPlaybackBar* ActiveBar();
  static IMonthCalendar* CalendarWindow(Calendar c);

 private:
  LRESULT OnMessage(UINT, WPARAM, LPARAM) override { return 0; }
  bool BackupEdition() const;
  // fn on the calendar that follows the play time, on the GUI thread.
  void OnPlayCalendar(std::function<void(IMonthCalendar&)> fn);
  void OnActiveBar(std::function<void(IPlaybackBar&)> fn);

  CDvrClientApp& m_app;
  RecordMap m_maps[2];
  CalendarState m_state[2];
  plat::MessagePort m_port{this};
};
