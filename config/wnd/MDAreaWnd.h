// The motion-region window of the TROZ record page: a transparent 290 x 230
// child over the current camera's live picture. In cell mode it draws a grid
// (10 x 5 cells, 8 x 3 on type 8) and a click (press and release in one cell)
// toggles that cell as a region, after which the window hands all its
// regions to the page through its callback. In full-region mode one region
// covers the window; its frame can be dragged by corners, edges and centre
// (the pointer reaching the window's edge, the whole region kept inside, the
// cross cursor on the centre), which changes only what the window shows.
#pragma once
#include <QColor>
#include <functional>
#include <vector>

#include "config/wnd/MDOverlayWnd.h"
#include "config/core/MDRegionModel.h"

class CMDAreaWnd : public CMDOverlayWnd {
 public:
  static constexpr int kMaxRegions = 50;
  static constexpr int kWidth = 290;
  static constexpr int kHeight = 230;

  explicit CMDAreaWnd(QWidget* parent = nullptr);

  // Called after every cell toggle with all regions.
  void SetRegionsChanged(std::function<void(const std::vector<MDRect>&)> fn) { m_onChanged = std::move(fn); }

  // Only in full-region mode: the grid and its colour; cell sizes from the
  // client size. False in cell mode or for an empty grid.
  bool SetGrid(int columns, int rows, QColor colour = QColor(50, 150, 200));
  // TRUE: cell mode with no regions (nothing when already in cell mode);
  // FALSE: full-region mode, regions kept.
  void SetUserDefined(bool on);
  // The regions (at most 50), each standing for the cell of its top-left
  // corner.
  void SetRegions(const std::vector<MDRect>& regions);
  void SetFullRegion();
  void ClearRegions();

  bool FullMode() const { return m_bFull; }
  const std::vector<MDRect>& Regions() const { return m_regions; }
  int Columns() const { return m_grid.columns; }
  int Rows() const { return m_grid.rows; }
  int CellWidth() const { return m_grid.cellW; }
  int CellHeight() const { return m_grid.cellH; }
  // The cell (column + columns x row) whose rectangle holds the point, -1
  // when none does (the strips beyond the last whole cell).
  int CellFromPoint(int x, int y) const { return m_grid.CellAt(x, y); }
  MDRect GetCellRect(int cell) const;
  // The region that stands for a cell, -1 when none.
  int FindRegion(int cell) const;
  // Full-region mode: the region and handle under a point (region x 100 +
  // handle: 1-4 corners, 5-8 top, bottom, left, right edge, 9 centre), 0
  // for none.
  int HitTest(int x, int y) const;
  int DragCode() const { return m_drag.State(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  Frame FrameOf(bool highlighted) const;
  void UpdateCursor(int x, int y);

  std::function<void(const std::vector<MDRect>&)> m_onChanged;
  bool m_bFull = true;
  std::vector<MDRect> m_regions;
  std::vector<int> m_cells;
  MDCellGrid m_grid;
  QColor m_gridColour{50, 150, 200};
  CMDRectDrag m_drag;
  int m_nPressed = -1;
  int m_nHighlight = -1;  // a removed cell's frame, shown until the next repaint
  MDRect m_removed;
};
