/*
 * Does the integer geometry of the print preview, keeping no state between calls. Marked
 * thumbnails are counted into pages, picked out for one page and given a cell each, and the page
 * is then mapped onto the output. Paper placement is separate and works in window pixels; its
 * scroll offsets belong to the caller, who passes them in and gets them back limited.
 */
#include "ui/video/PreviewLayout.h"

#include <cstdio>
#include <ctime>

namespace preview {

int PageCount(int count, const Grid& g) {
  const int per = g.PerPage();
  if (per <= 0 || count <= 0) return 1;
  // Rounds up: 9 pictures at 8 per page give (9 + 7) / 8 = 2 pages.
  return (count + per - 1) / per;
}

Rect Cell(int paperWidth, int paperHeight, const Grid& g, int slot) {
  if (g.columns <= 0 || g.rows <= 0 || slot < 0 || slot >= g.PerPage()) return Rect{};
  // The gaps are taken off before dividing. Paper of 2100 x 2970 with 2 x 4 cells gives cells of
  // 1035 x 720, and slot 3 starts at (1065, 750).
  const int cw = (paperWidth - 30 * (g.columns - 1)) / g.columns;
  const int ch = (paperHeight - 30 * (g.rows - 1)) / g.rows;
  const int col = slot % g.columns, row = slot / g.columns;
  Rect r;
  r.left = col * (cw + 30);
  r.top = row * (ch + 30);
  r.right = r.left + cw;
  r.bottom = r.top + ch;
  return r;
}

int PageThumbnails(uint32_t mask, const Grid& g, int page, int* out, int max) {
  const int first = (page - 1) * g.PerPage();
  int seen = 0, n = 0;
  for (int i = 0; i < 27 && n < g.PerPage() && n < max; ++i) {
    if (!((mask >> i) & 1)) continue;
    // Counts the marks of earlier pages without storing them; page 2 with 8 cells skips the first
    // eight marks, wherever their bits are.
    if (seen++ >= first) out[n++] = i;
  }
  return n;
}

Mapping PageMapping(int outWidth, int outHeight) {
  Mapping m;
  m.originX = outWidth / 20;
  m.originY = outHeight / 20;
  m.extentX = outWidth - outWidth / 10;
  m.extentY = outHeight - outHeight / 10;
  return m;
}

int OutputExtent(int paperTenths, int dpi) { return static_cast<int>(static_cast<int64_t>(paperTenths) * dpi / 270); }

int ZoomIn(int zoom) { return zoom + 2 > kZoomMax ? kZoomMax : zoom + 2; }
int ZoomOut(int zoom) { return zoom - 2 < kZoomMin ? kZoomMin : zoom - 2; }

Rect PaperPlace(int width, int height, int paperW, int paperH, int zoom, int* offsetX, int* offsetY) {
  const int uw = width - 8 > 1 ? width - 8 : 1;
  const int uh = height - 8 > 1 ? height - 8 : 1;
  if (paperW <= 0 || paperH <= 0) paperW = 210, paperH = 297;
  // Width to height in hundredths, 70 for 210 x 297. It is at least 1 because it is a divisor
  // below.
  const int aspect = paperW * 100 / paperH > 0 ? paperW * 100 / paperH : 1;
  const bool widthLimits = uw * 100 / uh < aspect;
  int pw, ph;
  if (widthLimits) {
    pw = uw * zoom / 10;
    ph = pw * 100 / aspect;
  } else {
    ph = uh * zoom / 10;
    pw = ph * aspect / 100;
  }
  int ox = offsetX ? *offsetX : 0, oy = offsetY ? *offsetY : 0;
  Rect r;
  if (pw <= uw) {
    r.left = 4 + (uw - pw) / 2;
    ox = 0;
  } else {
    // The most negative offset allowed: a usable width of 500 and paper 560 wide give -60, where
    // the right edges meet. Paper that fits is centred and its offset cleared.
    const int limit = uw - pw;
    if (ox < limit) ox = limit;
    if (ox > 0) ox = 0;
    r.left = 4 + ox;
  }
  if (ph <= uh) {
    r.top = 4 + (uh - ph) / 2;
    oy = 0;
  } else {
    const int limit = uh - ph;
    if (oy < limit) oy = limit;
    if (oy > 0) oy = 0;
    r.top = 4 + oy;
  }
  r.right = r.left + pw;
  r.bottom = r.top + ph;
  if (offsetX) *offsetX = ox;
  if (offsetY) *offsetY = oy;
  return r;
}

std::string PrintTimeText(int64_t seconds, int milliseconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return std::string();
  char buf[64];
  // The integer division cuts off the thousandths first; otherwise 59.999 would be rounded to
  // "60.00" when printed.
  const double s = tm.tm_sec + (milliseconds / 10) / 100.0;
  std::snprintf(buf, sizeof buf, "%d/%.2d/%.2d, %d:%.2d:%05.2f", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, s);
  return buf;
}

}  // namespace preview
