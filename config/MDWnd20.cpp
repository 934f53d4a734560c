/*
 * Connects Qt events to a region model that holds the rectangles and the drag. A left press, the
 * moves after it and the release go to the model, whose answers decide on repainting, grabbing the
 * mouse and the cursor shape. Painting reads the rectangles in window pixels, while the owner
 * receives them in picture coordinates. The model scales with the client size, so the widget
 * passes its size on at a resize and before it sets regions.
 */
#include "config/MDWnd20.h"

#include <QMouseEvent>
#include <QPainter>

CMDWnd20::CMDWnd20(QWidget* parent) : QWidget(parent) {
  // Only the rectangles are drawn: the picture below shows through.
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  // Without tracking, Qt reports moves only while a button is held, and the cursor could not
  // change on hovering.
  setMouseTracking(true);
  m_model.SetClientSize(width(), height());
}

void CMDWnd20::SetRegions(const std::vector<MDRect>& regions, int pictureW, int pictureH) {
  m_model.SetClientSize(width(), height());
  m_model.SetRegions(regions, pictureW, pictureH);
  update();
}

void CMDWnd20::ClearRegions() {
  m_model.Clear();
  update();
  StoreToPage();
}

void CMDWnd20::SetFullRegion() {
  m_model.SetClientSize(width(), height());
  m_model.SetFull();
  m_bAddMode = false;
  update();
  StoreToPage();
}

void CMDWnd20::StoreToPage() {
  if (m_pOwner) m_pOwner->StoreRegions(m_model.PictureRegions());
}

void CMDWnd20::resizeEvent(QResizeEvent*) { m_model.SetClientSize(width(), height()); }

void CMDWnd20::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QPen outline(QColor(255, 0, 0), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  QPen diagonal(QColor(255, 0, 0), 1, Qt::DotLine);
  for (const MDRect& r : m_model.ClientRects()) {
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    // A QRect made from two points includes both, while right and bottom lie one past the
    // rectangle: 0 to 320 covers pixels 0 to 319.
    p.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
    p.setPen(diagonal);
    p.drawLine(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    p.drawLine(r.left + 1, r.bottom - 1, r.right - 1, r.top + 1);
  }
}

void CMDWnd20::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  const QPoint pt = e->position().toPoint();
  switch (m_model.Press(pt.x(), pt.y(), m_bAddMode)) {
    case CMDRegionModel::PressResult::kRefused:
      if (m_pOwner) m_pOwner->OnRegionLimit();
      return;
    case CMDRegionModel::PressResult::kGrabbed:
      // The window keeps the mouse until the release; points are kept inside.
      grabMouse();
      update();
      return;
    case CMDRegionModel::PressResult::kNothing:
      return QWidget::mousePressEvent(e);
  }
}

void CMDWnd20::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  if (m_model.Move(pt.x(), pt.y()))
    update();
  else
    UpdateCursor(pt.x(), pt.y());
  QWidget::mouseMoveEvent(e);
}

void CMDWnd20::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
  if (m_model.Dragging()) {
    // Must come before StoreToPage: it puts sides that were dragged past each other back in order.
    m_model.Release();
    releaseMouse();
    update();
  }
  // Runs for a left release without a drag too; the owner then gets the current regions again.
  StoreToPage();
  QWidget::mouseReleaseEvent(e);
}

void CMDWnd20::UpdateCursor(int x, int y) {
  switch (m_model.HitTest(x, y).handle) {
    case kMDTopLeft:
    case kMDBottomRight:
      setCursor(Qt::SizeFDiagCursor);
      break;
    case kMDTopRight:
    case kMDBottomLeft:
      setCursor(Qt::SizeBDiagCursor);
      break;
    case kMDTop:
    case kMDBottom:
      setCursor(Qt::SizeVerCursor);
      break;
    case kMDLeft:
    case kMDRight:
      setCursor(Qt::SizeHorCursor);
      break;
    case kMDMove:
      break;  // the current cursor stays
    default:
      unsetCursor();
      break;
  }
}
