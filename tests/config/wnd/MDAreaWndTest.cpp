// The TROZ motion-region window: which cell a click toggles on both grids,
// what reaches the page, clicks that toggle nothing, and the full region's
// drags.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "config/wnd/MDAreaWnd.h"

namespace {

struct AreaFixture {
  explicit AreaFixture(int columns, int rows) {
    parent.resize(400, 300);
    wnd = new CMDAreaWnd(&parent);
    wnd->setGeometry(15, 20, CMDAreaWnd::kWidth, CMDAreaWnd::kHeight);
    EXPECT_TRUE(wnd->SetGrid(columns, rows));
    wnd->SetRegionsChanged([this](const std::vector<MDRect>& r) {
      ++calls;
      last = r;
    });
    parent.show();
    wnd->SetUserDefined(true);
  }
  void Click(QPoint p) { QTest::mouseClick(wnd, Qt::LeftButton, {}, p); }
  QWidget parent;
  CMDAreaWnd* wnd;
  int calls = 0;
  std::vector<MDRect> last;
};

TEST(MDAreaWnd, CellsOfBothGrids) {
  struct Case {
    int columns, rows;
    QPoint click;
    MDRect cell;  // left 0 and right 0: no cell
  };
  for (const Case& c :
       {Case{10, 5, {100, 100}, {87, 92, 116, 138}}, Case{10, 5, {1, 1}, {0, 0, 29, 46}},
        Case{10, 5, {289, 229}, {261, 184, 290, 230}}, Case{8, 3, {260, 160}, {252, 152, 288, 228}},
        Case{8, 3, {289, 10}, {}}, Case{8, 3, {10, 229}, {}}, Case{8, 3, {287, 227}, {252, 152, 288, 228}}}) {
    SCOPED_TRACE(std::to_string(c.columns) + ": " + std::to_string(c.click.x()) + "," + std::to_string(c.click.y()));
    AreaFixture f(c.columns, c.rows);
    f.Click(c.click);
    if (c.cell.right == 0) {
      EXPECT_EQ(f.calls, 0) << "no cell, no toggle";
      EXPECT_TRUE(f.wnd->Regions().empty());
      continue;
    }
    ASSERT_EQ(f.calls, 1);
    EXPECT_EQ(f.last, std::vector<MDRect>{c.cell});
    f.Click(c.click);
    EXPECT_EQ(f.calls, 2);
    EXPECT_TRUE(f.last.empty()) << "the second click removes it";
  }
}

TEST(MDAreaWnd, EveryCellRemovalOrderAndTwoCellClicks) {
  for (const auto& [columns, rows] : {std::pair{10, 5}, std::pair{8, 3}}) {
    AreaFixture f(columns, rows);
    const int w = f.wnd->CellWidth(), h = f.wnd->CellHeight();
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) f.Click(QPoint(c * w + w / 2, r * h + h / 2));
    EXPECT_EQ(static_cast<int>(f.last.size()), columns * rows);
    // Removing the first: the last takes its slot, the others keep theirs.
    const std::vector<MDRect> before = f.last;
    f.Click(QPoint(w / 2, h / 2));
    ASSERT_EQ(f.last.size(), before.size() - 1);
    EXPECT_EQ(f.last[0], before.back());
    EXPECT_EQ(f.last[1], before[1]);
    // Pressed in one cell, released in another: nothing.
    const int calls = f.calls;
    QTest::mousePress(f.wnd, Qt::LeftButton, {}, QPoint(w / 2, h / 2));
    QTest::mouseRelease(f.wnd, Qt::LeftButton, {}, QPoint(w + w / 2, h / 2));
    EXPECT_EQ(f.calls, calls);
    EXPECT_EQ(f.wnd->Regions().size(), before.size() - 1);
  }
}

TEST(MDAreaWnd, FullRegionDragsStayInsideAndTellNothing) {
  AreaFixture f(10, 5);
  f.wnd->SetFullRegion();
  ASSERT_TRUE(f.wnd->FullMode());
  EXPECT_EQ(f.wnd->HitTest(0, 0), 1);
  EXPECT_EQ(f.wnd->HitTest(145, 115), 9);
  EXPECT_EQ(f.wnd->HitTest(145, 229), 6);
  // The top-left corner dragged past the bottom-right one, beyond the window.
  QTest::mousePress(f.wnd, Qt::LeftButton, {}, QPoint(1, 1));
  QTest::mouseMove(f.wnd, QPoint(200, 150));
  QTest::mouseMove(f.wnd, QPoint(350, 280));
  QTest::mouseRelease(f.wnd, Qt::LeftButton, {}, QPoint(350, 280));
  ASSERT_EQ(f.wnd->Regions().size(), 1u);
  const MDRect r = f.wnd->Regions()[0];
  EXPECT_LE(r.left, r.right);
  EXPECT_LE(r.top, r.bottom);
  EXPECT_EQ(r, (MDRect{290, 230, 290, 230})) << "clamped to the window";
  EXPECT_EQ(f.wnd->DragCode(), 0);
  EXPECT_EQ(f.calls, 0) << "nothing goes to the page";
  // A corner dragged inwards, then the centre moved to an edge: the region
  // stays whole inside.
  f.wnd->SetFullRegion();
  QTest::mousePress(f.wnd, Qt::LeftButton, {}, QPoint(289, 229));
  QTest::mouseMove(f.wnd, QPoint(100, 80));
  QTest::mouseRelease(f.wnd, Qt::LeftButton, {}, QPoint(100, 80));
  QTest::mousePress(f.wnd, Qt::LeftButton, {}, QPoint(50, 40));
  QTest::mouseMove(f.wnd, QPoint(400, 40));
  QTest::mouseRelease(f.wnd, Qt::LeftButton, {}, QPoint(400, 40));
  EXPECT_EQ(f.wnd->Regions()[0], (MDRect{190, 0, 290, 80}));
  EXPECT_EQ(f.calls, 0);
}

}  // namespace
