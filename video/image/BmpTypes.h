// The BMP file's header records, written and read field by field in
// little-endian order.
#pragma once
#include <cstdint>

#include "platform/WinTypes.h"

constexpr size_t kBitmapFileHeaderSize = 14;
constexpr size_t kBitmapInfoHeaderSize = 40;

struct BITMAPINFOHEADER {
  DWORD biSize = 40;
  LONG biWidth = 0;
  LONG biHeight = 0;
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = 0;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;

  void Store(uint8_t out[kBitmapInfoHeaderSize]) const;
  static BITMAPINFOHEADER Load(const uint8_t in[kBitmapInfoHeaderSize]);
};

struct RGBQUAD {
  BYTE rgbBlue = 0;
  BYTE rgbGreen = 0;
  BYTE rgbRed = 0;
  BYTE rgbReserved = 0;
};

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;

// The 14-byte file header.
void StoreBitmapFileHeader(uint8_t out[kBitmapFileHeaderSize], DWORD fileSize, DWORD pixelOffset);

// Bytes of one row padded to a multiple of 4; 0 for impossible values.
inline uint64_t BmpStride(int64_t width, int bitCount) {
  if (width < 0 || bitCount <= 0) return 0;
  return ((static_cast<uint64_t>(bitCount) * static_cast<uint64_t>(width) + 31) / 32) * 4;
}
