// Marked pictures byte for byte: the digests of DVRWMEmbed's output and of
// the detector's block results on a set of pictures, recorded from the
// reference implementation. Any change in the arithmetic (rounding, order of
// float operations, clamping, the strips outside the blocks) shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "inkseal/Inkseal.h"
#include "inkseal/InksealCore.h"
#include "support/TestUtil.h"

namespace {

enum class Kind {
  kCamera,    // gradients, edges and sensor noise
  kPatches,   // texture with flat patches
  kExtremes,  // every byte 0 or 255
  kNoise,     // uniform noise over the whole range
  kCells,     // flat 10x10 cells of random level: exact means and ties
  kTwoTone,   // flat blocks of two colours, top and bottom
  kHalfFlat,  // flat upper two thirds (look marked to the detector), noise below
};

std::vector<uint8_t> Make(Kind kind, int rows, int cols, int bpp, unsigned seed) {
  const int n = bpp / 8;
  std::vector<uint8_t> px(static_cast<size_t>(rows) * cols * n);
  std::mt19937 rng(seed);
  std::vector<uint8_t> levels(static_cast<size_t>((rows / 10 + 1) * (cols / 10 + 1) * n));
  for (auto& v : levels) v = static_cast<uint8_t>(rng());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      for (int k = 0; k < n; ++k) {
        int v = 0;
        switch (kind) {
          case Kind::kCamera:
            v = std::min(255, (c / 3 + r / 2 + 60 * k) % 200 + ((c / 48 + r / 40) % 2) * 40 + int(rng() % 9));
            break;
          case Kind::kPatches:
            v = (c * 3 + r * (k + 1)) % 256;
            if ((r / 16 + c / 24) % 3 == 0) v = 40 + 60 * k;
            v = std::clamp(v + int(rng() % 21) - 10, 0, 255);
            break;
          case Kind::kExtremes:
            v = (rng() & 1) ? 255 : 0;
            break;
          case Kind::kNoise:
            v = static_cast<uint8_t>(rng());
            break;
          case Kind::kCells:
            v = levels[(static_cast<size_t>(r / 10) * (cols / 10 + 1) + c / 10) * n + k];
            break;
          case Kind::kTwoTone:
            v = levels[(static_cast<size_t>(r / 20) * (cols / 10 + 1) + c / 40) * n + k];
            break;
          case Kind::kHalfFlat:
            v = r < rows * 2 / 3 ? 100 + 20 * k : static_cast<uint8_t>(rng());
            break;
        }
        px[(static_cast<size_t>(r) * cols + c) * n + k] = static_cast<uint8_t>(v);
      }
  return px;
}

// Edits of a marked picture, strong in some places and slight in others:
// some blocks keep agreeing, others not.
void Edit(std::vector<uint8_t>& px, int rows, int cols, int bpp) {
  const int n = bpp / 8;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      if ((r / 13 + c / 17) % 5 == 0 && (r + c) % 3 == 0) {
        const int by = 4 + (r / 7 + c / 11) % 30;
        uint8_t& v = px[(static_cast<size_t>(r) * cols + c) * n];
        v = static_cast<uint8_t>(v < 128 ? v + by : v - by);
      }
}

struct Golden {
  const char* what;
  Kind kind;
  int rows, cols, bpp;
  unsigned seed;
  int score;          // detector score of the unmarked picture
  int result;         // DVRWMEmbed's result
  uint64_t marked;    // digest of the bytes after that call
  uint64_t embedded;  // digest of the bytes after embedding without the check
  int editedScore;    // detector score of the embedded picture after Edit
  uint64_t blocks;    // digest of its per-block results
};

// clang-format off
const Golden kGolden[] = {
    {"camera 720x480 colour", Kind::kCamera, 480, 720, 24, 7, -216, 1, 0x1645e9a74f5e2a8ull, 0x1645e9a74f5e2a8ull, -30, 0x57183a97f7f4cab0ull},
    {"camera 720x480 grey", Kind::kCamera, 480, 720, 8, 7, -216, 1, 0x8e0d4e99dcd749ebull, 0x8e0d4e99dcd749ebull, -190, 0x347efc4d1cae9ac8ull},
    {"patches 123x97 colour", Kind::kPatches, 97, 123, 24, 104, -6, 1, 0xf0d91b63d65196d3ull, 0xf0d91b63d65196d3ull, 0, 0x91a91f53535adb2cull},
    {"patches 123x97 grey", Kind::kPatches, 97, 123, 8, 104, -6, 1, 0x91e405aa40297040ull, 0x91e405aa40297040ull, -4, 0x6190a05bc3fd3702ull},
    {"extremes colour", Kind::kExtremes, 120, 160, 24, 24, -12, 1, 0xf57a1e2ff5d38990ull, 0xf57a1e2ff5d38990ull, 12, 0xb87e98e18656803full},
    {"extremes grey", Kind::kExtremes, 120, 160, 8, 8, -12, 1, 0x2a248374a50032eull, 0x2a248374a50032eull, 4, 0x83fb66ef20365edbull},
    {"noise with strips", Kind::kNoise, 91, 133, 24, 5, -6, 1, 0xb54ad4891c987da3ull, 0xb54ad4891c987da3ull, 6, 0xfa57ef4b020d1ef9ull},
    {"noise 240x200", Kind::kNoise, 200, 240, 24, 6, -30, 1, 0xf8169a67d4250527ull, 0xf8169a67d4250527ull, 28, 0xf31453a07b72f646ull},
    {"cells colour", Kind::kCells, 80, 120, 24, 11, -6, 1, 0xb4c2bbce9b0cd387ull, 0xb4c2bbce9b0cd387ull, 0, 0x91a91f53535adb2cull},
    {"cells grey", Kind::kCells, 80, 120, 8, 12, -6, 1, 0xd4582579c47a981full, 0xd4582579c47a981full, -6, 0x6194065bc4001a2bull},
    {"two-tone blocks", Kind::kTwoTone, 80, 160, 24, 13, -8, 1, 0xb076643573a636cbull, 0xb076643573a636cbull, -2, 0x2d08aea01d06737aull},
    {"flat part colour, found marked", Kind::kHalfFlat, 200, 200, 24, 14, 5, -1, 0xd98166f3ca024823ull, 0x42590a8fd58faa81ull, 1, 0x8ef96cb84e633d8ull},
    {"flat part grey, found marked", Kind::kHalfFlat, 120, 80, 8, 15, 2, -1, 0xbbb77572b8a4378eull, 0x74713646568d6f4aull, -2, 0x85010828d611371bull},
    {"flat part colour, marked", Kind::kHalfFlat, 81, 200, 24, 16, 0, 1, 0x88740fcce812c00full, 0x88740fcce812c00full, 4, 0xbdbeba03dfa61214ull},
    // No whole block: the digests are the unchanged pictures'.
    {"below one block grey", Kind::kPatches, 39, 200, 8, 1, 0, 1, 0x8c90b88e0f8899cull, 0x8c90b88e0f8899cull, 0, 0x14650fb0739d0383ull},
    {"narrower than a block", Kind::kPatches, 200, 39, 24, 2, 0, 1, 0x182e75d079dba996ull, 0x182e75d079dba996ull, 0, 0x14650fb0739d0383ull},
    {"one pixel", Kind::kNoise, 1, 1, 24, 3, 0, 1, 0x3cfb5c4cb9edcc20ull, 0x3cfb5c4cb9edcc20ull, 0, 0x14650fb0739d0383ull},
};
// clang-format on

// Both ways: with the vector loops, and with the plain loops alone.
TEST(InksealGolden, MarkedBytesAndDetectorMatchTheReference) {
  for (bool vector : {true, false}) {
    inkseal::UseVectorCode(vector);
    for (const Golden& g : kGolden) {
      SCOPED_TRACE(std::string(g.what) + (vector ? ", vector code" : ", plain code"));
      const std::vector<uint8_t> original = Make(g.kind, g.rows, g.cols, g.bpp, g.seed);
      const int score = inkseal::CheckScore(original.data(), g.rows, g.cols, g.bpp);
      std::vector<uint8_t> px = original;
      const int result = DVRWMEmbed(px.data(), g.rows, g.cols, g.bpp);
      std::vector<uint8_t> direct = original;
      inkseal::Embed(direct.data(), g.rows, g.cols, g.bpp);
      Edit(direct, g.rows, g.cols, g.bpp);
      std::vector<uint8_t> agree;
      const int edited = inkseal::CheckScore(direct.data(), g.rows, g.cols, g.bpp, &agree);
      std::vector<uint8_t> embedded = original;
      inkseal::Embed(embedded.data(), g.rows, g.cols, g.bpp);
      const bool same = score == g.score && result == g.result && testutil::Fnv1a(px) == g.marked &&
                        testutil::Fnv1a(embedded) == g.embedded && edited == g.editedScore &&
                        testutil::Fnv1a(agree) == g.blocks;
      EXPECT_TRUE(same) << "now: " << score << ", " << result << ", 0x" << std::hex << testutil::Fnv1a(px) << "ull, 0x"
                        << testutil::Fnv1a(embedded) << "ull, " << std::dec << edited << ", 0x" << std::hex
                        << testutil::Fnv1a(agree) << "ull";
    }
  }
  inkseal::UseVectorCode(true);
}

}  // namespace
