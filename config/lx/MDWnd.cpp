/*
 * Draws a camera's motion rectangles and passes left-button presses, moves and releases to the
 * region model, which does the geometry. The widget itself grabs the mouse, chooses the cursor and
 * repaints. The owner receives the complete list after a clear, a full region or a left release,
 * whereas loading regions with SetRegions does not call it back.
 */
#include "config/lx/MDWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {
// Far enough outside the window for a clipped drawing of a huge rectangle.
int Drawable(int v) { return std::clamp(v, -10000, 10000); }
}  // namespace

CMDWnd::CMDWnd(QWidget* parent) : QWidget(parent) {
  // Only the rectangles are drawn: the picture below shows through.
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  // Without tracking, Qt sends moves only while a button is down, and the cursor could not follow
  // the handles under a hovering mouse.
  setMouseTracking(true);
  m_model.SetClientSize(width(), height());
}

void CMDWnd::SetRegions(const std::vector<LxRect>& regions, LxSize space) {
  // The size goes first because the regions are scaled into the window with it, and Qt can hold
  // back the resize event of a hidden widget.
  m_model.SetClientSize(width(), height());
  m_model.SetRegions(regions, space);
  update();
}

void CMDWnd::ClearRegions() {
  m_model.Clear();
  update();
  StoreToPage();
}

void CMDWnd::SetFullRegion() {
  m_model.SetClientSize(width(), height());
  m_model.SetFull();
  // The rectangle just made can now be grabbed; in add mode the next press would start another
  // one.
  m_bAddMode = false;
  update();
  StoreToPage();
}

void CMDWnd::StoreToPage() {
  if (m_store) m_store(m_model.PictureRegions());
}

void CMDWnd::resizeEvent(QResizeEvent*) { m_model.SetClientSize(width(), height()); }

void CMDWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QPen outline(QColor(255, 0, 0), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  QPen diagonal(QColor(255, 0, 0), 1, Qt::DotLine);
  p.setBrush(Qt::NoBrush);
  for (const LxRect& c : m_model.ClientRects()) {
    const LxRect r{Drawable(c.left), Drawable(c.top), Drawable(c.right), Drawable(c.bottom)};
    p.setPen(outline);
    // Right and bottom are exclusive, while a QRect built from two points includes both: 10 to 20
    // covers pixels 10 to 19.
    p.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
    p.setPen(diagonal);
    p.drawLine(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    p.drawLine(r.left + 1, r.bottom - 1, r.right - 1, r.top + 1);
  }
}

void CMDWnd::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  const QPoint pt = e->position().toPoint();
  switch (m_model.PressAt(pt.x(), pt.y(), m_bAddMode)) {
    case LxRegionEditor::Press::kRefused:
      if (m_refused) m_refused();
      return;
    case LxRegionEditor::Press::kGrabbed:
      // The window keeps the mouse until the release; points are kept inside.
      if (m_model.DragState() % 100 == kLxMove) setCursor(Qt::SizeAllCursor);
      grabMouse();
      update();
      return;
    case LxRegionEditor::Press::kNothing:
      // The base class ignores the press, so Qt offers it to the parent widget.
      return QWidget::mousePressEvent(e);
  }
}

void CMDWnd::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  if (m_model.Dragging()) {
    if (m_model.MoveTo(pt.x(), pt.y())) update();
  } else {
    UpdateCursor(pt.x(), pt.y());
  }
  QWidget::mouseMoveEvent(e);
}

void CMDWnd::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
  if (m_model.Dragging()) {
    // A result of -1 would become a huge size_t and fail the bounds check below.
    const size_t i = static_cast<size_t>(m_model.Release());
    // Pairs with the grab made on the press; without it this window would go on receiving all
    // mouse input.
    releaseMouse();
    update();
    // Released on the centre: the move cursor stays.
    const QPoint pt = e->position().toPoint();
    if (i < m_model.ClientRects().size()) {
      const LxRect& r = m_model.ClientRects()[i];
      const int64_t cx = (static_cast<int64_t>(r.left) + r.right) / 2;
      const int64_t cy = (static_cast<int64_t>(r.top) + r.bottom) / 2;
      // Tighter than the 8 pixels that grab the centre. Farther out UpdateCursor decides, and it
      // leaves the cursor unchanged if it finds the centre handle.
      if (std::llabs(pt.x() - cx) <= 4 && std::llabs(pt.y() - cy) <= 4)
        setCursor(Qt::SizeAllCursor);
      else
        UpdateCursor(pt.x(), pt.y());
    }
  }
  // Runs after Release so that the owner gets sorted edges, and also for a left release that ended
  // no drag.
  StoreToPage();
  QWidget::mouseReleaseEvent(e);
}

// Called only when no drag is running, so the cursor of a drag holds even while the pointer
// crosses other handles.
void CMDWnd::UpdateCursor(int x, int y) {
  switch (m_model.HitTest(x, y).handle) {
    case kLxTopLeft:
    case kLxBottomRight:
      setCursor(Qt::SizeFDiagCursor);
      break;
    case kLxTopRight:
    case kLxBottomLeft:
      setCursor(Qt::SizeBDiagCursor);
      break;
    case kLxTop:
    case kLxBottom:
      setCursor(Qt::SizeVerCursor);
      break;
    case kLxLeft:
    case kLxRight:
      setCursor(Qt::SizeHorCursor);
      break;
    case kLxMove:
      break;  // the current cursor stays
    default:
      // Gives the widget its parent's cursor again.
      unsetCursor();
      break;
  }
}
