// Encoder of the own frame codec, written from the decoder's definition:
// the decoder's colour matrix inverted, a forward DCT, the same Huffman and
// quantisation tables, intra frames and inter frames against the last intra
// frame with a mask of predicted luma blocks.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "tools/framegen/TestPicture.h"
#include "video/codec/CodecTables.h"
#include "video/codec/FrameCodec.h"
#include "video/codec/PictureHeader.h"

namespace framegen {

class COwnEncoder {
 public:
  explicit COwnEncoder(int quality = 80, int sampling = kSamplingHalf);
  ~COwnEncoder();

  void SetQuality(int quality) { m_nQuality = quality; }
  void SetSampling(int sampling) { m_nSampling = sampling; }
  int quality() const { return m_nQuality; }
  int sampling() const { return m_nSampling; }

  // An intra frame of the picture (at most 720 x 560). frameType 32 becomes
  // the reference of the following inter frames; another value (34) is coded
  // the same way and leaves the reference alone. Empty for a bad size.
  std::vector<uint8_t> EncodeIntra(const Picture& picture, uint8_t frameType = kFrameIntra);

  // An inter frame against the last intra frame. mask: one byte per luma
  // block (non-zero: predicted, the residual is coded); null chooses per
  // block: predicted where the block changed little. Empty when there is no
  // intra frame of the same size and sampling yet.
  std::vector<uint8_t> EncodeInter(const Picture& picture, const std::vector<uint8_t>* mask = nullptr);

  bool HasReference() const { return m_Refs.Filled(); }
  // The mask the last inter frame used (one byte per luma block).
  const std::vector<uint8_t>& LastMask() const { return m_LastMask; }

 private:
  struct Planes;
  void ToPlanes(const Picture& picture, const codec::Geometry& g, Planes* out) const;
  std::vector<uint8_t> Encode(const Picture& picture, uint8_t frameType, const std::vector<uint8_t>* mask);

  int m_nQuality;
  int m_nSampling;
  std::unique_ptr<int16_t[]> m_pRefStorage;
  FrameReferences m_Refs;
  CFrameCodec m_Decoder;  // rebuilds the intra frame exactly as a client does
  std::vector<uint8_t> m_LastMask;
};

// Peak signal-to-noise ratio in dB of two 24-bit pictures of equal size
// (all bytes compared); 99 for identical pictures.
double Psnr(const uint8_t* a, const uint8_t* b, size_t bytes);

}  // namespace framegen
