// The 40-byte bitmap description that frames of the Video for Windows kinds
// start with, and the four-character codes that name compressions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/ByteIO.h"
#include "platform/WinTypes.h"

constexpr DWORD MakeFourCC(char a, char b, char c, char d) {
  return static_cast<DWORD>(static_cast<uint8_t>(a)) | (static_cast<DWORD>(static_cast<uint8_t>(b)) << 8) |
         (static_cast<DWORD>(static_cast<uint8_t>(c)) << 16) | (static_cast<DWORD>(static_cast<uint8_t>(d)) << 24);
}

constexpr DWORD BI_RGB = 0;
constexpr DWORD FOURCC_MJPG = MakeFourCC('M', 'J', 'P', 'G');
constexpr DWORD FOURCC_BULJ = MakeFourCC('B', 'U', 'L', 'J');
constexpr DWORD FOURCC_MP42 = MakeFourCC('M', 'P', '4', '2');
constexpr DWORD FOURCC_DIVX = MakeFourCC('D', 'I', 'V', 'X');
constexpr DWORD FOURCC_YUY2 = MakeFourCC('Y', 'U', 'Y', '2');
constexpr DWORD FOURCC_VIDC = MakeFourCC('v', 'i', 'd', 'c');

// Upper-cases the four letters of a code ("mp42" -> "MP42").
inline DWORD FourCCUpper(DWORD code) {
  DWORD out = 0;
  for (int i = 0; i < 4; ++i) {
    uint8_t c = static_cast<uint8_t>(code >> (8 * i));
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    out |= static_cast<DWORD>(c) << (8 * i);
  }
  return out;
}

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
