/*
 * Feeds small BMP files to CDib through real files in a temporary directory, then checks what it
 * reports and what it writes back. Bmp builds the plain inputs and pictest::BmpFile those with
 * real colour tables or compression. The fixture's ReadInto and WriteOut carry the bytes between
 * vectors, stdio files and the CDib under test. Most expectations compare byte counts and offsets,
 * so they rest on two BMP facts: 54 bytes of headers come first, and rows are padded to a multiple
 * of four bytes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "JpegTestUtil.h"
#include "platform/ByteIO.h"
#include "support/TestUtil.h"
#include "video/image/Dib.h"

namespace {

// A BMP file built field by field.
std::vector<uint8_t> Bmp(int width, int height, int bits, uint32_t pixelOffset, size_t pixelBytes, uint32_t clrUsed = 0,
                         uint32_t imageSize = 0, uint32_t headerSize = 40) {
  // Zero filled, so the colour table and any gap between the headers and the pixels stay zero
  // unless a test overwrites them.
  std::vector<uint8_t> f(pixelOffset + pixelBytes, 0);
  f[0] = 'B';
  f[1] = 'M';
  plat::PutU32(&f[2], static_cast<uint32_t>(f.size()));
  plat::PutU32(&f[10], pixelOffset);
  // The info header fields reach up to byte 54, so a smaller file gets the file header alone and
  // no write runs past the vector.
  if (f.size() >= 54) {
    plat::PutU32(&f[14], headerSize);
    // The casts keep the two's complement bits, so -4 is stored as 0xFFFFFFFC and a negative
    // height marks a top-down bitmap.
    plat::PutU32(&f[18], static_cast<uint32_t>(width));
    plat::PutU32(&f[22], static_cast<uint32_t>(height));
    plat::PutU16(&f[26], 1);
    plat::PutU16(&f[28], static_cast<uint32_t>(bits));
    plat::PutU32(&f[34], imageSize);
    plat::PutU32(&f[46], clrUsed);
  }
  // Gives 1, 8, 15 and so on. Since 7 is odd the values repeat only after 256 bytes, so rows
  // copied from a shifted position do not compare equal.
  for (size_t i = 0; i < pixelBytes; ++i) f[pixelOffset + i] = static_cast<uint8_t>(i * 7 + 1);
  return f;
}

class DibTest : public ::testing::Test {
 protected:
  testutil::TempDir dir;

  // Returns the byte count that Read reports, with 0 meaning the file was refused. Each call
  // overwrites in.bmp, so one test can load several files in turn.
  size_t ReadInto(CDib& dib, const std::vector<uint8_t>& bytes) {
    testutil::WriteBytes(dir.file("in.bmp"), bytes);
    std::FILE* f = std::fopen(dir.file("in.bmp").c_str(), "rb");
    const size_t n = dib.Read(f);
    std::fclose(f);
    return n;
  }
  std::vector<uint8_t> WriteOut(CDib& dib, size_t* written) {
    std::FILE* f = std::fopen(dir.file("out.bmp").c_str(), "wb");
    *written = dib.Write(f);
    // Closing flushes the buffered bytes; reading the file back before that could give a short
    // result.
    std::fclose(f);
    return testutil::ReadBytes(dir.file("out.bmp"));
  }
};

TEST_F(DibTest, GapAfterHeaderIsDroppedOnWrite) {
  // The snapshot's first file: offset 58 (one zero colour entry), 24 bits.
  const int w = 6, h = 3;  // rows of 18 bytes padded to 20
  // 58 + 60 = 118 bytes go in. The four bytes between the headers and the pixels are not counted
  // as a colour table, so 114 are expected back.
  const auto in = Bmp(w, h, 24, 58, 20 * h, 0, 20 * h);
  CDib dib;
  ASSERT_EQ(ReadInto(dib, in), 58u + 60u);
  EXPECT_EQ(dib.GetWidth(), 6);
  EXPECT_EQ(dib.GetHeight(), 3);
  EXPECT_EQ(dib.Palette(), nullptr);
  EXPECT_NE(dib.CreatePalette(), 0);
  size_t written = 0;
  const auto out = WriteOut(dib, &written);
  ASSERT_EQ(written, out.size());
  ASSERT_EQ(out.size(), in.size() - 4);
  plat::RecordReader r(out.data(), out.size());
  EXPECT_EQ(r.u32(2), out.size());  // file size
  EXPECT_EQ(r.u32(10), 54u);        // pixel offset
  EXPECT_EQ(r.u32(14), 40u);
  EXPECT_EQ(r.u32(34), 60u);  // image size
  // Pixels move from offset 58 to 54 but keep their values.
  EXPECT_TRUE(std::equal(out.begin() + 54, out.end(), in.begin() + 58));
}

TEST_F(DibTest, WriteRecomputesImageSizeAndDropsTrailingBytes) {
  struct Case {
    int w, h, bits;
    // Expected bytes per row, rounded up to four: 5 pixels of 24 bits need 15 and take 16, while
    // 33 pixels of 1 bit need 5 and take 8.
    size_t stride;
  } cases[] = {{5, 4, 24, 16}, {4, 2, 24, 12}, {33, 2, 1, 8}, {3, 3, 8, 4}, {7, 1, 4, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + "x" + std::to_string(c.bits));
    // With clrUsed at 0 a bitmap of up to 8 bits has the full table of four-byte entries: 8 bytes
    // for 1 bit, 64 for 4 bits, 1024 for 8 bits.
    const size_t palette = c.bits <= 8 ? (size_t(1) << c.bits) * 4 : 0;
    const uint32_t offset = static_cast<uint32_t>(54 + palette);
    // Image size 0 in the file and 9 trailing bytes after the rows.
    CDib dib;
    const auto in = Bmp(c.w, c.h, c.bits, offset, c.stride * c.h + 9);
    // Read counts the trailing bytes too, although Write later leaves them out.
    ASSERT_EQ(ReadInto(dib, in), in.size());
    EXPECT_EQ(dib.Stride(), c.stride);
    size_t written = 0;
    const auto out = WriteOut(dib, &written);
    EXPECT_EQ(out.size(), offset + c.stride * c.h);
    plat::RecordReader r(out.data(), out.size());
    EXPECT_EQ(r.u32(34), c.stride * c.h);
    EXPECT_EQ(r.u32(10), offset);
    if (palette) {
      ASSERT_NE(dib.Palette(), nullptr);
      EXPECT_EQ(dib.Palette()->entries.size(), palette / 4);
      EXPECT_EQ(dib.Palette()->version, 0x300);
    }
  }
}

TEST_F(DibTest, PaletteFromColourTable) {
  // The count of four limits the table to 16 bytes, so the pixels start at 70 and not at 54 +
  // 1024. Two rows of two pixels take four bytes each.
  auto in = Bmp(2, 2, 8, 54 + 16, 8, 4);  // four colours used
  const uint8_t table[16] = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 1, 2, 3, 0};
  std::copy(table, table + 16, in.begin() + 54);
  CDib dib;
  ASSERT_GT(ReadInto(dib, in), 0u);
  ASSERT_NE(dib.Palette(), nullptr);
  ASSERT_EQ(dib.Palette()->entries.size(), 4u);
  // Entries are stored blue, green, red, reserved; entry 1 is the bytes 40, 50, 60, 0.
  EXPECT_EQ(dib.Palette()->entries[1].rgbBlue, 40);
  EXPECT_EQ(dib.Palette()->entries[1].rgbRed, 60);
  size_t written = 0;
  const auto out = WriteOut(dib, &written);
  EXPECT_EQ(plat::GetU32(&out[10]), 54u + 16u);
  EXPECT_TRUE(std::equal(table, table + 16, out.begin() + 54));
}

// Each case starts from one good 102-byte file and breaks one thing. The 4 x 4 picture needs 4
// rows of 12 bytes, so 47 pixel bytes are one too few, and a header size of 124 would end at 138,
// beyond the pixel offset of 54.
TEST_F(DibTest, BadFilesAreRefusedAndLeaveTheObjectEmpty) {
  auto notBm = Bmp(4, 4, 24, 54, 48);
  notBm[0] = 'X';
  auto lowOffset = Bmp(4, 4, 24, 54, 48);
  plat::PutU32(&lowOffset[10], 40);
  auto offsetPastEnd = Bmp(4, 4, 24, 54, 48);
  plat::PutU32(&offsetPastEnd[10], 5000);
  auto negWidth = Bmp(-4, 4, 24, 54, 48);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"not BM", notBm},
      {"short file header", std::vector<uint8_t>{'B', 'M', 0, 0}},
      {"pixel offset inside the headers", lowOffset},
      {"pixel offset past the end", offsetPastEnd},
      {"core header", Bmp(4, 4, 24, 54, 48, 0, 0, 12)},
      {"header larger than the gap", Bmp(4, 4, 24, 54, 48, 0, 0, 124)},
      {"rows missing", Bmp(4, 4, 24, 54, 47)},
      {"negative width", negWidth},
      {"huge height", Bmp(4, 0x7FFFFFF, 24, 54, 48)},
  };
  for (const auto& c : cases) {
    CDib dib;
    // Loading a good bitmap first shows that a refused file also clears the earlier picture, size
    // included.
    ASSERT_GT(ReadInto(dib, Bmp(2, 2, 24, 54, 16)), 0u);  // loaded before
    EXPECT_EQ(ReadInto(dib, c.bytes), 0u) << c.what;
    EXPECT_FALSE(dib.IsLoaded()) << c.what;
    EXPECT_EQ(dib.GetWidth(), 0) << c.what;
    size_t written = 1;
    WriteOut(dib, &written);
    EXPECT_EQ(written, 0u) << c.what;
  }
}

// What a caller that works on pixels gets: plain 24-bit rows, bottom row
// first, whatever the file held; compressed data is refused untouched.
TEST_F(DibTest, ConvertTo24BitGivesPlainRowsOrRefuses) {
  // Bits 1010 0001 1: white, black, white, four black, white, white; 27 bytes and one of padding.
  std::vector<uint8_t> oneBit;
  // Each pixel becomes three equal bytes because both colours of this table are grey levels.
  for (int bit : {1, 0, 1, 0, 0, 0, 0, 1, 1}) oneBit.insert(oneBit.end(), 3, bit ? 0xFF : 0);
  oneBit.push_back(0);
  // Traced for the 4-bit case: 0x12 0x00 holds the indices 1, 2, 0, high half first. Colour
  // 0x040506 comes out as 6, 5, 4, and the 9 bytes of the row are padded to 12. An index beyond
  // the table gives black.
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    // Plain and convertible are separate questions: the 16-bit file has plain rows yet is refused,
    // while the top-down files are not plain but convert with their rows reversed.
    bool plainBefore;
    bool converts;
    std::vector<uint8_t> rows;  // 24-bit rows after the conversion, padding included
  } cases[] = {
      {"8-bit colour table",
       pictest::BmpFile(2, 2, 8, {0x102030, 0xA0B0C0, 0x00FF00}, {0, 1, 0, 0, 2, 0, 0, 0}),
       true,
       true,
       {0x30, 0x20, 0x10, 0xC0, 0xB0, 0xA0, 0, 0, 0x00, 0xFF, 0x00, 0x30, 0x20, 0x10, 0, 0}},
      {"4-bit, odd width",
       pictest::BmpFile(3, 1, 4, {0x010203, 0x040506, 0x070809}, {0x12, 0x00, 0, 0}),
       true,
       true,
       {6, 5, 4, 9, 8, 7, 3, 2, 1, 0, 0, 0}},
      {"1-bit across a byte", pictest::BmpFile(9, 1, 1, {0x000000, 0xFFFFFF}, {0xA1, 0x80, 0, 0}), true, true, oneBit},
      {"index past the table", pictest::BmpFile(1, 1, 8, {0x111111, 0x222222}, {7, 0, 0, 0}), true, true, {0, 0, 0, 0}},
      {"top-down 24-bit",
       pictest::BmpFile(1, -2, 24, {}, {1, 2, 3, 0, 4, 5, 6, 0}),
       false,
       true,
       {4, 5, 6, 0, 1, 2, 3, 0}},
      {"top-down 8-bit",
       pictest::BmpFile(1, -2, 8, {0x010203, 0x040506}, {0, 0, 0, 0, 1, 0, 0, 0}),
       false,
       true,
       {6, 5, 4, 0, 3, 2, 1, 0}},
      {"run-length 8-bit", pictest::BmpFile(4, 1, 8, {0x010203}, {4, 0, 0, 1}, BI_RLE8), false, false, {}},
      {"run-length 4-bit", pictest::BmpFile(4, 1, 4, {0x010203}, {4, 0x00, 0, 1}, BI_RLE4), false, false, {}},
      {"16-bit", pictest::BmpFile(2, 1, 16, {}, {1, 2, 3, 4}), true, false, {}},
      {"32-bit bit fields",
       pictest::BmpFile(1, 1, 32, {0xFF0000, 0x00FF00, 0x0000FF}, {1, 2, 3, 4}, 3),
       false,
       false,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CDib dib;
    ASSERT_GT(ReadInto(dib, c.file), 0u);
    EXPECT_EQ(dib.HasPlainRows(), c.plainBefore);
    // Copied before the call, since a conversion replaces both the rows and the header.
    const std::vector<uint8_t> before(dib.Bits(), dib.Bits() + dib.BitsSize());
    const BITMAPINFOHEADER h = dib.Header();
    ASSERT_EQ(dib.ConvertTo24Bit(), c.converts);
    if (!c.converts) {
      EXPECT_EQ(std::vector<uint8_t>(dib.Bits(), dib.Bits() + dib.BitsSize()), before);
      EXPECT_EQ(dib.Header().biBitCount, h.biBitCount);
      EXPECT_EQ(dib.Header().biHeight, h.biHeight);
      continue;
    }
    EXPECT_TRUE(dib.HasPlainRows());
    EXPECT_EQ(dib.Header().biBitCount, 24);
    // A height of -2 becomes 2, as the rows are now stored bottom row first.
    EXPECT_EQ(dib.GetHeight(), std::abs(h.biHeight));
    EXPECT_EQ(dib.Palette(), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(dib.Bits(), dib.Bits() + dib.BitsSize()), c.rows);
    // Written back as a plain 24-bit file without a colour table.
    size_t written = 0;
    const auto out = WriteOut(dib, &written);
    ASSERT_EQ(out.size(), 54 + c.rows.size());
    EXPECT_EQ(plat::GetU32(&out[10]), 54u);
    EXPECT_EQ(plat::GetU16(&out[28]), 24u);
    EXPECT_EQ(plat::GetU32(&out[46]), 0u);
  }
}

// The input has no gap, no trailing bytes and a correct image size (2 rows of 12 bytes), so
// nothing needs recomputing. Equality of the whole file also shows that the negative height
// survives.
TEST_F(DibTest, TopDownBitmapRoundTrips) {
  const auto in = Bmp(3, -2, 24, 54, 24, 0, 24);
  CDib dib;
  ASSERT_EQ(ReadInto(dib, in), in.size());
  size_t written = 0;
  const auto out = WriteOut(dib, &written);
  EXPECT_EQ(out, in);
}

}  // namespace
