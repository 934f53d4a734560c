// The 7-byte header that starts every frame of the own codec.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/ByteIO.h"

constexpr uint8_t kFrameIntra = 32;
constexpr uint8_t kFrameInter = 33;
// Colour planes at half the width and half the height.
constexpr uint8_t kSamplingHalf = 9;
// Colour planes at a quarter of the width and a quarter of the height.
constexpr uint8_t kSamplingQuarter = 0;

struct PictureHeader {
  static constexpr size_t kSize = 7;

  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t sampling = 0;
  uint8_t frameType = 0;
  uint8_t quality = 0;

  static bool Read(const uint8_t* data, size_t size, PictureHeader* out) {
    if (!data || size < kSize) return false;
    out->width = plat::GetU16(data);
    out->height = plat::GetU16(data + 2);
    out->sampling = data[4];
    out->frameType = data[5];
    out->quality = data[6];
    return true;
  }
  void Write(uint8_t* out) const {
    plat::PutU16(out, width);
    plat::PutU16(out + 2, height);
    out[4] = sampling;
    out[5] = frameType;
    out[6] = quality;
  }
};
