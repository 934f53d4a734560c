/*
 * Places a slider thumb from step numbers or mouse input and announces the result. The model works
 * in pixels and makes no window calls; its mouse handlers update the thumb and return notices,
 * which the widget then posts. Step widths derive from clientW, so Create, SetPos and resizing
 * copy the widget's width into it. Painting writes its clamp back into the model, so a position
 * read before a paint can differ from one read after it.
 */
#include "ui/kit/TrackSlider.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/kit/KitWnd.h"

void TrackSliderModel::SetRange(int first, int last) {
  // Equal ends leave before any field changes, so the previous range and step count stay in force.
  if (first == last) return;
  minimum = first < last ? first : last;
  maximum = first < last ? last : first;
  steps = maximum - minimum;
}

// The division drops the remainder: 295 pixels and 10 steps give 29. A step count of zero counts
// as one.
int TrackSliderModel::StepWidth() const { return clientW / (steps > 0 ? steps : 1); }

void TrackSliderModel::SetPos(int n) {
  // The ends are set directly because of that lost remainder: step 10 at 29 pixels each would stop
  // at 290, not at 295.
  if (n == 0)
    thumbX = 0;
  else if (n == steps)
    thumbX = clientW;
  else
    thumbX = StepWidth() * n;
}

int TrackSliderModel::Mapped(int x) const {
  if (trackW <= 0) return minimum;
  // The added half thumb makes the limits of ClampDrag meet the ends of the range. With the
  // default sizes x = -5 gives 0, and x = 290 gives 295 * 1440 / 295 = 1440. The product is formed
  // in 64 bits so that a wide range does not overflow it.
  const long long v = minimum + (static_cast<long long>(x) + thumbW - thumbW / 2) * (maximum - minimum) / trackW;
  return static_cast<int>(v < minimum ? minimum : (v > maximum ? maximum : v));
}

bool TrackSliderModel::Snap(int mouseX) {
  const int n = steps > 0 ? steps : 1;
  const int w = StepWidth();
  if (w <= 0) return false;
  // With 10 steps of 29 pixels, x = 60 lies in 58 to 86 and puts the thumb at 58. A negative x, or
  // one from 319 on, matches no step and leaves the thumb where it was.
  for (int i = 0; i <= n; ++i) {
    if (mouseX >= i * w && mouseX < (i + 1) * w) {
      thumbX = i == 0 ? 0 : (i == n ? clientW : i * w);
      return true;
    }
  }
  return false;
}

int TrackSliderModel::ClampDrag(int v) const {
  const int lo = -(thumbW / 2), hi = trackW - thumbW / 2;
  return v < lo ? lo : (v > hi ? hi : v);
}

std::vector<TrackSliderModel::Notice> TrackSliderModel::ButtonDown(int x, int y, bool* grab) {
  std::vector<Notice> out;
  pressed = 1;
  *grab = false;
  if (OnThumb(x, y)) {
    // Starting at the thumb with lastX equal to x makes the shift below zero. A press beside the
    // thumb instead shifts dragX by the distance from the last mouse position.
    dragX = thumbX;
    lastX = x;
    lastY = y;
    *grab = true;
  }
  dragX = ClampDrag(dragX + x - lastX);
  dragging = 1;
  lastX = x;
  lastY = y;
  if (!stepping) {
    if (thumbX == dragX) {
      out.push_back({WM_TRACK_PRESSED, reported});
      return out;
    }
    if (Mapped(dragX) != reported) Snap(x);
  } else {
    if (Mapped(dragX) == reported) {
      out.push_back({WM_TRACK_PRESSED, reported});
      return out;
    }
    Snap(x);
  }
  reported = thumbX;
  out.push_back({WM_TRACK_PRESSED, reported});
  return out;
}

std::vector<TrackSliderModel::Notice> TrackSliderModel::MouseMove(int x, int y, bool onlyLeftDown) {
  std::vector<Notice> out;
  if (!dragging || !onlyLeftDown) return out;
  // A stepping slider reports its place on release only.
  if (FollowDrag(x, y) && !stepping) out.push_back({WM_TRACK_MOVED, reported});
  return out;
}

std::vector<TrackSliderModel::Notice> TrackSliderModel::ButtonUp(int x, int y) {
  std::vector<Notice> out;
  // OnThumb is tested first, so a release away from the thumb neither moves it nor posts anything;
  // the drag still ends below.
  if (OnThumb(x, y) && FollowDrag(x, y)) out.push_back({WM_TRACK_RELEASED, reported});
  pressed = 0;
  dragging = 0;
  return out;
}

bool TrackSliderModel::FollowDrag(int x, int y) {
  dragX = ClampDrag(dragX + x - lastX);
  lastX = x;
  lastY = y;
  if (stepping) {
    if (Mapped(dragX) == reported) return false;
    Snap(x);
    if (thumbX < 0) thumbX = 0;
  } else {
    if (thumbX == dragX) return false;
    // dragX may run half a thumb past the left end, but the thumb itself stops at 0.
    thumbX = dragX < 0 ? 0 : dragX;
  }
  reported = thumbX;
  return true;
}

int TrackSliderModel::PaintThumbX() {
  if (thumbX < 0) thumbX = 0;
  // SetPos can leave the thumb at clientW; with the default sizes 295 becomes 285 here, so that
  // the whole thumb fits on the track.
  if (thumbX > trackW - thumbW) thumbX = trackW - thumbW;
  return thumbX;
}

CTrackSlider::CTrackSlider(QWidget* parent) : plat::CWnd(parent) {}

BOOL CTrackSlider::Create(bool visible, const SkinRect& rect, QWidget* parent) {
  kit::PlaceChild(this, parent, rect, visible);
  m_model.clientW = width();
  return TRUE;
}

void CTrackSlider::SetPos(int n) {
  m_model.clientW = width();
  m_model.SetPos(n);
  update();
}

void CTrackSlider::resizeEvent(QResizeEvent* e) {
  plat::CWnd::resizeEvent(e);
  m_model.clientW = width();
}

QImage CTrackSlider::Render() {
  // At least one pixel each way, since a QImage of zero size is null and cannot be painted on.
  QImage img(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  const TrackSliderModel& m = m_model;
  const int tx = m_model.PaintThumbX();
  if (!m_track.isNull()) {
    // The track is copied in two pieces, left and right of the thumb, so the strip under the thumb
    // stays black until the thumb is drawn.
    p.drawImage(0, 0, m_track, 0, 0, tx, m.trackH);
    p.drawImage(tx + m.thumbW, 0, m_track, tx + m.thumbW, 0, m.trackW - (tx + m.thumbW), m.trackH);
  }
  if (m.hasFill && !m_fill.isNull()) p.drawImage(0, m.trackH, m_fill, 0, 0, m.trackW + 15, m.fillH + m.trackH);
  if (!m_thumb.isNull()) p.drawImage(tx, 0, m_thumb, 0, 0, m.thumbW, m.thumbH);
  return img;
}

void CTrackSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Render());
}

void CTrackSlider::PostAll(const std::vector<TrackSliderModel::Notice>& n) {
  for (const auto& x : n) Post(x.msg, static_cast<WPARAM>(x.pos), 0);
}

void CTrackSlider::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  bool grab = false;
  const QPoint pt = e->position().toPoint();
  auto n = m_model.ButtonDown(pt.x(), pt.y(), &grab);
  if (grab) setFocus(Qt::MouseFocusReason);
  PostAll(n);
  update();
}

void CTrackSlider::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  // The comparison is exact: a second button held together with the left one stops the thumb from
  // following.
  auto n = m_model.MouseMove(pt.x(), pt.y(), e->buttons() == Qt::LeftButton);
  PostAll(n);
  update();
}

void CTrackSlider::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint pt = e->position().toPoint();
  PostAll(m_model.ButtonUp(pt.x(), pt.y()));
  update();
}

LRESULT CTrackSlider::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TRACK_PRESSED || msg == WM_TRACK_MOVED || msg == WM_TRACK_RELEASED) {
    if (plat::HWND parent = kit::HwndOf(parentWidget()))
      plat::SendMessage(parent, msg, wParam, static_cast<LPARAM>(Hwnd()));
    emit trackMessage(msg, static_cast<int>(wParam));
    return 0;
  }
  return plat::CWnd::OnMessage(msg, wParam, lParam);
}
