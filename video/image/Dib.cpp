/*
 * Loads a BMP into two byte blocks, the headers with their colour table and the pixels, and writes
 * them back or converts them to 24-bit rows. Width, stride and colour count are decoded from the
 * header bytes on demand, so those bytes are the one record of the format and must change together
 * with the pixels. Read checks sizes and pads the colour table, and the later steps index both
 * blocks relying on that. The logical palette is a separate copy made from the table at the end of
 * a load.
 */
#include "video/image/Dib.h"

#include <cstring>
#include <new>

#include "platform/ByteIO.h"

namespace {

// Largest pixel block accepted from a file.
constexpr uint64_t kMaxPixelBytes = uint64_t(512) << 20;

// A zero-length read succeeds without calling fread, so an empty vector's data pointer is never
// passed to it. A short read counts as failure.
bool ReadExactly(std::FILE* f, void* p, size_t n) { return n == 0 || std::fread(p, 1, n, f) == n; }

}  // namespace

// Swapping with empty vectors gives the memory back, which clear() need not do. Emptying m_info is
// also what makes IsLoaded false.
void CDib::Free() {
  std::vector<uint8_t>().swap(m_bits);
  std::vector<uint8_t>().swap(m_info);
  m_palette.reset();
}

BITMAPINFOHEADER CDib::Header() const {
  BITMAPINFOHEADER h;
  BITMAPINFOHEADER::Read(m_info.data(), m_info.size(), &h);  // stays the default when shorter
  return h;
}

int CDib::GetWidth() const { return IsLoaded() ? Header().biWidth : 0; }
int CDib::GetHeight() const { return IsLoaded() ? Header().biHeight : 0; }

size_t CDib::Stride() const {
  const BITMAPINFOHEADER h = Header();
  return static_cast<size_t>(BmpStride(h.biWidth, h.biBitCount));
}

// A nonzero used-colours count wins over the bit depth, so an 8-bit picture with biClrUsed 16 has
// 16 colours, not 256. Depths above 8 have no table unless the count asks for one.
int CDib::NumColors(const BITMAPINFOHEADER& h) {
  if (h.biClrUsed != 0) return static_cast<int>(h.biClrUsed & 0xFFFF);
  switch (h.biBitCount) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

// Only the low 16 bits of a used-colours count are taken, here as in
// NumColors, so a table never runs past what was read.
size_t CDib::PaletteSize(const BITMAPINFOHEADER& h) { return static_cast<size_t>(NumColors(h)) * 4; }

// The old bitmap is dropped first and the members are filled only after all checks pass, so a
// failed read leaves the object empty.
size_t CDib::Read(std::FILE* f) {
  Free();
  if (!f) return 0;
  uint8_t fileHeader[kBitmapFileHeaderSize];
  if (!ReadExactly(f, fileHeader, sizeof fileHeader) || fileHeader[0] != 'B' || fileHeader[1] != 'M') return 0;
  const uint32_t pixelOffset = plat::GetU32(fileHeader + 10);
  // The info header must lie whole before the pixels.
  if (pixelOffset < kBitmapFileHeaderSize + BITMAPINFOHEADER::kSize) return 0;
  // The BMP may begin partway through f: offsets are taken from where its file header began. Its
  // length runs from there to the end of f, not from the size field in the header, so trailing
  // bytes count as pixels.
  const long start = std::ftell(f) - static_cast<long>(kBitmapFileHeaderSize);
  if (std::fseek(f, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(f);
  if (start < 0 || end < 0 || std::fseek(f, start + static_cast<long>(kBitmapFileHeaderSize), SEEK_SET) != 0) return 0;
  const uint64_t fileLength = static_cast<uint64_t>(end - start);
  if (fileLength < pixelOffset) return 0;
  const uint64_t pixelSize = fileLength - pixelOffset;
  if (pixelSize > kMaxPixelBytes) return 0;

  const size_t infoBytes = pixelOffset - kBitmapFileHeaderSize;
  try {
    std::vector<uint8_t> info(infoBytes);
    if (!ReadExactly(f, info.data(), info.size())) return 0;
    BITMAPINFOHEADER h;
    BITMAPINFOHEADER::Read(info.data(), info.size(), &h);
    // Only the headers this class can write back: 40 bytes or more, a
    // colour table inside the bytes before the pixels, no negative width.
    if (h.biSize < BITMAPINFOHEADER::kSize || h.biSize > infoBytes || h.biWidth < 0) return 0;
    // A table cut short by the pixel offset is filled up with zero (black) entries, because
    // CreatePalette, ConvertTo24Bit and Write use its full size. For 8-bit pixels at offset 54,
    // infoBytes is 40 and the block grows to 40 + 1024 = 1064.
    if (h.biSize + PaletteSize(h) > infoBytes) info.resize(h.biSize + PaletteSize(h), 0);
    const uint64_t stride = BmpStride(h.biWidth, h.biBitCount);
    // Widening before the negation keeps the most negative 32-bit height from overflowing.
    const uint64_t rows = static_cast<uint64_t>(h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight);
    // Uncompressed rows must all be there: Write sends height x stride bytes.
    if (h.biCompression != BI_RLE8 && h.biCompression != BI_RLE4 && stride * rows > pixelSize) return 0;
    std::vector<uint8_t> bits(static_cast<size_t>(pixelSize));
    if (!ReadExactly(f, bits.data(), bits.size())) return 0;
    m_info.swap(info);
    m_bits.swap(bits);
  } catch (const std::bad_alloc&) {
    Free();
    return 0;
  }
  CreatePalette();
  return static_cast<size_t>(pixelOffset + pixelSize);
}

// The file is laid out anew as file header, info header, colour table and pixels. A gap that stood
// before the pixels is left out, so the pixel offset is recomputed and can differ from the one
// read.
size_t CDib::Write(std::FILE* f) {
  if (!IsLoaded() || !f) return 0;
  BITMAPINFOHEADER h = Header();
  const uint64_t rows = static_cast<uint64_t>(h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight);
  uint64_t imageSize;
  if (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4) {
    // Run-length data has no size that follows from width and height, so the header's own figure
    // is used.
    imageSize = h.biSizeImage;
  } else {
    imageSize = BmpStride(h.biWidth, h.biBitCount) * rows;
    h.biSizeImage = static_cast<DWORD>(imageSize);
    // The corrected size goes into the stored bytes too, since those are what is written below.
    h.Write(m_info.data());
  }
  if (imageSize > m_bits.size()) return 0;  // a run-length size beyond the pixels read
  const size_t paletteSize = PaletteSize(h);
  const uint64_t pixelOffset = kBitmapFileHeaderSize + h.biSize + paletteSize;
  uint8_t fileHeader[kBitmapFileHeaderSize];
  StoreBitmapFileHeader(fileHeader, static_cast<DWORD>(pixelOffset + imageSize), static_cast<DWORD>(pixelOffset));
  size_t written = std::fwrite(fileHeader, 1, sizeof fileHeader, f);
  written += std::fwrite(m_info.data(), 1, h.biSize + paletteSize, f);
  written += std::fwrite(m_bits.data(), 1, static_cast<size_t>(imageSize), f);
  if (written != pixelOffset + imageSize) return 0;
  return written;
}

bool CDib::HasPlainRows() const {
  if (!IsLoaded()) return false;
  const BITMAPINFOHEADER h = Header();
  return h.biCompression == BI_RGB && h.biHeight > 0;
}

// The new pixels and header are built aside and swapped in at the end, so each early return leaves
// the bitmap as it was.
bool CDib::ConvertTo24Bit() {
  if (!IsLoaded()) return false;
  const BITMAPINFOHEADER h = Header();
  const int bits = h.biBitCount;
  if (h.biCompression != BI_RGB || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) return false;
  // A 24-bit picture that is top-down, has a longer header or carries a colour table still goes
  // through the rebuild below.
  if (bits == 24 && h.biHeight > 0 && h.biSize == BITMAPINFOHEADER::kSize && NumColors(h) == 0) return true;
  const int width = h.biWidth;
  const bool topDown = h.biHeight < 0;
  const uint64_t rows = topDown ? static_cast<uint64_t>(-static_cast<int64_t>(h.biHeight)) : h.biHeight;
  if (width <= 0 || rows == 0) return false;
  const size_t inStride = static_cast<size_t>(BmpStride(width, bits));
  const size_t outStride = static_cast<size_t>(BmpStride(width, 24));
  if (outStride * rows > kMaxPixelBytes) return false;
  const int colours = NumColors(h);
  const uint8_t* table = m_info.data() + h.biSize;
  std::vector<uint8_t> out;
  try {
    out.assign(outStride * rows, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (uint64_t r = 0; r < rows; ++r) {
    // Output row 0 is the bottom row: for a top-down picture of 3 rows it comes from source row 2,
    // otherwise from source row 0.
    const uint8_t* src = m_bits.data() + inStride * (topDown ? rows - 1 - r : r);
    uint8_t* dst = out.data() + outStride * r;
    if (bits == 24) {
      std::memcpy(dst, src, static_cast<size_t>(width) * 3);
      continue;
    }
    const int perByte = 8 / bits;
    const int mask = (1 << bits) - 1;
    for (int x = 0; x < width; ++x) {
      // With 4 bits, pixel 3 is in byte 3 / 2 = 1 with shift 8 - 4 * 2 = 0, the low half; pixel 2
      // has shift 4, the high half.
      const int shift = 8 - bits * (x % perByte + 1);  // leftmost pixel in the high bits
      const int index = (src[x / perByte] >> shift) & mask;
      // Table entries are 4 bytes and pixels 3, so the reserved byte is dropped. A skipped index
      // keeps the zeros from assign.
      if (index < colours) std::memcpy(dst + 3 * x, table + 4 * index, 3);
    }
  }
  BITMAPINFOHEADER n = h;
  n.biSize = BITMAPINFOHEADER::kSize;
  // The cast fits: rows take at least 4 bytes each and the total is capped at 512 MiB, so there
  // are at most 2^27 of them.
  n.biHeight = static_cast<LONG>(rows);
  n.biBitCount = 24;
  n.biSizeImage = static_cast<DWORD>(outStride * rows);
  n.biClrUsed = 0;
  n.biClrImportant = 0;
  std::vector<uint8_t> info(BITMAPINFOHEADER::kSize);
  n.Write(info.data());
  m_info.swap(info);
  m_bits.swap(out);
  m_palette.reset();
  return true;
}

// Needs the table padded by Read, as entries are taken from m_info without a bounds check.
int CDib::CreatePalette() {
  if (!IsLoaded()) return 0;
  const BITMAPINFOHEADER h = Header();
  const int colours = NumColors(h);
  if (colours == 0) return 1;  // no table (or a used-count whose low 16 bits are 0)
  auto pal = std::make_unique<DibPalette>();
  pal->entries.resize(static_cast<size_t>(colours));
  const uint8_t* table = m_info.data() + h.biSize;
  for (int i = 0; i < colours; ++i) {
    // Table entries are blue, green, red, reserved.
    pal->entries[static_cast<size_t>(i)].rgbBlue = table[4 * i];
    pal->entries[static_cast<size_t>(i)].rgbGreen = table[4 * i + 1];
    pal->entries[static_cast<size_t>(i)].rgbRed = table[4 * i + 2];
    pal->entries[static_cast<size_t>(i)].rgbReserved = 0;
  }
  m_palette = std::move(pal);
  return 1;
}
