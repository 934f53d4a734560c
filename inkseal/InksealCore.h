// Embedding and checking of the block watermark (internal to the library;
// tests link it directly).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace inkseal {

constexpr int kSubRows = 10;      // sub-block height
constexpr int kSubCols = 10;      // sub-block width
constexpr int kSubDown = 4;       // sub-blocks down a block
constexpr int kSubAcross = 2;     // sub-blocks across a half
constexpr int kBlock = 40;        // block edge in pixels
constexpr int kHalf = 20;         // half width
constexpr double kRefStep = 1.0;  // reference quantisation step
constexpr double kCarrierStep = 2.0;
constexpr int kClampLow = 16;
constexpr int kClampHigh = 239;
// A freshly marked block's reference value and its decoded code differ only by
// the rounding that the conversion back to bytes and again to luma adds
// (well under one luma step on a 400-pixel mean); a changed block misses by far more.
constexpr float kTolerance = 1.0f;
constexpr int32_t kSeed = 20040720;
// Largest picture accepted (pixels); keeps every size computation in range.
constexpr int64_t kMaxPixels = int64_t(1) << 28;

// Park-Miller minimal standard generator by Schrage's method.
class ParkMiller {
 public:
  explicit ParkMiller(int32_t seed) : state_(seed) {}
  int32_t Next();

 private:
  int32_t state_;
};

// Validates the arguments; returns the picture's byte count, or 0 when refused.
size_t PictureBytes(int rows, int columns, int bitsPerPixel);

// Runs the detector. score = agreeing blocks - disagreeing blocks. When
// perBlock is given it receives 1 (agrees) or 0 per block in block order.
// Arguments must have passed PictureBytes.
int CheckScore(const uint8_t* pixels, int rows, int columns, int bitsPerPixel,
               std::vector<uint8_t>* perBlock = nullptr);

// Embeds the mark in place (no check first).
void Embed(uint8_t* pixels, int rows, int columns, int bitsPerPixel);

// Whether the row loops may use the processor's vector instructions where it
// has them (the default); both ways give the same bytes, and tests run both.
void UseVectorCode(bool on);

// The library's whole call: 1 marked, -1 already marked, 0 refused.
int EmbedIfUnmarked(uint8_t* pixels, size_t length, int rows, int columns, int bitsPerPixel);

}  // namespace inkseal
