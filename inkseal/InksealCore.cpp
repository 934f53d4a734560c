#include "inkseal/InksealCore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

namespace inkseal {
namespace {

// Round half up: the value plus 0.5, truncated.
inline int RoundHalfUp(double v) { return static_cast<int>(v + 0.5); }

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Luma as the detector sees it (no clamping).
inline float DetectLuma(const uint8_t* p) {
  return static_cast<float>(RoundHalfUp(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]));
}

// A plane of floats with its own row length. Every value is written before
// it is read, so the memory is not cleared first.
struct Plane {
  std::unique_ptr<float[]> v;
  int cols = 0;
  void allocate(size_t n) { v.reset(new float[n]); }
  float* row(int r) { return v.get() + static_cast<size_t>(r) * cols; }
  const float* row(int r) const { return v.get() + static_cast<size_t>(r) * cols; }
};

double Mean(const Plane& p, int r0, int c0, int h, int w) {
  double sum = 0;
  for (int r = r0; r < r0 + h; ++r) {
    const float* row = p.row(r) + c0;
    for (int c = 0; c < w; ++c) sum += row[c];
  }
  return sum / (static_cast<double>(h) * w);
}

void Shift(Plane& p, int r0, int c0, int h, int w, double by) {
  const float s = static_cast<float>(by);
  for (int r = r0; r < r0 + h; ++r) {
    float* row = p.row(r) + c0;
    for (int c = 0; c < w; ++c) row[c] += s;
  }
}

inline int Parity(int q) { return ((q % 2) + 2) % 2; }

// Reference and carrier half columns of block column j for a selector value.
inline void Halves(int j, int selector, int* refCol, int* carCol) {
  const int left = j * kBlock, right = left + kHalf;
  *refCol = selector > 0 ? left : right;
  *carCol = selector > 0 ? right : left;
}

}  // namespace

int32_t ParkMiller::Next() {
  constexpr int32_t a = 16807, m = 2147483647, q = 127773, r = 2836;
  const int32_t hi = state_ / q, lo = state_ % q;
  int32_t t = a * lo - r * hi;
  if (t <= 0) t += m;
  state_ = t;
  return t;
}

size_t PictureBytes(int rows, int columns, int bitsPerPixel) {
  if (rows <= 0 || columns <= 0) return 0;
  if (bitsPerPixel != 8 && bitsPerPixel != 24) return 0;
  const int64_t pixels = static_cast<int64_t>(rows) * columns;
  if (pixels > kMaxPixels) return 0;
  return static_cast<size_t>(pixels) * (bitsPerPixel / 8);
}

int CheckScore(const uint8_t* pixels, int rows, int columns, int bitsPerPixel, std::vector<uint8_t>* perBlock) {
  const int blockRows = rows / kBlock, blockCols = columns / kBlock;
  if (perBlock) perBlock->assign(static_cast<size_t>(blockRows) * blockCols, 0);
  if (blockRows == 0 || blockCols == 0) return 0;
  const int bpp = bitsPerPixel / 8;
  // Luma of the area the blocks cover.
  Plane y;
  y.cols = blockCols * kBlock;
  const int h = blockRows * kBlock;
  y.allocate(static_cast<size_t>(h) * y.cols);
  for (int r = 0; r < h; ++r) {
    const uint8_t* src = pixels + static_cast<size_t>(r) * columns * bpp;
    float* dst = y.row(r);
    if (bpp == 1)
      for (int c = 0; c < y.cols; ++c) dst[c] = src[c];
    else
      for (int c = 0; c < y.cols; ++c) dst[c] = DetectLuma(src + 3 * c);
  }
  ParkMiller gen(kSeed);
  int score = 0;
  for (int i = 0; i < blockRows; ++i) {
    for (int j = 0; j < blockCols; ++j) {
      const int selector = (gen.Next() & 1) ? 1 : -1;
      int refCol, carCol;
      Halves(j, selector, &refCol, &carCol);
      const int r0 = i * kBlock;
      const double v = std::fabs(Mean(y, r0, refCol, kHalf, kHalf) - Mean(y, r0 + kHalf, refCol, kHalf, kHalf));
      int c[8];
      for (int k = 0; k < 8; ++k) {
        const int sr = k / kSubAcross, sc = k % kSubAcross;
        const double m = Mean(y, r0 + sr * kSubRows, carCol + sc * kSubCols, kSubRows, kSubCols);
        c[k] = Parity(RoundHalfUp(m / kCarrierStep));
      }
      int b = c[0], value = b;
      for (int k = 1; k < 8; ++k) {
        b = c[k] ^ b;
        value |= b << k;
      }
      const bool agrees = std::fabs(value - v) < kTolerance;
      score += agrees ? 1 : -1;
      if (perBlock) (*perBlock)[static_cast<size_t>(i) * blockCols + j] = agrees ? 1 : 0;
    }
  }
  return score;
}

void Embed(uint8_t* pixels, int rows, int columns, int bitsPerPixel) {
  const size_t n = static_cast<size_t>(rows) * columns;
  const bool colour = bitsPerPixel != 8;
  Plane y, cb, cr;
  y.cols = cb.cols = cr.cols = columns;
  y.allocate(n);
  if (colour) {
    cb.allocate(n);
    cr.allocate(n);
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* p = pixels + 3 * i;
      const float r = Clamp(p[0], kClampLow, kClampHigh);
      const float g = Clamp(p[1], kClampLow, kClampHigh);
      const float b = Clamp(p[2], kClampLow, kClampHigh);
      y.v[i] = static_cast<float>(RoundHalfUp(Clamp(0.299f * r + 0.587f * g + 0.114f * b, kClampLow, kClampHigh)));
      cb.v[i] = -0.16874f * r - 0.33126f * g + 0.5f * b;
      cr.v[i] = 0.5f * r - 0.41869f * g - 0.08131f * b;
    }
  } else {
    for (size_t i = 0; i < n; ++i) y.v[i] = Clamp(pixels[i], kClampLow, kClampHigh);
  }

  const int blockRows = rows / kBlock, blockCols = columns / kBlock;
  ParkMiller gen(kSeed);
  for (int i = 0; i < blockRows; ++i) {
    for (int j = 0; j < blockCols; ++j) {
      const int selector = (gen.Next() & 1) ? 1 : -1;
      int refCol, carCol;
      Halves(j, selector, &refCol, &carCol);
      const int r0 = i * kBlock;
      const double mT = Mean(y, r0, refCol, kHalf, kHalf);
      const double mB = Mean(y, r0 + kHalf, refCol, kHalf, kHalf);
      const double T = kRefStep * RoundHalfUp(mT / kRefStep);
      const double B = kRefStep * RoundHalfUp(mB / kRefStep);
      Shift(y, r0, refCol, kHalf, kHalf, T - mT);
      Shift(y, r0 + kHalf, refCol, kHalf, kHalf, B - mB);
      const int d = static_cast<int>(std::fabs(T - B));
      int code[8];
      code[0] = d & 1;
      for (int k = 1; k < 8; ++k) code[k] = ((d >> (k - 1)) ^ (d >> k)) & 1;
      for (int k = 0; k < 8; ++k) {
        const int sr0 = r0 + (k / kSubAcross) * kSubRows, sc0 = carCol + (k % kSubAcross) * kSubCols;
        const double m = Mean(y, sr0, sc0, kSubRows, kSubCols);
        const int q = RoundHalfUp(m / kCarrierStep);
        const double rest = m - kCarrierStep * q;
        double shift;
        if (Parity(q) == code[k])
          shift = -rest;
        else if (rest >= 0)
          shift = kCarrierStep - rest;
        else
          shift = -kCarrierStep - rest;
        Shift(y, sr0, sc0, kSubRows, kSubCols, shift);
      }
    }
  }

  auto toByte = [](float v) -> uint8_t {
    if (v > 255.f) return 255;
    if (v < 0.f) return 0;
    return static_cast<uint8_t>(RoundHalfUp(v));
  };
  if (colour) {
    for (size_t i = 0; i < n; ++i) {
      uint8_t* p = pixels + 3 * i;
      const float Y = y.v[i], Cb = cb.v[i], Cr = cr.v[i];
      p[0] = toByte(Y + 1.402f * Cr);
      p[1] = toByte(Y - 0.34414f * Cb - 0.71414f * Cr);
      p[2] = toByte(Y + 1.772f * Cb);
    }
  } else {
    for (size_t i = 0; i < n; ++i) pixels[i] = toByte(y.v[i]);
  }
}

int EmbedIfUnmarked(uint8_t* pixels, size_t length, int rows, int columns, int bitsPerPixel) {
  if (!pixels) return 0;
  const size_t need = PictureBytes(rows, columns, bitsPerPixel);
  if (need == 0 || length < need) return 0;
  try {
    if (CheckScore(pixels, rows, columns, bitsPerPixel) > 0) return -1;
    Embed(pixels, rows, columns, bitsPerPixel);
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;  // nothing was written yet: planes are filled before any byte changes
  }
}

}  // namespace inkseal
