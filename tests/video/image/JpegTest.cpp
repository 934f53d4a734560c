/*
 * Checks the image buffer, the JPEG reader and writer, and the mark that Write can hide in the
 * parities of luma coefficients. A typical test writes a generated picture with a key, changes its
 * bytes or coefficients, reads it again with the check on and looks at the percentage, the per-MCU
 * flags or the check result. MCUs with nothing to carry a parity pass their digest to the next one
 * that can, which explains many expected flag patterns. Other tests call the jpegmark functions
 * directly and compare batched or vectorised marking with marking one MCU at a time. The choice of
 * vector code is shared state, so tests that switch it turn it on again at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "JpegTestUtil.h"
#include "support/TestUtil.h"
#include "video/image/ImageBuf.h"
#include "video/image/JpegFile.h"
#include "video/image/JpegMark.h"

namespace {

// Key used for both writing and checking; reading under a different one makes a marked file look
// changed.
constexpr uint8_t kKey = 0x5A;

// Covers the result codes in turn. 70000 x 70000 pixels of 24 bits would take about 14.7 billion
// bytes, more than 32 bits can count. A second Alloc is refused, even for another size, until Free
// has run.
TEST(ImageBuf, AllocResultsAndLayout) {
  CImageBuf img;
  EXPECT_EQ(img.Alloc("x", 5, 3, 16), CImageBuf::kBadBitCount);
  EXPECT_EQ(img.Alloc("x", 0, 3, 24), CImageBuf::kBadSize);
  EXPECT_EQ(img.Alloc("x", 70000, 70000, 24), CImageBuf::kBadSize);
  EXPECT_FALSE(img.IsAllocated());
  ASSERT_EQ(img.Alloc("pic", 5, 3, 24), CImageBuf::kOk);
  EXPECT_EQ(img.Alloc("pic", 8, 8, 24), CImageBuf::kAlreadyAllocated);
  EXPECT_EQ(img.Width(), 5);
  EXPECT_EQ(img.Stride(), 16u);  // 15 bytes padded to 16
  EXPECT_EQ(img.Header().biSize, 40u);
  EXPECT_EQ(img.Header().biHeight, 3);
  // Rows are bottom-up in memory: the top row is the last one.
  EXPECT_EQ(img.Row(0), img.Bits() + 2 * 16);
  // Row counts from the top of the picture, so the last of three rows is the one at the start of
  // the memory.
  EXPECT_EQ(img.Row(2), img.Bits());
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 16; ++i) EXPECT_EQ(img.Row(r)[i], 0);
  img.Free();
  EXPECT_FALSE(img.IsAllocated());
  // An 8-bit picture gets a grey ramp as its palette, where entry i has the value i in its
  // channels.
  ASSERT_EQ(img.Alloc("", 4, 4, 8), CImageBuf::kOk);
  ASSERT_NE(img.Palette(), nullptr);
  EXPECT_EQ(img.Palette()[77].rgbRed, 77);
  EXPECT_EQ(img.Palette()[77].rgbBlue, 77);
}

// Unit 0 is dots per inch, converted by dividing by 0.0254: 72 gives 2834.6, rounded to 2835. Unit
// 1 is already pixels per metre.
TEST(ImageBuf, Resolution) {
  CImageBuf img;
  EXPECT_EQ(img.SetResolution(72, 72, 0), 1);
  ASSERT_EQ(img.Alloc("", 8, 8, 24), 0);
  struct Case {
    int x, y, unit;
    LONG ex, ey;
  } cases[] = {
      {72, 96, 0, 2835, 3780}, {300, 300, 0, 11811, 11811}, {5000, 4000, 1, 5000, 4000}, {1, 2, 7, 5000, 4000}};
  // The cases share one image and their order matters: the unknown unit 7 returns 0 but changes
  // nothing, so the 5000 x 4000 of the case before it is still expected.
  for (const auto& c : cases) {
    EXPECT_EQ(img.SetResolution(c.x, c.y, c.unit), 0);
    EXPECT_EQ(img.Header().biXPelsPerMeter, c.ex) << c.x;
    EXPECT_EQ(img.Header().biYPelsPerMeter, c.ey) << c.y;
  }
}

class JpegFileTest : public ::testing::Test {
 protected:
  testutil::TempDir dir;
  std::string Path(const char* name) { return dir.file(name); }

  // Writes a W x H colour picture with the given textured 16x16 areas.
  std::string WritePicture(const char* name, int w, int h, const std::vector<int>& textured, uint8_t mark,
                           uint8_t key = kKey) {
    CImageBuf img;
    // EXPECT is used here because the ASSERT macros need a function that returns void.
    EXPECT_EQ(img.Alloc("", w, h, 24), 0);
    pictest::FillAreas(img, textured, 1234);
    CJpegFile f;
    f.AttachImage(&img);
    EXPECT_EQ(f.Write(Path(name), mark, 90, key), CJpegFile::kWriteOk);
    return Path(name);
  }

  // Reads with the check switched on into a fresh image and returns the share of MCUs reported as
  // changed.
  int Percent(const std::string& path, uint8_t key) {
    CImageBuf img;
    CJpegFile f;
    f.AttachImage(&img);
    int pct = 0;
    EXPECT_EQ(f.Read(path, 1, key, &pct), CJpegFile::kReadOk);
    return pct;
  }
};

TEST_F(JpegFileTest, MarkedFileChecksClean) {
  const std::string path = WritePicture("m.jpg", 720, 480, {}, 1);
  EXPECT_EQ(Percent(path, kKey), 0);
  const auto map = pictest::MapOf(path, kKey);
  // 720 / 16 = 45 MCUs across and 480 / 16 = 30 down.
  EXPECT_EQ(map.mcusPerRow, 45);
  EXPECT_EQ(map.mcuRows, 30);
  EXPECT_EQ(map.mcuWidth, 16);
  // Another key, or a file written without the mark, does not check clean.
  EXPECT_GT(Percent(path, 0x33), 50);
  EXPECT_GT(Percent(WritePicture("plain.jpg", 720, 480, {}, 0), kKey), 50);
}

// Compares two lossy files made from the same pixels, so the encoder's own loss is in both and the
// difference comes from the mark. The limit is a mean of 2 levels per colour byte.
TEST_F(JpegFileTest, MarkedPictureDecodesLikeThePlainOne) {
  // The mark only nudges a few high-frequency coefficients.
  const std::string a = WritePicture("a.jpg", 160, 96, {}, 1), b = WritePicture("b.jpg", 160, 96, {}, 0);
  CImageBuf ia, ib;
  CJpegFile fa, fb;
  fa.AttachImage(&ia);
  fb.AttachImage(&ib);
  // With the check off, the key is irrelevant and the percentage pointer may be null.
  ASSERT_EQ(fa.Read(a, 0, 0, nullptr), 0);
  ASSERT_EQ(fb.Read(b, 0, 0, nullptr), 0);
  double err = 0;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 160 * 3; ++x) err += std::abs(ia.Row(y)[x] - ib.Row(y)[x]);
  EXPECT_LT(err / (160 * 96 * 3), 2.0);
}

struct TamperCase {
  const char* what;
  int w, h;
  std::vector<int> textured;  // 16x16 areas in raster order
  int mx, my;                 // MCU whose luma carrier is flipped
  std::vector<uint8_t> flagged;
  // Flagged MCUs as a whole percentage, rounded down: 3 of 4 is 75 and 1 of 6 is 16.
  int percent;
};

class TamperTest : public JpegFileTest, public ::testing::WithParamInterface<TamperCase> {};

// A flipped carrier flags its own MCU and the flat ones whose digests were waiting for it. With
// areas 0, 0, 1, 1 and a flip in MCU 2, MCUs 0 and 1 are flagged too, while MCU 3 stays unflagged
// because the damage does not spread forward.
TEST_P(TamperTest, FlipFlagsMcuAndPendingFlatOnes) {
  const TamperCase& c = GetParam();
  const std::string path = WritePicture("t.jpg", c.w, c.h, c.textured, 1);
  // Confirms the file starts at 0 %, so whatever is flagged later comes from the flip.
  ASSERT_EQ(Percent(path, kKey), 0);
  pictest::FlipFirstCarrier(path, c.mx, c.my);
  EXPECT_EQ(pictest::MapOf(path, kKey).flags, c.flagged);
  EXPECT_EQ(Percent(path, kKey), c.percent);
}

// Names are built from the index because googletest does not accept the spaces of the descriptions
// in a test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, TamperTest,
    ::testing::Values(
        TamperCase{"flat MCUs before the changed one in its row", 64, 16, {0, 0, 1, 1}, 2, 0, {1, 1, 1, 0}, 75},
        TamperCase{"pending flat MCUs across the row boundary", 32, 32, {1, 0, 0, 1}, 1, 1, {0, 1, 1, 1}, 75},
        TamperCase{"textured neighbours stay clean", 48, 32, {1, 1, 1, 1, 1, 1}, 1, 0, {0, 1, 0, 0, 0, 0}, 16},
        TamperCase{
            "flat MCUs after the last carrier MCU are never checked", 64, 16, {1, 1, 0, 0}, 1, 0, {0, 1, 0, 0}, 25}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(JpegFileTest, ChangedFlatMcuIsCaughtByTheNextCarrierMcu) {
  // MCU 1 is flat: its digest travels to MCU 3 through MCU 2.
  const std::string path = WritePicture("f.jpg", 32, 32, {1, 0, 0, 1}, 1);
  // The true argument has the edited coefficients stored back in the file, without decoding to
  // pixels and compressing again.
  pictest::WithCoefficients(path, true, [](j_decompress_ptr cinfo, jvirt_barray_ptr* coefs) {
    pictest::Block(cinfo, coefs, 0, 0, 2)[0] += 3;  // DC of MCU 1's first luma block
  });
  // MCU 3 finds the wrong parity but cannot tell which of the digests it collected is off, so it
  // flags MCUs 1 and 2 along with itself.
  EXPECT_EQ(pictest::MapOf(path, kKey).flags, (std::vector<uint8_t>{0, 1, 1, 1}));
}

// The digests cover luma alone. A change to the first coefficient of one chroma component and to a
// later one of the other must therefore leave the result at 0 %.
TEST_F(JpegFileTest, ChromaChangesAreNotCovered) {
  const std::string path = WritePicture("c.jpg", 32, 32, {}, 1);
  pictest::WithCoefficients(path, true, [](j_decompress_ptr cinfo, jvirt_barray_ptr* coefs) {
    pictest::Block(cinfo, coefs, 1, 0, 0)[0] += 5;
    pictest::Block(cinfo, coefs, 2, 1, 1)[9] += 4;
  });
  EXPECT_EQ(Percent(path, kKey), 0);
}

// A carrier holds one bit in its parity. Changing 1 to 0 would also flip the parity, but the check
// would no longer see a carrier there, so the value has to move away from zero to 2, and -1 to -2.
TEST(JpegMark, CarrierOneBecomesTwoNeverZero) {
  // A lone carrier at zig-zag position 7; the two keys ask for opposite
  // parities of its bit, so exactly one of them has to change it.
  for (JCOEF start : {JCOEF(1), JCOEF(-1)}) {
    int changed = 0;
    for (uint8_t key : {uint8_t(0x00), uint8_t(0x80)}) {
      JBLOCK blocks[4] = {};
      blocks[0][jpegmark::kZigZagToNatural[7]] = start;
      blocks[0][0] = 50;
      JCOEF* ptrs[4] = {blocks[0], blocks[1], blocks[2], blocks[3]};
      jpegmark::MarkChainState s;
      EXPECT_EQ(jpegmark::mark_embed_mcu(s, ptrs, 4, key), 1);
      const JCOEF v = blocks[0][jpegmark::kZigZagToNatural[7]];
      EXPECT_TRUE(v == start || v == 2 * start) << v;
      changed += v != start;
      // The check needs its own fresh state, as its chain has to start where the embedding one
      // started.
      jpegmark::MarkChainState s2;
      // Starts as true so that the call must clear it for the test to pass.
      bool altered = true;
      const JCOEF* cptrs[4] = {blocks[0], blocks[1], blocks[2], blocks[3]};
      jpegmark::mark_check_mcu(s2, cptrs, 4, key, &altered);
      EXPECT_FALSE(altered);
    }
    EXPECT_EQ(changed, 1);
  }
}

// Marking MCUs in batches gives what marking them one by one gives: the same
// coefficients and the same chain, with runs of MCUs without carriers (whose
// digests pass on) inside a batch and across batches, with the vector
// digests and without.
TEST(JpegMark, BatchesMarkAsOneByOne) {
  std::mt19937 rng(17);
  constexpr int kMcus = 300;
  std::vector<std::array<JBLOCK, 4>> blocks(kMcus);
  std::vector<int> nblocks(kMcus);
  for (int i = 0; i < kMcus; ++i) {
    // Runs of flat MCUs (no coefficient from zig-zag 7 on) of every length.
    const bool flat = (i % 37) < (i / 37) % 6;
    // Some MCUs use fewer than four blocks. The unused ones still hold coefficients, and the final
    // comparison covers them, so marking must not touch them.
    nblocks[i] = 1 + static_cast<int>(rng() % 4);
    for (auto& b : blocks[i])
      for (int z = 0; z < DCTSIZE2; ++z) {
        const bool carrierZone = z >= jpegmark::kFirstCarrier;
        // About two thirds of the carrier positions are zero and the rest fall between -30 and 30.
        const int v = (carrierZone && (flat || rng() % 3 != 0)) ? 0 : static_cast<int>(rng() % 61) - 30;
        // Zeros below the first carrier position become 1, so even a flat MCU has content for its
        // digest.
        b[jpegmark::kZigZagToNatural[z]] = static_cast<JCOEF>(v == 0 && !carrierZone ? 1 : v);
      }
    // 1023 is the largest magnitude a baseline AC coefficient can have, so a parity change here
    // has no room to grow outwards.
    if (i % 11 == 0) blocks[i][0][jpegmark::kZigZagToNatural[9]] = -1023;
  }
  auto pointers = [](std::vector<std::array<JBLOCK, 4>>& bs, int i, JCOEF** out) {
    for (int b = 0; b < 4; ++b) out[b] = bs[i][b];
  };
  // Reference result: a copy marked one MCU at a time, against which each batch size is compared.
  std::vector<std::array<JBLOCK, 4>> one = blocks;
  jpegmark::MarkChainState oneState;
  for (int i = 0; i < kMcus; ++i) {
    JCOEF* p[4];
    pointers(one, i, p);
    jpegmark::mark_embed_mcu(oneState, p, nblocks[i], kKey);
  }
  for (bool vector : {true, false}) {
    jpegmark::UseVectorCode(vector);
    // The sizes lie on, just below and just above 8, and several do not divide 300. With 7, for
    // example, 42 full batches are followed by one of 6.
    for (int batch : {1, 7, 8, 9, 64, 100}) {
      SCOPED_TRACE("batch " + std::to_string(batch) + (vector ? ", vector digests" : ", plain digests"));
      std::vector<std::array<JBLOCK, 4>> batched = blocks;
      // One state serves all batches of a run; a new one per batch would lose the digests still
      // waiting at a boundary.
      jpegmark::MarkChainState state;
      for (int from = 0; from < kMcus; from += batch) {
        const int n = std::min(batch, kMcus - from);
        // Sized up front because mcus keeps pointers into these arrays, which would dangle if the
        // vector grew.
        std::vector<std::array<JCOEF*, 4>> p(static_cast<size_t>(n));
        std::vector<JCOEF* const*> mcus(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
          pointers(batched, from + i, p[static_cast<size_t>(i)].data());
          mcus[static_cast<size_t>(i)] = p[static_cast<size_t>(i)].data();
        }
        jpegmark::mark_embed_mcus(state, mcus.data(), nblocks.data() + from, n, kKey);
      }
      for (int i = 0; i < kMcus; ++i)
        ASSERT_EQ(std::memcmp(batched[i].data(), one[i].data(), sizeof(JBLOCK) * 4), 0) << "MCU " << i;
      EXPECT_EQ(std::memcmp(state.chain, oneState.chain, sizeof state.chain), 0);
    }
  }
  // The switch outlives this test, so vector code is turned on again for those that follow.
  jpegmark::UseVectorCode(true);
}

TEST(JpegMark, CarrierPositions) {
  JBLOCK b = {};
  int nat[2];
  // DC and zig-zag 1 to 6 never carry.
  for (int z = 0; z < 7; ++z) b[jpegmark::kZigZagToNatural[z]] = 9;
  EXPECT_EQ(jpegmark::FindCarriers(b, nat), 0);
  b[jpegmark::kZigZagToNatural[40]] = -3;
  b[jpegmark::kZigZagToNatural[12]] = 2;
  b[jpegmark::kZigZagToNatural[63]] = 1;
  // Three positions are nonzero but two are reported, the lowest in zig-zag order: 12 and 40,
  // though 40 was set first. Position 63 is left out.
  ASSERT_EQ(jpegmark::FindCarriers(b, nat), 2);
  EXPECT_EQ(nat[0], jpegmark::kZigZagToNatural[12]);
  EXPECT_EQ(nat[1], jpegmark::kZigZagToNatural[40]);
  // The table is a permutation that walks the anti-diagonals.
  std::vector<int> seen(64, 0);
  for (int z = 0; z < 64; ++z) {
    const int k = jpegmark::kZigZagToNatural[z];
    ++seen[k];
    if (z > 0) {
      const int p = jpegmark::kZigZagToNatural[z - 1];
      // Row plus column names the anti-diagonal, and a zig-zag step stays on it or moves to the
      // next. From natural index 1 to 8 the sum stays 1; from 8 to 16 it becomes 2.
      EXPECT_LE(std::abs(k / 8 + k % 8 - (p / 8 + p % 8)), 1);
    }
  }
  // Each of the 64 natural positions has to be hit exactly once.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 64);
}

// Pixels per metre go back to dots per inch on writing: 2835 x 0.0254 is 72.01, stored as 72.
// Reading turns 72 into 2835 again, so repeated saving does not drift.
TEST_F(JpegFileTest, ResolutionSurvivesAndMissingDensityBecomesZeroDpi) {
  CImageBuf img;
  ASSERT_EQ(img.Alloc("", 64, 48, 24), 0);
  pictest::FillAreas(img, {}, 5);
  img.SetResolution(72, 72, 0);
  EXPECT_EQ(img.Header().biXPelsPerMeter, 2835);
  CJpegFile f;
  f.AttachImage(&img);
  ASSERT_EQ(f.Write(Path("dpi.jpg"), 1, 90, kKey), 0);
  const auto d = pictest::ReadDensity(Path("dpi.jpg"));
  EXPECT_EQ(d.unit, 1);
  EXPECT_EQ(d.x, 72);
  EXPECT_EQ(d.y, 72);
  ASSERT_EQ(f.Read(Path("dpi.jpg"), 0, 0, nullptr), 0);
  EXPECT_EQ(img.Header().biXPelsPerMeter, 2835);
  EXPECT_EQ(img.Header().biYPelsPerMeter, 2835);

  // A file without density (unit 0, as the library writes by default).
  testutil::WriteBytes(Path("nod.jpg"), pictest::SolidJpeg(JCS_RGB, 3, 90));
  ASSERT_EQ(pictest::ReadDensity(Path("nod.jpg")).unit, 0);
  ASSERT_EQ(f.Read(Path("nod.jpg"), 0, 0, nullptr), 0);
  // Read replaces the resolution of the attached image too, so the earlier 2835 must not linger
  // when the file states none.
  EXPECT_EQ(img.Header().biXPelsPerMeter, 0);
  // Writing now stores unit 1 with zero densities, so the file claims inches even though no
  // resolution is known.
  ASSERT_EQ(f.Write(Path("nod2.jpg"), 0, -1, 0), 0);
  const auto d2 = pictest::ReadDensity(Path("nod2.jpg"));
  EXPECT_EQ(d2.unit, 1);
  EXPECT_EQ(d2.x, 0);
  EXPECT_EQ(d2.y, 0);
}

TEST_F(JpegFileTest, WriteLeavesThePictureUnchangedAndReadGivesBgr) {
  CImageBuf img;
  ASSERT_EQ(img.Alloc("", 48, 32, 24), 0);
  // Left half pure blue, right half pure red (blue-green-red bytes).
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x) {
      uint8_t* p = img.Row(y) + 3 * x;
      p[0] = x < 24 ? 255 : 0;
      p[1] = 0;
      p[2] = x < 24 ? 0 : 255;
    }
  const std::vector<uint8_t> before(img.Bits(), img.Bits() + img.Stride() * 32);
  CJpegFile f;
  f.AttachImage(&img);
  ASSERT_EQ(f.Write(Path("bgr.jpg"), 1, 90, kKey), 0);
  // The stored rows must be byte for byte the same, even though JPEG compression works on other
  // colour values.
  EXPECT_EQ(std::vector<uint8_t>(img.Bits(), img.Bits() + img.Stride() * 32), before);
  CImageBuf back;
  CJpegFile g;
  g.AttachImage(&back);
  ASSERT_EQ(g.Read(Path("bgr.jpg"), 0, 0, nullptr), 0);
  // Pixels 4 and 40 lie well away from the colour edge at 24, where block coding and coarser
  // chroma blur the two halves. The limits are loose because the coding is lossy.
  EXPECT_GT(back.Row(16)[3 * 4 + 0], 200);  // blue stays in byte 0
  EXPECT_LT(back.Row(16)[3 * 4 + 2], 60);
  EXPECT_GT(back.Row(16)[3 * 40 + 2], 200);
}

TEST_F(JpegFileTest, GreyFileReadsAsEightBitWithRamp) {
  CImageBuf img;
  ASSERT_EQ(img.Alloc("", 40, 24, 8), 0);
  // The ramp peaks at 39 * 6 = 234 and so fits a byte. Column 30 holds 180, which is read back
  // within 6 levels.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) img.Row(y)[x] = static_cast<uint8_t>(x * 6);
  CJpegFile f;
  f.AttachImage(&img);
  ASSERT_EQ(f.Write(Path("g.jpg"), 1, 95, kKey), 0);  // a grey picture marks its single blocks
  int pct = 0;
  CImageBuf back;
  CJpegFile g;
  g.AttachImage(&back);
  ASSERT_EQ(g.Read(Path("g.jpg"), 1, kKey, &pct), 0);
  EXPECT_EQ(pct, 0);
  EXPECT_EQ(back.Header().biBitCount, 8);
  ASSERT_NE(back.Palette(), nullptr);
  EXPECT_EQ(back.Palette()[200].rgbGreen, 200);
  EXPECT_NEAR(back.Row(10)[30], 180, 6);
}

// The order of the calls matters. A missing image is reported before the path is looked at, a
// second attach returns 1 and an attached but unallocated image still counts as no image.
TEST_F(JpegFileTest, AttachAndArgumentResults) {
  CImageBuf a, b;
  CJpegFile f;
  int pct = 0;
  EXPECT_EQ(f.Read(Path("none.jpg"), 0, 0, &pct), CJpegFile::kReadNoImage);
  EXPECT_EQ(f.Write(Path("none.jpg"), 0, 90, 0), CJpegFile::kWriteNoImage);
  EXPECT_EQ(f.AttachImage(&a), 0);
  EXPECT_EQ(f.AttachImage(&b), 1);
  EXPECT_EQ(f.Write(Path("none.jpg"), 0, 90, 0), CJpegFile::kWriteNoImage);  // not allocated
  ASSERT_EQ(a.Alloc("", 8, 8, 24), 0);
  EXPECT_EQ(f.Write(dir.path() + "/missing/dir/x.jpg", 0, 90, 0), CJpegFile::kWriteCannotCreate);
  // Also shows that the refused writes to the same name left no file behind.
  EXPECT_EQ(f.Read(Path("none.jpg"), 0, 0, &pct), CJpegFile::kReadCannotOpen);
  f.DetachImage();
  EXPECT_EQ(f.AttachImage(&b), 0);
}

// Inserts bytes into a copy of a file.
std::vector<uint8_t> Inserted(std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> extra) {
  bytes.insert(bytes.begin() + static_cast<long>(at), extra.begin(), extra.end());
  return bytes;
}

// Files written elsewhere or damaged, read with and without the check. A
// warning of the library leaves the picture (as the library's own tools show
// it); only a fatal error fails, and always says why. A check that cannot
// measure never reports 0 %.
TEST_F(JpegFileTest, ForeignAndDamagedFiles) {
  // One marked file is the source of nearly all variants, so their pixels can be compared with a
  // single decoded original.
  const std::string good = WritePicture("good.jpg", 128, 96, {}, 1);
  const auto bytes = testutil::ReadBytes(good);
  ASSERT_GT(bytes.size(), 1000u);
  ASSERT_EQ(bytes[2], 0xFF);
  ASSERT_EQ(bytes[3], 0xE0);  // JFIF marker first, its segment 16 bytes long
  // Two bytes of start marker, two of JFIF marker and the 16-byte segment put the next marker at
  // offset 20, which is where the variants insert their bytes.
  ASSERT_EQ(bytes[20], 0xFF);
  auto scrambled = bytes;
  // Flips bits in 64 bytes from the middle of the file, well inside the compressed data.
  for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) scrambled[i] ^= 0x5C;
  auto huge = bytes;  // SOF0 claims 60000 x 60000
  for (size_t i = 0; i + 8 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      // After the marker come two length bytes and one of precision, then height and width with
      // the high byte first; 0xEA60 is 60000.
      huge[i + 5] = 0xEA, huge[i + 6] = 0x60, huge[i + 7] = 0xEA, huge[i + 8] = 0x60;
      break;
    }
  auto jfif201 = bytes;
  // The version follows the five-byte identifier that starts at offset 6, so 11 is its major and
  // 12 its minor part.
  jfif201[11] = 2;
  jfif201[12] = 1;
  // Drops the two bytes of the end marker.
  const std::vector<uint8_t> noEnd(bytes.begin(), bytes.end() - 2);
  const std::vector<uint8_t> cmyk = pictest::SolidJpeg(JCS_CMYK, 4, 100);
  const auto progressive = pictest::Transcode(bytes, [](j_compress_ptr c) { jpeg_simple_progression(c); });
  // Sequential, but one scan per component.
  static const jpeg_scan_info kThreeScans[] = {{1, {0}, 0, 63, 0, 0}, {1, {1}, 0, 63, 0, 0}, {1, {2}, 0, 63, 0, 0}};
  const auto threeScans = pictest::Transcode(bytes, [](j_compress_ptr c) {
    c->scan_info = kThreeScans;
    c->num_scans = 3;
  });
  const auto arithmetic = pictest::Transcode(bytes, [](j_compress_ptr c) { c->arith_code = TRUE; });
  const auto restarts = pictest::Transcode(bytes, [](j_compress_ptr c) { c->restart_interval = 3; });
  // Segment lengths include their own two bytes: 0x0C is 2 + 6 + 4 for the EXIF part and 7 is 2 +
  // 5 for the comment.
  const auto extraMarkers =
      Inserted(bytes, 20, {0xFF, 0xE1, 0x00, 0x0C, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42,  // EXIF
                           0xFF, 0xFE, 0x00, 0x07, 'n', 'o', 't', 'e', 0});                    // comment
  enum Pixels { kNone, kKept, kSame, kOther };
  constexpr int kAltered = -2;  // old picture kept, same as the intact file, another picture
  const JpegMarkCheck kChecked = JpegMarkCheck::Checked, kCannot = JpegMarkCheck::CannotVerify;
  // Three groups of outcomes: fatal errors without a check, intact pixels with a finished check,
  // and pictures that decode but cannot be verified because of several scans or missing data. An
  // excessive size is the one failure that drops the old picture; the other fatal errors keep it.
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    int expected;
    Pixels pixels;
    JpegMarkCheck check;  // with the check switch on
    int percent;          // with the check switch on; kAltered: above 0
    bool warns;
  } cases[] = {
      {"empty", {}, CJpegFile::kReadDamaged, kKept, JpegMarkCheck::NotChecked, 0, false},
      {"not a JPEG", std::vector<uint8_t>(500, 0x42), CJpegFile::kReadDamaged, kKept, JpegMarkCheck::NotChecked, 0,
       false},
      {"huge size", huge, CJpegFile::kReadTooLarge, kNone, JpegMarkCheck::NotChecked, 0, false},
      {"four components", cmyk, CJpegFile::kReadBadComponents, kKept, JpegMarkCheck::NotChecked, 0, false},
      {"without its end marker", noEnd, CJpegFile::kReadOk, kSame, kChecked, 0, true},
      {"JFIF version 2.01", jfif201, CJpegFile::kReadOk, kSame, kChecked, 0, true},
      {"two extraneous bytes before a marker", Inserted(bytes, 20, {0x12, 0x34}), CJpegFile::kReadOk, kSame, kChecked,
       0, true},
      {"EXIF and comment segments", extraMarkers, CJpegFile::kReadOk, kSame, kChecked, 0, false},
      {"restart markers", restarts, CJpegFile::kReadOk, kSame, kChecked, 0, false},
      {"arithmetic coding", arithmetic, CJpegFile::kReadOk, kSame, kChecked, 0, false},
      {"progressive", progressive, CJpegFile::kReadOk, kSame, kCannot, CJpegFile::kPercentUnknown, false},
      {"one scan per component", threeScans, CJpegFile::kReadOk, kSame, kCannot, CJpegFile::kPercentUnknown, false},
      {"headers only", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 620), CJpegFile::kReadOk, kOther, kCannot,
       CJpegFile::kPercentUnknown, true},
      {"cut in half", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2), CJpegFile::kReadOk, kOther,
       kCannot, CJpegFile::kPercentUnknown, true},
      // The scrambled bytes still decode (the rest is left over): the mark finds them.
      {"scrambled scan", scrambled, CJpegFile::kReadOk, kOther, kChecked, kAltered, true},
  };
  CImageBuf intact;
  {
    CJpegFile f;
    f.AttachImage(&intact);
    ASSERT_EQ(f.Read(good, 0, 0, nullptr), CJpegFile::kReadOk);
  }
  // The variants that expect the same pixels were recoded from coefficients or changed outside the
  // scan data, so exact equality is required and not mere closeness.
  const std::vector<uint8_t> intactBits(intact.Bits(), intact.Bits() + intact.Stride() * intact.Height());
  for (const auto& c : cases) {
    // Both settings must give the same return code, warning and picture; the switch affects the
    // check result and percentage alone.
    for (uint8_t check : {uint8_t(0), uint8_t(1)}) {
      SCOPED_TRACE(std::string(c.what) + " check " + std::to_string(check));
      testutil::WriteBytes(Path("bad.jpg"), c.data);
      CImageBuf img;
      // A 4 x 4 picture is loaded first, so its width tells a kept picture from the new 128 x 96
      // one.
      ASSERT_EQ(img.Alloc("", 4, 4, 24), 0);
      CJpegFile f;
      f.AttachImage(&img);
      int pct = 0;
      EXPECT_EQ(f.Read(Path("bad.jpg"), check, kKey, &pct), c.expected);
      EXPECT_EQ(f.LastError().empty(), c.expected == CJpegFile::kReadOk);
      EXPECT_EQ(f.LastWarning().empty(), !c.warns) << f.LastWarning();
      EXPECT_EQ(f.LastCheck(), check ? c.check : JpegMarkCheck::NotChecked);
      if (check && c.percent == kAltered) {
        EXPECT_GT(pct, 0);
      } else if (check && c.check != JpegMarkCheck::NotChecked) {
        EXPECT_EQ(pct, c.percent);
      }
      // Never a half-read picture: the old one, none, or the whole new one.
      switch (c.pixels) {
        case kNone:
          EXPECT_FALSE(img.IsAllocated());
          break;
        case kKept:
          ASSERT_TRUE(img.IsAllocated());
          EXPECT_EQ(img.Width(), 4);
          break;
        case kSame:
        case kOther: {
          ASSERT_TRUE(img.IsAllocated());
          ASSERT_EQ(img.Width(), 128);
          ASSERT_EQ(img.Height(), 96);
          const std::vector<uint8_t> bits(img.Bits(), img.Bits() + img.Stride() * img.Height());
          // Works in both directions: damaged data must also produce a picture that differs from
          // the intact one.
          EXPECT_EQ(bits == intactBits, c.pixels == kSame);
          break;
        }
      }
    }
  }
}

// Files marked in their coefficients whatever their sampling check clean,
// and one changed carrier shows.
TEST_F(JpegFileTest, EverySamplingIsVerified) {
  struct Case {
    const char* what;
    int components, hSamp, vSamp;
  } cases[] = {{"2x2", 3, 2, 2}, {"2x1", 3, 2, 1}, {"1x1", 3, 1, 1}, {"1x2", 3, 1, 2}, {"grey", 1, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("s.jpg");
    // 67 x 45 is not a multiple of any MCU size used here, so the edge MCUs contain padding blocks
    // in each sampling.
    testutil::WriteBytes(path, pictest::NoiseJpeg(67, 45, c.components, c.hSamp, c.vSamp));
    pictest::WithCoefficients(path, true, [](j_decompress_ptr cinfo, jvirt_barray_ptr* coefs) {
      EXPECT_TRUE(jpegmark::EmbedMark(cinfo, coefs, kKey));
    });
    EXPECT_EQ(Percent(path, kKey), 0);
    pictest::WithCoefficients(path, true, [](j_decompress_ptr cinfo, jvirt_barray_ptr* coefs) {
      JCOEF* b = pictest::Block(cinfo, coefs, 0, 2, 2);
      int carriers[2];
      ASSERT_GT(jpegmark::FindCarriers(b, carriers), 0);
      // Moving by 2 away from zero keeps the parity, then the exclusive or flips it: 1 becomes 3
      // and then 2, while -1 becomes -3 and then -4. The result is never zero, so the position
      // remains a carrier.
      b[carriers[0]] = static_cast<JCOEF>(b[carriers[0]] > 0 ? b[carriers[0]] + 2 : b[carriers[0]] - 2) ^ 1;
    });
    EXPECT_GT(Percent(path, kKey), 0);
  }
}

// The edited picture is saved without a mark, first as baseline and then recoded as progressive.
// The same change is measured in the first file, but in the second the check must report that it
// cannot tell.
TEST_F(JpegFileTest, ChangedPictureSavedProgressiveCannotBeVerified) {
  const std::string marked = WritePicture("m.jpg", 160, 128, {}, 1);
  CImageBuf img;
  CJpegFile f;
  f.AttachImage(&img);
  ASSERT_EQ(f.Read(marked, 0, 0, nullptr), CJpegFile::kReadOk);
  for (int y = 40; y < 80; ++y)  // a white rectangle drawn in
    for (int x = 3 * 50; x < 3 * 90; ++x) img.Row(y)[x] = 255;
  ASSERT_EQ(f.Write(Path("baseline.jpg"), 0, 90, 0), CJpegFile::kWriteOk);
  testutil::WriteBytes(Path("progressive.jpg"),
                       pictest::Transcode(testutil::ReadBytes(Path("baseline.jpg")),
                                          [](j_compress_ptr c) { jpeg_simple_progression(c); }));
  int pct = 0;
  ASSERT_EQ(f.Read(Path("baseline.jpg"), 1, kKey, &pct), CJpegFile::kReadOk);
  EXPECT_EQ(f.LastCheck(), JpegMarkCheck::Checked);
  EXPECT_GT(pct, 5);
  // Reset so that the figure from the baseline file cannot pass for the result of the next read.
  pct = 0;
  ASSERT_EQ(f.Read(Path("progressive.jpg"), 1, kKey, &pct), CJpegFile::kReadOk);
  EXPECT_EQ(f.LastCheck(), JpegMarkCheck::CannotVerify);
  EXPECT_EQ(pct, CJpegFile::kPercentUnknown);
  EXPECT_STREQ(JpegMarkCheckText(f.LastCheck()), "cannot be verified");
}

// An empty texture list fills the whole picture with texture, while areas past the end of a
// non-empty list stay flat. That makes {0} a wholly flat picture and {0, 0, 1} one with a single
// area that can carry the mark.
TEST_F(JpegFileTest, PicturesWithoutCarriersHaveNothingToVerify) {
  struct Case {
    const char* what;
    int w, h, quality;
    std::vector<int> textured;
    JpegMarkCheck check;
  } cases[] = {
      {"quality 1", 64, 48, 1, {}, JpegMarkCheck::NothingToVerify},
      {"one pixel", 1, 1, 90, {}, JpegMarkCheck::NothingToVerify},
      {"flat", 64, 48, 90, {0}, JpegMarkCheck::NothingToVerify},
      {"one textured area among flat ones", 64, 48, 90, {0, 0, 1}, JpegMarkCheck::Checked},
  };
  for (const auto& c : cases) {
    CImageBuf img;
    ASSERT_EQ(img.Alloc("", c.w, c.h, 24), 0);
    pictest::FillAreas(img, c.textured, 99);
    CJpegFile f;
    f.AttachImage(&img);
    ASSERT_EQ(f.Write(Path("n.jpg"), 1, c.quality, kKey), CJpegFile::kWriteOk) << c.what;
    int pct = 0;
    ASSERT_EQ(f.Read(Path("n.jpg"), 1, kKey, &pct), CJpegFile::kReadOk) << c.what;
    EXPECT_EQ(f.LastCheck(), c.check) << c.what;
    // Without carriers the result is the unknown value and not 0, which would read as a verified,
    // unchanged picture.
    EXPECT_EQ(pct, c.check == JpegMarkCheck::Checked ? 0 : CJpegFile::kPercentUnknown) << c.what;
  }
  EXPECT_STREQ(JpegMarkCheckText(JpegMarkCheck::NothingToVerify), "nothing to verify");
  // A finished check has no text, since its percentage is the result.
  EXPECT_EQ(JpegMarkCheckText(JpegMarkCheck::Checked), nullptr);
}

// Marked files byte for byte. Each is the plain file with its coefficients
// marked by EmbedMark and coded again, and its digest was recorded from that
// reference; sizes that need dummy blocks at the right and bottom edges,
// flat MCUs passing their digest on, grey pictures and several qualities.
TEST_F(JpegFileTest, MarkedFilesMatchTheReference) {
  const auto digest = testutil::Fnv1a;
  struct Case {
    const char* what;
    int w, h, bits, quality;
    std::vector<int> textured;
    // Depends on everything that shapes the file: the generated picture and its seed, the
    // resolution, the quality and the encoder. A change in any of these moves the digest even when
    // the marking is unaffected.
    uint64_t marked;
  } cases[] = {
      {"720x480 q90", 720, 480, 24, 90, {}, 0xdb8d8a8ade8fe74ull},
      {"dummy blocks right and below, q75", 97, 53, 24, -1, {}, 0xfe66082858428e9eull},
      {"flat MCUs between textured ones",
       80,
       48,
       24,
       90,
       {1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 0},
       0x553d584e8531f3aull},
      {"grey q95", 67, 45, 8, 95, {}, 0x2466d36e6a57f9c3ull},
      {"grey q50 with flat areas", 64, 40, 8, 50, {0, 1, 0, 1, 1, 0, 0, 0, 1}, 0x77f56384e20526cbull},
  };
  for (const Case& c : cases)
    for (bool vector : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (vector ? ", vector digests" : ", plain digests"));
      jpegmark::UseVectorCode(vector);
      CImageBuf img;
      ASSERT_EQ(img.Alloc("", c.w, c.h, c.bits), 0);
      pictest::FillAreas(img, c.textured, 4321);
      img.SetResolution(96, 96, 0);
      CJpegFile f;
      f.AttachImage(&img);
      ASSERT_EQ(f.Write(Path("plain.jpg"), 0, c.quality, kKey), CJpegFile::kWriteOk);
      ASSERT_EQ(f.Write(Path("marked.jpg"), 1, c.quality, kKey), CJpegFile::kWriteOk);
      // Marks the plain file in place, giving a second route to the result: Write marks while it
      // compresses, whereas here the finished file is opened again.
      pictest::WithCoefficients(Path("plain.jpg"), true, [](j_decompress_ptr cinfo, jvirt_barray_ptr* coefs) {
        EXPECT_TRUE(jpegmark::EmbedMark(cinfo, coefs, kKey));
      });
      const std::vector<uint8_t> marked = testutil::ReadBytes(Path("marked.jpg"));
      // Compared before the recorded digest, so a failure here means the two routes disagree, and
      // a failure of the digest alone means both have moved together.
      EXPECT_EQ(marked, testutil::ReadBytes(Path("plain.jpg")));
      EXPECT_EQ(digest(marked), c.marked) << "now: 0x" << std::hex << digest(marked) << "ull";
    }
  jpegmark::UseVectorCode(true);
}

}  // namespace
