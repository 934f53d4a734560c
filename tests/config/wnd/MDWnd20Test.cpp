#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <limits>
#include <string>
#include <vector>

#include "config/wnd/MDRegionTestPage.h"
#include "config/wnd/MDWnd20.h"
#include "support/TestUtil.h"

namespace {

// Under the window, a gradient stands for the picture.
class Page : public mdtest::RegionPage<CMDWnd20> {
 public:
  Page() : RegionPage(Gradient()) {}
  static QBrush Gradient() {
    QLinearGradient g(30, 20, 392, 294);
    g.setColorAt(0, QColor(40, 90, 160));
    g.setColorAt(1, QColor(200, 220, 120));
    return QBrush(g);
  }
};

using mdtest::Drag;

TEST(MDWnd20, DrawsOverThePictureAndStoresPictureCoordinates) {
  Page page;
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  page.wnd->SetRegions({{10, 10, 100, 100}, {300, 200, 500, 400}}, 640, 480);

  // Add a third rectangle by dragging in add mode.
  page.wnd->SetAddMode(true);
  Drag(page.wnd, {40, 150}, {140, 250});
  page.wnd->SetAddMode(false);
  ASSERT_EQ(page.stored.size(), 3u);
  EXPECT_EQ(page.stored[0], (MDRect{10, 10, 100, 100})) << "untouched rectangles keep their coordinates";
  EXPECT_EQ(page.stored[1], (MDRect{300, 200, 500, 400}));
  EXPECT_EQ(page.stored[2], (MDRect{70, 262, 247, 437}));  // 40*640/362 ...

  // Move the second by its centre.
  const MDRect c = page.wnd->Model().ClientRects()[1];
  Drag(page.wnd, {(c.left + c.right) / 2, (c.top + c.bottom) / 2}, {250, 100});
  EXPECT_EQ(page.wnd->Model().ClientRects()[1].left, 250 - (c.right - c.left) / 2);
  EXPECT_EQ(page.stored[0], (MDRect{10, 10, 100, 100}));

  QImage shot = page.grab().toImage();
  ASSERT_TRUE(shot.save(QString::fromStdString(testutil::OutputDir() + "/md_wnd20_regions.png"), "PNG"));
  // The picture shows through beside the rectangles; the outlines are red.
  const MDRect a = page.wnd->Model().ClientRects()[2];
  EXPECT_EQ(shot.pixelColor(30 + a.left + 1, 20 + (a.top + a.bottom) / 2), QColor(255, 0, 0));
  EXPECT_NE(shot.pixelColor(30 + 200, 20 + 260), QColor(30, 30, 30));
}

TEST(MDWnd20, SixthRectangleRefusedFullAndClearStore) {
  Page page;
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  std::vector<MDRect> five;
  for (int i = 0; i < 5; ++i) five.push_back({10 + 60 * i, 10, 50 + 60 * i, 50});
  page.wnd->SetRegions(five, 320, 240);
  page.wnd->SetAddMode(true);
  const int before = page.stores;
  QTest::mouseClick(page.wnd, Qt::LeftButton, {}, {200, 200});
  EXPECT_EQ(page.refusals, 1);
  EXPECT_EQ(page.wnd->Model().Count(), 5);

  page.wnd->SetFullRegion();
  EXPECT_FALSE(page.wnd->AddMode());
  EXPECT_EQ(page.stored, (std::vector<MDRect>{{0, 0, 320, 240}}));
  page.wnd->ClearRegions();
  EXPECT_TRUE(page.stored.empty());
  EXPECT_GT(page.stores, before);
}

// A file's extreme values give window rectangles at the ends of the int
// range: they are drawn clipped to the window, with nothing overflowing.
TEST(MDWnd20, ExtremeRegionsAreDrawnClipped) {
  Page page;
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  const int lowest = std::numeric_limits<int>::min();
  page.wnd->SetRegions({{lowest, lowest, lowest, lowest}, {-2000000000, 20, 2000000000, 100}}, 320, 240);
  ASSERT_EQ(page.wnd->Model().ClientRects()[0].right, lowest);
  const QImage shot = page.grab().toImage();
  // The second one's top edge (22 in the window) runs across the window.
  EXPECT_EQ(shot.pixelColor(30 + 100, 20 + 22), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(30 + 300, 20 + 22), QColor(255, 0, 0));
}

// The page shows other regions while a drag lasts (a camera chosen with the
// keys): the release still frees the mouse.
TEST(MDWnd20, TheMouseIsFreedWhenTheDragWasCutShort) {
  Page page;
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  page.wnd->SetRegions({{0, 0, 320, 240}}, 320, 240);
  QTest::mousePress(page.wnd, Qt::LeftButton, {}, {1, 1});
  ASSERT_EQ(QWidget::mouseGrabber(), page.wnd);
  page.wnd->SetRegions({{10, 10, 100, 100}}, 320, 240);
  QTest::mouseRelease(page.wnd, Qt::LeftButton, {}, {50, 50});
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(page.wnd->Model().PictureRegions(), (std::vector<MDRect>{{10, 10, 100, 100}}));
}

}  // namespace
