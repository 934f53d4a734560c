// The search calendar and the time bar in the main window: the day click
// and its map request, the map arriving from the receive thread, zoom and
// picking a time, OK and Hide, stale map replies, the year and month
// steppers, and screenshots of the search screen and the time bar.
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "SearchEnv.h"
#include "platform/ByteIO.h"
#include "search/core/TimeBarLogic.h"
#include "search/wnd/SearchDrawing.h"
#include "support/ServerInfoSetup.h"

using searchtest::SearchEnv;

namespace {

// A day of varied reasons: normal recording by day with a gap, motion,
// sensor and sound, pre-alarm; camera 2 without data, camera 9 nothing.
uint8_t Varied(int c, int m) {
  if (c == 9) return 0;
  if (m >= 8 * 60 + c * 7 && m < 20 * 60 - c * 5) {
    if (m >= 10 * 60 && m < 10 * 60 + 40) return 0;                   // a gap
    if (m >= 13 * 60 + c * 3 && m < 13 * 60 + 20 + c * 3) return 20;  // motion while recording
    if (c % 4 == 1 && m >= 15 * 60 && m < 16 * 60) return 17;         // with sound
    if (c % 5 == 3 && m >= 17 * 60 && m < 17 * 60 + 25) return 7;
    return 16;
  }
  if (m >= 2 * 60 + c * 11 && m < 2 * 60 + c * 11 + 9) return 4;  // night motion
  if (m >= 23 * 60 && m < 23 * 60 + 5) return 8;                  // pre-alarm, not drawn
  if (m >= 23 * 60 + 5 && m < 23 * 60 + 15) return 2;             // sensor
  return 0;
}

QColor PixelOf(const QImage& img, int x, int y) { return QColor(img.pixel(x, y)); }

bool AnyPixel(const QImage& img, const QRect& r, const QColor& c) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (PixelOf(img, x, y) == c) return true;
  return false;
}

class SearchWindows : public testing::Test {
 protected:
  void Start(int type = 1, int vendor = 0) {
    env = std::make_unique<SearchEnv>(vendor, 16, type);
    env->EnterSearch(2026, 3, (1u << 13) | (1u << 14));  // the 14th and the 15th
  }
  void TearDown() override { env.reset(); }
  std::unique_ptr<SearchEnv> env;
};

TEST_F(SearchWindows, DayClickRequestsTheMapAndTheTimeBarShowsIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  CDlgSearchTime& tb = env->timeBar();
  // An unmarked day, or a point between cells, does nothing.
  EXPECT_FALSE(env->ClickDay(13));
  EXPECT_FALSE(env->calendar().OnDayClick(5, 5));
  EXPECT_FALSE(tb.isVisible());
  EXPECT_TRUE(env->session().Sent().empty());

  ASSERT_TRUE(env->ClickDay(14));
  EXPECT_TRUE(tb.isVisible());
  EXPECT_FALSE(env->frame().isEnabled());
  EXPECT_TRUE(tb.isEnabled());
  EXPECT_TRUE(env->calendar().TimeBarOpen());
  EXPECT_EQ(env->calendar().SelectedDay(), 14);
  EXPECT_EQ(tb.OkButton().m_bEnabled, 0);
  const auto sent = env->session().Sent(CMD_DAY_MAP_REQUEST);
  ASSERT_EQ(sent.size(), 1u);
  plat::RecordReader r(sent[0].data(), sent[0].size());
  EXPECT_EQ(r.u32(6), 0x80000000u);  // every camera
  EXPECT_EQ(r.u16(10), 2026);
  EXPECT_EQ(r.u16(12), 3);
  EXPECT_EQ(r.u16(16), 14);
  // OK waits for the map.
  tb.OnOK();
  EXPECT_TRUE(tb.isVisible());

  env->Receive(SearchEnv::DayMap(Varied, 0xFFFB));  // camera 2 not carried
  EXPECT_EQ(tb.OkButton().m_bEnabled, 1);
  EXPECT_TRUE(tb.Map().Received());
  EXPECT_EQ(tb.Map().At(2, 600), RecordMap::kNoData);
  EXPECT_EQ(tb.Map().At(0, 13 * 60 + 5), 20);

  // Zoom 1: each minute of a row in its reason's colour.
  const QImage zoom1 = env->ShotWithTimeBar("search_timebar_zoom1");
  const QImage bar1 = tb.grab().toImage();
  const timebar::Geometry& g = timebar::GeometryFor(false);
  auto at = [&](const QImage& img, int zoom, int start, int camera, int minute) {
    const int hour = minute / 60;
    return PixelOf(img, timebar::MinuteX(zoom, hour - start, minute % 60), g.barTop + 16 * camera + 1);
  };
  // (minutes off the hour lines)
  EXPECT_EQ(at(bar1, 1, 0, 0, 9 * 60 + 10), QColor(227, 136, 7));    // normal
  EXPECT_EQ(at(bar1, 1, 0, 0, 13 * 60 + 10), QColor(4, 201, 190));   // normal and motion: motion
  EXPECT_EQ(at(bar1, 1, 0, 2, 9 * 60 + 10), QColor(200, 200, 200));  // no data
  EXPECT_EQ(at(bar1, 1, 0, 9, 9 * 60 + 10), QColor(255, 255, 255));  // nothing recorded
  EXPECT_EQ(at(bar1, 1, 0, 0, 23 * 60 + 2), QColor(255, 255, 255));  // pre-alarm is not drawn
  EXPECT_EQ(zoom1.width(), 1024);

  // Two clicks on the hour scale: zoom 4 around 10 o'clock.
  tb.OnLButtonDown(81 + 10 * 30 + 5, g.top + 10);
  tb.OnLButtonDown(81 + 5 * 60 + 5, g.top + 10);
  EXPECT_EQ(tb.Zoom(), 4);
  EXPECT_EQ(tb.HourWindow().start, 8);
  EXPECT_TRUE(tb.HourSlider().isEnabled());
  EXPECT_EQ(tb.HourSlider().maximum(), 18);
  EXPECT_EQ(tb.HourSlider().value(), 8);
  // Pick 10:30 in the rows.
  tb.OnLButtonDown(81 + 2 * 120 + 60, g.rowsHit.top + 20);
  EXPECT_EQ(tb.ChosenHour(), 10);
  EXPECT_EQ(tb.ChosenMinute(), 30);
  EXPECT_EQ(tb.ChosenTimeText(), "Search Time : 10:30");
  env->ShotWithTimeBar("search_timebar_zoom4");
  const QImage bar4 = tb.grab().toImage();
  EXPECT_EQ(at(bar4, 4, 8, 0, 9 * 60 + 40), QColor(227, 136, 7));
  EXPECT_EQ(PixelOf(bar4, tb.MarkerX(), g.rowsHit.top + 100), QColor(0, 0, 255));  // the marker
  // The slider shows another part of the day.
  tb.HourSlider().setValue(12);
  EXPECT_EQ(tb.HourWindow().start, 12);
  EXPECT_EQ(tb.HourWindow().end, 18);

  // OK: the search clock, the main window back, one go-to at the time.
  env->session().Clear();
  tb.OnOK();
  EXPECT_FALSE(tb.isVisible());
  EXPECT_TRUE(env->frame().isEnabled());
  EXPECT_FALSE(env->calendar().TimeBarOpen());
  const SearchClock& c = TheSearchClock();
  EXPECT_EQ(c.year, 2026);
  EXPECT_EQ(c.month, 3);
  EXPECT_EQ(c.day, 14);
  EXPECT_EQ(c.hour, 10);
  EXPECT_EQ(c.minute, 30);
  env->Pump();
  const auto go = env->session().Sent(CMD_PLAY_GOTO);
  ASSERT_EQ(go.size(), 1u);
  EXPECT_EQ(plat::RecordReader(go[0].data(), go[0].size()).u16(18), 10);
  EXPECT_EQ(env->bar().HourText(), "10");
  EXPECT_EQ(env->bar().MinuteText(), "30");
  // Zoom and the chosen time stay for the next opening.
  ASSERT_TRUE(env->ClickDay(15));
  EXPECT_EQ(tb.Zoom(), 4);
  EXPECT_EQ(tb.ChosenHour(), 10);
}

TEST_F(SearchWindows, ClicksAtTheEndsOfTheRowsAndDraggingPastThem) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(env->ClickDay(14));
  CDlgSearchTime& tb = env->timeBar();
  const timebar::Geometry& g = timebar::GeometryFor(false);
  tb.OnLButtonDown(81, 150);
  EXPECT_EQ(tb.ChosenHour(), 0);
  EXPECT_EQ(tb.ChosenMinute(), 0);
  tb.OnLButtonDown(800, 150);
  EXPECT_EQ(tb.ChosenHour(), 23);
  EXPECT_EQ(tb.ChosenMinute(), 58);
  // Zoom 2 on 0..12: dragging past the right end moves the window an hour.
  tb.OnLButtonDown(81 + 3 * 30, g.top + 10);
  ASSERT_EQ(tb.Zoom(), 2);
  ASSERT_EQ(tb.HourWindow().start, 0);
  tb.OnMouseMove(true, 805, 150);
  EXPECT_EQ(tb.HourWindow().start, 1);
  EXPECT_EQ(tb.HourWindow().end, 13);
  EXPECT_EQ(tb.HourSlider().value(), 1);
  // Moving without the button changes nothing.
  tb.OnMouseMove(false, 805, 150);
  EXPECT_EQ(tb.HourWindow().start, 1);
  // Four clicks on the scale: back to the whole day.
  for (int i = 0; i < 3; ++i) tb.OnLButtonDown(400, g.top + 10);
  EXPECT_EQ(tb.Zoom(), 1);
  EXPECT_FALSE(tb.HourSlider().isEnabled());
  // Escape closes it as Hide does: the main window is usable again.
  QTest::keyClick(&tb, Qt::Key_Escape);
  EXPECT_FALSE(tb.isVisible());
  EXPECT_TRUE(env->frame().isEnabled());
  EXPECT_FALSE(env->calendar().TimeBarOpen());
  ASSERT_TRUE(env->ClickDay(14));
  QTest::keyClick(&tb, Qt::Key_Return);
  EXPECT_FALSE(tb.isVisible());
  EXPECT_TRUE(env->frame().isEnabled());
}

TEST_F(SearchWindows, AMapOfAnEarlierDayNeverFillsTheNextDaysBar) {
  ASSERT_NO_FATAL_FAILURE(Start());
  CDlgSearchTime& tb = env->timeBar();
  ASSERT_TRUE(env->ClickDay(14));
  tb.OnHide();
  EXPECT_TRUE(env->session().Sent(CMD_SEARCH_CANCEL).empty());  // only a type-8 server builds maps
  ASSERT_TRUE(env->ClickDay(15));
  // The server answers the 14th first, then the 15th.
  env->Receive(SearchEnv::DayMap([](int, int) { return uint8_t{4}; }));
  EXPECT_EQ(tb.OkButton().m_bEnabled, 0);
  EXPECT_EQ(tb.Map().At(0, 100), 0);
  env->Receive(SearchEnv::DayMap([](int, int) { return uint8_t{16}; }));
  EXPECT_EQ(tb.OkButton().m_bEnabled, 1);
  EXPECT_EQ(tb.Map().At(0, 100), 16);
}

// The send-progress dialog that a configuration upload left behind lives on
// through live and into search; a day click destroys it.
TEST_F(SearchWindows, DayClickDestroysTheSendProgressDialogOfAnUpload) {
  env = std::make_unique<SearchEnv>(kEditionStandard, 4, 1);
  CMainFrame& f = env->frame();
  for (const char* name :
       {"zndvrconf.ini", "znholiday.lst", "gamvelt20.oiz", "zncam00.ini", "zncam01.ini", "zncam02.ini", "zncam03.ini"})
    testutil::WriteText(env->env->data.file(name), "[General]\r\n");
  f.RightPanel().MainMenu().OnConfig();
  f.BottomBar().PageBar()->SetModified(true);
  f.RightPanel().OnExit();  // Yes: the upload starts with its dialog
  ASSERT_NE(f.Modes().Upload().Dialog(), nullptr);
  env->app().Transfer().StopUpload();
  f.Modes().Upload().EndUpload();
  ASSERT_TRUE(testutil::WaitFor([&] { return !frametest::UploadRunning(f); }));
  ASSERT_NE(f.Modes().Upload().Dialog(), nullptr);

  env->EnterSearch(2026, 3, 1u << 13);
  ASSERT_NE(f.Modes().Upload().Dialog(), nullptr);
  ASSERT_TRUE(env->ClickDay(14));
  EXPECT_EQ(f.Modes().Upload().Dialog(), nullptr);
  EXPECT_TRUE(env->timeBar().isVisible());
}

TEST_F(SearchWindows, TypeEightShowsTheBusyTextAndHideCancelsTheMap) {
  ASSERT_NO_FATAL_FAILURE(Start(8));
  ASSERT_TRUE(env->ClickDay(14));
  EXPECT_TRUE(env->frame().RightPanel().BusyPopupShown());
  ASSERT_NE(env->frame().RightPanel().BusyPopup(), nullptr);
  EXPECT_EQ(env->frame().RightPanel().BusyPopup()->Title(), "Create Map and Receive map data...");
  env->timeBar().OnHide();
  const auto cancel = env->session().Sent(CMD_SEARCH_CANCEL);
  ASSERT_EQ(cancel.size(), 1u);
  plat::RecordReader r(cancel[0].data(), cancel[0].size());
  EXPECT_EQ(r.u32(6), 0x80000000u);  // camera 65535
  EXPECT_EQ(r.u16(16), 14);
  EXPECT_FALSE(env->frame().RightPanel().BusyPopupShown());
  EXPECT_TRUE(env->frame().isEnabled());
  // Once the map came there is nothing to cancel.
  ASSERT_TRUE(env->ClickDay(15));
  env->Receive(SearchEnv::DayMap(Varied));
  env->session().Clear();
  env->timeBar().OnHide();
  EXPECT_TRUE(env->session().Sent(CMD_SEARCH_CANCEL).empty());
}

TEST_F(SearchWindows, TypeEightLegendNamesItsColoursInTheOpen) {
  for (int vendor : {kEditionStandard, kEditionBackup}) {
    SCOPED_TRACE(vendor);
    ASSERT_NO_FATAL_FAILURE(Start(8, vendor));
    ASSERT_TRUE(env->ClickDay(14));
    env->Receive(SearchEnv::DayMap(Varied));
    CDlgSearchTime& tb = env->timeBar();
    const QImage img = tb.grab().toImage();
    img.save(
        QString::fromStdString(testutil::OutputDir() + "/search_timebar_legend_e" + std::to_string(vendor) + ".png"));
    const timebar::BarColours colours = timebar::ColoursFor(8, vendor == kEditionBackup);
    const timebar::BarColour order[4] = {timebar::kNormal, timebar::kSensor, timebar::kMotion, timebar::kAudio};
    const auto legend = timebar::LegendBoxes(vendor == kEditionBackup);
    for (int i = 0; i < 4; ++i) {
      const QRect square(legend[i].left, legend[i].top, legend[i].right - legend[i].left,
                         legend[i].bottom - legend[i].top);
      // The square in the open, in its colour, with its name in light text beside it.
      EXPECT_FALSE(tb.HourSlider().geometry().intersects(square)) << i;
      EXPECT_TRUE(AnyPixel(img, square, searchdraw::Colour(colours[order[i]]))) << i;
      int light = 0;
      for (int y = square.top() - 2; y <= square.bottom() + 2; ++y)
        for (int x = square.right() + 4; x < square.right() + 60; ++x) light += qGray(img.pixel(x, y)) > 170 ? 1 : 0;
      EXPECT_GT(light, 20) << "no name right of legend square " << i;
    }
    env.reset();
  }
}

TEST_F(SearchWindows, TypeNineAsksEachCameraForItsMap) {
  ASSERT_NO_FATAL_FAILURE(Start(9));
  ASSERT_TRUE(env->ClickDay(15));
  const auto sent = env->session().Sent(CMD_CAMERA_DAY_MAP_REQUEST);
  ASSERT_EQ(sent.size(), 16u);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(plat::RecordReader(sent[c].data(), sent[c].size()).u16(6), c);
  EXPECT_TRUE(env->session().Sent(CMD_DAY_MAP_REQUEST).empty());
  std::vector<uint8_t> minutes(1440, 16);
  for (uint16_t c = 0; c < 16; ++c) env->Receive(svr::CameraDayMap(c, minutes.data()));
  EXPECT_EQ(env->timeBar().OkButton().m_bEnabled, 1);
  EXPECT_EQ(env->timeBar().Map().At(7, 700), 16);
}

TEST_F(SearchWindows, YearAndMonthSteppersWrapAndAskForTheMonth) {
  ASSERT_NO_FATAL_FAILURE(Start());
  CSearchCalendarPanel& cal = env->calendar();
  CSearchViews::CalendarState& s = env->Views().State(CSearchViews::kPanel);
  s.year = 2030;
  s.month = 12;
  s.day = 9;
  cal.OnYearUp();
  EXPECT_EQ(cal.ShownYear(), 1980);
  EXPECT_EQ(cal.SelectedDay(), 1);
  cal.OnYearDown();
  EXPECT_EQ(cal.ShownYear(), 2030);
  cal.OnMonthUp();
  EXPECT_EQ(cal.ShownMonth(), 1);
  EXPECT_EQ(cal.ShownYear(), 2030);
  cal.OnMonthDown();
  EXPECT_EQ(cal.ShownMonth(), 12);
  const auto sent = env->session().Sent(CMD_MONTH_MAP_REQUEST);
  ASSERT_EQ(sent.size(), 4u);
  plat::RecordReader last(sent[3].data(), sent[3].size());
  EXPECT_EQ(last.u16(6), 2030);
  EXPECT_EQ(last.u16(8), 12);
  // The daylight toggle flips its look only.
  cal.OnDaylightToggle();
  EXPECT_EQ(cal.Button(CSearchCalendarPanel::kDayLight).m_bPressed, 1);
  // Without a remote backup dialog the RemoteBackup command does nothing.
  env->session().Clear();
  cal.OnRemoteBackup();
  EXPECT_TRUE(env->session().Sent().empty());
}

TEST_F(SearchWindows, BackupEditionAsksTwiceForAMonth) {
  ASSERT_NO_FATAL_FAILURE(Start(1, 3));
  env->calendar().OnMonthUp();
  const auto sent = env->session().Sent(CMD_MONTH_MAP_REQUEST);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], sent[1]);
}

TEST_F(SearchWindows, DetailSearchOfAnAllowedCamera) {
  ASSERT_NO_FATAL_FAILURE(Start());
  IDisplayWnd& d = *env->frame().Display();
  d.SetSelectedCamera(3);
  testutil::ChangeServerInfo(env->app().Server(),
                             [](CServerInfoBuilder& b) { b.SetUserCameraMask(0, 0xFFF7); });  // not camera 3
  env->calendar().OnDetailSearch();
  EXPECT_EQ(env->app().ScreenMode(), kScreenSearch);
  testutil::ChangeServerInfo(env->app().Server(), [](CServerInfoBuilder& b) { b.SetUserCameraMask(0, 0xFFFF); });
  env->calendar().OnDetailSearch();
  EXPECT_EQ(env->app().ScreenMode(), kScreenDetailSearch);
  EXPECT_EQ(d.DisplayMode(), kDisplayDetailSearch);
  EXPECT_EQ(d.Layout(), 1);
  EXPECT_EQ(d.PaneCamera(0), 3);
  EXPECT_EQ(env->frame().LayoutMenu().Button(5).m_bEnabled, 0);
  // The detail camera alone is played.
  EXPECT_EQ(env->bar().GetPlayChannelMask(), 1u << 3);
}

TEST_F(SearchWindows, SearchScreenScreenshot) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(env->ClickDay(14));
  env->Receive(SearchEnv::DayMap(Varied));
  env->timeBar().OnLButtonDown(81 + 13 * 30 + 3, 150);
  env->timeBar().OnOK();
  env->frame().Display()->SetSelectedCamera(0);
  env->bar().DrawChannel();
  const QImage img = env->ShotWithTimeBar("search_screen");
  // The calendar marks the two days with green circles, the bar shows the
  // camera's timeline.
  const QPoint cal = env->calendar().mapTo(&env->frame(), QPoint(0, 0));
  const calendar::MonthGrid g = env->calendar().Grid();
  const calendar::Corner c14 = g.corners[13];
  EXPECT_TRUE(AnyPixel(img, QRect(cal.x() + c14.x, cal.y() + c14.y, 17, 20), QColor(0, 255, 0)));
  const calendar::Corner c13 = g.corners[12];
  EXPECT_FALSE(AnyPixel(img, QRect(cal.x() + c13.x, cal.y() + c13.y, 17, 20), QColor(0, 255, 0)));
  const QPoint bar = env->bar().mapTo(&env->frame(), QPoint(0, 0));
  const playback::Timeline& t = env->bar().TimelineGeometry();
  EXPECT_EQ(PixelOf(img, bar.x() + t.x0 + t.width * (9 * 60) / 1440, bar.y() + t.top + 2), QColor(227, 136, 7));
  EXPECT_EQ(env->bar().HourText(), "13");
  // With the time bar open over it.
  ASSERT_TRUE(env->ClickDay(15));
  env->Receive(SearchEnv::DayMap(Varied));
  env->ShotWithTimeBar("search_screen_timebar");
}

}  // namespace
