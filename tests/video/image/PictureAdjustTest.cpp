/*
 * Checks the colour adjustment, the enlarging and the panel's level steps on small pictures whose
 * results can be worked out by hand. Pictures are tight rows of blue, green, red bytes, and the
 * size in bytes is passed along so that a mismatch with width and height can be refused. The
 * adjustment takes a pixel count and four levels with 128 as neutral. Refused calls are also
 * checked through their return value, and for the adjustment through an output that stays as it
 * was.
 */
#include "video/image/PictureAdjust.h"

#include <gtest/gtest.h>

#include <vector>

using namespace picture;

namespace {
// Rows have no padding, so the byte count is exactly w * h * 3, the size the functions under test
// are given.
std::vector<uint8_t> Solid(int w, int h, uint8_t b, uint8_t g, uint8_t r) {
  std::vector<uint8_t> v(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < v.size(); i += 3) v[i] = b, v[i + 1] = g, v[i + 2] = r;
  return v;
}
}  // namespace

// The step added at neutral levels depends on whether the mean of a pixel's three channels is even
// or odd. For 10, 20, 30 the mean is 20, so each channel gains 10.
TEST(AdjustColours, NeutralValuesStillLightenAndClampAt255) {
  struct Case {
    uint8_t b, g, r;
    uint8_t eb, eg, er;
  } cases[] = {
      {100, 100, 100, 110, 110, 110},                                  // mean even: +10
      {101, 101, 101, 110, 110, 110},                                  // mean odd: +9
      {10, 20, 30, 20, 30, 40},       {250, 250, 250, 255, 255, 255},  // 250 and above become 255
      {255, 252, 0, 255, 255, 9},                                      // mean 169 (odd): +9, clamped
      {0, 0, 0, 10, 10, 10},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> src = Solid(4, 2, c.b, c.g, c.r);
    std::vector<uint8_t> out;
    ASSERT_TRUE(AdjustColours(src.data(), src.size(), 4, 2, 8, 128, 128, 128, 128, out));
    ASSERT_EQ(out.size(), src.size());
    EXPECT_EQ(out[0], c.eb) << int(c.b);
    EXPECT_EQ(out[1], c.eg) << int(c.g);
    EXPECT_EQ(out[2], c.er) << int(c.r);
    // Byte 21 is the blue of the eighth and last pixel, which shows that the change reaches the
    // end of the count.
    EXPECT_EQ(out[21], c.eb);
  }
}

TEST(AdjustColours, BrightnessAndContrastMoveTheLevels) {
  // Neutral levels already add 10 for the even mean, so brightness 138 turns 60 into 60 + 10 + 10
  // = 80.
  const std::vector<uint8_t> src = Solid(2, 2, 60, 100, 140);  // mean 100
  std::vector<uint8_t> out;
  // Brightness 138: ten more on every channel.
  ASSERT_TRUE(AdjustColours(src.data(), src.size(), 2, 2, 4, 128, 138, 128, 128, out));
  EXPECT_EQ(out[0], 80);
  EXPECT_EQ(out[1], 120);
  EXPECT_EQ(out[2], 160);
  // Brightness 0: 128 darker, clamped at 0.
  ASSERT_TRUE(AdjustColours(src.data(), src.size(), 2, 2, 4, 128, 0, 128, 128, out));
  EXPECT_EQ(out[0], 0);
  // 140 + 10 - 128 = 22, while 60 falls to -58 and is clamped.
  EXPECT_EQ(out[2], 22);
  // More contrast spreads the channels (70/110/150 at 128) further apart.
  ASSERT_TRUE(AdjustColours(src.data(), src.size(), 2, 2, 4, 128, 128, 128, 192, out));
  // The gap between channels grows from 40 to 50, and the whole picture shifts as well.
  EXPECT_EQ(out[0], 53);
  EXPECT_EQ(out[1], 103);
  EXPECT_EQ(out[2], 153);
}

TEST(AdjustColours, OnlyTheCountedPixelsChangeAndBadSizesAreRefused) {
  const std::vector<uint8_t> src = Solid(3, 1, 100, 100, 100);
  // Starts with stray contents of another size; a successful call replaces them with a picture as
  // large as the source.
  std::vector<uint8_t> out{1, 2, 3};
  ASSERT_TRUE(AdjustColours(src.data(), src.size(), 3, 1, 2, 128, 128, 128, 128, out));
  EXPECT_EQ(out[3], 110);
  EXPECT_EQ(out[6], 100);  // third pixel untouched

  const std::vector<uint8_t> keep = out;
  // In turn: one byte too few, a width that needs 12 bytes where 9 are given, a count above the
  // three pixels, a width of zero, and no picture.
  EXPECT_FALSE(AdjustColours(src.data(), src.size() - 1, 3, 1, 3, 128, 128, 128, 128, out));
  EXPECT_FALSE(AdjustColours(src.data(), src.size(), 4, 1, 3, 128, 128, 128, 128, out));
  EXPECT_FALSE(AdjustColours(src.data(), src.size(), 3, 1, 4, 128, 128, 128, 128, out));
  EXPECT_FALSE(AdjustColours(src.data(), src.size(), 0, 1, 0, 128, 128, 128, 128, out));
  EXPECT_FALSE(AdjustColours(nullptr, 0, 3, 1, 0, 128, 128, 128, 128, out));
  EXPECT_EQ(out, keep);
}

TEST(ScaleImage, EnlargesTo720x576Smoothly) {
  // A 2 x 2 picture: left column black, right column white (blue channel).
  std::vector<uint8_t> src(12, 0);
  // A row is 6 bytes, so bytes 3 and 9 are the blue of the right pixel in the upper and lower row.
  src[3] = src[9] = 200;
  std::vector<uint8_t> out;
  ASSERT_TRUE(ScaleImage(src.data(), src.size(), 2, 2, kFilterWidth, kFilterHeight, out));
  ASSERT_EQ(out.size(), static_cast<size_t>(720 * 576 * 3));
  const auto blue = [&](int x, int y) { return out[(static_cast<size_t>(y) * 720 + x) * 3]; };
  EXPECT_EQ(blue(0, 0), 0);
  EXPECT_EQ(blue(719, 575), 200);
  EXPECT_NEAR(blue(360, 100), 100, 2);  // half way between the two pixel centres
  // Starting at -1 makes column 0 count as a step. Values from 0 to 200 allow at most 201 steps in
  // a rising row.
  int previous = -1, steps = 0;
  for (int x = 0; x < 720; ++x) {
    EXPECT_GE(blue(x, 300), previous);
    if (blue(x, 300) != previous) ++steps;
    previous = blue(x, 300);
  }
  EXPECT_GT(steps, 100);  // a ramp, not a jump between two blocks
  for (int y = 0; y < 576; y += 50) EXPECT_EQ(blue(200, y), blue(200, 0));
}

TEST(ScaleImage, KeepsAPlainPictureAndRefusesBadSizes) {
  const std::vector<uint8_t> src = Solid(352, 240, 9, 99, 199);
  std::vector<uint8_t> out;
  ASSERT_TRUE(ScaleImage(src.data(), src.size(), 352, 240, 720, 576, out));
  // Looks at every 997th pixel; the factor 3 keeps i on a blue byte.
  for (size_t i = 0; i < out.size(); i += 3 * 997) {
    ASSERT_EQ(out[i], 9);
    ASSERT_EQ(out[i + 1], 99);
    ASSERT_EQ(out[i + 2], 199);
  }
  EXPECT_FALSE(ScaleImage(src.data(), src.size() - 3, 352, 240, 720, 576, out));
  EXPECT_FALSE(ScaleImage(src.data(), src.size(), 352, 240, 0, 576, out));
  // The product of two negative sides is the correct pixel count, so a check of the product alone
  // would let this pass.
  EXPECT_FALSE(ScaleImage(src.data(), src.size(), -352, -240, 720, 576, out));
}

// Contrast moves by 8 and does not carry a remainder over the ends: 250 + 8 passes 255 and gives
// 0, not 2, and 7 - 8 gives 255. Going down from 0 therefore runs through 255, 247, 239 rather
// than multiples of 8.
TEST(PanelSteps, WrapAsTheImagePanelHasThem) {
  EXPECT_EQ(BrightnessUp(128), 129);
  EXPECT_EQ(BrightnessUp(255), 0);
  EXPECT_EQ(BrightnessDown(0), 255);
  EXPECT_EQ(BrightnessDown(1), 0);
  EXPECT_EQ(ContrastUp(240), 248);
  EXPECT_EQ(ContrastUp(248), 0);
  EXPECT_EQ(ContrastUp(250), 0);
  int c = 0;
  const int down[] = {255, 247, 239, 231};
  for (int expected : down) {
    c = ContrastDown(c);
    EXPECT_EQ(c, expected);
  }
  EXPECT_EQ(ContrastDown(7), 255);
  EXPECT_EQ(ContrastDown(8), 0);
}
