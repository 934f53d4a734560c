/*
 * Paints a slider's groove and handle over a picture of the parent, which the first paintEvent
 * grabs and the later ones reuse.
 */
#include "ui/kit/BitmapSliderCtrl.h"

#include <QPainter>
#include <QStyleOptionSlider>

CBitmapSliderCtrl::CBitmapSliderCtrl(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setAutoFillBackground(false);
}

void CBitmapSliderCtrl::paintEvent(QPaintEvent*) {
  if (m_grabbing) return;  // the snapshot below paints the parent without us
  QWidget* parent = parentWidget();
  if (m_background.isNull() && parent) {
    // The parent's face behind the slider, taken once.
    m_grabbing = true;
    // geometry() is in the parent's coordinates, so the picture lines up with the slider's own
    // origin.
    QPixmap shot = parent->grab(geometry());
    m_grabbing = false;
    m_background = shot.toImage().convertToFormat(QImage::Format_RGB32);
  }
  QPainter p(this);
  if (!m_background.isNull()) p.drawImage(0, 0, m_background);
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  opt.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
  style()->drawComplexControl(QStyle::CC_Slider, &opt, &p, this);
}
