/*
 * Drives the schedule widgets with real mouse events and checks them through three views: the edit
 * model, the periods read back with GetRow, and pixels of a grabbed image. Rows are days drawn as
 * columns, with time running down through the cells. Each test fills rows with minute periods and
 * shows the parent before it sends input or samples colours. The colour checks turn a row, a cell
 * and a fraction of the cell's width into one pixel, so they depend on CellRect matching what is
 * painted.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "config/wnd/schedule/ScheduleWnd.h"
#include "support/TestUtil.h"

namespace {

// A page stand-in: the parent the grid tells after a drag.
class Owner : public QWidget, public IScheduleGridOwner {
 public:
  // Keeps every notification in order, so a test can check both how many came and which row the
  // last one named.
  void OnGridChanged(int row) override { rows.push_back(row); }
  std::vector<int> rows;
};

QPoint Centre(const ScheduleWnd& w, int row, int cell) { return w.CellRect(row, cell).center(); }

void Save(QWidget& w, const std::string& name) {
  // A failed ASSERT leaves only this helper: the test is marked failed but its remaining lines
  // still run.
  ASSERT_TRUE(w.grab().save(QString::fromStdString(testutil::OutputDir() + "/" + name), "PNG"));
}

// The colour a cell shows at a point given as fractions of its width and height.
QRgb At(const QImage& img, const ScheduleWnd& w, int row, int cell, double fx) {
  const QRect r = w.CellRect(row, cell);
  // Samples just below mid-height when the cell is taller than two pixels. The alpha is forced to
  // opaque so that the result compares equal to a qRgb value.
  return img.pixel(r.left() + static_cast<int>(fx * r.width()), r.top() + r.height() / 2 + (r.height() > 2 ? 1 : 0)) |
         0xFF000000;
}

// Both ends are minutes of the day and inclusive, so 0 to 1439 covers a whole day.
void SetOne(ScheduleWnd& w, int row, int type, int start, int stop) {
  const int s[1] = {start}, e[1] = {stop}, t[1] = {type};
  w.SetRow(row, s, e, t, 1);
}

TEST(ScheduleGridWnd, DragPaintsTheStretchAndTellsTheOwner) {
  Owner owner;
  owner.resize(900, 640);
  auto* grid = new CScheduleGrid(&owner);
  grid->setGeometry(60, 200, 770, 388);
  grid->m_nPaintMode = 4;
  SetOne(*grid, 1, 16, 0, 1439);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

  // From cell 40 up to cell 35, then far outside the column: the point stays in it.
  QTest::mousePress(grid, Qt::LeftButton, {}, Centre(*grid, 1, 40));
  QTest::mouseMove(grid, Centre(*grid, 1, 37));
  QTest::mouseMove(grid, Centre(*grid, 1, 35) + QPoint(400, 0));  // over column 4: clamped to column 1
  EXPECT_EQ(grid->Model().CurrentCell(), 35);
  EXPECT_EQ(grid->Model().Cell(1, 36), 16u) << "cells change only on the release";
  QImage during = grid->grab().toImage();
  // 0.1 lies in the cell's first quarter, the normal part that type 16 fills. The masks give (162,
  // 128, 6).
  EXPECT_EQ(At(during, *grid, 1, 36, 0.1), qRgb(227 & 190, 136 & 230, 7 & 190)) << "highlighted: a darker shade";
  QTest::mouseRelease(grid, Qt::LeftButton, {}, Centre(*grid, 1, 35) + QPoint(400, 0));
  EXPECT_EQ(owner.rows, std::vector<int>{1});
  int starts[97], stops[97], types[97];
  // The stretch splits the day into 0-524, 525-614 and 615-1439. With 15-minute cells, cell 35
  // starts at 35 * 15 = 525 and cell 40 ends at 41 * 15 - 1 = 614.
  ASSERT_EQ(grid->GetRow(1, starts, stops, types), 3);
  EXPECT_EQ(starts[1], 525);
  EXPECT_EQ(stops[1], 614);
  EXPECT_EQ(types[1], 4);

  // Below the grid with all rows: every row gets the stretch down to the last cell.
  grid->m_bAllRows = 1;
  grid->m_nPaintMode = 2;
  QTest::mousePress(grid, Qt::LeftButton, {}, Centre(*grid, 3, 90));
  QTest::mouseMove(grid, QPoint(Centre(*grid, 3, 90).x(), 2000));
  QTest::mouseRelease(grid, Qt::LeftButton, {}, QPoint(Centre(*grid, 3, 90).x(), 2000));
  // One drag over all rows sends a single notification with kAllRows, not one per row.
  EXPECT_EQ(owner.rows.back(), sched::ScheduleEditModel::kAllRows);
  for (int r = 0; r < 7; ++r) EXPECT_EQ(grid->Model().Cell(r, 95), 2u) << r;

  // A press in a gap starts nothing.
  const QRect c0 = grid->CellRect(0, 10);
  // QRect::right() is the last pixel inside the cell, so + 2 lands beyond it, between two columns.
  QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(c0.right() + 2, c0.center().y()));
  EXPECT_EQ(owner.rows.size(), 2u);
  Save(owner, "schedule_grid_after_drag.png");
}

TEST(ScheduleGridWnd, CellsShowTheirBitsInParts) {
  QWidget page;
  page.resize(900, 640);
  auto* rec = new CScheduleGrid(&page);
  rec->setGeometry(10, 10, 420, 388);
  // At 15 minutes a cell, the types fill cells 0-31, 32-39, 40-47 and 48-95; the cases below
  // sample one cell from each.
  const int s[4] = {0, 480, 600, 720}, e[4] = {479, 599, 719, 1439}, t[4] = {16, 20, 23, 9};
  for (int r = 0; r < 7; ++r) rec->SetRow(r, s, e, t, 4);
  auto* out = new CScheduleGrid(&page);
  out->m_bRecordPage = 0;
  // 24 cells make each one an hour, so the four periods below take six cells each.
  out->SetCellsPerRow(24);
  out->setGeometry(450, 10, 420, 388);
  const int os[4] = {0, 360, 720, 1080}, oe[4] = {359, 719, 1079, 1439}, ot[4] = {1, 2, 3, 8};
  for (int r = 0; r < 7; ++r) out->SetRow(r, os, oe, ot, 4);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  Save(page, "schedule_grid_parts.png");

  const QImage a = rec->grab().toImage();
  const QRgb white = qRgb(255, 255, 255);
  struct Case {
    const char* what;
    const ScheduleWnd* w;
    const QImage* img;
    int cell;
    double fx;
    QRgb want;
  } cases[] = {
      {"normal quarter of 16", rec, &a, 10, 0.12, kScheduleNormalColour},
      {"motion quarter of 16 is white", rec, &a, 10, 0.37, white},
      {"motion quarter of 20", rec, &a, 34, 0.37, kScheduleMotionColour},
      {"audio quarter of 23", rec, &a, 42, 0.87, kScheduleAudioColour},
      {"sensor quarter of 23", rec, &a, 42, 0.62, kScheduleSensorColour},
      {"9 is not drawn", rec, &a, 60, 0.12, white},
  };
  const QImage b = out->grab().toImage();
  // Off the record page a cell has two parts and the bits differ: 1 is motion on the left, 2 is
  // sensor on the right.
  const Case halves[] = {
      {"1: motion left half", out, &b, 2, 0.25, kScheduleMotionColour},
      {"1: right half white", out, &b, 2, 0.75, white},
      {"2: sensor right half", out, &b, 8, 0.75, kScheduleSensorColour},
      {"3: both", out, &b, 14, 0.25, kScheduleMotionColour},
      {"8 is not drawn", out, &b, 20, 0.25, white},
  };
  for (const Case& c : cases) EXPECT_EQ(At(*c.img, *c.w, 2, c.cell, c.fx), c.want | 0xFF000000) << c.what;
  for (const Case& c : halves) EXPECT_EQ(At(*c.img, *c.w, 2, c.cell, c.fx), c.want | 0xFF000000) << c.what;
}

TEST(ScheduleBarWnd, PartsAndGeometryOfTheBar) {
  QWidget page;
  page.resize(900, 480);
  auto* bar = new CScheduleBar(&page);
  bar->setGeometry(10, 10, 870 + 2 * ScheduleWnd::kEdge, 400 + 2 * ScheduleWnd::kEdge);
  auto* thirds = new CScheduleBar(&page);
  thirds->m_nCellParts = 3;
  thirds->setGeometry(10, 10, 870 + 2 * ScheduleWnd::kEdge, 400 + 2 * ScheduleWnd::kEdge);
  // Both bars occupy the same place, so only one may be visible when the page is saved.
  thirds->hide();
  const int s[3] = {0, 480, 960}, e[3] = {479, 959, 1439}, t[3] = {16, 18, 22};
  for (int r = 0; r < CScheduleBar::kRows; ++r) {
    bar->SetRow(r, s, e, t, 3);
    thirds->SetRow(r, s, e, t, 3);
  }
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  EXPECT_EQ(bar->Geometry().Gap(), 3);
  // The width adds up as 8 * 106 + 7 * 3 + 1 = 870, without the edges.
  EXPECT_EQ(bar->Geometry().ColumnWidth(), 106);
  EXPECT_EQ(bar->Geometry().SpareColumns(), 1);
  Save(page, "schedule_bar_halves.png");
  const QImage img = bar->grab().toImage();
  const QRgb white = qRgb(255, 255, 255);
  EXPECT_EQ(At(img, *bar, 3, 10, 0.25), white) << "16 alone shows white with two parts";
  EXPECT_EQ(At(img, *bar, 3, 40, 0.25), white) << "18: no motion";
  EXPECT_EQ(At(img, *bar, 3, 40, 0.75), kScheduleSensorColour | 0xFF000000) << "18: sensor";

  bar->hide();
  thirds->show();
  Save(page, "schedule_bar_thirds.png");
  const QImage img3 = thirds->grab().toImage();
  // Three parts leave room for normal on the left, with motion in the middle and sensor on the
  // right. Type 22 is 16 + 4 + 2 and fills all three; 18 lacks the 4, so its middle stays white.
  EXPECT_EQ(At(img3, *thirds, 3, 10, 0.15), kScheduleNormalColour | 0xFF000000);
  EXPECT_EQ(At(img3, *thirds, 3, 70, 0.5), kScheduleMotionColour | 0xFF000000);
  EXPECT_EQ(At(img3, *thirds, 3, 70, 0.85), kScheduleSensorColour | 0xFF000000);
  EXPECT_EQ(At(img3, *thirds, 3, 40, 0.5), white);
}

}  // namespace
