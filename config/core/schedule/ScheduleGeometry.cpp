/*
 * Divides a client area into side-by-side columns, one per row, and stacks the cells down each
 * column in whole pixels. Resize derives the shared sizes and the leftover pixels, Column and Cell
 * build rectangles from them on demand, and HitTest searches those same rectangles. Resize must
 * run again after the cell count changes, because the cell height and spare pixels depend on it.
 */
#include "config/core/schedule/ScheduleGeometry.h"

#include <algorithm>

namespace sched {

void ScheduleGeometry::Resize(int cx, int cy) {
  const int n = std::max(rows_, 1);
  const int cells = std::max(cells_, 1);
  cx_ = std::max(cx, 0);
  cy_ = std::max(cy, 0);
  gap_ = cx_ <= 500 ? cx_ / 200 : 3;
  const int room = cx_ - (n - 1) * gap_;
  width_ = std::max(room / n, 0);
  // A remainder of n - 1 fits the gaps exactly: with 7 rows, 6 spare pixels widen the 6 gaps by
  // one and the columns stay equal.
  if (room >= 0 && room % n == n - 1) ++gap_;
  spareCols_ = std::max(cx_ - n * width_ - (n - 1) * gap_, 0);
  height_ = cy_ / cells;
  spareRows_ = cy_ - cells * height_;
}

CellRect ScheduleGeometry::Column(int row) const {
  CellRect r;
  r.left = (width_ + gap_) * row + std::min(row, spareCols_);
  r.right = (width_ + gap_) * (row + 1) - gap_ + std::min(row + 1, spareCols_);
  r.top = 0;
  r.bottom = cy_;
  return r;
}

CellRect ScheduleGeometry::Cell(int row, int cell) const {
  CellRect r = Column(row);
  if (spread_ == SpareRows::kFirstCells) {
    r.top = height_ * cell + std::min(cell, spareRows_);
    r.bottom = height_ * (cell + 1) + std::min(cell + 1, spareRows_);
  } else {
    const int group = cell / 4;
    const int each = spareRows_ / 24, extra = spareRows_ % 24;
    const int taller = each + (group < extra ? 1 : 0);  // cells of this group one pixel taller
    // 30 spare pixels give each = 1 and extra = 6, so group 2 starts 2 + 2 = 4 pixels lower and
    // its first 2 cells are one pixel taller.
    r.top = height_ * cell + each * group + std::min(group, extra) + std::min(cell % 4, taller);
    r.bottom = r.top + height_ + (cell % 4 < taller ? 1 : 0);
  }
  return r;
}

bool ScheduleGeometry::HitTest(int x, int y, int* row, int* cell) const {
  for (int r = 0; r < rows_; ++r) {
    const CellRect col = Column(r);
    if (x < col.left || x >= col.right) continue;
    for (int c = 0; c < cells_; ++c) {
      if (Cell(r, c).Contains(x, y)) {
        *row = r;
        *cell = c;
        return true;
      }
    }
  }
  return false;
}

void ScheduleGeometry::ClampToColumn(int row, int* x, int* y) const {
  const CellRect col = Column(row);
  *x = std::clamp(*x, col.left, std::max(col.left, col.right - 1));
  *y = std::clamp(*y, 0, std::max(cy_ - 1, 0));
}

}  // namespace sched
