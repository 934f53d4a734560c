// Search and playback end to end: the client as its program puts it
// together against the simulator on 127.0.0.1. The calendar marks the
// simulator's recorded days, a click on yesterday brings its map into the
// time bar, OK at 13:05 shows the cameras' 13:05 pictures, Play and BackPlay
// move the clock both ways, and playing past the day's last picture stops.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "search/wnd/PlaybackBar.h"
#include "search/wnd/SearchCalendarPanel.h"
#include "search/wnd/SearchViews.h"
#include "session/DvrClientApp.h"
#include "support/TestUtil.h"
#include "support/sim/SearchProgram.h"
#include "tools/dvrsim/Simulator.h"
#include "ui/frame/MainFrame.h"
#include "ui/video/ClientVideo.h"
#include "ui/video/DisplayWnd.h"

namespace {

using testsim::kToday;
using testsim::kYesterday;

class SearchProgram : public testsim::SearchProgramTest {};

TEST_F(SearchProgram, YesterdayFromTheCalendarPlayedBothWaysToTheDaysEnd) {
  ASSERT_NO_FATAL_FAILURE(WaitForLoginIn2X2());

  // Search: the month's recorded days are circled.
  frame->RightPanel().MainMenu().OnSearch();
  ASSERT_TRUE(testutil::WaitFor([&] { return app->ScreenMode() == kScreenSearch; }, 10000));
  // The session asks for the month of the machine's clock when the server
  // opens the search, the calendar for the month of the window's clock: once
  // both were answered, the calendar's month is asked again.
  ASSERT_TRUE(testutil::WaitFor([&] { return sim->Search().GetCounters().monthMaps >= 2; }, 10000));
  Calendar().OnMonthDown();
  Calendar().OnMonthUp();
  ASSERT_TRUE(testutil::WaitFor([&] { return sim->Search().GetCounters().monthMaps >= 4; }, 10000));
  ASSERT_TRUE(testutil::WaitFor([&] { return views->HasRecords(CSearchViews::kPanel, kYesterday.day); }, 10000));
  EXPECT_EQ(Calendar().ShownYear(), kToday.year);
  EXPECT_EQ(Calendar().ShownMonth(), kToday.month);
  for (int d = 1; d <= 31; ++d) EXPECT_EQ(views->HasRecords(CSearchViews::kPanel, d), d >= 9 && d <= 15) << d;

  // Yesterday: its map in the time bar.
  const calendar::MonthGrid g = Calendar().Grid();
  const calendar::Corner c = g.corners[kYesterday.day - 1];
  ASSERT_TRUE(Calendar().OnDayClick(c.x + 8, c.y + 10));
  CDlgSearchTime& tb = Calendar().TimeBar();
  ASSERT_TRUE(testutil::WaitFor([&] { return tb.OkButton().m_bEnabled != 0; }, 10000));
  const recplan::RecordingPlan& plan = sim->Search().Plan();
  for (int cam : {0, 7, 15})
    for (int m = 0; m < 1440; m += 53)
      ASSERT_EQ(tb.Map().At(cam, m), plan.Status(kYesterday, cam, m)) << cam << " " << m;

  auto shot = [&](const char* name) {
    QImage img = frame->grab().toImage();
    QPainter p(&img);
    p.drawImage(tb.pos() - frame->pos(), tb.grab().toImage());
    p.end();
    ASSERT_TRUE(img.save(QString::fromStdString(testutil::OutputDir() + "/" + name)));
  };
  shot("search_program_timebar_zoom1.png");

  // Zoom 4 around 13 o'clock, 13:05, OK.
  const timebar::Geometry& geo = timebar::GeometryFor(false);
  tb.OnLButtonDown(81 + 13 * 30, geo.top + 10);
  ASSERT_EQ(tb.Zoom(), 2);
  tb.OnLButtonDown(81 + (13 - tb.HourWindow().start) * 60 + 5, geo.top + 10);
  ASSERT_EQ(tb.Zoom(), 4);
  tb.OnLButtonDown(81 + (13 - tb.HourWindow().start) * 120 + 10, geo.rowsHit.top + 10);
  ASSERT_EQ(tb.ChosenHour(), 13);
  ASSERT_EQ(tb.ChosenMinute(), 5);
  shot("search_program_timebar_zoom4.png");
  tb.OnOK();
  const int64_t at1305 = (13 * 60 + 5) * 60000LL;
  ASSERT_TRUE(testutil::WaitFor(
      [&] {
        for (int i = 0; i < 4; ++i)
          if (PaneTime(i) != at1305) return false;
        return true;
      },
      10000))
      << PaneTime(0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Display().LayoutPane(i).Camera(), i);
    EXPECT_EQ(Display().LayoutPane(i).RecordStatus(), plan.Status(kYesterday, i, 13 * 60 + 5));
  }
  EXPECT_EQ(ClockMinutes(), 13 * 60 + 5);
  EXPECT_EQ(TheSearchClock().day, kYesterday.day);
  ASSERT_TRUE(frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/search_program_1305.png")));

  // Play: the pictures and the clock move on.
  Bar().OnPlay();
  ASSERT_TRUE(testutil::WaitFor([&] { return PaneTime(0) >= at1305 + 3000; }, 10000));
  Bar().OnStop();
  testutil::WaitFor([] { return false; }, 200);
  const int64_t played = PaneTime(0);
  EXPECT_GT(played, at1305);
  // BackPlay: back again, past 13:05.
  Bar().OnBackPlay();
  ASSERT_TRUE(testutil::WaitFor([&] { return PaneTime(0) >= 0 && PaneTime(0) < at1305 - 1000; }, 15000));
  Bar().OnStop();
  EXPECT_LE(ClockMinutes(), 13 * 60 + 5);
  EXPECT_GE(ClockMinutes(), 13 * 60 + 4);

  // Last, then Play: past the day's last picture the statuses stop the bar.
  Bar().OnLast();
  const int64_t last = plan.FrameAtOrBefore(kYesterday, 0xF, recplan::RecordingPlan::kDayMs - 1);
  ASSERT_TRUE(testutil::WaitFor(
      [&] {
        for (int i = 0; i < 4; ++i)
          if (PaneTime(i) == last / 1000 * 1000) return true;
        return false;
      },
      10000));
  Bar().OnPlay();
  ASSERT_TRUE(testutil::WaitFor([&] { return Bar().PlayState() == IPlaybackBar::kStopped; }, 10000));
  EXPECT_FALSE(Bar().PlayLit());
  EXPECT_EQ(Bar().Button(CPlaybackBar::kElStop).m_bPressed, 1);
  EXPECT_EQ(ClockMinutes(), static_cast<int>(last / 60000));
  ASSERT_TRUE(frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/search_program_end.png")));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// A channel button in search shows that camera alone at the search time: its
// picture is asked for at once, not left at the pane's stale still.
TEST_F(SearchProgram, ChannelButtonShowsThatCameraAtTheSearchTime) {
  ASSERT_NO_FATAL_FAILURE(WaitForLoginIn2X2());
  ASSERT_NO_FATAL_FAILURE(SearchWithYesterdayCircled());
  ASSERT_NO_FATAL_FAILURE(ChooseYesterdayAt(13, 5));
  const int64_t at1305 = (13 * 60 + 5) * 60000LL;
  ASSERT_TRUE(testutil::WaitFor([&] { return PaneTime(0) == at1305; }, 10000));
  ASSERT_EQ(Bar().PlayState(), IPlaybackBar::kStopped);

  // Cameras 6 and then 10, each alone: its 13:05 picture within a moment.
  for (int cam : {5, 9}) {
    SCOPED_TRACE(cam);
    QTest::mouseClick(&frame->ChannelPanel().Button(cam), Qt::LeftButton);
    ASSERT_EQ(Display().Layout(), 1);
    ASSERT_EQ(Display().PaneCamera(0), cam);
    EXPECT_TRUE(
        testutil::WaitFor([&] { return Display().LayoutPane(0).Camera() == cam && PaneTime(0) == at1305; }, 2000))
        << PaneTime(0);
    EXPECT_EQ(Display().LayoutPane(0).RecordStatus(), sim->Search().Plan().Status(kYesterday, cam, 13 * 60 + 5));
    EXPECT_EQ(ClockMinutes(), 13 * 60 + 5);
  }
  ASSERT_TRUE(frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/search_program_channel.png")));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
