/*
 * Paints synthetic camera pictures into a byte buffer. DrawTestPicture lays a gradient, then a
 * bouncing box, a seconds bar, the texts and, if the head is shown, its scales and landmark, each
 * layer covering the earlier ones. Boxes, markers and the dots of letters all go through Fill,
 * which clips to the picture, so the drawing code may pass positions outside it. The result
 * depends on the arguments alone, so the same arguments give the same picture. AdjustPicture works
 * afterwards on a finished picture, in place.
 */
#include "tools/framegen/TestPicture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace framegen {

namespace {

// 5 x 7 glyphs, one byte per row, bit 4 the left column.
struct Glyph {
  char c;
  uint8_t rows[7];
};
const Glyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
};

// Null for a character without a glyph; DrawText then leaves its cell blank.
const Glyph* Find(char c) {
  for (const Glyph& g : kFont)
    if (g.c == c) return &g;
  return nullptr;
}

// Clips the rectangle on all four sides: x0 = -3 with w = 10 paints columns 0 to 6, and one wholly
// outside paints nothing.
void Fill(Picture* p, int x0, int y0, int w, int h, uint8_t b, uint8_t g, uint8_t r) {
  const int x1 = std::min(p->width, x0 + w), y1 = std::min(p->height, y0 + h);
  for (int y = std::max(0, y0); y < y1; ++y) {
    uint8_t* row = p->Row(y);
    for (int x = std::max(0, x0); x < x1; ++x) {
      row[3 * x] = b;
      row[3 * x + 1] = g;
      row[3 * x + 2] = r;
    }
  }
}

// The head's position: scales with markers, a landmark fixed in the scene,
// and the numbers.
void DrawHead(Picture* p, const HeadPosition& head, int scale) {
  // The limits keep the markers on their scales and the text within its buffer.
  const int pan = std::clamp(head.pan, -180, 180), tilt = std::clamp(head.tilt, -90, 90);
  const int zoom = std::clamp(head.zoom, 10, 100);
  const int w = p->width, h = p->height;
  const int strip = std::max(3, h / 40);
  // Pan scale along the top: ticks every 45 degrees, the marker at the pan.
  Fill(p, 0, 0, w, strip, 30, 30, 30);
  // Scaling by w - 1 puts the tick for 180 degrees on the last column: a width of 361 gives
  // columns 0, 45, 90 up to 360.
  for (int d = -180; d <= 180; d += 45) Fill(p, (d + 180) * (w - 1) / 360, 0, 1, strip, 160, 160, 160);
  Fill(p, (pan + 180) * (w - 1) / 360 - strip / 2, 0, strip, strip, 0, 220, 255);
  // Tilt scale along the right edge.
  Fill(p, w - strip, strip, strip, h - strip, 30, 30, 30);
  // Tilt counts down from the top: 90 degrees sits just under the pan scale, -90 at the bottom.
  Fill(p, w - strip, strip + (90 - tilt) * (h - strip - 1) / 180 - strip / 2, strip, strip, 0, 220, 255);
  // A landmark at pan 0, tilt 0 of the scene: it moves left as the head
  // turns right, down as it tilts up, and grows as it zooms in.
  const int size = std::max(3, h / 16 * zoom / 10);
  // At zoom 10 the landmark moves one picture width per 60 degrees of pan and one height per 45
  // degrees of tilt; zoom 20 doubles both. With w = 640, pan 30 and zoom 10, cx is 320 - 320 = 0.
  const int cx = w / 2 - pan * w / 60 * zoom / 10, cy = h / 2 + tilt * h / 45 * zoom / 10;
  Fill(p, cx - size / 2, cy - size / 2, size, size, 0, 200, 255);
  Fill(p, cx - size / 4, cy - size / 4, size / 2, size / 2, 0, 0, 160);
  char text[40];
  // The field widths include the sign: pan 5, tilt -7 and zoom 25 give "P+005 T-07 Z2.5".
  std::snprintf(text, sizeof text, "P%+04d T%+03d Z%d.%d", pan, tilt, zoom / 10, zoom % 10);
  DrawText(p, 6 * scale, h - 24 * scale, text, scale, 255, 255, 255);
}

}  // namespace

std::vector<uint8_t> Picture::BottomUp() const {
  std::vector<uint8_t> out(bgr.size());
  const size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y) std::memcpy(out.data() + (height - 1 - y) * row, Row(y), row);
  return out;
}

void DrawText(Picture* p, int x, int y, const char* text, int scale, uint8_t b, uint8_t g, uint8_t r) {
  // A cell is five columns and one empty one. The step sits in the loop header, so skipped
  // characters advance x as well.
  for (; *text; ++text, x += 6 * scale) {
    const Glyph* glyph = Find(*text);
    if (!glyph) continue;
    for (int gy = 0; gy < 7; ++gy)
      for (int gx = 0; gx < 5; ++gx)
        if (glyph->rows[gy] & (0x10 >> gx)) Fill(p, x + gx * scale, y + gy * scale, scale, scale, b, g, r);
  }
}

Picture DrawTestPicture(int camera, int width, int height, const SYSTEMTIME& time, uint32_t frameNumber,
                        const HeadPosition& head) {
  // At least one pixel each way, since the width and height are divisors below.
  Picture p(std::max(1, width), std::max(1, height));
  // Camera colour: a hue step per camera.
  static const uint8_t kHue[8][3] = {{200, 80, 40},  {40, 160, 60},  {40, 60, 200},   {180, 160, 40},
                                     {160, 40, 160}, {40, 170, 170}, {120, 120, 120}, {60, 100, 200}};
  // The low three bits choose the colour and bit 3 darkens it, so camera 9 is a darker camera 1.
  const uint8_t* hue = kHue[camera & 7];
  const int shade = (camera & 8) ? 60 : 0;
  for (int y = 0; y < p.height; ++y) {
    uint8_t* row = p.Row(y);
    for (int x = 0; x < p.width; ++x) {
      // Rises from 0 at the top left to at most 222 at the bottom right.
      const int t = (x * 128) / p.width + (y * 96) / p.height;
      for (int c = 0; c < 3; ++c) row[3 * x + c] = static_cast<uint8_t>(std::clamp(hue[c] / 2 + t - shade, 0, 255));
    }
  }
  const int box = std::max(4, p.height / 6);
  const int span = std::max(1, p.width - box);
  // Moves 7 pixels a frame to the right and then back: with span 100, frame 20 gives 140, which
  // folds to 200 - 140 = 60.
  const int pos = static_cast<int>((frameNumber * 7u) % (2u * span));
  const int bx = pos < span ? pos : 2 * span - pos;
  Fill(&p, bx, p.height / 2 - box / 2, box, box, 240, 240, 240);
  const int barX = (p.width * (time.wSecond % 60)) / 60;
  Fill(&p, barX, 0, std::max(2, p.width / 80), p.height, 20, 20, 20);

  const int scale = std::max(1, p.height / 120);
  char text[32];
  std::snprintf(text, sizeof text, "CAM %02d", camera + 1);
  // Bottom left: the client draws its own title at the top left.
  DrawText(&p, 6 * scale, p.height - 14 * scale, text, scale, 255, 255, 255);
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.wHour % 100, time.wMinute % 100, time.wSecond % 100);
  // Eight characters of six columns at double scale. The remainders by 100 above keep each field
  // at two digits, so the width holds.
  const int textWidth = 8 * 6 * scale * 2;
  DrawText(&p, std::max(0, p.width - textWidth - 6 * scale), p.height - 9 * 2 * scale, text, 2 * scale, 0, 255, 255);
  if (head.shown) DrawHead(&p, head, scale);
  return p;
}

void AdjustPicture(Picture* picture, const PictureAdjust& a) {
  // Neutral settings cost no copy. A changed hue alone passes this test but alters nothing below.
  if (a == PictureAdjust()) return;
  const int dx = a.horDelay - 12, dy = a.vertDelay;
  // The loop overwrites the picture while it reads shifted positions, so it has to read from a
  // copy.
  const Picture src = *picture;
  for (int y = 0; y < picture->height; ++y) {
    // With dy = 5, rows 0 to 5 all read source row 0.
    const int sy = std::clamp(y - dy, 0, picture->height - 1);
    uint8_t* out = picture->Row(y);
    const uint8_t* in = src.Row(sy);
    for (int x = 0; x < picture->width; ++x) {
      const int sx = std::clamp(x - dx, 0, picture->width - 1);
      const uint8_t* px = in + 3 * sx;
      // The weights add up to 256, so a pixel with three equal bytes keeps its value.
      const int grey = (px[0] * 29 + px[1] * 150 + px[2] * 77) >> 8;
      for (int k = 0; k < 3; ++k) {
        // Saturation, contrast, then brightness, limited only at the end. A byte of 200 with grey
        // 100 and saturation 64 becomes 150; contrast 64 makes it 139, and bright 138 makes it
        // 149.
        int v = grey + (px[k] - grey) * a.saturation / 128;
        v = 128 + (v - 128) * a.contrast / 128 + (a.bright - 128);
        out[3 * x + k] = static_cast<uint8_t>(std::clamp(v, 0, 255));
      }
    }
  }
}

}  // namespace framegen
