/*
 * Checks the motion region code from its free functions up to the model that uses such rectangles
 * for mouse dragging. Hit testing picks a rectangle and handle, and scaling converts between
 * window and picture pixels with integer arithmetic. The model takes regions in picture
 * coordinates, is pressed, moved and released in window coordinates, and gives picture coordinates
 * back. Rounding makes that trip lossy, so several tests pin down which regions may be converted
 * back and which must stay as they were given.
 */
#include <gtest/gtest.h>

#include <vector>

#include "config/MDRegionModel.h"

namespace {

// A default expected value, written {}, means that nothing was hit.
struct HitCase {
  const char* what;
  int x, y;
  MDHit expected;
};

// Two overlapping rectangles, the second added last.
const std::vector<MDRect> kTwo = {{10, 10, 110, 90}, {60, 50, 160, 130}};

// The inside of a rectangle is not a handle: 40, 14 lies within the first one, 4 below its top
// edge, and hits nothing. Moving is offered around the centre only.
TEST(MDRegionHitTest, OrderOfHandlesAndRectangles) {
  const HitCase cases[] = {
      {"top-left corner", 12, 8, {0, kMDTopLeft}},
      {"top-right corner", 108, 12, {0, kMDTopRight}},
      {"bottom-left corner", 9, 92, {0, kMDBottomLeft}},
      {"rect 0's centre is rect 1's corner: the last added wins", 60, 50, {1, kMDTopLeft}},
      {"rect 1 top-left over rect 0's inside", 61, 51, {1, kMDTopLeft}},
      {"rect 1 centre", 115, 95, {1, kMDMove}},
      {"top edge", 40, 13, {0, kMDTop}},
      {"left edge", 13, 40, {0, kMDLeft}},
      {"right edge", 157, 100, {1, kMDRight}},
      {"bottom edge", 100, 133, {1, kMDBottom}},
      {"edge tolerance is 3", 40, 14, {}},
      {"corner tolerance is below 4", 14, 10, {0, kMDTop}},
      {"outside", 300, 300, {}},
  };
  for (const HitCase& c : cases) {
    const MDHit hit = MDHitTest(kTwo, c.x, c.y);
    EXPECT_EQ(hit, c.expected) << c.what << " got " << hit.index << "/" << hit.handle;
  }
  // Without the second rectangle the same point is the centre of the first: (10 + 110) / 2 = 60
  // and (10 + 90) / 2 = 50.
  EXPECT_EQ(MDHitTest({kTwo[0]}, 60, 50), (MDHit{0, kMDMove}));
  // Corners are tried before the centre: on a tiny rectangle the corner wins.
  EXPECT_EQ(MDHitHandle({0, 0, 4, 4}, 2, 2), kMDTopLeft);
  // The point is also 1 pixel from the top and right edges, so corners must come before edges too.
  EXPECT_EQ(MDHitHandle({0, 0, 10, 10}, 9, 1), kMDTopRight);
}

TEST(MDRegionScale, IntegerScalingWithoutDivisionByZero) {
  // Fractions are cut off, not rounded: 20 * 274 / 240 = 22.8 gives 22.
  EXPECT_EQ(MDToWindow({10, 20, 110, 220}, 362, 274, 320, 240), (MDRect{11, 22, 124, 251}));
  // The way back cuts again, so 10 became 11 and returns as 9, since 11 * 320 / 362 = 9.7.
  EXPECT_EQ(MDToPicture({11, 22, 124, 251}, 362, 274, 320, 240), (MDRect{9, 19, 109, 219}));
  EXPECT_EQ(MDScaleBetween({10, 20, 110, 220}, 320, 240, 640, 480), (MDRect{20, 40, 220, 440}));
  // A zero size on the side divided by gives an empty rectangle.
  EXPECT_EQ(MDToWindow({10, 20, 110, 220}, 362, 274, 0, 0), (MDRect{}));
  EXPECT_EQ(MDToPicture({10, 20, 110, 220}, 0, 0, 320, 240), (MDRect{}));
  // The true result is 8,800,000,000, beyond a 32-bit int, and even the product before the
  // division needs a wider type.
  EXPECT_EQ(MDScale(2000000000, 704, 160), 2147483647) << "clamped, no overflow";
}

TEST(MDRegionModel, CornerDraggedPastItsOppositeIsNormalised) {
  CMDRegionModel m;
  m.SetClientSize(320, 240);
  m.SetRegions({{100, 100, 200, 150}}, 320, 240);
  ASSERT_EQ(m.Press(100, 100, false), CMDRegionModel::PressResult::kGrabbed);
  EXPECT_EQ(m.DragState(), 1);
  // The left edge goes to 250, past the right one at 200, and the top to 190, past 150. The sides
  // must be swapped by the time the rectangles are read.
  m.Move(250, 190);
  m.Release();
  EXPECT_FALSE(m.Dragging());
  EXPECT_EQ(m.ClientRects()[0], (MDRect{200, 150, 250, 190}));
}

// Window and picture have the same size here, so coordinates pass through unchanged.
TEST(MDRegionModel, AddModeAddsUpToFiveAndMoveModeStillGrabs) {
  CMDRegionModel m;
  m.SetClientSize(320, 240);
  m.SetRegions({}, 320, 240);
  // A press and release without movement stores a zero-size rectangle.
  ASSERT_EQ(m.Press(30, 40, true), CMDRegionModel::PressResult::kGrabbed);
  EXPECT_EQ(m.DragState(), 1) << "the new rectangle is grabbed at its top-left corner";
  m.Release();
  EXPECT_EQ(m.PictureRegions(), (std::vector<MDRect>{{30, 40, 30, 40}}));
  for (int i = 1; i < 5; ++i) {
    ASSERT_EQ(m.Press(10 + 50 * i, 100, true), CMDRegionModel::PressResult::kGrabbed);
    m.Move(40 + 50 * i, 130);
    m.Release();
  }
  ASSERT_EQ(m.Count(), 5);
  EXPECT_EQ(m.DragState(), 0);
  // The limit of five binds adding by mouse; SetRegions accepts more. A refused press must leave
  // no drag behind.
  EXPECT_EQ(m.Press(300, 200, true), CMDRegionModel::PressResult::kRefused);
  EXPECT_EQ(m.Count(), 5);
  EXPECT_FALSE(m.Dragging());
  EXPECT_EQ(m.Press(60, 100, false), CMDRegionModel::PressResult::kGrabbed);
  // The state carries the rectangle's index in hundreds plus the handle, and 0 means no drag. The
  // press hits the first rectangle added in the loop, index 1 with its corner at 60, 100.
  EXPECT_EQ(m.DragState(), 100 + kMDTopLeft);
  m.Release();
}

TEST(MDRegionModel, UntouchedRegionsKeepTheirPictureCoordinates) {
  // 640-wide camera in a 362 x 274 window: a round trip through window
  // pixels would turn 10 into 8, then 7.
  CMDRegionModel m;
  m.SetClientSize(362, 274);
  const std::vector<MDRect> file = {{10, 10, 100, 100}, {300, 200, 500, 400}};
  m.SetRegions(file, 640, 480);
  for (int round = 0; round < 3; ++round) {
    // Grab the second one and move it; the first is never touched.
    ASSERT_EQ(m.Press(m.ClientRects()[1].right, m.ClientRects()[1].bottom, false),
              CMDRegionModel::PressResult::kGrabbed);
    m.Release();
    const std::vector<MDRect> stored = m.PictureRegions();
    // Only the ungrabbed region is compared, as the grabbed one may come back rounded.
    EXPECT_EQ(stored[0], file[0]) << "round " << round;
    m.SetRegions(stored, 640, 480);  // the page shows the camera again
  }
  // A release with no drag stores the same.
  m.Release();
  EXPECT_EQ(m.PictureRegions()[0], file[0]);
}

TEST(MDRegionModel, FullRegionIsTheWholePicture) {
  const int sizes[][2] = {{320, 240}, {640, 480}, {704, 464}, {352, 232}, {160, 120}};
  for (const auto& s : sizes) {
    CMDRegionModel m;
    m.SetClientSize(362, 274);
    m.SetRegions({{1, 2, 3, 4}}, s[0], s[1]);
    // The region set before is replaced, not kept beside the full one.
    m.SetFull();
    EXPECT_EQ(m.ClientRects(), (std::vector<MDRect>{{0, 0, 362, 274}}));
    EXPECT_EQ(m.PictureRegions(), (std::vector<MDRect>{{0, 0, s[0], s[1]}})) << s[0] << "x" << s[1];
  }
}

TEST(MDRegionModel, AtMostFiftyAndZeroSizes) {
  std::vector<MDRect> many(60, MDRect{0, 0, 10, 10});
  CMDRegionModel m;
  m.SetClientSize(362, 274);
  m.SetRegions(many, 320, 240);
  EXPECT_EQ(m.Count(), CMDRegionModel::kMaxRegions);
  // No window size yet and no picture size: nothing divides by zero.
  CMDRegionModel z;
  z.SetRegions({{5, 5, 50, 50}}, 0, 0);
  EXPECT_EQ(z.ClientRects()[0], MDRect{});
  // The region has not been touched, so its picture coordinates survive although its window
  // rectangle is empty.
  EXPECT_EQ(z.PictureRegions()[0], (MDRect{5, 5, 50, 50}));
  z.Press(0, 0, false);
  z.Move(3, 3);
  z.Release();
  // After the drag the region is converted back from the window, and with zero sizes that yields
  // an empty rectangle.
  EXPECT_EQ(z.PictureRegions()[0], MDRect{});
}

}  // namespace
