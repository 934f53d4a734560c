/*
 * Decodes compressed pictures: Huffman-coded 8x8 blocks are read, dequantised, transformed, added
 * to a reference where the frame asks for it, and converted to pixels. Decode and Decode32 call
 * Check first, then DecodeFrame, which decodes luma, the second plane, and the third plane one
 * block row at a time, passing finished rows to Output and its RowWriter. The bit position and the
 * DC prediction live in members between DecodeBlocks calls, so planes must be decoded in stream
 * order. Plane buffers must be attached beforehand. An intra frame refreshes the references that
 * later inter frames build on.
 */
#include "video/codec/FrameCodec.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "video/codec/Idct.h"
#include "video/codec/PictureResampler.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

// ---- Huffman decoding --------------------------------------------------------

// One table of the standard. Codes of up to kFastBits bits are looked up in
// the next kFastBits bits of the stream ((length << 8) | symbol; 0 where those
// bits begin a longer code or none); longer codes by the canonical range of
// codes of each length (ITU-T T.81 F.2.2.3).
constexpr int kFastBits = 9;
struct HuffTable {
  uint16_t fast[1 << kFastBits];
  int32_t maxCode[17];      // largest code of each length; -1: none
  int32_t valueOffset[17];  // symbol of code c of length l: values[c + valueOffset[l]]
  uint8_t values[256];
};

// Codes of one length are consecutive, and the counter doubles when the length grows. With one
// 2-bit code and five 3-bit codes, the first is 00 and the others 010 to 110, so maxCode[3] is 6
// and valueOffset[3] is 1 - 2 = -1; code 100 (4) then finds values[3].
void BuildTable(const codec::HuffmanSpec& spec, HuffTable* t) {
  std::memset(t, 0, sizeof *t);
  int code = 0, k = 0;
  for (int len = 1; len <= 16; ++len) {
    t->maxCode[len] = -1;
    const int firstIndex = k, firstCode = code;
    for (int i = 0; i < spec.bits[len - 1] && k < spec.count; ++i, ++k, ++code) {
      t->values[k] = spec.values[k];
      if (len <= kFastBits) {
        // A short code owns every index that starts with it, whatever bits follow. The 3-bit code
        // 010 fills the 64 entries from 128 to 191.
        const int span = 1 << (kFastBits - len);
        for (int j = 0; j < span; ++j)
          t->fast[(code << (kFastBits - len)) + j] = static_cast<uint16_t>((len << 8) | spec.values[k]);
      }
    }
    // A length without codes keeps maxCode -1, which no peeked value can be less than or equal to,
    // so Lookup passes over it.
    if (k > firstIndex) {
      t->maxCode[len] = code - 1;
      t->valueOffset[len] = firstIndex - firstCode;
    }
    code <<= 1;
  }
}

// (length << 8) | symbol of the code at the top of bits, 0 for none.
inline uint32_t Lookup(const HuffTable& t, uint64_t bits) {
  // A found entry cannot be 0, because its length in the high byte is at least 1.
  const uint32_t e = t.fast[bits >> (64 - kFastBits)];
  if (e) return e;
  // Only codes of 10 to 16 bits are left here. Lengths are tried from short to long, and the first
  // one whose largest code is not exceeded is the match; the order matters, as a longer prefix
  // could pass a later test too.
  const uint32_t peek = static_cast<uint32_t>(bits >> 48);
  for (int len = kFastBits + 1; len <= 16; ++len) {
    const int32_t c = static_cast<int32_t>(peek >> (16 - len));
    if (c <= t.maxCode[len]) return static_cast<uint32_t>((len << 8) | t.values[c + t.valueOffset[len]]);
  }
  return 0;
}

// An AC table's codes of up to kFastBits bits with what follows them: the
// run, the size and, where the code and its extra bits fit in kFastBits
// bits, the coefficient itself. codeLength 0: no such code.
struct AcFast {
  int16_t value;
  uint8_t run;
  uint8_t size;
  uint8_t codeLength;
  uint8_t totalLength;  // code and extra bits; 0 when they do not fit
  uint8_t pad[2];
};

// Works out the AC symbol for every possible 9-bit window once, so that DecodeBlocks can often
// take a code and its coefficient in a single step.
void BuildAcFast(const HuffTable& t, AcFast* fast) {
  for (int i = 0; i < (1 << kFastBits); ++i) {
    AcFast f{};
    const uint32_t e = t.fast[i];
    if (e) {
      // The symbol's high four bits are the run of zeros before the coefficient, the low four the
      // number of extra bits.
      const int len = static_cast<int>(e >> 8), r = (e >> 4) & 0x0F, s = e & 0x0F;
      f.run = static_cast<uint8_t>(r);
      f.size = static_cast<uint8_t>(s);
      f.codeLength = static_cast<uint8_t>(len);
      // Symbols of size 0 (end of block, or a run of sixteen zeros) keep totalLength 0, so the
      // decoder sends them through its general branch.
      if (s && len + s <= kFastBits) {
        // Takes the extra bits that follow the code. With a 4-bit code and size 2 the shift is 9 -
        // 4 - 2 = 3. The next line maps the lower half to negative numbers: 00, 01, 10, 11 become
        // -3, -2, 2, 3.
        int v = (i >> (kFastBits - len - s)) & ((1 << s) - 1);
        if (v < (1 << (s - 1))) v += 1 - (1 << s);
        f.value = static_cast<int16_t>(v);
        f.totalLength = static_cast<uint8_t>(len + s);
      }
    }
    fast[i] = f;
  }
}

struct HuffTables {
  HuffTable dcLuma, acLuma, dcChroma, acChroma;
  AcFast acLumaFast[1 << kFastBits], acChromaFast[1 << kFastBits];
};

// The tables are shared by all decoders. call_once makes the first caller build them while callers
// on other threads wait; after that they are only read.
const HuffTables& Tables() {
  static std::unique_ptr<HuffTables> tables;
  static std::once_flag once;
  std::call_once(once, [] {
    tables = std::make_unique<HuffTables>();
    BuildTable(codec::kDcLuma, &tables->dcLuma);
    BuildTable(codec::kAcLuma, &tables->acLuma);
    BuildTable(codec::kDcChroma, &tables->dcChroma);
    BuildTable(codec::kAcChroma, &tables->acChroma);
    // Must follow the BuildTable calls, since it reads the finished fast entries.
    BuildAcFast(tables->acLuma, tables->acLumaFast);
    BuildAcFast(tables->acChroma, tables->acChromaFast);
  });
  return *tables;
}

inline int16_t Clamp255(int v) { return static_cast<int16_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Puts the first stream byte in the top bits, where the bit reader expects the next code. The copy
// through memcpy allows any alignment, and the swap assumes a little-endian machine.
inline uint64_t LoadBE64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return __builtin_bswap64(v);
}

// ---- colour conversion ------------------------------------------------------
//
// Fixed point 16.16 (ITU-R BT.709 row of ISO/IEC 13818-2 Table 6-9), with
// y = Y - 16, u = P2 - 128, v = P3 - 128:
//   B = (76309 y + 32768 + 117504 u) >> 16
//   G = (76309 y + 32768 - 34903 u - 13954 v) >> 16
//   R = (76309 y + 32768 + 138453 v) >> 16
// each clamped to 0..255. The SIMD paths compute the same values in 16-bit
// lanes: 76309 y + 32768 = (y + Yh) 65536 + Yl and a colour term
// T = Th 65536 + Tl (0 <= Yl, Tl < 65536) give (v >> 16) = y + Yh + Th plus
// the carry of Yl + Tl. With the product y * 10773 = H 65536 + L (L the low
// 16 bits), Yh = H + (L >> 15) and Yl = L ^ 0x8000; the carry is set exactly
// when L > (Tl ^ 0x7FFF) as signed 16-bit numbers. Per pixel the colour
// terms come as Th and Tl ^ 0x7FFF, worked out once per colour row.

inline void Pixel(int Y, int P2, int P3, BYTE* b, BYTE* g, BYTE* r) {
  // The 32768 rounds to nearest. Y = 235 without colour gives 219 * 76309 = 16711671, which would
  // shift down to 254; with the 32768 it gives 255. Y = 16 gives 0.
  const int yp = (Y - 16) * 76309 + 32768;
  const int u = P2 - 128, v = P3 - 128;
  *b = static_cast<BYTE>(Clamp255((yp + 117504 * u) >> 16));
  *g = static_cast<BYTE>(Clamp255((yp - 34903 * u - 13954 * v) >> 16));
  *r = static_cast<BYTE>(Clamp255((yp + 138453 * v) >> 16));
}

// Highest instruction set allowed, for the whole process: 0 is SSE2, 1 adds SSSE3, 2 adds AVX2.
std::atomic<int> g_simdLimit{2};

#if defined(__SSE2__)
// The processor is asked once, but the limit is read at each call, so a change by LimitSimd takes
// effect from the next row.
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && g_simdLimit.load(std::memory_order_relaxed) >= 2;
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has && g_simdLimit.load(std::memory_order_relaxed) >= 1;
}

// Colour terms of eight samples: Th and Tl ^ 0x7FFF of the blue, green and
// red terms.
struct Terms8 {
  __m128i th[3], nt[3];
};

// Sign-extending each low half first keeps the pack from saturating. 0x00018000 comes out as
// 0x8000; packed directly it would become 0x7FFF.
inline __m128i Low16(__m128i a32lo, __m128i a32hi) {
  // The low 16 bits of eight 32-bit values, in order.
  a32lo = _mm_srai_epi32(_mm_slli_epi32(a32lo, 16), 16);
  a32hi = _mm_srai_epi32(_mm_slli_epi32(a32hi, 16), 16);
  return _mm_packs_epi32(a32lo, a32hi);
}

inline Terms8 ColourTerms8(__m128i p2, __m128i p3) {
  const __m128i k128 = _mm_set1_epi16(128), flip = _mm_set1_epi16(0x7FFF);
  const __m128i u = _mm_sub_epi16(p2, k128), v = _mm_sub_epi16(p3, k128);
  Terms8 t;
  // Blue: 117504 u = 2u 65536 - 13568 u.
  const __m128i bl = _mm_mullo_epi16(u, _mm_set1_epi16(-13568)), bh = _mm_mulhi_epi16(u, _mm_set1_epi16(-13568));
  // The factor is split because 117504 does not fit a signed 16-bit lane. For u = 10, -135680 has
  // the high half -3 and the low half 60928; adding 2u gives Th = 17, and 17 * 65536 + 60928 is
  // 1175040 = 117504 * 10.
  t.th[0] = _mm_add_epi16(_mm_add_epi16(u, u), bh);
  t.nt[0] = _mm_xor_si128(bl, flip);
  // Red: 138453 v = 2v 65536 + 7381 v.
  const __m128i rl = _mm_mullo_epi16(v, _mm_set1_epi16(7381)), rh = _mm_mulhi_epi16(v, _mm_set1_epi16(7381));
  t.th[2] = _mm_add_epi16(_mm_add_epi16(v, v), rh);
  t.nt[2] = _mm_xor_si128(rl, flip);
  // Green: -34903 u - 13954 v = -u 65536 + (30633 u - 13954 v).
  const __m128i uvLo = _mm_unpacklo_epi16(u, v), uvHi = _mm_unpackhi_epi16(u, v);
  // Each 32-bit lane holds 30633 low and -13954 high, matching the u, v order of the unpacked
  // pairs. madd then gives the full 32-bit sum, which single 16-bit products could not hold.
  const __m128i k =
      _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(-13954)) << 16) | 30633u));
  const __m128i sLo = _mm_madd_epi16(uvLo, k), sHi = _mm_madd_epi16(uvHi, k);
  t.th[1] = _mm_sub_epi16(_mm_packs_epi32(_mm_srai_epi32(sLo, 16), _mm_srai_epi32(sHi, 16)), u);
  t.nt[1] = _mm_xor_si128(Low16(sLo, sHi), flip);
  return t;
}

// B, G, R of eight pixels (16-bit lanes, not yet clamped).
inline void Pixels8(__m128i y, const int16_t* terms, size_t stride, __m128i out[3]) {
  y = _mm_sub_epi16(y, _mm_set1_epi16(16));
  const __m128i L = _mm_mullo_epi16(y, _mm_set1_epi16(10773));
  const __m128i H = _mm_mulhi_epi16(y, _mm_set1_epi16(10773));
  // 76309 is 65536 + 10773, so y itself is the main part of the high half. The top bit of L is the
  // carry that adding 32768 causes. For Y = 235, y is 219, H is 35 and L is 65527, so base is 219
  // + 35 + 1 = 255.
  const __m128i base = _mm_add_epi16(_mm_add_epi16(y, H), _mm_srli_epi16(L, 15));
  for (int k = 0; k < 3; ++k) {
    // Aligned loads: the term arrays must start on a 16-byte boundary, and g steps of eight terms
    // keep it.
    const __m128i th = _mm_load_si128(reinterpret_cast<const __m128i*>(terms + 2 * k * stride));
    const __m128i nt = _mm_load_si128(reinterpret_cast<const __m128i*>(terms + (2 * k + 1) * stride));
    // The comparison yields -1 in lanes with a carry, so subtracting it adds one.
    out[k] = _mm_sub_epi16(_mm_add_epi16(base, th), _mm_cmpgt_epi16(L, nt));
  }
}

inline void Store32x8(const __m128i c[3], BYTE* out) {
  // Packing with unsigned saturation is also the clamp to 0..255 that Pixels8 leaves undone.
  const __m128i bg = _mm_packus_epi16(c[0], c[1]);                    // B0..7 G0..7
  const __m128i ra = _mm_packus_epi16(c[2], _mm_set1_epi16(255));     // R0..7 FF
  const __m128i bg16 = _mm_unpacklo_epi8(bg, _mm_srli_si128(bg, 8));  // B G pairs
  const __m128i ra16 = _mm_unpacklo_epi8(ra, _mm_srli_si128(ra, 8));  // R FF pairs
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bg16, ra16));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(bg16, ra16));
}

inline void Store24Sse2(const __m128i c[3], BYTE* out) {
  alignas(16) uint8_t t[32];
  _mm_store_si128(reinterpret_cast<__m128i*>(t), _mm_packus_epi16(c[0], c[1]));
  _mm_store_si128(reinterpret_cast<__m128i*>(t + 16), _mm_packus_epi16(c[2], c[2]));
  // SSE2 has no free byte shuffle, so the three colours are interleaved one pixel at a time from a
  // small buffer.
  for (int i = 0; i < 8; ++i) {
    out[3 * i] = t[i];
    out[3 * i + 1] = t[8 + i];
    out[3 * i + 2] = t[16 + i];
  }
}

__attribute__((target("ssse3"), always_inline)) inline void Store24Ssse3(const __m128i c[3], BYTE* out) {
  const __m128i p01 = _mm_packus_epi16(c[0], c[1]), p2 = _mm_packus_epi16(c[2], c[2]);
  // In a and cc, indexes 0 to 7 pick blue and 8 to 15 green; b and e pick red. An index of -1
  // gives a zero byte, so the two shuffles can be joined with OR. Together the stores write
  // exactly 24 bytes, which keeps the last group of a row inside its output.
  const __m128i a = _mm_setr_epi8(0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5);
  const __m128i b = _mm_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1);
  const __m128i cc = _mm_setr_epi8(13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i e = _mm_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_shuffle_epi8(p01, a), _mm_shuffle_epi8(p2, b)));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16),
                   _mm_or_si128(_mm_shuffle_epi8(p01, cc), _mm_shuffle_epi8(p2, e)));
}

// Eight pixels a step: `groups` luma blocks of one row (luma: the row inside
// the first block), their colour terms from x = 0, bytes per pixel 3 or 4.
#define DVR_GROUPS8(STORE24)                                                                        \
  for (int g = 0; g < groups; ++g) {                                                                \
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + 64 * g));             \
    __m128i c[3];                                                                                   \
    Pixels8(y, terms + 8 * g, stride, c);                                                           \
    if (kBytes == 4)                                                                                \
      Store32x8(c, out + 32 * g);                                                                   \
    else                                                                                            \
      STORE24(c, out + 24 * g);                                                                     \
    if (luma8) _mm_storel_epi64(reinterpret_cast<__m128i*>(luma8 + 8 * g), _mm_packus_epi16(y, y)); \
  }

// Planes are stored block after block, 64 samples each, so the same row of the next block lies 64
// samples on, not 8. The groups cover whole blocks only; the caller handles the pixels left over.
template <int kBytes>
void RowSse2(const int16_t* luma, const int16_t* terms, size_t stride, int groups, BYTE* out, BYTE* luma8) {
  DVR_GROUPS8(Store24Sse2)
}

// The SSSE3 target must stay on this function: an always_inline function with that target can only
// be inlined into a caller that has it too.
template <int kBytes>
__attribute__((target("ssse3"))) void RowSsse3(const int16_t* luma, const int16_t* terms, size_t stride, int groups,
                                               BYTE* out, BYTE* luma8) {
  DVR_GROUPS8(Store24Ssse3)
}
#undef DVR_GROUPS8

// Sixteen pixels (two luma blocks) a step; an odd last block takes the
// eight-pixel step.
template <int kBytes>
__attribute__((target("avx2"))) void RowAvx2(const int16_t* luma, const int16_t* terms, size_t stride, int groups,
                                             BYTE* out, BYTE* luma8) {
  const __m256i k16 = _mm256_set1_epi16(16), k10773 = _mm256_set1_epi16(10773);
  const __m256i ff = _mm256_set1_epi16(255);
  int g = 0;
  for (; g + 2 <= groups; g += 2) {
    const __m128i y0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + 64 * g));
    const __m128i y1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(luma + 64 * g + 64));
    // The low half holds the row of one block and the high half the row of its right neighbour, so
    // the sixteen lanes are sixteen pixels in picture order.
    const __m256i yRaw = _mm256_inserti128_si256(_mm256_castsi128_si256(y0), y1, 1);
    const __m256i y = _mm256_sub_epi16(yRaw, k16);
    const __m256i L = _mm256_mullo_epi16(y, k10773), H = _mm256_mulhi_epi16(y, k10773);
    const __m256i base = _mm256_add_epi16(_mm256_add_epi16(y, H), _mm256_srli_epi16(L, 15));
    __m256i c[3];
    for (int k = 0; k < 3; ++k) {
      // These loads need 32-byte alignment. It holds because m_Terms is aligned so, the stride is
      // 1536 bytes, and g is even here.
      const __m256i th = _mm256_load_si256(reinterpret_cast<const __m256i*>(terms + 2 * k * stride + 8 * g));
      const __m256i nt = _mm256_load_si256(reinterpret_cast<const __m256i*>(terms + (2 * k + 1) * stride + 8 * g));
      c[k] = _mm256_sub_epi16(_mm256_add_epi16(base, th), _mm256_cmpgt_epi16(L, nt));
    }
    if (kBytes == 4) {
      const __m256i bg = _mm256_packus_epi16(c[0], c[1]);  // per half: B0..7 G0..7
      const __m256i ra = _mm256_packus_epi16(c[2], ff);
      const __m256i bg16 = _mm256_unpacklo_epi8(bg, _mm256_srli_si256(bg, 8));
      const __m256i ra16 = _mm256_unpacklo_epi8(ra, _mm256_srli_si256(ra, 8));
      // AVX2 unpacks within each 128-bit half, so lo holds pixels 0-3 and 8-11, and hi holds 4-7
      // and 12-15. The permutes below restore the order: 0x20 joins the low halves (0-7), 0x31 the
      // high halves (8-15).
      const __m256i lo = _mm256_unpacklo_epi16(bg16, ra16), hi = _mm256_unpackhi_epi16(bg16, ra16);
      BYTE* o = out + 32 * g;
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_permute2x128_si256(lo, hi, 0x20));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), _mm256_permute2x128_si256(lo, hi, 0x31));
    } else {
      const __m256i p01 = _mm256_packus_epi16(c[0], c[1]);
      const __m256i p2 = _mm256_packus_epi16(c[2], c[2]);
      const __m256i a = _mm256_setr_epi8(0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5,  //
                                         0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5);
      const __m256i b = _mm256_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1,  //
                                         -1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1);
      const __m256i cc = _mm256_setr_epi8(13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                          13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
      const __m256i e = _mm256_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                         -1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1);
      const __m256i first = _mm256_or_si256(_mm256_shuffle_epi8(p01, a), _mm256_shuffle_epi8(p2, b));
      const __m256i rest = _mm256_or_si256(_mm256_shuffle_epi8(p01, cc), _mm256_shuffle_epi8(p2, e));
      BYTE* o = out + 24 * g;
      // Each half yields its own 24 bytes, stored as 16 + 8, so the second half starts at byte 24
      // and the pair fills 48 bytes.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(first));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 16), _mm256_castsi256_si128(rest));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 24), _mm256_extracti128_si256(first, 1));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 40), _mm256_extracti128_si256(rest, 1));
    }
    if (luma8) {
      const __m256i l8 = _mm256_packus_epi16(yRaw, yRaw);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(luma8 + 8 * g), _mm256_castsi256_si128(l8));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(luma8 + 8 * g + 8), _mm256_extracti128_si256(l8, 1));
    }
  }
  // A width of 360 has 45 groups: 22 pairs and this single one. The pointers move on by g groups,
  // 64 samples each for luma but 8 for the terms, which are stored in pixel order.
  if (g < groups)
    RowSsse3<kBytes>(luma + 64 * g, terms + 8 * g, stride, 1, out + kBytes * 8 * g, luma8 ? luma8 + 8 * g : nullptr);
}

// The colour terms of two colour blocks' rows (sixteen samples), each
// repeated for the two pixels it colours, stored from dst on.
__attribute__((target("avx2"))) void HalfTermsAvx2(const int16_t* p2Row, const int16_t* p3Row, int16_t* dst,
                                                   size_t stride) {
  const __m256i k128 = _mm256_set1_epi16(128), flip = _mm256_set1_epi16(0x7FFF);
  const __m256i p2 =
      _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p2Row))),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(p2Row + 64)), 1);
  const __m256i p3 =
      _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p3Row))),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(p3Row + 64)), 1);
  const __m256i u = _mm256_sub_epi16(p2, k128), v = _mm256_sub_epi16(p3, k128);
  // Order of the six arrays: Th, then the flipped Tl, for blue, green and red. Pixels8 and RowAvx2
  // index them as 2k and 2k + 1, so this order and the one in MakeTerms must agree.
  __m256i t[6];
  const __m256i kb = _mm256_set1_epi16(-13568), kr = _mm256_set1_epi16(7381);
  t[0] = _mm256_add_epi16(_mm256_add_epi16(u, u), _mm256_mulhi_epi16(u, kb));
  t[1] = _mm256_xor_si256(_mm256_mullo_epi16(u, kb), flip);
  t[4] = _mm256_add_epi16(_mm256_add_epi16(v, v), _mm256_mulhi_epi16(v, kr));
  t[5] = _mm256_xor_si256(_mm256_mullo_epi16(v, kr), flip);
  const __m256i k =
      _mm256_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(-13954)) << 16) | 30633u));
  const __m256i sLo = _mm256_madd_epi16(_mm256_unpacklo_epi16(u, v), k);
  const __m256i sHi = _mm256_madd_epi16(_mm256_unpackhi_epi16(u, v), k);
  t[2] = _mm256_sub_epi16(_mm256_packs_epi32(_mm256_srai_epi32(sLo, 16), _mm256_srai_epi32(sHi, 16)), u);
  const __m256i lo16 = _mm256_srai_epi32(_mm256_slli_epi32(sLo, 16), 16);
  const __m256i hi16 = _mm256_srai_epi32(_mm256_slli_epi32(sHi, 16), 16);
  t[3] = _mm256_xor_si256(_mm256_packs_epi32(lo16, hi16), flip);
  for (int j = 0; j < 6; ++j) {
    // Unpacking a register with itself doubles each sample. The permutes then undo the split into
    // halves, so the 32 terms lie in pixel order.
    const __m256i lo = _mm256_unpacklo_epi16(t[j], t[j]), hi = _mm256_unpackhi_epi16(t[j], t[j]);
    int16_t* d = dst + j * stride;
    _mm256_store_si256(reinterpret_cast<__m256i*>(d), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_store_si256(reinterpret_cast<__m256i*>(d + 16), _mm256_permute2x128_si256(lo, hi, 0x31));
  }
}
#endif

// The picture rows of decoded planes as pixels: colour terms worked out once
// per colour row, eight or sixteen pixels a step where the colour samples
// exist, the formula itself for the rest of a row.
class RowWriter {
 public:
  // The widest row, 720 pixels at a quarter of the colour resolution, has 180 samples, 184 in
  // whole blocks, and so 736 terms.
  static constexpr size_t kStride = 768;  // terms per array: a padded row and more

  explicit RowWriter(const codec::Geometry& g, const int16_t* luma, const int16_t* p2, const int16_t* p3)
      : m_Geo(g), m_pLuma(luma), m_pP2(p2), m_pP3(p3), m_bChroma(g.chromaBlocks > 0) {}

  // Row y of the picture (0 = top) as width pixels of kBytes bytes (blue,
  // green, red[, 255]) at out, and its luma as bytes at luma8 when given.
  template <int kBytes>
  void Row(int y, BYTE* out, BYTE* luma8) {
    const int w = m_Geo.width, d = m_Geo.divisor;
    // Finds the block row, then the row inside the block. With a padded width of 320, row 10
    // starts at 1 * 40 * 64 + 2 * 8 = 2576.
    const int16_t* lumaRow = m_pLuma + (y >> 3) * (m_Geo.paddedWidth >> 3) * 64 + (y & 7) * 8;
    const int16_t *p2Row = nullptr, *p3Row = nullptr;
    if (m_bChroma) {
      // Picture rows beyond the colour plane reuse its last row.
      const int cy = std::min(y / d, m_Geo.chromaHeight - 1);
      const size_t off = static_cast<size_t>((cy >> 3) * (m_Geo.chromaWidth >> 3) * 64 + (cy & 7) * 8);
      p2Row = m_pP2 + off;
      p3Row = m_pP3 + off;
#if defined(__SSE2__)
      // With divisor 2, two picture rows share a colour row, so the second one finds its terms
      // ready. The cache holds for one frame only, as it does not notice new samples in the same
      // row; each frame's Output makes its own writer.
      if (cy != m_nTermsRow) MakeTerms(p2Row, p3Row), m_nTermsRow = cy;
#endif
    }
    int x = 0;
#if defined(__SSE2__)
    // -2 marks the neutral terms as made, apart from -1 (nothing made) and real row numbers.
    if (!m_bChroma && m_nTermsRow != -2) MakeNeutralTerms(), m_nTermsRow = -2;
    const int groups = w >> 3;
    if (HasAvx2())
      RowAvx2<kBytes>(lumaRow, Terms(), kStride, groups, out, luma8);
    else if (HasSsse3())
      RowSsse3<kBytes>(lumaRow, Terms(), kStride, groups, out, luma8);
    else
      RowSse2<kBytes>(lumaRow, Terms(), kStride, groups, out, luma8);
    // The loop below goes on where the groups stopped. A width of 356 has 44 groups, so pixels 352
    // to 355 are done singly. Without SSE2 it does the whole row.
    x = groups * 8;
#endif
    const int cxLast = m_Geo.chromaWidth - 1;
    for (; x < w; ++x) {
      const int Y = lumaRow[(x >> 3) * 64 + (x & 7)];
      int P2 = 128, P3 = 128;
      if (m_bChroma) {
        // Pixels to the right of the colour plane take its last sample.
        const int cx = std::min(x / d, cxLast);
        const size_t at = static_cast<size_t>((cx >> 3) * 64 + (cx & 7));
        P2 = p2Row[at];
        P3 = p3Row[at];
      }
      BYTE* px = out + kBytes * x;
      Pixel(Y & 0xFF, P2, P3, px, px + 1, px + 2);
      if (kBytes == 4) px[3] = 255;
      if (luma8) luma8[x] = static_cast<BYTE>(Y);
    }
  }

 private:
#if defined(__SSE2__)
  int16_t* Terms() { return m_Terms; }

  // Colour terms of every pixel of the colour row (each sample repeated
  // divisor times), for the whole groups of pixels whose samples exist.
  void MakeTerms(const int16_t* p2Row, const int16_t* p3Row) {
    const int d = m_Geo.divisor;
    const int blocks = m_Geo.chromaWidth >> 3;
    int b = 0;
    // Takes two colour blocks at a time, for divisor 2 only. An odd last block, divisor 4 and
    // machines without AVX2 use the loop below, which starts at the b reached here.
    if (d == 2 && HasAvx2())
      for (; b + 2 <= blocks; b += 2) HalfTermsAvx2(p2Row + 64 * b, p3Row + 64 * b, m_Terms + 16 * b, kStride);
    for (; b < blocks; ++b) {
      const __m128i p2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p2Row + 64 * b));
      const __m128i p3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p3Row + 64 * b));
      const Terms8 t = ColourTerms8(p2, p3);
      for (int k = 0; k < 3; ++k) {
        const __m128i v[2] = {t.th[k], t.nt[k]};
        for (int j = 0; j < 2; ++j) {
          // One colour block of eight samples covers 8 * d pixels, 16 or 32, so that is the
          // distance between blocks in the term arrays.
          int16_t* dst = m_Terms + (2 * k + j) * kStride + 8 * d * b;
          const __m128i lo = _mm_unpacklo_epi16(v[j], v[j]), hi = _mm_unpackhi_epi16(v[j], v[j]);
          if (d == 2) {
            _mm_store_si128(reinterpret_cast<__m128i*>(dst), lo);
            _mm_store_si128(reinterpret_cast<__m128i*>(dst + 8), hi);
          } else {
            // lo already holds each sample twice. Unpacking it as 32-bit pairs doubles that again,
            // giving four equal terms for four pixels.
            _mm_store_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi32(lo, lo));
            _mm_store_si128(reinterpret_cast<__m128i*>(dst + 8), _mm_unpackhi_epi32(lo, lo));
            _mm_store_si128(reinterpret_cast<__m128i*>(dst + 16), _mm_unpacklo_epi32(hi, hi));
            _mm_store_si128(reinterpret_cast<__m128i*>(dst + 24), _mm_unpackhi_epi32(hi, hi));
          }
        }
      }
    }
  }

  // No colour planes: every sample counts as 128.
  void MakeNeutralTerms() {
    // A sample of 128 makes u and v zero, so Th and Tl are both 0. The flipped low half is 0x7FFF,
    // which no signed 16-bit L exceeds, so no carry is added.
    for (int k = 0; k < 3; ++k) {
      std::fill(m_Terms + 2 * k * kStride, m_Terms + (2 * k + 1) * kStride, int16_t{0});
      std::fill(m_Terms + (2 * k + 1) * kStride, m_Terms + (2 * k + 2) * kStride, int16_t{0x7FFF});
    }
  }

  alignas(32) int16_t m_Terms[6 * kStride];
  int m_nTermsRow = -1;
#endif
  const codec::Geometry& m_Geo;
  const int16_t* m_pLuma;
  const int16_t* m_pP2;
  const int16_t* m_pP3;
  bool m_bChroma;
};

}  // namespace

// Where the rows of a decoded picture go, a block row of colour at a time.
struct CFrameCodec::Output {
  enum Kind { k24, kYuy2, k32 };
  Kind kind = k24;
  BYTE* lumaOut = nullptr;
  const Rgb32Target* target = nullptr;
  int done = 0;  // picture rows (k24) or target rows (k32) written
  int lastRow = -1;
  std::unique_ptr<RowWriter> writer;
  // One source row at full width, before it is scaled to the target's columns. Rows are at most
  // 720 pixels wide.
  alignas(32) uint32_t temp[768];

  // Picture rows below end have their planes complete.
  void Rows(CFrameCodec& codec, int end) {
    const codec::Geometry& g = codec.m_Geo;
    // YUY2 is written by WritePictureYuy2 once all planes are decoded.
    if (kind == kYuy2) return;
    // Made at the first call rather than with the Output, because RowWriter's constructor looks at
    // the geometry, which DecodeFrame sets first.
    if (!writer) writer = std::make_unique<RowWriter>(g, codec.m_pLuma, codec.m_pPlane2, codec.m_pPlane3);
    if (kind == k24) {
      for (; done < end; ++done) {
        // The 24-bit picture is stored bottom-up: at 320 x 240, row 0 goes to byte 239 * 960 =
        // 229440. The luma copy is top-down.
        BYTE* out = codec.m_pOutput + static_cast<size_t>(g.height - 1 - done) * g.width * 3;
        writer->Row<3>(done, out, lumaOut ? lumaOut + static_cast<size_t>(done) * g.width : nullptr);
      }
      return;
    }
    const Rgb32Target& t = *target;
    for (; done < t.height; ++done) {
      const int y = t.rows ? t.rows[done] : done;
      // This source row is not decoded yet. done keeps its value, so the next call goes on with
      // the same target row.
      if (y >= end) return;
      BYTE* out = t.bits + t.stride * static_cast<size_t>(done);
      // When the picture is enlarged, several target rows can show one source row, and the
      // finished row above is copied. lastRow starts at -1, so the first target row does not take
      // this path.
      if (y == lastRow) {
        std::memcpy(out, out - t.stride, static_cast<size_t>(t.width) * 4);
        continue;
      }
      if (t.columns) {
        writer->Row<4>(y, reinterpret_cast<BYTE*>(temp), nullptr);
        t.columns->ScaleRow(temp, reinterpret_cast<uint32_t*>(out));
      } else {
        writer->Row<4>(y, out, nullptr);
      }
      lastRow = y;
    }
  }
};

// Affects every decoder in the process, not just one object.
void CFrameCodec::LimitSimd(int level) { g_simdLimit = level; }

CFrameCodec::CFrameCodec() : m_pMaskFlags(new uint8_t[kMaskFlags]()) {
  codec::Geometry::For(320, 240, kSamplingHalf, &m_Geo);
  m_Geo.sampling = 6;  // no frame seen yet
  // Builds the shared tables now, so the first frame does not have to wait for them.
  Tables();
}

CFrameCodec::~CFrameCodec() = default;

// Only the pointers are kept: the caller owns the buffers and must keep them alive while frames
// are decoded.
void CFrameCodec::Attach(BYTE* output, int16_t* luma, int16_t* plane2, int16_t* plane3) {
  m_pOutput = output;
  m_pLuma = luma;
  m_pPlane2 = plane2;
  m_pPlane3 = plane3;
}

void CFrameCodec::AttachOwnBuffers() {
  m_pOwnOutput.reset(new BYTE[kOutputSize]);
  // One allocation holds the three planes in the order luma, second, third, and Attach receives
  // pointers into it.
  m_pOwnPlanes.reset(new int16_t[FrameReferences::kLumaSamples + 2 * FrameReferences::kChromaSamples]);
  int16_t* p = m_pOwnPlanes.get();
  Attach(m_pOwnOutput.get(), p, p + FrameReferences::kLumaSamples,
         p + FrameReferences::kLumaSamples + FrameReferences::kChromaSamples);
}

// Blocks first .. first + count - 1 of a plane. kClamp stores the samples
// clamped to 0..255; kLumaInter adds the reference to the blocks the mask
// predicts; kChromaInter adds it to every block.
template <CFrameCodec::Store kStore>
void CFrameCodec::DecodeBlocks(int16_t* plane, int first, int count, const void* dcTable, const void* acTable,
                               const uint16_t* quant, const int16_t* ref) {
  const HuffTable& dcT = *static_cast<const HuffTable*>(dcTable);
  const HuffTable& acT = *static_cast<const HuffTable*>(acTable);
  const HuffTables& all = Tables();
  // The fast table is chosen by address, so acTable must point to one of the shared tables of
  // Tables(). A copy of the luma table would be paired with the chroma entries.
  const AcFast* acFast = &acT == &all.acLuma ? all.acLumaFast : all.acChromaFast;
  int16_t* blk = m_Block;
  // The bit reader lives in locals here so that it stays in registers.
  uint64_t bits = m_nBits;
  int count8 = m_nBitCount;
  const BYTE* rd = m_pRead;
  const BYTE* const end = m_pEnd;
  auto refill = [&] {
    if (end - rd >= 8) {
      // Loads eight bytes but counts only whole ones that fit: with 20 bits held, (63 - 20) >> 3 =
      // 5 bytes raise the count to 60. The bits of the next byte that also got in are the same
      // ones the next refill ORs there, so they do no harm.
      bits |= LoadBE64(rd) >> count8;
      const int bytes = (63 - count8) >> 3;
      rd += bytes;
      count8 += bytes * 8;
    } else {
      // Near the end: past the data every bit reads as zero.
      while (count8 <= 56) {
        // Reading stops at end. A stream that runs out still fills every block and is not reported
        // as an error.
        const uint64_t b = rd < end ? *rd++ : 0;
        bits |= b << (56 - count8);
        count8 += 8;
      }
    }
  };
  auto receive = [&](int s) {
    // Needed because a shift by 64 would be undefined.
    if (s == 0) return 0;
    int v = static_cast<int>(bits >> (64 - s));
    bits <<= s;
    count8 -= s;
    // The lower half of the range stands for negative values: with three bits, 5 stays 5 and 2
    // becomes 2 - 7 = -5.
    if (v < (1 << (s - 1))) v += 1 - (1 << s);
    return v;
  };
  int16_t pred = m_nDcPred;
  for (int n = first; n < first + count; ++n) {
#if defined(__SSE2__)
    for (int i = 0; i < 64; i += 8) _mm_store_si128(reinterpret_cast<__m128i*>(blk + i), _mm_setzero_si128());
#else
    std::memset(blk, 0, sizeof m_Block);
#endif
    // 32 bits are enough for one coefficient: the longest code has 16 bits, and the four-bit AC
    // size allows at most 15 more.
    if (count8 < 32) refill();
    uint32_t e = Lookup(dcT, bits);
    // Without a valid code the block stays zero, no bits are consumed and the prediction is
    // unchanged.
    if (e) {
      int len = static_cast<int>(e >> 8);
      bits <<= len;
      count8 -= len;
      const int diff = receive(static_cast<int>(e & 0xFF));
      // The stream holds the difference from the previous block's DC value. The casts make an
      // overflow wrap to 16 bits.
      pred = static_cast<int16_t>(static_cast<uint16_t>(pred + diff));
      blk[0] = static_cast<int16_t>(static_cast<uint16_t>(pred * quant[0]));
      bool onlyDc = true;
      for (int k = 1; k < 64; ++k) {
        if (count8 < 32) refill();
        const AcFast& f = acFast[bits >> (64 - kFastBits)];
        int r, s, v;
        if (f.totalLength) {
          // The code and its extra bits at once (the extra bits stay unread
          // when the run leaves the block).
          r = f.run;
          k += r;
          if (k > 63) {
            bits <<= f.codeLength;
            count8 -= f.codeLength;
            break;
          }
          bits <<= f.totalLength;
          count8 -= f.totalLength;
          v = f.value;
        } else {
          if (f.codeLength) {
            len = f.codeLength, r = f.run, s = f.size;
          } else {
            e = Lookup(acT, bits);
            // No valid code ends the block, but the coefficients read so far are kept.
            if (!e) break;
            len = static_cast<int>(e >> 8), r = (e >> 4) & 0x0F, s = e & 0x0F;
          }
          bits <<= len;
          count8 -= len;
          if (!s) {
            // Size 0 with any run other than 15 ends the block. Run 15 skips sixteen zeros:
            // fifteen here and one by the loop's increment.
            if (r != 15) break;
            k += 15;
            continue;
          }
          k += r;
          if (k > 63) break;
          v = receive(s);
        }
        // k counts in zig-zag order, while the block and the quantisation table are both in
        // natural order, so both use pos.
        const int pos = codec::kZigZag[k];
        blk[pos] = static_cast<int16_t>(static_cast<uint16_t>(v * quant[pos]));
        onlyDc = false;
      }
      // A block with no other coefficient is one flat value, so the full transform is skipped.
      if (onlyDc) {
        const int16_t v = codec::IdctDcOnly(blk[0]);
#if defined(__SSE2__)
        const __m128i vv = _mm_set1_epi16(v);
        for (int i = 0; i < 64; i += 8) _mm_store_si128(reinterpret_cast<__m128i*>(blk + i), vv);
#else
        for (int i = 0; i < 64; ++i) blk[i] = v;
#endif
      } else {
        codec::Idct8x8(blk);
      }
    }
    int16_t* dst = plane + 64 * n;
    // n counts blocks from the start of the plane, not from first, so the mask flag, the reference
    // and the target all refer to the same block.
    const bool addRef = kStore == Store::kChromaInter || (kStore == Store::kLumaInter && m_pMaskFlags[n]);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(255);
    for (int i = 0; i < 64; i += 8) {
      __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(blk + i));
      // The saturating add cannot wrap: 32700 + 255 stops at 32767 and is clamped to 255, where a
      // plain add would turn negative and end as 0.
      if (addRef) v = _mm_adds_epi16(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(ref + 64 * n + i)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_min_epi16(_mm_max_epi16(v, zero), top));
    }
#else
    for (int i = 0; i < 64; ++i) dst[i] = Clamp255(addRef ? blk[i] + ref[64 * n + i] : blk[i]);
#endif
  }
  // Handing the reader's state back lets the next call go on at the very next bit, which the
  // row-by-row decoding of the third plane needs.
  m_nDcPred = pred;
  m_nBits = bits;
  m_nBitCount = count8;
  m_pRead = rd;
}

// Validates a frame without changing the decoder, so a rejected frame leaves the last picture and
// the references as they were. Inter frames also need a filled reference of the same width, height
// and sampling.
int CFrameCodec::Check(const BYTE* data, size_t size, FrameReferences* refs, codec::Geometry* geo, size_t* pos) const {
  if (!m_pLuma || !m_pPlane2 || !m_pPlane3) return kUnsupported;
  PictureHeader h;
  if (!PictureHeader::Read(data, size, &h)) return kBadHeader;
  // The size limits also keep the decoded rows within the fixed row arrays of RowWriter and
  // Output.
  if (h.width == 0 || h.height == 0 || h.width > codec::kMaxWidth || h.height > codec::kMaxHeight) return kBadHeader;
  if (!codec::Geometry::For(h.width, h.height, h.sampling, geo)) return kUnsupported;
  *pos = PictureHeader::kSize;
  if (h.frameType == kFrameInter) {
    const size_t m = static_cast<size_t>(geo->MaskBytes());
    if (size - *pos < m) return kBadHeader;
    if (!refs || !refs->Complete() || !refs->Filled()) return kNoReference;
    if (refs->width != geo->width || refs->height != geo->height || refs->sampling != geo->sampling)
      return kReferenceMismatch;
  }
  return kOk;
}

// Expects arguments that passed Check; it does not test the header again.
void CFrameCodec::DecodeFrame(const BYTE* data, size_t size, size_t pos, const codec::Geometry& geo,
                              FrameReferences* refs, Output& out) {
  PictureHeader h;
  PictureHeader::Read(data, size, &h);
  m_Geo = geo;
  m_nQuality = h.quality;
  m_nFrameType = h.frameType;
  const bool inter = h.frameType == kFrameInter;
  if (inter) {
    const BYTE* mask = data + pos;
    // One bit per luma block, lowest bit first: block 10 is bit 2 of byte 1. A set bit means the
    // reference is added to that block.
    for (int n = 0; n < geo.lumaBlocks; ++n) m_pMaskFlags[n] = (mask[n >> 3] >> (n & 7)) & 1;
    pos += static_cast<size_t>(geo.MaskBytes());
  }
  // Scaling depends only on the percentage, so the tables are rebuilt only when it changes, not
  // for every frame.
  if (m_nQuantQuality != codec::QualityPercent(h.quality)) {
    codec::ScaledQuant(codec::kLumaQuant, h.quality, m_LumaQuant);
    codec::ScaledQuant(codec::kChromaQuant, h.quality, m_ChromaQuant);
    m_nQuantQuality = codec::QualityPercent(h.quality);
  }

  // The reader starts empty behind the header and mask. It is not reset between planes, as they
  // form one continuous bit stream; only the DC prediction restarts at 0 for each plane.
  m_nBits = 0;
  m_nBitCount = 0;
  m_pRead = data + pos;
  m_pEnd = data + size;
  const HuffTables& t = Tables();

  m_nDcPred = 0;
  if (inter)
    DecodeBlocks<Store::kLumaInter>(m_pLuma, 0, geo.lumaBlocks, &t.dcLuma, &t.acLuma, m_LumaQuant, refs->y);
  else
    DecodeBlocks<Store::kClamp>(m_pLuma, 0, geo.lumaBlocks, &t.dcLuma, &t.acLuma, m_LumaQuant, nullptr);
  m_nDcPred = 0;
  if (inter)
    DecodeBlocks<Store::kChromaInter>(m_pPlane2, 0, geo.chromaBlocks, &t.dcChroma, &t.acChroma, m_ChromaQuant,
                                      refs->p2);
  else
    DecodeBlocks<Store::kClamp>(m_pPlane2, 0, geo.chromaBlocks, &t.dcChroma, &t.acChroma, m_ChromaQuant, nullptr);
  // The last plane a block row at a time, each followed by the picture rows
  // whose colour it completes.
  m_nDcPred = 0;
  const int perRow = geo.chromaWidth >> 3;
  // Zero without colour planes; the loop is then skipped and the final Rows call writes the whole
  // picture.
  const int blockRows = perRow ? geo.chromaBlocks / perRow : 0;
  for (int r = 0; r < blockRows; ++r) {
    if (inter)
      DecodeBlocks<Store::kChromaInter>(m_pPlane3, r * perRow, perRow, &t.dcChroma, &t.acChroma, m_ChromaQuant,
                                        refs->p3);
    else
      DecodeBlocks<Store::kClamp>(m_pPlane3, r * perRow, perRow, &t.dcChroma, &t.acChroma, m_ChromaQuant, nullptr);
    // With divisor 2, the first block row completes picture rows 0 to 15, and end is 16. The last
    // block row passes the full height, so rows that reuse the last colour row are written too.
    out.Rows(*this, r + 1 == blockRows ? geo.height : std::min(geo.height, 8 * (r + 1) * geo.divisor));
  }
  out.Rows(*this, geo.height);

  // Only intra frames replace the references. Inter frames leave them alone, so each one builds on
  // the last stored intra frame and not on the inter frame before it.
  if (h.frameType == kFrameIntra && refs && refs->Complete()) {
    const size_t lumaSamples = static_cast<size_t>(geo.paddedWidth) * geo.paddedHeight;
    const size_t chromaSamples = static_cast<size_t>(geo.chromaWidth) * geo.chromaHeight;
    std::memcpy(refs->y, m_pLuma, lumaSamples * sizeof(int16_t));
    std::memcpy(refs->p2, m_pPlane2, chromaSamples * sizeof(int16_t));
    std::memcpy(refs->p3, m_pPlane3, chromaSamples * sizeof(int16_t));
    refs->width = geo.width;
    refs->height = geo.height;
    refs->sampling = geo.sampling;
  }
}

int CFrameCodec::Decode(const BYTE* data, size_t size, FrameReferences* refs, int outputMode, BYTE** picture,
                        int* width, int* height, int* frameType, BYTE* lumaOut) {
  // Everything is checked before any buffer is written.
  if (outputMode != 1 && outputMode != 2) return kUnsupported;
  if (!m_pOutput) return kUnsupported;
  codec::Geometry geo;
  size_t pos = 0;
  const int r = Check(data, size, refs, &geo, &pos);
  if (r != kOk) return r;
  Output out;
  // Mode 2 writes rows while the third plane is decoded; mode 1 converts the whole picture
  // afterwards.
  out.kind = outputMode == 2 ? Output::k24 : Output::kYuy2;
  out.lumaOut = lumaOut;
  DecodeFrame(data, size, pos, geo, refs, out);
  if (outputMode == 1) WritePictureYuy2(lumaOut);
  // The caller gets the attached output buffer itself, not a copy, so the next Decode overwrites
  // the picture.
  if (picture) *picture = m_pOutput;
  if (width) *width = geo.width;
  if (height) *height = geo.height;
  if (frameType) *frameType = m_nFrameType;
  return kOk;
}

int CFrameCodec::Decode32(const BYTE* data, size_t size, FrameReferences* refs, const Rgb32Target& target, int* width,
                          int* height) {
  codec::Geometry geo;
  size_t pos = 0;
  const int r = Check(data, size, refs, &geo, &pos);
  if (r != kOk) return r;
  if (!target.bits || target.width <= 0 || target.height <= 0 || target.stride < static_cast<size_t>(target.width) * 4)
    return kUnsupported;
  // A column scaler must match both the picture's width and the target's. Without one, pixels are
  // copied one to one and the widths must be equal.
  if (target.columns ? (!target.columns->Ready() || target.columns->SourceWidth() != geo.width ||
                        target.columns->TargetWidth() != target.width)
                     : target.width != geo.width)
    return kUnsupported;
  // Row numbers must lie in the picture and must not go back, because Output fills the target from
  // top to bottom while decoding and waits at the first source row that is not ready. Repeats are
  // allowed.
  if (target.rows) {
    for (int y = 0; y < target.height; ++y)
      if (target.rows[y] < 0 || target.rows[y] >= geo.height || (y > 0 && target.rows[y] < target.rows[y - 1]))
        return kUnsupported;
  } else if (target.height != geo.height) {
    return kUnsupported;
  }
  auto out = std::make_unique<Output>();
  out->kind = Output::k32;
  out->target = &target;
  DecodeFrame(data, size, pos, geo, refs, *out);
  if (width) *width = geo.width;
  if (height) *height = geo.height;
  return kOk;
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
    // Unlike the 24-bit picture, this one is top-down, two bytes a pixel.
    BYTE* out = m_pOutput + static_cast<size_t>(y) * w * 2;
    for (int x = 0; x < w; ++x) {
      const BYTE ys = static_cast<BYTE>(lumaRow[(x >> 3) * 64 + (x & 7)]);
      out[2 * x] = ys;
      if (lumaOut) lumaOut[static_cast<size_t>(y) * w + x] = ys;
      int c = 128;
      if (haveChroma) {
        // Both pixels of a pair use the sample of the even one: with divisor 2, x = 4 writes
        // sample 2 of the second plane and x = 5 sample 2 of the third. Without colour planes both
        // bytes are 128.
        const int cx = std::min((x & ~1) / d, cxLast);
        const size_t off = chromaRowOff + static_cast<size_t>((cx >> 3) * 64 + (cx & 7));
        c = (x & 1) ? m_pPlane3[off] : m_pPlane2[off];
      }
      out[2 * x + 1] = static_cast<BYTE>(c);
    }
  }
}
