// The playback bar in the main window: the search requests it queues and
// their bytes on the wire, step play paced by the server's status replies,
// the hour, minute, camera and slider controls, and the MPEG-4 engine of
// server type 9 against fake players.
#include <gtest/gtest.h>

#include "SearchEnv.h"
#include "platform/ByteIO.h"
#include "support/ServerInfoSetup.h"

using searchtest::SearchEnv;
using Bytes = std::vector<uint8_t>;

namespace {

class PlaybackBarTest : public testing::Test {
 protected:
  void Start(int type, int vendor = 0) {
    env = std::make_unique<SearchEnv>(vendor, 16, type);
    env->frame().RightPanel().MainMenu().EnterSearch(true);
    // Cameras 0 and 1 are the user's, the 2X2 layout shows 0 to 3.
    testutil::ChangeServerInfo(env->app().Server(), [](CServerInfoBuilder& b) { b.SetUserCameraMask(0, 0x3); });
    env->frame().LayoutMenu().SelectLayout(2);
    env->app().Search().SetId(5);
    TheSearchClock().Set(2005, 3, 14, 13, 5);
    env->Pump();
    env->session().Clear();
  }
  void TearDown() override { env.reset(); }
  CPlaybackBar& bar() { return env->bar(); }
  std::vector<Bytes> Sent() {
    env->Pump();
    auto s = env->session().Sent();
    env->session().Clear();
    return s;
  }
  std::unique_ptr<SearchEnv> env;
};

TEST_F(PlaybackBarTest, RequestsOnTheWire) {
  ASSERT_NO_FATAL_FAILURE(Start(1));
  EXPECT_EQ(bar().GetPlayChannelMask(), 0x3u);
  const struct {
    int type;
    std::function<void(CPlaybackBar&)> act;
    Bytes want;
  } cases[] = {
      {1, [](CPlaybackBar& b) { b.RequestFrameAtSearchClock(); }, {0x1B, 0x00, 0x63, 0x00, 0x05, 0x00, 0x03, 0x00, 0x00,
                                                                   0x00, 0xD5, 0x07, 0x03, 0x00, 0x00, 0x00, 0x0E, 0x00,
                                                                   0x0D, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {8, [](CPlaybackBar& b) { b.RequestFrameAtSearchClock(); }, {0x1B, 0x08, 0x63, 0x00, 0x05, 0x00, 0x03, 0x00, 0x00,
                                                                   0x00, 0xD5, 0x07, 0x03, 0x00, 0x00, 0x00, 0x0E, 0x00,
                                                                   0x0D, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {1, [](CPlaybackBar& b) { b.OnNextFrame(); }, {0x17, 0x00, 0x63, 0x00, 0x05, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01}},
      {8, [](CPlaybackBar& b) { b.OnNextFrame(); }, {0x17, 0x00, 0x63, 0x00, 0x05, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00}},
      {1, [](CPlaybackBar& b) { b.OnPrevFrame(); }, {0x18, 0x00, 0x63, 0x00, 0x05, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01}},
      {1, [](CPlaybackBar& b) { b.OnFirst(); }, {0x19, 0x00, 0x63, 0x00, 0x05, 0x00, 0x03, 0x00, 0x00, 0x00}},
      {1, [](CPlaybackBar& b) { b.OnLast(); }, {0x1A, 0x00, 0x63, 0x00, 0x05, 0x00, 0x03, 0x00, 0x00, 0x00}},
      {8, [](CPlaybackBar& b) { b.OnLast(); }, {0x1A, 0x08, 0x63, 0x00, 0x05, 0x00, 0x03, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    env->app().Server().SetType(static_cast<uint8_t>(c.type));
    c.act(bar());
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], c.want) << "type " << c.type << " record " << int(c.want[0]);
  }
  // The detail view's unknown time, or a date off the calendar: nothing.
  env->app().Server().SetType(1);
  TheSearchClock().Set(2005, 3, 14, -1, -1);
  bar().RequestFrameAtSearchClock();
  TheSearchClock().Set(2031, 1, 1, 0, 0);
  bar().OnNextFrame();
  EXPECT_TRUE(Sent().empty());
}

TEST_F(PlaybackBarTest, StepPlayWaitsForEachStatusAndTheFifthStops) {
  ASSERT_NO_FATAL_FAILURE(Start(1));
  env->app().Settings().SetSearchTimerInterval(5);  // kept to 30 ms at least
  bar().OnPlay();
  EXPECT_TRUE(bar().PlayLit());
  EXPECT_EQ(bar().PlayState(), IPlaybackBar::kPlayingForward);
  EXPECT_EQ(bar().PlayDirection(), 1);
  EXPECT_TRUE(bar().IsTimerRunning(CPlaybackBar::kStepTimer));
  // Back from live the step mark is clear: ticks send nothing.
  env->app().Search().SetStep(false);
  for (int i = 0; i < 3; ++i) bar().OnTimer(CPlaybackBar::kStepTimer);
  EXPECT_TRUE(Sent().empty());
  // A status reply of this server lets one step through, which clears the mark again.
  env->Receive(svr::SearchStatus(99));
  bar().OnTimer(CPlaybackBar::kStepTimer);
  bar().OnTimer(CPlaybackBar::kStepTimer);
  auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], CMD_PLAY_FORWARD);
  EXPECT_FALSE(env->app().Search().Step());
  // BackPlay switches direction at once.
  bar().OnBackPlay();
  EXPECT_EQ(bar().PlayDirection(), -1);
  EXPECT_FALSE(bar().PlayLit());
  env->Receive(svr::SearchStatus(99));
  bar().OnTimer(CPlaybackBar::kStepTimer);
  sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], CMD_PLAY_BACKWARD);
  // Four statuses without a frame leave it playing; the fifth stops it.
  env->app().Search().SetStatusCount(0);
  for (int i = 0; i < 4; ++i) env->Receive(svr::SearchStatus(99));
  EXPECT_EQ(bar().PlayState(), IPlaybackBar::kPlayingBackward);
  env->Receive(svr::SearchStatus(99));
  EXPECT_EQ(bar().PlayState(), IPlaybackBar::kStopped);
  EXPECT_EQ(bar().PlayDirection(), 0);
  EXPECT_EQ(bar().Button(CPlaybackBar::kElStop).m_bPressed, 1);
  EXPECT_FALSE(bar().IsTimerRunning(CPlaybackBar::kStepTimer));
  // The speed list means nothing to this server.
  bar().OnSpeedChange(4);
  EXPECT_EQ(bar().Mp4PlayMode(), 0);
}

TEST_F(PlaybackBarTest, HourMinuteSliderAndCameraControls) {
  ASSERT_NO_FATAL_FAILURE(Start(1));
  auto gotoTime = [this] {
    const auto sent = Sent();
    EXPECT_EQ(sent.size(), 1u);
    if (sent.empty()) return std::make_pair(-1, -1);
    plat::RecordReader r(sent[0].data(), sent[0].size());
    EXPECT_EQ(r.u8(0), CMD_PLAY_GOTO);
    return std::make_pair(static_cast<int>(r.u16(18)), static_cast<int>(r.u16(20)));
  };
  TheSearchClock().Set(2005, 3, 14, 23, 30);
  bar().OnHourUp();
  EXPECT_EQ(gotoTime(), std::make_pair(23, 59));
  EXPECT_EQ(bar().HourText(), "23");
  EXPECT_EQ(bar().MinuteText(), "59");
  TheSearchClock().Set(2005, 3, 14, 10, 58);
  // The minute button held for a second counted two minutes; its click adds its own.
  bar().OnTimer(CPlaybackBar::kMinuteUpTimer);
  bar().OnTimer(CPlaybackBar::kMinuteUpTimer);
  EXPECT_EQ(bar().PendingMinuteSteps(), 2);
  EXPECT_EQ(bar().MinuteText(), "00");  // the preview: three ahead, into the next hour
  EXPECT_EQ(bar().HourText(), "11");
  bar().OnMinuteUp();
  EXPECT_EQ(gotoTime(), std::make_pair(11, 0));
  EXPECT_EQ(bar().PendingMinuteSteps(), 0);
  // Releasing the slider at 105 of 210 pixels goes to 12:00; pressing it stops.
  ASSERT_EQ(bar().TimelineGeometry().width, 210);
  bar().OnPlay();
  bar().OnMessage(WM_TRACK_PRESSED, 0, 0);
  EXPECT_EQ(bar().PlayState(), IPlaybackBar::kStopped);
  bar().TimeSlider().SetPos(105);
  bar().OnSliderRelease();
  EXPECT_EQ(gotoTime(), std::make_pair(12, 0));
  EXPECT_EQ(bar().TimeSlider().GetPos(), 105);
  // Camera steppers wrap within the server's cameras.
  IDisplayWnd& d = *env->frame().Display();
  testutil::ChangeServerInfo(env->app().Server(), [](CServerInfoBuilder& b) { b.SetUserCameraMask(0, 0xFFFF); });
  d.SetSelectedCamera(15);
  bar().OnChannelUp();
  EXPECT_EQ(d.SelectedCamera(), 0);
  EXPECT_EQ(bar().ChannelText(), "01");
  bar().OnChannelDown();
  EXPECT_EQ(d.SelectedCamera(), 15);
  // A server without cameras: the steppers do nothing.
  testutil::ChangeServerInfo(env->app().Server(), [](CServerInfoBuilder& b) { b.SetCameraCount(0); });
  bar().OnChannelUp();
  bar().OnChannelDown();
  EXPECT_EQ(d.SelectedCamera(), 15);
}

TEST_F(PlaybackBarTest, TheSliderFollowsTheSearchTimeInBothEditions) {
  for (int vendor : {kEditionStandard, kEditionBackup}) {
    SCOPED_TRACE(vendor);
    ASSERT_NO_FATAL_FAILURE(Start(1, vendor));
    CTrackSlider& slider = bar().TimeSlider();
    ASSERT_TRUE(slider.isVisible());
    TheSearchClock().Set(2005, 3, 14, 12, 0);
    bar().SyncSlider();
    EXPECT_NEAR(slider.GetPos(), slider.width() / 2, slider.width() / 10) << "noon halfway along";
    TheSearchClock().Set(2005, 3, 14, 18, 0);
    bar().SyncSlider();
    EXPECT_NEAR(slider.GetPos(), slider.width() * 3 / 4, slider.width() / 10);
    env.reset();
  }
}

TEST_F(PlaybackBarTest, Mp4PlayersTimersAndTheClock) {
  ASSERT_NO_FATAL_FAILURE(Start(9));
  searchtest::FakeMp4& mp4 = *env->mp4;
  CVideoDecodeMgr& decoder = env->app().Streams().Decoder();
  // A go-to starts the search of the cameras to play.
  bar().RequestFrameAtSearchClock();
  EXPECT_TRUE(mp4.Has("start 3 0 2005-03-14 13:05"));
  EXPECT_TRUE(mp4.Has("stop all"));
  EXPECT_TRUE(Sent().empty()) << "no step records for this server";
  // Play in 1X1 at speed 1: the sound, then frames after the 2 s start timer.
  env->frame().LayoutMenu().SelectLayout(1);
  mp4.calls.clear();
  bar().OnPlay();
  EXPECT_TRUE(mp4.Has("forward 1"));
  EXPECT_TRUE(mp4.Has("audio start"));
  EXPECT_TRUE(mp4.Has("audio resume"));
  EXPECT_TRUE(bar().IsTimerRunning(CPlaybackBar::kStartTimer));
  EXPECT_FALSE(bar().IsTimerRunning(CPlaybackBar::kFrameTimer));
  bar().OnTimer(CPlaybackBar::kStartTimer);
  EXPECT_FALSE(bar().IsTimerRunning(CPlaybackBar::kStartTimer));
  EXPECT_TRUE(bar().IsTimerRunning(CPlaybackBar::kFrameTimer));
  // Each tick pulls a frame of every camera and moves the clock 31 ms.
  decoder.SetPlayTimeBase(1000000);
  bar().OnFrameTimer();
  EXPECT_EQ(decoder.PlayTimeBase(), 1000031);
  EXPECT_EQ(mp4.pulls.back(), 1);
  // A camera waiting for its group holds the clock and shows the buffering mark.
  mp4.results[0] = 4;
  bar().OnFrameTimer();
  bar().OnFrameTimer();
  EXPECT_EQ(decoder.PlayTimeBase(), 1000031);
  EXPECT_TRUE(mp4.buffering);
  mp4.results[0] = 2;
  bar().OnFrameTimer();
  EXPECT_FALSE(mp4.buffering);
  EXPECT_EQ(decoder.PlayTimeBase(), 1000062);
  // The speed list's other items: 500 ms ticks of 1000 ms, Play restarted.
  bar().OnSpeedChange(3);
  EXPECT_EQ(bar().Mp4PlayMode(), 1);
  EXPECT_TRUE(bar().PlayLit());
  EXPECT_TRUE(bar().IsTimerRunning(CPlaybackBar::kFrameTimer));
  bar().OnFrameTimer();
  EXPECT_EQ(decoder.PlayTimeBase(), 1001062);
  bar().OnSpeedChange(0);
  // BackPlay: always 500 ms ticks, pulling backwards.
  bar().OnBackPlay();
  EXPECT_TRUE(mp4.Has("backward 1"));
  bar().OnFrameTimer();
  EXPECT_EQ(decoder.PlayTimeBase(), 1000562);
  EXPECT_EQ(mp4.pulls.back(), 2);
  // Every camera at its end: stop.
  mp4.results[0] = 3;
  bar().OnFrameTimer();
  EXPECT_EQ(bar().PlayState(), IPlaybackBar::kStopped);
  EXPECT_FALSE(bar().IsTimerRunning(CPlaybackBar::kFrameTimer));
  EXPECT_TRUE(mp4.Has("audio stop"));
  // Stop within the start timer's 2 s leaves the frame timer stopped.
  bar().OnPlay();
  bar().OnStop();
  EXPECT_FALSE(bar().IsTimerRunning(CPlaybackBar::kStartTimer));
  EXPECT_FALSE(bar().IsTimerRunning(CPlaybackBar::kFrameTimer));
  // Next and previous frames step the players in a direction.
  mp4.calls.clear();
  bar().OnNextFrame();
  EXPECT_TRUE(mp4.Has("direction 1 1"));
  EXPECT_TRUE(mp4.Has("step forward 1"));
  bar().OnPrevFrame();
  EXPECT_TRUE(mp4.Has("direction 1 2"));
  EXPECT_TRUE(mp4.Has("step backward 1"));
  // First and Last on a day without a recorded minute: the day's end and its start.
  mp4.calls.clear();
  env->Views().Map(CSearchViews::kPanel).Clear();
  bar().OnFirst();
  EXPECT_EQ(mp4.calls.back(), "start 1 1 2005-03-14 24:00");
  bar().OnLast();
  EXPECT_EQ(mp4.calls.back(), "start 1 1 2005-03-14 00:00");
  // With a map: the first and the last recorded minute, play mode 1.
  std::vector<uint8_t> row(1440, 0);
  row[6 * 60 + 7] = 16;
  row[22 * 60 + 45] = 4;
  env->Views().Map(CSearchViews::kPanel).StoreCamera(2, row.data());
  bar().OnFirst();
  EXPECT_TRUE(mp4.Has("start 1 1 2005-03-14 06:07"));
  bar().OnLast();
  EXPECT_TRUE(mp4.Has("start 1 1 2005-03-14 22:45"));
}

}  // namespace
