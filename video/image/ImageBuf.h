// An in-memory device-independent bitmap, 8-bit with a palette or 24-bit
// blue-green-red, rows bottom-up and padded to 4 bytes, that the JPEG file
// class reads into and writes from.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/BitmapTypes.h"

class CImageBuf {
 public:
  // Results of Alloc.
  static constexpr int kOk = 0;
  static constexpr int kAlreadyAllocated = 1;
  static constexpr int kBadBitCount = 5;
  static constexpr int kBadSize = 6;  // width or height not positive, or too large

  // Largest picture accepted, in pixels.
  static constexpr int64_t kMaxPixels = int64_t(1) << 26;

  CImageBuf() = default;
  ~CImageBuf() = default;
  CImageBuf(const CImageBuf&) = delete;
  CImageBuf& operator=(const CImageBuf&) = delete;

  // Allocates a zero-filled width x height picture of 8 or 24 bits. An 8-bit
  // picture takes the 256 palette entries given, or a grey ramp.
  int Alloc(const std::string& name, int width, int height, int bitsPerPixel, const RGBQUAD* palette = nullptr);
  void Free();
  // unit 0: dots per inch; unit 1: pixels per metre. Returns 1 if nothing is
  // allocated, else 0.
  int SetResolution(int x, int y, int unit);

  bool IsAllocated() const { return (m_flags & 1) != 0; }
  const BITMAPINFOHEADER& Header() const { return m_header; }
  const RGBQUAD* Palette() const { return m_header.biBitCount == 8 ? m_palette : nullptr; }
  uint8_t* Bits() { return m_bits.data(); }
  const uint8_t* Bits() const { return m_bits.data(); }
  size_t Stride() const { return m_stride; }
  int Width() const { return m_header.biWidth; }
  int Height() const { return m_header.biHeight; }
  const std::string& Name() const { return m_name; }
  // Row r of the picture, counted from the top (memory row height - 1 - r).
  uint8_t* Row(int r) { return m_rows[static_cast<size_t>(r)]; }
  const uint8_t* Row(int r) const { return m_rows[static_cast<size_t>(r)]; }

 private:
  BITMAPINFOHEADER m_header;
  RGBQUAD m_palette[256];
  std::vector<uint8_t> m_bits;
  std::vector<uint8_t*> m_rows;  // top row first
  size_t m_stride = 0;
  uint8_t m_flags = 0;  // bit 0: allocated
  std::string m_name;
};
