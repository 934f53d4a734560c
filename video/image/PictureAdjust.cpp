/*
 * Adjusts colours and resizes 24-bit pictures with integer arithmetic per pixel. AdjustColours and
 * ScaleImage both check sizes through PictureBytes, where 0 means a refused size, before they
 * touch the output. Both then refill the output vector, so the source must not point into it. The
 * step functions at the end work on single panel values and share nothing with the rest.
 */
#include "video/image/PictureAdjust.h"

#include <cmath>

namespace picture {

namespace {
inline uint8_t Clamp(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
}  // namespace

size_t PictureBytes(int width, int height) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return 0;
  return static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
}

bool AdjustColours(const uint8_t* src, size_t srcBytes, int width, int height, size_t pixelCount, uint8_t hue,
                   uint8_t bright, uint8_t sat, uint8_t con, std::vector<uint8_t>& out) {
  const size_t bytes = PictureBytes(width, height);
  if (!src || bytes == 0 || srcBytes != bytes || pixelCount > bytes / 3) return false;
  // The whole picture is copied, so pixels past pixelCount keep their source values.
  out.assign(src, src + bytes);

  // Hue 128 gives angle 0, so cs is 10000 and sn is 0 and the turn below has no effect.
  const double angle = (static_cast<int>(hue) - 128) * 0.01231997;
  const int cs = static_cast<int>(std::cos(angle) * 10000);
  const int sn = static_cast<int>(std::sin(angle) * 5773.503);
  const int o = static_cast<int>(bright) - 128;
  const int m = static_cast<int>(sat) + static_cast<int>(con);
  const int k = (static_cast<int>(con) - 1024) * 128;
  const int s = sat;

  uint8_t* px = out.data();
  for (size_t i = 0; i < pixelCount; ++i, px += 3) {
    const int b = px[0] + o, g = px[1] + o, r = px[2] + o;
    const int a = (b + g + r) / 3;
    // Traced with every setting at 128 and a grey of 100: t is -101888, y is -388, and b2 is 498 -
    // 388 = 110. With z at 100, B comes out as 110.
    const int t = s * a + k;
    const int y = (a >> 1) - 438;
    const int b2 = ((m * b - t) >> 8) + y;
    const int g2 = ((m * g - t) >> 8) + y;
    const int r2 = ((m * r - t) >> 8) + y;
    // Equals the mean rounded down to an even number, the grey level the hue turn works about.
    const int z = 2 * y + 876;
    const int B = ((b2 - z) * cs + (r2 - g2) * sn) / 10000 + z;
    // G uses the new B, and R uses the new G and B, all before clamping, so the order of these
    // lines matters.
    const int G = ((g2 - z) * cs + (B - r2) * sn) / 10000 + z;
    const int R = ((r2 - z) * cs + (G - B) * sn) / 10000 + z;
    px[0] = Clamp(B);
    px[1] = Clamp(G);
    px[2] = Clamp(R);
  }
  return true;
}

bool ScaleImage(const uint8_t* src, size_t srcBytes, int width, int height, int dstWidth, int dstHeight,
                std::vector<uint8_t>& out) {
  const size_t bytes = PictureBytes(width, height);
  const size_t dstBytes = PictureBytes(dstWidth, dstHeight);
  if (!src || bytes == 0 || dstBytes == 0 || srcBytes != bytes) return false;
  out.assign(dstBytes, 0);
  // Fixed point with 16 fraction bits; pixel centres map onto pixel centres.
  const int64_t stepX = (static_cast<int64_t>(width) << 16) / dstWidth;
  const int64_t stepY = (static_cast<int64_t>(height) << 16) / dstHeight;
  const size_t srcStride = static_cast<size_t>(width) * 3;
  std::vector<int> x0(static_cast<size_t>(dstWidth)), x1(static_cast<size_t>(dstWidth));
  std::vector<int> fx(static_cast<size_t>(dstWidth));
  for (int x = 0; x < dstWidth; ++x) {
    // Going from 2 to 4 pixels, stepX is 32768 and the source positions are -0.25, 0.25, 0.75 and
    // 1.25. The first is raised to 0 and the last held at pixel 1.
    int64_t sx = (x * stepX) + stepX / 2 - 32768;
    if (sx < 0) sx = 0;
    int ix = static_cast<int>(sx >> 16);
    int f = static_cast<int>(sx & 0xFFFF);
    if (ix >= width - 1) {
      ix = width - 1;
      f = 0;
    }
    x0[static_cast<size_t>(x)] = ix * 3;
    // At the right edge both offsets name the last pixel, so no read passes the end of the row.
    x1[static_cast<size_t>(x)] = (ix + (ix < width - 1 ? 1 : 0)) * 3;
    fx[static_cast<size_t>(x)] = f >> 8;  // 8 fraction bits
  }
  uint8_t* d = out.data();
  for (int y = 0; y < dstHeight; ++y) {
    int64_t sy = (y * stepY) + stepY / 2 - 32768;
    if (sy < 0) sy = 0;
    int iy = static_cast<int>(sy >> 16);
    int fy = static_cast<int>(sy & 0xFFFF) >> 8;
    if (iy >= height - 1) {
      iy = height - 1;
      fy = 0;
    }
    const uint8_t* r0 = src + static_cast<size_t>(iy) * srcStride;
    const uint8_t* r1 = src + static_cast<size_t>(iy + (iy < height - 1 ? 1 : 0)) * srcStride;
    for (int x = 0; x < dstWidth; ++x) {
      const size_t i = static_cast<size_t>(x);
      const int a = fx[i], ia = 256 - a;
      for (int c = 0; c < 3; ++c) {
        // Each pair of weights sums to 256, so the two passes scale by 65536; the final step adds
        // half of that to round, then shifts it out.
        const int top = r0[x0[i] + c] * ia + r0[x1[i] + c] * a;
        const int bottom = r1[x0[i] + c] * ia + r1[x1[i] + c] * a;
        *d++ = static_cast<uint8_t>((top * (256 - fy) + bottom * fy + 32768) >> 16);
      }
    }
  }
  return true;
}

int BrightnessUp(int value) { return value + 1 > 255 ? 0 : value + 1; }
int BrightnessDown(int value) { return value - 1 < 0 ? 255 : value - 1; }
// Any overshoot lands on 0, so 250 also gives 0 rather than 2.
int ContrastUp(int value) { return value + 8 > 255 ? 0 : value + 8; }
int ContrastDown(int value) { return value - 8 < 0 ? 255 : value - 8; }

}  // namespace picture
