// The search start, the buffering reports, the start of play, the play-time
// calibration and the frame steps over several channels.
#include <gtest/gtest.h>

#include "support/TestUtil.h"
#include "tests/video/mp4/Mp4SearchEnv.h"
#include "video/mp4/Mp4HostLink.h"

namespace {

using namespace mp4test;

using SearchControl = SearchEnv;

TEST(ServerPictureTime, IsTheServersWallClockAsThisMachinesSeconds) {
  // 2026-01-02 00:00:00 UTC at a server 9 hours east with daylight saving:
  // 10:00 there.
  const int64_t s = ServerPictureSeconds(1767312000ull, -540, 1);
  const std::time_t t = static_cast<std::time_t>(s);
  std::tm tm{};
  localtime_r(&t, &tm);
  EXPECT_EQ(tm.tm_mday, 2);
  EXPECT_EQ(tm.tm_hour, 10);
  EXPECT_EQ(tm.tm_min, 0);
}

TEST_F(SearchControl, StartShowsTheDialogAndAsksEveryChannel) {
  Start(0b1010);
  EXPECT_EQ(host.dialogCaption, "MPEG-4 Search Buffering ...");
  EXPECT_EQ(host.dialogMode, 1);
  EXPECT_EQ(host.dialogRange, 2);
  EXPECT_TRUE(host.dialogShown);
  EXPECT_EQ(host.searchStarts, (std::vector<int>{1, 3}));
  EXPECT_TRUE(ctl.Player(1).Running());
  EXPECT_FALSE(ctl.Player(0).Running());
  EXPECT_FALSE(ctl.BufferingFinished());
  EXPECT_TRUE(ctl.SearchStarting());
}

TEST_F(SearchControl, OnePaneLayoutAsksForTheSecondGroupBeforePlayStarts) {
  host.layout = 1;
  Start(1u << 2);
  Group(2, At({0, 40}, 2));
  EXPECT_EQ(host.gops, (std::vector<GopRequest>{{1, 2, 0, 0}}));
  EXPECT_TRUE(host.output.frames.empty());
  Report(2);
  EXPECT_FALSE(host.dialogShown);
  EXPECT_TRUE(ctl.BufferingFinished());
  Group(2, At({1000}, 2));
  ASSERT_EQ(host.output.frames.size(), 1u);
  EXPECT_EQ(host.output.frames[0].channel, 2);
  EXPECT_EQ(ctl.Player(2).CurrentTime(), static_cast<uint64_t>(SearchStartMs()));
  EXPECT_EQ(host.gops.size(), 1u);
  EXPECT_GE(host.playTimeUpdates, 1);
}

TEST_F(SearchControl, SameTimeZoneLeavesTheBaseWhereTheFirstStepPutsIt) {
  LogLines log;
  Start(1);
  Group(0, At({-2000, -1960}));
  EXPECT_TRUE(ctl.Calibrated());
  EXPECT_FALSE(log.Has("PlayTime Calibration OK"));
  ASSERT_EQ(host.output.frames.size(), 1u);
  EXPECT_EQ(host.base.load(), SearchStartMs() - 2000);  // earlier by less than a minute
}

TEST_F(SearchControl, OtherTimeZoneTakesTheServersTimeOnce) {
  LogLines log;
  Start(0b11);
  const int64_t twoHours = 7200000;
  framegen::Mp4Group g = At({twoHours, twoHours + 40});
  for (size_t i = 0; i < g.frameCount; ++i) {
    mp4::MP4FrameDesc d = mp4::ReadDesc(g.desc.data() + i * 32);
    d.timeZone = -120;
    mp4::WriteDesc(d, g.desc.data() + i * 32);
  }
  Group(0, g);
  EXPECT_TRUE(log.Has("PlayTime Calibration OK"));
  EXPECT_EQ(host.base.load(), SearchStartMs() + twoHours);
  EXPECT_EQ(ctl.ServerTimeZone(), -120);
  // The frame is drawn at the server's local time.
  ASSERT_EQ(host.output.frames.size(), 1u);
  EXPECT_EQ(host.output.frames[0].seconds,
            ServerPictureSeconds(static_cast<uint64_t>((SearchStartMs() + twoHours) / 1000), -120, 0));
  // A later group of another channel does not calibrate again.
  Group(1, At({0}, 1));
  EXPECT_EQ(host.base.load(), SearchStartMs() + twoHours);
}

// A frame time past the year 9999 from the server (the first group of a
// search in another time zone) is refused before it becomes milliseconds: the
// play time stays and the frame is never shown; the group's other frames play.
TEST_F(SearchControl, FrameTimesPastTheYear9999AreRefused) {
  for (uint64_t seconds : {uint64_t{0x7FFFFFFFFFFFFFFF}, mp4::kMaxSeconds + 1, ~uint64_t{0}}) {
    SCOPED_TRACE(seconds);
    LogLines log;
    host.output.frames.clear();
    Start(1);
    framegen::Mp4Group g = At({0, 10});
    for (size_t i = 0; i < g.frameCount; ++i) {
      mp4::MP4FrameDesc d = mp4::ReadDesc(g.desc.data() + i * 32);
      d.timeZone = -120;
      if (i == 0) d.seconds = seconds;
      mp4::WriteDesc(d, g.desc.data() + i * 32);
    }
    Group(0, g);
    EXPECT_FALSE(log.Has("PlayTime Calibration OK"));
    EXPECT_TRUE(log.Has("refused"));
    ASSERT_EQ(host.output.frames.size(), 1u);
    EXPECT_EQ(ctl.Player(0).CurrentTime(), static_cast<uint64_t>(SearchStartMs() + 10));
    EXPECT_EQ(host.base.load(), SearchStartMs());
  }
}

// The machine's zone as the players compare it with the server's: the
// standard offset, daylight saving apart. In a zone with daylight saving all
// year (summer every day) a server of the same zone in summer is not
// calibrated; one in winter time or in another zone is.
TEST(Mp4Calibration, AServerOfTheSameZoneInSummerIsNotCalibrated) {
  testutil::TimeZoneScope tz("CET-1CEST,0/0,J365/25");
  std::atomic<int64_t> base{0};
  CMp4HostLink host(base);  // no window host: the machine's own zone
  int west = 0, daylight = 0;
  host.LocalTimeZone(&west, &daylight);
  EXPECT_EQ(west, -60);
  EXPECT_EQ(daylight, 1);
  const struct {
    int zone;
    uint32_t daylight;
    bool calibrated;
  } cases[] = {{-60, 1, false}, {-60, 0, true}, {-120, 1, true}, {-540, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.zone) + " " + std::to_string(c.daylight));
    LogLines log;
    CMp4SearchControl ctl(host, nullptr);
    ctl.StartMp4Search(1, 0, 2026, 7, 1, 10, 0);
    framegen::Mp4Group g = GroupAt({static_cast<uint64_t>(base.load()) + 5000}, 5000);
    mp4::MP4FrameDesc d = mp4::ReadDesc(g.desc.data());
    d.timeZone = static_cast<int16_t>(c.zone);
    mp4::WriteDesc(d, g.desc.data());
    ctl.OnGopFirst(0, g.frameCount, c.daylight, g.desc.data());
    EXPECT_TRUE(ctl.Calibrated());
    EXPECT_EQ(log.Has("PlayTime Calibration OK"), c.calibrated);
    ctl.StopAllMp4Channels();
  }
}

TEST_F(SearchControl, ChannelWithNothingRecordedFinishesBufferingAndEndsAtOnce) {
  Start(0b11);
  Group(0, At({0}));
  Report(0);
  EXPECT_EQ(host.dialogPos, 1);
  EXPECT_TRUE(host.dialogShown);
  Report(1);
  EXPECT_EQ(host.dialogPos, 2);
  EXPECT_FALSE(host.dialogShown);
  EXPECT_TRUE(ctl.BufferingFinished());
  Report(1);  // later reports step nothing
  EXPECT_EQ(host.dialogPos, 2);
  EXPECT_EQ(ctl.Player(1).NextFrame(1), 3);
}

TEST_F(SearchControl, AnswerBeforeTheSendReturnsFinishesBufferingAndPlayAsksOn) {
  host.answerSearchStart = [this](uint16_t c) {
    Group(c, At({0}, c));
    Report(c);
  };
  Start(0b11);
  EXPECT_TRUE(ctl.BufferingFinished());
  EXPECT_FALSE(host.dialogShown);
  ctl.PlayMp4Forward(0b11);
  EXPECT_EQ(host.gops, (std::vector<GopRequest>{{1, 0, 0, 0}, {1, 1, 0, 0}}));
}

TEST_F(SearchControl, CancelStopsEveryPlayerAndIgnoresLaterReports) {
  Start(0b101);
  ctl.CancelBuffering();
  for (int c = 0; c < 16; ++c) EXPECT_FALSE(ctl.Player(c).Running()) << c;
  EXPECT_TRUE(ctl.BufferingFinished());
  const int pos = host.dialogPos;
  Report(0);
  EXPECT_EQ(host.dialogPos, pos);
}

// Each channel's player holds one group; the step moves the clock.
struct StepCase {
  const char* name;
  bool forward;
  int speed;
  int64_t frame0, frame1;  // after the clock; marked 48
  int64_t clockAfter;      // after the clock before
};

class FrameStep : public SearchEnv, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FrameStep, MovesThePlayTime) {
  const StepCase c = GetParam();
  Start(0b11);
  ctl.Player(0).SetStarted();
  ctl.Player(1).SetStarted();
  Group(0, At({c.frame0}));
  Group(1, At({c.frame1}, 1));
  host.speed = c.speed;
  host.direction = c.forward ? 1 : -1;
  const int updates = host.playTimeUpdates;
  if (c.forward)
    ctl.StepMp4Forward(0b11);
  else
    ctl.StepMp4Backward(0b11);
  EXPECT_EQ(host.base.load(), SearchStartMs() + c.clockAfter);
  EXPECT_EQ(host.playTimeUpdates, updates + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameStep,
                         ::testing::Values(StepCase{"forward_to_the_earliest_shown", true, 1, 20, 10, 10},
                                           StepCase{"backward_to_the_latest_shown", false, 1, -20, -10, -10},
                                           StepCase{"forward_every_player_held_30ms", true, 1, 900, 800, 30},
                                           StepCase{"forward_fast_every_player_held_500ms", true, 2, 900, 800, 500},
                                           StepCase{"backward_every_player_held_500ms", false, 1, -900, -800, -500},
                                           StepCase{"backward_fast_every_player_held_1000ms", false, 2, -900, -800,
                                                    -1000},
                                           StepCase{"one_held_one_shown", true, 1, 900, 10, 10}),
                         [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

}  // namespace
