// The frame decompressor: Motion JPEG, its packed-field form, MPEG-4, the
// reopen rules and bad frames.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "tools/framegen/JpegFrames.h"
#include "tools/framegen/Mpeg4Encoder.h"
#include "tools/framegen/OwnEncoder.h"
#include "tools/framegen/TestPicture.h"
#include "video/codec/LXDecompress.h"
#include "video/codec/VfwDecompressor.h"

using framegen::Picture;

namespace {

// The date and time are fixed and just the second is chosen by the caller, so the pictures drawn
// from it get the same input on every run.
SYSTEMTIME At(int s) {
  SYSTEMTIME t;
  t.wYear = 2026;
  t.wMonth = 1;
  t.wDay = 2;
  t.wHour = 3;
  t.wMinute = 4;
  t.wSecond = static_cast<WORD>(s);
  return t;
}

// Decoded rows are stored bottom row first, so the source is flipped before the comparison. As
// many bytes are read from picture as the source holds, so callers check that the decode succeeded
// and gave the same size first.
double PsnrBottomUp(const Picture& p, const BYTE* picture) {
  const std::vector<uint8_t> up = p.BottomUp();
  return framegen::Psnr(up.data(), picture, up.size());
}

struct Decoded {
  BOOL ok = FALSE;
  BYTE* picture = nullptr;
  BITMAPINFOHEADER header;
};

// The frame is taken by value, so a test can pass the same vector again and again whatever happens
// to the bytes during decoding. Without a mask, a null pointer and length 0 are passed on.
Decoded DecodeFrame(CLXDecompress& d, BYTE kind, std::vector<uint8_t> frame, const BYTE* fieldLuma = nullptr,
                    const std::vector<uint8_t>* mask = nullptr) {
  Decoded r;
  r.ok = d.Decompress(kind, frame.data(), static_cast<DWORD>(frame.size()), 2, &r.picture, &r.header, nullptr,
                      fieldLuma, mask ? mask->data() : nullptr, mask ? mask->size() : 0);
  return r;
}

TEST(LXDecompress, MotionJpegDecodesToBottomUpPixels) {
  CLXDecompress d;
  const Picture p = framegen::DrawTestPicture(1, 352, 240, At(1), 0);
  const Decoded r = DecodeFrame(d, 1, framegen::MjpegKeyFrame(p, 90));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.header.biWidth, 352);
  EXPECT_EQ(r.header.biHeight, 240);
  EXPECT_EQ(r.header.biBitCount, 24);
  EXPECT_EQ(r.header.biCompression, BI_RGB);
  EXPECT_EQ(r.header.biSizeImage, 352u * 240 * 3);
  EXPECT_GT(PsnrBottomUp(p, r.picture), 30.0);

  // The luma plane is built from the picture with the packed conversion
  // tables: luma = trunc(0.2126 b0) + trunc(0.7152 b1) + trunc(0.0722 b2).
  for (int y : {0, 100, 239})
    for (int x : {0, 17, 351}) {
      // The luma plane runs top row first and the picture bottom row first, so luma row y lies in
      // picture row 239 - y. For x = 17, y = 100 that is row 139, byte (139 * 352 + 17) * 3 =
      // 146835.
      const BYTE* px = r.picture + ((239 - y) * 352 + x) * 3;
      // Each product is cut to a whole number before the sum, which is not the same as cutting the
      // sum. Three bytes of 255 give 54 + 182 + 18 = 254, not 255.
      const int expect =
          (static_cast<int>(0.2126 * px[0]) + static_cast<int>(0.7152 * px[1]) + static_cast<int>(0.0722 * px[2])) &
          0xFF;
      EXPECT_EQ(d.LumaPlane()[y * 352 + x], expect) << x << "," << y;
    }
}

TEST(LXDecompress, SizeLimitsAndReopening) {
  CLXDecompress d;
  EXPECT_TRUE(DecodeFrame(d, 1, framegen::MjpegKeyFrame(framegen::DrawTestPicture(0, 720, 576, At(2), 0), 70)).ok);
  // 721x480 has fewer pixels than the 720x576 just accepted, so this shows that the width is
  // limited by itself and not through the area.
  EXPECT_FALSE(DecodeFrame(d, 1, framegen::MjpegKeyFrame(framegen::DrawTestPicture(0, 721, 480, At(2), 0), 70)).ok);
  EXPECT_EQ(d.LastError(), CLXDecompress::kErrBadSize);

  // A new object, so that the open and begin counts below start without the two frames above.
  CLXDecompress e;
  const std::vector<uint8_t> a = framegen::MjpegKeyFrame(framegen::DrawTestPicture(0, 352, 240, At(3), 0), 70);
  const std::vector<uint8_t> b = framegen::MjpegKeyFrame(framegen::DrawTestPicture(0, 176, 120, At(3), 0), 70);
  ASSERT_TRUE(DecodeFrame(e, 1, a).ok);
  // A second frame of the same format must go through the decompressor already open; both counts
  // stay at 1. A change of size, as with b further down, costs one more open and one more begin.
  ASSERT_TRUE(DecodeFrame(e, 1, a).ok);
  EXPECT_EQ(e.OpenCount(), 1);
  EXPECT_EQ(e.BeginCount(), 1);
  ASSERT_TRUE(DecodeFrame(e, 1, b).ok);
  EXPECT_EQ(e.OpenCount(), 2);
  EXPECT_EQ(e.BeginCount(), 2);

  // MPEG-4 then Motion JPEG of the same size: the Motion JPEG decompressor
  // is opened again and reads its 44-byte header.
  framegen::CMpeg4Encoder mp(framegen::Mpeg4Codec::Mp42, 176, 120);
  ASSERT_TRUE(mp.Ok());
  const Picture q = framegen::DrawTestPicture(2, 176, 120, At(4), 0);
  // The kind is still 1, as for Motion JPEG. What differs is the compression named in the frame's
  // own header, and that has to be enough to switch decoders.
  const Decoded m = DecodeFrame(e, 1, mp.EncodeFrame(q));
  ASSERT_TRUE(m.ok);
  EXPECT_TRUE(e.Mpeg4Open());
  EXPECT_GT(PsnrBottomUp(q, m.picture), 28.0);
  const Decoded j = DecodeFrame(e, 1, b);
  ASSERT_TRUE(j.ok);
  EXPECT_FALSE(e.Mpeg4Open());
  // The four opens are Motion JPEG at 352x240, Motion JPEG at 176x120, MP42 at 176x120, and Motion
  // JPEG once more. Returning to an earlier format counts as an open too.
  EXPECT_EQ(e.OpenCount(), 4);
}

TEST(LXDecompress, DivxFramesDecode) {
  CLXDecompress d;
  framegen::CMpeg4Encoder enc(framegen::Mpeg4Codec::Divx, 352, 240);
  ASSERT_TRUE(enc.Ok());
  const Picture p = framegen::DrawTestPicture(3, 352, 240, At(5), 0);
  const Decoded r = DecodeFrame(d, 16, enc.EncodeFrame(p));
  ASSERT_TRUE(r.ok);
  EXPECT_GT(PsnrBottomUp(p, r.picture), 28.0);
}

TEST(LXDecompress, PackedFieldSizes) {
  // The carrier is the JPEG that transports the packed picture, and its height is not the
  // picture's: 240 rows travel in 136, 480 rows in 272. The decoder has to report the picture's
  // height.
  const struct { int w, h, carrierH; } cases[] = {{320, 240, 136}, {640, 240, 136}, {640, 480, 272}};
  for (const auto& c : cases) {
    CLXDecompress d;
    const Picture p = framegen::DrawTestPicture(4, c.w, c.h, At(6), 0);
    const std::vector<uint8_t> frame = framegen::PackedFieldKeyFrame(p, 92);
    BITMAPINFOHEADER carrier;
    // Checks the generated frame first, so that a wrong carrier height shows up here and not as a
    // puzzling decode failure.
    ASSERT_TRUE(BITMAPINFOHEADER::Read(frame.data(), frame.size(), &carrier));
    EXPECT_EQ(carrier.biHeight, c.carrierH);
    const Decoded r = DecodeFrame(d, 1, frame);
    ASSERT_TRUE(r.ok) << c.w << "x" << c.h;
    EXPECT_EQ(r.header.biWidth, c.w);
    EXPECT_EQ(r.header.biHeight, c.h);
    // The rows the carrier has no room for are zero.
    const int zeroRows = c.h == 480 ? 2 : 1;
    // The plane is top row first, so the empty rows are its last ones: row 239 of 240, or rows 478
    // and 479 of 480.
    for (int row = c.h - zeroRows; row < c.h; ++row)
      for (int x = 0; x < c.w; ++x) ASSERT_EQ(d.LumaPlane()[row * c.w + x], 0) << row;
    // Compare everything above the zero rows with the source picture.
    const std::vector<uint8_t> up = p.BottomUp();
    // In bottom-up order those same rows come first in both buffers. For 640x480 the comparison
    // starts after 2 * 640 * 3 = 3840 bytes.
    const size_t skip = static_cast<size_t>(zeroRows) * c.w * 3;
    EXPECT_GT(framegen::Psnr(up.data() + skip, r.picture + skip, up.size() - skip), 26.0) << c.w << "x" << c.h;
  }
  CLXDecompress d;
  // 272 is a carrier height, but it belongs to a width of 640, so 320x272 matches none of the
  // packed sizes above. The picture is left undrawn because its size decides the result.
  Picture odd(320, 272);
  std::vector<uint8_t> f = framegen::MjpegKeyFrame(odd, 80);
  EXPECT_FALSE(DecodeFrame(d, 1, f).ok);
  EXPECT_EQ(d.LastError(), CLXDecompress::kErrPackedFieldSize);
}

TEST(LXDecompress, ZeroMaskKeepsTheKeyLumaAndTakesTheNewColour) {
  CLXDecompress d;
  const Picture key = framegen::DrawTestPicture(5, 320, 240, At(7), 0);
  const Picture next = framegen::DrawTestPicture(12, 320, 240, At(40), 50);
  ASSERT_TRUE(DecodeFrame(d, 1, framegen::PackedFieldKeyFrame(key, 90)).ok);
  // Copied out, because the same decompressor goes on to decode other frames and this luma is
  // handed back to it later as the field to keep.
  const std::vector<uint8_t> keyLuma(d.LumaPlane(), d.LumaPlane() + 320 * 240);
  ASSERT_TRUE(DecodeFrame(d, 1, framegen::PackedFieldKeyFrame(next, 90)).ok);
  // The two colour planes of 80x60 follow the luma directly: 76800 + 2 * 4800 = 86400 bytes.
  const std::vector<uint8_t> nextPlanar(d.LumaPlane(), d.LumaPlane() + 320 * 240 + 2 * 80 * 60);

  // One bit stands for an 8x8 block and one byte for eight blocks, or 512 pixels. 320x240 has 1200
  // blocks and so needs 150 bytes.
  const std::vector<uint8_t> zero(320 * 240 / 512, 0);
  ASSERT_TRUE(DecodeFrame(d, 2, framegen::PackedFieldKeyFrame(next, 90), keyLuma.data(), &zero).ok);
  EXPECT_TRUE(std::equal(keyLuma.begin(), keyLuma.end(), d.LumaPlane()));
  // The mask governs luma alone. Even with no bit set, the colour planes must equal those of the
  // new frame.
  EXPECT_TRUE(std::equal(nextPlanar.begin() + 320 * 240, nextPlanar.end(), d.LumaPlane() + 320 * 240));

  // A set bit takes that block from the new frame: block 0 is the top bit.
  std::vector<uint8_t> first(zero);
  first[0] = 0x80;
  ASSERT_TRUE(DecodeFrame(d, 2, framegen::PackedFieldKeyFrame(next, 90), keyLuma.data(), &first).ok);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      // Block 0 covers x 0 to 7 and comes from the new frame. Block 1, x 8 to 15, has its bit
      // clear and must still hold the key luma, which also proves the bit order.
      const uint8_t expect = x < 8 ? nextPlanar[y * 320 + x] : keyLuma[y * 320 + x];
      ASSERT_EQ(d.LumaPlane()[y * 320 + x], expect) << x << "," << y;
    }
  // A mask shorter than the picture's blocks is refused.
  const std::vector<uint8_t> shortMask(10, 0);
  // Ten bytes describe 80 of the 1200 blocks.
  EXPECT_FALSE(DecodeFrame(d, 2, framegen::PackedFieldKeyFrame(next, 90), keyLuma.data(), &shortMask).ok);
  EXPECT_EQ(d.LastError(), CLXDecompress::kErrMaskTooShort);
}

TEST(LXDecompress, BadHeadersAndBusyDecoder) {
  CLXDecompress d;
  const std::vector<uint8_t> good = framegen::MjpegKeyFrame(framegen::DrawTestPicture(6, 176, 144, At(8), 0), 80);
  // Two entries are cut short: 39 bytes is one less than the bitmap header, 43 one less than the
  // 44 that Motion JPEG needs. The others start as copies of the good frame and get one or two
  // header fields overwritten below, so their order in the array matters.
  struct Case {
    const char* name;
    std::vector<uint8_t> frame;
    CLXDecompress::Error expect;
  } cases[] = {
      {"39 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 39), CLXDecompress::kErrShortHeader},
      {"43 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 43), CLXDecompress::kErrShortHeader},
      {"compression XXXX", good, CLXDecompress::kErrBadCompression},
      {"width 0", good, CLXDecompress::kErrBadSize},
      {"height 577", good, CLXDecompress::kErrBadSize},
      {"MP42 of 800", good, CLXDecompress::kErrBadSize},
  };
  // Offsets into the bitmap header: width at 4, height at 8, compression at 16, each 32 bits.
  plat::PutU32(cases[2].frame.data() + 16, MakeFourCC('X', 'X', 'X', 'X'));
  plat::PutU32(cases[3].frame.data() + 4, 0);
  plat::PutU32(cases[4].frame.data() + 8, 577);
  plat::PutU32(cases[5].frame.data() + 4, 800);
  plat::PutU32(cases[5].frame.data() + 16, FOURCC_MP42);
  for (Case& c : cases) {
    // The fill makes any write visible: a header that is refused must leave the first byte of the
    // picture as it was.
    std::memset(d.FirstPicture(), 0x5A, CLXDecompress::kPictureSize);
    EXPECT_FALSE(DecodeFrame(d, 1, c.frame).ok) << c.name;
    EXPECT_EQ(d.LastError(), c.expect) << c.name;
    EXPECT_EQ(d.FirstPicture()[0], 0x5A) << c.name;
  }
  // A JPEG of another size than its header says is refused, not written.
  std::vector<uint8_t> bigger = framegen::MjpegKeyFrame(framegen::DrawTestPicture(6, 704, 576, At(8), 0), 80);
  // 704x576 is within the limits, so the header check has no reason to refuse the real size. The
  // header now claims 176x144, and the contradiction can be found only when the JPEG data is read.
  plat::PutU32(bigger.data() + 4, 176);
  plat::PutU32(bigger.data() + 8, 144);
  std::memset(d.FirstPicture(), 0x5A, CLXDecompress::kPictureSize);
  EXPECT_FALSE(DecodeFrame(d, 1, bigger).ok);
  EXPECT_EQ(d.LastError(), CLXDecompress::kErrDecode);
  // 176 * 144 * 3 = 76032 is the first byte after the picture the header announces. Bytes before
  // it may have changed; this one must not.
  EXPECT_EQ(d.FirstPicture()[176 * 144 * 3], 0x5A);
  // The flag is reached through the class and not through d, so it must go back to 0 here or later
  // decodes would be refused as well.
  CLXDecompress::DecodeBusy() = 1;
  EXPECT_FALSE(DecodeFrame(d, 1, good).ok);
  EXPECT_EQ(d.LastError(), CLXDecompress::kErrBusy);
  CLXDecompress::DecodeBusy() = 0;
  EXPECT_TRUE(DecodeFrame(d, 1, good).ok);
}

TEST(LXDecompress, NonsenseFramesNeverBreakTheDecoder) {
  CLXDecompress d;
  const Picture p = framegen::DrawTestPicture(7, 352, 240, At(9), 0);
  framegen::CMpeg4Encoder mp(framegen::Mpeg4Codec::Mp42, 352, 240);
  const std::vector<uint8_t> seeds[] = {
      framegen::MjpegKeyFrame(p, 80), mp.EncodeFrame(p),
      framegen::PackedFieldKeyFrame(framegen::DrawTestPicture(7, 320, 240, At(9), 0), 80)};
  // A fixed seed makes the same damage on each run, so a failure can be repeated.
  std::mt19937 rng(99);
  for (int t = 0; t < 240; ++t) {
    std::vector<uint8_t> f = seeds[t % 3];
    // Odd rounds cut the frame to a random length, from nothing to its full size. Even rounds
    // overwrite up to 20 bytes from offset 44 on, which leaves the header valid so that the damage
    // reaches the decoder itself.
    if (t % 2)
      f.resize(rng() % (f.size() + 1));
    else
      for (int i = 0; i < 20; ++i) f[44 + rng() % (f.size() - 44)] = static_cast<uint8_t>(rng());
    // The result is ignored on purpose, since a damaged frame may still decode. What counts is
    // that the loop finishes and that the undamaged frame after it decodes well on the same
    // object.
    DecodeFrame(d, static_cast<BYTE>(t % 4 == 0 ? 8 : 1), f);
  }
  const Decoded r = DecodeFrame(d, 1, seeds[0]);
  ASSERT_TRUE(r.ok);
  EXPECT_GT(PsnrBottomUp(p, r.picture), 30.0);
}

TEST(LXDecompress, OwnCodecFramesGetAPictureHeader) {
  CLXDecompress d;
  framegen::COwnEncoder enc(80, 0);
  const Picture p = framegen::DrawTestPicture(8, 352, 240, At(10), 0);
  const Decoded r = DecodeFrame(d, 32, enc.EncodeIntra(p));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.header.biSize, 40u);
  EXPECT_EQ(r.header.biWidth, 352);
  EXPECT_EQ(r.header.biBitCount, 24);
  EXPECT_EQ(r.header.biSizeImage, 352u * 240 * 3);
  // The pixels land in the decompressor's own first picture buffer, so the pointer stays usable
  // only as long as d does.
  EXPECT_EQ(r.picture, d.FirstPicture());
  EXPECT_GT(PsnrBottomUp(p, r.picture), 28.0);
  // Live path (no references): an inter frame is refused.
  EXPECT_FALSE(DecodeFrame(d, 33, enc.EncodeInter(framegen::DrawTestPicture(8, 352, 240, At(11), 1))).ok);
  // The intra frame decoded just before does not serve as a reference by itself; the inter frame
  // is refused although its predecessor went through the same object.
  EXPECT_EQ(d.LastError(), CLXDecompress::kErrNoReference);
}

}  // namespace
