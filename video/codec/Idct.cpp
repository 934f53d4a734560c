/*
 * Transforms an 8 x 8 coefficient block in place, first along the rows and then down the columns,
 * with an SSE2 version and a scalar one that mirror each other. The row tables already contain the
 * cosine factor of their row, so the column pass needs little more than tangents. The two versions
 * agree only while they skip the same zero rows, add in the same order and truncate at the same
 * points, so a change to one must be made in the other.
 */
#include "video/codec/Idct.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace codec {

// Row coefficients of the 16-bit row-column inverse DCT published in Intel
// Application Note AP-922, "A Fast Precise Implementation of 8x8 Discrete
// Cosine Transform Using the Streaming SIMD Extensions and MMX Instructions"
// (1999): entry k of group g is round(32768 cos(r pi/16) cos(k pi/16)) with
// r = 4, 1, 2, 3 for the groups, and k = 0 taking the k = 4 value.
const int16_t kIdctRowTable[4][8] = {
    {16384, 22725, 21407, 19266, 16384, 12873, 8867, 4520},
    {22725, 31521, 29692, 26722, 22725, 17855, 12299, 6270},
    {21407, 29692, 27969, 25172, 21407, 16819, 11585, 5906},
    {19266, 26722, 25172, 22654, 19266, 15137, 10426, 5315},
};
// Rows r and 8 - r share a group because cos((8 - r) pi/16) equals tan(r pi/16) cos(r pi/16): the
// table supplies the cosine, the column pass the tangent.
const uint8_t kIdctRowGroup[8] = {0, 1, 2, 3, 0, 3, 2, 1};
// Row 0's value carries the columns' rounding (32 << 11); the others
// correct the bias of the truncating shifts.
const int32_t kIdctRowRounder[8] = {65536, 3597, 2260, 1203, 0, 120, 512, 512};

namespace {

constexpr int kRowShift = 11;
constexpr int kColShift = 6;
constexpr int16_t kTan1 = 13036;     // tan(pi/16) * 65536
constexpr int16_t kTan2 = 27146;     // tan(2pi/16) * 65536
// tan(3pi/16) * 65536 is about 43790 and does not fit in int16_t, so the factor less one is stored
// and the column pass adds the input back.
constexpr int16_t kTan3m1 = -21746;  // (tan(3pi/16) - 1) * 65536
constexpr int16_t kCos4 = 23170;     // cos(pi/4) * 32768

inline int16_t Sat16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }
inline int16_t AddS(int16_t a, int16_t b) { return Sat16(int32_t(a) + b); }
inline int16_t SubS(int16_t a, int16_t b) { return Sat16(int32_t(a) - b); }
// Rounds toward minus infinity, as _mm_mulhi_epi16 does: MulHi(kTan1, -1) is -1, not 0.
inline int16_t MulHi(int16_t a, int16_t b) { return static_cast<int16_t>((int32_t(a) * b) >> 16); }

// Combines the even-indexed inputs into a0..a3 and the odd-indexed ones into b0..b3; output k is
// the sum and output 7 - k the difference of one pair. With only x[0] = 64 in row 0, each output
// is (16384 * 64 + 65536) >> 11 = 544.
void RowReference(int16_t* x, int row) {
  const int16_t* w = kIdctRowTable[kIdctRowGroup[row]];
  const int32_t r = kIdctRowRounder[row];
  // All inputs are read before the outputs overwrite them, and 64 bits hold the full sums, which
  // can exceed 32 bits before they are wrapped.
  const int64_t x0 = x[0], x1 = x[1], x2 = x[2], x3 = x[3], x4 = x[4], x5 = x[5], x6 = x[6], x7 = x[7];
  // Sums wrap at 32 bits like the packed multiply-add they stand for.
  auto wrap = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); };
  const int32_t a0 = wrap(w[0] * x0 + w[4] * x4 + w[2] * x2 + w[6] * x6 + r);
  const int32_t a1 = wrap(w[0] * x0 - w[4] * x4 + w[6] * x2 - w[2] * x6 + r);
  const int32_t a2 = wrap(w[0] * x0 - w[4] * x4 - w[6] * x2 + w[2] * x6 + r);
  const int32_t a3 = wrap(w[0] * x0 + w[4] * x4 - w[2] * x2 - w[6] * x6 + r);
  const int32_t b0 = wrap(w[1] * x1 + w[3] * x3 + w[5] * x5 + w[7] * x7);
  const int32_t b1 = wrap(w[3] * x1 - w[7] * x3 - w[1] * x5 - w[5] * x7);
  const int32_t b2 = wrap(w[5] * x1 - w[1] * x3 + w[7] * x5 + w[3] * x7);
  const int32_t b3 = wrap(w[7] * x1 - w[5] * x3 + w[3] * x5 - w[1] * x7);
  auto out = [](int32_t a, int32_t b, bool add) {
    const uint32_t s = add ? uint32_t(a) + uint32_t(b) : uint32_t(a) - uint32_t(b);
    return Sat16(static_cast<int32_t>(s) >> kRowShift);
  };
  x[0] = out(a0, b0, true);
  x[7] = out(a0, b0, false);
  x[1] = out(a1, b1, true);
  x[6] = out(a1, b1, false);
  x[2] = out(a2, b2, true);
  x[5] = out(a2, b2, false);
  x[3] = out(a3, b3, true);
  x[4] = out(a3, b3, false);
}

// Transforms one column, eight values spaced 8 apart. Because the additions saturate, regrouping
// them could change the result for large inputs. A column holding only x0 = 544 has a zero odd
// part and gives 544 >> 6 = 8 in each output.
void ColumnReference(int16_t* c) {
  const int16_t x0 = c[0], x1 = c[8], x2 = c[16], x3 = c[24], x4 = c[32], x5 = c[40], x6 = c[48], x7 = c[56];
  const int16_t u17 = AddS(x1, MulHi(kTan1, x7));
  const int16_t v17 = SubS(MulHi(kTan1, x1), x7);
  // Adding x3 undoes the minus one in kTan3m1: for x3 = 1000 the product is -332 and the result
  // 668.
  const int16_t t3x3 = AddS(x3, MulHi(kTan3m1, x3));
  const int16_t t3x5 = AddS(x5, MulHi(kTan3m1, x5));
  const int16_t u35 = AddS(x3, t3x5);
  const int16_t v35 = SubS(t3x3, x5);
  const int16_t u26 = AddS(x2, MulHi(kTan2, x6));
  const int16_t v26 = SubS(MulHi(kTan2, x2), x6);
  const int16_t b0 = AddS(u17, u35);
  const int16_t b3 = SubS(v17, v35);
  const int16_t u12 = SubS(u17, u35);
  const int16_t v12 = AddS(v17, v35);
  int16_t b1 = MulHi(AddS(u12, v12), kCos4);
  // kCos4 is scaled by 32768 while MulHi divides by 65536, so the product is doubled. This leaves
  // an even number: 1000 gives 353, then 706.
  b1 = AddS(b1, b1);
  int16_t b2 = MulHi(SubS(u12, v12), kCos4);
  b2 = AddS(b2, b2);
  const int16_t u04 = AddS(x0, x4);
  const int16_t v04 = SubS(x0, x4);
  const int16_t a0 = AddS(u04, u26);
  const int16_t a3 = SubS(u04, u26);
  const int16_t a1 = AddS(v04, v26);
  const int16_t a2 = SubS(v04, v26);
  c[0] = static_cast<int16_t>(AddS(a0, b0) >> kColShift);
  c[56] = static_cast<int16_t>(SubS(a0, b0) >> kColShift);
  c[8] = static_cast<int16_t>(AddS(a1, b1) >> kColShift);
  c[48] = static_cast<int16_t>(SubS(a1, b1) >> kColShift);
  c[16] = static_cast<int16_t>(AddS(a2, b2) >> kColShift);
  c[40] = static_cast<int16_t>(SubS(a2, b2) >> kColShift);
  c[24] = static_cast<int16_t>(AddS(a3, b3) >> kColShift);
  c[32] = static_cast<int16_t>(SubS(a3, b3) >> kColShift);
}

bool RowIsZero(const int16_t* x) { return (x[0] | x[1] | x[2] | x[3] | x[4] | x[5] | x[6] | x[7]) == 0; }

#if defined(__SSE2__)
// Pair tables for the packed multiply-add: lanes give a0..a3 (even part) and
// b0..b3 (odd part) of one row.
struct alignas(16) RowPairs {
  int16_t e1[8], e2[8], o1[8], o2[8];
};

// Lays out one coefficient group for RowSse: pair j of e1 and e2 holds the factors of (x0, x2) and
// (x4, x6) for output a_j, and pair j of o1 and o2 those of (x1, x3) and (x5, x7) for b_j. The
// signs follow the sums in RowReference.
RowPairs MakePairs(const int16_t* w) {
  RowPairs p{};
  const int16_t e1[8] = {w[0], w[2], w[0], w[6], w[0], int16_t(-w[6]), w[0], int16_t(-w[2])};
  const int16_t e2[8] = {w[4], w[6], int16_t(-w[4]), int16_t(-w[2]), int16_t(-w[4]), w[2], w[4], int16_t(-w[6])};
  const int16_t o1[8] = {w[1], w[3], w[3], int16_t(-w[7]), w[5], int16_t(-w[1]), w[7], int16_t(-w[5])};
  const int16_t o2[8] = {w[5], w[7], int16_t(-w[1]), int16_t(-w[5]), w[7], w[3], w[3], int16_t(-w[1])};
  std::copy(e1, e1 + 8, p.e1);
  std::copy(e2, e2 + 8, p.e2);
  std::copy(o1, o1 + 8, p.o1);
  std::copy(o2, o2 + 8, p.o2);
  return p;
}

const RowPairs* Pairs() {
  static const RowPairs table[4] = {MakePairs(kIdctRowTable[0]), MakePairs(kIdctRowTable[1]),
                                    MakePairs(kIdctRowTable[2]), MakePairs(kIdctRowTable[3])};
  return table;
}

inline __m128i RowSse(__m128i x, const RowPairs& p, int32_t rounder) {
  // Reorders the lanes to x0 x2 x1 x3 x4 x6 x5 x7, so that each 32-bit element is a pair that can
  // be broadcast to the multiply-add.
  x = _mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 1, 2, 0));
  x = _mm_shufflehi_epi16(x, _MM_SHUFFLE(3, 1, 2, 0));
  const __m128i e1 = _mm_shuffle_epi32(x, 0x00), o1 = _mm_shuffle_epi32(x, 0x55);
  const __m128i e2 = _mm_shuffle_epi32(x, 0xAA), o2 = _mm_shuffle_epi32(x, 0xFF);
  __m128i a = _mm_add_epi32(_mm_madd_epi16(e1, _mm_load_si128(reinterpret_cast<const __m128i*>(p.e1))),
                            _mm_madd_epi16(e2, _mm_load_si128(reinterpret_cast<const __m128i*>(p.e2))));
  a = _mm_add_epi32(a, _mm_set1_epi32(rounder));
  const __m128i b = _mm_add_epi32(_mm_madd_epi16(o1, _mm_load_si128(reinterpret_cast<const __m128i*>(p.o1))),
                                  _mm_madd_epi16(o2, _mm_load_si128(reinterpret_cast<const __m128i*>(p.o2))));
  const __m128i lo = _mm_srai_epi32(_mm_add_epi32(a, b), kRowShift);
  __m128i hi = _mm_srai_epi32(_mm_sub_epi32(a, b), kRowShift);
  // a - b yields outputs 7, 6, 5, 4 in that order; reversing them gives 4..7, and the pack then
  // saturates like Sat16.
  hi = _mm_shuffle_epi32(hi, _MM_SHUFFLE(0, 1, 2, 3));
  return _mm_packs_epi32(lo, hi);
}

void IdctSse2(int16_t* blk) {
  const RowPairs* pairs = Pairs();
  __m128i r[8];
  bool onlyFirstRow = true;
  for (int i = 0; i < 8; ++i) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blk + 8 * i));
    // Row 0 is computed even when zero, since its rounder puts 32 in every lane for the column
    // pass to round with. For the other rows the skip affects the result: RowSse would turn a zero
    // row 1 into ones (3597 >> 11 = 1).
    if (i != 0 && _mm_movemask_epi8(_mm_cmpeq_epi16(x, _mm_setzero_si128())) == 0xFFFF) {
      r[i] = _mm_setzero_si128();  // an all-zero row stays zero (its rounder is below 1 << 11)
    } else {
      r[i] = RowSse(x, pairs[kIdctRowGroup[i]], kIdctRowRounder[i]);
      onlyFirstRow = i == 0;
    }
  }
  if (onlyFirstRow) {
    // The columns of a lone first row: every output row is that row >> 6.
    const __m128i v = _mm_srai_epi16(r[0], kColShift);
    for (int i = 0; i < 8; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(blk + 8 * i), v);
    return;
  }
  // From here the steps are those of ColumnReference, with r[i] holding row i and each lane
  // working on one of the eight columns.
  const __m128i t1 = _mm_set1_epi16(kTan1), t2 = _mm_set1_epi16(kTan2);
  const __m128i t3 = _mm_set1_epi16(kTan3m1), c4 = _mm_set1_epi16(kCos4);
  const __m128i u17 = _mm_adds_epi16(r[1], _mm_mulhi_epi16(t1, r[7]));
  const __m128i v17 = _mm_subs_epi16(_mm_mulhi_epi16(t1, r[1]), r[7]);
  const __m128i t3x3 = _mm_adds_epi16(r[3], _mm_mulhi_epi16(t3, r[3]));
  const __m128i t3x5 = _mm_adds_epi16(r[5], _mm_mulhi_epi16(t3, r[5]));
  const __m128i u35 = _mm_adds_epi16(r[3], t3x5);
  const __m128i v35 = _mm_subs_epi16(t3x3, r[5]);
  const __m128i u26 = _mm_adds_epi16(r[2], _mm_mulhi_epi16(t2, r[6]));
  const __m128i v26 = _mm_subs_epi16(_mm_mulhi_epi16(t2, r[2]), r[6]);
  const __m128i b0 = _mm_adds_epi16(u17, u35);
  const __m128i b3 = _mm_subs_epi16(v17, v35);
  const __m128i u12 = _mm_subs_epi16(u17, u35);
  const __m128i v12 = _mm_adds_epi16(v17, v35);
  __m128i b1 = _mm_mulhi_epi16(_mm_adds_epi16(u12, v12), c4);
  b1 = _mm_adds_epi16(b1, b1);
  __m128i b2 = _mm_mulhi_epi16(_mm_subs_epi16(u12, v12), c4);
  b2 = _mm_adds_epi16(b2, b2);
  const __m128i u04 = _mm_adds_epi16(r[0], r[4]);
  const __m128i v04 = _mm_subs_epi16(r[0], r[4]);
  const __m128i a0 = _mm_adds_epi16(u04, u26);
  const __m128i a3 = _mm_subs_epi16(u04, u26);
  const __m128i a1 = _mm_adds_epi16(v04, v26);
  const __m128i a2 = _mm_subs_epi16(v04, v26);
  auto store = [blk](int row, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(blk + 8 * row), _mm_srai_epi16(v, kColShift));
  };
  store(0, _mm_adds_epi16(a0, b0));
  store(7, _mm_subs_epi16(a0, b0));
  store(1, _mm_adds_epi16(a1, b1));
  store(6, _mm_subs_epi16(a1, b1));
  store(2, _mm_adds_epi16(a2, b2));
  store(5, _mm_subs_epi16(a2, b2));
  store(3, _mm_adds_epi16(a3, b3));
  store(4, _mm_subs_epi16(a3, b3));
}
#endif

}  // namespace

void Idct8x8Reference(int16_t block[64]) {
  for (int i = 0; i < 8; ++i) {
    // Must skip the same rows as IdctSse2; running a zero row through RowReference instead could
    // make the two results differ.
    if (i != 0 && RowIsZero(block + 8 * i)) continue;
    RowReference(block + 8 * i, i);
  }
  for (int c = 0; c < 8; ++c) ColumnReference(block + c);
}

void Idct8x8(int16_t block[64]) {
#if defined(__SSE2__)
  IdctSse2(block);
#else
  Idct8x8Reference(block);
#endif
}

}  // namespace codec
