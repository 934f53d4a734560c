/*
 * Keeps the newest picture and stretches it over the window; with WA_OpaquePaintEvent Qt erases
 * nothing, so paintEvent must cover the whole rectangle.
 */
#include "config/wnd/LivePictureWnd.h"

#include <QPainter>

CLivePictureWnd::CLivePictureWnd(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void CLivePictureWnd::SetPicture(const QImage& picture) {
  m_picture = picture;
  ++m_nPictures;
  update();
}

void CLivePictureWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (m_picture.isNull())
    p.fillRect(rect(), Qt::black);
  else
    p.drawImage(rect(), m_picture);
}
