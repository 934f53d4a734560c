// The own codec: encoder -> decoder round trips, the header and reference
// rules, and malformed frames.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tools/framegen/OwnEncoder.h"
#include "tools/framegen/TestPicture.h"
#include "video/codec/FrameCodec.h"

using framegen::COwnEncoder;
using framegen::Picture;

namespace {

// The date is fixed, so pictures drawn from two of these times differ only in the time of day.
SYSTEMTIME At(int h, int m, int s) {
  SYSTEMTIME t;
  t.wYear = 2026;
  t.wMonth = 5;
  t.wDay = 14;
  t.wHour = static_cast<WORD>(h);
  t.wMinute = static_cast<WORD>(m);
  t.wSecond = static_cast<WORD>(s);
  return t;
}

// A codec with its own buffers and one channel's references.
struct Channel {
  CFrameCodec codec;
  std::vector<int16_t> storage;
  FrameReferences refs;
  // One zeroed allocation holds all three planes, luma first. The reference pointers lead into it,
  // so storage must not be resized afterwards.
  Channel() : storage(FrameReferences::kLumaSamples + 2 * FrameReferences::kChromaSamples, 0) {
    codec.AttachOwnBuffers();
    refs.y = storage.data();
    refs.p2 = refs.y + FrameReferences::kLumaSamples;
    refs.p3 = refs.p2 + FrameReferences::kChromaSamples;
  }
  // Passes null instead of the references when withRefs is false. The picture is copied out only
  // on success, while w and h are set in either case and stay 0 if the decoder wrote no size.
  int Decode(const std::vector<uint8_t>& f, bool withRefs = true, std::vector<uint8_t>* topDown = nullptr,
             int* w = nullptr, int* h = nullptr) {
    BYTE* pic = nullptr;
    int pw = 0, ph = 0, type = 0;
    const int r = codec.Decode(f.data(), f.size(), withRefs ? &refs : nullptr, 2, &pic, &pw, &ph, &type, nullptr);
    if (r == 0 && topDown) {
      // Back to top-down rows for comparison with the source picture.
      topDown->resize(static_cast<size_t>(pw) * ph * 3);
      // The decoder stores the bottom row first, so at height 240 row 0 is taken from row 239.
      for (int y = 0; y < ph; ++y)
        std::memcpy(topDown->data() + static_cast<size_t>(y) * pw * 3, pic + static_cast<size_t>(ph - 1 - y) * pw * 3,
                    static_cast<size_t>(pw) * 3);
    }
    if (w) *w = pw;
    if (h) *h = ph;
    return r;
  }
};

double PsnrOf(const Picture& p, const std::vector<uint8_t>& decoded) {
  return framegen::Psnr(p.bgr.data(), decoded.data(), p.bgr.size());
}

// Round trip at 352 x 240: an intra frame, then an inter frame of the next
// picture with a mask that mixes predicted and coded blocks.
class RoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(RoundTrip, IntraThenInterWithMixedMask) {
  const int sampling = GetParam();
  COwnEncoder enc(85, sampling);
  Channel ch;
  const Picture a = framegen::DrawTestPicture(2, 352, 240, At(10, 20, 30), 0);
  const Picture b = framegen::DrawTestPicture(2, 352, 240, At(10, 20, 31), 3);
  // The intra frame must come first on both sides: it gives the encoder and the channel the
  // picture that the inter frame builds on.
  const std::vector<uint8_t> intra = enc.EncodeIntra(a);
  ASSERT_FALSE(intra.empty());
  std::vector<uint8_t> out;
  int w = 0, h = 0;
  ASSERT_EQ(ch.Decode(intra, true, &out, &w, &h), CFrameCodec::kOk);
  EXPECT_EQ(w, 352);
  EXPECT_EQ(h, 240);
  // Stated floor: 30 dB for both samplings at quality 85.
  EXPECT_GT(PsnrOf(a, out), 30.0);
  EXPECT_TRUE(ch.refs.Filled());

  const std::vector<uint8_t> inter = enc.EncodeInter(b);
  ASSERT_FALSE(inter.empty());
  const auto& mask = enc.LastMask();
  // A 1 marks a block predicted from the reference. Of the 44 x 30 = 1320 blocks more than 100
  // must be predicted and more than 10 coded, otherwise the frame would not exercise both paths.
  const int predicted = static_cast<int>(std::count(mask.begin(), mask.end(), 1));
  EXPECT_GT(predicted, 100);
  EXPECT_LT(predicted, 1320 - 10);
  // 7 header bytes and 165 mask bytes, one bit per block, so a larger frame must carry coded data
  // as well.
  EXPECT_EQ(inter.size() > 7 + 165u, true);
  EXPECT_LT(inter.size(), intra.size());
  ASSERT_EQ(ch.Decode(inter, true, &out), CFrameCodec::kOk);
  // The same floor as for the intra frame, so prediction may not cost visible quality.
  EXPECT_GT(PsnrOf(b, out), 30.0);
}

INSTANTIATE_TEST_SUITE_P(Samplings, RoundTrip, ::testing::Values(9, 0));

TEST(FrameCodec, HeaderAndReferenceRulesRefuseBeforeWriting) {
  COwnEncoder enc(80, 9);
  Channel ch;
  const Picture a = framegen::DrawTestPicture(0, 352, 240, At(1, 2, 3), 0);
  const std::vector<uint8_t> intra = enc.EncodeIntra(a);
  std::vector<uint8_t> good;
  // Fills the references with a 352 x 240 picture of sampling 9, which the mismatch cases below
  // are measured against.
  ASSERT_EQ(ch.Decode(intra, true, &good), 0);
  const std::vector<uint8_t> inter = enc.EncodeInter(framegen::DrawTestPicture(0, 352, 240, At(1, 2, 4), 1));
  ASSERT_FALSE(inter.empty());

  // Takes the frame by value, so the original stays intact. Width is at byte 0, height at 2,
  // sampling at 4 and the type at 5, where 32 is an intra and 33 an inter frame.
  auto withHeader = [](std::vector<uint8_t> f, int w, int h, int s, int type) {
    plat::PutU16(f.data(), static_cast<uint32_t>(w));
    plat::PutU16(f.data() + 2, static_cast<uint32_t>(h));
    f[4] = static_cast<uint8_t>(s);
    f[5] = static_cast<uint8_t>(type);
    return f;
  };
  // Each case breaks one rule. The mask case stops after 164 of 165 mask bytes. A width of 344 is
  // legal by itself, being 43 whole blocks, and is refused only because the references are 352
  // wide.
  struct Case {
    const char* name;
    std::vector<uint8_t> frame;
    bool refs;
    int outputMode;
    int expect;
  } cases[] = {
      {"width 721", withHeader(intra, 721, 560, 9, 32), true, 2, CFrameCodec::kBadHeader},
      {"height 561", withHeader(intra, 720, 561, 9, 32), true, 2, CFrameCodec::kBadHeader},
      {"width 0", withHeader(intra, 0, 240, 9, 32), true, 2, CFrameCodec::kBadHeader},
      {"height 0", withHeader(intra, 352, 0, 9, 32), true, 2, CFrameCodec::kBadHeader},
      {"short header", std::vector<uint8_t>(intra.begin(), intra.begin() + 6), true, 2, CFrameCodec::kBadHeader},
      {"sampling 5", withHeader(intra, 352, 240, 5, 32), true, 2, CFrameCodec::kUnsupported},
      {"output mode 3", intra, true, 3, CFrameCodec::kUnsupported},
      {"inter without references", inter, false, 2, CFrameCodec::kNoReference},
      {"mask beyond the data", std::vector<uint8_t>(inter.begin(), inter.begin() + 7 + 164), true, 2,
       CFrameCodec::kBadHeader},
      {"inter of another size", withHeader(inter, 344, 240, 9, 33), true, 2, CFrameCodec::kReferenceMismatch},
      {"inter of another sampling", withHeader(inter, 352, 240, 0, 33), true, 2, CFrameCodec::kReferenceMismatch},
  };
  for (const Case& c : cases) {
    // Sentinels in the output and the references show any write.
    BYTE* out = nullptr;
    // A valid decode without references yields the address of the output buffer and leaves the
    // references alone.
    ch.codec.Decode(intra.data(), intra.size(), nullptr, 2, &out, nullptr, nullptr, nullptr, nullptr);
    std::memset(out, 0xA5, CFrameCodec::kOutputSize);
    // A full copy, so that a change to any sample of the three planes is noticed.
    const std::vector<int16_t> refsBefore = ch.storage;
    BYTE* pic = nullptr;
    const int r = ch.codec.Decode(c.frame.data(), c.frame.size(), c.refs ? &ch.refs : nullptr, c.outputMode, &pic,
                                  nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(r, c.expect) << c.name;
    // A refused frame must not hand out a picture pointer, since the buffer still holds other
    // content.
    EXPECT_EQ(pic, nullptr) << c.name;
    EXPECT_EQ(out[0], 0xA5) << c.name;
    // The last byte of a 352 x 240 picture. Together with the first one it shows a write from
    // either end.
    EXPECT_EQ(out[352 * 240 * 3 - 1], 0xA5) << c.name;
    EXPECT_TRUE(ch.storage == refsBefore) << c.name;
    // The recorded size belongs to the references too: if it changed while the samples stayed,
    // later inter frames would be judged against the wrong size.
    EXPECT_EQ(ch.refs.width, 352) << c.name;
  }
  // 720 x 560 is the largest accepted picture.
  COwnEncoder big(60, 9);
  const std::vector<uint8_t> bigFrame = big.EncodeIntra(framegen::DrawTestPicture(1, 720, 560, At(1, 2, 3), 0));
  int w = 0, h = 0;
  // Decoded without references, because this intra frame would otherwise replace the 352 x 240
  // ones needed for the last check.
  EXPECT_EQ(ch.Decode(bigFrame, false, nullptr, &w, &h), 0);
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 560);
  // The references survived every refusal: the inter frame still decodes as before.
  std::vector<uint8_t> again, first;
  // A second channel that never saw a bad frame supplies the result to compare with.
  Channel fresh;
  fresh.Decode(intra);
  ASSERT_EQ(fresh.Decode(inter, true, &first), 0);
  ASSERT_EQ(ch.Decode(inter, true, &again), 0);
  EXPECT_TRUE(first == again);
}

TEST(FrameCodec, OnlyTypeThirtyTwoReplacesTheReferences) {
  COwnEncoder enc(80, 9);
  Channel ch;
  const Picture a = framegen::DrawTestPicture(3, 176, 144, At(5, 6, 7), 0);
  const Picture b = framegen::DrawTestPicture(9, 176, 144, At(8, 9, 10), 40);
  ASSERT_EQ(ch.Decode(enc.EncodeIntra(a)), 0);
  // Copied, because the channel's storage is what later frames may overwrite.
  const std::vector<int16_t> afterA = ch.storage;
  std::vector<uint8_t> out;
  // Type 34: decoded like an intra frame, references untouched.
  ASSERT_EQ(ch.Decode(enc.EncodeIntra(b, 34), true, &out), 0);
  EXPECT_GT(PsnrOf(b, out), 30.0);
  EXPECT_TRUE(ch.storage == afterA);
  // The same picture as type 32 does change the references, which shows that the type decides and
  // not the content.
  ASSERT_EQ(ch.Decode(enc.EncodeIntra(b, 32)), 0);
  EXPECT_FALSE(ch.storage == afterA);
}

TEST(FrameCodec, ZeroMaskCodesAllLumaButStillAddsTheColourReference) {
  COwnEncoder enc(90, 9);
  Channel ch;
  const Picture a = framegen::DrawTestPicture(4, 64, 48, At(0, 0, 0), 0);
  const Picture b = framegen::DrawTestPicture(4, 64, 48, At(0, 0, 30), 9);
  ASSERT_EQ(ch.Decode(enc.EncodeIntra(a)), 0);
  // One entry for each of the 8 x 6 luma blocks, and 0 means coded, so no luma block is predicted.
  const std::vector<uint8_t> zero(48, 0);
  const std::vector<uint8_t> inter = enc.EncodeInter(b, &zero);
  std::vector<uint8_t> out;
  ASSERT_EQ(ch.Decode(inter, true, &out), 0);
  EXPECT_GT(PsnrOf(b, out), 28.0);  // a small picture that is mostly text
  // The planes belong to the codec and are overwritten by the next Decode, so they are copied
  // first.
  const std::vector<int16_t> lumaA(ch.codec.LumaPlane(), ch.codec.LumaPlane() + 64 * 48);
  const std::vector<int16_t> p2A(ch.codec.Plane2(), ch.codec.Plane2() + 32 * 24);

  // Changed luma references make no difference; changed colour references do.
  for (size_t i = 0; i < 64 * 48; ++i) ch.refs.y[i] = static_cast<int16_t>(255 - ch.refs.y[i]);
  for (size_t i = 0; i < 32 * 24; ++i) ch.refs.p2[i] = static_cast<int16_t>(ch.refs.p2[i] / 2);
  // An inter frame leaves the references as they are, so the altered values are the only
  // difference between the two decodes.
  ASSERT_EQ(ch.Decode(inter), 0);
  EXPECT_TRUE(std::equal(lumaA.begin(), lumaA.end(), ch.codec.LumaPlane()));
  // The mask covers luma blocks only: the colour planes are built on their reference even when
  // every mask entry is 0.
  EXPECT_FALSE(std::equal(p2A.begin(), p2A.end(), ch.codec.Plane2()));
}

TEST(FrameCodec, QualityHundredUsesTheBandOfNinetyFive) {
  COwnEncoder enc(95, 9);
  Channel ch;
  std::vector<uint8_t> f = enc.EncodeIntra(framegen::DrawTestPicture(5, 96, 64, At(3, 3, 3), 0));
  std::vector<uint8_t> at95, at100, at19, at20;
  ASSERT_EQ(ch.Decode(f, false, &at95), 0);
  // Byte 6 of the header is the quality. Only this byte changes, so the same coefficients are
  // scaled with other tables: 95 and 100 share the 20 percent band, while 19 uses 350 percent and
  // 20 uses 300.
  f[6] = 100;
  ASSERT_EQ(ch.Decode(f, false, &at100), 0);
  EXPECT_TRUE(at95 == at100);
  f[6] = 19;
  ASSERT_EQ(ch.Decode(f, false, &at19), 0);
  f[6] = 20;
  ASSERT_EQ(ch.Decode(f, false, &at20), 0);
  EXPECT_FALSE(at19 == at20);
}

TEST(FrameCodec, InvalidDcCodeLeavesTheBlockAtZero) {
  // 8 x 8, sampling 9: one luma block and one block per colour plane; all
  // ones is no code of the DC tables.
  std::vector<uint8_t> f = {8, 0, 8, 0, 9, 32, 80};
  f.resize(7 + 64, 0xFF);
  Channel ch;
  // A code that is not in the table is no error for the caller: the frame counts as decoded and
  // the block stays at 0, not at a middle grey.
  ASSERT_EQ(ch.Decode(f, false), 0);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(ch.codec.LumaPlane()[i], 0);
    EXPECT_EQ(ch.codec.Plane2()[i], 0);
    EXPECT_EQ(ch.codec.Plane3()[i], 0);
  }
}

TEST(FrameCodec, Yuy2OutputCarriesTheLumaPlane) {
  COwnEncoder enc(80, 9);
  CFrameCodec codec;
  codec.AttachOwnBuffers();
  const std::vector<uint8_t> f = enc.EncodeIntra(framegen::DrawTestPicture(6, 48, 32, At(1, 1, 1), 0));
  std::vector<uint8_t> luma(48 * 32);
  BYTE* pic = nullptr;
  // Mode 1 gives two bytes per pixel with the luma at the even positions. Its rows run from the
  // top, unlike the three-byte picture of mode 2. The last argument receives the luma in plain row
  // order.
  ASSERT_EQ(codec.Decode(f.data(), f.size(), nullptr, 1, &pic, nullptr, nullptr, nullptr, luma.data()), 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x) ASSERT_EQ(pic[(y * 48 + x) * 2], luma[y * 48 + x]);
}

TEST(FrameCodec, MalformedFramesNeverBreakTheDecoder) {
  COwnEncoder enc(75, 9);
  const Picture a = framegen::DrawTestPicture(7, 160, 120, At(4, 4, 4), 0);
  const std::vector<uint8_t> intra = enc.EncodeIntra(a);
  const std::vector<uint8_t> inter = enc.EncodeInter(framegen::DrawTestPicture(7, 160, 120, At(4, 4, 5), 2));
  Channel ch;
  std::vector<uint8_t> expectIntra;
  ASSERT_EQ(ch.Decode(intra, true, &expectIntra), 0);
  std::mt19937 rng(1234);
  for (int t = 0; t < 600; ++t) {
    // Odd rounds take the inter frame. With the switch on t % 4 this means that cutting and random
    // bodies hit the intra frame, while flipped bits and random headers hit the inter frame.
    std::vector<uint8_t> f = (t % 2) ? inter : intra;
    switch (t % 4) {
      case 0:  // cut short anywhere
        // The + 1 allows every length from an empty frame to the uncut one.
        f.resize(rng() % (f.size() + 1));
        break;
      case 1:  // flipped bits
        for (int i = 0; i < 1 + t % 7; ++i) f[rng() % f.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 2:  // nonsense after a plausible header
        // Starts behind the 7 header bytes, so the frame passes the header checks and the nonsense
        // reaches the block decoder.
        for (size_t i = 7; i < f.size(); ++i) f[i] = static_cast<uint8_t>(rng());
        break;
      default:  // nonsense header too
        // Covers the header and the first five bytes after it.
        for (size_t i = 0; i < std::min<size_t>(f.size(), 12); ++i) f[i] = static_cast<uint8_t>(rng());
        break;
    }
    // The result is ignored, because damaged data may be refused or decoded. Every third round
    // runs without references.
    ch.Decode(f, t % 3 != 0);
  }
  std::vector<uint8_t> out;
  // Damaged intra frames may have replaced the references, so the intact one is decoded first. It
  // must give the same bytes as at the start, and the inter frame can then build on it.
  ASSERT_EQ(ch.Decode(intra, true, &out), 0);
  EXPECT_TRUE(out == expectIntra);
  EXPECT_EQ(ch.Decode(inter, true, &out), 0);
}

TEST(FrameCodec, DataThatEndsEarlyStillCompletesThePicture) {
  COwnEncoder enc(80, 9);
  std::vector<uint8_t> f = enc.EncodeIntra(framegen::DrawTestPicture(8, 352, 240, At(2, 2, 2), 0));
  f.resize(f.size() / 2);
  Channel ch;
  int w = 0, h = 0;
  // Running out of data is not reported as an error, and the size comes from the header, which is
  // still whole.
  EXPECT_EQ(ch.Decode(f, true, nullptr, &w, &h), 0);
  EXPECT_EQ(w, 352);
}

}  // namespace

namespace {

// Every output pixel against the conversion formula applied to the decoded
// planes (block layout), for both samplings and a size with partial blocks.
TEST(FrameCodec, PicturePixelsFollowTheConversionFormula) {
  // 100 x 100 is padded to 104, so the last blocks are only partly shown. At 40 x 8 with sampling
  // 0 the colour plane has 10 columns in use out of 16.
  const struct {
    int w, h, s;
  } cases[] = {{352, 240, 9}, {352, 240, 0}, {100, 100, 9}, {100, 100, 0}, {720, 560, 9}, {40, 8, 0}};
  // Every instruction-set path of the picture writer (as far as the processor has them).
  for (int simd = 0; simd <= 2; ++simd) {
    for (const auto& c : cases) {
      // The limit is static and applies to every codec, so it is set before this round's codec is
      // created.
      CFrameCodec::LimitSimd(simd);
      COwnEncoder enc(85, c.s);
      const std::vector<uint8_t> f = enc.EncodeIntra(framegen::DrawTestPicture(c.w % 16, c.w, c.h, At(7, 8, 9), 3));
      CFrameCodec codec;
      codec.AttachOwnBuffers();
      std::vector<uint8_t> luma(static_cast<size_t>(c.w) * c.h);
      BYTE* pic = nullptr;
      ASSERT_EQ(codec.Decode(f.data(), f.size(), nullptr, 2, &pic, nullptr, nullptr, nullptr, luma.data()), 0);
      const codec::Geometry& g = codec.geometry();
      // Needed because decoded luma may exceed the nominal range: 255 with neutral colour gives
      // 278 before the limit.
      auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
          // Planes are stored block by block, 64 samples each. At 352 wide, x = 9 and y = 10 lie
          // in block 1 x 44 + 1 = 45 at offset 2 x 8 + 1, which is index 2897.
          const int Y = codec.LumaPlane()[((y / 8) * (g.paddedWidth / 8) + x / 8) * 64 + (y % 8) * 8 + x % 8];
          // One colour sample serves a square of divisor x divisor pixels, and the limit keeps the
          // index inside the plane.
          const int cx = std::min(x / g.divisor, g.chromaWidth - 1), cy = std::min(y / g.divisor, g.chromaHeight - 1);
          const size_t at = static_cast<size_t>(((cy / 8) * (g.chromaWidth / 8) + cx / 8) * 64 + (cy % 8) * 8 + cx % 8);
          const int P2 = codec.Plane2()[at], P3 = codec.Plane3()[at];
          const int yp = (Y - 16) * 76309;
          // Fixed point with 16 fraction bits, where 32768 is the half that rounds to nearest.
          // With P2 at 128, a luma of 16 gives 0 and 235 gives 255.
          const int e0 = clamp((117504 * (P2 - 128) + yp + 32768) >> 16);
          const int e1 = clamp((yp - 34903 * (P2 - 128) - 13954 * (P3 - 128) + 32768) >> 16);
          const int e2 = clamp((138453 * (P3 - 128) + yp + 32768) >> 16);
          // Picture rows run from the bottom up, so y = 0 is found in the last row.
          const BYTE* px = pic + (static_cast<size_t>(c.h - 1 - y) * c.w + x) * 3;
          ASSERT_EQ(px[0], e0) << c.w << "x" << c.h << "/" << c.s << " at " << x << "," << y;
          ASSERT_EQ(px[1], e1) << c.w << "x" << c.h << "/" << c.s << " at " << x << "," << y;
          ASSERT_EQ(px[2], e2) << c.w << "x" << c.h << "/" << c.s << " at " << x << "," << y;
          // The separate luma output runs from the top and is cut to the picture: its rows are 100
          // bytes long for a width of 100, not the padded 104.
          ASSERT_EQ(luma[static_cast<size_t>(y) * c.w + x], Y);
        }
    }
  }
  // Restores the highest limit used here, since the setting would otherwise carry over to tests
  // that run later in the same process.
  CFrameCodec::LimitSimd(2);
}

}  // namespace
