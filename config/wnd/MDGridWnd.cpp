/*
 * Turns clicks and keys into toggles of a 12 x 9 array of cell flags and paints the cells that are
 * on. A left press or an arrow key chooses the current cell; the left button's release and Enter
 * go through ToggleBlock, which alone reports to the owner, so values set by SetBlock and
 * SetAllBlocks stay in the window. Cell sizes are worked out from the window's size at each use,
 * so a resize needs no handling here.
 */
#include "config/wnd/MDGridWnd.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

CMDGridWnd::CMDGridWnd(QWidget* parent) : CMDOverlayWnd(parent, false) {
  // A click gives the window the keys.
  setFocusPolicy(Qt::ClickFocus);
}

void CMDGridWnd::SetEditState(int state) {
  m_nEditState = state;
  update();
}

uint8_t CMDGridWnd::Block(int column, int row) const {
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return 0;
  return m_Blocks[static_cast<size_t>(kRows * column + row)];
}

void CMDGridWnd::SetBlock(int column, int row, uint8_t on) {
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return;
  m_Blocks[static_cast<size_t>(kRows * column + row)] = on ? 1 : 0;
  update();
}

void CMDGridWnd::SetAllBlocks(uint8_t on) {
  m_Blocks.fill(on ? 1 : 0);
  update();
}

QRect CMDGridWnd::BlockRect(int column, int row) const {
  const int w = BlockWidth(), h = BlockHeight();
  return QRect(column * w, row * h, w, h);
}

void CMDGridWnd::InvalidateBlock(int column, int row) {
  // The marks reach a pixel past the cell's box.
  update(BlockRect(column, row).adjusted(-2, -2, 2, 2));
}

void CMDGridWnd::ToggleBlock() {
  if (m_nCurColumn < 0 || m_nCurColumn >= kColumns || m_nCurRow < 0 || m_nCurRow >= kRows) return;
  if (m_nEditState != kStateUser) return;
  uint8_t& b = m_Blocks[static_cast<size_t>(kRows * m_nCurColumn + m_nCurRow)];
  b = b ? 0 : 1;
  // The owner counts row by row, m_Blocks column by column: column 2, row 3 is entry 9 x 2 + 3 =
  // 21 here but 12 x 3 + 2 = 38 there.
  if (m_pOwner) m_pOwner->StoreMotionCell(kColumns * m_nCurRow + m_nCurColumn, b);
  InvalidateBlock(m_nCurColumn, m_nCurRow);
}

void CMDGridWnd::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    e->accept();  // the window stays
    return;
  }
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  setFocus(Qt::MouseFocusReason);
  InvalidateBlock(m_nCurColumn, m_nCurRow);
  const MDCellGrid cells = Cells();
  const QPoint pt = e->position().toPoint();
  // Column 12 and row 9 fail ToggleBlock's range check, so the release after such a press changes
  // nothing.
  if (!cells.HasCells() || pt.x() < 0 || pt.y() < 0) {
    // No cell under the press.
    m_nCurColumn = kColumns;
    m_nCurRow = kRows;
    return;
  }
  m_nCurColumn = cells.ColumnAt(pt.x());
  m_nCurRow = cells.RowAt(pt.y());
}

void CMDGridWnd::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
  // A click toggles the cell it hit.
  InvalidateBlock(m_nCurColumn, m_nCurRow);
  // The cell is the one pressed, wherever the button comes up. Qt's default double-click handler
  // calls mousePressEvent, so a double click toggles twice.
  ToggleBlock();
  QWidget::mouseReleaseEvent(e);
}

void CMDGridWnd::keyPressEvent(QKeyEvent* e) {
  int column = m_nCurColumn, row = m_nCurRow;
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Returning without the base call leaves the key accepted, so a parent dialog does not act
      // on Enter too.
      ToggleBlock();
      return;
    case Qt::Key_Escape:
      return;  // the window stays
    case Qt::Key_Left:
      column = std::max(0, column - 1);
      break;
    case Qt::Key_Right:
      // After a press outside the cells column is 12: Right gives min(11, 13) = 11, the last
      // column, and so does Left.
      column = std::min(kColumns - 1, column + 1);
      break;
    case Qt::Key_Up:
      row = std::max(0, row - 1);
      break;
    case Qt::Key_Down:
      row = std::min(kRows - 1, row + 1);
      break;
    default:
      return QWidget::keyPressEvent(e);
  }
  InvalidateBlock(m_nCurColumn, m_nCurRow);
  m_nCurColumn = column;
  m_nCurRow = row;
  InvalidateBlock(column, row);
}

void CMDGridWnd::paintEvent(QPaintEvent*) {
  const int w = BlockWidth(), h = BlockHeight();
  if (m_nEditState == kStateNone) return;
  QPainter p(this);
  p.setBackgroundMode(Qt::TransparentMode);
  const QPen white(QColor(255, 255, 255), 1, Qt::SolidLine);
  const QPen dotted(QColor(255, 20, 20), 1, Qt::DotLine);
  if (m_nEditState == kStateFull) {
    const int cw = width(), ch = height();
    p.setPen(QPen(QColor(255, 20, 20), 2, Qt::SolidLine));
    p.drawLine(0, 0, 0, ch);
    p.drawLine(cw, 0, cw, ch);
    p.drawLine(0, 0, cw, 0);
    p.drawLine(0, ch, cw, ch);
    // The transparent background mode leaves the dotted pen's gaps unpainted, so the white line
    // drawn first shows between the red dots.
    for (const QPen& pen : {white, dotted}) {
      p.setPen(pen);
      p.drawLine(1, 1, cw - 1, ch - 1);
      p.drawLine(cw + 1, -1, -1, ch + 1);
    }
    return;
  }
  if (m_nEditState != kStateUser || w <= 0 || h <= 0) return;
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < kRows; ++r) {
      if (!m_Blocks[static_cast<size_t>(kRows * c + r)]) continue;
      // With cells 24 pixels wide, column 1 covers 24 to 47, its box runs from 26 to 48 and a
      // diagonal ends at 49, the last pixel that InvalidateBlock's margin of 2 takes in.
      const int left = w * c + 2, top = h * r + 2;
      const int right = left + w - 2, bottom = top + h - 2;
      p.setPen(white);
      p.drawLine(left + 1, top + 1, right - 1, bottom - 1);
      p.drawLine(right + 1, top - 1, left - 1, bottom + 1);
      p.setPen(dotted);
      p.drawLine(left, top, right, top);
      p.drawLine(right, top, right, bottom);
      p.drawLine(right, bottom, left, bottom);
      p.drawLine(left, bottom, left, top);
      p.drawLine(left + 1, top + 1, right - 1, bottom - 1);
      p.drawLine(right + 1, top - 1, left - 1, bottom + 1);
    }
  }
}
