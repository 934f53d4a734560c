// Fixed tables and geometry of the own frame codec: the JPEG standard
// Huffman and quantisation tables (ITU-T T.81 Annex K), the zig-zag order
// (T.81 Figure A.6), the quality bands, and the block geometry of a picture.
// The encoder of the simulator uses the same definitions.
#pragma once
#include <cstdint>

namespace codec {

// Natural (row-major) position of each zig-zag index.
extern const uint8_t kZigZag[64];

// Annex K.1 (luminance) and K.2 (chrominance), natural order.
extern const uint8_t kLumaQuant[64];
extern const uint8_t kChromaQuant[64];

// One Huffman table as the standard gives it: the number of codes of each
// length 1..16 and the symbols in code order.
struct HuffmanSpec {
  uint8_t bits[16];
  const uint8_t* values;
  int count;
};
extern const HuffmanSpec kDcLuma, kAcLuma, kDcChroma, kAcChroma;

// Percentage applied to the base quantisation tables for a header quality.
int QualityPercent(int quality);
// Base table scaled for a quality: min(255, (q * p + 49) / 100), natural order.
void ScaledQuant(const uint8_t base[64], int quality, uint16_t out[64]);

// Canonical code of every symbol of a table (T.81 Annex C): code and length
// by symbol; length 0 for symbols the table does not have.
struct HuffmanCodes {
  uint16_t code[256];
  uint8_t length[256];
};
void BuildHuffmanCodes(const HuffmanSpec& spec, HuffmanCodes* out);

// Block layout of one picture.
struct Geometry {
  int width = 0, height = 0, sampling = 0;
  int paddedWidth = 0, paddedHeight = 0;  // luma, multiples of 8
  int divisor = 0;                        // 2 for sampling 9, 4 for sampling 0
  int chromaWidth = 0, chromaHeight = 0;  // colour planes, multiples of 8
  int lumaBlocks = 0, chromaBlocks = 0;

  // False for an unknown sampling value.
  static bool For(int width, int height, int sampling, Geometry* out);
  // Bytes of the predicted-block mask of an inter frame.
  int MaskBytes() const { return (lumaBlocks + 7) / 8; }
  bool SameAs(const Geometry& o) const { return width == o.width && height == o.height && sampling == o.sampling; }
};

constexpr int kMaxWidth = 720;
constexpr int kMaxHeight = 560;

}  // namespace codec
