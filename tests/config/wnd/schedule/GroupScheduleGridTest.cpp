/*
 * Checks how schedule runs, given as start minute, exclusive stop minute and type, become a row of
 * equal cells and return as runs, then how the grid widget edits and paints such rows. The run
 * tests go through Cells and Runs, which wrap the two sched conversions in vectors. The widget
 * tests load rows with SetRow, drive the grid with simulated mouse events, and read the result
 * through GetRow, the change callback or grabbed pixels. Each grid must be shown and exposed
 * before it is clicked or grabbed.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>
#include <climits>
#include <string>
#include <vector>

#include "config/wnd/schedule/GroupScheduleGrid.h"
#include "config/core/schedule/GroupScheduleRuns.h"
#include "support/TestUtil.h"

namespace {

// Minutes of the day, with stop exclusive: {0, 120, 16} ends where a block starting at 120 begins.
struct Block {
  int start, stop, type;
  bool operator==(const Block& o) const { return start == o.start && stop == o.stop && type == o.type; }
};
// Lets a failed comparison print a run as type:start-stop, for example 16:480-1080.
std::ostream& operator<<(std::ostream& os, const Block& r) { return os << r.type << ":" << r.start << "-" << r.stop; }

// Splits the runs into the three parallel arrays the conversion reads. The row starts as zeros, so
// a cell no run reaches stays 0, and a later run overwrites an earlier one.
std::vector<uint32_t> Cells(const std::vector<Block>& runs, int cellsPerRow = 12) {
  std::vector<uint32_t> cells(static_cast<size_t>(cellsPerRow), 0);
  std::vector<int> s, e, t;
  for (const Block& r : runs) {
    s.push_back(r.start);
    e.push_back(r.stop);
    t.push_back(r.type);
  }
  sched::RunsToRowExclusive(cells.data(), cellsPerRow, s.data(), e.data(), t.data(), static_cast<int>(runs.size()));
  return cells;
}

// The declaration order matters, as e and t take their size from s. Only the first n entries are
// copied, n being the count the conversion returns.
std::vector<Block> Runs(const std::vector<uint32_t>& cells, int capacity = 12) {
  std::vector<int> s(static_cast<size_t>(capacity) + 1), e(s.size()), t(s.size());
  const int n =
      sched::RowToRunsExclusive(cells.data(), static_cast<int>(cells.size()), s.data(), e.data(), t.data(), capacity);
  std::vector<Block> out;
  for (int i = 0; i < n; ++i) out.push_back({s[i], e[i], t[i]});
  return out;
}

// Runs with exclusive stops through the rows of 12 two-hour cells, and what
// the files may hold that the cells cannot.
TEST(GroupScheduleRuns, TwoHourCellsWithExclusiveStops) {
  using V = std::vector<uint32_t>;
  // Start and stop are held to the day and both rounded down to a cell. 1300-1500 becomes
  // 1300-1440, so cells 10 and 11 are filled and read back as 1200-1440; 30-100 gives 0 for both
  // ends and fills nothing. So back may differ from in.
  struct Case {
    const char* what;
    std::vector<Block> in;
    V cells;
    std::vector<Block> back;
  } cases[] = {
      {"480-1080", {{480, 1080, 16}}, V{0, 0, 0, 0, 16, 16, 16, 16, 16, 0, 0, 0}, {{480, 1080, 16}}},
      {"to midnight", {{1200, 1440, 4}}, V{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4}, {{1200, 1440, 4}}},
      {"0-119 fills nothing", {{0, 119, 16}}, V(12, 0), {}},
      {"0-120 fills cell 0", {{0, 120, 16}}, V{16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {{0, 120, 16}}},
      {"touching runs",
       {{0, 240, 16}, {240, 480, 6}},
       V{16, 16, 6, 6, 0, 0, 0, 0, 0, 0, 0, 0},
       {{0, 240, 16}, {240, 480, 6}}},
      {"30-100 inside a cell", {{30, 100, 2}}, V(12, 0), {}},
      {"a start before the day stays in the row",
       {{-200, 240, 16}},
       V{16, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {{0, 240, 16}}},
      {"a stop past the day", {{1300, 1500, 2}}, V{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2}, {{1200, 1440, 2}}},
      {"start after stop", {{900, 600, 4}}, V(12, 0), {}},
      {"the widest ints",
       {{INT_MIN, INT_MIN, 4}, {INT_MAX, INT_MAX, 2}, {INT_MIN, INT_MAX, 16}},
       V(12, 16),
       {{0, 1440, 16}}},
      {"later runs over earlier ones",
       {{0, 1440, 16}, {480, 600, 4}},
       V{16, 16, 16, 16, 4, 16, 16, 16, 16, 16, 16, 16},
       {{0, 480, 16}, {480, 600, 4}, {600, 1440, 16}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cells(c.in), c.cells) << c.what;
    EXPECT_EQ(Runs(Cells(c.in)), c.back) << c.what;
  }
  // 96 cells of 15 minutes: the same rule.
  EXPECT_EQ(Runs(Cells({{480, 1080, 16}}, 96), 96), (std::vector<Block>{{480, 1080, 16}}));
}

TEST(GroupScheduleRuns, ThirteenBlocksAndTheCallersCapacity) {
  // Thirteen blocks into twelve cells: each cell its own type, the last
  // block over the first cell again.
  std::vector<Block> thirteen;
  // Types alternate between 16 and 4 so that neighbouring cells cannot merge into one run.
  for (int k = 0; k < 12; ++k) thirteen.push_back({120 * k, 120 * k + 120, k % 2 ? 4 : 16});
  // Cell 0 turns from 16 to 2, which still differs from the 4 in cell 1, so twelve runs remain.
  thirteen.push_back({0, 120, 2});
  const std::vector<uint32_t> cells = Cells(thirteen);
  EXPECT_EQ(cells[0], 2u);
  const std::vector<Block> back = Runs(cells);
  ASSERT_EQ(back.size(), 12u) << "at most one run a cell";
  EXPECT_EQ(back[11], (Block{1320, 1440, 4}));

  // A caller with room for three runs gets three, and nothing is written past them.
  int s[4] = {-1, -1, -1, -1}, e[4] = {-1, -1, -1, -1}, t[4] = {-1, -1, -1, 77};
  // The fourth slot of t holds 77 as a marker that must survive. The third run is cell 2, so its
  // stop is 360.
  EXPECT_EQ(sched::RowToRunsExclusive(cells.data(), 12, s, e, t, 3), 3);
  EXPECT_EQ(t[3], 77);
  EXPECT_EQ(e[2], 360);
}

QPoint Centre(const CGroupScheduleGrid& g, int row, int cell) { return g.CellRect(row, cell).center(); }

// Samples at fraction fx of the cell's width, halfway down. Alpha is forced to opaque so that only
// the colour counts.
QRgb At(const QImage& img, const CGroupScheduleGrid& g, int row, int cell, double fx) {
  const QRect r = g.CellRect(row, cell);
  return img.pixel(r.left() + static_cast<int>(fx * r.width()), r.top() + r.height() / 2) | 0xFF000000;
}

TEST(GroupScheduleGridWnd, DragsTellThePageWhichRowsTheyWrote) {
  QWidget page;
  page.resize(853, 640);
  auto* grid = new CGroupScheduleGrid(&page);
  EXPECT_FALSE(grid->SetCellsPerRow(24)) << "lines every cells/12 cells";
  EXPECT_FALSE(grid->SetCellsPerRow(0));
  EXPECT_TRUE(grid->SetCellsPerRow(12));
  grid->setGeometry(85, 212, 335, 400);
  std::vector<int> told;
  grid->m_onGridChanged = [&](int row) { told.push_back(row); };
  const int s[2] = {0, 480}, e[2] = {480, 1440}, t[2] = {16, 4};
  for (int r = 0; r < 3; ++r) grid->SetRow(r, s, e, t, 2);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

  grid->m_nPaintMode = 6;
  // Dragged from right to left: cells 7 to 9 must still come out as 840-1200. They split the
  // 480-1440 run, so the row has four runs: 0-480, 480-840, 840-1200 and 1200-1440.
  QTest::mousePress(grid, Qt::LeftButton, {}, Centre(*grid, 1, 9));
  QTest::mouseMove(grid, Centre(*grid, 1, 7));
  QTest::mouseRelease(grid, Qt::LeftButton, {}, Centre(*grid, 1, 7));
  // One call for the whole drag, not one per mouse event.
  EXPECT_EQ(told, std::vector<int>{1});
  int rs[13], re[13], rt[13];
  ASSERT_EQ(grid->GetRow(1, rs, re, rt, 12), 4);
  EXPECT_EQ(rs[2], 840);
  EXPECT_EQ(re[2], 1200);
  EXPECT_EQ(rt[2], 6);
  EXPECT_EQ(re[3], 1440);
  EXPECT_EQ(grid->GetRow(0, rs, re, rt, 12), 2) << "the other rows are as set";

  // With this set, a click in row 2 writes all three rows, and the callback gets kAllRows instead
  // of a row number.
  grid->m_bAllRows = 1;
  // Mode 0 clears cells: cell 0 empties, so the first run starts at 120 instead of 0.
  grid->m_nPaintMode = 0;
  QTest::mouseClick(grid, Qt::LeftButton, {}, Centre(*grid, 2, 0));
  EXPECT_EQ(told.back(), sched::ScheduleEditModel::kAllRows);
  for (int r = 0; r < 3; ++r) {
    ASSERT_GE(grid->GetRow(r, rs, re, rt, 12), 1);
    EXPECT_EQ(rs[0], 120) << "ERASE in every row";
  }
  ASSERT_TRUE(page.grab().save(QString::fromStdString(testutil::OutputDir() + "/group_grid_after_drag.png"), "PNG"));

  grid->m_bNotifyOwner = 0;
  QTest::mouseClick(grid, Qt::LeftButton, {}, Centre(*grid, 0, 5));
  EXPECT_EQ(told.size(), 2u) << "no notification without the flag";
}

TEST(GroupScheduleGridWnd, QuartersOrHalvesInTheGridsColours) {
  QWidget page;
  page.resize(853, 640);
  auto* quarters = new CGroupScheduleGrid(&page);
  quarters->SetCellsPerRow(12);
  quarters->setGeometry(10, 10, 335, 400);
  auto* halves = new CGroupScheduleGrid(&page);
  halves->SetCellsPerRow(12);
  // Besides silencing the callback, this flag selects the painting: two halves per cell when 0,
  // four quarters otherwise.
  halves->m_bNotifyOwner = 0;
  halves->setGeometry(400, 10, 335, 400);
  // Each run spans two cells: 16 in cells 0-1, 6 in 2-3, 23 in 4-5, 1 in 6-7 and 2 in 8-9. Cells
  // 10 and 11 stay empty.
  const int s[5] = {0, 240, 480, 720, 960}, e[5] = {240, 480, 720, 960, 1200}, t[5] = {16, 6, 23, 1, 2};
  for (int r = 0; r < 3; ++r) {
    quarters->SetRow(r, s, e, t, 5);
    halves->SetRow(r, s, e, t, 5);
  }
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  ASSERT_TRUE(page.grab().save(QString::fromStdString(testutil::OutputDir() + "/group_grid_parts.png"), "PNG"));
  const QImage q = quarters->grab().toImage();
  const QImage h = halves->grab().toImage();
  const QRgb white = qRgb(255, 255, 255) | 0xFF000000;
  // The fractions fall near the middle of a part: 0.12, 0.37, 0.62 and 0.87 for quarters, 0.25 and
  // 0.75 for halves. Type 16 has its own quarter colour, but takes the motion colour in halves.
  struct Case {
    const char* what;
    const CGroupScheduleGrid* g;
    const QImage* img;
    int cell;
    double fx;
    QRgb want;
  } cases[] = {
      {"16: normal quarter", quarters, &q, 0, 0.12, kGroupNormalColour},
      {"16: motion quarter white", quarters, &q, 0, 0.37, white},
      {"6: motion quarter", quarters, &q, 2, 0.37, kGroupMotionColour},
      {"6: sensor quarter", quarters, &q, 3, 0.62, kGroupSensorColour},
      {"23: audio quarter", quarters, &q, 4, 0.87, kGroupAudioColour},
      {"1: motion left half", halves, &h, 6, 0.25, kGroupMotionColour},
      {"1: right half white", halves, &h, 6, 0.75, white},
      {"2: sensor right half", halves, &h, 8, 0.75, kGroupSensorColour},
      {"16: both halves", halves, &h, 0, 0.25, kGroupMotionColour},
      {"empty", quarters, &q, 11, 0.5, white},
  };
  for (const Case& c : cases) EXPECT_EQ(At(*c.img, *c.g, 1, c.cell, c.fx), c.want | 0xFF000000) << c.what;
}

}  // namespace
