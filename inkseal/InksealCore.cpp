#include "inkseal/InksealCore.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#define INKSEAL_AVX2 1
#endif

namespace inkseal {
namespace {

// Every mean the mark uses is the mean of whole 10x10 cells of integer luma
// values: a reference square is 2x2 cells, a carrier sub-block one cell, and
// no cell is shifted before its mean is taken. So one pass sums the cells in
// integers, the decisions work on the sums, and a second pass writes each
// pixel back with its cell's shift. Chroma is taken again from the source
// pixel, which stays unchanged until it is written back.
//
// The float arithmetic is the conversion's own, operation for operation and
// in the same order (no fused multiply-add), so the vector loops write the
// same bytes as the per-pixel formulas.
constexpr int kCell = kSubRows;
static_assert(kSubRows == kSubCols && kBlock == 4 * kCell && kHalf == 2 * kCell, "cells tile the blocks");
constexpr int kCellsPerBlock = kBlock / kCell;
constexpr int kCellsPerHalf = kHalf / kCell;
constexpr double kSquareArea = static_cast<double>(kHalf) * kHalf;
constexpr double kCellArea = static_cast<double>(kSubRows) * kSubCols;
constexpr float kLow = kClampLow, kHigh = kClampHigh;

std::atomic<bool> g_vectorCode{true};

// Round half up: the value plus 0.5, truncated.
inline int RoundHalfUp(double v) { return static_cast<int>(v + 0.5); }

// The same for a float without going through double: the fraction
// v - trunc(v) is exact. Correct for v >= 0; below 0 it gives at most 0.
inline int RoundHalfUpF(float v) {
  const int i = static_cast<int>(v);
  return i + (v - static_cast<float>(i) >= 0.5f ? 1 : 0);
}

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// 255 above 255, 0 below 0, else rounded.
inline uint8_t ToByte(float v) {
  if (v > 255.f) return 255;
  if (v < 0.f) return 0;
  return static_cast<uint8_t>(RoundHalfUpF(v));
}

inline int Parity(int q) { return ((q % 2) + 2) % 2; }

// Luma as the detector sees it (no clamping).
inline int DetectLuma(const uint8_t* p) { return RoundHalfUpF(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]); }

// Luma as the embedding starts from: components clamped, then the result.
inline int EmbedLuma(float r, float g, float b) {
  return RoundHalfUpF(Clamp(0.299f * r + 0.587f * g + 0.114f * b, kLow, kHigh));
}

// Adds the lumas of n colour pixels to the column sums (either may be null).
void SumRow(const uint8_t* p, int from, int n, int32_t* sd, int32_t* se) {
  for (int c = from; c < n; ++c) {
    const uint8_t* q = p + 3 * c;
    if (sd) sd[c] += DetectLuma(q);
    if (se) se[c] += EmbedLuma(Clamp(q[0], kLow, kHigh), Clamp(q[1], kLow, kHigh), Clamp(q[2], kLow, kHigh));
  }
}

// Writes colour pixels from..n back: luma plus the pixel's shift, chroma
// from the pixel's own clamped components.
void WriteRow(uint8_t* p, int from, int n, const float* shift) {
  for (int c = from; c < n; ++c) {
    uint8_t* q = p + 3 * c;
    const float r = Clamp(q[0], kLow, kHigh), g = Clamp(q[1], kLow, kHigh), b = Clamp(q[2], kLow, kHigh);
    const float y = static_cast<float>(EmbedLuma(r, g, b)) + shift[c];
    const float cb = -0.16874f * r - 0.33126f * g + 0.5f * b;
    const float cr = 0.5f * r - 0.41869f * g - 0.08131f * b;
    q[0] = ToByte(y + 1.402f * cr);
    q[1] = ToByte(y - 0.34414f * cb - 0.71414f * cr);
    q[2] = ToByte(y + 1.772f * cb);
  }
}

#if INKSEAL_AVX2
// Eight pixels at a time. A group reads 28 bytes from its first pixel (two
// 16-byte loads of four pixels each), so the caller stops 4 bytes short of
// the end of the picture.
constexpr int kGroup = 8;
constexpr size_t kGroupReach = 28;

#define INKSEAL_TARGET __attribute__((target("avx2")))

// Component k (0, 1, 2) of each lane's four pixels as 32-bit integers.
INKSEAL_TARGET inline __m256i ComponentMask(int k) {
  const char z = -1;
  const auto b = [k](int pixel) { return static_cast<char>(3 * pixel + k); };
  return _mm256_setr_epi8(b(0), z, z, z, b(1), z, z, z, b(2), z, z, z, b(3), z, z, z,  //
                          b(0), z, z, z, b(1), z, z, z, b(2), z, z, z, b(3), z, z, z);
}

struct Masks {
  __m256i comp[3];
  __m256i interleave;  // bytes R0..R3 G0..G3 B0..B3 to R0 G0 B0 R1 ...
};

INKSEAL_TARGET Masks MakeMasks() {
  Masks m;
  for (int k = 0; k < 3; ++k) m.comp[k] = ComponentMask(k);
  m.interleave = _mm256_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1,  //
                                  0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1);
  return m;
}

INKSEAL_TARGET inline __m256i Load8(const uint8_t* p) {
  const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

INKSEAL_TARGET inline __m256 Component(__m256i px, __m256i mask) {
  return _mm256_cvtepi32_ps(_mm256_shuffle_epi8(px, mask));
}

INKSEAL_TARGET inline __m256i ClampBytes(__m256i px) {
  return _mm256_min_epu8(_mm256_max_epu8(px, _mm256_set1_epi8(static_cast<char>(kClampLow))),
                         _mm256_set1_epi8(static_cast<char>(kClampHigh)));
}

INKSEAL_TARGET inline __m256 Luma(__m256 r, __m256 g, __m256 b) {
  return _mm256_add_ps(
      _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(0.299f), r), _mm256_mul_ps(_mm256_set1_ps(0.587f), g)),
      _mm256_mul_ps(_mm256_set1_ps(0.114f), b));
}

INKSEAL_TARGET inline __m256i Round(__m256 v) {
  const __m256i i = _mm256_cvttps_epi32(v);
  const __m256 frac = _mm256_sub_ps(v, _mm256_cvtepi32_ps(i));
  return _mm256_sub_epi32(i, _mm256_castps_si256(_mm256_cmp_ps(frac, _mm256_set1_ps(0.5f), _CMP_GE_OQ)));
}

INKSEAL_TARGET inline __m256 ClampLuma(__m256 v) {
  return _mm256_min_ps(_mm256_max_ps(v, _mm256_set1_ps(kLow)), _mm256_set1_ps(kHigh));
}

INKSEAL_TARGET inline void Accumulate(int32_t* sums, __m256i add) {
  __m256i* at = reinterpret_cast<__m256i*>(sums);
  _mm256_storeu_si256(at, _mm256_add_epi32(_mm256_loadu_si256(at), add));
}

// Returns the pixels done; SumRow does the rest.
INKSEAL_TARGET int SumRowAvx2(const uint8_t* p, int n, const uint8_t* end, int32_t* sd, int32_t* se) {
  const Masks m = MakeMasks();
  int c = 0;
  for (; c + kGroup <= n && static_cast<size_t>(end - (p + 3 * c)) >= kGroupReach; c += kGroup) {
    const __m256i px = Load8(p + 3 * c);
    if (sd) {
      const __m256 l = Luma(Component(px, m.comp[0]), Component(px, m.comp[1]), Component(px, m.comp[2]));
      Accumulate(sd + c, Round(l));
    }
    if (se) {
      const __m256i cl = ClampBytes(px);
      const __m256 l = Luma(Component(cl, m.comp[0]), Component(cl, m.comp[1]), Component(cl, m.comp[2]));
      Accumulate(se + c, Round(ClampLuma(l)));
    }
  }
  return c;
}

// Returns the pixels done; WriteRow does the rest.
INKSEAL_TARGET int WriteRowAvx2(uint8_t* p, int n, const uint8_t* end, const float* shift) {
  const Masks m = MakeMasks();
  int c = 0;
  for (; c + kGroup <= n && static_cast<size_t>(end - (p + 3 * c)) >= kGroupReach; c += kGroup) {
    uint8_t* q = p + 3 * c;
    const __m256i cl = ClampBytes(Load8(q));
    const __m256 r = Component(cl, m.comp[0]), g = Component(cl, m.comp[1]), b = Component(cl, m.comp[2]);
    const __m256 y = _mm256_add_ps(_mm256_cvtepi32_ps(Round(ClampLuma(Luma(r, g, b)))), _mm256_loadu_ps(shift + c));
    const __m256 cb = _mm256_add_ps(
        _mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(-0.16874f), r), _mm256_mul_ps(_mm256_set1_ps(0.33126f), g)),
        _mm256_mul_ps(_mm256_set1_ps(0.5f), b));
    const __m256 cr =
        _mm256_sub_ps(_mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(0.5f), r), _mm256_mul_ps(_mm256_set1_ps(0.41869f), g)),
                      _mm256_mul_ps(_mm256_set1_ps(0.08131f), b));
    // Rounded, then saturated to 0..255 by the packs: the same as ToByte.
    const __m256i o0 = Round(_mm256_add_ps(y, _mm256_mul_ps(_mm256_set1_ps(1.402f), cr)));
    const __m256i o1 = Round(_mm256_sub_ps(_mm256_sub_ps(y, _mm256_mul_ps(_mm256_set1_ps(0.34414f), cb)),
                                           _mm256_mul_ps(_mm256_set1_ps(0.71414f), cr)));
    const __m256i o2 = Round(_mm256_add_ps(y, _mm256_mul_ps(_mm256_set1_ps(1.772f), cb)));
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(o0, o1), _mm256_packs_epi32(o2, o2));
    const __m256i out = _mm256_shuffle_epi8(bytes, m.interleave);
    const __m128i lo = _mm256_castsi256_si128(out), hi = _mm256_extracti128_si256(out, 1);
    const uint32_t loTail = static_cast<uint32_t>(_mm_extract_epi32(lo, 2));
    const uint32_t hiTail = static_cast<uint32_t>(_mm_extract_epi32(hi, 2));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(q), lo);
    std::memcpy(q + 8, &loTail, 4);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(q + 12), hi);
    std::memcpy(q + 20, &hiTail, 4);
  }
  return c;
}

bool HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}
#endif

// What the vector loops can do of a row; the rest is left to the plain loops.
int SumRowFast(const uint8_t* p, int n, const uint8_t* end, int32_t* sd, int32_t* se) {
#if INKSEAL_AVX2
  if (g_vectorCode.load(std::memory_order_relaxed) && HaveAvx2()) return SumRowAvx2(p, n, end, sd, se);
#endif
  (void)p, (void)n, (void)end, (void)sd, (void)se;
  return 0;
}

int WriteRowFast(uint8_t* p, int n, const uint8_t* end, const float* shift) {
#if INKSEAL_AVX2
  if (g_vectorCode.load(std::memory_order_relaxed) && HaveAvx2()) return WriteRowAvx2(p, n, end, shift);
#endif
  (void)p, (void)n, (void)end, (void)shift;
  return 0;
}

// Working memory of one thread, kept from call to call.
struct Arena {
  std::vector<int32_t> detect;      // cell sums of the detector's luma
  std::vector<int32_t> embed;       // cell sums of the embedding's luma
  std::vector<float> shift;         // per cell: what the mark adds to its luma
  std::vector<int32_t> sumD, sumE;  // per column: sums over a row of cells
  std::vector<float> rowShift;      // per pixel of a row: its cell's shift

  void Size(size_t cells, size_t columns, bool detector) {
    if (detector) detect.resize(cells);
    embed.resize(cells);
    shift.resize(cells);
    sumD.resize(columns);
    sumE.resize(columns);
    rowShift.resize(columns);
  }
};

Arena& ThreadArena() {
  thread_local Arena arena;
  return arena;
}

// The 10x10 cells that the whole blocks cover.
struct Grid {
  int blockRows = 0, blockCols = 0;
  int cellRows = 0, cellCols = 0;
  size_t Cells() const { return static_cast<size_t>(cellRows) * cellCols; }
  int Width() const { return cellCols * kCell; }
  int Height() const { return cellRows * kCell; }
};

Grid GridOf(int rows, int columns) {
  Grid g;
  if (rows < kBlock || columns < kBlock) return g;
  g.blockRows = rows / kBlock;
  g.blockCols = columns / kBlock;
  g.cellRows = g.blockRows * kCellsPerBlock;
  g.cellCols = g.blockCols * kCellsPerBlock;
  return g;
}

// Sums the cells: the detector's luma into detect (when given), the
// embedding's into embed (when given). Column sums over a cell's ten rows
// first, then each cell's ten columns.
void SumCells(const uint8_t* pixels, int rows, int columns, bool colour, const Grid& g, Arena& a, int32_t* detect,
              int32_t* embed) {
  const int n = g.Width();
  const size_t stride = static_cast<size_t>(columns) * (colour ? 3 : 1);
  const uint8_t* end = pixels + stride * static_cast<size_t>(rows);
  int32_t* sd = detect ? a.sumD.data() : nullptr;
  int32_t* se = embed ? a.sumE.data() : nullptr;
  for (int cr = 0; cr < g.cellRows; ++cr) {
    for (int c = 0; c < n; ++c) a.sumD[c] = a.sumE[c] = 0;
    for (int rr = 0; rr < kCell; ++rr) {
      const uint8_t* p = pixels + static_cast<size_t>(cr * kCell + rr) * stride;
      if (colour) {
        SumRow(p, SumRowFast(p, n, end, sd, se), n, sd, se);
      } else {
        for (int c = 0; c < n; ++c) {
          a.sumD[c] += p[c];
          a.sumE[c] += static_cast<int>(Clamp(p[c], kLow, kHigh));
        }
      }
    }
    for (int cc = 0; cc < g.cellCols; ++cc) {
      int32_t d = 0, e = 0;
      for (int k = 0; k < kCell; ++k) {
        d += a.sumD[cc * kCell + k];
        e += a.sumE[cc * kCell + k];
      }
      if (detect) detect[static_cast<size_t>(cr) * g.cellCols + cc] = d;
      if (embed) embed[static_cast<size_t>(cr) * g.cellCols + cc] = e;
    }
  }
}

// Reference and carrier half of block column j for a selector value, as
// cell columns.
inline void Halves(int j, int selector, int* refCell, int* carCell) {
  const int left = j * kCellsPerBlock, right = left + kCellsPerHalf;
  *refCell = selector > 0 ? left : right;
  *carCell = selector > 0 ? right : left;
}

inline int32_t Cell(const int32_t* sums, const Grid& g, int cr, int cc) {
  return sums[static_cast<size_t>(cr) * g.cellCols + cc];
}

// Mean of the 2x2 cells from (cr, cc): a reference square.
inline double SquareMean(const int32_t* sums, const Grid& g, int cr, int cc) {
  const int64_t sum = int64_t{Cell(sums, g, cr, cc)} + Cell(sums, g, cr, cc + 1) + Cell(sums, g, cr + 1, cc) +
                      Cell(sums, g, cr + 1, cc + 1);
  return static_cast<double>(sum) / kSquareArea;
}

// Mean of one cell: a carrier sub-block.
inline double CellMean(const int32_t* sums, const Grid& g, int cr, int cc) {
  return static_cast<double>(Cell(sums, g, cr, cc)) / kCellArea;
}

// The detector on the cell sums of its luma.
int Score(const int32_t* sums, const Grid& g, std::vector<uint8_t>* perBlock) {
  ParkMiller gen(kSeed);
  int score = 0;
  for (int i = 0; i < g.blockRows; ++i) {
    for (int j = 0; j < g.blockCols; ++j) {
      const int selector = (gen.Next() & 1) ? 1 : -1;
      int refCell, carCell;
      Halves(j, selector, &refCell, &carCell);
      const int r0 = i * kCellsPerBlock;
      const double v = std::fabs(SquareMean(sums, g, r0, refCell) - SquareMean(sums, g, r0 + 2, refCell));
      int c[8];
      for (int k = 0; k < 8; ++k) {
        const double m = CellMean(sums, g, r0 + k / kSubAcross, carCell + k % kSubAcross);
        c[k] = Parity(RoundHalfUp(m / kCarrierStep));
      }
      int b = c[0], value = b;
      for (int k = 1; k < 8; ++k) {
        b = c[k] ^ b;
        value |= b << k;
      }
      const bool agrees = std::fabs(value - v) < kTolerance;
      score += agrees ? 1 : -1;
      if (perBlock) (*perBlock)[static_cast<size_t>(i) * g.blockCols + j] = agrees ? 1 : 0;
    }
  }
  return score;
}

// The shift of every cell, from the cell sums of the embedding's luma.
void DecideShifts(const int32_t* sums, const Grid& g, float* shift) {
  ParkMiller gen(kSeed);
  auto at = [&](int cr, int cc) -> float& { return shift[static_cast<size_t>(cr) * g.cellCols + cc]; };
  for (int i = 0; i < g.blockRows; ++i) {
    for (int j = 0; j < g.blockCols; ++j) {
      const int selector = (gen.Next() & 1) ? 1 : -1;
      int refCell, carCell;
      Halves(j, selector, &refCell, &carCell);
      const int r0 = i * kCellsPerBlock;
      // Reference half: the means of its squares to the reference step.
      const double mT = SquareMean(sums, g, r0, refCell), mB = SquareMean(sums, g, r0 + 2, refCell);
      const double T = kRefStep * RoundHalfUp(mT / kRefStep);
      const double B = kRefStep * RoundHalfUp(mB / kRefStep);
      for (int sq = 0; sq < 2; ++sq) {
        const int cr = r0 + 2 * sq;
        const float by = static_cast<float>(sq == 0 ? T - mT : B - mB);
        at(cr, refCell) = at(cr, refCell + 1) = at(cr + 1, refCell) = at(cr + 1, refCell + 1) = by;
      }
      // Carrier half: each sub-block's mean to the parity of its code bit.
      const int d = static_cast<int>(std::fabs(T - B));
      int code[8];
      code[0] = d & 1;
      for (int k = 1; k < 8; ++k) code[k] = ((d >> (k - 1)) ^ (d >> k)) & 1;
      for (int k = 0; k < 8; ++k) {
        const int cr = r0 + k / kSubAcross, cc = carCell + k % kSubAcross;
        const double m = CellMean(sums, g, cr, cc);
        const int q = RoundHalfUp(m / kCarrierStep);
        const double rest = m - kCarrierStep * q;
        double s;
        if (Parity(q) == code[k])
          s = -rest;
        else if (rest >= 0)
          s = kCarrierStep - rest;
        else
          s = -kCarrierStep - rest;
        at(cr, cc) = static_cast<float>(s);
      }
    }
  }
}

// Writes every pixel back: those in cells with their cell's shift, the
// strips outside the blocks with none (only clamped and converted).
void WriteBack(uint8_t* pixels, int rows, int columns, bool colour, const Grid& g, Arena& a) {
  const size_t stride = static_cast<size_t>(columns) * (colour ? 3 : 1);
  const uint8_t* end = pixels + stride * static_cast<size_t>(rows);
  float* s = a.rowShift.data();
  for (int c = 0; c < columns; ++c) s[c] = 0.f;
  for (int r = 0; r < rows; ++r) {
    uint8_t* p = pixels + static_cast<size_t>(r) * stride;
    if (r % kCell == 0 && r <= g.Height()) {
      // A new row of cells, or the first row below them.
      const float* cells = r < g.Height() ? a.shift.data() + static_cast<size_t>(r / kCell) * g.cellCols : nullptr;
      for (int c = 0; c < g.Width(); ++c) s[c] = cells ? cells[c / kCell] : 0.f;
    }
    if (colour) {
      WriteRow(p, WriteRowFast(p, columns, end, s), columns, s);
    } else {
      for (int c = 0; c < columns; ++c) p[c] = ToByte(Clamp(p[c], kLow, kHigh) + s[c]);
    }
  }
}

// Embeds the mark, after the detector when checkFirst: 1 marked, -1 a mark
// was found (nothing written).
int Mark(uint8_t* pixels, int rows, int columns, int bitsPerPixel, bool checkFirst) {
  const bool colour = bitsPerPixel != 8;
  const Grid g = GridOf(rows, columns);
  // No block carries a mark: the picture is left as it is.
  if (g.blockRows == 0) return 1;
  Arena& a = ThreadArena();
  a.Size(g.Cells(), static_cast<size_t>(columns), checkFirst);  // before any byte changes
  SumCells(pixels, rows, columns, colour, g, a, checkFirst ? a.detect.data() : nullptr, a.embed.data());
  if (checkFirst && Score(a.detect.data(), g, nullptr) > 0) return -1;
  DecideShifts(a.embed.data(), g, a.shift.data());
  WriteBack(pixels, rows, columns, colour, g, a);
  return 1;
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

void UseVectorCode(bool on) { g_vectorCode.store(on); }

int CheckScore(const uint8_t* pixels, int rows, int columns, int bitsPerPixel, std::vector<uint8_t>* perBlock) {
  const Grid g = GridOf(rows, columns);
  if (perBlock) perBlock->assign(static_cast<size_t>(rows / kBlock) * (columns / kBlock), 0);
  if (g.blockRows == 0) return 0;
  Arena& a = ThreadArena();
  a.Size(g.Cells(), static_cast<size_t>(columns), true);
  SumCells(pixels, rows, columns, bitsPerPixel != 8, g, a, a.detect.data(), nullptr);
  return Score(a.detect.data(), g, perBlock);
}

void Embed(uint8_t* pixels, int rows, int columns, int bitsPerPixel) {
  Mark(pixels, rows, columns, bitsPerPixel, false);
}

int EmbedIfUnmarked(uint8_t* pixels, size_t length, int rows, int columns, int bitsPerPixel) {
  if (!pixels) return 0;
  const size_t need = PictureBytes(rows, columns, bitsPerPixel);
  if (need == 0 || length < need) return 0;
  try {
    return Mark(pixels, rows, columns, bitsPerPixel, true);
  } catch (const std::bad_alloc&) {
    return 0;  // nothing was written yet: the work area is sized first
  }
}

}  // namespace inkseal
