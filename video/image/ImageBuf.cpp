/*
 * Holds one picture as a block of bottom-up rows plus a table of row pointers that lets callers
 * address it from the top. Alloc sets up pixels, header and palette and raises the allocated flag
 * last; SetResolution needs that flag, and Free must clear it before another Alloc.
 */
#include "video/image/ImageBuf.h"

#include <algorithm>
#include <new>

namespace {
// Adding 0.5 rounds positive values when the cast truncates: 72 becomes 2835.14, then 2835. The
// clamp keeps the cast within LONG's range.
LONG DpiToPpm(int dpi) {
  const double v = std::clamp(dpi * 39.37008 + 0.5, -2147483648.0, 2147483647.0);
  return static_cast<LONG>(v);
}
}  // namespace

int CImageBuf::Alloc(const std::string& name, int width, int height, int bitsPerPixel, const RGBQUAD* palette) {
  if (IsAllocated()) return kAlreadyAllocated;
  if (bitsPerPixel != 8 && bitsPerPixel != 24) return kBadBitCount;
  if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > kMaxPixels) return kBadSize;
  m_stride = static_cast<size_t>(BmpStride(width, bitsPerPixel));
  try {
    m_bits.assign(m_stride * static_cast<size_t>(height), 0);
    m_rows.resize(static_cast<size_t>(height));
  } catch (const std::bad_alloc&) {
    m_bits.clear();
    m_rows.clear();
    return kBadSize;
  }
  // The pointers aim into m_bits, which must not be resized while they are in use. With height 3,
  // row 0 starts at 2 * m_stride.
  for (int r = 0; r < height; ++r) m_rows[static_cast<size_t>(r)] = m_bits.data() + m_stride * (height - 1 - r);
  m_header = BITMAPINFOHEADER();
  m_header.biWidth = width;
  m_header.biHeight = height;
  m_header.biBitCount = static_cast<WORD>(bitsPerPixel);
  for (int i = 0; i < 256; ++i) {
    if (palette) {
      m_palette[i] = palette[i];
    } else {
      m_palette[i].rgbBlue = m_palette[i].rgbGreen = m_palette[i].rgbRed = static_cast<BYTE>(i);
      m_palette[i].rgbReserved = 0;
    }
  }
  m_name = name.substr(0, 259);
  m_flags |= 1;
  return kOk;
}

void CImageBuf::Free() {
  if (!IsAllocated()) return;
  std::vector<uint8_t>().swap(m_bits);
  std::vector<uint8_t*>().swap(m_rows);
  m_header = BITMAPINFOHEADER();
  m_stride = 0;
  m_flags &= static_cast<uint8_t>(~1u);
}

// A unit other than 0 or 1 changes nothing and still returns 0.
int CImageBuf::SetResolution(int x, int y, int unit) {
  if (!IsAllocated()) return 1;
  if (unit == 0) {
    m_header.biXPelsPerMeter = DpiToPpm(x);
    m_header.biYPelsPerMeter = DpiToPpm(y);
  } else if (unit == 1) {
    m_header.biXPelsPerMeter = x;
    m_header.biYPelsPerMeter = y;
  }
  return 0;
}
