/*
 * Draws the bitmaps of a DVR client's skin with QPainter, so that no picture has to be stored.
 * PaintElement picks a painter by the look of a screen element. PaintResource draws a few looks in
 * its own way and hands the rest to PaintElement. The frame functions at the end return whole
 * animations or single logo pictures. The images are RGB32 without transparency, so a painter
 * first covers the whole image and then draws on top. Text is measured and drawn with QFont, which
 * needs a running QGuiApplication.
 */
#include "tools/skingen/SkinArt.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace skingen {
namespace {

// The theme.
const QColor kBgTop(0x1d, 0x22, 0x2a);
// Also the ground behind buttons, lamps, tracks and volume bars. A panel's gradient ends in this
// colour, so what shows around rounded corners blends in near the panel's lower edge.
const QColor kBgBottom(0x14, 0x18, 0x1e);
const QColor kBorder(0x2c, 0x33, 0x3d);
const QColor kTitle(0x8d, 0x99, 0xa8);
const QColor kAccent(0x2f, 0x8f, 0xe8);
const QColor kAccentDark(0x1c, 0x62, 0xad);
const QColor kAccentEdge(0x7a, 0xba, 0xff);
const QColor kFaceTop(0x3a, 0x43, 0x4f);
const QColor kFaceBottom(0x2a, 0x31, 0x3a);
const QColor kFaceEdge(0x4d, 0x58, 0x66);
const QColor kText(0xe3, 0xe8, 0xee);
const QColor kDisabledFace(0x22, 0x27, 0x2e);
const QColor kDisabledEdge(0x2e, 0x34, 0x3c);
const QColor kDisabledText(0x5c, 0x66, 0x72);
// Fill of sunken areas: labels, slider grooves and the clock's digit field.
const QColor kWell(0x0c, 0x0f, 0x13);
const QColor kAlarm(0xff, 0x4d, 0x4d);
const QColor kOk(0x3d, 0xd6, 0x7a);

// Sizes are in pixels, not points, so the text does not grow with the screen's DPI. Sizes under 6
// are raised to 6, which also keeps zero and negative values away from setPixelSize.
QFont Font(int px, bool bold = true) {
  QFont f("DejaVu Sans");
  f.setPixelSize(px < 6 ? 6 : px);
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

// The largest font (up to maxPx) in which text fits width.
QFont FitFont(const QString& text, int width, int maxPx) {
  // Steps down one pixel at a time and stops at 7, so a very long text can still be wider than the
  // given width. A maxPx of 7 or less is taken without measuring.
  int px = maxPx;
  QFont f = Font(px);
  while (px > 7 && QFontMetrics(f).horizontalAdvance(text) > width) f = Font(--px);
  return f;
}

// Fills r from top to bottom. The optional light top line and dark bottom line give a raised edge;
// areas of 20 pixels or less in either direction go without, as the lines would dominate them.
void PanelBackground(QPainter& p, const QRect& r, bool border = true) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, kBgTop);
  g.setColorAt(1, kBgBottom);
  p.fillRect(r, g);
  if (border && r.width() > 20 && r.height() > 20) {
    p.setPen(QColor(0x26, 0x2c, 0x35));
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.setPen(QColor(0x0e, 0x11, 0x15));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  }
}

// A triangle pointing in a direction, centred in r.
void Arrow(QPainter& p, const QRectF& r, int dir, const QColor& c) {
  // The triangle is sized by the shorter side, so it keeps its shape in an oblong r. In a 20 x 20
  // box s is 8.4: the tip lies 5.0 pixels from the centre, the base 3.8 on the other side, and the
  // base is 11.8 wide.
  const double s = std::min(r.width(), r.height()) * 0.42;
  const QPointF m = r.center();
  QPolygonF t;
  switch (dir) {
    case 0:  // up
      t << QPointF(m.x(), m.y() - s * 0.6) << QPointF(m.x() + s * 0.7, m.y() + s * 0.45)
        << QPointF(m.x() - s * 0.7, m.y() + s * 0.45);
      break;
    case 1:  // down
      t << QPointF(m.x(), m.y() + s * 0.6) << QPointF(m.x() + s * 0.7, m.y() - s * 0.45)
        << QPointF(m.x() - s * 0.7, m.y() - s * 0.45);
      break;
    case 2:  // left
      t << QPointF(m.x() - s * 0.6, m.y()) << QPointF(m.x() + s * 0.45, m.y() - s * 0.7)
        << QPointF(m.x() + s * 0.45, m.y() + s * 0.7);
      break;
    default:  // right
      t << QPointF(m.x() + s * 0.6, m.y()) << QPointF(m.x() - s * 0.45, m.y() - s * 0.7)
        << QPointF(m.x() - s * 0.45, m.y() + s * 0.7);
  }
  // The painter is left without a pen and with brush c; callers that draw more afterwards build on
  // that or set their own.
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPolygon(t);
}

// Panes of a layout icon within r: n equal panes, or one big pane with small ones.
void GridIcon(QPainter& p, const QRectF& r, int n, bool mainView, const QColor& c) {
  // Leaves 3 pixels free around the icon along the shorter side, so r has to be larger than 6
  // pixels both ways.
  const double size = std::min(r.width() - 6, r.height() - 6);
  const QRectF box(r.center().x() - size / 2, r.center().y() - size / 2, size, size);
  p.setBrush(Qt::NoBrush);
  QPen pen(c, 1.0);
  p.setPen(pen);
  if (!mainView) {
    // Meant for square counts: 4 gives 2 x 2, 9 gives 3 x 3, 16 gives 4 x 4. Others are rounded to
    // the nearest grid, so 6 would come out as 2 x 2, and 0 draws nothing.
    const int k = static_cast<int>(std::lround(std::sqrt(n)));
    const double cell = size / k;
    for (int y = 0; y < k; ++y)
      for (int x = 0; x < k; ++x) p.drawRect(QRectF(box.left() + x * cell, box.top() + y * cell, cell, cell));
    return;
  }
  // One main pane with small panes around it on a 3x3 or 4x4 grid.
  const int k = n <= 9 ? (n <= 5 ? 3 : 3) : 4;
  // The main pane takes k - 1 cells each way from the top left; the small panes fill the column to
  // its right and the row below. For n = 6, k is 3, the main pane covers 2 x 2 cells and five
  // small ones remain. For n = 5 the loop stops early and the bottom right cell stays empty.
  const double cell = size / k;
  const int big = k - 1;
  p.drawRect(QRectF(box.left(), box.top(), cell * big, cell * big));
  int drawn = 1;
  for (int y = 0; y < k && drawn < n; ++y)
    for (int x = 0; x < k && drawn < n; ++x) {
      // These cells lie under the main pane.
      if (x < big && y < big) continue;
      p.drawRect(QRectF(box.left() + x * cell, box.top() + y * cell, cell, cell));
      ++drawn;
    }
}

// Draws the symbol named g in colour c, centred in r and mostly scaled by its shorter side. An
// unknown name draws nothing. Pen, brush and render hints stay changed, so a caller must set its
// own before drawing on.
void Glyph(QPainter& p, const QRectF& r, const QString& g, const QColor& c) {
  p.setRenderHint(QPainter::Antialiasing);
  const double s = std::min(r.width(), r.height());
  const QPointF m = r.center();
  if (g == "up") return Arrow(p, r, 0, c);
  if (g == "down") return Arrow(p, r, 1, c);
  if (g == "left") return Arrow(p, r, 2, c);
  if (g == "right") return Arrow(p, r, 3, c);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  // Unit for the bars and blocks, so that they scale with the arrows beside them. With s = 20 it
  // is 3.2 and the stop block is 14 pixels wide.
  const double u = s * 0.16;
  if (g == "play" || g == "back") {
    Arrow(p, QRectF(m.x() - s / 2, m.y() - s / 2, s, s), g == "play" ? 3 : 2, c);
  } else if (g == "stop") {
    p.drawRect(QRectF(m.x() - 2.2 * u, m.y() - 2.2 * u, 4.4 * u, 4.4 * u));
  } else if (g == "ffwd") {
    // The two boxes overlap but the triangles do not. Their centres are 0.4 s apart while each
    // triangle is only about 0.31 s long, which leaves a narrow gap.
    Arrow(p, QRectF(m.x() - s * 0.55, m.y() - s / 2, s * 0.7, s), 3, c);
    Arrow(p, QRectF(m.x() - s * 0.15, m.y() - s / 2, s * 0.7, s), 3, c);
  } else if (g == "prev" || g == "next") {
    const bool next = g == "next";
    // The arrow moves one unit away from the bar so that the pair looks centred. The bar spans 1.6
    // to 2.4 units right of the centre for next, and the mirrored stretch for prev.
    Arrow(p, QRectF(m.x() - s * 0.45 + (next ? -u : u), m.y() - s / 2, s * 0.9, s), next ? 3 : 2, c);
    p.drawRect(QRectF(next ? m.x() + 1.6 * u : m.x() - 2.4 * u, m.y() - 2 * u, 0.8 * u, 4 * u));
  } else if (g == "first" || g == "last") {
    const bool last = g == "last";
    // The sign mirrors the arrow positions for first. The bar needs its own expression because a
    // rectangle is given by its left edge: 2.2 to 3.0 units on the right, or -3.0 to -2.2 on the
    // left.
    const double dir = last ? 1 : -1;
    Arrow(p, QRectF(m.x() - s * 0.4 - dir * 1.4 * u, m.y() - s * 0.4, s * 0.8, s * 0.8), last ? 3 : 2, c);
    Arrow(p, QRectF(m.x() - s * 0.4 + dir * 0.4 * u, m.y() - s * 0.4, s * 0.8, s * 0.8), last ? 3 : 2, c);
    p.drawRect(QRectF(last ? m.x() + 2.2 * u : m.x() - 3.0 * u, m.y() - 2 * u, 0.8 * u, 4 * u));
  } else if (g == "dot") {
    p.drawEllipse(m, s * 0.22, s * 0.22);
  } else if (g.startsWith("grid")) {
    // 5, 7 and 12 are no square counts, so they mean a main view even without the trailing m.
    // Other counts need it: grid9 is nine equal panes, while grid6m is one large pane with five
    // small ones.
    const bool mainView = g.endsWith('m') || g == "grid5" || g == "grid7" || g == "grid12";
    QString digits = g.mid(4);
    if (digits.endsWith('m')) digits.chop(1);
    GridIcon(p, r, digits.toInt(), mainView, c);
  } else if (g == "popup") {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, 1.2));
    const QRectF w(m.x() - s * 0.38, m.y() - s * 0.3, s * 0.76, s * 0.6);
    p.drawRect(w);
    p.fillRect(QRectF(w.left(), w.top(), w.width(), s * 0.12), c);
  } else if (g == "rotate") {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, 1.6));
    const QRectF a(m.x() - s * 0.3, m.y() - s * 0.3, s * 0.6, s * 0.6);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
    // runs from 60 to 340 degrees, and the open 80 degrees at the right leave room for the
    // arrowhead near the arc's start.
    p.drawArc(a, 60 * 16, 280 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    Arrow(p, QRectF(a.right() - s * 0.25, a.top() - s * 0.12, s * 0.34, s * 0.34), 1, c);
  } else if (g == "full") {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, 1.6));
    const double d = s * 0.32, e = s * 0.14;
    for (int sx : {-1, 1})
      for (int sy : {-1, 1}) {
        // k is one corner of the frame. The minus signs turn both arms back towards the centre,
        // whichever corner it is.
        const QPointF k(m.x() + sx * d, m.y() + sy * d);
        p.drawLine(k, QPointF(k.x() - sx * e, k.y()));
        p.drawLine(k, QPointF(k.x(), k.y() - sy * e));
      }
  } else if (g == "folders") {
    for (int i = 0; i < 3; ++i) {
      // Fixed pixel positions that do not scale with r: the folders start 2, 19 and 36 pixels from
      // the left, so r needs at least 49 x 14 pixels. Colour c is not used here.
      const QRectF f(r.left() + 17 * i + 2, r.top() + 4, 13, 10);
      p.setBrush(i == 1 ? kAccent : QColor(0xd9, 0xa4, 0x41));
      p.drawRect(f);
    }
  } else if (g == "logo") {
    // A stylised lens: rings in the accent colour.
    p.setBrush(Qt::NoBrush);
    // Rings at 0.18, 0.28 and 0.38 of the shorter side. The logo has its own colours and ignores
    // c.
    for (int i = 0; i < 3; ++i) {
      p.setPen(QPen(i == 0 ? kAccent : QColor(0x4a, 0x55, 0x63), 2.0));
      p.drawEllipse(m, s * (0.18 + 0.1 * i), s * (0.18 + 0.1 * i));
    }
    p.setBrush(kAccent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(m, s * 0.07, s * 0.07);
  }
}

// One frame of a button: 0 normal, 1 pressed or lit, 2 disabled.
void ButtonFrame(QPainter& p, const QRect& r, int frame, const QString& caption) {
  p.setRenderHint(QPainter::Antialiasing);
  // Moved in by half a pixel so that the one-pixel outline falls on pixel centres; on whole
  // coordinates antialiasing would smear it over two rows.
  const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
  // At most 4 pixels, and less on small buttons: one 12 pixels high gets a radius of 3.
  const double radius = std::min(4.0, std::min(r.width(), r.height()) / 4.0);
  QLinearGradient g(box.topLeft(), box.bottomLeft());
  QColor edge, text;
  if (frame == 0) {
    g.setColorAt(0, kFaceTop);
    g.setColorAt(1, kFaceBottom);
    edge = kFaceEdge;
    text = kText;
  } else if (frame == 1) {
    g.setColorAt(0, kAccent);
    g.setColorAt(1, kAccentDark);
    edge = kAccentEdge;
    text = Qt::white;
  } else {
    g.setColorAt(0, kDisabledFace);
    g.setColorAt(1, kDisabledFace);
    edge = kDisabledEdge;
    text = kDisabledText;
  }
  // The rounded box does not reach the corners of r, so they need a colour first.
  p.fillRect(r, kBgBottom);
  p.setPen(QPen(edge, 1.0));
  p.setBrush(g);
  p.drawRoundedRect(box, radius, radius);
  // A faint light line below the top edge makes the normal face look raised. Pressed and disabled
  // frames look flat without it.
  if (frame == 0 && r.height() > 8) {
    p.setPen(QColor(255, 255, 255, 28));
    p.drawLine(QPointF(box.left() + radius, box.top() + 1), QPointF(box.right() - radius, box.top() + 1));
  }
  // A caption starting with @ names a glyph; anything else is text.
  if (caption.startsWith('@')) {
    Glyph(p, QRectF(r).adjusted(2, 2, -2, -2), caption.mid(1), text);
  } else if (!caption.isEmpty()) {
    p.setRenderHint(QPainter::TextAntialiasing);
    // Captions may have lines of their own; the longest one sets the size.
    // Room of at least 6 pixels on either side of the caption.
    const QStringList lines = caption.split('\n');
    // Length is counted in characters here, not in pixels; FitFont then measures the chosen line.
    QString longest;
    for (const QString& l : lines)
      if (l.size() > longest.size()) longest = l;
    // The lines share 45 percent of the height, within 7 to 13 pixels. At a height of 40 one line
    // gets 18, cut to 13, and two lines get 9 each. A non-empty caption splits into at least one
    // line, so the divisor is never 0.
    const int maxPx = std::max(7, std::min(13, r.height() * 45 / 100 / static_cast<int>(lines.size())));
    p.setFont(FitFont(longest, r.width() - 12, maxPx));
    p.setPen(text);
    p.drawText(r, Qt::AlignCenter, caption);
  }
}

// One frame of a lamp: off, lit (an alarm output on), disabled.
void LampFrame(QPainter& p, const QRect& r, int frame, const QString& caption) {
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(r, kBgBottom);
  const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(frame == 2 ? kDisabledEdge : kFaceEdge, 1.0));
  p.setBrush(frame == 2 ? kDisabledFace : QColor(0x26, 0x2c, 0x34));
  p.drawRoundedRect(box, 3, 3);
  // Base measure of the lamp: the disc has a radius of 0.7 d, its glow 1.6 d. With a caption the
  // lamp moves to the left, its centre d + 3 pixels in; without one it sits in the middle.
  const double d = std::min(r.width(), r.height()) * 0.34;
  const QPointF c(r.left() + (caption.isEmpty() ? r.width() / 2.0 : d + 3), r.center().y() + 0.5);
  if (frame == 1) {
    // The glow is painted before the disc, which then covers its bright middle. It fades to the
    // same red with alpha 0 and may reach past r, so the caller has to clip.
    QRadialGradient glow(c, d * 1.6);
    glow.setColorAt(0, kAlarm);
    glow.setColorAt(1, QColor(kAlarm.red(), kAlarm.green(), kAlarm.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, d * 1.6, d * 1.6);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(frame == 1 ? kAlarm : (frame == 2 ? QColor(0x30, 0x36, 0x3e) : QColor(0x4a, 0x52, 0x5c)));
  p.drawEllipse(c, d * 0.7, d * 0.7);
  if (!caption.isEmpty()) {
    // The font is fitted to half the width, which leaves room for the lamp on the left.
    p.setFont(FitFont(caption, r.width() / 2, std::max(7, r.height() / 2)));
    p.setPen(frame == 2 ? kDisabledText : kText);
    p.drawText(QRectF(c.x() + d * 0.7, r.top(), r.right() - c.x() - d * 0.7, r.height()), Qt::AlignCenter, caption);
  }
}

// Puts the three states side by side in one image of 3 * w by h: frame f starts at x = f * w, in
// the order normal, lit, disabled. Whoever cuts the strip up relies on this order.
QImage Strip(int w, int h, bool lamp, const QString& caption) {
  QImage img(3 * w, h, QImage::Format_RGB32);
  img.fill(kBgBottom);
  QPainter p(&img);
  for (int f = 0; f < 3; ++f) {
    p.save();
    // Keeps a frame inside its own third. The glow of a lit lamp is wider than the lamp's short
    // side (3.2 * 0.34 is about 1.09 of it) and could otherwise run into the frame before it.
    p.setClipRect(QRect(f * w, 0, w, h));
    if (lamp)
      LampFrame(p, QRect(f * w, 0, w, h), f, caption);
    else
      ButtonFrame(p, QRect(f * w, 0, w, h), f, caption);
    // Drops the clip and the pen, brush and font of this frame before the next one starts.
    p.restore();
  }
  return img;
}

// Paints a panel w wide behind sourceX extra columns on the left. The background covers these
// columns too, while title strip and outline start at sourceX. A title starting with @ selects
// special content instead of a title strip.
QImage Panel(int w, int h, const QString& title, int sourceX) {
  QImage img(w + sourceX, h, QImage::Format_RGB32);
  QPainter p(&img);
  // Has to come first: a new QImage of a given size holds undefined pixels until they are painted.
  PanelBackground(p, img.rect());
  p.setRenderHint(QPainter::Antialiasing);
  if (title == "@logo") {
    Glyph(p, QRectF(0, 0, img.width(), img.height() - 18), "logo", kAccent);
    p.setFont(Font(11));
    p.setPen(kTitle);
    p.drawText(QRect(0, img.height() - 24, img.width(), 18), Qt::AlignCenter, "DVR CLIENT");
  } else if (!title.isEmpty() && !title.startsWith('@')) {
    // A title strip with an accent mark.
    const int bar = std::min(40, std::max(22, h / 14));
    // The strip's height is a fourteenth of the panel's, held between 22 and 40: a panel 400 high
    // gets 28, one 200 high gets 22.
    QLinearGradient g(0, 0, 0, bar);
    g.setColorAt(0, QColor(0x25, 0x2c, 0x36));
    g.setColorAt(1, QColor(0x1b, 0x20, 0x27));
    p.fillRect(QRect(sourceX, 0, w, bar), g);
    p.fillRect(QRect(sourceX, bar - 1, w, 1), kBorder);
    p.fillRect(QRect(sourceX + 10, bar / 2 - 6, 3, 12), kAccent);
    // The text is 15 pixels at most and shrinks to stay inside the strip; it starts to the right
    // of the accent mark.
    p.setFont(FitFont(title, w - 30, std::min(15, bar / 2 + 3)));
    p.setPen(kTitle);
    p.drawText(QRect(sourceX + 20, 0, w - 24, bar), Qt::AlignVCenter | Qt::AlignLeft, title);
  }
  // Small panels go without the outline. The half-pixel offset with w - 1 and h - 1 puts it
  // exactly on the outermost pixels.
  if (w > 40 && h > 40) {
    p.setPen(kBorder);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(sourceX + 0.5, 0.5, w - 1, h - 1));
  }
  if (title == "@camera") {
    // The pan/tilt panel's lower part: a caption left of where the panel
    // paints the steered camera's number (y 430 of the panel, 30 down here).
    p.setFont(Font(8));
    p.setPen(kTitle);
    p.drawText(QRect(sourceX + 10, 32, 40, 16), Qt::AlignVCenter | Qt::AlignLeft, "CAMERA");
  }
  if (title == "@lamps") {
    // The lamp group ends 91 pixels in: the right edge of the editions that
    // show the lamps alone, a divider before the program buttons of the others.
    p.setPen(kBorder);
    // x = 90.5 is the middle of pixel column 90, the last of the 91.
    p.drawLine(QPointF(sourceX + 90.5, 0.5), QPointF(sourceX + 90.5, h - 0.5));
  }
  return img;
}

// The full and the empty picture share the same bar geometry and differ in colour alone, so parts
// of one can replace parts of the other without a visible shift.
QImage VolumeBars(int w, int h, bool full) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(kBgBottom);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // One bar per 4 pixels, but no fewer than 4 bars, which also keeps the division by bars - 1
  // below away from zero.
  const int bars = std::max(4, w / 4);
  const double bw = static_cast<double>(w) / bars;
  for (int i = 0; i < bars; ++i) {
    const double t = static_cast<double>(i) / (bars - 1);
    // The colour depends on the position along the scale. For w = 40 there are 10 bars: the first
    // six are green, the next two yellow and the last two red.
    QColor c = full ? (t < 0.6 ? kOk : (t < 0.85 ? QColor(0xf2, 0xc1, 0x3b) : kAlarm)) : QColor(0x2e, 0x35, 0x3e);
    // Bars grow from a quarter of the height at the left to the full height at the right.
    const double bh = h * (0.25 + 0.75 * t);
    p.fillRect(QRectF(i * bw + 0.5, h - bh, bw - 1.0, bh), c);
  }
  return img;
}

}  // namespace

// Buttons and lamps come back three frames wide, panels and pictures sourceX columns wider than
// e.w; the other looks are e.w by e.h. A look without a case gives a null image, which the caller
// can test with isNull.
QImage PaintElement(const ElementSpec& e) {
  const QString caption = QString::fromStdString(e.caption);
  switch (e.look) {
    case Look::kButton:
      return Strip(e.w, e.h, false, caption);
    case Look::kLamp:
      return Strip(e.w, e.h, true, caption);
    case Look::kPanel:
      return Panel(e.w, e.h, caption, e.sourceX);
    case Look::kTopBar: {
      QImage img(e.w, e.h, QImage::Format_RGB32);
      QPainter p(&img);
      QLinearGradient g(0, 0, 0, e.h);
      g.setColorAt(0, QColor(0x24, 0x2a, 0x33));
      g.setColorAt(1, QColor(0x17, 0x1b, 0x21));
      p.fillRect(img.rect(), g);
      p.setFont(Font(11));
      p.setPen(QColor(0x5d, 0x68, 0x76));
      p.drawText(QRect(0, 0, e.w - 8, e.h), Qt::AlignVCenter | Qt::AlignRight, caption);
      return img;
    }
    case Look::kAccent: {
      QImage img(e.w, e.h, QImage::Format_RGB32);
      QPainter p(&img);
      QLinearGradient g(0, 0, e.w, 0);
      g.setColorAt(0, kAccent);
      // The same value as kBgBottom, so the accent line fades out into the ground.
      g.setColorAt(1, QColor(0x14, 0x18, 0x1e));
      p.fillRect(img.rect(), g);
      return img;
    }
    case Look::kBadge: {
      QImage img(e.w, e.h, QImage::Format_RGB32);
      img.fill(QColor(0x1f, 0x24, 0x2c));
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(kAccent, 1));
      p.setBrush(QColor(0x17, 0x2c, 0x44));
      // A radius of half the height makes the ends full half circles.
      p.drawRoundedRect(QRectF(0.5, 0.5, e.w - 1, e.h - 1), e.h / 2.0, e.h / 2.0);
      p.setFont(FitFont(caption, e.w - 12, 11));
      p.setPen(kAccentEdge);
      p.drawText(img.rect(), Qt::AlignCenter, caption);
      return img;
    }
    case Look::kPicture: {
      // Unlike in Panel, the frame and the centred caption span the whole image including the
      // sourceX columns.
      QImage img(e.w + e.sourceX, e.h, QImage::Format_RGB32);
      img.fill(QColor(0x1a, 0x1f, 0x26));
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(kBorder);
      p.setBrush(QColor(0x20, 0x26, 0x2e));
      p.drawRoundedRect(QRectF(0.5, 0.5, img.width() - 1, e.h - 1), 3, 3);
      if (!caption.isEmpty()) {
        p.setFont(FitFont(caption, img.width() - 10, std::min(13, e.h * 5 / 10)));
        p.setPen(kTitle);
        p.drawText(img.rect(), Qt::AlignCenter, caption);
      }
      return img;
    }
    case Look::kLabel: {
      QImage img(e.w, e.h, QImage::Format_RGB32);
      img.fill(kWell);
      QPainter p(&img);
      p.setPen(QColor(0x2a, 0x31, 0x3a));
      // A drawn rectangle reaches one pixel further right and down than its size, hence the - 1.
      // The dark line inside the top edge then makes the field look sunken.
      p.drawRect(0, 0, e.w - 1, e.h - 1);
      p.setPen(QColor(0x05, 0x06, 0x08));
      p.drawLine(1, 1, e.w - 2, 1);
      return img;
    }
    case Look::kTrack: {
      QImage img(e.w, e.h, QImage::Format_RGB32);
      img.fill(kBgBottom);
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing);
      const double cy = e.h / 2.0;
      p.setPen(Qt::NoPen);
      p.setBrush(kWell);
      p.drawRoundedRect(QRectF(1, cy - 2.5, e.w - 2, 5), 2.5, 2.5);
      p.setPen(QColor(0x3a, 0x42, 0x4d));
      if (e.extra)  // ticks of a stepping track
        for (int i = 0; i <= 10; ++i) {
          // Eleven ticks at equal distances from x = 2 to e.w - 2, in the bottom two rows. On a
          // track 104 wide they stand 10 pixels apart.
          const double x = 2 + (e.w - 4) * i / 10.0;
          p.drawLine(QPointF(x, e.h - 2), QPointF(x, e.h - 1));
        }
      return img;
    }
    case Look::kThumb: {
      QImage img(e.w, e.h, QImage::Format_RGB32);
      img.fill(kBgBottom);
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing);
      QLinearGradient g(0, 0, 0, e.h);
      g.setColorAt(0, kAccentEdge);
      g.setColorAt(1, kAccent);
      p.setPen(QPen(kAccentDark, 1));
      p.setBrush(g);
      p.drawRoundedRect(QRectF(0.5, 0.5, e.w - 1, e.h - 1), 3, 3);
      return img;
    }
    case Look::kVolFull:
      return VolumeBars(e.w, e.h, true);
    case Look::kVolEmpty:
      return VolumeBars(e.w, e.h, false);
    case Look::kLampStrip: {
      QImage img(e.w, e.h, QImage::Format_RGB32);
      img.fill(kBgTop);
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x4a, 0x52, 0x5c));
      // Both lamp states in one picture: off centred at x = 7 and on at x = 21, the middles of two
      // cells 14 pixels wide. The positions are fixed, so the picture has to be at least 28 wide.
      p.drawEllipse(QPointF(7, e.h / 2.0), 4.5, 4.5);
      p.setBrush(kOk);
      p.drawEllipse(QPointF(21, e.h / 2.0), 4.5, 4.5);
      return img;
    }
    case Look::kClockFace: {
      QImage img = Panel(e.w, e.h, QString(), 0);
      QPainter p(&img);
      // The digit field. Filling 81 x 17 and outlining 80 x 16 cover the same pixels, since the
      // outline is one pixel larger than its stated size.
      p.fillRect(QRect(8, 23, 81, 17), kWell);
      p.setPen(QColor(0x2a, 0x31, 0x3a));
      p.drawRect(8, 23, 80, 16);
      return img;
    }
    default:
      return QImage();
  }
}

// Paints a bitmap resource in its own size, r.w by r.h, apart from button looks, which
// PaintElement returns as a strip of three frames. Looks that differ between a resource and a
// screen element are handled first and return early.
QImage PaintResource(const ResourceSpec& r) {
  ElementSpec e;
  e.look = r.look;
  e.w = r.w;
  e.h = r.h;
  e.caption = r.caption;
  e.hasBitmap = true;
  e.sourceX = 0;
  // Must be caught before PaintElement, which would return a three-frame strip for this look.
  if (r.look == Look::kLamp) {
    // A single 13 x 13 camera icon.
    QImage img(r.w, r.h, QImage::Format_RGB32);
    img.fill(kBgBottom);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Only the caption "on" gives the green lamp; any other text gives the grey one.
    p.setBrush(std::string(r.caption) == "on" ? kOk : QColor(0x4a, 0x52, 0x5c));
    p.drawEllipse(QRectF(2, 2, r.w - 4, r.h - 4));
    return img;
  }
  // PaintElement would print this caption as text, so the folder images are drawn here, on white.
  if (r.look == Look::kPicture && std::string(r.caption) == "@folders") {
    QImage img(r.w, r.h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    Glyph(p, QRectF(0, 0, r.w, r.h), "folders", kText);
    return img;
  }
  // As a resource the full volume is a smooth colour ramp; the empty one still goes to
  // PaintElement and gets bars.
  if (r.look == Look::kVolFull) {
    QImage img(r.w, r.h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, r.w, 0);
    g.setColorAt(0, kOk);
    g.setColorAt(0.7, QColor(0xf2, 0xc1, 0x3b));
    g.setColorAt(1, kAlarm);
    p.fillRect(img.rect(), g);
    return img;
  }
  return PaintElement(e);
}

std::vector<QImage> ConnectingFrames(int w, int h) {
  // A client and a server joined by a dotted link. Frame 0, shown while the
  // clip is stopped, is the quiet picture (nothing turns, so nothing looks
  // busy); frames 1 to 12 send a bright dot along the link.
  std::vector<QImage> frames;
  const int dots = 7;
  for (int f = 0; f <= 12; ++f) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    PanelBackground(p, img.rect(), false);
    p.setRenderHint(QPainter::Antialiasing);
    const double cy = h / 2.0;
    // Widths follow w, but heights are fixed: the client with its stand reaches from 13 pixels
    // above the middle to 12 below it, so h should be at least 26.
    const QRectF client(w * 0.08, cy - 13, w * 0.24, 20), server(w * 0.68, cy - 9, w * 0.24, 18);
    p.setPen(QPen(QColor(0x5d, 0x68, 0x76), 1.5));
    p.setBrush(QColor(0x22, 0x28, 0x30));
    p.drawRoundedRect(client, 2, 2);  // a screen on its stand
    p.drawLine(QPointF(client.center().x(), client.bottom()), QPointF(client.center().x(), client.bottom() + 5));
    p.drawLine(QPointF(client.center().x() - 6, client.bottom() + 5),
               QPointF(client.center().x() + 6, client.bottom() + 5));
    p.drawRoundedRect(server, 2, 2);  // a recorder
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5d, 0x68, 0x76));
    p.drawEllipse(QPointF(server.right() - 6, server.center().y()), 1.8, 1.8);
    const double x0 = client.right() + 6, x1 = server.left() - 6;
    for (int i = 0; i < dots; ++i) {
      // The dots divide the space between the two boxes evenly, 6 pixels clear of each. For w =
      // 200 they run from 70 to 130 in steps of 10.
      const double x = x0 + (x1 - x0) * i / (dots - 1);
      // Frame 1 lights dot 0, frame 7 dot 6, and frame 8 begins again at dot 0. The test for f > 0
      // keeps frame 0 dark.
      const bool lit = f > 0 && (f - 1) % dots == i;
      p.setBrush(lit ? kAccentEdge : QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 90));
      // cy - 3 is the middle of the client's screen, which is drawn from cy - 13 to cy + 7.
      p.drawEllipse(QPointF(x, cy - 3), lit ? 3.0 : 2.0, lit ? 3.0 : 2.0);
    }
    frames.push_back(img);
  }
  return frames;
}

std::vector<QImage> LogoFrames(int w, int h) {
  std::vector<QImage> frames;
  // 16 frames are exactly one period of the sine below, so the clip repeats without a jump.
  // Changing one number means changing the other.
  for (int f = 0; f < 16; ++f) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    PanelBackground(p, img.rect(), false);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(w / 2.0, h / 2.0);
    const double s = std::min(w, h);
    for (int i = 0; i < 3; ++i) {
      // Each ring runs 3 frames ahead of the next smaller one: the outer peaks at frame 14, the
      // middle at 1 and the inner at 4, so the light seems to move inwards. The alpha swings
      // between 90 and 255.
      const double pulse = 0.5 + 0.5 * std::sin((f + i * 3) * M_PI / 8.0);
      p.setPen(QPen(QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 90 + static_cast<int>(165 * pulse)), 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(c, s * (0.14 + 0.1 * i), s * (0.14 + 0.1 * i));
    }
    frames.push_back(img);
  }
  return frames;
}

QImage LogoPicture(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  PanelBackground(p, img.rect(), false);
  // The rings are centred in the area above the text line, not in the whole picture.
  Glyph(p, QRectF(0, 0, w, h - 16), "logo", kAccent);
  p.setFont(Font(10));
  p.setPen(kTitle);
  p.drawText(QRect(0, h - 18, w, 14), Qt::AlignCenter, "DVR CLIENT");
  return img;
}

QImage PanePlaceholder(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  PanelBackground(p, img.rect(), false);
  p.setRenderHint(QPainter::Antialiasing);
  // The glyph's box overlaps the text box, but the rings reach only 0.38 of its size from the
  // centre. At 320 x 240 they end near y = 185 and the text starts at 190; much smaller panes
  // would bring the two together.
  Glyph(p, QRectF(0, 0, w, h - 30), "logo", kAccent);
  p.setFont(Font(14));
  p.setPen(kTitle);
  p.drawText(QRect(0, h - 50, w, 24), Qt::AlignCenter, "NO VIDEO");
  return img;
}

}  // namespace skingen
