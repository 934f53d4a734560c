// The region editing without a window: which part of which rectangle a point
// grabs, adding up to five, and rectangles that keep their picture
// coordinates until touched.
#include <gtest/gtest.h>

#include "config/lx/LxRegionEditor.h"

namespace {

TEST(LxRegionEditor, HitTestOrder) {
  struct Case {
    LxRect r;
    int x, y;
    int handle;
  } cases[] = {
      {{10, 10, 100, 60}, 12, 8, kLxTopLeft},      // corners within 3
      {{10, 10, 100, 60}, 103, 63, kLxBottomRight},
      {{10, 10, 100, 60}, 14, 10, kLxTop},         // 4 away: an edge
      {{10, 10, 14, 14}, 12, 12, kLxTopLeft},      // a corner before the centre
      {{10, 10, 100, 60}, 63, 43, kLxMove},        // centre within 8
      {{10, 10, 100, 60}, 64, 43, kLxNone},
      {{10, 10, 16, 100}, 13, 10, kLxTopLeft},
      {{10, 10, 100, 20}, 10, 15, kLxLeft},        // left before right
      {{10, 10, 100, 60}, 100, 30, kLxRight},
      {{10, 10, 100, 60}, 101, 56, kLxRight},
      {{10, 10, 100, 60}, 50, 62, kLxBottom},
      {{100, 60, 10, 10}, 50, 62, kLxNone},         // reversed: no edge between its ends
      {{-2000000000, 0, 2000000000, 100}, 0, 50, kLxMove},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LxHitHandle(c.r, c.x, c.y), c.handle) << c.x << "," << c.y;
  // The rectangle added last wins at a shared corner.
  const LxHit hit = LxHitTest({{10, 10, 50, 50}, {50, 50, 90, 90}}, 50, 50);
  EXPECT_EQ(hit.index, 1);
  EXPECT_EQ(hit.handle, kLxTopLeft);
}

TEST(LxRegionEditor, AddsFiveAndKeepsUntouchedCoordinates) {
  LxRegionEditor e;
  e.SetClientSize(362, 274);
  e.SetRegions({{38, 25, 97, 67}}, {352, 232});
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(e.PressAt(200 + 20 * i, 200, true), LxRegionEditor::Press::kGrabbed);
    e.MoveTo(210 + 20 * i, 220);
    e.Release();
  }
  EXPECT_EQ(e.PressAt(10, 250, true), LxRegionEditor::Press::kRefused);
  EXPECT_EQ(e.Count(), 5);
  // A press away from every rectangle, a new window size: the first stays.
  EXPECT_EQ(e.PressAt(350, 10, false), LxRegionEditor::Press::kNothing);
  e.SetClientSize(181, 137);
  e.SetClientSize(362, 274);
  EXPECT_EQ(e.PictureRegions()[0], (LxRect{38, 25, 97, 67}));
  // Full: the whole picture in its own coordinates.
  e.SetFull();
  EXPECT_EQ(e.PictureRegions(), (std::vector<LxRect>{{0, 0, 352, 232}}));
  EXPECT_EQ(e.ClientRects(), (std::vector<LxRect>{{0, 0, 362, 274}}));
}

}  // namespace
