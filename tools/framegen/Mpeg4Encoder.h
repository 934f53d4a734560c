// MPEG-4 frames for the simulator through libavcodec: Microsoft MPEG-4
// version 2 ("MP42") or MPEG-4 part 2 ("DIVX").
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "tools/framegen/TestPicture.h"

namespace framegen {

enum class Mpeg4Codec { Mp42, Divx };

class CMpeg4Encoder {
 public:
  // gopSize 1 makes every frame a key frame; quantiser 2 (best) to 31.
  CMpeg4Encoder(Mpeg4Codec codec, int width, int height, int gopSize = 1, int quantiser = 4);
  ~CMpeg4Encoder();
  CMpeg4Encoder(const CMpeg4Encoder&) = delete;
  CMpeg4Encoder& operator=(const CMpeg4Encoder&) = delete;

  bool Ok() const;
  // Compressed data of one picture of the encoder's size; empty on failure.
  std::vector<uint8_t> Encode(const Picture& picture, bool* keyFrame = nullptr);
  // The same, after the 40-byte bitmap header that the frame kinds carry.
  std::vector<uint8_t> EncodeFrame(const Picture& picture, bool* keyFrame = nullptr);

  int width() const { return m_nWidth; }
  int height() const { return m_nHeight; }

 private:
  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
  Mpeg4Codec m_Codec;
  int m_nWidth, m_nHeight;
};

}  // namespace framegen
