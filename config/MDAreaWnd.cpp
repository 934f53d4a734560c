/*
 * A transparent overlay on a camera picture for marking motion areas, in one of two modes. In full
 * mode the user drags corners, edges or the centre of free rectangles; in grid mode a click on a
 * cell adds or removes it. m_regions and m_cells run in parallel, so a change to one needs the
 * same change to the other. SetGrid works only in full mode and so has to come before
 * SetUserDefined(true). A drag is kept in m_nDrag as the code from HitTest, which the mouse
 * handlers, cursor and painting take apart again.
 */
#include "config/MDAreaWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

CMDAreaWnd::CMDAreaWnd(QWidget* parent) : QWidget(parent) {
  // The page's picture shows through: no background of our own.
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  // Without tracking, Qt sends move events only while a button is down, and the cursor would not
  // change when hovering over an edge.
  setMouseTracking(true);
  resize(kWidth, kHeight);
}

bool CMDAreaWnd::SetGrid(int columns, int rows, QColor colour) {
  if (!m_bFull || columns <= 0 || rows <= 0) return false;
  m_nColumns = columns;
  m_nRows = rows;
  m_grid = colour;
  // Whole division leaves a strip at the right and bottom without cells: at width 100 and 3
  // columns a cell is 33 wide, and x 99 belongs to none.
  m_nCellW = width() / columns;
  m_nCellH = height() / rows;
  return true;
}

void CMDAreaWnd::SetUserDefined(bool on) {
  if (on) {
    // Already in grid mode: the marked cells are kept. Entering it from full mode drops the free
    // rectangles, since they match no cells.
    if (!m_bFull) return;
    m_bFull = false;
    m_regions.clear();
    m_cells.clear();
  } else {
    m_bFull = true;
  }
  m_nDrag = 0;
  m_nHighlight = -1;
  update();
}

void CMDAreaWnd::SetRegions(const std::vector<MDAreaRect>& regions) {
  // Regions beyond kMaxRegions are dropped without notice.
  m_regions.assign(regions.begin(), regions.begin() + std::min<size_t>(regions.size(), kMaxRegions));
  m_cells.clear();
  // The cell is taken from the top left corner alone. With 10 x 10 cells in 8 columns, a region at
  // 20, 10 is cell 2 + 8 * 1 = 10. A corner outside the grid gives -1, which FindRegion does not
  // match.
  for (const MDAreaRect& r : m_regions) m_cells.push_back(CellFromPoint(r.left, r.top));
  m_nHighlight = -1;
  update();
}

void CMDAreaWnd::SetFullRegion() {
  m_bFull = true;
  m_regions = {MDAreaRect{0, 0, width(), height()}};
  // The -1 keeps the lists equally long for a region that is no cell.
  m_cells = {-1};
  m_nDrag = 0;
  m_nHighlight = -1;
  update();
}

void CMDAreaWnd::ClearRegions() {
  m_regions.clear();
  m_cells.clear();
  m_nDrag = 0;
  m_nHighlight = -1;
  update();
}

int CMDAreaWnd::CellFromPoint(int x, int y) const {
  // Negative values are refused before dividing, because -5 / 10 is 0 and would count as the first
  // column.
  if (m_nCellW <= 0 || m_nCellH <= 0 || x < 0 || y < 0) return -1;
  const int column = x / m_nCellW, row = y / m_nCellH;
  if (column >= m_nColumns || row >= m_nRows) return -1;
  return column + m_nColumns * row;
}

MDAreaRect CMDAreaWnd::GetCellRect(int cell) const {
  if (cell < 0 || m_nColumns <= 0 || cell >= m_nColumns * m_nRows) return MDAreaRect{};
  const int column = cell % m_nColumns, row = cell / m_nColumns;
  return MDAreaRect{column * m_nCellW, row * m_nCellH, (column + 1) * m_nCellW, (row + 1) * m_nCellH};
}

int CMDAreaWnd::FindRegion(int cell) const {
  if (cell < 0) return -1;
  for (size_t i = 0; i < m_cells.size(); ++i)
    if (m_cells[i] == cell) return static_cast<int>(i);
  return -1;
}

// Returns region index * 100 + part, or 0 for no hit. Region 2 held at its bottom right corner
// gives 203; the parts start at 1, so region 0 cannot be mistaken for a miss.
int CMDAreaWnd::HitTest(int x, int y) const {
  if (!m_bFull) return 0;
  auto near = [](int a, int b, int d) { return std::abs(a - b) <= d; };
  auto between = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
  // Backwards, so that of overlapping regions the one drawn last, on top, is hit first.
  for (int i = static_cast<int>(m_regions.size()) - 1; i >= 0; --i) {
    const MDAreaRect& r = m_regions[static_cast<size_t>(i)];
    int code = 0;
    // Corners come before edges, because a point at a corner also lies on two edges and would
    // otherwise resize one side only.
    if (near(x, r.left, 3) && near(y, r.top, 3))
      code = 1;
    else if (near(x, r.right, 3) && near(y, r.top, 3))
      code = 2;
    else if (near(x, r.right, 3) && near(y, r.bottom, 3))
      code = 3;
    else if (near(x, r.left, 3) && near(y, r.bottom, 3))
      code = 4;
    else if (near(x, (r.left + r.right) / 2, 8) && near(y, (r.top + r.bottom) / 2, 8))
      code = 9;
    else if (near(y, r.top, 3) && between(x, r.left, r.right))
      code = 5;
    else if (near(x, r.left, 3) && between(y, r.top, r.bottom))
      code = 7;
    else if (near(x, r.right, 3) && between(y, r.top, r.bottom))
      code = 8;
    else if (near(y, r.bottom, 3) && between(x, r.left, r.right))
      code = 6;
    if (code) return i * 100 + code;
  }
  return 0;
}

void CMDAreaWnd::DrawFrame(QPainter& p, const MDAreaRect& r, bool highlighted) const {
  const QColor colour = highlighted ? QColor(125, 75, 75) : QColor(255, 0, 0);
  p.setBrush(Qt::NoBrush);
  if (m_bFull) {
    p.setPen(QPen(colour, highlighted ? 5 : 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The region's right and bottom are exclusive while this QRect constructor includes both
    // points, hence the -1.
    p.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
    p.setPen(highlighted ? QPen(colour, 3) : QPen(colour, 1, Qt::DotLine));
  } else {
    p.setPen(QPen(colour, 1));
    // One pixel further in than in full mode, so the grid lines around the cell stay visible.
    p.drawRect(QRect(QPoint(r.left + 1, r.top + 1), QPoint(r.right - 2, r.bottom - 2)));
    p.setPen(QPen(colour, 1, highlighted ? Qt::SolidLine : Qt::DotLine));
  }
  p.drawLine(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  p.drawLine(r.left + 1, r.bottom - 1, r.right - 1, r.top + 1);
}

void CMDAreaWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!m_bFull && m_nCellW > 0 && m_nCellH > 0) {
    p.setPen(QPen(m_grid, 1));
    for (int k = 1; k < m_nRows; ++k) p.drawLine(0, m_nCellH * k, width(), m_nCellH * k);
    for (int k = 1; k < m_nColumns; ++k) p.drawLine(m_nCellW * k, 0, m_nCellW * k, height());
  }
  for (size_t i = 0; i < m_regions.size(); ++i)
    DrawFrame(p, m_regions[i], m_nDrag != 0 && static_cast<int>(i) == m_nDrag / 100);
  // A removed cell's frame shows once, until the next repaint.
  if (m_nHighlight >= 0) DrawFrame(p, m_removed, true);
  m_nHighlight = -1;
}

void CMDAreaWnd::UpdateCursor(int x, int y) {
  // A running drag keeps its cursor, even when the pointer gets ahead of the edge.
  if (m_nDrag) return;
  if (!m_bFull) {
    unsetCursor();
    return;
  }
  switch (HitTest(x, y) % 100) {
    case 1:
    case 3:
      setCursor(Qt::SizeFDiagCursor);
      break;
    case 2:
    case 4:
      setCursor(Qt::SizeBDiagCursor);
      break;
    case 9:
      setCursor(Qt::CrossCursor);
      break;
    case 5:
    case 6:
      setCursor(Qt::SizeVerCursor);
      break;
    case 7:
    case 8:
      setCursor(Qt::SizeHorCursor);
      break;
    default:
      unsetCursor();
  }
}

void CMDAreaWnd::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  const QPoint pt = e->position().toPoint();
  m_bDown = true;
  if (m_bFull) {
    m_nDrag = HitTest(pt.x(), pt.y());
    // Applies the drag at once, so the edge jumps the few pixels of tolerance to the pointer
    // without waiting for a move.
    if (m_nDrag) mouseMoveEvent(e);
  } else {
    // Grid mode only notes the cell here; the release decides whether it counts as a click.
    m_nPressed = CellFromPoint(pt.x(), pt.y());
  }
}

void CMDAreaWnd::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  if (!m_nDrag || !m_bFull) {
    UpdateCursor(pt.x(), pt.y());
    return;
  }
  const size_t index = static_cast<size_t>(m_nDrag / 100);
  // SetRegions can shorten the list while a drag is under way, so the index is checked again.
  if (index >= m_regions.size()) return;
  // No cursor confinement here: the pointer is kept inside the window.
  const int x = std::clamp(pt.x(), 0, width());
  const int y = std::clamp(pt.y(), 0, height());
  MDAreaRect& r = m_regions[index];
  // An edge may be pulled past its opposite one; the rectangle is then reversed until the release
  // puts it in order.
  switch (m_nDrag % 100) {
    case 1:
      r.top = y, r.left = x;
      break;
    case 2:
      r.top = y, r.right = x;
      break;
    case 3:
      r.bottom = y, r.right = x;
      break;
    case 4:
      r.bottom = y, r.left = x;
      break;
    case 5:
      r.top = y;
      break;
    case 6:
      r.bottom = y;
      break;
    case 7:
      r.left = x;
      break;
    case 8:
      r.right = x;
      break;
    case 9: {
      // The centre follows the pointer as far as the whole region stays inside.
      const int w = r.right - r.left, h = r.bottom - r.top;
      // In a window 100 wide, a region 40 wide with the pointer at 90 wants left 70 and gets 60,
      // so its right edge ends at 100. The inner max keeps the upper bound from falling below 0,
      // which std::clamp does not allow.
      const int left = std::clamp(x - w / 2, 0, std::max(0, width() - w));
      const int top = std::clamp(y - h / 2, 0, std::max(0, height() - h));
      r = MDAreaRect{left, top, left + w, top + h};
      setCursor(Qt::CrossCursor);
      break;
    }
    default:
      break;
  }
  update();
}

void CMDAreaWnd::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
  const QPoint pt = e->position().toPoint();
  m_bDown = false;
  if (m_bFull) {
    const size_t index = static_cast<size_t>(m_nDrag / 100);
    if (m_nDrag && index < m_regions.size()) {
      MDAreaRect& r = m_regions[index];
      // Restores left <= right and top <= bottom after a drag across the opposite edge.
      if (r.top > r.bottom) std::swap(r.top, r.bottom);
      if (r.left > r.right) std::swap(r.left, r.right);
    }
    m_nDrag = 0;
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
    m_removed = m_regions[static_cast<size_t>(found)];
    m_nHighlight = cell;
    // The last entry fills the gap in both lists, so the order of regions is not kept but the
    // indexes still match.
    m_regions[static_cast<size_t>(found)] = m_regions.back();
    m_cells[static_cast<size_t>(found)] = m_cells.back();
    m_regions.pop_back();
    m_cells.pop_back();
  } else {
    // At the limit a click on a free cell changes nothing and m_onChanged is not called.
    if (static_cast<int>(m_regions.size()) >= kMaxRegions) return;
    m_regions.push_back(GetCellRect(cell));
    m_cells.push_back(cell);
    // Drops a removal frame that has not been painted yet, as the cell is now marked again.
    if (m_nHighlight == cell) m_nHighlight = -1;
  }
  update();
  if (m_onChanged) m_onChanged(m_regions);
}
