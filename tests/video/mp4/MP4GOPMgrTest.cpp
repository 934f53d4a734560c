// The search player's slots, frame choice, due test, end of data and
// requests.
#include <gtest/gtest.h>

#include "tests/video/mp4/Mp4SearchEnv.h"

namespace {

using namespace mp4test;

class GopPlayer : public SearchEnv {
 protected:
  // Channel 0 searched; the first step already taken, so a group only fills.
  void Begin() {
    Start(1);
    ctl.Player(0).SetStarted();
  }
  CMP4GOPMgr& P() { return ctl.Player(0); }
};

TEST_F(GopPlayer, ThreeSlotsInTheOnePaneLayoutTwoOtherwise) {
  for (int layout = 1; layout <= 9; ++layout) {
    host.layout = layout;
    Start(1);
    EXPECT_EQ(P().SlotCount(), layout == 1 ? 3 : 2) << layout;
  }
}

TEST_F(GopPlayer, StartSetsTheClockToTheMinuteAndStopClearsAll) {
  Begin();
  EXPECT_EQ(host.base.load(), SearchStartMs());
  EXPECT_EQ(P().CurrentTime(), static_cast<uint64_t>(SearchStartMs()));
  EXPECT_EQ(P().Channel(), 0);
  P().Stop();
  EXPECT_FALSE(P().Running());
  EXPECT_EQ(P().Channel(), -1);
  EXPECT_EQ(P().CurrentTime(), ~0ull);
  EXPECT_EQ(P().NextFrame(1), 0);
}

struct ChoiceCase {
  const char* name;
  int speed, direction;
  std::vector<std::pair<int64_t, uint8_t>> frames;  // time after the clock, mark
  bool received;                                    // OnGOPReceived, else NextFrame
  int result;
  int64_t shown;  // time of the frame shown (result 1)
};

class FrameChoice : public GopPlayer, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(FrameChoice, PicksAndTimesFrames) {
  const ChoiceCase c = GetParam();
  Begin();
  std::vector<mp4::MP4FrameDesc> frames;
  for (const auto& f : c.frames) frames.push_back(VideoAt(static_cast<uint64_t>(SearchStartMs() + f.first), f.second));
  Group(0, GroupOf(frames, 5000));
  host.speed = c.speed;
  host.direction = c.direction;
  EXPECT_EQ(c.received ? P().OnGOPReceived(1) : P().NextFrame(1), c.result);
  if (c.result == 1) {
    EXPECT_EQ(static_cast<int64_t>(P().CurrentTime()), SearchStartMs() + c.shown);
    ASSERT_EQ(host.output.frames.size(), 1u);
    const int64_t t = SearchStartMs() + c.shown;
    EXPECT_EQ(host.output.frames[0].seconds, ServerPictureSeconds(static_cast<uint64_t>(t / 1000), 0, 0));
    EXPECT_EQ(host.output.frames[0].milliseconds, t % 1000);
  } else {
    EXPECT_TRUE(host.output.frames.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameChoice,
    ::testing::Values(
        ChoiceCase{"frame_61s_behind_skipped_59s_shown", 1, 1, {{-61000, 0}, {-59000, 0}}, false, 1, -59000},
        ChoiceCase{"exactly_30ms_ahead_drawn_by_next_frame", 1, 1, {{30, 0}}, false, 1, 30},
        ChoiceCase{"exactly_30ms_ahead_held_by_group_step", 1, 1, {{30, 0}}, true, 2, 0},
        ChoiceCase{"31ms_ahead_held", 1, 1, {{31, 0}}, false, 2, 0},
        ChoiceCase{"backward_shows_only_marked", 1, -1, {{0, 0}, {-400, 48}}, false, 1, -400},
        ChoiceCase{"backward_holds_a_frame_past_the_step", 1, -1, {{-501, 48}}, false, 2, 0},
        ChoiceCase{"fast_forward_shows_only_marked", 2, 1, {{0, 0}, {200, 48}}, false, 1, 200},
        ChoiceCase{"fast_forward_steps_500ms", 2, 1, {{500, 48}}, false, 1, 500},
        ChoiceCase{"no_direction_shows_at_once", 1, 0, {{5000, 0}}, false, 1, 5000}),
    [](const ::testing::TestParamInfo<ChoiceCase>& i) { return std::string(i.param.name); });

TEST_F(GopPlayer, SkippedSlotEndsPlaybackUntilStart) {
  Begin();
  Report(0);  // nothing recorded: slot 0 marked 254
  EXPECT_EQ(P().Slot(0).state, GOPSlot::kSkipped);
  EXPECT_EQ(P().OnGOPReceived(1), 3);
  EXPECT_FALSE(P().EndOfData());
  EXPECT_EQ(P().NextFrame(1), 3);
  EXPECT_TRUE(P().EndOfData());
  Group(0, At({0}));  // a group after all (slot 1)
  EXPECT_EQ(P().NextFrame(1), 3);
  Begin();
  EXPECT_EQ(P().NextFrame(1), 4);  // waiting for data again
}

TEST_F(GopPlayer, NoRequestWhilePlayAndWriteSlotCoincide) {
  Begin();
  Group(0, At({0, 40}));
  P().SetBufferingFinished(true);
  EXPECT_EQ(P().PlayForward(), 1);
  EXPECT_TRUE(host.gops.empty());
  EXPECT_TRUE(P().TimerMark());
  P().Pause();
  EXPECT_FALSE(P().TimerMark());
}

// A free slot is asked for once, in the call's direction with its flag;
// while that group is on its way no call asks again, so no group arrives
// without a slot to go to.
struct AskCase {
  const char* name;
  void (*call)(CMP4GOPMgr&);
  GopRequest want;
};
void PrintTo(const AskCase& c, std::ostream* os) { *os << c.name; }

class FreeSlotAsk : public GopPlayer, public ::testing::WithParamInterface<AskCase> {};

TEST_P(FreeSlotAsk, AsksOnceUntilTheGroupIsIn) {
  Begin();
  Group(0, At({0, 40}));
  Report(0);  // the group is in: the write slot moves on
  GetParam().call(P());
  EXPECT_EQ(host.gops, std::vector<GopRequest>{GetParam().want});
  P().PlayForward();
  P().PlayBackward();
  P().SetDirection(1);
  P().SetDirection(2);
  EXPECT_EQ(host.gops.size(), 1u);
  Group(0, At({1000}));
  Report(0);
  P().PlayBackward();  // both slots full
  EXPECT_EQ(host.gops.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FreeSlotAsk,
    ::testing::Values(AskCase{"play_forward", [](CMP4GOPMgr& p) { p.PlayForward(); }, {1, 0, 0, 0}},
                      AskCase{"play_backward", [](CMP4GOPMgr& p) { p.PlayBackward(); }, {2, 0, 0, 1}},
                      AskCase{"direction_forward", [](CMP4GOPMgr& p) { p.SetDirection(1); }, {1, 0, 0, 1}},
                      AskCase{"direction_backward", [](CMP4GOPMgr& p) { p.SetDirection(2); }, {2, 0, 0, 1}}),
    [](const ::testing::TestParamInfo<AskCase>& i) { return std::string(i.param.name); });

// Stop and BackPlay while the group asked for by forward play is still on
// its way: that group fills the free slot and backward play goes on from it
// instead of waiting for ever on a slot whose group was dropped.
TEST_F(GopPlayer, BackPlayWhileAGroupIsOnItsWayGoesBack) {
  LogLines log;
  Begin();
  // The server: a group a second, the requests answered in order.
  int64_t at = 0;
  size_t answered = 0;
  auto serve = [&] {
    for (; answered < host.gops.size(); ++answered) {
      at += host.gops[answered].direction == CMP4GOPMgr::kBackward ? -1000 : 1000;
      Group(0, At({at}));
      Report(0);
    }
  };
  Group(0, At({0}));
  Report(0);
  P().PlayForward();
  serve();
  EXPECT_EQ(P().NextFrame(1), 1);
  host.base += 1000;
  EXPECT_EQ(P().NextFrame(1), 1);  // into slot 1; slot 0's group is asked for
  ASSERT_EQ(host.gops.size(), 2u);
  P().Pause();
  host.direction = -1;
  P().PlayBackward();
  serve();
  // The playback bar's 500 ms ticks, the clock held while a player waits.
  for (int tick = 0; tick < 20; ++tick) {
    if (P().NextFrame(CMP4GOPMgr::kBackward) != CMP4GOPMgr::kWaiting) host.base -= 500;
    serve();
  }
  EXPECT_LT(static_cast<int64_t>(P().CurrentTime()), SearchStartMs() - 5000);
  EXPECT_FALSE(log.Has("still in play"));
}

TEST_F(GopPlayer, PlayMovesIntoTheNextSlotAndAsksForTheFollowingGroup) {
  Begin();
  Group(0, At({0}));
  Report(0);
  Group(0, At({1000}));
  Report(0);
  EXPECT_EQ(P().NextFrame(1), 1);
  EXPECT_EQ(P().NextFrame(1), 2);  // the next slot's frame is a second ahead
  EXPECT_EQ(P().PlaySlot(), 1);
  EXPECT_EQ(P().Slot(0).state, GOPSlot::kEmpty);
  EXPECT_EQ(host.gops, (std::vector<GopRequest>{{1, 0, 0, 0}}));
  host.base += 1000;
  EXPECT_EQ(P().NextFrame(1), 1);
  EXPECT_EQ(P().NextFrame(1), 4);  // slot 0 is being refilled
  host.speed = 2;
  Group(0, At({2000}));
  Report(0);
  host.base = SearchStartMs() + 2000;
  EXPECT_EQ(P().NextFrame(2), 1);  // fast: every frame is marked here
  EXPECT_EQ(host.gops.back(), (GopRequest{2, 0, 1, 1}));
}

TEST_F(GopPlayer, GroupsBeyondTheSlotOrForAStoppedPlayerAreCutOrDropped) {
  LogLines log;
  Begin();
  std::vector<uint64_t> times;
  for (int i = 0; i < 300; ++i) times.push_back(static_cast<uint64_t>(SearchStartMs() + i));
  Group(0, GroupAt(times, 5000));
  EXPECT_EQ(P().Slot(0).frameCount, 216);
  EXPECT_TRUE(log.Has("only the first 216 kept"));
  EXPECT_EQ(P().NextFrame(1), 1);
  Group(5, At({0}, 5));
  EXPECT_TRUE(log.Has("channel 5 dropped"));
  EXPECT_FALSE(ctl.Player(5).Running());
  // A group for a slot still in play is not written over it.
  Report(0);
  Group(0, At({100}));
  Report(0);
  Group(0, At({200}));
  EXPECT_TRUE(log.Has("slot 0 is still in play"));
}

}  // namespace
