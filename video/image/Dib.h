// A device-independent bitmap read from a BMP file and written back as one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/BitmapTypes.h"

// The logical palette made from a bitmap's colour table.
struct DibPalette {
  WORD version = 0x300;
  std::vector<RGBQUAD> entries;  // red, green and blue from the table, flags 0
};

class CDib {
 public:
  CDib() = default;
  ~CDib() { Free(); }
  CDib(const CDib&) = delete;
  CDib& operator=(const CDib&) = delete;

  void Free();
  int GetWidth() const;
  int GetHeight() const;

  // Reads a BMP file from the current position of f. Returns the bytes taken
  // (pixel offset + pixel bytes), or 0 when the file is not a BMP file this
  // class can hold; the object is then empty.
  size_t Read(std::FILE* f);
  // Writes the bitmap; returns the bytes written, or 0 when nothing is loaded
  // or the file refused the bytes.
  size_t Write(std::FILE* f);
  // Nonzero on success, also when the bitmap needs no palette.
  int CreatePalette();
  // Reads when loading, writes otherwise; returns the bytes moved.
  size_t Serialize(std::FILE* f, bool loading) { return loading ? Read(f) : Write(f); }

  bool IsLoaded() const { return !m_info.empty(); }
  // The pixel bytes exactly as they followed the headers in the file.
  uint8_t* Bits() { return m_bits.data(); }
  size_t BitsSize() const { return m_bits.size(); }
  BITMAPINFOHEADER Header() const;
  const DibPalette* Palette() const { return m_palette.get(); }
  // Row length padded to 4 bytes.
  size_t Stride() const;

  // Whether Bits() holds plain rows, bottom row first: no compression and a
  // positive height. Run-length data and top-down rows are no such rows.
  bool HasPlainRows() const;
  // Makes the bitmap plain 24-bit blue-green-red rows, bottom row first,
  // with a 40-byte header and no colour table: 1-, 4- and 8-bit pictures go
  // through their colour table (an index past it gives black), top-down rows
  // are turned over. False, with nothing changed, for compressed data and
  // other bit counts.
  bool ConvertTo24Bit();

  // Number of colours and colour-table size in bytes, from the header.
  static int NumColors(const BITMAPINFOHEADER& h);
  static size_t PaletteSize(const BITMAPINFOHEADER& h);

 private:
  std::vector<uint8_t> m_bits;
  std::vector<uint8_t> m_info;  // info header, colour table and any gap before the pixels
  std::unique_ptr<DibPalette> m_palette;
};
