// The main window's panels at work: layout menu, channel pages, audio,
// the request pump, the clock, the watchdog, the exits, configuration
// upload, the editions, the message dialog and bad input.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "FrameTestUtil.h"
#include "platform/Paths.h"
#include "protocol/RecordCodes.h"
#include "protocol/TrozConfigRecord.h"
#include "support/ServerInfoSetup.h"
#include "ui/frame/FrameStandIns.h"

using frametest::FrameEnv;
using namespace framelogic;

namespace {

// Reads the cameras pane by pane, as many as the current layout has panes, so that a test can
// compare a whole page in one expectation. A pane that shows no camera appears as -1.
std::vector<int> PaneCams(IDisplayWnd& d) {
  std::vector<int> v;
  for (int i = 0; i < PaneCount(d.Layout()); ++i) v.push_back(d.PaneCamera(i));
  return v;
}

// The second argument is a count, not an end: Range(4, 4) gives 4, 5, 6, 7, the second page of a
// 2X2 layout. It pairs with PaneCams.
std::vector<int> Range(int from, int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(from + i);
  return v;
}

// Sends what is queued instead of dropping it, so the records land in the recording session. A
// test that counts records afterwards has to clear the session after this call, not before it. The
// loop ends only because each send takes a request off the queue.
void DrainQueue(CDvrClientApp& app) {
  while (app.QueuedCount()) app.SendQueuedRequest();
  app.Pacer().ClearPendingLive();
}

// The window is built by Start and not by a SetUp, because each test picks its own camera count
// and edition. Tests that need other start conditions create a local FrameEnv and leave env empty;
// the short accessors below dereference env and may not be used there.
class Panels : public ::testing::Test {
 protected:
  // Connect chooses a layout itself, 4X4 for 16 cameras and 2X2 for fewer, and that choice queues
  // live requests. They are sent off and then wiped from the recording, so a test starts with an
  // empty queue and no recorded records.
  void Start(int cameras, int vendor = 0) {
    env = std::make_unique<FrameEnv>(vendor);
    ASSERT_TRUE(env->created);
    env->Connect(cameras);
    DrainQueue(app());
    env->session->Clear();
  }
  CMainFrame& f() { return *env->frame; }
  CDvrClientApp& app() { return *env->app; }
  IDisplayWnd& d() { return *env->frame->Display(); }
  CLayoutMenu& menu() { return env->frame->LayoutMenu(); }
  std::unique_ptr<FrameEnv> env;
};

// Follows one layout choice through the places that must agree on it: the display, the application
// object, the pressed button and the queue of live requests.
TEST_F(Panels, SelectLayoutSwitchesDisplayButtonsAndLiveRequests) {
  Start(16);
  struct Row {
    int layout;
    size_t requests;
  };
  // Each layout differs from the one before it, and the first from the 4X4 that Start leaves. The
  // last row leaves layout 3 up, which the repeated button press after the loop depends on.
  for (const Row& r : {Row{5, 5}, Row{2, 4}, Row{9, 16}, Row{1, 1}, Row{3, 9}}) {
    DrainQueue(app());
    menu().SelectLayout(r.layout);
    EXPECT_EQ(d().Layout(), r.layout);
    EXPECT_EQ(app().Layout(), r.layout);
    // The layout number is not the number of requests: layout 2 asks for 4 cameras, 3 for 9, and 9
    // for all 16. The count is exact because the queue was drained just before the choice.
    EXPECT_EQ(app().QueuedCount(), r.requests) << r.layout;
    for (int i = 0; i < 10; ++i) {
      if (i == kBtnPopup) continue;
      EXPECT_EQ(menu().Button(i).m_bPressed, i == ButtonOfLayout(r.layout) ? 1 : 0) << r.layout << " button " << i;
    }
    for (int c = 0; c < 16; ++c) EXPECT_FALSE(menu().LiveRequested(c));
  }
  // The pressed layout's button does nothing.
  DrainQueue(app());
  // A layout button's command is kFirstLayoutCommand plus the button's index, so this is a press
  // of the button that is already lit.
  menu().OnCommand(kFirstLayoutCommand + ButtonOfLayout(3));
  EXPECT_EQ(app().QueuedCount(), 0u);
  // 1X1 chooses camera 0.
  menu().OnCommand(kFirstLayoutCommand + kBtn1X1);
  EXPECT_EQ(d().Layout(), 1);
  EXPECT_EQ(d().PaneCamera(0), 0);
}

// Feeds numbers from outside the valid ranges, first as arguments and then as data from the
// server. The arguments must leave layout, queue and session untouched; the server's counts must
// be cut to what the 16 buttons can show.
TEST_F(Panels, BadLayoutNumbersAndCamerasChangeNothing) {
  Start(16);
  menu().SelectLayout(2);
  DrainQueue(app());
  env->session->Clear();
  // 0 and 10 lie just beside the layouts 1 and 9, which are accepted; the other two are far
  // outside.
  for (int bad : {0, 10, -7, 255}) {
    menu().SelectLayout(bad);
    EXPECT_EQ(d().Layout(), 2) << bad;
    EXPECT_EQ(app().Layout(), 2) << bad;
  }
  // Cameras run from 0 to 15, so 16 and -1 are the nearest wrong values on either side.
  for (int bad : {16, -1, 1000}) {
    f().ChannelPanel().SelectChannel(bad);
    f().AudioPanel().SelectAudioChannel(bad);
    EXPECT_EQ(d().Layout(), 2) << bad;
  }
  EXPECT_EQ(app().QueuedCount(), 0u);
  // Reports each unexpected record by its code, which tells more than a wrong count would.
  for (const auto& r : env->session->Sent()) ADD_FAILURE() << "record " << int(r[0]) << " sent";
  // A server that claims 200 cameras is treated as one of 16.
  testutil::ChangeServerInfo(app().Server(), [](CServerInfoBuilder& b) { b.SetCameraCount(200); });
  f().UpdateServerButtons();
  f().ChannelPanel().UpdateChannelCount();
  EXPECT_EQ(f().CameraCount(), 16);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(f().ChannelPanel().Button(c).m_bEnabled, 1);
  // Layout, rotation and paging all derive camera numbers from the count, so each is run once
  // while the server still claims 200.
  menu().SelectLayout(4);
  menu().ToggleRotation();
  menu().Rotate();
  // An empty pane's -1 passes here; what must not occur is a number beyond the last camera, 15.
  for (int i = 0; i < 16; ++i) EXPECT_LT(d().PaneCamera(i), 16);
  // A negative count is none.
  testutil::ChangeServerInfo(app().Server(), [](CServerInfoBuilder& b) { b.SetCameraCount(-4); });
  f().UpdateServerButtons();
  for (int c = 0; c < 16; ++c) EXPECT_EQ(f().ChannelPanel().Button(c).m_bEnabled, 0);
  // A user index beyond the table sees nothing.
  app().Server().SetCurrentUser(100000);
  EXPECT_FALSE(f().CameraPermitted(0));
  // Painting runs code that the calls above do not reach, so the window is drawn once with the
  // negative count and the impossible user still set.
  f().repaint();
}

// Changes the camera count on a live window and compares the buttons with DisabledLayoutButtons.
// The counts rise, so buttons switched off for 4 cameras must also come on again for 8 and 16.
TEST_F(Panels, UpdateServerButtonsDisablesLayoutsThatDoNotFit) {
  Start(16);
  for (int cameras : {4, 8, 16}) {
    testutil::ChangeServerInfo(app().Server(), [&](CServerInfoBuilder& b) { b.SetCameraCount(cameras); });
    f().UpdateServerButtons();
    // A bit mask with one bit for each button: if bit 3 is set, button 3 must be off. The
    // expectation below therefore turns the bit round, 1 to 0 and 0 to 1.
    const uint32_t off = DisabledLayoutButtons(cameras);
    for (int i = 0; i < 12; ++i) {
      if (i == kBtnPopup) continue;
      EXPECT_EQ(menu().Button(i).m_bEnabled, (off >> i) & 1 ? 0 : 1) << cameras << " button " << i;
    }
    for (int c = 0; c < 16; ++c) EXPECT_EQ(f().ChannelPanel().Button(c).m_bEnabled, c < cameras ? 1 : 0);
  }
  // Audio buttons follow the cameras with audio.
  for (int c = 0; c < 16; ++c) EXPECT_EQ(f().AudioPanel().Button(c).m_bEnabled, c < 4 ? 1 : 0) << c;
}

// Calls Rotate directly for each page and only checks that the timer runs, so the test does not
// have to wait for real rotation intervals.
TEST_F(Panels, RotationPagesInTheWindow) {
  Start(16);
  menu().SelectLayout(2);
  EXPECT_EQ(menu().Button(kBtnRotation).m_bEnabled, 1);
  menu().ToggleRotation();
  EXPECT_TRUE(menu().IsTimerRunning(CLayoutMenu::kRotationTimer));
  EXPECT_TRUE(f().LayoutMenu().Rotating());
  // Sixteen cameras make four pages of 2X2. Switching rotation on leaves page 0 up, so the first
  // step shows camera 4, then 8 and 12, and the fourth step wraps to 0.
  for (int first : {4, 8, 12, 0}) {
    DrainQueue(app());
    menu().Rotate();
    EXPECT_EQ(PaneCams(d()), Range(first, 4));
    EXPECT_EQ(d().SelectedCamera(), first);
    // The queue was emptied before the step, so these are the requests of the new page alone, one
    // for each pane.
    EXPECT_EQ(app().QueuedCount(), 4u);
    for (int c = 0; c < 16; ++c)
      EXPECT_EQ(f().ChannelPanel().Button(c).m_bPressed, c >= first && c < first + 4 ? 1 : 0) << c;
  }
  // 4X4 stops the rotation.
  menu().SelectLayout(4);
  EXPECT_FALSE(menu().IsTimerRunning(CLayoutMenu::kRotationTimer));
  EXPECT_EQ(menu().Button(kBtnRotation).m_bPressed, 0);
  EXPECT_FALSE(f().LayoutMenu().Rotating());
}

// Covers a last page that is only partly filled and a camera count that has no second page.
TEST_F(Panels, RotationOfSixCamerasAndOfOnePage) {
  Start(6);
  menu().SelectLayout(2);
  menu().ToggleRotation();
  menu().Rotate();
  // Six cameras need two pages of four. The second page numbers its panes 4 to 7 although the
  // server has no cameras 6 and 7, so a page keeps its full range.
  EXPECT_EQ(PaneCams(d()), Range(4, 4));
  menu().Rotate();
  EXPECT_EQ(PaneCams(d()), Range(0, 4));

  Start(4);
  menu().SelectLayout(2);
  EXPECT_EQ(menu().Button(kBtnRotation).m_bEnabled, 0);  // one page
  // The button is disabled, but the methods behind it can still be called. With a single page they
  // must leave cameras 0 to 3 in place.
  menu().ToggleRotation();
  menu().Rotate();
  EXPECT_EQ(PaneCams(d()), Range(0, 4));
}

// Pages by hand, which stops at both ends where rotation wraps, and then picks single channels out
// of the page.
TEST_F(Panels, ChannelPagesOfSixCameras) {
  Start(6);
  menu().SelectLayout(2);
  CChannelPanel& ch = f().ChannelPanel();
  EXPECT_EQ(ch.ChannelCount(), 6);
  EXPECT_EQ(ch.PreviousButton().m_bEnabled, 0);
  EXPECT_EQ(ch.NextButton().m_bEnabled, 1);
  DrainQueue(app());
  ch.NextPage();
  EXPECT_EQ(PaneCams(d()), Range(4, 4));
  EXPECT_EQ(ch.PreviousButton().m_bEnabled, 1);
  EXPECT_EQ(ch.NextButton().m_bEnabled, 0);
  // Panes 6 and 7 belong to the page but get no request, so the number of requests can be smaller
  // than the number of panes.
  EXPECT_EQ(app().QueuedCount(), 2u);  // cameras 4 and 5 exist
  ch.PreviousPage();
  EXPECT_EQ(PaneCams(d()), Range(0, 4));
  // A camera the server lacks changes nothing in live mode.
  ch.SelectChannel(9);
  EXPECT_EQ(d().Layout(), 2);
  // A present one becomes the single view with 1X1 lit.
  ch.SelectChannel(5);
  EXPECT_EQ(d().Layout(), 1);
  EXPECT_EQ(d().PaneCamera(0), 5);
  EXPECT_EQ(menu().Button(kBtn1X1).m_bPressed, 1);
  EXPECT_EQ(menu().Button(kBtn2X2).m_bPressed, 0);
  EXPECT_EQ(ch.Button(5).m_bPressed, 1);
}

// A page chosen by hand has to end the rotation, or the next timer step would replace it.
TEST_F(Panels, PagingStopsRotation) {
  Start(16);
  menu().SelectLayout(2);
  menu().ToggleRotation();
  f().ChannelPanel().NextPage();
  EXPECT_FALSE(menu().IsTimerRunning(CLayoutMenu::kRotationTimer));
  EXPECT_EQ(menu().Button(kBtnRotation).m_bPressed, 0);
}

// Each accepted press sends one record that names both the channel left and the channel taken,
// then starts a 2 s cool-down in which further presses are dropped.
TEST_F(Panels, AudioButtonsCoolDownAndSwitchRequests) {
  Start(4);
  CAudioPanel& a = f().AudioPanel();
  a.SelectAudioChannel(2);
  a.SelectAudioChannel(3);  // within 2 s: ignored
  auto sent = env->session->Sent(CMD_AUDIO_SELECT);
  ASSERT_EQ(sent.size(), 1u);
  // Byte 2 is the old channel and byte 3 the new one. No channel is 255 in the record, while
  // Audio().Channel() reports it as -1.
  EXPECT_EQ(sent[0][2], 255);  // from none
  EXPECT_EQ(sent[0][3], 2);
  EXPECT_EQ(f().Audio().Channel(), 2);
  EXPECT_EQ(a.Button(2).m_bPressed, 1);
  EXPECT_TRUE(a.IsTimerRunning(CAudioPanel::kCoolDownTimer));
  // The real 2 s timer ends the cool-down; the lit button then stops audio.
  ASSERT_TRUE(testutil::WaitFor([&] { return !a.Selection().CoolingDown(); }, 4000));
  a.SelectAudioChannel(2);
  sent = env->session->Sent(CMD_AUDIO_SELECT);
  ASSERT_EQ(sent.size(), 2u);
  // A press on the lit button is a change from channel 2 to none, so the pair is 2 and 255, the
  // reverse of the first record.
  EXPECT_EQ(sent[1][2], 2);
  EXPECT_EQ(sent[1][3], 255);
  EXPECT_EQ(f().Audio().Channel(), -1);
  EXPECT_EQ(a.Button(2).m_bPressed, 0);
  // In search mode the buttons only unlight.
  a.OnTimer(CAudioPanel::kCoolDownTimer);
  // The cool-down of the last press was ended by hand just above. Otherwise the press on channel 1
  // would be ignored for that reason and the check would say nothing about search mode.
  app().SetScreenMode(2);
  a.SelectAudioChannel(1);
  EXPECT_EQ(env->session->Sent(CMD_AUDIO_SELECT).size(), 2u);
  EXPECT_EQ(a.Button(1).m_bPressed, 0);
}

// First drives the pump by hand to show one request for each tick, then lets the real timer finish
// the rest.
TEST_F(Panels, PumpSendsOneQueuedRequestPerTick) {
  Start(16);
  menu().SelectLayout(4);
  ASSERT_EQ(app().QueuedCount(), 16u);
  // No events are processed inside this loop, so the frame's own timer cannot fire in between and
  // each call accounts for exactly one record: 15 requests are left after the first tick, 13 after
  // the third.
  for (int tick = 1; tick <= 3; ++tick) {
    f().OnTimer(CMainFrame::kTimerPump);
    EXPECT_EQ(env->session->Sent(CMD_LIVE_REQUEST).size(), static_cast<size_t>(tick));
    EXPECT_EQ(app().QueuedCount(), static_cast<size_t>(16 - tick));
  }
  // The frame's own 10 ms timer empties the queue, oldest first.
  ASSERT_TRUE(testutil::WaitFor([&] { return app().QueuedCount() == 0; }, 3000));
  const auto sent = env->session->Sent(CMD_LIVE_REQUEST);
  ASSERT_EQ(sent.size(), 16u);
  // Byte 2 of a live request is its camera. Finding 0 to 15 in this order proves that the queue
  // hands out the oldest request first.
  for (int c = 0; c < 16; ++c) EXPECT_EQ(sent[static_cast<size_t>(c)][2], c);
  f().OnTimer(CMainFrame::kTimerPump);  // empty queue: nothing
  EXPECT_EQ(env->session->Sent(CMD_LIVE_REQUEST).size(), 16u);
}

// Checks the labels first with the real timer and the system clock, then with a clock the test
// moves itself.
TEST_F(Panels, ClockLabelsTickButNotInFullScreen) {
  Start(4);
  // The frame's 500 ms timer moves the labels with the system clock.
  CMainFrame::SetClock(nullptr);
  // The label is blanked so that the text found next must have been written by the timer, not left
  // from the start of the window.
  f().TimeLabel().SetText("");
  ASSERT_TRUE(testutil::WaitFor([&] { return !f().TimeLabel().GetText().empty(); }, 2000));
  const std::string first = f().TimeLabel().GetText();
  ASSERT_TRUE(testutil::WaitFor([&] { return f().TimeLabel().GetText() != first; }, 3000));
  // A set clock: the texts follow it.
  std::time_t t = 1700000000;
  // The clock refers to the local t, so a change of t moves the window's time. It has to be taken
  // out before the test returns, because the window lives on in the fixture after t is gone.
  CMainFrame::SetClock([&] { return t; });
  f().OnTimer(CMainFrame::kTimerClock);
  std::tm tm{};
  localtime_r(&t, &tm);
  EXPECT_EQ(f().TimeLabel().GetText(), TimeText(tm));
  EXPECT_EQ(f().DateLabel().GetText(), DateText(tm));
  // Full screen: the labels stay as they are (and are hidden).
  menu().ToggleFullScreen();
  EXPECT_TRUE(d().IsFullScreen());
  EXPECT_FALSE(f().TimeLabel().isVisible());
  EXPECT_FALSE(f().BottomBar().isVisible());
  // tm still holds the time before this step. The label must match it while full screen lasts and
  // differ from it after the first tick outside full screen.
  t += 3600;
  f().OnTimer(CMainFrame::kTimerClock);
  EXPECT_EQ(f().TimeLabel().GetText(), TimeText(tm));
  menu().ToggleFullScreen();
  EXPECT_TRUE(f().TimeLabel().isVisible());
  EXPECT_TRUE(f().BottomBar().isVisible());
  f().OnTimer(CMainFrame::kTimerClock);
  EXPECT_NE(f().TimeLabel().GetText(), TimeText(tm));
  CMainFrame::SetClock(nullptr);
}

// Escape leaves full screen (and does nothing otherwise).
TEST_F(Panels, EscapeLeavesFullScreen) {
  Start(4);
  QApplication::setActiveWindow(&f());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f()));
  // Taken before full screen, so that the display can be compared with its exact former place and
  // not just with the mode flag.
  const QRect normal = d().Widget()->geometry();
  QTest::keyClick(&f(), Qt::Key_Escape);
  EXPECT_FALSE(d().IsFullScreen());
  EXPECT_EQ(d().Widget()->geometry(), normal);
  menu().ToggleFullScreen();
  ASSERT_TRUE(d().IsFullScreen());
  ASSERT_FALSE(f().BottomBar().isVisible());
  // The key goes to the widget that has the focus, as a real press would. Escape must work
  // wherever the focus is after the switch, not only when the frame itself has it.
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &f();
  QTest::keyClick(target, Qt::Key_Escape);
  EXPECT_FALSE(d().IsFullScreen());
  EXPECT_TRUE(f().BottomBar().isVisible());
  EXPECT_TRUE(f().RightPanel().isVisible());
  EXPECT_EQ(d().Widget()->geometry(), normal);
  // A second Escape changes nothing.
  QTest::keyClick(&f(), Qt::Key_Escape);
  EXPECT_FALSE(d().IsFullScreen());
}

// Only the display's own mode is set, with no change of the application's screen mode, so the
// refusal has to come from the display mode.
TEST_F(Panels, FullScreenIsRefusedInDetailSearch) {
  Start(4);
  d().SetDisplayMode(kDisplayDetailSearch);
  menu().ToggleFullScreen();
  EXPECT_FALSE(d().IsFullScreen());
}

// A camera is asked for again when it is on screen and has sent nothing for more than 60 s. The
// test puts one camera on each side of these conditions and then tries the states in which no
// retry may happen.
TEST_F(Panels, WatchdogRetriesOnlyShownSilentCameras) {
  Start(16);
  std::time_t now = 1700000000;
  CMainFrame::SetClock([&] { return now; });
  menu().SelectLayout(2);  // cameras 0 to 3
  DrainQueue(app());
  // Gives all cameras a recent frame, 10 s old, so that only the ones changed below can count as
  // silent.
  for (int c = 0; c < 16; ++c) f().Counters().SetLastFrame(c, now - 10);
  f().Counters().SetLastFrame(1, now - 61);  // shown and silent
  f().Counters().SetLastFrame(2, now - 60);  // not silent long enough
  f().Counters().SetLastFrame(9, now - 61);  // silent but hidden by the layout
  app().Pacer().SetPendingLive(1, 1);        // its request went unanswered
  // The result has one bit for each camera. Camera 1 at 61 s is retried; camera 2 at exactly 60 s
  // is not, nor is camera 9, which is silent as well but outside the 2X2 page. That leaves bit 1
  // alone.
  EXPECT_EQ(f().RunWatchdog(), 1u << 1);
  EXPECT_EQ(app().QueuedCount(), 1u);
  EXPECT_EQ(app().Pacer().PendingLive(1), 1);
  DrainQueue(app());
  // Camera 1 stays 61 s silent from here on. Three states are tried, and the first two are undone
  // before the next: the camera as the MP4 live channel, a modem link, and the search display.
  // Each must give an empty mask.
  app().Streams().SetMp4LiveChannel(1);
  EXPECT_EQ(f().RunWatchdog(), 0u);
  app().Streams().SetMp4LiveChannel(-1);
  app().Link().SetModem(1);
  EXPECT_EQ(f().RunWatchdog(), 0u);
  app().Link().SetModem(0);
  d().SetDisplayMode(kDisplaySearch);
  EXPECT_EQ(f().RunWatchdog(), 0u);
  CMainFrame::SetClock(nullptr);
}

// Answers the question first with no, which must leave window and session as they were, and then
// with yes, which must release the session, delete the downloaded file and close the window.
TEST_F(Panels, ExitInLiveModeAsksFirst) {
  Start(4);
  env->boxes.answer = plat::IDNO;
  f().RightPanel().OnExit();
  // Runs the event loop for a moment, so that a close that was only posted would take effect
  // before the checks.
  QTest::qWait(30);
  EXPECT_TRUE(f().isVisible());
  EXPECT_NE(app().Session(), nullptr);
  EXPECT_FALSE(f().ExitRequested());
  ASSERT_EQ(env->boxes.Texts().size(), 1u);
  EXPECT_EQ(env->boxes.shown[0].caption, "DVR Client");

  // Stands for a configuration file downloaded from the server; leaving the program must remove it
  // from the data folder.
  testutil::WriteText(env->data.file("zncam01.ini"), "[Link]\r\n");
  env->boxes.answer = plat::IDYES;
  f().RightPanel().OnExit();
  EXPECT_TRUE(f().ExitRequested());
  EXPECT_EQ(app().Session(), nullptr);
  EXPECT_FALSE(std::ifstream(env->data.file("zncam01.ini")).good());
  // The window may close only once events are processed, so this waits instead of checking at
  // once.
  ASSERT_TRUE(testutil::WaitFor([&] { return !f().isVisible(); }));
}

// Exit goes back one level at a time: from detail search (screen mode 3) to search (2), not to
// live. The layout goes from 2 to 1 when a channel is picked, and back to 2 on the way out.
TEST_F(Panels, ExitFromDetailSearchReturnsToSearchWithTheEarlierLayout) {
  Start(16);
  menu().SelectLayout(2);
  f().RightPanel().MainMenu().EnterSearch(true);
  f().ChannelPanel().SelectChannel(3);  // single view, remembers 2X2
  ASSERT_EQ(d().Layout(), 1);
  f().Modes().Enter(3, [&] { d().SetDisplayMode(kDisplayDetailSearch); });
  EXPECT_TRUE(f().RightPanel().ImagePanel()->Window().isVisible());
  f().RightPanel().OnExit();
  EXPECT_EQ(app().ScreenMode(), 2);
  EXPECT_EQ(d().DisplayMode(), kDisplaySearch);
  EXPECT_EQ(d().Layout(), 2);
  EXPECT_EQ(menu().Button(kBtn2X2).m_bPressed, 1);
  EXPECT_TRUE(f().RightPanel().SearchCalendar()->Window().isVisible());
}

// The pan/tilt timer runs from entering the mode until the exit, which must stop it and send a
// single command record.
TEST_F(Panels, ExitFromPanTiltSendsTheEndCommand) {
  Start(4);
  f().RightPanel().MainMenu().OnPanTilt();
  EXPECT_TRUE(f().RightPanel().IsTimerRunning(CRightPanel::kPanTiltTimer));
  f().RightPanel().OnExit();
  EXPECT_EQ(app().ScreenMode(), 0);
  EXPECT_FALSE(f().RightPanel().IsTimerRunning(CRightPanel::kPanTiltTimer));
  const auto sent = env->session->Sent(CMD_PTZ);
  ASSERT_EQ(sent.size(), 1u);  // camera 1 has pan/tilt in the fixture
  EXPECT_EQ(sent[0][2], 1);
  EXPECT_EQ(sent[0][3], 25);
}

TEST_F(Panels, ConfigurationExitWithoutChangesAsksNothing) {
  Start(4);
  f().RightPanel().MainMenu().OnConfig();
  auto* bar = dynamic_cast<CPageBarStandIn*>(f().BottomBar().PageBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->family, "ZN");
  EXPECT_FALSE(d().Widget()->isVisible());
  f().RightPanel().OnExit();
  EXPECT_TRUE(env->boxes.Texts().empty());
  EXPECT_EQ(bar->family, "");
  EXPECT_EQ(app().ScreenMode(), 0);
  EXPECT_TRUE(d().Widget()->isVisible());
  EXPECT_EQ(d().DisplayMode(), kDisplayLive);
  EXPECT_TRUE(env->session->Sent(CMD_CONFIG_DATA).empty());
  EXPECT_FALSE(frametest::UploadRunning(f()));
}

// The panels disabled and enabled again on the way out of configuration
// leave the buttons as the server's configuration set them: no channel
// button beyond the count, no lamp of an output nothing links, wakes up.
TEST_F(Panels, LeavingConfigurationKeepsTheButtonsTheServerLeftOff) {
  Start(4);
  testutil::WriteText(env->data.file("zncam01.ini"), "[Link]\r\nDO=4\r\n");  // output 3
  // The linked outputs are worked out inside Connect from the camera files. Start connected before
  // this file was written, so a second call is needed for the link to count.
  env->Connect(4);
  // Puts the state of both panels into one string, 16 channel buttons, a space and 8 lamps, so
  // that before and after can be compared at once and a difference shows its position.
  auto enabled = [&] {
    std::string on;
    for (int c = 0; c < 16; ++c) on += f().ChannelPanel().Button(c).m_bEnabled ? 'C' : '.';
    on += ' ';
    for (int i = 0; i < 8; ++i) on += f().AlarmBar().Lamp(i).m_bEnabled ? 'L' : '.';
    return on;
  };
  const std::string before = enabled();
  // Four cameras give four C. The value DO=4 has only bit 2 set, which is the lamp at index 2, the
  // third.
  EXPECT_EQ(before, "CCCC............ ..L.....");
  f().RightPanel().MainMenu().OnConfig();
  f().RightPanel().OnExit();
  EXPECT_EQ(app().ScreenMode(), 0);
  EXPECT_EQ(enabled(), before);
}

// Follows a changed configuration from the question, answered yes by default, through the first
// record to the end of the upload. Only file 0 goes out at once; no reply comes here, so no second
// file follows.
TEST_F(Panels, ConfigurationExitWithChangesSendsFileZero) {
  Start(4);
  testutil::WriteText(env->data.file("zndvrconf.ini"), "[DVR]\r\nName=front\r\n");
  // The rest of the set: an upload starts only when every file can go out.
  for (const char* name :
       {"znholiday.lst", "gamvelt20.oiz", "zncam00.ini", "zncam01.ini", "zncam02.ini", "zncam03.ini"})
    testutil::WriteText(env->data.file(name), "x");
  f().RightPanel().MainMenu().OnConfig();
  f().BottomBar().PageBar()->SetModified(true);
  f().RightPanel().OnExit();
  ASSERT_EQ(env->boxes.shown.size(), 1u);
  EXPECT_EQ(env->boxes.shown[0].caption, "Configuration");
  const auto sent = env->session->Sent(CMD_CONFIG_DATA);
  ASSERT_EQ(sent.size(), 1u);
  const std::string body = "[DVR]\r\nName=front\r\n";
  EXPECT_EQ(sent[0][2], 4 + 3);                // files to send as the sub-code
  // The file number takes two bytes, low byte first. The file's text starts at byte 9, so the
  // record is 9 bytes longer than the text.
  EXPECT_EQ(sent[0][3] | sent[0][4] << 8, 0);  // file 0
  EXPECT_EQ(sent[0].size(), 9 + body.size());
  EXPECT_EQ(std::string(sent[0].begin() + 9, sent[0].end()), body);
  CDlgSendProgress* dlg = f().Modes().Upload().Dialog();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(dlg->Title(), "Sending Configuration Data...");
  EXPECT_EQ(dlg->Upper(), 4 + 3) << "the bar counts the session's files";
  EXPECT_TRUE(frametest::UploadRunning(f()));
  EXPECT_EQ(app().Transfer().UploadSubCode(), 7);
  // The window is locked while the upload runs, although the application is already back in live
  // mode.
  EXPECT_FALSE(f().isEnabled());
  EXPECT_EQ(app().ScreenMode(), 0);
  // The session steps and ends the upload from its receive thread.
  IConfigUploadView* bar = &f().Modes().Upload();
  // The calls come from another thread, as in real use. The thread is joined at once, but the
  // dialog and the window change only when this thread handles events, hence the wait below.
  std::thread([&] {
    bar->StepUploadProgress();
    app().Transfer().StopUpload();  // as the transfer ends it
    bar->EndUpload();
  }).join();
  ASSERT_TRUE(testutil::WaitFor([&] { return !frametest::UploadRunning(f()); }));
  // One step was made out of an upper limit of 7, so the dialog closed because the upload was
  // ended, not because the bar was full.
  EXPECT_EQ(dlg->Pos(), 1);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_TRUE(f().isEnabled());
}

// Runs two uploads in one window: a server type whose configuration is a single stored record,
// then a file-based type whose files are absent.
TEST_F(Panels, ConfigurationUploadOfATrozRecordAndOfAMissingFile) {
  Start(4);
  app().Server().SetType(8);
  auto record = std::make_unique<TROZConfigRecord>(8);
  record->Data()[0] = 0x5A;
  // The number given with the record returns in byte 3 of the message. The first data byte was set
  // to 0x5A, so it can be found again right after the 9-byte header.
  app().Transfer().StoreTrozRecord(std::move(record), 6);
  f().RightPanel().MainMenu().OnConfig();
  f().BottomBar().PageBar()->SetModified(true);
  f().RightPanel().OnExit();
  auto sent = env->session->Sent(CMD_CONFIG_DATA);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][2], 1);
  EXPECT_EQ(sent[0][3], 6);
  EXPECT_EQ(sent[0].size(), 9u + TROZConfigRecord::kType8Size);
  EXPECT_EQ(sent[0][9], 0x5A);
  EXPECT_EQ(f().Modes().Upload().Dialog()->Upper(), 1) << "one record";
  // No server answers here, so the upload is ended by hand. Transfer and window side are ended
  // separately, because UploadRunning is true while either is still active.
  app().Transfer().StopUpload();
  f().Modes().Upload().EndUpload();

  // A ZN server whose file 0 is gone: nothing is sent, the user is told and
  // the window is usable again.
  app().Server().SetType(1);
  env->session->Clear();
  env->boxes.Clear();
  f().RightPanel().MainMenu().OnConfig();
  f().BottomBar().PageBar()->SetModified(true);
  f().RightPanel().OnExit();
  EXPECT_TRUE(env->session->Sent(CMD_CONFIG_DATA).empty());
  // The first box is the question about saving the changes, the second tells that the upload could
  // not start.
  EXPECT_EQ(env->boxes.Texts().size(), 2u);
  EXPECT_FALSE(frametest::UploadRunning(f()));
  EXPECT_TRUE(f().isEnabled());
  EXPECT_EQ(app().ScreenMode(), 0);
}

// Asks twice, with no and then with yes. No must keep link and files; yes must drop the link, open
// a new session and delete the downloaded files only.
TEST_F(Panels, NetworkDisconnectAsksThenDeletesTheDownloadedFiles) {
  Start(4);
  testutil::WriteText(env->data.file("zndvrconf.ini"), "x");
  testutil::WriteText(env->data.file("zncam00.ini"), "x");
  // Not a file from the server, so it has to survive the clean-up in the same folder.
  testutil::WriteText(env->data.file("notes.txt"), "mine");
  env->boxes.answer = plat::IDNO;
  const int sessions = env->sessionsCreated;
  f().RightPanel().MainMenu().OnNetwork();
  EXPECT_EQ(app().Link().IsUp(), 1);
  EXPECT_TRUE(std::ifstream(env->data.file("zndvrconf.ini")).good());
  env->boxes.answer = plat::IDYES;
  f().RightPanel().MainMenu().OnNetwork();
  EXPECT_EQ(app().Link().IsUp(), 0);
  EXPECT_EQ(app().Server().UserGrade(), 238);
  EXPECT_GT(env->sessionsCreated, sessions);
  EXPECT_FALSE(std::ifstream(env->data.file("zndvrconf.ini")).good());
  EXPECT_FALSE(std::ifstream(env->data.file("zncam00.ini")).good());
  EXPECT_TRUE(std::ifstream(env->data.file("notes.txt")).good());
  EXPECT_EQ(f().RightPanel().MainMenu().SearchButton().m_bEnabled, 0);
  // Without a connect dialog plugged in, the panels stay usable.
  EXPECT_TRUE(f().RightPanel().isEnabled());
}

TEST_F(Panels, CommandLineConnectsAutomaticallyOnlyTheFirstTime) {
  // The counters live in the test because Connect makes a new dialog each time. They are declared
  // before the window, so they outlive the factory that refers to them.
  int opened = 0, automatic = 0;
  FrameParts parts;
  parts.connectDialog = [&](CMainMenuPanel&, IFrameServices&) {
    return std::make_unique<frametest::FakeConnectDialog>(&opened, &automatic);
  };
  FrameEnv e(0, std::move(parts), "127.0.0.1:6073");
  ASSERT_TRUE(e.created);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(automatic, 1);
  EXPECT_FALSE(e.frame->RightPanel().MainMenu().ConnectDialog()->Widget()->isVisible());
  EXPECT_FALSE(e.frame->RightPanel().isEnabled());  // the dialog enables it again
  // A second connection, now as if asked for by the user: another dialog is opened, the automatic
  // start is not repeated, and this time the dialog is visible.
  e.frame->RightPanel().MainMenu().Connect();
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(automatic, 1);
  EXPECT_TRUE(e.frame->RightPanel().MainMenu().ConnectDialog()->Widget()->isVisible());
}

// Checks that the audio panel stays hidden in this edition after a change of mode as well, since
// entering search lays out the bottom bar again.
TEST_F(Panels, EditionFiveHidesAudioAndConfigAndMovesTheChannels) {
  Start(4, 5);
  CBottomBar& bb = f().BottomBar();
  EXPECT_FALSE(bb.AudioPanel().isVisible());
  for (int i = 0; i < 16; ++i) EXPECT_FALSE(bb.AudioPanel().Button(i).isVisible());
  EXPECT_EQ(bb.ChannelPanel().geometry(), QRect(225, 36, 231, 47));
  EXPECT_EQ(bb.AlarmBar().geometry(), QRect(475, 36, 260, 47));
  EXPECT_TRUE(bb.AlarmBar().ProgramButton(0).isVisible());
  EXPECT_FALSE(f().RightPanel().MainMenu().ConfigButton().isVisible());
  f().RightPanel().MainMenu().EnterSearch(true);
  // Search moves the panel 55 pixels to the right, from 225 to 280, and keeps its size.
  EXPECT_EQ(bb.ChannelPanel().geometry(), QRect(280, 36, 231, 47));
  EXPECT_FALSE(bb.AudioPanel().isVisible());
  env->Shot("frame_vendor5_search");
  // Every output counts as linked in this edition.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(app().OutputCountsAsLinked(i)) << i;
}

TEST_F(Panels, EditionThreePlacesTheDisplayAndPagesTheLayouts) {
  Start(16, 3);
  EXPECT_EQ(d().Widget()->geometry(), QRect(14, 31, 885, 663));
  EXPECT_TRUE(menu().Button(kBtn2X2A + 1).isVisible());
  EXPECT_NE(f().RightPanel().PlaybackBar(), nullptr);
  EXPECT_EQ(f().RightPanel().Logo(), nullptr);
  EXPECT_EQ(f().PlaybackBarInUse(), f().RightPanel().PlaybackBar());
  menu().SelectLayout(2);
  // The buttons after kBtn2X2A stand for the pages of that layout, so index 1 is page B, cameras 4
  // to 7. The layout's own button stays lit together with the page button.
  menu().OnCommand(kFirstLayoutCommand + kBtn2X2A + 1);  // 2X2 B
  EXPECT_EQ(PaneCams(d()), Range(4, 4));
  EXPECT_EQ(menu().Button(kBtn2X2).m_bPressed, 1);
  EXPECT_EQ(menu().Button(kBtn2X2A + 1).m_bPressed, 1);
  EXPECT_EQ(menu().Button(kBtn2X2A).m_bPressed, 0);
  menu().OnCommand(kFirstLayoutCommand + kBtn3X3A + 1);  // 3X3 B
  // Page B of 3X3 starts at camera 9. Seven cameras, 9 to 15, are left for nine panes, so the last
  // two stay empty. A pane is empty only past camera 15; a camera the server merely lacks keeps
  // its number.
  EXPECT_EQ(PaneCams(d()), (std::vector<int>{9, 10, 11, 12, 13, 14, 15, -1, -1}));
  f().RightPanel().MainMenu().EnterSearch(true);
  EXPECT_FALSE(f().Logo().isVisible());
  EXPECT_TRUE(f().BottomBar().ControlsButton().isVisible());
  EXPECT_EQ(f().BottomBar().ControlsButton().m_bPressed, 1);
  // Calendar and layout menu take turns in the same bar: showing one hides the other.
  f().BottomBar().ShowCalendar();
  EXPECT_FALSE(menu().isVisible());
  EXPECT_TRUE(f().BottomBar().Calendar()->Window().isVisible());
  f().BottomBar().ShowControls();
  EXPECT_TRUE(menu().isVisible());
}

// Edition 3: rotation presses the page button of the page it shows, but the
// first page channel stays, so the next layout choice shows its own page.
TEST_F(Panels, EditionThreeRotationLeavesTheFirstPageChannel) {
  Start(16, 3);
  menu().SelectLayout(2);
  ASSERT_EQ(PaneCams(d()), Range(0, 4));
  menu().ToggleRotation();
  // The display moves on to cameras 4 to 7, but the remembered first channel is still 0. That is
  // why choosing 2X2 again below returns to cameras 0 to 3.
  menu().Rotate();
  EXPECT_EQ(PaneCams(d()), Range(4, 4));
  EXPECT_EQ(menu().Button(kBtn2X2A + 1).m_bPressed, 1);
  EXPECT_EQ(menu().Button(kBtn2X2A).m_bPressed, 0);
  menu().SelectLayout(2);  // as leaving configuration does
  EXPECT_EQ(PaneCams(d()), Range(0, 4));
  EXPECT_EQ(menu().Button(kBtn2X2A).m_bPressed, 1);
  EXPECT_EQ(menu().Button(kBtn2X2A + 1).m_bPressed, 0);
}

// Search draws only the cameras of the search layout: a layout choice sets
// the decoder's ready flags of its panes' cameras and clears the others; a
// single channel keeps only its own.
TEST_F(Panels, SearchLayoutWiresTheDecodersReadyFlags) {
  Start(16);
  f().RightPanel().MainMenu().EnterSearch(true);
  ASSERT_EQ(d().DisplayMode(), kDisplaySearch);
  CShownCameras& ready = app().Streams().Decoder().Shown();
  for (int c = 0; c < 16; ++c) ready.SetChannelReady(c, true);  // every channel decoded before
  menu().SelectLayout(2);
  // The cameras are read from the display instead of being assumed, so the check holds for
  // whatever page search puts up.
  const std::vector<int> panes = PaneCams(d());
  for (int c = 0; c < 16; ++c)
    EXPECT_EQ(ready.ChannelReady(c), std::find(panes.begin(), panes.end(), c) != panes.end()) << c;
  f().ChannelPanel().SelectChannel(panes[2]);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(ready.ChannelReady(c), c == panes[2]) << c;
  // Live layouts leave the flags alone.
  f().RightPanel().ReturnToLive(true);
  ready.SetChannelReady(9, true);
  menu().SelectLayout(4);
  EXPECT_TRUE(ready.ChannelReady(9));
}

TEST_F(Panels, MessageDialogIgnoresEnterAndEscape) {
  Start(4);
  CDlgMessage* dlg = f().MessageDialog();
  f().ShowMessage("first");
  EXPECT_TRUE(dlg->isVisible());
  for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    // The event is sent straight to the dialog, so the result does not depend on which widget has
    // the focus.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(dlg, &press);
    EXPECT_TRUE(dlg->isVisible()) << key;
  }
  dlg->close();
  EXPECT_TRUE(dlg->isHidden());
  f().ShowMessage("first");
  // There is one dialog for all messages: a second one replaces the text of the first and is not
  // queued behind it.
  f().ShowMessage("second");
  EXPECT_EQ(dlg->Text(), "second");
  QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
  EXPECT_FALSE(dlg->isVisible());
}

TEST_F(Panels, BusyPopupStepsAndClosesItself) {
  Start(4);
  CRightPanel& rp = f().RightPanel();
  rp.ShowBusyPopup(&rp, "Searching...");
  EXPECT_TRUE(rp.BusyPopupShown());
  EXPECT_TRUE(f().IsBusyPopupShown());
  CDlgSendProgress* p = rp.BusyPopup();
  EXPECT_EQ(p->Title(), "Searching...");
  // Steps the timer by hand up to the last position before the limit: 239 steps leave the popup
  // open, and one more closes it.
  for (int i = 0; i < 239; ++i) rp.OnTimer(CRightPanel::kBusyTimer);
  EXPECT_EQ(p->Pos(), 239);
  EXPECT_TRUE(p->isVisible());
  rp.OnTimer(CRightPanel::kBusyTimer);  // the 240th step closes it
  ASSERT_TRUE(testutil::WaitFor([&] { return !p->isVisible(); }));
  // A tick that arrives after the popup has closed must not bring it back.
  rp.OnTimer(CRightPanel::kBusyTimer);
  EXPECT_FALSE(rp.BusyPopupShown());
  rp.ShowBusyPopup(&rp, "Again");
  // The awaited record map hides it from the receive thread.
  std::thread([&] { f().RecordMapArrived(true); }).join();
  ASSERT_TRUE(testutil::WaitFor([&] { return !rp.BusyPopupShown(); }));
}

TEST_F(Panels, ClientSettingsAndTheViewerPathByEdition) {
  struct Row {
    int vendor;
    std::string config;
    std::string viewer;
  };
  // The first two rows have no settings file and show the edition's default path. In the third the
  // path comes from the file: its keys count from 1 and ProgramPath from 0, so ExtAppPath3 is
  // program 2.
  const Row rows[] = {
      {0, "", "C:\\Program Files\\DVR\\BackupViewer\\LXBackupView.exe"},
      {5, "", "C:\\Program Files\\DVR\\Backup Viewer\\Backup Viewer.exe"},
      {6, "[EXTApp]\r\nExtAppPath3=/opt/viewer\r\n", "/opt/viewer"},
  };
  for (const Row& r : rows) {
    std::vector<std::pair<std::string, std::string>> files;
    if (!r.config.empty()) files.push_back({"ClientConfig.ini", r.config});
    // The settings are read while the window starts, so each row needs a window of its own, with
    // its file written beforehand.
    FrameEnv e(r.vendor, FrameParts(), "", files);
    ASSERT_TRUE(e.created);
    EXPECT_EQ(e.app->Settings().ProgramPath(2), r.viewer) << r.vendor;
    EXPECT_EQ(e.app->Settings().ProgramName(0), "App 1");
    EXPECT_EQ(e.app->Settings().SearchTimerInterval(), 100);
    EXPECT_EQ(e.app->Settings().LiveQuality(), 12);
    EXPECT_EQ(e.frame->AlarmBeep().enabled, 1);
  }
  FrameEnv e(
      0, FrameParts(), "",
      {{"ClientConfig.ini", "[DOBeep]\r\nEnable=0\r\nMotion=1\r\n[Search]\r\nLiveScale=2\r\nLiveQuality=5\r\n"}});
  EXPECT_EQ(e.frame->AlarmBeep().enabled, 0);
  EXPECT_EQ(e.frame->AlarmBeep().onMotion, 1);
  // Both values share one byte, quality in the upper half and scale in the lower: 5 and 2 make
  // 0x52.
  EXPECT_EQ(e.app->Settings().LiveSettings(), 0x52);
}

TEST_F(Panels, WithoutALanguageFileTheWindowComesUpThenCloses) {
  testutil::TempDir empty;
  // Set before the window is created, because the language file is looked for during the start.
  // The inner block then destroys the window before the folder is set back.
  plat::SetProgramFolder(empty.path());
  {
    FrameEnv e;
    // A missing language file does not make the start fail: the window is created, the user is
    // told, and the close follows once events run.
    ASSERT_TRUE(e.created);
    ASSERT_FALSE(e.boxes.Texts().empty());
    EXPECT_EQ(e.boxes.Texts()[0], "There is no Language file. Check it please.");
    EXPECT_TRUE(e.frame->LanguageFile().empty());
    ASSERT_TRUE(testutil::WaitFor([&] { return !e.frame->isVisible(); }));
  }
  plat::SetProgramFolder("");
}

// With both rights already granted there is no grade to ask the server for, so pressing search
// must send no request and leave nothing waiting for an answer.
TEST_F(Panels, TypeEightWithBothRightsAsksNoGradeAndStaysLive) {
  Start(4);
  app().Server().SetType(8);
  app().Server().SetConfigRight(1);
  app().Server().SetSearchRight(1);
  f().RightPanel().MainMenu().OnSearch();
  EXPECT_TRUE(env->session->Sent(CMD_USER_GRADE_REQUEST).empty());
  EXPECT_EQ(app().ScreenMode(), 0);
  EXPECT_FALSE(app().UserGradeWaiting());
}

}  // namespace
