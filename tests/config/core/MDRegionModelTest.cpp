// The region editing the region windows share: hit test, scaling, the
// drags and their options, picture coordinates kept for untouched regions,
// and the cell grids.
#include <gtest/gtest.h>

#include <vector>

#include "config/core/MDRegionModel.h"

namespace {

// The LX window's drags: a centre drag keeps the whole rectangle inside.
MDDragOptions RectangleInside() {
  MDDragOptions o;
  o.centre = MDDragOptions::Centre::kRectangleInside;
  return o;
}
const MDDragOptions kLxDrag = RectangleInside();

struct HitCase {
  const char* what;
  int x, y;
  MDHit expected;
};

// Two overlapping rectangles, the second added last.
const std::vector<MDRect> kTwo = {{10, 10, 110, 90}, {60, 50, 160, 130}};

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
  EXPECT_EQ(MDHitTest({kTwo[0]}, 60, 50), (MDHit{0, kMDMove}));
  // Corners are tried before the centre: on a tiny rectangle the corner wins.
  EXPECT_EQ(MDHitHandle({0, 0, 4, 4}, 2, 2), kMDTopLeft);
  EXPECT_EQ(MDHitHandle({0, 0, 10, 10}, 9, 1), kMDTopRight);
}

TEST(MDRegionScale, IntegerScalingWithoutDivisionByZero) {
  EXPECT_EQ(MDToWindow({10, 20, 110, 220}, 362, 274, 320, 240), (MDRect{11, 22, 124, 251}));
  EXPECT_EQ(MDToPicture({11, 22, 124, 251}, 362, 274, 320, 240), (MDRect{9, 19, 109, 219}));
  EXPECT_EQ(MDScaleBetween({10, 20, 110, 220}, 320, 240, 640, 480), (MDRect{20, 40, 220, 440}));
  EXPECT_EQ(MDToWindow({10, 20, 110, 220}, 362, 274, 0, 0), (MDRect{}));
  EXPECT_EQ(MDToPicture({10, 20, 110, 220}, 0, 0, 320, 240), (MDRect{}));
  EXPECT_EQ(MDScale(2000000000, 704, 160), 2147483647) << "clamped, no overflow";
}

TEST(MDRegionModel, CornerDraggedPastItsOppositeIsNormalised) {
  CMDRegionModel m;
  m.SetClientSize(320, 240);
  m.SetRegions({{100, 100, 200, 150}}, 320, 240);
  ASSERT_EQ(m.Press(100, 100, false), CMDRegionModel::PressResult::kGrabbed);
  EXPECT_EQ(m.DragState(), 1);
  m.Move(250, 190);
  m.Release();
  EXPECT_FALSE(m.Dragging());
  EXPECT_EQ(m.ClientRects()[0], (MDRect{200, 150, 250, 190}));
}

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
  EXPECT_EQ(m.Press(300, 200, true), CMDRegionModel::PressResult::kRefused);
  EXPECT_EQ(m.Count(), 5);
  EXPECT_FALSE(m.Dragging());
  EXPECT_EQ(m.Press(60, 100, false), CMDRegionModel::PressResult::kGrabbed);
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
  EXPECT_EQ(z.PictureRegions()[0], (MDRect{5, 5, 50, 50}));
  z.Press(0, 0, false);
  z.Move(3, 3);
  z.Release();
  EXPECT_EQ(z.PictureRegions()[0], MDRect{});
}

TEST(MDRegionHitTest, CornersCentreThenEdges) {
  struct Case {
    MDRect r;
    int x, y;
    int handle;
  } cases[] = {
      {{10, 10, 100, 60}, 12, 8, kMDTopLeft},  // corners within 3
      {{10, 10, 100, 60}, 103, 63, kMDBottomRight},
      {{10, 10, 100, 60}, 14, 10, kMDTop},     // 4 away: an edge
      {{10, 10, 14, 14}, 12, 12, kMDTopLeft},  // a corner before the centre
      {{10, 10, 100, 60}, 63, 43, kMDMove},    // centre within 8
      {{10, 10, 100, 60}, 64, 43, kMDNone},
      {{10, 10, 16, 100}, 13, 10, kMDTopLeft},
      {{10, 10, 100, 20}, 10, 15, kMDLeft},  // left before right
      {{10, 10, 100, 60}, 100, 30, kMDRight},
      {{10, 10, 100, 60}, 101, 56, kMDRight},
      {{10, 10, 100, 60}, 50, 62, kMDBottom},
      {{100, 60, 10, 10}, 50, 62, kMDNone},  // reversed: no edge between its ends
      {{-2000000000, 0, 2000000000, 100}, 0, 50, kMDMove},
  };
  for (const Case& c : cases) EXPECT_EQ(MDHitHandle(c.r, c.x, c.y), c.handle) << c.x << "," << c.y;
  // The rectangle added last wins at a shared corner.
  const MDHit hit = MDHitTest({{10, 10, 50, 50}, {50, 50, 90, 90}}, 50, 50);
  EXPECT_EQ(hit.index, 1);
  EXPECT_EQ(hit.handle, kMDTopLeft);
}

TEST(MDRegionModel, RectangleInsideAddsFiveAndKeepsUntouchedCoordinates) {
  CMDRegionModel e(kLxDrag);
  e.SetClientSize(362, 274);
  e.SetRegions({{38, 25, 97, 67}}, 352, 232);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(e.Press(200 + 20 * i, 200, true), CMDRegionModel::PressResult::kGrabbed);
    e.Move(210 + 20 * i, 220);
    e.Release();
  }
  EXPECT_EQ(e.Press(10, 250, true), CMDRegionModel::PressResult::kRefused);
  EXPECT_EQ(e.Count(), 5);
  // A press away from every rectangle, a new window size: the first stays.
  EXPECT_EQ(e.Press(350, 10, false), CMDRegionModel::PressResult::kNothing);
  e.SetClientSize(181, 137);
  e.SetClientSize(362, 274);
  EXPECT_EQ(e.PictureRegions()[0], (MDRect{38, 25, 97, 67}));
  // Full: the whole picture in its own coordinates.
  e.SetFull();
  EXPECT_EQ(e.PictureRegions(), (std::vector<MDRect>{{0, 0, 352, 232}}));
  EXPECT_EQ(e.ClientRects(), (std::vector<MDRect>{{0, 0, 362, 274}}));
}

TEST(MDKeepCentreInside, ByAxis) {
  struct Case {
    MDRect r;
    int x, y;
    int cx, cy;
  } cases[] = {{{0, 0, 60, 40}, -5, 500, 30, 254},
               {{-20, 0, 400, 40}, 5, 5, 190, 20},
               {{0, 0, 61, 41}, 400, 400, 331, 253},
               {{0, -100, 10, 400}, 100, 0, 100, 150}};
  for (const Case& c : cases) {
    int x = c.x, y = c.y;
    MDKeepCentreInside(c.r, 362, 274, &x, &y);
    EXPECT_EQ(x, c.cx) << c.r.left << "," << c.r.right;
    EXPECT_EQ(y, c.cy) << c.r.top << "," << c.r.bottom;
  }
}

// The drag of the three rectangle windows in a 100 x 80 window: ZN keeps the
// point inside up to the last pixel, LX also the whole rectangle on a centre
// drag, TROZ lets the point reach the edge and moves the centre on the press.
TEST(MDRectDrag, WhereTheWindowsDiffer) {
  MDDragOptions zn, lx, troz;
  lx.centre = troz.centre = MDDragOptions::Centre::kRectangleInside;
  troz.toEdge = troz.centrePressMoves = true;
  struct Case {
    const char* what;
    MDDragOptions options;
    MDRect corner;       // the bottom-right corner dragged far outside
    MDRect centrePress;  // a press 2 and 1 pixels beside the centre
    MDRect centreDrag;   // then dragged far right and above
  } cases[] = {
      {"ZN", zn, {20, 20, 99, 79}, {20, 20, 60, 40}, {79, -10, 119, 10}},
      {"LX", lx, {20, 20, 99, 79}, {20, 20, 60, 40}, {60, 0, 100, 20}},
      {"TROZ", troz, {20, 20, 100, 80}, {22, 21, 62, 41}, {60, 0, 100, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMDRectDrag drag(c.options);
    std::vector<MDRect> rects = {{20, 20, 60, 40}};
    ASSERT_TRUE(drag.Press(rects, 60, 40, 100, 80));
    EXPECT_EQ(drag.Handle(), kMDBottomRight);
    EXPECT_EQ(drag.Move(rects, 500, 500, 100, 80), 0);
    EXPECT_EQ(drag.Release(rects), 0);
    EXPECT_EQ(rects[0], c.corner);

    rects = {{20, 20, 60, 40}};
    ASSERT_TRUE(drag.Press(rects, 42, 31, 100, 80));
    EXPECT_EQ(drag.State(), kMDMove);
    EXPECT_EQ(rects[0], c.centrePress);
    drag.Move(rects, 500, -50, 100, 80);
    drag.Release(rects);
    EXPECT_EQ(rects[0], c.centreDrag);
    EXPECT_FALSE(drag.Dragging());
  }
  // A drag whose rectangle went away ends at the next move.
  CMDRectDrag drag;
  std::vector<MDRect> rects = {{20, 20, 60, 40}};
  ASSERT_TRUE(drag.Press(rects, 20, 20, 100, 80));
  rects.clear();
  EXPECT_EQ(drag.Move(rects, 30, 30, 100, 80), -1);
  EXPECT_FALSE(drag.Dragging());
}

TEST(MDCellGrid, CellsAndTheStripsPastThem) {
  // 290 x 230 in 8 x 3: cells of 36 x 76, strips of 2 and 2 pixels.
  const MDCellGrid g = MDCellGrid::Over(290, 230, 8, 3);
  EXPECT_EQ(g.cellW, 36);
  EXPECT_EQ(g.cellH, 76);
  EXPECT_EQ(g.CellAt(0, 0), 0);
  EXPECT_EQ(g.CellAt(287, 227), 7 + 8 * 2);
  EXPECT_EQ(g.CellAt(288, 10), -1);
  EXPECT_EQ(g.CellAt(10, 228), -1);
  EXPECT_EQ(g.CellAt(-1, 10), -1);
  EXPECT_EQ(g.CellRect(7, 2), (MDRect{252, 152, 288, 228}));
  // Narrower than the counts: no cells, and no division.
  const MDCellGrid narrow = MDCellGrid::Over(11, 100, 12, 9);
  EXPECT_FALSE(narrow.HasCells());
  EXPECT_EQ(narrow.CellAt(5, 5), -1);
  EXPECT_FALSE(MDCellGrid::Over(100, 100, 0, 0).HasCells());
}

}  // namespace
