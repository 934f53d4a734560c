/*
 * Turns mouse positions into a volume level, draws it as a full and an empty part, and passes it
 * to the master volume. Press and Move update the model and return true only when a new level is
 * to be applied; Apply then repaints and sets the volume. The mode decides from which side the bar
 * grows, and LevelAt and Paint must agree on it.
 */
#include "ui/kit/VolumeSlider.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/kit/KitWnd.h"

int VolumeSliderModel::LevelAt(int x, int y, int w, int h) const {
  // An empty client area would divide by zero, so the current level is kept, as it is for an
  // unknown mode.
  if (w <= 0 || h <= 0) return level;
  double v;
  switch (mode) {
    case 1:
      // In a height of 120, y = 30 gives 100 - 25 = 75.
      v = 100.0 - static_cast<double>(y) / h * 100.0;
      break;
    case 2:
      v = 100.0 - static_cast<double>(w - x) / w * 100.0;
      break;
    case 3:
      v = 100.0 - static_cast<double>(h - y) / h * 100.0;
      break;
    case 4:
      v = 100.0 - static_cast<double>(x) / w * 100.0;
      break;
    default:
      return level;
  }
  int l = static_cast<int>(v);
  // A drag can leave the window and give values beyond either end.
  return l < 0 ? 0 : (l > 100 ? 100 : l);
}

bool VolumeSliderModel::Press(int x, int y, int w, int h) {
  if (!enabled) return false;
  // Goes up to the next ten: 43 and 40 both give 50, 0 gives 10, and 100 would give 110 but is
  // capped.
  int l = (LevelAt(x, y, w, h) / 10 + 1) * 10;
  level = l > 100 ? 100 : l;
  if (level == lastLevel) return false;
  lastLevel = level;
  return true;
}

bool VolumeSliderModel::Move(int x, int y, int w, int h) {
  if (!enabled) return false;
  level = LevelAt(x, y, w, h);
  // The level is stored even when nothing is applied: 43 stays in level while lastLevel keeps the
  // last applied ten.
  if (level == lastLevel || level % 10 != 0) return false;
  lastLevel = level;
  return true;
}

std::vector<VolumeSliderModel::Part> VolumeSliderModel::Paint(int w, int h) const {
  if (!enabled) return {{false, QRect(0, 0, w, h)}};
  const int s = step > 0 ? step : 1;
  // Rounds down to a whole step, so 47 draws as 40. In mode 1 with a height of 120 that leaves 72
  // empty rows above 48 full ones.
  const int q = (level / s) * s;
  switch (mode) {
    case 1: {
      const int e = h - q * h / 100;
      return {{false, QRect(0, 0, w, e)}, {true, QRect(0, e, w, h - e)}};
    }
    case 2: {
      const int e = (100 - q) * w / 100;
      return {{true, QRect(0, 0, w - e, h)}, {false, QRect(w - e, 0, e, h)}};
    }
    case 3: {
      const int e = (100 - q) * h / 100;
      return {{true, QRect(0, 0, w, h - e)}, {false, QRect(0, h - e, w, e)}};
    }
    case 4: {
      const int f = q * w / 100;
      return {{false, QRect(0, 0, w - f, h)}, {true, QRect(w - f, 0, f, h)}};
    }
    default:
      return {};
  }
}

CVolumeSlider::CVolumeSlider(QWidget* parent)
    : plat::CWnd(parent), m_nLevel(m_model.level), m_bEnabled(m_model.enabled) {}

BOOL CVolumeSlider::Create(const std::string&, bool visible, const SkinRect& rect, QWidget* parent, UINT id) {
  m_nID = id;
  kit::PlaceChild(this, parent, rect, visible);
  return TRUE;
}

QImage CVolumeSlider::Render() const {
  QImage img(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  for (const auto& part : m_model.Paint(width(), height())) {
    const QImage& src = part.full ? m_full : m_empty;
    if (!src.isNull() && !part.rect.isEmpty()) p.drawImage(part.rect.topLeft(), src, part.rect);
  }
  return img;
}

void CVolumeSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Render());
}

void CVolumeSlider::Apply() {
  repaint();
  // Press and Move report success only on whole tens, so 70 becomes exactly 7. The master is not
  // owned here and may be unset.
  if (m_pMaster && m_pMaster->IsOpen()) m_pMaster->SetVolume(m_model.level / 10);
}

void CVolumeSlider::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint pt = e->position().toPoint();
  if (m_model.Press(pt.x(), pt.y(), width(), height())) Apply();
}

void CVolumeSlider::mouseMoveEvent(QMouseEvent* e) {
  if (e->buttons() != Qt::LeftButton) return;
  const QPoint pt = e->position().toPoint();
  if (m_model.Move(pt.x(), pt.y(), width(), height())) Apply();
}
