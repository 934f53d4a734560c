// The live manager against a recording host: the ring, the pre-roll, the
// playout clock, the lag rule, the end of a stream and bad groups.
#include <gtest/gtest.h>

#include "tests/video/mp4/Mp4TestGroups.h"
#include "video/mp4/MP4AudStreamMgr.h"
#include "video/mp4/MP4LiveMgr.h"

namespace {

using namespace mp4test;

constexpr uint64_t kT0 = 1767312000000ull;  // 2026-01-02 00:00:00 UTC

class LiveMgr : public ::testing::Test {
 protected:
  LiveMgr() : live(host, nullptr) {}
  void Grant(int channel) {
    live.StartLiveStreaming(channel);
    live.SetChannel(channel);
  }
  int Feed(const framegen::Mp4Group& g, uint16_t channel = 3) {
    live.OnGOPHeader(channel, g.frameCount, 0, g.desc.data());
    live.OnGOPData(channel, static_cast<uint32_t>(g.data.size()), g.data.data());
    return live.OnGOPEnd(channel);
  }
  int Tick() {
    const int shown = static_cast<int>(host.output.panes.size());
    live.OnTimer(CMP4LiveMgr::kPlayTimer);
    return static_cast<int>(host.output.panes.size()) - shown;
  }
  FakeHost host;
  CMP4LiveMgr live;
};

TEST_F(LiveMgr, PreRollOfTwoSecondsThenFramesAsTheClockReachesThem) {
  Grant(3);
  EXPECT_EQ(host.liveRequests, std::vector<int>{3});
  EXPECT_EQ(host.dialogCaption, "MPEG-4 Live Buffering ...");
  EXPECT_EQ(host.dialogRange, 2);
  EXPECT_EQ(Feed(GroupAt({kT0, kT0 + 64, kT0 + 100})), 1);
  EXPECT_EQ(host.timers.at(CMP4LiveMgr::kStartTimer), 2000);
  EXPECT_EQ(host.timers.count(CMP4LiveMgr::kPlayTimer), 0u);
  EXPECT_EQ(Feed(GroupAt({kT0 + 1000})), 2);
  EXPECT_EQ(host.dialogPos, 2);
  EXPECT_TRUE(host.output.panes.empty());

  live.OnTimer(CMP4LiveMgr::kStartTimer);
  EXPECT_FALSE(host.dialogShown);
  EXPECT_EQ(host.timers.count(CMP4LiveMgr::kStartTimer), 0u);
  EXPECT_EQ(host.timers.at(CMP4LiveMgr::kPlayTimer), 30);
  EXPECT_EQ(live.PlayClock(), kT0);
  // Clock t0: frame t0 shown; t0+31: t0+64 is exactly clock + 33, held back;
  // t0+62: shown; t0+93: t0+100 shown.
  EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(Tick(), 0);
  EXPECT_EQ(live.FrameIndex(), 0);
  EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(live.PlayClock(), kT0 + 4 * 31);
  ASSERT_EQ(host.output.panes.size(), 3u);
  EXPECT_EQ(host.output.panes[0].channel, 3);
  EXPECT_EQ(host.output.panes[0].width, 176);
  EXPECT_EQ(host.dialogPos, 2);  // the bar stops once playing
  EXPECT_EQ(live.Decoder().Opens(), 1);
}

TEST_F(LiveMgr, WriterFiveAheadSkipsTwoGroupsWithItsLogLine) {
  LogLines log;
  Grant(3);
  for (int i = 0; i < 6; ++i) Feed(GroupAt({kT0 + 1000ull * i}));
  live.OnTimer(CMP4LiveMgr::kStartTimer);
  EXPECT_EQ(Tick(), 1);  // group 0
  EXPECT_EQ(live.PlaySlot(), 0);
  // Group 0 is done: slot 1 is next with the writer at 6, five ahead.
  Tick();
  EXPECT_EQ(live.PlaySlot(), 3);
  EXPECT_EQ(live.WriteSlot(), 6);
  EXPECT_TRUE(log.Has("(Delete 2 GOP) Play:3, Write:6"));
  // The clock jumped to 30 ms before group 3 and its frame is shown.
  EXPECT_EQ(host.output.panes.size(), 2u);
  EXPECT_EQ(live.PlayClock(), kT0 + 3000 - 30 + 31);
}

TEST_F(LiveMgr, FourAheadKeepsEveryGroupAndAMissingGroupWaits) {
  Grant(3);
  for (int i = 0; i < 5; ++i) Feed(GroupAt({kT0 + 1000ull * i}));
  live.OnTimer(CMP4LiveMgr::kStartTimer);
  Tick();
  for (int i = 0; i < 400 && host.output.panes.size() < 5; ++i) Tick();
  EXPECT_EQ(live.PlaySlot(), 4);
  EXPECT_EQ(host.output.panes.size(), 5u);  // no group skipped
  EXPECT_FALSE(live.Waiting());
  EXPECT_EQ(live.PlayNextFrame(), CMP4LiveMgr::kWaiting);  // group 5 not here
  EXPECT_TRUE(live.Waiting());
  Feed(GroupAt({kT0 + 5000}));
  for (int i = 0; i < 60 && host.output.panes.size() < 6; ++i) Tick();
  EXPECT_EQ(host.output.panes.size(), 6u);
  EXPECT_FALSE(live.Waiting());
}

TEST_F(LiveMgr, CameraLeavingTheLayoutEndsTheStream) {
  Grant(3);
  Feed(GroupAt({kT0}));
  live.OnTimer(CMP4LiveMgr::kStartTimer);
  host.layout = 2;  // 2X2: cameras 0 to 3
  live.CheckCameraVisible();
  EXPECT_EQ(live.Channel(), 3);
  host.layout = 5;  // 1P5 with camera 3 only in the main view
  host.paneCameras[3] = 9;
  host.mainView = 3;
  live.CheckCameraVisible();
  EXPECT_EQ(live.Channel(), 3);
  host.mainView = 0;
  live.CheckCameraVisible();
  EXPECT_EQ(live.Channel(), -1);
  EXPECT_EQ(host.selects, std::vector<int>{-1});
  EXPECT_TRUE(host.timers.empty());
  EXPECT_EQ(live.PlayClock(), 0u);
  // Nothing streams: a second end, and late records, do nothing.
  live.EndLiveStreaming();
  EXPECT_EQ(host.selects.size(), 1u);
  EXPECT_EQ(Feed(GroupAt({kT0 + 1000})), 0);
  EXPECT_EQ(live.WriteSlot(), 0);
}

TEST_F(LiveMgr, EndWithNothingRunningSendsNothing) {
  live.EndLiveStreaming();
  EXPECT_TRUE(host.selects.empty());
  EXPECT_TRUE(host.timers.empty());
}

TEST_F(LiveMgr, RecordsOfAnotherChannelAndEmptyGroupsAreDropped) {
  LogLines log;
  Grant(3);
  EXPECT_EQ(Feed(GroupAt({kT0}), 5), 0);
  EXPECT_EQ(live.WriteSlot(), 0);
  // An end with no data: the slot is reused.
  const auto g = GroupAt({kT0});
  live.OnGOPHeader(3, g.frameCount, 0, g.desc.data());
  EXPECT_EQ(live.OnGOPEnd(3), 0);
  EXPECT_TRUE(log.Has("NULL GOP ch:3"));
  EXPECT_EQ(host.timers.count(CMP4LiveMgr::kStartTimer), 0u);
  EXPECT_EQ(Feed(GroupAt({kT0})), 1);
  EXPECT_EQ(host.timers.count(CMP4LiveMgr::kStartTimer), 1u);
}

// A frame time past the year 9999 never sets the play clock and its frame
// is skipped; the group's other frames play.
TEST_F(LiveMgr, FrameTimesPastTheYear9999AreRefused) {
  LogLines log;
  const uint64_t before = live.PlayClock();
  mp4::MP4FrameDesc bad = VideoAt(1000, mp4::kMarkKey);
  bad.seconds = 0x7FFFFFFFFFFFFFFFull;
  Grant(3);
  Feed(GroupOf({bad, VideoAt(1000)}));
  live.OnTimer(CMP4LiveMgr::kStartTimer);
  EXPECT_EQ(live.PlayClock(), before);
  EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(live.FrameIndex(), 1);
  EXPECT_TRUE(log.Has("MP4 live frame 0 skipped"));
}

// Bad descriptors are skipped with a log line; the rest of the group plays.
struct BadFrame {
  const char* name;
  uint32_t offsetShift;  // added to the offset
  int64_t size;          // the size written, -1: as built
  uint16_t width, height;
};

class LiveBadFrame : public LiveMgr, public ::testing::WithParamInterface<BadFrame> {};

TEST_P(LiveBadFrame, IsSkippedAndTheRestPlays) {
  LogLines log;
  const BadFrame b = GetParam();
  framegen::Mp4GroupWriter w;
  mp4::MP4FrameDesc bad = VideoAt(kT0, mp4::kMarkKey);
  bad.width = b.width;
  bad.height = b.height;
  w.AddVideo(bad, KeyFrame());
  w.AddVideo(VideoAt(kT0), KeyFrame());
  framegen::Mp4Group g = w.Take();
  mp4::MP4FrameDesc d = mp4::ReadDesc(g.desc.data());
  d.offset += b.offsetShift;
  if (b.size >= 0) d.size = static_cast<uint32_t>(b.size);
  mp4::WriteDesc(d, g.desc.data());
  Grant(3);
  Feed(g);
  live.OnTimer(CMP4LiveMgr::kStartTimer);
  EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(live.FrameIndex(), 1);
  EXPECT_TRUE(log.Has("MP4 live frame 0 skipped")) << b.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, LiveBadFrame,
                         ::testing::Values(BadFrame{"past the data", 0x7FFFFFF0u, -1, 176, 144},
                                           BadFrame{"size below 8", 0, 7, 176, 144},
                                           BadFrame{"size past the end", 0, 0xFFFFFFFFll, 176, 144},
                                           BadFrame{"no width", 0, -1, 0, 144}, BadFrame{"too wide", 0, -1, 4097, 144},
                                           BadFrame{"too high", 0, -1, 176, 2161}),
                         [](const ::testing::TestParamInfo<BadFrame>& i) {
                           std::string n = i.param.name;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

}  // namespace
