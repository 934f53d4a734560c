/*
 * Draws the parts that the two pan/tilt/zoom panels have in common and decides from raw Qt events
 * when holding a move button begins and ends. The drawing helpers work in fixed panel coordinates
 * and leave their font and pen set on the painter. The two hold tests keep no state of their own,
 * so the caller has to remember which button is held.
 */
#include "ui/ptz/PtzPanelKit.h"

#include <QFont>
#include <QMouseEvent>

#include "protocol/DvrTypes.h"

namespace ptzkit {

namespace {

QFont Font(int pixels, int weight) {
  QFont f("DejaVu Sans");
  f.setPixelSize(pixels);
  f.setWeight(static_cast<QFont::Weight>(weight));
  return f;
}

// Text centred on x with its top at y, on a transparent background.
void Centred(QPainter& p, int x, int y, const std::string& text) {
  const QString t = QString::fromStdString(text);
  // Two spare pixels keep the last glyph from being cut. A text 30 wide centred on x = 78 gets w =
  // 32 and a rectangle starting at 62.
  const int w = p.fontMetrics().horizontalAdvance(t) + 2;
  p.drawText(QRect(x - w / 2, y, w, p.fontMetrics().height()), Qt::AlignHCenter | Qt::AlignTop, t);
}

}  // namespace

void DrawFromColumn80(QPainter& p, const CSkinBitmap& b) {
  constexpr int kSkip = 80;
  b.DrawPart(p, b.m_rect.left, b.m_rect.top, kSkip, 0, b.m_nWidth - kSkip, b.m_nHeight);
}

void DrawCameraTexts(QPainter& p, DWORD vendor, const std::string& number, const std::string& model) {
  if (TraitsOf(vendor).remoteBackup) {
    p.setFont(Font(22, 800));
    p.setPen(QColor(100, 103, 230));
    Centred(p, 78, 445, number);
    return;
  }
  p.setFont(Font(20, 800));
  p.setPen(QColor(255, 255, 0));
  Centred(p, 62, 430, number);
  p.setFont(Font(12, 500));
  p.setPen(QColor(100, 100, 100));
  Centred(p, 78, 517, model);
}

void DrawSpeedWord(QPainter& p) {
  p.setFont(Font(16, 700));
  p.setPen(QColor(150, 150, 150));
  p.drawText(QRect(22, 379, 120, 20), Qt::AlignLeft | Qt::AlignTop, "Speed");
}

bool StartsHold(const CSkinButton& b, const QEvent* e) {
  // Qt reports the second press of a quick pair as a double click instead of a press, so without
  // that type a fast second press would start no hold.
  if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick) return false;
  return static_cast<const QMouseEvent*>(e)->button() == Qt::LeftButton && b.isEnabled() && b.m_bEnabled != 0;
}

bool EndsHold(const CSkinButton& b, const QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseButtonRelease:
      return static_cast<const QMouseEvent*>(e)->button() == Qt::LeftButton;
    // While a mouse button is down Qt keeps sending the moves to the pressed widget, even outside
    // it, so leaving is detected by position as well as by the Leave event.
    case QEvent::MouseMove:
      return !b.rect().contains(static_cast<const QMouseEvent*>(e)->position().toPoint());
    case QEvent::Leave:
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
      return true;
    // This event comes for enabling as well as disabling, and only disabling ends the hold.
    case QEvent::EnabledChange:
      return !b.isEnabled();
    default:
      return false;
  }
}

}  // namespace ptzkit
