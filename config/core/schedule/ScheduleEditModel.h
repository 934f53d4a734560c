// The cells of a weekly schedule grid and its mouse editing, without the
// window: the grid window hit-tests, passes rows and cells in, and redraws
// the cells the model reports.
//
// A drag paints one stretch of a row (of every row with all-rows on) with the
// paint mode. Until the button comes up the stretch is only highlighted (shown
// value kHighlight); the cells change on the release.
#pragma once
#include <cstdint>
#include <vector>

#include "config/core/schedule/ScheduleRuns.h"

namespace sched {

struct CellRef {
  int row;
  int cell;
  bool operator==(const CellRef& o) const { return row == o.row && cell == o.cell; }
};

class ScheduleEditModel {
 public:
  static constexpr uint32_t kHighlight = 32;
  static constexpr int kMaxRows = 8;
  static constexpr int kAllRows = -1;

  explicit ScheduleEditModel(int rows);

  int Rows() const { return rows_; }
  int CellsPerRow() const { return cells_; }
  // 96 after construction; set before the window shows (24 on the output pages).
  void SetCellsPerRow(int cells);

  uint32_t Cell(int row, int cell) const { return cells_in_[row][cell]; }
  uint32_t Shown(int row, int cell) const { return shown_[row][cell]; }
  bool Highlighted(int row, int cell) const { return shown_[row][cell] == kHighlight; }
  // What painting a cell must show; records it as shown.
  void MarkDrawn(int row, int cell) { shown_[row][cell] = Looks(row, cell); }

  // Rows as runs (inclusive stops), see RowToRuns.
  int GetRow(int row, int* starts, int* stops, int* types, int capacity = kMaxCells) const;
  // Clears the row and fills it from runs; the row's cells are to be redrawn.
  // The row counts as unchanged until AddRuns, ClearAll or a drag writes it.
  void SetRow(int row, const int* starts, const int* stops, const int* types, int count);
  // Fills without clearing first.
  void AddRuns(int row, const int* starts, const int* stops, const int* types, int count);
  void ClearAll();
  // Whether the row was written since its last SetRow (or since construction),
  // so a page takes back only the rows the user changed.
  bool RowChanged(int row) const { return row >= 0 && row < rows_ && changed_[row]; }

  // Mouse editing. Each call lists the cells whose look changed.
  bool Dragging() const { return dragging_; }
  int AnchorRow() const { return anchorRow_; }
  int CurrentCell() const { return currentCell_; }
  void Press(int row, int cell, std::vector<CellRef>* redraw);
  void Move(int cell, std::vector<CellRef>* redraw);
  // Stores the paint mode in the stretch. Returns the row written, kAllRows
  // for every row, or -2 when no drag was under way.
  int Release(std::vector<CellRef>* redraw);
  // Ends a drag without writing (the window lost the mouse).
  void Cancel(std::vector<CellRef>* redraw);

  uint32_t m_nPaintMode = 0;
  int m_bAllRows = 0;

 private:
  uint32_t Looks(int row, int cell) const;
  void Refresh(int row, int cell, std::vector<CellRef>* redraw);
  bool InStretch(int cell) const;
  void RefreshStretchRows(std::vector<CellRef>* redraw);

  int rows_;
  int cells_ = kMaxCells;
  uint32_t cells_in_[kMaxRows][kMaxCells] = {};
  uint32_t shown_[kMaxRows][kMaxCells] = {};
  bool changed_[kMaxRows] = {};
  bool dragging_ = false;
  bool dragAllRows_ = false;
  int anchorRow_ = -1, anchorCell_ = -1, currentCell_ = -1;
};

}  // namespace sched
