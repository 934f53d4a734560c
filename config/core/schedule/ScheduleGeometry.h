// Where the cells of a weekly schedule grid lie in its client area: one
// column per row (day line) from left to right, cells from the top down.
#pragma once

namespace sched {

// Right and bottom edges excluded.
struct CellRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// How the pixels left over below the cells are shared out.
enum class SpareRows {
  kFirstCells,   // the first spare-rows cells one pixel taller (CScheduleGrid)
  kGroupsOfFour  // spread over the hours' groups of four cells (CScheduleBar)
};

class ScheduleGeometry {
 public:
  ScheduleGeometry(int rows, int cellsPerRow, SpareRows spread) : rows_(rows), cells_(cellsPerRow), spread_(spread) {}

  void SetCellsPerRow(int cellsPerRow) { cells_ = cellsPerRow; }
  // New client size.
  void Resize(int cx, int cy);

  CellRect Cell(int row, int cell) const;
  // The column of a row, top to bottom of the client area.
  CellRect Column(int row) const;
  // The first cell (rows in order, cells in order) holding the point; false
  // in the gaps and outside.
  bool HitTest(int x, int y, int* row, int* cell) const;
  // The point moved into a row's column and the client area (the stand-in
  // for confining the cursor while a drag lasts).
  void ClampToColumn(int row, int* x, int* y) const;

  int Rows() const { return rows_; }
  int CellsPerRow() const { return cells_; }
  int Gap() const { return gap_; }
  int ColumnWidth() const { return width_; }
  int CellHeight() const { return height_; }
  int SpareColumns() const { return spareCols_; }
  int SpareRowPixels() const { return spareRows_; }

 private:
  int rows_;
  int cells_;
  SpareRows spread_;
  int cx_ = 0, cy_ = 0;
  int gap_ = 0, width_ = 0, height_ = 0;
  int spareCols_ = 0, spareRows_ = 0;
};

}  // namespace sched
