// The LX motion region window over a painted picture: drawing and storing in
// picture coordinates, the last rectangle grabbed first at a shared corner, a
// corner dragged past its opposite, the sixth refused, untouched rectangles
// kept over clicks and re-shows, and centre drags kept inside the window (one
// wider than the window moves only up and down).
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <vector>

#include "config/wnd/MDRegionTestPage.h"
#include "config/wnd/lx/MDWnd.h"
#include "support/TestUtil.h"

namespace {

class Page : public mdtest::RegionPage<CMDWnd> {
 public:
  Page() : RegionPage(QColor(40, 90, 60)) {}
};

using mdtest::Drag;

class LxRegionWindow : public testing::Test {
 protected:
  void SetUp() override {
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  }
  // Rectangles in window pixels: the picture is the window's own size.
  void Show(const std::vector<MDRect>& rects) { page.wnd->SetRegions(rects, {362, 274}); }
  Page page;
};

TEST_F(LxRegionWindow, DrawsInAddModeAndStoresPictureCoordinates) {
  page.wnd->SetRegions({}, {352, 232});
  page.wnd->SetAddMode(true);
  Drag(page.wnd, {100, 80}, {40, 30});
  ASSERT_EQ(page.stored.size(), 1u);
  EXPECT_EQ(page.stored[0], (MDRect{38, 25, 97, 67}));
  ASSERT_TRUE(page.grab().save(QString::fromStdString(testutil::OutputDir() + "/lx_region_window.png")));
}

TEST_F(LxRegionWindow, SixthRefusedInAddModeGrabbedInMoveMode) {
  Show({{10, 10, 40, 40}, {50, 10, 80, 40}, {90, 10, 120, 40}, {130, 10, 160, 40}, {170, 10, 200, 40}});
  page.wnd->SetAddMode(true);
  Drag(page.wnd, {250, 200}, {300, 250});
  EXPECT_EQ(page.refusals, 1);
  EXPECT_EQ(page.wnd->Model().Count(), 5);
  page.wnd->SetAddMode(false);
  Drag(page.wnd, {170, 10}, {180, 5});
  EXPECT_EQ(page.stored[4], (MDRect{180, 5, 200, 40}));
}

TEST_F(LxRegionWindow, CornersEdgesAndTheLastRectangleFirst) {
  struct Case {
    QPoint from, to;
    std::vector<MDRect> after;
  } cases[] = {
      // A shared corner: the rectangle added last is grabbed.
      {{100, 100}, {120, 110}, {{10, 10, 100, 100}, {120, 110, 200, 200}}},
      // A corner dragged past its opposite comes back normalised.
      {{200, 200}, {50, 60}, {{10, 10, 100, 100}, {50, 60, 100, 100}}},
      // An edge moves alone.
      {{150, 200}, {150, 230}, {{10, 10, 100, 100}, {100, 100, 200, 230}}},
      // Away from every rectangle: nothing changes, the list is still stored.
      {{300, 30}, {320, 40}, {{10, 10, 100, 100}, {100, 100, 200, 200}}},
  };
  for (const Case& c : cases) {
    Show({{10, 10, 100, 100}, {100, 100, 200, 200}});
    const int stores = page.stores;
    Drag(page.wnd, c.from, c.to);
    EXPECT_EQ(page.stores, stores + 1);
    EXPECT_EQ(page.stored, c.after) << c.from.x() << "," << c.from.y();
  }
}

TEST_F(LxRegionWindow, UntouchedRectanglesKeepTheirCoordinates) {
  // 38 in a 352-wide picture is 39 window pixels, which would come back as 37.
  page.wnd->SetRegions({{38, 25, 97, 67}, {200, 100, 300, 200}}, {352, 232});
  for (int round = 0; round < 3; ++round) {
    QTest::mouseClick(page.wnd, Qt::LeftButton, {}, {350, 260});
    ASSERT_EQ(page.stored.size(), 2u);
    EXPECT_EQ(page.stored[0], (MDRect{38, 25, 97, 67}));
    page.wnd->SetRegions(page.stored, {352, 232});
  }
  // Touching one rescales that one only.
  const QRect second =
      QRect(QPoint(page.wnd->Model().ClientRects()[1].left, page.wnd->Model().ClientRects()[1].top),
            QPoint(page.wnd->Model().ClientRects()[1].right, page.wnd->Model().ClientRects()[1].bottom));
  Drag(page.wnd, second.bottomRight(), second.bottomRight() + QPoint(10, 10));
  EXPECT_EQ(page.stored[0], (MDRect{38, 25, 97, 67}));
  EXPECT_NE(page.stored[1], (MDRect{200, 100, 300, 200}));
}

TEST_F(LxRegionWindow, CentreDragsStayInside) {
  struct Case {
    MDRect rect;
    QPoint to;
    MDRect after;
  } cases[] = {
      {{100, 100, 160, 140}, {1, 1}, {0, 0, 60, 40}},            // up and left to the corner
      {{100, 100, 160, 140}, {361, 273}, {302, 234, 362, 274}},  // down and right to the edges
      {{100, 100, 160, 140}, {200, 150}, {170, 130, 230, 170}},  // inside: follows the mouse
      // Wider than the window: the centre stays across, moves down.
      {{-20, 100, 400, 150}, {100, 200}, {-20, 175, 400, 225}},
  };
  for (const Case& c : cases) {
    Show({c.rect});
    const QPoint centre((c.rect.left + c.rect.right) / 2, (c.rect.top + c.rect.bottom) / 2);
    Drag(page.wnd, centre, c.to);
    ASSERT_EQ(page.stored.size(), 1u);
    EXPECT_EQ(page.stored[0], c.after) << c.to.x() << "," << c.to.y();
  }
}

}  // namespace
