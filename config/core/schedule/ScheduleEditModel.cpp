/*
 * Holds the cells of a schedule grid, paints them by dragging and lists the cells to redraw. Press
 * opens a stretch, Move shifts its end, and Release writes it into the cells while Cancel drops
 * it. cells_in_ is the data and shown_ the look last recorded; Looks lays the highlight over the
 * data during a drag, and Refresh reports a cell only when its look differs from shown_.
 */
#include "config/core/schedule/ScheduleEditModel.h"

#include <algorithm>

namespace sched {

ScheduleEditModel::ScheduleEditModel(int rows) : rows_(std::clamp(rows, 1, kMaxRows)) {}

void ScheduleEditModel::SetCellsPerRow(int cells) { cells_ = std::clamp(cells, 1, kMaxCells); }

int ScheduleEditModel::GetRow(int row, int* starts, int* stops, int* types, int capacity) const {
  if (row < 0 || row >= rows_) return 0;
  return RowToRuns(cells_in_[row], cells_, starts, stops, types, capacity);
}

void ScheduleEditModel::SetRow(int row, const int* starts, const int* stops, const int* types, int count) {
  if (row < 0 || row >= rows_) return;
  std::fill(std::begin(cells_in_[row]), std::end(cells_in_[row]), 0u);
  RunsToRow(cells_in_[row], cells_, starts, stops, types, count);
  // Rows set here count as unchanged, whereas AddRuns and ClearAll mark theirs as changed.
  changed_[row] = false;
}

void ScheduleEditModel::AddRuns(int row, const int* starts, const int* stops, const int* types, int count) {
  if (row < 0 || row >= rows_) return;
  RunsToRow(cells_in_[row], cells_, starts, stops, types, count);
  changed_[row] = true;
}

void ScheduleEditModel::ClearAll() {
  for (auto& row : cells_in_) std::fill(std::begin(row), std::end(row), 0u);
  std::fill(std::begin(changed_), std::end(changed_), true);
}

uint32_t ScheduleEditModel::Looks(int row, int cell) const {
  if (dragging_ && (row == anchorRow_ || dragAllRows_) && InStretch(cell)) return kHighlight;
  return cells_in_[row][cell];
}

bool ScheduleEditModel::InStretch(int cell) const {
  return cell >= std::min(anchorCell_, currentCell_) && cell <= std::max(anchorCell_, currentCell_);
}

void ScheduleEditModel::Refresh(int row, int cell, std::vector<CellRef>* redraw) {
  const uint32_t want = Looks(row, cell);
  if (shown_[row][cell] == want) return;
  shown_[row][cell] = want;
  if (redraw) redraw->push_back({row, cell});
}

void ScheduleEditModel::RefreshStretchRows(std::vector<CellRef>* redraw) {
  for (int r = 0; r < rows_; ++r) {
    if (r != anchorRow_ && !dragAllRows_) continue;
    // Covers the whole row, not just the stretch, because cells a shrinking stretch has left must
    // get their data look back.
    for (int c = 0; c < cells_; ++c) Refresh(r, c, redraw);
  }
}

void ScheduleEditModel::Press(int row, int cell, std::vector<CellRef>* redraw) {
  if (row < 0 || row >= rows_ || cell < 0 || cell >= cells_) return;
  // Has to run before the anchor moves, while the old drag's rows can still be found and restored.
  if (dragging_) Cancel(redraw);
  dragging_ = true;
  // Fixed for the whole drag, so changing m_bAllRows midway does not alter which rows are written.
  dragAllRows_ = m_bAllRows != 0;
  anchorRow_ = row;
  anchorCell_ = currentCell_ = cell;
  RefreshStretchRows(redraw);
}

void ScheduleEditModel::Move(int cell, std::vector<CellRef>* redraw) {
  if (!dragging_ || cell < 0 || cell >= cells_) return;
  currentCell_ = cell;
  RefreshStretchRows(redraw);
}

int ScheduleEditModel::Release(std::vector<CellRef>* redraw) {
  if (!dragging_) return -2;
  // A drag may run backwards: from cell 10 to cell 6 it paints 6 to 10, five cells.
  const int lo = std::min(anchorCell_, currentCell_), hi = std::max(anchorCell_, currentCell_);
  for (int r = 0; r < rows_; ++r) {
    if (r != anchorRow_ && !dragAllRows_) continue;
    for (int c = lo; c <= hi; ++c) cells_in_[r][c] = m_nPaintMode;
    changed_[r] = true;
  }
  const int written = dragAllRows_ ? kAllRows : anchorRow_;
  // Cleared before the refresh; otherwise Looks would still return the highlight and not the
  // painted cells.
  dragging_ = false;
  RefreshStretchRows(redraw);
  return written;
}

void ScheduleEditModel::Cancel(std::vector<CellRef>* redraw) {
  if (!dragging_) return;
  dragging_ = false;
  RefreshStretchRows(redraw);
}

}  // namespace sched
