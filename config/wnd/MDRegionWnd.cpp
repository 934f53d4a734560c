/*
 * Feeds mouse events to a CMDRegionModel, which keeps the rectangles, and acts on its answers by
 * repainting, setting a cursor or calling the owner. The model is given the client size before the
 * regions, since it works in both picture and window coordinates. Loading regions is not reported
 * to the owner; clearing, filling and each left release are.
 */
#include "config/wnd/MDRegionWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstdint>
#include <cstdlib>

CMDRegionWnd::CMDRegionWnd(QWidget* parent, const Options& options)
    : CMDOverlayWnd(parent, true), m_moveCursor(options.moveCursor), m_model(options.drag) {
  m_model.SetClientSize(width(), height());
}

void CMDRegionWnd::SetRegions(const std::vector<MDRect>& regions, int pictureW, int pictureH) {
  // Qt holds back the resize event of a hidden window until it is shown, so the size is passed
  // again here.
  m_model.SetClientSize(width(), height());
  m_model.SetRegions(regions, pictureW, pictureH);
  update();
}

void CMDRegionWnd::ClearRegions() {
  m_model.Clear();
  update();
  StoreToPage();
}

void CMDRegionWnd::SetFullRegion() {
  m_model.SetClientSize(width(), height());
  m_model.SetFull();
  m_bAddMode = false;
  update();
  StoreToPage();
}

void CMDRegionWnd::StoreToPage() {
  if (m_store) m_store(m_model.PictureRegions());
}

void CMDRegionWnd::resizeEvent(QResizeEvent*) { m_model.SetClientSize(width(), height()); }

void CMDRegionWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (const MDRect& r : m_model.ClientRects()) DrawFrame(p, r, Frame::kNormal);
}

void CMDRegionWnd::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  const QPoint pt = e->position().toPoint();
  switch (m_model.Press(pt.x(), pt.y(), m_bAddMode)) {
    case CMDRegionModel::PressResult::kRefused:
      if (m_refused) m_refused();
      return;
    case CMDRegionModel::PressResult::kGrabbed:
      // The remainder drops the region number and leaves the handle: 209 gives 9.
      if (m_moveCursor && m_model.DragState() % 100 == kMDMove) setCursor(*m_moveCursor);
      // The window keeps the mouse until the release; points are kept inside.
      CaptureMouse();
      update();
      return;
    case CMDRegionModel::PressResult::kNothing:
      return QWidget::mousePressEvent(e);
  }
}

void CMDRegionWnd::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  // Mouse tracking is on, so moves arrive with no button down too; when Move returns false only
  // the cursor is set.
  if (m_model.Move(pt.x(), pt.y()))
    update();
  else
    ShowHandleCursor(m_model.HitTest(pt.x(), pt.y()).handle);
  QWidget::mouseMoveEvent(e);
}

void CMDRegionWnd::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
  ReleaseCapture();
  if (m_model.Dragging()) {
    const size_t i = static_cast<size_t>(m_model.Release());
    update();
    const QPoint pt = e->position().toPoint();
    // A negative index from Release turns into a huge size_t and fails this test.
    if (m_moveCursor && i < m_model.ClientRects().size()) {
      // Released on the centre: the move cursor stays.
      const MDRect& r = m_model.ClientRects()[i];
      // 64 bits keep the sum from overflowing. Edges 10 and 50 give 30, so x from 26 to 34 counts
      // as the centre.
      const int64_t cx = (static_cast<int64_t>(r.left) + r.right) / 2;
      const int64_t cy = (static_cast<int64_t>(r.top) + r.bottom) / 2;
      if (std::llabs(pt.x() - cx) <= 4 && std::llabs(pt.y() - cy) <= 4)
        setCursor(*m_moveCursor);
      else
        ShowHandleCursor(m_model.HitTest(pt.x(), pt.y()).handle);
    }
  }
  StoreToPage();
  QWidget::mouseReleaseEvent(e);
}
