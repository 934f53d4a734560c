/*
 * Keeps a position within a range and paints it as a filled bar with a percentage. The model does
 * the arithmetic and remembers the last bar width in pixels; the control passes it the client
 * width and repaints only when that width changes. Render builds the picture from the model's
 * fraction, and paintEvent copies it to the window unless the range is empty or reversed.
 */
#include "ui/kit/TextProgressCtrl.h"

#include <QPainter>
#include <cstdio>
#include <cstring>

#include "ui/kit/KitWnd.h"
#include "ui/kit/KitTheme.h"

int TextProgressModel::SetPos(int position, int clientWidth, bool* repaint) {
  *repaint = false;
  const int prev = pos;
  // A position past the upper end restarts at the lower one instead of stopping at the end: in 0
  // to 100, 101 becomes 0.
  if (position > upper) position = lower;
  pos = position;
  int width = 0;
  if (upper != lower) width = static_cast<int>(static_cast<double>(pos - lower) / (upper - lower) * clientWidth);
  // Small steps can land on the same pixel: with range 0 to 100 and 50 pixels, positions 10 and 11
  // both give 5, so the second asks for no repaint.
  if (width != barWidth) {
    barWidth = width;
    *repaint = true;
  }
  return prev;
}

double TextProgressModel::Fraction() const {
  if (upper == lower) return 0.0;
  return static_cast<double>(pos - lower) / (upper - lower);
}

std::string TextProgressModel::ShownText() const {
  char buf[32];
  // The two spaces part a caption from the number: "Load" at half range gives "Load  50%".
  snprintf(buf, sizeof buf, text.empty() ? "%d%%" : "  %d%%", static_cast<int>(Fraction() * 100.0));
  return text + buf;
}

CTextProgressCtrl::CTextProgressCtrl(QWidget* parent)
    : plat::CWnd(parent),
      m_crBar(kit::theme::kAccent),
      m_crBack(kit::theme::kWell),
      m_crTextOverBack(kit::theme::kAccentText),
      m_crTextOverBar(kit::theme::kWell) {}

BOOL CTextProgressCtrl::Create(bool visible, const SkinRect& rect, QWidget* parent, UINT) {
  kit::PlaceChild(this, parent, rect, visible);
  m_bCreated = true;
  return TRUE;
}

int CTextProgressCtrl::SetPos(int position) {
  if (!m_bCreated) return -1;
  bool changed = false;
  const int prev = m_model.SetPos(position, width(), &changed);
  if (changed) {
    ++m_nRepaints;
    // Paints at once rather than through the event loop, so the bar advances even while the caller
    // is busy.
    repaint();
  }
  return prev;
}

void CTextProgressCtrl::SetShowText(int show) {
  if (m_bCreated && show != m_model.showText) update();
  m_model.showText = show;
}

void CTextProgressCtrl::SetWindowText(const std::string& text) {
  if (text == m_model.text) return;
  m_model.text = text;
  update();
}

int CTextProgressCtrl::GetWindowText(char* buf, int size) const {
  if (!buf || size <= 0) return 0;
  // Keeps one byte for the terminator: "Hello" with size 4 gives "Hel" and returns 3.
  const int n = static_cast<int>(m_model.text.size()) < size - 1 ? static_cast<int>(m_model.text.size()) : size - 1;
  std::memcpy(buf, m_model.text.data(), static_cast<size_t>(n));
  buf[n] = 0;
  return n;
}

void CTextProgressCtrl::resizeEvent(QResizeEvent* e) {
  plat::CWnd::resizeEvent(e);
  // No computed width of a normal range is -1, so the next SetPos repaints even at an unchanged
  // position.
  m_model.barWidth = -1;
}

QImage CTextProgressCtrl::Render() const {
  QImage img(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
  img.fill(Qt::black);
  if (!m_model.Paints()) return img;
  QPainter p(&img);
  const double f = m_model.Fraction();
  const QRect all(0, 0, width(), height());
  const QRect bar(0, 0, static_cast<int>(width() * f), height());
  const QRect rest(bar.width(), 0, width() - bar.width(), height());
  p.fillRect(bar, ColorFromRef(m_crBar));
  p.fillRect(rest, ColorFromRef(m_crBack));
  if (m_model.showText) {
    QFont font("DejaVu Sans");
    font.setPixelSize(qBound(9, height() * 6 / 10, 14));
    p.setFont(font);
    const QString t = QString::fromStdString(m_model.ShownText());
    // The same text is drawn twice at the same place, each time clipped to one part, so a glyph
    // crossing the bar's edge changes colour exactly there.
    p.setClipRect(bar);
    p.setPen(ColorFromRef(m_crTextOverBar));
    p.drawText(all, Qt::AlignCenter | Qt::TextSingleLine, t);
    p.setClipRect(rest);
    p.setPen(ColorFromRef(m_crTextOverBack));
    p.drawText(all, Qt::AlignCenter | Qt::TextSingleLine, t);
  }
  return img;
}

void CTextProgressCtrl::paintEvent(QPaintEvent*) {
  if (!m_model.Paints()) return;
  QPainter p(this);
  p.drawImage(0, 0, Render());
}
