/*
 * Gives the motion windows their picture, frames, cursors and mouse grab. The picture is a sibling
 * widget held by a QPointer, so once it is deleted the window has no picture until PlacePicture
 * makes a new one or SetPictureWnd brings one. A grab by CaptureMouse lasts until ReleaseCapture.
 */
#include "config/wnd/MDOverlayWnd.h"

#include <QPainter>
#include <algorithm>

#include "config/wnd/LivePictureWnd.h"

namespace {
// Far enough outside the window for a clipped drawing of a huge rectangle
// (and no overflow in the pixel arithmetic below).
int Drawable(int v) { return std::clamp(v, -10000, 10000); }
}  // namespace

CMDOverlayWnd::CMDOverlayWnd(QWidget* parent, bool trackMouse) : QWidget(parent) {
  // Only the regions are drawn: the picture below shows through.
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setMouseTracking(trackMouse);
}

CLivePictureWnd* CMDOverlayWnd::PlacePicture(const QRect& rect) {
  QWidget* page = parentWidget();
  if (!page) return nullptr;
  if (!m_pPicture) m_pPicture = new CLivePictureWnd(page);
  m_pPicture->setGeometry(rect);
  m_pPicture->lower();
  // A child made after its parent is shown stays hidden until show().
  m_pPicture->show();
  return m_pPicture;
}

void CMDOverlayWnd::ShowPicture(const QImage& picture) {
  if (m_pPicture) m_pPicture->SetPicture(picture);
  update();
}

const QImage& CMDOverlayWnd::Picture() const { return PictureOf(this); }

const QImage& CMDOverlayWnd::PictureOf(const CMDOverlayWnd* wnd) {
  // Static, because the function returns a reference that has to outlive the call.
  static const QImage kNone;
  return wnd && wnd->m_pPicture ? wnd->m_pPicture->Picture() : kNone;
}

void CMDOverlayWnd::DrawFrame(QPainter& p, const MDRect& c, Frame frame) {
  const MDRect r{Drawable(c.left), Drawable(c.top), Drawable(c.right), Drawable(c.bottom)};
  const bool cover = frame == Frame::kCover || frame == Frame::kCellCover;
  const QColor colour = cover ? QColor(125, 75, 75) : QColor(255, 0, 0);
  p.setBrush(Qt::NoBrush);
  if (frame == Frame::kNormal || frame == Frame::kCover) {
    p.setPen(QPen(colour, cover ? 5 : 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // QRect counts its second point as inside, so right - 1 keeps the width at right - left: 10 to
    // 50 is 40 wide.
    p.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
    p.setPen(cover ? QPen(colour, 3) : QPen(colour, 1, Qt::DotLine));
  } else {
    p.setPen(QPen(colour, 1));
    p.drawRect(QRect(QPoint(r.left + 1, r.top + 1), QPoint(r.right - 2, r.bottom - 2)));
    p.setPen(QPen(colour, 1, cover ? Qt::SolidLine : Qt::DotLine));
  }
  p.drawLine(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  p.drawLine(r.left + 1, r.bottom - 1, r.right - 1, r.top + 1);
}

void CMDOverlayWnd::ShowHandleCursor(int handle, std::optional<Qt::CursorShape> centre) {
  switch (handle) {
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
      if (centre) setCursor(*centre);
      break;
    default:
      // Without a cursor of its own the window shows its parent's.
      unsetCursor();
      break;
  }
}

void CMDOverlayWnd::CaptureMouse() {
  grabMouse();
  m_bCaptured = true;
}

void CMDOverlayWnd::ReleaseCapture() {
  // Lets a release without a grab pass: CMDRegionWnd calls this on every left release, even after
  // a press that grabbed nothing.
  if (!m_bCaptured) return;
  releaseMouse();
  m_bCaptured = false;
}
