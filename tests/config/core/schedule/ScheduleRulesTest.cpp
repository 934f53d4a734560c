/*
 * Checks how a day's recording blocks, given in minutes with an inclusive stop, turn into a row of
 * equal cells and back, and how such a row is laid out on screen and painted with the mouse.
 * Blocks go through the run functions into cells, where merging and folding happen, and come back
 * as maximal runs on the cell grid. The geometry tests map between pixels and row and cell
 * numbers. The edit model tests use those numbers to drive a drag, which starts with Press, is
 * moved by Move and ends in Release or Cancel. Cell value 0 means empty throughout.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "config/core/schedule/ScheduleEditModel.h"
#include "config/core/schedule/ScheduleGeometry.h"
#include "config/core/schedule/ScheduleRuns.h"

using namespace sched;

namespace {

// One block with its stop minute included, so a whole day is 0-1439. Equality and the stream
// operator let gtest compare vectors of blocks and print them readably when they differ.
struct Span {
  int type, start, stop;
  bool operator==(const Span& o) const { return type == o.type && start == o.start && stop == o.stop; }
};
std::ostream& operator<<(std::ostream& os, const Span& r) {
  return os << "{" << r.type << ", " << r.start << "-" << r.stop << "}";
}

// Builds an expected row from inclusive cell ranges. Later ranges overwrite earlier ones, as runs
// do.
std::vector<uint32_t> Row(int cells, std::initializer_list<std::pair<std::pair<int, int>, uint32_t>> fills) {
  std::vector<uint32_t> row(static_cast<size_t>(cells), 0);
  for (auto& f : fills)
    for (int c = f.first.first; c <= f.first.second; ++c) row[static_cast<size_t>(c)] = f.second;
  return row;
}

// The arrays have one slot more than the limit passed on, because RowToRuns may clear the types
// slot after the last run.
std::vector<Span> Runs(const std::vector<uint32_t>& row) {
  int starts[kMaxCells + 1], stops[kMaxCells + 1], types[kMaxCells + 1];
  int n = RowToRuns(row.data(), static_cast<int>(row.size()), starts, stops, types, kMaxCells);
  std::vector<Span> out;
  for (int i = 0; i < n; ++i) out.push_back({types[i], starts[i], stops[i]});
  return out;
}

// Splits the blocks into the three parallel arrays RunsToRow takes, and starts from an empty row
// so that only the runs under test leave values.
std::vector<uint32_t> Fill(int cells, const std::vector<Span>& runs) {
  std::vector<uint32_t> row(static_cast<size_t>(cells), 0);
  std::vector<int> s, e, t;
  for (const Span& r : runs) {
    s.push_back(r.start);
    e.push_back(r.stop);
    t.push_back(r.type);
  }
  RunsToRow(row.data(), cells, s.data(), e.data(), t.data(), static_cast<int>(runs.size()));
  return row;
}

std::vector<Span> Blocks(const DaySchedule& d) {
  std::vector<Span> out;
  for (int i = 0; i < d.count; ++i) out.push_back({d.types[i], d.starts[i], d.stops[i]});
  return out;
}

DaySchedule Day(const std::vector<Span>& runs) {
  DaySchedule d;
  for (const Span& r : runs) d.Add(r.type, r.start, r.stop);
  return d;
}

// Runs to cells: which cells each run fills, at the edges of the rule and with
// values from damaged files.
TEST(ScheduleRuns, RunsFillTheCellsTheyCover) {
  // The start is rounded down to its cell, and a cell at the end counts only if the stop reaches
  // its last minute. With 15-minute cells, 480-1079 fills 480 / 15 = 32 up to, but not including,
  // 1080 / 15 = 72. A stop of 1438 gives 1439 / 15 = 95, so cell 95 stays empty.
  struct Case {
    const char* what;
    int cells;
    std::vector<Span> runs;
    std::vector<uint32_t> want;
  } cases[] = {
      {"08:00-17:59", 96, {{16, 480, 1079}}, Row(96, {{{32, 71}, 16}})},
      {"to the end of the day", 96, {{4, 1425, 1439}}, Row(96, {{{95, 95}, 4}})},
      {"0-14 is cell 0", 96, {{16, 0, 14}}, Row(96, {{{0, 0}, 16}})},
      {"0-13 is nothing", 96, {{16, 0, 13}}, Row(96, {})},
      {"Stop 1438 loses the last quarter", 96, {{16, 0, 1438}}, Row(96, {{{0, 94}, 16}})},
      {"hours", 24, {{1, 480, 1079}}, Row(24, {{{8, 17}, 1}})},
      {"later runs over earlier ones", 96, {{16, 0, 59}, {2, 30, 89}}, Row(96, {{{0, 1}, 16}, {{2, 5}, 2}})},
      {"start before the day", 96, {{16, -100, 479}}, Row(96, {{{0, 31}, 16}})},
      {"stop after the day", 96, {{16, 1400, 5000}}, Row(96, {{{93, 95}, 16}})},
      {"reversed", 96, {{16, 600, 300}}, Row(96, {})},
      {"wholly after the day", 96, {{16, 2000, 3000}}, Row(96, {})},
      {"wholly before the day", 96, {{16, -3000, -2000}}, Row(96, {})},
      {"extremes", 96, {{16, INT_MIN, INT_MAX}}, Row(96, {{{0, 95}, 16}})},
      {"extremes on hours", 24, {{2, INT_MAX, INT_MIN}}, Row(24, {})},
  };
  for (const Case& c : cases) EXPECT_EQ(Fill(c.cells, c.runs), c.want) << c.what;
}

// Neighbouring cells of equal value become one run, while a change of value starts a new one even
// without a gap. Minutes per cell follow from the row's length: 12 cells are 120 minutes each, so
// cells 2-3 read 240-479.
TEST(ScheduleRuns, CellsComeBackAsMaximalRuns) {
  struct Case {
    const char* what;
    std::vector<uint32_t> row;
    std::vector<Span> want;
  } cases[] = {
      {"cells 32-71", Row(96, {{{32, 71}, 16}}), {{16, 480, 1079}}},
      {"last cell set", Row(96, {{{90, 95}, 4}}), {{4, 1350, 1439}}},
      {"touching runs of two types", Row(96, {{{0, 31}, 16}, {{32, 95}, 20}}), {{16, 0, 479}, {20, 480, 1439}}},
      {"empty row", Row(96, {}), {}},
      {"hours", Row(24, {{{8, 17}, 1}}), {{1, 480, 1079}}},
      {"hours to the end", Row(24, {{{23, 23}, 3}}), {{3, 1380, 1439}}},
      {"two hours a cell", Row(12, {{{0, 0}, 5}, {{2, 3}, 5}}), {{5, 0, 119}, {5, 240, 479}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Runs(c.row), c.want) << c.what;
    // Cells to runs and back loses nothing. The other direction can, since stops off the grid are
    // quantised.
    EXPECT_EQ(Fill(static_cast<int>(c.row.size()), Runs(c.row)), c.row) << c.what << ": back to the same cells";
  }
}

TEST(ScheduleRuns, RowOfSingleCellRunsFitsItsArrays) {
  // 96 runs of one cell each: the most a row gives.
  std::vector<uint32_t> row(96);
  for (int c = 0; c < 96; ++c) row[c] = c % 2 ? 4 : 16;
  int starts[96], stops[96], types[96];
  // With 96 runs the last one ends with the day, so no slot after it is needed and arrays of
  // exactly 96 are enough.
  EXPECT_EQ(RowToRuns(row.data(), 96, starts, stops, types, 96), 96);
  EXPECT_EQ(stops[95], 1439);
  // A closed last run leaves a 0 in the types slot after it.
  row[95] = 0;
  // 77 is a marker no cell holds, so the 0 found afterwards must have been written by RowToRuns.
  types[95] = 77;
  EXPECT_EQ(RowToRuns(row.data(), 96, starts, stops, types, 96), 95);
  EXPECT_EQ(types[95], 0);
  EXPECT_EQ(stops[94], 1424);  // closed before cell 95
  // A smaller caller array is never overrun.
  int s4[4], e4[4], t4[4];
  // The row has 95 runs but the caller offers room for 4, so the result stops at 4 instead of
  // reporting how many there were.
  EXPECT_EQ(RowToRuns(row.data(), 96, s4, e4, t4, 4), 4);
}

// The day's own blocks are laid into cells first, a later one replacing an earlier one, and only
// then is the bulk combined bit by bit. So 16 and 4 give 20 where day and bulk meet, but 16 and 2
// within one day give 2, not 18.
TEST(ScheduleRuns, BulkMergeOrsIntoQuarterHours) {
  struct Case {
    const char* what;
    std::vector<Span> day, bulk, want;
  } cases[] = {
      {"a bulk block splits a whole day",
       {{16, 0, 1439}},
       {{4, 480, 539}},
       {{16, 0, 479}, {20, 480, 539}, {16, 540, 1439}}},
      {"overlapping blocks with an empty bulk", {{16, 0, 59}, {2, 30, 89}}, {}, {{16, 0, 29}, {2, 30, 89}}},
      {"into an empty day", {}, {{4, 480, 539}}, {{4, 480, 539}}},
      {"sensor over motion on outputs", {{1, 0, 59}}, {{2, 0, 59}}, {{3, 0, 59}}},
      {"off-grid stops are quantised", {{16, 0, 1438}}, {}, {{16, 0, 1424}}},
      {"damaged blocks are clamped", {{16, 1200, 9999}, {4, 700, 600}}, {}, {{16, 1200, 1439}}},
      {"bulk runs stay separate where types differ",
       {{16, 0, 119}},
       {{4, 60, 179}},
       {{16, 0, 59}, {20, 60, 119}, {4, 120, 179}}},
  };
  for (const Case& c : cases) {
    DaySchedule day = Day(c.day), bulk = Day(c.bulk);
    // The same bulk may be merged into several days, so it has to come out unchanged.
    const DaySchedule bulkBefore = bulk;
    MergeBulkDay(day, bulk);
    EXPECT_EQ(Blocks(day), c.want) << c.what;
    EXPECT_EQ(bulk, bulkBefore) << c.what << ": the bulk stays";
  }
}

TEST(ScheduleRuns, OverlongListsFoldIntoTheDay) {
  // 120 blocks: 96 quarters of alternating types, then 24 hours over them.
  std::vector<int> t, s, e;
  // Every quarter gets a type different from its neighbours, so these 96 blocks cannot join up by
  // themselves.
  for (int q = 0; q < 96; ++q) {
    t.push_back(q % 2 ? 4 : 16);
    s.push_back(15 * q);
    e.push_back(15 * q + 14);
  }
  // These come later in the list and therefore cover all the quarters. Neighbouring hours differ
  // in type, which leaves exactly 24 runs.
  for (int h = 0; h < 24; ++h) {
    t.push_back(h % 2 ? 16 : 2);
    s.push_back(60 * h);
    e.push_back(60 * h + 59);
  }
  DaySchedule d = FoldBlocks(t.data(), s.data(), e.data(), 120);
  ASSERT_EQ(d.count, 24);
  for (int h = 0; h < 24; ++h) EXPECT_EQ(Blocks(d)[h], (Span{h % 2 ? 16 : 2, 60 * h, 60 * h + 59})) << h;
  // A negative count, as a damaged file could hold, is treated as an empty list.
  EXPECT_EQ(FoldBlocks(t.data(), s.data(), e.data(), -5).count, 0);
}

// Column and cell rectangles for the sizes the pages use.
TEST(ScheduleGeometryTest, ColumnsAndCellsTileTheClientArea) {
  // The columns and the gaps between them must add up to the width: for 870 pixels, 8 x 106 + 7 x
  // 3 = 869, leaving 1 spare pixel. Down the column, 96 x 4 = 384 of 400 leaves 16. In the tiny
  // case a cell's base height is 0 and all 50 pixels are spare.
  struct Case {
    const char* what;
    int rows, cells;
    SpareRows spread;
    int cx, cy;
    int gap, width, spareCols, height, spareRows;
  } cases[] = {
      {"bar 870 wide", 8, 96, SpareRows::kGroupsOfFour, 870, 400, 3, 106, 1, 4, 16},
      {"grid of the ZN pages", 7, 96, SpareRows::kFirstCells, 766, 384, 4, 106, 0, 4, 0},
      {"grid with hours", 7, 24, SpareRows::kFirstCells, 766, 390, 4, 106, 0, 16, 6},
      {"narrow", 8, 96, SpareRows::kGroupsOfFour, 400, 500, 2, 48, 2, 5, 20},
      {"tiny", 7, 96, SpareRows::kFirstCells, 30, 50, 0, 4, 2, 0, 50},
  };
  for (const Case& c : cases) {
    ScheduleGeometry g(c.rows, c.cells, c.spread);
    g.Resize(c.cx, c.cy);
    EXPECT_EQ(g.Gap(), c.gap) << c.what;
    EXPECT_EQ(g.ColumnWidth(), c.width) << c.what;
    EXPECT_EQ(g.SpareColumns(), c.spareCols) << c.what;
    EXPECT_EQ(g.CellHeight(), c.height) << c.what;
    EXPECT_EQ(g.SpareRowPixels(), c.spareRows) << c.what;
    // Columns: the first spare ones a pixel wider, gaps of g, the last one at the right edge.
    for (int r = 0; r < c.rows; ++r) {
      // Right and bottom edges are exclusive, so a gap is simply the next left edge minus this
      // right edge.
      CellRect col = g.Column(r);
      EXPECT_EQ(col.Width(), c.width + (r < c.spareCols ? 1 : 0)) << c.what << " column " << r;
      if (r > 0) {
        EXPECT_EQ(col.left - g.Column(r - 1).right, g.Gap()) << c.what << " column " << r;
      }
    }
    EXPECT_EQ(g.Column(c.rows - 1).right, c.cx) << c.what;
    // Cells: one after another, no overlap; every spare pixel used where the rule can place it.
    int used = 0;
    for (int k = 0; k < c.cells; ++k) {
      CellRect cell = g.Cell(0, k);
      EXPECT_EQ(cell.top, k == 0 ? 0 : g.Cell(0, k - 1).bottom) << c.what << " cell " << k;
      EXPECT_GE(cell.Height(), c.height) << c.what;
      EXPECT_LE(cell.Height(), c.height + 1 + c.spareRows / 24) << c.what;
      used = cell.bottom;
    }
    if (c.cells == 96 || c.spread == SpareRows::kFirstCells) {
      EXPECT_EQ(used, c.cy) << c.what;
    }
  }
  // Where the bar's spare pixels go: the first cells of the first 16 hours.
  ScheduleGeometry bar(8, 96, SpareRows::kGroupsOfFour);
  // 400 pixels leave 16 spare ones. Each goes to the first quarter of an hour, so cell 60, which
  // starts hour 15, is 5 high and cell 64, which starts hour 16, is 4. An hour with a spare pixel
  // is 5 + 4 + 4 + 4 = 17 high, hence the top of cell 4.
  bar.Resize(870, 400);
  EXPECT_EQ(bar.Cell(0, 0).Height(), 5);
  EXPECT_EQ(bar.Cell(0, 1).Height(), 4);
  EXPECT_EQ(bar.Cell(0, 60).Height(), 5);
  EXPECT_EQ(bar.Cell(0, 64).Height(), 4);
  EXPECT_EQ(bar.Cell(0, 4).top, 17);
}

// Column 0 covers x 0-106 and the gap 107-109, so column 1 starts at 110. For y = 200, eleven
// hours of 17 pixels end at 187, then cells of 5, 4 and 4 pixels reach 200, where cell 47 begins.
TEST(ScheduleGeometryTest, HitTestAndClamp) {
  ScheduleGeometry g(8, 96, SpareRows::kGroupsOfFour);
  g.Resize(870, 400);
  struct Case {
    int x, y;
    bool hit;
    int row = -1, cell = -1;
  } cases[] = {
      {0, 0, true, 0, 0},   {106, 4, true, 0, 0},  // the wider first column
      {106, 5, true, 0, 1}, {107, 10, false},      // the gap
      {109, 10, false},     {110, 10, true, 1, 2}, {869, 399, true, 7, 95}, {870, 10, false},
      {10, 400, false},     {-1, 10, false},       {500, 200, true, 4, 47},
  };
  for (const Case& c : cases) {
    int r = -1, k = -1;
    EXPECT_EQ(g.HitTest(c.x, c.y, &r, &k), c.hit) << c.x << "," << c.y;
    if (c.hit) {
      EXPECT_EQ(r, c.row) << c.x << "," << c.y;
      EXPECT_EQ(k, c.cell) << c.x << "," << c.y;
    }
  }
  // The drag's grab keeps the point in the anchor's column, inside the client area.
  int x = 5000, y = -30;
  // Column 1 spans 110 to 216 with the right edge exclusive, so 215 is its last pixel. Clamping to
  // 216 would land in the gap and the hit test after it would fail.
  g.ClampToColumn(1, &x, &y);
  EXPECT_EQ(x, 215);
  EXPECT_EQ(y, 0);
  int r = -1, k = -1;
  ASSERT_TRUE(g.HitTest(x, y, &r, &k));
  EXPECT_EQ(r, 1);
  EXPECT_EQ(k, 0);
}

// A drag on the model: highlighted until the release, written on it.
TEST(ScheduleEditModelTest, DragUpwardsWritesTheStretchOnRelease) {
  ScheduleEditModel m(7);
  m.m_nPaintMode = 4;
  const int s[1] = {0}, e[1] = {1439}, t[1] = {16};
  m.SetRow(2, s, e, t, 1);
  for (int c = 0; c < 96; ++c) m.MarkDrawn(2, c);

  std::vector<CellRef> redraw;
  m.Press(2, 40, &redraw);
  EXPECT_EQ(redraw, (std::vector<CellRef>{{2, 40}}));
  redraw.clear();
  m.Move(37, &redraw);
  // Only cells whose look changes are reported; cell 40 is already highlighted and is not
  // repeated.
  EXPECT_EQ(redraw.size(), 3u);  // 37-39 newly highlighted
  redraw.clear();
  m.Move(35, &redraw);
  EXPECT_EQ(redraw, (std::vector<CellRef>{{2, 35}, {2, 36}}));
  redraw.clear();
  m.Move(38, &redraw);  // back down: 35-37 show their cells again
  EXPECT_EQ(redraw, (std::vector<CellRef>{{2, 35}, {2, 36}, {2, 37}}));
  EXPECT_EQ(m.Cell(2, 38), 16u) << "nothing changes before the release";
  EXPECT_TRUE(m.Highlighted(2, 38));
  redraw.clear();
  // The redraw list is optional. The drag goes on tracking the cell without it.
  m.Move(35, nullptr);
  EXPECT_EQ(m.Release(&redraw), 2);
  // The stretch always runs between the pressed cell and the current one, whichever is higher: 35
  // to 40 is six cells.
  EXPECT_EQ(redraw.size(), 6u);
  for (int c = 0; c < 96; ++c) {
    EXPECT_EQ(m.Cell(2, c), c >= 35 && c <= 40 ? 4u : 16u) << c;
    EXPECT_FALSE(m.Highlighted(2, c));
  }
  int starts[97], stops[97], types[97];
  ASSERT_EQ(m.GetRow(2, starts, stops, types), 3);
  // The painted stretch splits the day in three. Cell 35 starts at 35 x 15 = 525, and cell 40 ends
  // one minute before 41 x 15 = 615.
  EXPECT_EQ(starts[1], 525);
  EXPECT_EQ(stops[1], 614);
  EXPECT_EQ(m.Release(nullptr), -2) << "no drag";
}

TEST(ScheduleEditModelTest, AllRowsAndCancel) {
  ScheduleEditModel m(8);
  m.m_nPaintMode = 6;
  m.m_bAllRows = 1;
  std::vector<CellRef> redraw;
  m.Press(5, 10, &redraw);
  EXPECT_EQ(redraw.size(), 8u);
  // The all-rows flag is read at Press. Clearing it during the drag must not leave seven rows
  // highlighted but unwritten.
  m.m_bAllRows = 0;  // the drag keeps what it started with
  m.Move(12, nullptr);
  EXPECT_EQ(m.Release(nullptr), ScheduleEditModel::kAllRows);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 96; ++c) EXPECT_EQ(m.Cell(r, c), c >= 10 && c <= 12 ? 6u : 0u) << r << "/" << c;

  m.Press(0, 0, nullptr);
  m.Move(50, nullptr);
  redraw.clear();
  m.Cancel(&redraw);
  // With the flag now off the drag covers one row, so cancelling gives back cells 0 to 50 of row 0
  // only.
  EXPECT_EQ(redraw.size(), 51u);
  EXPECT_EQ(m.Cell(0, 20), 0u);
  EXPECT_FALSE(m.Dragging());
}

}  // namespace

// A row counts as changed from a drag or AddRuns until its next SetRow.
TEST(ScheduleEditModelTest, RowsChangedSinceSetRow) {
  ScheduleEditModel m(8);
  // 490-545 is deliberately off the grid. By the run rules above it covers cells 32-35, which read
  // back as 480-539, so comparing minutes would not show whether a user changed the row.
  const int s[1] = {490}, e[1] = {545}, t[1] = {4};
  for (int r = 0; r < 8; ++r) m.SetRow(r, s, e, t, 1);
  for (int r = 0; r < 8; ++r) EXPECT_FALSE(m.RowChanged(r)) << r;

  m.m_nPaintMode = 2;
  m.Press(3, 10, nullptr);
  m.Cancel(nullptr);
  EXPECT_FALSE(m.RowChanged(3)) << "a cancelled drag writes nothing";
  m.Press(3, 10, nullptr);
  m.Release(nullptr);
  m.AddRuns(5, s, e, t, 1);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(m.RowChanged(r), r == 3 || r == 5) << r;

  m.m_bAllRows = 1;
  m.Press(0, 20, nullptr);
  m.Release(nullptr);
  for (int r = 0; r < 8; ++r) EXPECT_TRUE(m.RowChanged(r)) << r;
  // Loading a row afresh clears its mark, and only its own: row 4 stays changed from the all-rows
  // drag.
  m.SetRow(3, s, e, t, 1);
  EXPECT_FALSE(m.RowChanged(3));
  EXPECT_TRUE(m.RowChanged(4));
  // Rows outside the model, on either side, count as unchanged and are not an error.
  EXPECT_FALSE(m.RowChanged(8));
  EXPECT_FALSE(m.RowChanged(-1));
}
