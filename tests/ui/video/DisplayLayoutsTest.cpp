// Pane geometry of every layout at the normal view, the edition-3 view and
// full screen.
#include <gtest/gtest.h>

#include "ui/video/DisplayLayouts.h"

using display::ComputePaneGeometry;
using display::PaneRect;

namespace {

// One row of expected geometry: a layout number and view size go in, and the cell step, pane size
// and main-view rectangle must come out. The values are written out as literals, so an error in
// the computation cannot also shift the expectation.
struct GeometryCase {
  int layout;
  int width, height;
  // In the rows below, the step is (view size + 1) / grid, rounded down: 853 wide in three columns
  // gives 854 / 3 = 284.
  int cellW, cellH;
  // One pixel less than the step in both directions, which leaves a one-pixel gap between
  // neighbours: step 284, pane 283.
  int paneW, paneH;
  // Spans whole cells with no pixel taken off, unlike a pane: layout 5 at 853 x 640 covers two
  // cells each way, 2 * 284 = 568 by 2 * 213 = 426.
  PaneRect main;  // width 0: no main view
};

// cell step; layout pane size; main-view place and size
const GeometryCase kCases[] = {
    // 853 x 640
    {1, 853, 640, 854, 641, 853, 640, {}},
    {2, 853, 640, 427, 320, 426, 319, {}},
    {3, 853, 640, 284, 213, 283, 212, {}},
    {4, 853, 640, 213, 160, 212, 159, {}},
    {5, 853, 640, 284, 213, 283, 212, {0, 0, 568, 426}},
    {6, 853, 640, 213, 160, 212, 159, {0, 0, 639, 480}},
    {7, 853, 640, 170, 128, 169, 127, {0, 0, 680, 512}},
    {8, 853, 640, 213, 160, 212, 159, {0, 0, 426, 320}},
    {9, 853, 640, 170, 128, 169, 127, {170, 128, 510, 384}},
    // 885 x 663 (edition 3)
    {1, 885, 663, 886, 664, 885, 663, {}},
    {2, 885, 663, 443, 332, 442, 331, {}},
    {3, 885, 663, 295, 221, 294, 220, {}},
    {4, 885, 663, 221, 166, 220, 165, {}},
    {5, 885, 663, 295, 221, 294, 220, {0, 0, 590, 442}},
    {6, 885, 663, 221, 166, 220, 165, {0, 0, 663, 498}},
    {7, 885, 663, 177, 132, 176, 131, {0, 0, 708, 528}},
    {8, 885, 663, 221, 166, 220, 165, {0, 0, 442, 332}},
    {9, 885, 663, 177, 132, 176, 131, {177, 132, 531, 396}},
    // full screen
    {1, 1024, 768, 1025, 769, 1024, 768, {}},
    {2, 1024, 768, 512, 384, 511, 383, {}},
    {3, 1024, 768, 341, 256, 340, 255, {}},
    {4, 1024, 768, 256, 192, 255, 191, {}},
    {5, 1024, 768, 341, 256, 340, 255, {0, 0, 682, 512}},
    {6, 1024, 768, 256, 192, 255, 191, {0, 0, 768, 576}},
    {7, 1024, 768, 205, 153, 204, 152, {0, 0, 820, 612}},
    {8, 1024, 768, 256, 192, 255, 191, {0, 0, 512, 384}},
    {9, 1024, 768, 205, 153, 204, 152, {205, 153, 615, 459}},
};

TEST(DisplayLayouts, GeometryOfEveryLayoutAtEverySize) {
  for (const GeometryCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "layout " << c.layout << " at " << c.width << "x" << c.height);
    const auto g = ComputePaneGeometry(c.layout, c.width, c.height);
    EXPECT_EQ(g.cellWidth, c.cellW);
    EXPECT_EQ(g.cellHeight, c.cellH);
    const int n = display::LayoutPaneCount(c.layout);
    const display::LayoutSpec* spec = display::FindLayout(c.layout);
    // The loops below read the grid size through this pointer, so a missing layout has to end the
    // test here.
    ASSERT_NE(spec, nullptr);
    // Every pane of the layout: its size, a free cell of its own, in row order.
    int k = 0;
    for (int r = 0; r < spec->grid; ++r) {
      for (int col = 0; col < spec->grid; ++col) {
        // Testing a cell's top-left corner is enough because the main view covers whole cells. The
        // upper bounds are exclusive: in layout 9 at 853 wide, columns 1 to 3 start at 170 to 510
        // and are covered, while column 4 starts at 170 + 510 = 680 and is free.
        const bool inMain = c.main.width > 0 && col * c.cellW >= c.main.x && col * c.cellW < c.main.x + c.main.width &&
                            r * c.cellH >= c.main.y && r * c.cellH < c.main.y + c.main.height;
        if (inMain) continue;
        // Stops before k indexes past the layout's panes if there are more free cells than the
        // pane count says.
        ASSERT_LT(k, n);
        EXPECT_TRUE(g.shown[k]);
        EXPECT_EQ(g.pane[k], (PaneRect{col * c.cellW, r * c.cellH, c.paneW, c.paneH})) << "pane " << k;
        ++k;
      }
    }
    // The opposite case: a pane count larger than the number of free cells.
    EXPECT_EQ(k, n);
    // Unused panes must be both flagged hidden and moved to the out-of-sight rectangle.
    for (int i = n; i < 16; ++i) {
      EXPECT_FALSE(g.shown[i]);
      EXPECT_EQ(g.pane[i], display::kOutOfSight);
    }
    EXPECT_EQ(g.mainShown, c.main.width > 0);
    EXPECT_EQ(g.main, c.main.width > 0 ? c.main : display::kOutOfSight);
  }
}

TEST(DisplayLayouts, PaneOrderAroundTheMainView) {
  // 1P16: panes 0-4 the top row, 5/6, 7/8, 9/10 the ends of rows 1-3, 11-15 the bottom row.
  const auto g = ComputePaneGeometry(9, 853, 640);
  const int cw = 170, ch = 128;
  // Column and row of each pane; pane 6 is {4, 1}, so it starts at x = 4 * 170 = 680, y = 128.
  const int expected[16][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}, {4, 1}, {0, 2},
                               {4, 2}, {0, 3}, {4, 3}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}};
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(g.pane[k].x, expected[k][0] * cw) << k;
    EXPECT_EQ(g.pane[k].y, expected[k][1] * ch) << k;
  }
  // 1P5: panes 0 and 1 the right cells of rows 0 and 1, 2-4 the bottom row.
  const auto h = ComputePaneGeometry(5, 853, 640);
  const int expected5[5][2] = {{2, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(h.pane[k].x, expected5[k][0] * 284) << k;
    EXPECT_EQ(h.pane[k].y, expected5[k][1] * 213) << k;
  }
}

TEST(DisplayLayouts, NamesCountsAndLayoutsOutsideTheRange) {
  const char* names[] = {"1X1", "2X2", "3X3", "4X4", "1P5", "1P7", "1P9", "1P12", "1P16"};
  const int counts[] = {1, 4, 9, 16, 5, 7, 9, 12, 16};
  for (int l = 1; l <= 9; ++l) {
    EXPECT_STREQ(display::LayoutName(l), names[l - 1]);
    EXPECT_EQ(display::LayoutPaneCount(l), counts[l - 1]);
    EXPECT_EQ(display::LayoutHasMainView(l), l >= 5);
  }
  // The neighbours of the valid range 1 to 9 and a negative number: they count no panes, and the
  // geometry call must still return a result with nothing shown.
  for (int l : {0, 10, -1}) {
    EXPECT_EQ(display::LayoutPaneCount(l), 0);
    const auto g = ComputePaneGeometry(l, 853, 640);
    for (int i = 0; i < 16; ++i) EXPECT_FALSE(g.shown[i]);
    EXPECT_FALSE(g.mainShown);
  }
}

}  // namespace
