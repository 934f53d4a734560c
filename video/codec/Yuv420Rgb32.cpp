/*
 * Converts rows of planar 4:2:0 samples to 32-bit pixels in 16-bit fixed point, at full width or
 * resized by picking columns. Yuv420Coefficients::From prepares the multipliers once, and the row
 * functions then apply them. Where the processor has AVX2, sixteen pixels go at a time and Pixels
 * finishes the row; otherwise Pixels does all of it. Both paths follow the same wrapping,
 * saturating and truncating steps, so a change to one must be made in the other or pixels will
 * differ along a row.
 */
#include "video/codec/Yuv420Rgb32.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define DVR_YUV_X86 1
#endif

namespace {

// Takes a 16.16 value to the nearest integer, halves upwards (0x8000 gives 1), and clamps instead
// of wrapping when it does not fit.
int16_t RoundTo16(int64_t f) {
  return static_cast<int16_t>(std::clamp<int64_t>((f + (1 << 15)) >> 16, -0x8000, 0x7FFF));
}
inline int16_t Sat16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }
// Scalar twin of _mm256_mulhi_epi16: the shift rounds negative products down, as the vector
// instruction does.
inline int16_t MulHi(int a, int b) { return static_cast<int16_t>((a * b) >> 16); }
inline uint8_t Clamp8(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

#ifdef DVR_YUV_X86
bool HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

// The colour terms of sixteen pixels given each pixel's own samples: blue,
// green and red.
struct Terms16 {
  __m256i b, g, r;
};
__attribute__((target("avx2"), always_inline)) inline Terms16 ColourTerms16(const Yuv420Coefficients& k, __m128i u8,
                                                                            __m128i v8) {
  // 1024 is the neutral colour sample 128 times 8, so grey pixels get zero colour terms.
  const __m256i cOff = _mm256_set1_epi16(1024);
  const __m256i us = _mm256_subs_epi16(_mm256_slli_epi16(_mm256_cvtepu8_epi16(u8), 3), cOff);
  const __m256i vs = _mm256_subs_epi16(_mm256_slli_epi16(_mm256_cvtepu8_epi16(v8), 3), cOff);
  Terms16 t;
  t.b = _mm256_mulhi_epi16(us, _mm256_set1_epi16(k.ub));
  t.g = _mm256_adds_epi16(_mm256_mulhi_epi16(us, _mm256_set1_epi16(k.ug)),
                          _mm256_mulhi_epi16(vs, _mm256_set1_epi16(k.vg)));
  t.r = _mm256_mulhi_epi16(vs, _mm256_set1_epi16(k.vr));
  return t;
}

// Sixteen pixels of luma bytes with their colour terms.
__attribute__((target("avx2"), always_inline)) inline void Apply16(const Yuv420Coefficients& k, __m128i y8,
                                                                   const Terms16& t, uint32_t* out) {
  // The subtraction wraps, as the int16_t cast in Pixels does, while the later additions saturate.
  const __m256i ys = _mm256_sub_epi16(_mm256_slli_epi16(_mm256_cvtepu8_epi16(y8), 3), _mm256_set1_epi16(k.yOffset));
  const __m256i yt = _mm256_mulhi_epi16(ys, _mm256_set1_epi16(k.y));
  // Packing works within each 128-bit half, so the low half holds pixels 0 to 7 and the high half
  // 8 to 15. It also clamps to 0..255.
  const __m256i bg = _mm256_packus_epi16(_mm256_adds_epi16(yt, t.b), _mm256_adds_epi16(yt, t.g));  // B0..7 G0..7
  const __m256i ra = _mm256_packus_epi16(_mm256_adds_epi16(yt, t.r), _mm256_set1_epi16(255));
  const __m256i bg16 = _mm256_unpacklo_epi8(bg, _mm256_srli_si256(bg, 8));
  const __m256i ra16 = _mm256_unpacklo_epi8(ra, _mm256_srli_si256(ra, 8));
  // After this, lo holds pixels 0 to 3 and 8 to 11, hi the others; the two permutes below put them
  // back in order.
  const __m256i lo = _mm256_unpacklo_epi16(bg16, ra16), hi = _mm256_unpackhi_epi16(bg16, ra16);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(lo, hi, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
}

// Sixteen pixels a step of one row, or of two rows (y2 and out2 not null)
// that share their colour rows; returns how many pixels of a row it wrote.
__attribute__((target("avx2"))) int RowAvx2(const Yuv420Coefficients& k, const uint8_t* y, const uint8_t* y2,
                                            const uint8_t* u, const uint8_t* v, int width, uint32_t* out,
                                            uint32_t* out2) {
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    // Eight colour samples, each for two pixels.
    const __m128i u8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + x / 2));
    const __m128i v8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + x / 2));
    // Interleaving the samples with themselves gives each to two neighbouring pixels, matching u[x
    // / 2] in Pixels.
    const Terms16 t = ColourTerms16(k, _mm_unpacklo_epi8(u8, u8), _mm_unpacklo_epi8(v8, v8));
    Apply16(k, _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + x)), t, out + x);
    if (y2) Apply16(k, _mm_loadu_si128(reinterpret_cast<const __m128i*>(y2 + x)), t, out2 + x);
  }
  return x;
}

// Sixteen luma bytes picked from a window of 32.
__attribute__((target("avx2"), always_inline)) inline __m128i Luma16(const uint8_t* window, __m128i lo, __m128i hi) {
  // Each pixel has a real index in one mask and 0x80, which yields zero, in the other, so the OR
  // merges the two halves.
  return _mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(window)), lo),
                      _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(window + 16)), hi));
}

// Groups of sixteen target pixels whose samples come by shuffles, of one
// row or of two rows sharing their colour rows.
__attribute__((target("avx2"))) int GroupsAvx2(const Yuv420Coefficients& k, const uint8_t* y, const uint8_t* y2,
                                               const uint8_t* u, const uint8_t* v, const Yuv420RowScaler::Group* g,
                                               int count, uint32_t* out, uint32_t* out2) {
  for (int i = 0; i < count; ++i) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g[i].lo));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g[i].hi));
    const __m128i pick = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g[i].colour));
    const int c = g[i].base / 2;
    const __m128i u8 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + c)), pick);
    const __m128i v8 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + c)), pick);
    const Terms16 t = ColourTerms16(k, u8, v8);
    Apply16(k, Luma16(y + g[i].base, lo, hi), t, out + 16 * i);
    if (y2) Apply16(k, Luma16(y2 + g[i].base, lo, hi), t, out2 + 16 * i);
  }
  return 16 * count;
}
#endif

void Pixels(const Yuv420Coefficients& k, const uint8_t* y, const uint8_t* u, const uint8_t* v, int from, int width,
            uint32_t* out) {
  for (int x = from; x < width; ++x) {
    // With limited range and neutral settings, yOffset is 128 and k.y is 9539. Luma 235 gives 1880
    // - 128 = 1752, and 1752 * 9539 >> 16 is 255; luma 16 gives 0.
    const int16_t yt = MulHi(static_cast<int16_t>((y[x] << 3) - k.yOffset), k.y);
    const int16_t us = Sat16((u[x / 2] << 3) - 1024), vs = Sat16((v[x / 2] << 3) - 1024);
    const int16_t g = Sat16(MulHi(us, k.ug) + MulHi(vs, k.vg));
    const uint8_t b8 = Clamp8(Sat16(yt + MulHi(us, k.ub)));
    const uint8_t g8 = Clamp8(Sat16(yt + g));
    const uint8_t r8 = Clamp8(Sat16(yt + MulHi(vs, k.vr)));
    out[x] = 0xFF000000u | (static_cast<uint32_t>(r8) << 16) | (static_cast<uint32_t>(g8) << 8) | b8;
  }
}

}  // namespace

Yuv420Coefficients Yuv420Coefficients::From(const int invTable[4], int fullRange, int brightness, int contrast,
                                            int saturation) {
  // The green entries are negated here so that the row code can add every term.
  int64_t crv = invTable[0], cbu = invTable[1], cgu = -invTable[2], cgv = -invTable[3];
  int64_t cy = 1 << 16, oy = 0;
  // Limited range stretches luma by 255/219 and takes 16 off it; full range leaves luma alone and
  // shrinks the colour factors by 224/255 instead.
  if (!fullRange) {
    cy = (cy * 255) / 219;
    oy = 16 << 16;
  } else {
    crv = (crv * 224) / 255;
    cbu = (cbu * 224) / 255;
    cgu = (cgu * 224) / 255;
    cgv = (cgv * 224) / 255;
  }
  // Contrast and saturation have 16 fraction bits each, so luma drops 16 bits and the colour
  // factors 32; 1 << 16 leaves a factor unchanged.
  cy = (cy * contrast) >> 16;
  crv = (crv * contrast * saturation) >> 32;
  cbu = (cbu * contrast * saturation) >> 32;
  cgu = (cgu * contrast * saturation) >> 32;
  cgv = (cgv * contrast * saturation) >> 32;
  // A positive brightness lowers the offset and so raises luma.
  oy -= 256LL * brightness;
  Yuv420Coefficients k;
  // 13 coefficient bits and the 3 bits of the samples' factor 8 make the 16 that the high multiply
  // drops. A factor of 1.0 becomes 8192, and factors of 4.0 or more are clamped.
  k.y = RoundTo16(cy * (1 << 13));
  k.vr = RoundTo16(crv * (1 << 13));
  k.ub = RoundTo16(cbu * (1 << 13));
  k.vg = RoundTo16(cgv * (1 << 13));
  k.ug = RoundTo16(cgu * (1 << 13));
  k.yOffset = RoundTo16(oy * (1 << 3));
  return k;
}

void Yuv420RowToRgb32Plain(const Yuv420Coefficients& k, const uint8_t* y, const uint8_t* u, const uint8_t* v, int width,
                           uint32_t* out) {
  Pixels(k, y, u, v, 0, width, out);
}

void Yuv420RowToRgb32(const Yuv420Coefficients& k, const uint8_t* y, const uint8_t* u, const uint8_t* v, int width,
                      uint32_t* out) {
  int x = 0;
#ifdef DVR_YUV_X86
  if (HaveAvx2()) x = RowAvx2(k, y, nullptr, u, v, width, out, nullptr);
#endif
  Pixels(k, y, u, v, x, width, out);
}

// Works out the colour terms once for both rows in the vector part. y2 and out2 must not be null,
// since the closing Pixels call uses them unchecked.
void Yuv420RowPairToRgb32(const Yuv420Coefficients& k, const uint8_t* y, const uint8_t* y2, const uint8_t* u,
                          const uint8_t* v, int width, uint32_t* out, uint32_t* out2) {
  int x = 0;
#ifdef DVR_YUV_X86
  if (HaveAvx2()) x = RowAvx2(k, y, y2, u, v, width, out, out2);
#endif
  Pixels(k, y, u, v, x, width, out);
  Pixels(k, y2, u, v, x, width, out2);
}

void Yuv420RowScaler::Setup(int sourceWidth, const int* columns, int targetWidth) {
  m_nSourceWidth = sourceWidth;
  m_nTargetWidth = targetWidth;
  m_Columns.assign(columns, columns + targetWidth);
  m_Groups.clear();
  // Plans whole groups only; Row converts the remaining targetWidth % 16 pixels singly.
  for (int g = 0; 16 * g + 16 <= targetWidth; ++g) {
    const int* c = columns + 16 * g;
    // Windows of 32 luma and 16 colour bytes inside the row.
    if (sourceWidth < 32) break;
    Group group;
    // Near the right edge the window slides back to stay inside the row: with 100 source columns
    // and c[0] = 80, base is 68. Column 90 is then byte 22, giving hi 6, lo 0x80 and colour 45 -
    // 34 = 11.
    group.base = std::min(c[0], sourceWidth - 32);
    const int cBase = group.base / 2;
    // As the columns ascend, c[15] alone tells whether the group fits its window; strong shrinking
    // fails here. It stops rather than skips, because Row takes group i to be target pixels 16 * i
    // onwards.
    if (c[15] - group.base >= 32 || c[15] / 2 - cBase >= 16 || cBase + 16 > (sourceWidth + 1) / 2) break;
    for (int i = 0; i < 16; ++i) {
      const int d = c[i] - group.base;
      group.lo[i] = static_cast<uint8_t>(d < 16 ? d : 0x80);
      group.hi[i] = static_cast<uint8_t>(d >= 16 ? d - 16 : 0x80);
      group.colour[i] = static_cast<uint8_t>(c[i] / 2 - cBase);
    }
    m_Groups.push_back(group);
  }
}

void Yuv420RowScaler::Row(const Yuv420Coefficients& k, const uint8_t* y, const uint8_t* y2, const uint8_t* u,
                          const uint8_t* v, uint32_t* out, uint32_t* out2) const {
  int x = 0;
#ifdef DVR_YUV_X86
  // Setup plans groups whatever the processor is, so without AVX2 the loop below converts the
  // whole row.
  if (!m_Groups.empty() && HaveAvx2())
    x = GroupsAvx2(k, y, y2, u, v, m_Groups.data(), static_cast<int>(m_Groups.size()), out, out2);
#endif
  for (; x < m_nTargetWidth; ++x) {
    const int sx = m_Columns[static_cast<size_t>(x)];
    // The colour samples are copied out because Pixels looks them up at x / 2, which is 0 for a
    // one-pixel row whatever sx is.
    const uint8_t u1 = u[sx / 2], v1 = v[sx / 2];
    // One pixel: its samples at column 0 of a one-pixel row.
    Pixels(k, y + sx, &u1, &v1, 0, 1, out + x);
    if (y2) Pixels(k, y2 + sx, &u1, &v1, 0, 1, out2 + x);
  }
}
