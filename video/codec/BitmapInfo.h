// The four-character codes that name the compressions of Video for Windows
// frames (each frame starts with a BITMAPINFOHEADER).
#pragma once
#include <cstdint>

#include "platform/BitmapTypes.h"
#include "platform/WinTypes.h"

constexpr DWORD MakeFourCC(char a, char b, char c, char d) {
  return static_cast<DWORD>(static_cast<uint8_t>(a)) | (static_cast<DWORD>(static_cast<uint8_t>(b)) << 8) |
         (static_cast<DWORD>(static_cast<uint8_t>(c)) << 16) | (static_cast<DWORD>(static_cast<uint8_t>(d)) << 24);
}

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
