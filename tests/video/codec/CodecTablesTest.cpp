// The codec's fixed tables against independent sources: libjpeg's standard
// tables, the zig-zag walk, the cosine formula of the row tables, and a
// floating-point inverse DCT.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include <jpeglib.h>

#include "video/codec/CodecTables.h"
#include "video/codec/Idct.h"

namespace {

TEST(CodecTables, HuffmanAndQuantTablesAreTheStandardOnes) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  // The error manager has to be set before jpeg_create_compress, which already reports its errors
  // through it.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  // jpeg_set_defaults derives its settings from the input colour space, so this must come first.
  // The call also installs the standard Huffman tables that are compared below.
  c.in_color_space = JCS_RGB;
  c.input_components = 3;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 50, FALSE);  // 50 = the base tables unscaled
  // Index 0 holds libjpeg's luma tables and index 1 its chroma tables.
  struct {
    JHUFF_TBL* lib;
    const codec::HuffmanSpec* ours;
  } huff[] = {{c.dc_huff_tbl_ptrs[0], &codec::kDcLuma},
              {c.ac_huff_tbl_ptrs[0], &codec::kAcLuma},
              {c.dc_huff_tbl_ptrs[1], &codec::kDcChroma},
              {c.ac_huff_tbl_ptrs[1], &codec::kAcChroma}};
  for (auto& h : huff) {
    ASSERT_NE(h.lib, nullptr);
    int count = 0;
    for (int l = 0; l < 16; ++l) {
      // libjpeg leaves bits[0] unused and counts codes of length l at bits[l]. The codec's array
      // starts at length 1, hence the shift by one.
      EXPECT_EQ(h.lib->bits[l + 1], h.ours->bits[l]) << "length " << l + 1;
      count += h.ours->bits[l];
    }
    // The sum of the codes over all lengths must equal the number of values. It is asserted
    // because the next loop uses it as its bound.
    ASSERT_EQ(count, h.ours->count);
    for (int i = 0; i < count; ++i) EXPECT_EQ(h.lib->huffval[i], h.ours->values[i]) << i;
  }
  for (int i = 0; i < 64; ++i) {
    // libjpeg keeps its quantisation tables in natural order.
    EXPECT_EQ(c.quant_tbl_ptrs[0]->quantval[i], codec::kLumaQuant[i]) << i;
    EXPECT_EQ(c.quant_tbl_ptrs[1]->quantval[i], codec::kChromaQuant[i]) << i;
  }
  jpeg_destroy_compress(&c);
}

TEST(CodecTables, ZigZagWalksTheAntiDiagonals) {
  int k = 0;
  // s is row + column, from 0 to 14. For s = 1 the walk gives row 0, column 1 (position 1) and
  // then row 1, column 0 (position 8).
  for (int s = 0; s < 15; ++s) {
    for (int i = 0; i <= s; ++i) {
      // Even diagonals run upwards (row falls), odd ones downwards.
      const int row = (s % 2 == 0) ? s - i : i;
      const int col = s - row;
      // Diagonals after the seventh reach outside the block. For s = 8 the first step has row 8
      // and is skipped without advancing k, so the next table entry is row 7, column 1, position
      // 57.
      if (row > 7 || col > 7) continue;
      EXPECT_EQ(codec::kZigZag[k], row * 8 + col) << "index " << k;
      ++k;
    }
  }
  EXPECT_EQ(k, 64);
}

TEST(CodecTables, QualityBands) {
  const struct {
    // Both edges of each band are listed, so a comparison that is off by one shows up: 95 still
    // gives 20 percent, 94 already 30.
    int quality, percent;
  } cases[] = {{100, 20}, {95, 20},  {94, 30},  {90, 30},  {89, 40},  {85, 40},  {84, 50},  {80, 50},  {79, 75},
               {75, 75},  {74, 100}, {70, 100}, {69, 125}, {65, 125}, {64, 150}, {60, 150}, {59, 175}, {50, 175},
               {49, 200}, {40, 200}, {39, 250}, {30, 250}, {29, 300}, {20, 300}, {19, 350}, {0, 350}};
  for (const auto& c : cases) EXPECT_EQ(codec::QualityPercent(c.quality), c.percent) << c.quality;

  uint16_t q[64];
  // Quality 80 means 50 percent. The base values 11, 51 and 61 become 5.5, 25.5 and 30.5 and are
  // expected as 5, 25 and 30, so an exact half goes down.
  codec::ScaledQuant(codec::kLumaQuant, 80, q);
  const uint16_t row80[8] = {8, 5, 5, 8, 12, 20, 25, 30};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(q[i], row80[i]);
  // At 20 percent the base value 24 becomes 4.8 and is expected as 5, which plain truncation would
  // miss.
  codec::ScaledQuant(codec::kLumaQuant, 95, q);
  const uint16_t row95[8] = {3, 2, 2, 3, 5, 8, 10, 12};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(q[i], row95[i]);
  codec::ScaledQuant(codec::kLumaQuant, 19, q);
  EXPECT_EQ(q[6 * 8 + 5], 255);  // 121 at p = 350 is capped
}

TEST(CodecTables, Geometry) {
  const struct {
    int w, h, s;
    // Sizes are rounded up to whole 8 x 8 blocks: 100 becomes 104, or 13 x 13 = 169 blocks. The
    // mask has one bit per luma block, also rounded up, so 169 bits take 22 bytes. Sampling 9
    // halves the colour planes and sampling 0 quarters them: 240 / 4 = 60 is padded to 64.
    int pw, ph, cw, ch, blocks, chromaBlocks, mask;
  } cases[] = {
      {352, 240, 9, 352, 240, 176, 120, 1320, 330, 165},
      {352, 240, 0, 352, 240, 88, 64, 1320, 88, 165},
      {100, 100, 9, 104, 104, 56, 56, 169, 49, 22},
      {720, 560, 9, 720, 560, 360, 280, 6300, 1575, 788},
  };
  for (const auto& c : cases) {
    codec::Geometry g;
    ASSERT_TRUE(codec::Geometry::For(c.w, c.h, c.s, &g));
    EXPECT_EQ(g.paddedWidth, c.pw);
    EXPECT_EQ(g.paddedHeight, c.ph);
    EXPECT_EQ(g.chromaWidth, c.cw);
    EXPECT_EQ(g.chromaHeight, c.ch);
    EXPECT_EQ(g.lumaBlocks, c.blocks);
    EXPECT_EQ(g.chromaBlocks, c.chromaBlocks);
    EXPECT_EQ(g.MaskBytes(), c.mask);
  }
  codec::Geometry g;
  EXPECT_FALSE(codec::Geometry::For(352, 240, 6, &g));
}

TEST(Idct, RowTablesFollowTheCosineFormula) {
  const int r[4] = {4, 1, 2, 3};
  for (int g = 0; g < 4; ++g)
    for (int k = 0; k < 8; ++k) {
      // The k = 0 entry uses cos(4 pi / 16), the square root of one half, which is the transform's
      // weight for the constant term. In group 0 this gives 32768 x 0.5 = 16384.
      const int kk = k == 0 ? 4 : k;
      const long expect = std::lround(32768.0 * std::cos(r[g] * M_PI / 16) * std::cos(kk * M_PI / 16));
      EXPECT_EQ(codec::kIdctRowTable[g][k], expect) << "group " << g << " k " << k;
    }
}

TEST(Idct, FastAndReferenceVersionsAgreeEverywhere) {
  // A fixed seed makes a failing block come up again under the same number.
  std::mt19937 rng(7);
  for (int t = 0; t < 20000; ++t) {
    int16_t a[64], b[64];
    // The full 16-bit range checks that both versions also agree where intermediate sums get very
    // large, and the small ranges resemble ordinary blocks.
    const int range = t % 4 == 0 ? 32767 : (t % 4 == 1 ? 2048 : 300);
    std::uniform_int_distribution<int> d(-range, range);
    for (int i = 0; i < 64; ++i) {
      // Many zero rows, as real blocks have; every fifth block a first row alone.
      a[i] = (i >= 16 && t % 3 == 0) || (i >= 8 && t % 5 == 0) ? 0 : static_cast<int16_t>(d(rng));
      b[i] = a[i];
    }
    // Both versions work in place, so each needs its own copy of the coefficients.
    codec::Idct8x8(a);
    codec::Idct8x8Reference(b);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(a[i], b[i]) << "block " << t << " sample " << i;
  }
}

TEST(Idct, MatchesTheExactTransformWithinOne) {
  // Coefficients as dequantised JPEG blocks have them; the result must stay
  // within 1 of a double-precision transform, with a small mean error.
  std::mt19937 rng(11);
  // A block with only the first coefficient has the value dc / 8 everywhere, so 0 to 2040 covers
  // the samples 0 to 255.
  std::uniform_int_distribution<int> ac(-300, 300), dc(0, 2040);
  double errSum = 0;
  int worst = 0;
  const int blocks = 5000;
  for (int t = 0; t < blocks; ++t) {
    int16_t blk[64] = {};
    blk[0] = static_cast<int16_t>(dc(rng));
    // About a quarter of the coefficients are set, and their range shrinks with the row: up to 300
    // in row 0, up to 37 in row 7.
    for (int i = 1; i < 64; ++i)
      if (rng() % 4 == 0) blk[i] = static_cast<int16_t>(ac(rng) / (1 + i / 8));
    double exact[64];
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        double s = 0;
        for (int v = 0; v < 8; ++v)
          for (int u = 0; u < 8; ++u) {
            const double cu = u == 0 ? std::sqrt(0.5) : 1, cv = v == 0 ? std::sqrt(0.5) : 1;
            // The row index v is the vertical frequency and the column index u the horizontal one.
            // Swapping them would compare against the transposed block.
            s += cu * cv * blk[v * 8 + u] * std::cos((2 * x + 1) * u * M_PI / 16) *
                 std::cos((2 * y + 1) * v * M_PI / 16);
          }
        exact[y * 8 + x] = s / 4;
      }
    codec::Idct8x8(blk);
    for (int i = 0; i < 64; ++i) {
      const double e = blk[i] - exact[i];
      errSum += e;
      // Counts how far the error goes beyond rounding: 0.4 gives 0, 1.2 gives 1 and 1.6 gives 2. A
      // worst value of 1 therefore allows errors up to 1.5.
      worst = std::max(worst, static_cast<int>(std::ceil(std::fabs(e) - 0.5)));
    }
  }
  EXPECT_LE(worst, 1);
  // The signed errors of 320000 samples nearly cancel unless the transform leans to one side,
  // which the limit for single samples would not reveal.
  EXPECT_LT(std::fabs(errSum / (blocks * 64.0)), 0.05);
}

TEST(Idct, DcOnlyBlockIsFlat) {
  for (int v : {0, 16, 128, 235, 255}) {
    int16_t blk[64] = {};
    // The samples come out without an offset of 128: a coefficient of 1880 gives 235.
    blk[0] = static_cast<int16_t>(8 * v);
    codec::Idct8x8(blk);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(blk[i], v) << v;
  }
}

}  // namespace

namespace {

TEST(Idct, DcOnlyShortcutMatchesTheFullTransform) {
  // The counter is an int, so it can step past 32767 and end the loop, where a 16-bit counter
  // could not.
  for (int dc = -32768; dc <= 32767; dc += 7) {
    int16_t blk[64] = {};
    blk[0] = static_cast<int16_t>(dc);
    codec::Idct8x8Reference(blk);
    const int16_t v = codec::IdctDcOnly(static_cast<int16_t>(dc));
    for (int i = 0; i < 64; ++i) ASSERT_EQ(blk[i], v) << "dc " << dc;
  }
}

}  // namespace
