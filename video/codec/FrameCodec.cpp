#include "video/codec/FrameCodec.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "video/codec/Idct.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#include <immintrin.h>
#endif

namespace {

// Decoding table of one Huffman table: indexed by the next 16 bits of the
// stream, (code length << 8) | symbol; 0 where no code of 1 to 16 bits matches.
struct HuffLut {
  uint16_t entry[65536];
};

void BuildLut(const codec::HuffmanSpec& spec, HuffLut* lut) {
  std::memset(lut->entry, 0, sizeof lut->entry);
  int code = 0, k = 0;
  for (int len = 1; len <= 16; ++len) {
    for (int i = 0; i < spec.bits[len - 1] && k < spec.count; ++i, ++k, ++code) {
      const int first = code << (16 - len);
      const int span = 1 << (16 - len);
      const uint16_t e = static_cast<uint16_t>((len << 8) | spec.values[k]);
      for (int j = 0; j < span; ++j) lut->entry[first + j] = e;
    }
    code <<= 1;
  }
}

struct HuffTables {
  HuffLut dcLuma, acLuma, dcChroma, acChroma;
};

const HuffTables& Tables() {
  static std::unique_ptr<HuffTables> tables;
  static std::once_flag once;
  std::call_once(once, [] {
    tables = std::make_unique<HuffTables>();
    BuildLut(codec::kDcLuma, &tables->dcLuma);
    BuildLut(codec::kAcLuma, &tables->acLuma);
    BuildLut(codec::kDcChroma, &tables->dcChroma);
    BuildLut(codec::kAcChroma, &tables->acChroma);
  });
  return *tables;
}

// Colour conversion, 16.16 fixed point (ITU-R BT.709 row of ISO/IEC 13818-2
// Table 6-9), as lookup tables over the 8-bit samples.
struct ColourTables {
  int32_t y[256];       // (Y - 16) * 76309 + 32768
  int32_t b0[256];      // 117504 * (P2 - 128)
  int32_t b2[256];      // 138453 * (P3 - 128)
  int32_t g2[256];      // -34903 * (P2 - 128)
  int32_t g3[256];      // -13954 * (P3 - 128)
  uint8_t clamp[1024];  // index v + 384 for v in -384..639
  ColourTables() {
    for (int i = 0; i < 256; ++i) {
      y[i] = (i - 16) * 76309 + 32768;
      b0[i] = 117504 * (i - 128);
      b2[i] = 138453 * (i - 128);
      g2[i] = -34903 * (i - 128);
      g3[i] = -13954 * (i - 128);
    }
    for (int i = 0; i < 1024; ++i) clamp[i] = static_cast<uint8_t>(std::clamp(i - 384, 0, 255));
  }
};
const ColourTables& Colour() {
  static const ColourTables t;
  return t;
}

inline int16_t Clamp255(int v) { return static_cast<int16_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

inline uint64_t LoadBE64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return __builtin_bswap64(v);
}

#if defined(__SSE2__)
// 32-bit products of eight 16-bit lanes with a 16-bit constant.
inline void Mul32(__m128i a, __m128i k, __m128i* lo, __m128i* hi) {
  const __m128i l = _mm_mullo_epi16(a, k), h = _mm_mulhi_epi16(a, k);
  *lo = _mm_unpacklo_epi16(l, h);
  *hi = _mm_unpackhi_epi16(l, h);
}

// The fixed-point conversion in 32-bit lanes, the same arithmetic as the
// tables: 76309 = 65536 + 10773, 117504 = 131072 - 13568,
// -34903 = -65536 + 30633, 138453 = 131072 + 7381. Colour terms are
// computed once per colour sample (4 lanes: samples 0..3).
struct ColourTerms {
  __m128i t0, t1, t2;  // byte 0, 1, 2 terms of four samples
};
inline ColourTerms Terms4(__m128i u4, __m128i v4) {
  const __m128i zero = _mm_setzero_si128();
  u4 = _mm_sub_epi16(u4, _mm_set1_epi16(128));
  v4 = _mm_sub_epi16(v4, _mm_set1_epi16(128));
  const __m128i uv = _mm_unpacklo_epi16(u4, v4);
  const __m128i u16 = _mm_unpacklo_epi16(zero, u4), v16 = _mm_unpacklo_epi16(zero, v4);
  ColourTerms t;
  t.t0 = _mm_add_epi32(_mm_madd_epi16(uv, _mm_set1_epi32(0x0000CB00)), _mm_slli_epi32(u16, 1));      // (-13568, 0)
  t.t1 = _mm_sub_epi32(_mm_madd_epi16(uv, _mm_set1_epi32(static_cast<int32_t>(0xC97E77A9u))), u16);  // (30633, -13954)
  t.t2 = _mm_add_epi32(_mm_madd_epi16(uv, _mm_set1_epi32(0x1CD50000)), _mm_slli_epi32(v16, 1));      // (0, 7381)
  return t;
}

// Eight pixels: luma lanes and the colour terms of each pixel (lo: 0..3, hi: 4..7).
inline void Pixels8(__m128i y, const __m128i lo[3], const __m128i hi[3], __m128i* p01, __m128i* p2) {
  const __m128i zero = _mm_setzero_si128();
  y = _mm_sub_epi16(y, _mm_set1_epi16(16));
  __m128i ylo, yhi;
  Mul32(y, _mm_set1_epi16(10773), &ylo, &yhi);
  const __m128i round = _mm_set1_epi32(32768);
  ylo = _mm_add_epi32(_mm_add_epi32(ylo, _mm_unpacklo_epi16(zero, y)), round);
  yhi = _mm_add_epi32(_mm_add_epi32(yhi, _mm_unpackhi_epi16(zero, y)), round);
  __m128i b[3];
  for (int c = 0; c < 3; ++c)
    b[c] =
        _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(ylo, lo[c]), 16), _mm_srai_epi32(_mm_add_epi32(yhi, hi[c]), 16));
  // Saturation to 0..255 is the clamp.
  *p01 = _mm_packus_epi16(b[0], b[1]);
  *p2 = _mm_packus_epi16(b[2], b[2]);
}

inline void Store24Sse2(__m128i p01, __m128i p2, BYTE* out) {
  alignas(16) uint8_t t[32];
  _mm_store_si128(reinterpret_cast<__m128i*>(t), p01);
  _mm_store_si128(reinterpret_cast<__m128i*>(t + 16), p2);
  for (int i = 0; i < 8; ++i) {
    out[3 * i] = t[i];
    out[3 * i + 1] = t[8 + i];
    out[3 * i + 2] = t[16 + i];
  }
}

__attribute__((target("ssse3"), always_inline)) inline void Store24Ssse3(__m128i p01, __m128i p2, BYTE* out) {
  const __m128i a = _mm_setr_epi8(0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5);
  const __m128i b = _mm_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1);
  const __m128i c = _mm_setr_epi8(13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i e = _mm_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_shuffle_epi8(p01, a), _mm_shuffle_epi8(p2, b)));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16),
                   _mm_or_si128(_mm_shuffle_epi8(p01, c), _mm_shuffle_epi8(p2, e)));
}

// One picture row of whole 8-pixel groups whose colour samples exist.
struct RowJob {
  const int16_t* luma;  // the row inside the first block of the row
  const int16_t* p2;    // the colour row inside the first colour block
  const int16_t* p3;
  BYTE* out;
  BYTE* luma8;
  int groups;
  int divisor;
};

#define DVR_CONVERT_ROW(STORE)                                                                                 \
  for (int bx = 0; bx < job.groups; ++bx) {                                                                    \
    const int c0 = bx * (8 / job.divisor);                                                                     \
    const int16_t* c2 = job.p2 + (c0 >> 3) * 64 + (c0 & 7);                                                    \
    const int16_t* c3 = job.p3 + (c0 >> 3) * 64 + (c0 & 7);                                                    \
    const __m128i yv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(job.luma + bx * 64));                  \
    __m128i u4, v4, lo[3], hi[3];                                                                              \
    if (job.divisor == 2) {                                                                                    \
      u4 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c2));                                              \
      v4 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c3));                                              \
    } else {                                                                                                   \
      int32_t ua, va;                                                                                          \
      std::memcpy(&ua, c2, 4);                                                                                 \
      std::memcpy(&va, c3, 4);                                                                                 \
      u4 = _mm_cvtsi32_si128(ua);                                                                              \
      v4 = _mm_cvtsi32_si128(va);                                                                              \
    }                                                                                                          \
    const ColourTerms t = Terms4(u4, v4);                                                                      \
    const __m128i tt[3] = {t.t0, t.t1, t.t2};                                                                  \
    for (int c = 0; c < 3; ++c) {                                                                              \
      if (job.divisor == 2) {                                                                                  \
        lo[c] = _mm_unpacklo_epi32(tt[c], tt[c]);                                                              \
        hi[c] = _mm_unpackhi_epi32(tt[c], tt[c]);                                                              \
      } else {                                                                                                 \
        lo[c] = _mm_shuffle_epi32(tt[c], 0x00);                                                                \
        hi[c] = _mm_shuffle_epi32(tt[c], 0x55);                                                                \
      }                                                                                                        \
    }                                                                                                          \
    __m128i p01, p2;                                                                                           \
    Pixels8(yv, lo, hi, &p01, &p2);                                                                            \
    STORE(p01, p2, job.out + 24 * bx);                                                                         \
    if (job.luma8) _mm_storel_epi64(reinterpret_cast<__m128i*>(job.luma8 + 8 * bx), _mm_packus_epi16(yv, yv)); \
  }

void ConvertRowSse2(const RowJob& job) { DVR_CONVERT_ROW(Store24Sse2) }
__attribute__((target("ssse3"))) void ConvertRowSsse3(const RowJob& job) { DVR_CONVERT_ROW(Store24Ssse3) }
#undef DVR_CONVERT_ROW

// Sixteen pixels (two luma blocks) a step with 256-bit lanes: each 128-bit
// half does what the 8-pixel step does for one block.
#define DVR_AVX2 __attribute__((target("avx2"), always_inline)) inline
DVR_AVX2 void Mul32x16(__m256i a, __m256i k, __m256i* lo, __m256i* hi) {
  const __m256i l = _mm256_mullo_epi16(a, k), h = _mm256_mulhi_epi16(a, k);
  *lo = _mm256_unpacklo_epi16(l, h);
  *hi = _mm256_unpackhi_epi16(l, h);
}

__attribute__((target("avx2"))) void ConvertRowAvx2(const RowJob& job) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i round = _mm256_set1_epi32(32768);
  const __m256i a = _mm256_setr_epi8(0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5,  //
                                     0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5);
  const __m256i b = _mm256_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1,  //
                                     -1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1);
  const __m256i c = _mm256_setr_epi8(13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                     13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i e = _mm256_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                     -1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1);
  int bx = 0;
  for (; bx + 1 < job.groups; bx += 2) {
    const int c0 = bx * (8 / job.divisor);
    const int16_t* c2 = job.p2 + (c0 >> 3) * 64 + (c0 & 7);
    const int16_t* c3 = job.p3 + (c0 >> 3) * 64 + (c0 & 7);
    __m128i u, v;
    if (job.divisor == 2) {
      u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c2));  // 8 samples: 4 per block
      v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c3));
    } else {
      u = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c2));  // 4 samples: 2 per block
      v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c3));
    }
    // Lane 0 gets the first block's samples in its low words, lane 1 the second's.
    const int shift = job.divisor == 2 ? 8 : 4;
    const __m128i uHi = shift == 8 ? _mm_srli_si128(u, 8) : _mm_srli_si128(u, 4);
    const __m128i vHi = shift == 8 ? _mm_srli_si128(v, 8) : _mm_srli_si128(v, 4);
    __m256i u4 = _mm256_inserti128_si256(_mm256_castsi128_si256(u), uHi, 1);
    __m256i v4 = _mm256_inserti128_si256(_mm256_castsi128_si256(v), vHi, 1);
    u4 = _mm256_sub_epi16(u4, _mm256_set1_epi16(128));
    v4 = _mm256_sub_epi16(v4, _mm256_set1_epi16(128));
    const __m256i uv = _mm256_unpacklo_epi16(u4, v4);
    const __m256i u16 = _mm256_unpacklo_epi16(zero, u4), v16 = _mm256_unpacklo_epi16(zero, v4);
    const __m256i t[3] = {
        _mm256_add_epi32(_mm256_madd_epi16(uv, _mm256_set1_epi32(0x0000CB00)), _mm256_slli_epi32(u16, 1)),
        _mm256_sub_epi32(_mm256_madd_epi16(uv, _mm256_set1_epi32(static_cast<int32_t>(0xC97E77A9u))), u16),
        _mm256_add_epi32(_mm256_madd_epi16(uv, _mm256_set1_epi32(0x1CD50000)), _mm256_slli_epi32(v16, 1))};
    __m256i lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
      if (job.divisor == 2) {
        lo[k] = _mm256_unpacklo_epi32(t[k], t[k]);
        hi[k] = _mm256_unpackhi_epi32(t[k], t[k]);
      } else {
        lo[k] = _mm256_shuffle_epi32(t[k], 0x00);
        hi[k] = _mm256_shuffle_epi32(t[k], 0x55);
      }
    }
    const __m128i y0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(job.luma + bx * 64));
    const __m128i y1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(job.luma + bx * 64 + 64));
    __m256i y = _mm256_inserti128_si256(_mm256_castsi128_si256(y0), y1, 1);
    const __m256i yRaw = y;
    y = _mm256_sub_epi16(y, _mm256_set1_epi16(16));
    __m256i ylo, yhi;
    Mul32x16(y, _mm256_set1_epi16(10773), &ylo, &yhi);
    ylo = _mm256_add_epi32(_mm256_add_epi32(ylo, _mm256_unpacklo_epi16(zero, y)), round);
    yhi = _mm256_add_epi32(_mm256_add_epi32(yhi, _mm256_unpackhi_epi16(zero, y)), round);
    __m256i px[3];
    for (int k = 0; k < 3; ++k)
      px[k] = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(ylo, lo[k]), 16),
                                 _mm256_srai_epi32(_mm256_add_epi32(yhi, hi[k]), 16));
    const __m256i p01 = _mm256_packus_epi16(px[0], px[1]);
    const __m256i p2 = _mm256_packus_epi16(px[2], px[2]);
    const __m256i first = _mm256_or_si256(_mm256_shuffle_epi8(p01, a), _mm256_shuffle_epi8(p2, b));
    const __m256i rest = _mm256_or_si256(_mm256_shuffle_epi8(p01, c), _mm256_shuffle_epi8(p2, e));
    BYTE* o = job.out + 24 * bx;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(first));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 16), _mm256_castsi256_si128(rest));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 24), _mm256_extracti128_si256(first, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 40), _mm256_extracti128_si256(rest, 1));
    if (job.luma8) {
      const __m256i l8 = _mm256_packus_epi16(yRaw, yRaw);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(job.luma8 + 8 * bx), _mm256_castsi256_si128(l8));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(job.luma8 + 8 * bx + 8), _mm256_extracti128_si256(l8, 1));
    }
  }
  if (bx < job.groups) {
    // An odd last block: the 8-pixel step on a job that starts there.
    RowJob tail = job;
    const int c0 = bx * (8 / job.divisor);
    tail.luma = job.luma + bx * 64;
    tail.p2 = job.p2 + (c0 >> 3) * 64 + (c0 & 7);
    tail.p3 = job.p3 + (c0 >> 3) * 64 + (c0 & 7);
    tail.out = job.out + 24 * bx;
    tail.luma8 = job.luma8 ? job.luma8 + 8 * bx : nullptr;
    tail.groups = 1;
    ConvertRowSsse3(tail);
  }
}
#undef DVR_AVX2

std::atomic<int> g_simdLimit{2};

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && g_simdLimit.load(std::memory_order_relaxed) >= 2;
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has && g_simdLimit.load(std::memory_order_relaxed) >= 1;
}
#endif

}  // namespace

void CFrameCodec::LimitSimd(int level) {
#if defined(__SSE2__)
  g_simdLimit = level;
#else
  (void)level;
#endif
}

CFrameCodec::CFrameCodec() : m_pMaskFlags(new uint8_t[kMaskFlags]()) {
  codec::Geometry::For(320, 240, kSamplingHalf, &m_Geo);
  m_Geo.sampling = 6;  // no frame seen yet
  Tables();
  Colour();
}

CFrameCodec::~CFrameCodec() = default;

void CFrameCodec::Attach(BYTE* output, int16_t* luma, int16_t* plane2, int16_t* plane3) {
  m_pOutput = output;
  m_pLuma = luma;
  m_pPlane2 = plane2;
  m_pPlane3 = plane3;
}

void CFrameCodec::AttachOwnBuffers() {
  m_pOwnOutput.reset(new BYTE[kOutputSize]);
  m_pOwnPlanes.reset(new int16_t[FrameReferences::kLumaSamples + 2 * FrameReferences::kChromaSamples]);
  int16_t* p = m_pOwnPlanes.get();
  Attach(m_pOwnOutput.get(), p, p + FrameReferences::kLumaSamples,
         p + FrameReferences::kLumaSamples + FrameReferences::kChromaSamples);
}

void CFrameCodec::DecodePlane(int16_t* plane, int blocks, const uint16_t* dcLut, const uint16_t* acLut,
                              const uint16_t* quant, bool luma) {
  const bool inter = m_nFrameType == kFrameInter;
  int16_t* blk = m_Block;
  // The bit reader lives in locals here so that it stays in registers.
  uint64_t bits = m_nBits;
  int count = m_nBitCount;
  const BYTE* rd = m_pRead;
  const BYTE* const end = m_pEnd;
  auto refill = [&] {
    if (end - rd >= 8) {
      bits |= LoadBE64(rd) >> count;
      const int bytes = (63 - count) >> 3;
      rd += bytes;
      count += bytes * 8;
    } else {
      // Near the end: past the data every bit reads as zero.
      while (count <= 56) {
        const uint64_t b = rd < end ? *rd++ : 0;
        bits |= b << (56 - count);
        count += 8;
      }
    }
  };
  auto receive = [&](int s) {
    if (s == 0) return 0;
    int v = static_cast<int>(bits >> (64 - s));
    bits <<= s;
    count -= s;
    if (v < (1 << (s - 1))) v += 1 - (1 << s);
    return v;
  };
  int16_t pred = m_nDcPred;
  for (int n = 0; n < blocks; ++n) {
    std::memset(blk, 0, sizeof m_Block);
    if (count < 32) refill();
    uint16_t e = dcLut[bits >> 48];
    if (e) {
      int len = e >> 8;
      bits <<= len;
      count -= len;
      const int diff = receive(e & 0xFF);
      pred = static_cast<int16_t>(static_cast<uint16_t>(pred + diff));
      blk[0] = static_cast<int16_t>(static_cast<uint16_t>(pred * quant[0]));
      bool onlyDc = true;
      for (int k = 1; k < 64; ++k) {
        if (count < 32) refill();
        e = acLut[bits >> 48];
        if (!e) break;
        len = e >> 8;
        bits <<= len;
        count -= len;
        const int r = (e >> 4) & 0x0F, s = e & 0x0F;
        if (s) {
          k += r;
          if (k > 63) break;
          const int pos = codec::kZigZag[k];
          blk[pos] = static_cast<int16_t>(static_cast<uint16_t>(receive(s) * quant[pos]));
          onlyDc = false;
        } else if (r == 15) {
          k += 15;
        } else {
          break;
        }
      }
      if (onlyDc) {
        const int16_t v = codec::IdctDcOnly(blk[0]);
        for (int i = 0; i < 64; ++i) blk[i] = v;
      } else {
        codec::Idct8x8(blk);
      }
    }
    int16_t* dst = plane + 64 * n;
    if (!luma || (inter && m_pMaskFlags[n])) {
      // Colour planes are clamped later; a predicted luma block gets its
      // reference added once the plane is decoded.
      std::memcpy(dst, blk, sizeof m_Block);
    } else {
      for (int i = 0; i < 64; ++i) dst[i] = Clamp255(blk[i]);
    }
  }
  m_nDcPred = pred;
  m_nBits = bits;
  m_nBitCount = count;
  m_pRead = rd;
}

int CFrameCodec::Decode(const BYTE* data, size_t size, FrameReferences* refs, int outputMode, BYTE** picture,
                        int* width, int* height, int* frameType, BYTE* lumaOut) {
  // Everything is checked before any buffer is written.
  if (outputMode != 1 && outputMode != 2) return kUnsupported;
  if (!m_pOutput || !m_pLuma || !m_pPlane2 || !m_pPlane3) return kUnsupported;
  PictureHeader h;
  if (!PictureHeader::Read(data, size, &h)) return kBadHeader;
  if (h.width == 0 || h.height == 0 || h.width > codec::kMaxWidth || h.height > codec::kMaxHeight) return kBadHeader;
  codec::Geometry geo;
  if (!codec::Geometry::For(h.width, h.height, h.sampling, &geo)) return kUnsupported;
  size_t pos = PictureHeader::kSize;
  const bool inter = h.frameType == kFrameInter;
  if (inter) {
    const size_t m = static_cast<size_t>(geo.MaskBytes());
    if (size - pos < m) return kBadHeader;
    if (!refs || !refs->Complete() || !refs->Filled()) return kNoReference;
    if (refs->width != geo.width || refs->height != geo.height || refs->sampling != geo.sampling)
      return kReferenceMismatch;
  }

  m_Geo = geo;
  m_nQuality = h.quality;
  m_nFrameType = h.frameType;
  if (inter) {
    const BYTE* mask = data + pos;
    for (int n = 0; n < geo.lumaBlocks; ++n) m_pMaskFlags[n] = (mask[n >> 3] >> (n & 7)) & 1;
    pos += static_cast<size_t>(geo.MaskBytes());
  }
  if (m_nQuantQuality != codec::QualityPercent(h.quality)) {
    codec::ScaledQuant(codec::kLumaQuant, h.quality, m_LumaQuant);
    codec::ScaledQuant(codec::kChromaQuant, h.quality, m_ChromaQuant);
    m_nQuantQuality = codec::QualityPercent(h.quality);
  }

  m_nBits = 0;
  m_nBitCount = 0;
  m_pRead = data + pos;
  m_pEnd = data + size;
  const HuffTables& t = Tables();

  m_nDcPred = 0;
  DecodePlane(m_pLuma, geo.lumaBlocks, t.dcLuma.entry, t.acLuma.entry, m_LumaQuant, true);
  if (inter) {
    for (int n = 0; n < geo.lumaBlocks; ++n) {
      if (!m_pMaskFlags[n]) continue;
      int16_t* dst = m_pLuma + 64 * n;
      const int16_t* ref = refs->y + 64 * n;
      for (int i = 0; i < 64; ++i) dst[i] = Clamp255(dst[i] + ref[i]);
    }
  }
  m_nDcPred = 0;
  DecodePlane(m_pPlane2, geo.chromaBlocks, t.dcChroma.entry, t.acChroma.entry, m_ChromaQuant, false);
  m_nDcPred = 0;
  DecodePlane(m_pPlane3, geo.chromaBlocks, t.dcChroma.entry, t.acChroma.entry, m_ChromaQuant, false);

  const size_t chromaSamples = static_cast<size_t>(geo.chromaWidth) * geo.chromaHeight;
  if (inter) {
    for (size_t i = 0; i < chromaSamples; ++i) {
      m_pPlane2[i] = Clamp255(m_pPlane2[i] + refs->p2[i]);
      m_pPlane3[i] = Clamp255(m_pPlane3[i] + refs->p3[i]);
    }
  } else {
    for (size_t i = 0; i < chromaSamples; ++i) {
      m_pPlane2[i] = Clamp255(m_pPlane2[i]);
      m_pPlane3[i] = Clamp255(m_pPlane3[i]);
    }
  }
  if (h.frameType == kFrameIntra && refs && refs->Complete()) {
    const size_t lumaSamples = static_cast<size_t>(geo.paddedWidth) * geo.paddedHeight;
    std::memcpy(refs->y, m_pLuma, lumaSamples * sizeof(int16_t));
    std::memcpy(refs->p2, m_pPlane2, chromaSamples * sizeof(int16_t));
    std::memcpy(refs->p3, m_pPlane3, chromaSamples * sizeof(int16_t));
    refs->width = geo.width;
    refs->height = geo.height;
    refs->sampling = geo.sampling;
  }

  if (outputMode == 2)
    WritePicture24(lumaOut);
  else
    WritePictureYuy2(lumaOut);
  if (picture) *picture = m_pOutput;
  if (width) *width = geo.width;
  if (height) *height = geo.height;
  if (frameType) *frameType = h.frameType;
  return kOk;
}

void CFrameCodec::WritePicture24(BYTE* lumaOut) {
  const ColourTables& ct = Colour();
  const uint8_t* clamp = ct.clamp + 384;
  const int w = m_Geo.width, h = m_Geo.height, d = m_Geo.divisor;
  const int lumaBlocksPerRow = m_Geo.paddedWidth >> 3;
  const int chromaBlocksPerRow = m_Geo.chromaWidth >> 3;
  const bool haveChroma = m_Geo.chromaBlocks > 0;
  const int fullBlocks = w >> 3;
  const int cxLast = m_Geo.chromaWidth - 1, cyLast = m_Geo.chromaHeight - 1;
  for (int y = 0; y < h; ++y) {
    const int16_t* lumaRow = m_pLuma + (y >> 3) * lumaBlocksPerRow * 64 + (y & 7) * 8;
    const int cy = std::min(y / d, cyLast);
    const size_t chromaRowOff =
        haveChroma ? static_cast<size_t>((cy >> 3) * chromaBlocksPerRow * 64 + (cy & 7) * 8) : 0;
    const int16_t* p2Row = m_pPlane2 + chromaRowOff;
    const int16_t* p3Row = m_pPlane3 + chromaRowOff;
    BYTE* out = m_pOutput + static_cast<size_t>(h - 1 - y) * w * 3;
    BYTE* l8 = lumaOut ? lumaOut + static_cast<size_t>(y) * w : nullptr;
    auto pixel = [&](int x, int lumaSample, int cb, int cr) {
      const int32_t yv = ct.y[lumaSample];
      out[3 * x + 0] = clamp[(yv + ct.b0[cb]) >> 16];
      out[3 * x + 1] = clamp[(yv + ct.g2[cb] + ct.g3[cr]) >> 16];
      out[3 * x + 2] = clamp[(yv + ct.b2[cr]) >> 16];
    };
    int x = 0;
    if (haveChroma) {
      // Whole 8-pixel groups whose colour samples lie inside the planes.
      const int per = 8 / d;
      int groups = fullBlocks;
      while (groups > 0 && (groups - 1) * per + per - 1 > cxLast) --groups;
#if defined(__SSE2__)
      const RowJob job{lumaRow, p2Row, p3Row, out, l8, groups, d};
      if (HasAvx2())
        ConvertRowAvx2(job);
      else if (HasSsse3())
        ConvertRowSsse3(job);
      else
        ConvertRowSse2(job);
      x = groups * 8;
#else
      for (int bx = 0; bx < groups; ++bx, x += 8) {
        const int c0 = bx * per;
        const int16_t* ly = lumaRow + bx * 64;
        const int16_t* c2 = p2Row + (c0 >> 3) * 64 + (c0 & 7);
        const int16_t* c3 = p3Row + (c0 >> 3) * 64 + (c0 & 7);
        for (int i = 0; i < 8; ++i) {
          pixel(x + i, ly[i] & 0xFF, c2[i / d], c3[i / d]);
          if (l8) l8[x + i] = static_cast<BYTE>(ly[i]);
        }
      }
#endif
    }
    for (; x < w; ++x) {
      const int ys = lumaRow[(x >> 3) * 64 + (x & 7)] & 0xFF;
      int cb = 128, cr = 128;
      if (haveChroma) {
        const int cx = std::min(x / d, cxLast);
        const size_t off = static_cast<size_t>((cx >> 3) * 64 + (cx & 7));
        cb = p2Row[off];
        cr = p3Row[off];
      }
      pixel(x, ys, cb, cr);
      if (l8) l8[x] = static_cast<BYTE>(ys);
    }
  }
}

void CFrameCodec::WritePictureYuy2(BYTE* lumaOut) {
  const int w = m_Geo.width, h = m_Geo.height, d = m_Geo.divisor;
  const int lumaBlocksPerRow = m_Geo.paddedWidth >> 3;
  const int chromaBlocksPerRow = m_Geo.chromaWidth >> 3;
  const bool haveChroma = m_Geo.chromaBlocks > 0;
  const int cxLast = m_Geo.chromaWidth - 1, cyLast = m_Geo.chromaHeight - 1;
  for (int y = 0; y < h; ++y) {
    const int16_t* lumaRow = m_pLuma + (y >> 3) * lumaBlocksPerRow * 64 + (y & 7) * 8;
    const int cy = std::min(y / d, cyLast);
    const size_t chromaRowOff =
        haveChroma ? static_cast<size_t>((cy >> 3) * chromaBlocksPerRow * 64 + (cy & 7) * 8) : 0;
    BYTE* out = m_pOutput + static_cast<size_t>(y) * w * 2;
    for (int x = 0; x < w; ++x) {
      const BYTE ys = static_cast<BYTE>(lumaRow[(x >> 3) * 64 + (x & 7)]);
      out[2 * x] = ys;
      if (lumaOut) lumaOut[static_cast<size_t>(y) * w + x] = ys;
      int c = 128;
      if (haveChroma) {
        const int cx = std::min((x & ~1) / d, cxLast);
        const size_t off = chromaRowOff + static_cast<size_t>((cx >> 3) * 64 + (cx & 7));
        c = (x & 1) ? m_pPlane3[off] : m_pPlane2[off];
      }
      out[2 * x + 1] = static_cast<BYTE>(c);
    }
  }
}
