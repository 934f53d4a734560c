#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "inkseal/Inkseal.h"
#include "inkseal/InksealCore.h"

namespace {

// A picture with texture, edges and flat parts, reproducible from its seed.
std::vector<uint8_t> Picture(int rows, int cols, int bpp, unsigned seed) {
  std::mt19937 rng(seed);
  const int n = bpp / 8;
  std::vector<uint8_t> px(static_cast<size_t>(rows) * cols * n);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      for (int k = 0; k < n; ++k) {
        int v = (c * 3 + r * (k + 1)) % 256;
        if ((r / 16 + c / 24) % 3 == 0) v = 40 + 60 * k;  // flat patches
        v += static_cast<int>(rng() % 21) - 10;           // noise
        px[(static_cast<size_t>(r) * cols + c) * n + k] = static_cast<uint8_t>(std::clamp(v, 0, 255));
      }
  return px;
}

struct Shape {
  int rows, cols, bpp;
};

class MarkOnce : public ::testing::TestWithParam<Shape> {};

TEST_P(MarkOnce, MarksOnceThenRefusesWithBytesUnchanged) {
  const Shape s = GetParam();
  auto px = Picture(s.rows, s.cols, s.bpp, 7u + s.rows);
  const auto original = px;
  ASSERT_EQ(DVRWMEmbed(px.data(), s.rows, s.cols, s.bpp), INKSEAL_MARKED);
  EXPECT_NE(px, original);

  // Every block of a freshly marked picture agrees with its own reference.
  std::vector<uint8_t> agree;
  const int score = inkseal::CheckScore(px.data(), s.rows, s.cols, s.bpp, &agree);
  EXPECT_EQ(score, static_cast<int>(agree.size()));
  for (size_t b = 0; b < agree.size(); ++b) EXPECT_EQ(agree[b], 1) << "block " << b;

  const auto marked = px;
  EXPECT_EQ(DVRWMEmbed(px.data(), s.rows, s.cols, s.bpp), INKSEAL_ALREADY_MARKED);
  EXPECT_EQ(px, marked);
  EXPECT_EQ(DVRWMEmbedChecked(px.data(), px.size(), s.rows, s.cols, s.bpp), INKSEAL_ALREADY_MARKED);
  EXPECT_EQ(px, marked);
}

INSTANTIATE_TEST_SUITE_P(Shapes, MarkOnce,
                         ::testing::Values(Shape{40, 40, 8}, Shape{40, 40, 24}, Shape{97, 123, 8}, Shape{97, 123, 24},
                                           Shape{480, 720, 24}, Shape{288, 352, 8}));

TEST(Inkseal, FreshBlocksAgreeForFlatAndTwoToneColours) {
  // Flat and two-tone blocks are where the conversion's rounding errors are
  // systematic rather than averaging out.
  std::mt19937 rng(3);
  for (int t = 0; t < 400; ++t) {
    uint8_t a[3], b[3];
    for (int k = 0; k < 3; ++k) {
      a[k] = static_cast<uint8_t>(rng());
      b[k] = t % 2 ? static_cast<uint8_t>(rng()) : a[k];
    }
    std::vector<uint8_t> px(40 * 40 * 3);
    for (int r = 0; r < 40; ++r)
      for (int c = 0; c < 40; ++c)
        for (int k = 0; k < 3; ++k) px[(r * 40 + c) * 3 + k] = r < 20 ? a[k] : b[k];
    // Straight to the embedding: a flat block can already look marked to the
    // detector (equal halves, even carrier means), and the wrapper would skip it.
    inkseal::Embed(px.data(), 40, 40, 24);
    std::vector<uint8_t> agree;
    inkseal::CheckScore(px.data(), 40, 40, 24, &agree);
    ASSERT_EQ(agree.at(0), 1) << "colours " << int(a[0]) << "," << int(a[1]) << "," << int(a[2]) << " / " << int(b[0])
                              << "," << int(b[1]) << "," << int(b[2]);
  }
}

TEST(Inkseal, PictureWithoutWholeBlockIsLeftAsItIsAndReportedMarked) {
  // Nothing can carry a mark: not a byte changes, and every call says 1.
  struct Case {
    int rows, cols, bpp;
    bool white;  // all 255, else bytes the clamping would move
  } cases[] = {{9, 17, 24, true},    {9, 17, 8, true},  {39, 200, 8, false},
               {200, 39, 24, false}, {1, 1, 24, false}, {39, 39, 8, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols) + "x" + std::to_string(c.bpp));
    std::vector<uint8_t> px(static_cast<size_t>(c.rows) * c.cols * (c.bpp / 8), 255);
    if (!c.white)
      for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i % 3 == 0 ? 0 : (i % 3 == 1 ? 255 : 128));
    const auto before = px;
    EXPECT_EQ(DVRWMEmbed(px.data(), c.rows, c.cols, c.bpp), INKSEAL_MARKED);
    EXPECT_EQ(px, before);
    EXPECT_EQ(DVRWMEmbedChecked(px.data(), px.size(), c.rows, c.cols, c.bpp), INKSEAL_MARKED);
    EXPECT_EQ(px, before);
  }
}

TEST(Inkseal, RangeAfterMarking) {
  for (int bpp : {8, 24}) {
    // Extreme input: every byte 0 or 255 at random.
    const int rows = 120, cols = 160;
    std::mt19937 rng(bpp);
    std::vector<uint8_t> px(static_cast<size_t>(rows) * cols * (bpp / 8));
    for (auto& v : px) v = (rng() & 1) ? 255 : 0;
    ASSERT_EQ(DVRWMEmbed(px.data(), rows, cols, bpp), INKSEAL_MARKED);
    // Carrier shifts stay within +-2 and reference shifts within +-0.5; the
    // colour conversion adds at most a rounding step on top.
    const int lo = bpp == 8 ? 16 - 3 : 16 - 4, hi = bpp == 8 ? 239 + 3 : 239 + 4;
    for (uint8_t v : px) {
      ASSERT_GE(v, lo) << bpp;
      ASSERT_LE(v, hi) << bpp;
    }
  }
}

TEST(Inkseal, AlteredBlocksAreFoundAndMarkStillRecognised) {
  const int rows = 200, cols = 240;  // 5 x 6 blocks
  auto px = Picture(rows, cols, 24, 11);
  ASSERT_EQ(DVRWMEmbed(px.data(), rows, cols, 24), INKSEAL_MARKED);
  // Edit three blocks: paste a patch, brighten a region, paint a line.
  auto setPixel = [&](int r, int c, int v) {
    for (int k = 0; k < 3; ++k) px[(static_cast<size_t>(r) * cols + c) * 3 + k] = static_cast<uint8_t>(v);
  };
  for (int r = 5; r < 35; ++r)
    for (int c = 5; c < 35; ++c) setPixel(r, c, 200);  // block 0
  for (int r = 80; r < 120; ++r)
    for (int c = 120; c < 160; ++c) {
      uint8_t* p = &px[(static_cast<size_t>(r) * cols + c) * 3];
      for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::min(255, p[k] + 9));
    }                                                   // block (2,3) = 15
  for (int c = 200; c < 240; ++c) setPixel(170, c, 0);  // block (4,5) = 29

  std::vector<uint8_t> agree;
  inkseal::CheckScore(px.data(), rows, cols, 24, &agree);
  ASSERT_EQ(agree.size(), 30u);
  for (size_t b = 0; b < agree.size(); ++b) {
    const bool edited = b == 0 || b == 15 || b == 29;
    EXPECT_EQ(agree[b], edited ? 0 : 1) << "block " << b;
  }
  const auto before = px;
  EXPECT_EQ(DVRWMEmbed(px.data(), rows, cols, 24), INKSEAL_ALREADY_MARKED);
  EXPECT_EQ(px, before);
}

TEST(Inkseal, StripsOutsideBlocksNeverDecide) {
  const int rows = 90, cols = 100;  // blocks cover 80 x 80
  auto px = Picture(rows, cols, 8, 5);
  ASSERT_EQ(DVRWMEmbed(px.data(), rows, cols, 8), INKSEAL_MARKED);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      if (r >= 80 || c >= 80) px[static_cast<size_t>(r) * cols + c] = static_cast<uint8_t>(r * c);
  std::vector<uint8_t> agree;
  EXPECT_EQ(inkseal::CheckScore(px.data(), rows, cols, 8, &agree), 4);
}

TEST(Inkseal, ParkMillerMinimalStandard) {
  // The generator's published check value: from seed 1, draw 10000 is 1043618065.
  inkseal::ParkMiller g(1);
  int32_t v = 0;
  for (int i = 0; i < 10000; ++i) v = g.Next();
  EXPECT_EQ(v, 1043618065);
  // Schrage's method agrees with the direct 64-bit product, including seeds
  // near the modulus where the intermediate result goes negative.
  for (int32_t seed : {1, 2, 127773, 127774, 16807, 2147483646, 1000000000, inkseal::kSeed}) {
    inkseal::ParkMiller s(seed);
    int64_t x = seed;
    for (int i = 0; i < 50; ++i) {
      x = (x * 16807) % 2147483647;
      ASSERT_EQ(s.Next(), x) << "seed " << seed << " draw " << i;
    }
  }
}

TEST(Inkseal, BadArgumentsAreRefusedWithoutTouchingTheBuffer) {
  std::vector<uint8_t> px(64 * 64 * 3, 77);
  const auto before = px;
  struct Case {
    const char* what;
    unsigned char* p;
    int rows, cols, bpp;
  } cases[] = {
      {"null", nullptr, 64, 64, 24},
      {"zero rows", px.data(), 0, 64, 24},
      {"negative cols", px.data(), 64, -1, 24},
      {"16 bits", px.data(), 64, 64, 16},
      {"32 bits", px.data(), 64, 64, 32},
      {"0 bits", px.data(), 64, 64, 0},
      {"overflow", px.data(), INT_MAX, INT_MAX, 24},
      {"too many pixels", px.data(), 1 << 15, 1 << 14, 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DVRWMEmbed(c.p, c.rows, c.cols, c.bpp), INKSEAL_REFUSED) << c.what;
    EXPECT_EQ(DVRWMEmbedChecked(c.p, px.size(), c.rows, c.cols, c.bpp), INKSEAL_REFUSED) << c.what;
  }
  // The checked entry refuses a buffer one byte short of the picture.
  EXPECT_EQ(DVRWMEmbedChecked(px.data(), px.size() - 1, 64, 64, 24), INKSEAL_REFUSED);
  EXPECT_EQ(DVRWMEmbedChecked(px.data(), 64 * 64 - 1, 64, 64, 8), INKSEAL_REFUSED);
  EXPECT_EQ(px, before);
  EXPECT_EQ(DVRWMEmbedChecked(px.data(), px.size(), 64, 64, 24), INKSEAL_MARKED);
}

TEST(Inkseal, SharedLibraryExportsOnlyTheEntryPointsAndTheSkeleton) {
  const char* dir = std::getenv("DVR_PROGRAM_DIR");
  ASSERT_NE(dir, nullptr);
  const std::string path = std::string(dir) + "/libInkseal.so";
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  EXPECT_NE(dlsym(h, "DVRWMEmbed"), nullptr);
  EXPECT_NE(dlsym(h, "DVRWMEmbedChecked"), nullptr);
  EXPECT_EQ(dlsym(h, "_ZN7inkseal10ParkMiller4NextEv"), nullptr);
  EXPECT_EQ(dlsym(h, "_ZN7inkseal5EmbedEPhiii"), nullptr);
  // The skeleton, by its names in the library.
  auto fn = reinterpret_cast<int (*)()>(dlsym(h, "fnInkseal"));
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn(), 42);
  auto* n = static_cast<int*>(dlsym(h, "nInkseal"));
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(*n, 0);
  EXPECT_NE(dlsym(h, "_ZN8CInksealC1Ev"), nullptr);
  EXPECT_NE(dlsym(h, "_ZN8CInksealaSERKS_"), nullptr);
  dlclose(h);
}

TEST(Inkseal, SkeletonClassCopiesItsValue) {
  CInkseal a;
  a.m_nValue = 7;
  CInkseal b;
  b.m_nValue = 0;
  CInkseal& r = (b = a);
  EXPECT_EQ(&r, &b);
  EXPECT_EQ(b.m_nValue, 7);
  EXPECT_EQ(a.m_nValue, 7);
}

}  // namespace
