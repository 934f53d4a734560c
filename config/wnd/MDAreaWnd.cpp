/*
 * Lets the user mark regions in one of two modes: with m_bFull set, rectangles are dragged by
 * their handles through m_drag; without it, clicks switch single grid cells on and off. m_regions
 * and m_cells run in parallel, so an index found in one is used in the other, and entries are
 * added and removed in both together. The grid has to be set before SetUserDefined(true), since
 * SetGrid refuses once the cell mode is on.
 */
#include "config/wnd/MDAreaWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {
MDDragOptions TrozDrag() {
  MDDragOptions o;
  o.centre = MDDragOptions::Centre::kRectangleInside;
  o.toEdge = true;
  o.centrePressMoves = true;
  return o;
}
}  // namespace

CMDAreaWnd::CMDAreaWnd(QWidget* parent) : CMDOverlayWnd(parent, true), m_drag(TrozDrag()) { resize(kWidth, kHeight); }

bool CMDAreaWnd::SetGrid(int columns, int rows, QColor colour) {
  if (!m_bFull || columns <= 0 || rows <= 0) return false;
  // The cells are computed from the window's size at the time of this call.
  m_grid = MDCellGrid::Over(width(), height(), columns, rows);
  m_gridColour = colour;
  return true;
}

void CMDAreaWnd::SetUserDefined(bool on) {
  if (on) {
    // A repeated switch-on returns here and keeps the cells already chosen; only the change of
    // mode empties them. Switching off leaves the regions in place.
    if (!m_bFull) return;
    m_bFull = false;
    m_regions.clear();
    m_cells.clear();
  } else {
    m_bFull = true;
  }
  m_drag.Cancel();
  m_nHighlight = -1;
  update();
}

void CMDAreaWnd::SetRegions(const std::vector<MDRect>& regions) {
  // Regions beyond kMaxRegions are dropped from the end.
  m_regions.assign(regions.begin(), regions.begin() + std::min<size_t>(regions.size(), kMaxRegions));
  m_cells.clear();
  // The top left corner decides the cell, so a cell's rectangle passed back in can be clicked off
  // again.
  for (const MDRect& r : m_regions) m_cells.push_back(CellFromPoint(r.left, r.top));
  m_nHighlight = -1;
  update();
}

void CMDAreaWnd::SetFullRegion() {
  m_bFull = true;
  m_regions = {MDRect{0, 0, width(), height()}};
  // The whole window is no cell: -1 keeps the two vectors the same length and FindRegion never
  // matches it.
  m_cells = {-1};
  m_drag.Cancel();
  m_nHighlight = -1;
  update();
}

void CMDAreaWnd::ClearRegions() {
  m_regions.clear();
  m_cells.clear();
  m_drag.Cancel();
  m_nHighlight = -1;
  update();
}

MDRect CMDAreaWnd::GetCellRect(int cell) const {
  if (cell < 0 || m_grid.columns <= 0 || cell >= m_grid.columns * m_grid.rows) return MDRect{};
  // Cells are numbered row by row: with 12 columns, cell 29 is column 29 % 12 = 5 in row 29 / 12 =
  // 2.
  return m_grid.CellRect(cell % m_grid.columns, cell / m_grid.columns);
}

int CMDAreaWnd::FindRegion(int cell) const {
  if (cell < 0) return -1;
  for (size_t i = 0; i < m_cells.size(); ++i)
    if (m_cells[i] == cell) return static_cast<int>(i);
  return -1;
}

int CMDAreaWnd::HitTest(int x, int y) const {
  if (!m_bFull) return 0;
  const MDHit hit = MDHitTest(m_regions, x, y);
  // Region and handle share one number: region 2 with handle 3 gives 203, and UpdateCursor gets
  // the handle back with % 100. That holds while handles stay below 100.
  return hit.index < 0 ? 0 : hit.index * 100 + hit.handle;
}

CMDOverlayWnd::Frame CMDAreaWnd::FrameOf(bool highlighted) const {
  if (m_bFull) return highlighted ? Frame::kCover : Frame::kNormal;
  return highlighted ? Frame::kCellCover : Frame::kCell;
}

void CMDAreaWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!m_bFull && m_grid.HasCells()) {
    p.setPen(QPen(m_gridColour, 1));
    // Only inner lines are drawn, from 1 on: 12 columns give 11 lines.
    for (int k = 1; k < m_grid.rows; ++k) p.drawLine(0, m_grid.cellH * k, width(), m_grid.cellH * k);
    for (int k = 1; k < m_grid.columns; ++k) p.drawLine(m_grid.cellW * k, 0, m_grid.cellW * k, height());
  }
  for (size_t i = 0; i < m_regions.size(); ++i)
    DrawFrame(p, m_regions[i], FrameOf(m_drag.Dragging() && static_cast<int>(i) == m_drag.Index()));
  // A removed cell's frame shows once, until the next repaint.
  if (m_nHighlight >= 0) DrawFrame(p, m_removed, FrameOf(true));
  m_nHighlight = -1;
}

void CMDAreaWnd::UpdateCursor(int x, int y) {
  // During a drag the cursor stays as the press or move handler set it.
  if (m_drag.Dragging()) return;
  if (!m_bFull) {
    unsetCursor();
    return;
  }
  ShowHandleCursor(HitTest(x, y) % 100, Qt::CrossCursor);
}

void CMDAreaWnd::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  const QPoint pt = e->position().toPoint();
  if (!m_bFull) {
    // Only remembered here; the cell changes on release, so sliding off it before letting go
    // cancels the click.
    m_nPressed = CellFromPoint(pt.x(), pt.y());
    return;
  }
  // A grabbed corner or edge, and the centre, jump to the pointer at once.
  if (!m_drag.Press(m_regions, pt.x(), pt.y(), width(), height())) return;
  if (m_drag.Handle() == kMDMove) setCursor(Qt::CrossCursor);
  // With the capture, moves and the release still arrive when the pointer leaves the window.
  CaptureMouse();
  update();
}

void CMDAreaWnd::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  if (!m_bFull || !m_drag.Dragging()) {
    UpdateCursor(pt.x(), pt.y());
    return;
  }
  if (m_drag.Move(m_regions, pt.x(), pt.y(), width(), height()) < 0) return;
  if (m_drag.Handle() == kMDMove) setCursor(Qt::CrossCursor);
  update();
}

void CMDAreaWnd::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
  const QPoint pt = e->position().toPoint();
  ReleaseCapture();
  if (m_bFull) {
    m_drag.Release(m_regions);
    update();
    return;
  }
  const int cell = CellFromPoint(pt.x(), pt.y());
  const int pressed = m_nPressed;
  m_nPressed = -1;
  // No cell under the pointer, or released in another cell: nothing.
  if (cell < 0 || cell != pressed) return;
  const int found = FindRegion(cell);
  if (found >= 0) {
    // Copied before its slot is overwritten, since paintEvent still draws it once.
    m_removed = m_regions[static_cast<size_t>(found)];
    m_nHighlight = cell;
    // The last entry fills the gap, so the order is not kept: removing B from A, B, C, D leaves A,
    // D, C.
    m_regions[static_cast<size_t>(found)] = m_regions.back();
    m_cells[static_cast<size_t>(found)] = m_cells.back();
    m_regions.pop_back();
    m_cells.pop_back();
  } else {
    // At the limit a click on a new cell changes nothing and m_onChanged is not called.
    if (static_cast<int>(m_regions.size()) >= kMaxRegions) return;
    m_regions.push_back(GetCellRect(cell));
    m_cells.push_back(cell);
    // A cell put back before the repaint must not be drawn as removed.
    if (m_nHighlight == cell) m_nHighlight = -1;
  }
  update();
  // Called last, when both vectors already agree.
  if (m_onChanged) m_onChanged(m_regions);
}
