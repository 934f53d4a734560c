/*
 * Picks fonts by measuring them and supplies texts with a fallback, for the search windows to draw
 * with.
 */
#include "search/wnd/SearchDrawing.h"

#include <QFontMetrics>
#include <cstdio>

#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"

namespace searchdraw {

QFont Font(int cellHeight, bool bold) {
  QFont f("DejaVu Sans");
  f.setBold(bold);
  f.setStyleStrategy(QFont::PreferAntialias);
  // Starts at 86 percent, so 15 gives 12, then shrinks until the measured line height fits.
  int px = cellHeight * 86 / 100;
  if (px < 1) px = 1;
  f.setPixelSize(px);
  while (px > 1 && QFontMetrics(f).height() > cellHeight) f.setPixelSize(--px);
  return f;
}

QFont FontFitting(int cellHeight, bool bold, const QString& sample, int width) {
  QFont f = Font(cellHeight, bold);
  // Stops at 6 pixels even if the sample is still too wide.
  int px = f.pixelSize();
  while (px > 6 && QFontMetrics(f).horizontalAdvance(sample) > width) f.setPixelSize(--px);
  return f;
}

std::string Text(const std::string& section, const std::string& key, const std::string& def) {
  IFrameServices* f = FrameServices();
  return f ? f->Text(section, key, def) : def;
}

std::string TwoDigits(int n) {
  char b[16];
  // Pads 5 to "05"; longer numbers keep their digits.
  std::snprintf(b, sizeof b, "%.2d", n);
  return b;
}

}  // namespace searchdraw
