// The program's search against the simulator: by default 16 cameras
// recorded up to today; the main window's clock at ten today, the display window, the
// playback bar and the search calendar plugged in. Header-only; its users
// link dvr_search, dvr_ui_video, dvr_ui_session and dvr_sim.
#pragma once
#include <ctime>
#include <memory>

#include "search/wnd/PlaybackBar.h"
#include "search/wnd/SearchCalendarPanel.h"
#include "search/wnd/SearchViews.h"
#include "support/sim/ProgramRun.h"
#include "ui/video/ClientVideo.h"
#include "ui/video/DisplayWnd.h"

namespace testsim {

class SearchProgramTest : public ProgramTest {
 protected:
  void SetUp() override {
    Prepare();
    CMainFrame::SetClock([] { return TodayAtTen(); });
    const dvrsim::Options o = SimOptions();
    sim = std::make_unique<dvrsim::Simulator>(o);
    AddToSimulator(o);
    ASSERT_EQ(sim->Start(), S_OK);

    app = std::make_unique<CDvrClientApp>();
    video = std::make_unique<CClientVideo>(*app);
    views = std::make_unique<CSearchViews>(*app);
    FrameParts parts;
    parts.display = [this](IFrameServices&) { return video->MakeDisplay(); };
    parts.playbackBar = [this](IFrameServices& f) { return std::make_unique<CPlaybackBar>(*views, f); };
    parts.searchCalendar = [this](IFrameServices& f) { return std::make_unique<CSearchCalendarPanel>(*views, f); };
    AddParts(parts);
    ASSERT_TRUE(Launch(std::move(parts)));
  }
  virtual dvrsim::Options SimOptions() { return PlannedServer(); }
  // The test's modules on the simulator, before it starts.
  virtual void AddToSimulator(const dvrsim::Options&) {}
  // The test's own parts besides those above.
  virtual void AddParts(FrameParts&) {}
  void DropWindowParts() override {
    views.reset();
    video.reset();
  }

  CDisplayWnd& Display() { return *dynamic_cast<CDisplayWnd*>(frame->Display()); }
  CSearchCalendarPanel& Calendar() {
    return *dynamic_cast<CSearchCalendarPanel*>(frame->RightPanel().SearchCalendar());
  }
  CPlaybackBar& Bar() { return *dynamic_cast<CPlaybackBar*>(frame->PlaybackBarInUse()); }
  // Local time of day in milliseconds of pane i's picture (whole seconds:
  // the pane keeps the seconds), -1 without one.
  int64_t PaneTime(int i) { return PictureTimeOfDay(i, false); }
  // Milliseconds of yesterday of pane i's picture, with the picture's own
  // milliseconds or without; -1 without a picture, -2 on another day.
  int64_t PictureTimeOfDay(int i, bool withMilliseconds) {
    CVideoPane& p = Display().LayoutPane(i);
    if (!p.HasPicture()) return -1;
    const std::time_t t = static_cast<std::time_t>(p.PictureTime());
    std::tm tm{};
    localtime_r(&t, &tm);
    if (tm.tm_mday != kYesterday.day) return -2;
    return ((tm.tm_hour * 60 + tm.tm_min) * 60 + tm.tm_sec) * 1000LL + (withMilliseconds ? p.PictureMilliseconds() : 0);
  }
  int ClockMinutes() { return TheSearchClock().hour * 60 + TheSearchClock().minute; }
  // Logged in as the administrator, the 2X2 layout shown.
  void WaitForLoginIn2X2() {
    ASSERT_TRUE(
        testutil::WaitFor([&] { return app->Server().CurrentUser() == 0 && app->Server().UserGrade() != 238; }, 20000))
        << "no login";
    ASSERT_TRUE(testutil::WaitFor([&] { return Display().Layout() == 2; }, 20000));
  }
  // SEARCH pressed, the calendar's month asked again once the server's first
  // month reply came (paging away and back), yesterday circled.
  void SearchWithYesterdayCircled() {
    frame->RightPanel().MainMenu().OnSearch();
    ASSERT_TRUE(testutil::WaitFor([&] { return app->ScreenMode() == kScreenSearch; }, 10000));
    ASSERT_TRUE(testutil::WaitFor([&] { return sim->Search().GetCounters().monthMaps >= 2; }, 10000));
    Calendar().OnMonthDown();
    Calendar().OnMonthUp();
    ASSERT_TRUE(testutil::WaitFor([&] { return views->HasRecords(CSearchViews::kPanel, kYesterday.day); }, 10000));
  }
  // Yesterday clicked on the calendar, hour:minute chosen in its time bar, OK.
  void ChooseYesterdayAt(int hour, int minute) {
    const calendar::Corner c = Calendar().Grid().corners[kYesterday.day - 1];
    ASSERT_TRUE(Calendar().OnDayClick(c.x + 8, c.y + 10));
    CDlgSearchTime& tb = Calendar().TimeBar();
    ASSERT_TRUE(testutil::WaitFor([&] { return tb.OkButton().m_bEnabled != 0; }, 10000));
    tb.SetChosenTime(hour, minute);
    tb.OnOK();
  }

  std::unique_ptr<CClientVideo> video;
  std::unique_ptr<CSearchViews> views;
};

}  // namespace testsim
