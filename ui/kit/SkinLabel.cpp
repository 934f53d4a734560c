/*
 * Draws bold text centred on a skin background and stretches the result onto the window. Create
 * places the window and builds the font from the height set beforehand; SetText then swaps the
 * text and queues a repaint. Render composes text and background at the background's own size and
 * scales both together, and paintEvent draws nothing until Create has run.
 */
#include "ui/kit/SkinLabel.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/kit/KitWnd.h"

namespace {
// A font whose line height is about the given cell height in pixels.
QFont LabelFont(int cellHeight) {
  QFont f("DejaVu Sans");
  f.setBold(true);
  f.setStyleStrategy(QFont::PreferAntialias);
  // Starts at 86 percent of the cell and shrinks until the line fits: a cell of 12 starts at 12 *
  // 86 / 100 = 10 pixels.
  int px = qMax(1, cellHeight * 86 / 100);
  f.setPixelSize(px);
  while (px > 1 && QFontMetrics(f).height() > cellHeight) f.setPixelSize(--px);
  return f;
}
}  // namespace

CSkinLabel::CSkinLabel(QWidget* parent) : plat::CWnd(parent) {}

BOOL CSkinLabel::Create(const std::string& caption, bool visible, const SkinRect& rect, QWidget* parent, UINT) {
  kit::PlaceChild(this, parent, rect, visible);
  m_strText = caption;
  m_font = LabelFont(qMax(1, m_nFontHeight));
  m_bCreated = 1;
  return TRUE;
}

void CSkinLabel::SetText(const std::string& text) {
  m_strText = text;
  update();
}

QImage CSkinLabel::Render() const {
  const int cw = qMax(1, width()), ch = qMax(1, height());
  QImage out(cw, ch, QImage::Format_RGB32);
  out.fill(Qt::black);
  if (m_background.isNull()) return out;
  // A fresh copy of the background each time, so no old text remains.
  QImage canvas = m_background.copy();
  {
    QPainter p(&canvas);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(m_font);
    p.setPen(ColorFromRef(m_crText));
    const int x = canvas.width() / 2;
    // This is the top of the text cell; drawText wants a baseline, hence the ascent added below.
    const int y = canvas.height() / 2 - m_nFontHeight / 2;
    const QString text = QString::fromStdString(m_strText);
    const QFontMetrics fm(m_font);
    const int tw = fm.horizontalAdvance(text);
    p.drawText(x - tw / 2, y + fm.ascent(), text);
  }
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(0, 0, cw, ch), canvas);
  return out;
}

void CSkinLabel::paintEvent(QPaintEvent*) {
  if (!m_bCreated) return;
  QPainter p(this);
  p.drawImage(0, 0, Render());
}
