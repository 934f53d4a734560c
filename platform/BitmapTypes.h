// The bitmap records of BMP files and of device-independent pictures: the
// 14-byte file header, the 40-byte picture description and the palette entry,
// read and written field by field in little-endian order.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/ByteIO.h"
#include "platform/WinTypes.h"

constexpr size_t kBitmapFileHeaderSize = 14;

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;

struct BITMAPINFOHEADER {
  static constexpr size_t kSize = 40;

  DWORD biSize = kSize;
  LONG biWidth = 0;
  LONG biHeight = 0;
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = BI_RGB;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;

  // Reads the fixed 40 bytes; false when fewer are there.
  static bool Read(const uint8_t* data, size_t size, BITMAPINFOHEADER* out) {
    if (!data || size < kSize) return false;
    plat::RecordReader r(data, size);
    out->biSize = r.u32(0);
    out->biWidth = static_cast<LONG>(r.u32(4));
    out->biHeight = static_cast<LONG>(r.u32(8));
    out->biPlanes = r.u16(12);
    out->biBitCount = r.u16(14);
    out->biCompression = r.u32(16);
    out->biSizeImage = r.u32(20);
    out->biXPelsPerMeter = static_cast<LONG>(r.u32(24));
    out->biYPelsPerMeter = static_cast<LONG>(r.u32(28));
    out->biClrUsed = r.u32(32);
    out->biClrImportant = r.u32(36);
    return true;
  }
  // Writes the 40 bytes at out.
  void Write(uint8_t* out) const {
    plat::PutU32(out + 0, biSize);
    plat::PutU32(out + 4, static_cast<DWORD>(biWidth));
    plat::PutU32(out + 8, static_cast<DWORD>(biHeight));
    plat::PutU16(out + 12, biPlanes);
    plat::PutU16(out + 14, biBitCount);
    plat::PutU32(out + 16, biCompression);
    plat::PutU32(out + 20, biSizeImage);
    plat::PutU32(out + 24, static_cast<DWORD>(biXPelsPerMeter));
    plat::PutU32(out + 28, static_cast<DWORD>(biYPelsPerMeter));
    plat::PutU32(out + 32, biClrUsed);
    plat::PutU32(out + 36, biClrImportant);
  }
};

// Offset of the compression code inside the 40 bytes.
constexpr size_t kBitmapCompressionOffset = 16;

struct RGBQUAD {
  BYTE rgbBlue = 0;
  BYTE rgbGreen = 0;
  BYTE rgbRed = 0;
  BYTE rgbReserved = 0;
};

// The 14-byte file header: "BM", the file's size, the offset of the pixels.
inline void StoreBitmapFileHeader(uint8_t out[kBitmapFileHeaderSize], DWORD fileSize, DWORD pixelOffset) {
  out[0] = 'B';
  out[1] = 'M';
  plat::PutU32(out + 2, fileSize);
  plat::PutU16(out + 6, 0);
  plat::PutU16(out + 8, 0);
  plat::PutU32(out + 10, pixelOffset);
}

// Bytes of one row padded to a multiple of 4; 0 for impossible values.
inline uint64_t BmpStride(int64_t width, int bitCount) {
  if (width < 0 || bitCount <= 0) return 0;
  return ((static_cast<uint64_t>(bitCount) * static_cast<uint64_t>(width) + 31) / 32) * 4;
}
