// The time bar's rules: what a status byte draws, the colour sets, zoom and
// its window of hours, and the x of a time and the time of an x.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "search/core/TimeBarLogic.h"

using namespace timebar;

namespace {

struct StripeCase {
  int status;
  std::vector<Stripe> want;
};

bool Same(const Stripe& a, const Stripe& b) { return a.colour == b.colour && a.top == b.top && a.bottom == b.bottom; }

TEST(TimeBar, StatusBytesToStripes) {
  const StripeCase cases[] = {
      {16, {{kNormal, 0, 8}}},
      {20, {{kMotion, 0, 8}}},  // normal with motion is drawn as motion
      {24, {}},                 // normal with pre-alarm: nothing
      {8, {}},
      {0, {}},
      {1, {{kAudio, 0, 8}}},
      {17, {{kAudio, 0, 8}}},
      {2, {{kSensor, 0, 8}}},
      {3, {{kAudio, 0, 4}, {kSensor, 4, 8}}},
      {4, {{kMotion, 0, 8}}},
      {5, {{kAudio, 0, 4}, {kMotion, 4, 8}}},
      {6, {{kSensor, 0, 4}, {kMotion, 4, 8}}},
      {7, {{kAudio, 0, 3}, {kSensor, 3, 6}, {kMotion, 6, 8}}},  // three stripes of 3, 3 and 2
      {239, {{kNoData, 0, 8}}},
      {255, {{kNoData, 0, 8}}},  // 255 without bit 16 is 239
      {9, {}},
      {238, {}},
      {128, {}},
  };
  for (const StripeCase& c : cases) {
    SCOPED_TRACE(c.status);
    std::array<Stripe, 3> got;
    const int n = StripesOf(static_cast<uint8_t>(c.status), &got);
    ASSERT_EQ(n, static_cast<int>(c.want.size()));
    for (int i = 0; i < n; ++i) EXPECT_TRUE(Same(got[i], c.want[i])) << i;
  }
}

TEST(TimeBar, ColourSetsByServerAndEdition) {
  EXPECT_EQ(ColoursFor(8, false)[kNormal], (Rgb{255, 0, 0}));
  EXPECT_EQ(ColoursFor(8, true)[kAudio], (Rgb{100, 100, 100}));  // type 8 wins over the edition
  EXPECT_EQ(ColoursFor(1, true)[kNormal], (Rgb{0, 255, 0}));
  EXPECT_EQ(ColoursFor(1, true)[kMotion], (Rgb{255, 0, 0}));
  EXPECT_EQ(ColoursFor(1, false)[kNormal], (Rgb{227, 136, 7}));
  EXPECT_EQ(ColoursFor(9, false)[kSensor], (Rgb{11, 219, 60}));
  for (bool ed3 : {false, true}) EXPECT_EQ(ColoursFor(1, ed3)[kNoData], (Rgb{200, 200, 200}));
}

TEST(TimeBar, WindowsAroundAnHour) {
  const struct {
    int zoom, h, start, end;
  } cases[] = {
      {1, 13, 0, 24}, {2, 3, 0, 12},   {2, 10, 5, 17}, {2, 20, 12, 24}, {4, 1, 0, 6},
      {4, 10, 8, 14}, {4, 23, 18, 24}, {8, 0, 0, 3},   {8, 23, 21, 24}, {8, 12, 11, 14},
  };
  for (const auto& c : cases) {
    const Window w = WindowAround(c.zoom, c.h);
    EXPECT_EQ(w.start, c.start) << c.zoom << " around " << c.h;
    EXPECT_EQ(w.end, c.end) << c.zoom << " around " << c.h;
    EXPECT_EQ(w.end - w.start, 24 / c.zoom);
  }
  // Four clicks on the hour scale come back to the whole day.
  int zoom = 1;
  for (int i = 0; i < 4; ++i) zoom = NextZoom(zoom);
  EXPECT_EQ(zoom, 1);
  EXPECT_EQ(SliderMax(1), 0);
  EXPECT_EQ(SliderMax(8), 21);
  const Window w = WindowFromSlider(4, 30);  // a position past the end is kept inside
  EXPECT_EQ(w.start, 18);
  EXPECT_EQ(w.end, 24);
}

TEST(TimeBar, XAndTimeOfDay) {
  const Window day;  // zoom 1
  EXPECT_EQ(HourAtX(day, 81), 0);
  EXPECT_EQ(MinuteAtX(day, 81), 0);
  EXPECT_EQ(HourAtX(day, 800), 23);
  EXPECT_EQ(MinuteAtX(day, 800), 58);        // (800 - 81) div 30 = 23, remainder 29
  const Window zoom4 = WindowAround(4, 10);  // 8..14, 120 pixels an hour
  EXPECT_EQ(HourAtX(zoom4, 81 + 2 * 120 + 60), 10);
  EXPECT_EQ(MinuteAtX(zoom4, 81 + 2 * 120 + 60), 30);
  // The marker of a time lies on the pixel that picks it again.
  for (int minute : {0, 1, 29, 59}) {
    const int x = MarkerX(zoom4, 11, minute);
    EXPECT_EQ(HourAtX(zoom4, x + 1), 11);
    EXPECT_EQ(MinuteAtX(zoom4, x + 1), minute) << minute;
  }
  EXPECT_EQ(MarkWidth(1), 1);
  EXPECT_EQ(MarkWidth(2), 2);
  EXPECT_EQ(MarkWidth(8), 5);
  EXPECT_EQ(MinuteX(2, 3, 7), 80 + 180 + 7);
  // Left of the rows the minute is negative; the click rules take it as 0.
  EXPECT_LT(MinuteAtX(zoom4, 70), 0);
}

TEST(TimeBar, DraggingPastTheRows) {
  // Zoom 2 on 0..12: past the right end the window moves an hour later and
  // the pointer 60 pixels back.
  DragStep d = DragBeyondRows(WindowAround(2, 3), 801);
  EXPECT_EQ(d.hour, 12);
  EXPECT_EQ(d.shift, 1);
  EXPECT_EQ(d.cursorDx, -60);
  // Past the left end of 0..12: 00:00, the window stays.
  d = DragBeyondRows(WindowAround(2, 3), 70);
  EXPECT_EQ(d.hour, 0);
  EXPECT_EQ(d.minute, 0);
  EXPECT_EQ(d.shift, 0);
  // Past the left end of 5..17: an hour earlier, the pointer forward.
  d = DragBeyondRows(WindowAround(2, 10), 70);
  EXPECT_EQ(d.hour, 5);
  EXPECT_EQ(d.shift, -1);
  EXPECT_EQ(d.cursorDx, 60);
  // A window ending at 24: 23:59 and no shift.
  for (const Window& w : {Window(), WindowAround(2, 20), WindowAround(8, 23)}) {
    d = DragBeyondRows(w, 801);
    EXPECT_EQ(d.hour, 23) << w.zoom;
    EXPECT_EQ(d.minute, 59) << w.zoom;
    EXPECT_EQ(d.shift, 0) << w.zoom;
  }
}

TEST(TimeBar, GeometryOfTheEditions) {
  const Geometry& other = GeometryFor(false);
  const Geometry& ed3 = GeometryFor(true);
  EXPECT_TRUE(other.rowsHit.Contains(81, 91));
  EXPECT_FALSE(other.rowsHit.Contains(801, 200));
  EXPECT_TRUE(other.hourHit.Contains(81, 61));
  EXPECT_FALSE(other.hourHit.Contains(81, 91));  // the first row, not the scale
  EXPECT_TRUE(ed3.rowsHit.Contains(81, 124));
  EXPECT_EQ(other.barTop + 16 * 15 + 8, 343);
  EXPECT_EQ(ed3.barTop, 128);
  EXPECT_TRUE(other.dragBand.Contains(61, 100));
  EXPECT_TRUE(other.dragBand.Contains(1000, 100));
}

}  // namespace
