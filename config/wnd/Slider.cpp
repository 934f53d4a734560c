/*
 * Both setters raise m_bSetting around the QSlider call, because valueChanged fires inside that
 * call and the connected lambda would otherwise pass it to onValue.
 */
#include "config/wnd/Slider.h"

#include <algorithm>

CSlider::CSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  connect(this, &QSlider::valueChanged, this, [this](int v) {
    if (!m_bSetting && onValue) onValue(v);
  });
}

void CSlider::SetValue(long value) {
  m_bSetting = true;
  setValue(static_cast<int>(std::clamp<long>(value, minimum(), maximum())));
  m_bSetting = false;
}

void CSlider::SetRange(int lo, int hi) {
  m_bSetting = true;
  setRange(lo, hi);
  m_bSetting = false;
}
