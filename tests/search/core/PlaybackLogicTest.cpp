// The playback bar's rules: steppers, the slider and timeline scales, the
// cameras to play, the first and last recorded minute, the step interval and
// the MPEG-4 frame pacing.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/DvrTypes.h"
#include "search/core/PlaybackLogic.h"

using namespace playback;

namespace {

TEST(Playback, HourAndMinuteSteppers) {
  EXPECT_EQ(HourUp({23, 30}), (TimeOfDay{23, 59}));
  EXPECT_EQ(HourUp({10, 15}), (TimeOfDay{11, 15}));
  EXPECT_EQ(HourDown({0, 30}), (TimeOfDay{0, 0}));
  EXPECT_EQ(HourDown({5, 30}), (TimeOfDay{4, 30}));
  EXPECT_EQ(MinuteUp({23, 59}, 0), (TimeOfDay{23, 59}));
  EXPECT_EQ(MinuteDown({0, 0}, 0), (TimeOfDay{0, 0}));
  EXPECT_EQ(MinuteUp({10, 58}, 2), (TimeOfDay{11, 0}));  // the excess is dropped, not 11:01
  EXPECT_EQ(MinuteUp({10, 30}, 4), (TimeOfDay{10, 35}));
  EXPECT_EQ(MinuteDown({10, 1}, -3), (TimeOfDay{9, 59}));
  EXPECT_EQ(MinuteDown({10, 30}, -2), (TimeOfDay{10, 27}));
  // The preview counts the click's own step.
  EXPECT_EQ(StepPreview({10, 30}, 2), (TimeOfDay{10, 33}));
  EXPECT_EQ(StepPreview({10, 30}, -2), (TimeOfDay{10, 27}));
  EXPECT_EQ(StepPreview({10, 30}, 0), (TimeOfDay{10, 30}));
  EXPECT_EQ(StepPreview({23, 58}, 5), (TimeOfDay{23, 0}));  // the next hour, clamped to 23
  EXPECT_EQ(StepPreview({0, 1}, -5), (TimeOfDay{0, 59}));
}

TEST(Playback, SliderAndTimelineScales) {
  EXPECT_EQ(MinuteAtSlider(105, 210), 720);  // 12:00
  EXPECT_EQ(MinuteAtSlider(210, 210), 1439);
  EXPECT_EQ(MinuteAtSlider(215, 210), 1439);
  EXPECT_EQ(MinuteAtSlider(-4, 210), 0);
  EXPECT_EQ(SliderPosition({12, 0}, 210), 105);
  EXPECT_EQ(SliderPosition({12, 0}, 0), 0);  // no divisor trouble
  // A timeline of 6 pixels or less (or none) falls back to 13 + 210.
  for (const timebar::Box& r : {timebar::Box{7, 9, 13, 18}, timebar::Box{-1, -1, -1, -1}, timebar::Box{7, 9, 7, 18}}) {
    const Timeline t = TimelineFor(r, false);
    EXPECT_EQ(t.x0, 13);
    EXPECT_EQ(t.width, 210);
    EXPECT_EQ(t.top, 20);
    EXPECT_TRUE(t.visible);
  }
  EXPECT_FALSE(TimelineFor({-1, -1, -1, -1}, true).visible);
  EXPECT_EQ(TimelineFor({-1, -1, -1, -1}, true).width, 75);
  const Timeline t = TimelineFor({7, 9, 223, 18}, false);
  EXPECT_EQ(t.x0, 13);
  EXPECT_EQ(t.width, 210);
  EXPECT_EQ(t.top, 20);
  EXPECT_EQ(t.bottom, 27);
  EXPECT_EQ(MinuteAtSlider(30, 0), 205);  // no width: the fallback's 210
}

TEST(Playback, TimelineColours) {
  const timebar::Rgb motion{4, 201, 190}, sensor{11, 219, 60};
  EXPECT_EQ(*TimelineColour(20, 1), motion);
  EXPECT_EQ(*TimelineColour(5, 1), motion);
  EXPECT_EQ(*TimelineColour(3, 1), sensor);
  EXPECT_EQ(*TimelineColour(7, 1), sensor);
  EXPECT_EQ(*TimelineColour(16, 8), (timebar::Rgb{255, 0, 0}));
  EXPECT_EQ(*TimelineColour(17, 8), (timebar::Rgb{100, 100, 100}));
  for (int s : {0, 8, 24, 239, 255}) EXPECT_FALSE(TimelineColour(static_cast<uint8_t>(s), 1)) << s;
}

PlayMaskInput Panes(int mode, int layout) {
  PlayMaskInput in;
  in.displayMode = mode;
  in.layout = layout;
  for (int i = 0; i < 16; ++i) in.paneCameras[static_cast<size_t>(i)] = (i + 2) % 16;
  in.userMask = 0xFFFF;
  return in;
}

TEST(Playback, CamerasToPlay) {
  EXPECT_EQ(PlayMask(Panes(kDisplaySearch, 2)), 0x3Cu);  // cameras 2 to 5
  PlayMaskInput in = Panes(kDisplaySearch, 2);
  in.userMask = 0x28;  // cameras 3 and 5 only
  EXPECT_EQ(PlayMask(in), 0x28u);
  // The main-view layouts add the current camera, when the user may see it.
  in = Panes(kDisplaySearch, 5);
  in.currentCamera = 12;
  EXPECT_EQ(PlayMask(in), 0x7Cu | (1u << 12));
  in.userMask = 0xEFFF;
  EXPECT_EQ(PlayMask(in) & (1u << 12), 0u);
  // Detail search: the camera of the first pane alone, whatever the layout.
  in = Panes(kDisplayDetailSearch, 4);
  EXPECT_EQ(PlayMask(in), 1u << 2);
  EXPECT_EQ(PlayMask(Panes(kDisplaySearch, 0)), 0u);
  in = Panes(kDisplaySearch, 4);
  in.paneCameras[3] = -1;
  EXPECT_EQ(PlayMask(in), 0xFFFFu & ~(1u << 5));
}

TEST(Playback, FirstAndLastRecordedMinute) {
  RecordMap::Bytes map{};
  auto set = [&](int camera, int minute, uint8_t v) { map[static_cast<size_t>(camera) * 1440 + minute] = v; };
  EXPECT_EQ(FirstRecordMinute(map, 0xFFFF), -1);
  EXPECT_EQ(LastRecordMinute(map, 0xFFFF), -1);
  set(0, 600, 16);
  set(1, 300, 239);  // no data counts as recorded
  set(2, 100, 4);    // camera 2 is not enabled
  set(0, 1000, 2);
  set(1, 1200, 8);
  EXPECT_EQ(FirstRecordMinute(map, 0x3), 300);
  EXPECT_EQ(LastRecordMinute(map, 0x3), 1200);
  EXPECT_EQ(FirstRecordMinute(map, 0x7), 100);
  EXPECT_EQ(FirstRecordMinute(map, 0x1), 600);
  EXPECT_EQ(LastRecordMinute(map, 0x1), 1000);
}

TEST(Playback, SettingsAndSpeedItems) {
  EXPECT_EQ(ClampInterval(100), 100);
  EXPECT_EQ(ClampInterval(0), 30);
  EXPECT_EQ(ClampInterval(-5), 30);
  EXPECT_EQ(ClampInterval(99999), 10000);
  EXPECT_EQ(Mp4ModeOfSpeedItem(0), 0);
  EXPECT_EQ(Mp4ModeOfSpeedItem(1), 1);
  EXPECT_EQ(Mp4ModeOfSpeedItem(9), 1);
  EXPECT_EQ(Mp4ModeOfSpeedItem(-1), 0);
  EXPECT_TRUE(IsValid({2005, 3, 14, 13, 5}));
  EXPECT_FALSE(IsValid({2005, 3, 14, -1, -1}));  // the detail view's unknown time
  EXPECT_FALSE(IsValid({1979, 12, 31, 0, 0}));
  EXPECT_FALSE(IsValid({2031, 1, 1, 0, 0}));
  EXPECT_FALSE(IsValid({2005, 2, 30, 0, 0}));
  EXPECT_FALSE(IsValid({0, 0, 0, 0, 0}));
}

TEST(Playback, Mp4FramePacing) {
  // A camera still waiting for its group holds the clock and sets the mark once.
  FrameTick t = DecideFrameTick({1, 4, 3}, false, 1, 1, 4);
  EXPECT_EQ(t.action, FrameTick::kHold);
  EXPECT_TRUE(t.setBuffering);
  EXPECT_FALSE(DecideFrameTick({4}, true, 1, 1, 4).setBuffering);
  // Every camera at its end (or no camera): stop.
  EXPECT_EQ(DecideFrameTick({3, 3, 3}, false, 1, 1, 4).action, FrameTick::kStop);
  EXPECT_EQ(DecideFrameTick({}, false, 1, 1, 4).action, FrameTick::kStop);
  // Clock steps: speed, direction and layout.
  const struct {
    int speed, direction, layout;
    int64_t step;
  } cases[] = {{1, 1, 4, 30}, {1, 1, 1, 31}, {2, 1, 4, 1000}, {2, 1, 1, 1000}, {1, -1, 4, -500}, {2, -1, 1, -1000}};
  for (const auto& c : cases) {
    t = DecideFrameTick({1, 2}, true, c.speed, c.direction, c.layout);
    EXPECT_EQ(t.action, FrameTick::kAdvance);
    EXPECT_TRUE(t.clearBuffering);
    EXPECT_EQ(t.clockStep, c.step) << c.speed << " " << c.direction << " " << c.layout;
  }
  EXPECT_EQ(PullMode(-1), 2);
  EXPECT_EQ(PullMode(1), 1);
  EXPECT_EQ(PullMode(0), 1);
  EXPECT_TRUE(PlayTimer(1, 1).startTimer);
  EXPECT_EQ(PlayTimer(1, 4).frameMs, 30);
  EXPECT_EQ(PlayTimer(2, 1).frameMs, 500);
  EXPECT_FALSE(PlayTimer(2, 1).startTimer);
}

}  // namespace
