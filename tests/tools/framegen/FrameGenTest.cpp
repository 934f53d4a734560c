// The simulator's frames: every form decodes in the client's decoders to the
// camera's picture, and the records carry what the client reads.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/ByteIO.h"
#include "support/TestUtil.h"
#include "tools/framegen/FrameSource.h"
#include "tools/framegen/Mpeg4Encoder.h"
#include "tools/framegen/OwnEncoder.h"
#include "tools/framegen/TestPicture.h"
#include "video/codec/LXDecompress.h"
#include "video/codec/VideoSinks.h"

using namespace framegen;

namespace {

// A time on one fixed day, so that the pictures drawn do not depend on when the tests run.
SYSTEMTIME At(int h, int m, int s) {
  SYSTEMTIME t;
  t.wYear = 2026;
  t.wMonth = 9;
  t.wDay = 10;
  t.wHour = static_cast<WORD>(h);
  t.wMinute = static_cast<WORD>(m);
  t.wSecond = static_cast<WORD>(s);
  return t;
}

TEST(TestPicture, MovesWithTimeAndFrameAndDiffersPerCamera) {
  const Picture a = DrawTestPicture(0, 352, 240, At(12, 0, 0), 0);
  // The same arguments must give the same bytes: the decoding tests compare against a picture
  // drawn separately from the encoded one.
  EXPECT_EQ(a.bgr, DrawTestPicture(0, 352, 240, At(12, 0, 0), 0).bgr);
  EXPECT_NE(a.bgr, DrawTestPicture(1, 352, 240, At(12, 0, 0), 0).bgr);
  EXPECT_NE(a.bgr, DrawTestPicture(0, 352, 240, At(12, 0, 0), 5).bgr);
  // Only the time changes: the difference lies in the time text and the bar.
  const Picture b = DrawTestPicture(0, 352, 240, At(12, 0, 1), 0);
  EXPECT_NE(a.bgr, b.bgr);
  int changedBottom = 0;
  for (int y = 200; y < 240; ++y)
    for (int x = 150; x < 352; ++x)
      if (std::memcmp(a.Row(y) + 3 * x, b.Row(y) + 3 * x, 3) != 0) ++changedBottom;
  // Counts pixels, not bytes, in the lower right part (rows 200 to 239, columns 150 to 351), where
  // a step of one second has to be visible.
  EXPECT_GT(changedBottom, 20);
  // Any size, even tiny ones.
  EXPECT_EQ(DrawTestPicture(15, 1, 1, At(0, 0, 0), 9).bgr.size(), 3u);
}

// One form at one size, with the stream type its live frames must carry and the lowest PSNR
// accepted after decoding. The coding is lossy, so pictures are compared by that floor and not
// byte for byte.
struct FormCase {
  FrameForm form;
  int width, height;
  uint8_t liveKind;
  double minPsnr;
};

class Forms : public ::testing::TestWithParam<FormCase> {};

TEST_P(Forms, LiveAndSearchFramesDecodeToThePicture) {
  const FormCase c = GetParam();
  FrameSource::Options o;
  o.quality = 90;
  o.intraInterval = 3;
  FrameSource live(2, c.width, c.height, o);
  // One decoder takes the whole run in order, so that a frame which builds on an earlier one finds
  // it decoded.
  CLXDecompress d;
  for (int i = 0; i < 3; ++i) {
    const SYSTEMTIME t = At(8, 30, i);
    // Asked for before NextLiveFrame, while the source still stands at the frame about to be
    // encoded.
    const Picture expect = live.PictureAt(t);
    const FramePayload p = live.NextLiveFrame(c.form, t);
    ASSERT_FALSE(p.data.empty());
    EXPECT_EQ(p.streamType, c.liveKind);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    // Decompress takes a pointer to writable data, so it gets a copy and the payload stays as it
    // was made.
    std::vector<uint8_t> data = p.data;
    BYTE* pic = nullptr;
    BITMAPINFOHEADER h;
    ASSERT_TRUE(d.Decompress(p.streamType, data.data(), static_cast<DWORD>(data.size()), 2, &pic, &h));
    ASSERT_EQ(h.biWidth, c.width);
    ASSERT_EQ(h.biHeight, c.height);
    // The decoder's picture has its bottom row first, so the expected one is turned the same way.
    const std::vector<uint8_t> up = expect.BottomUp();
    // Packed-field pictures have no room for their last row.
    const size_t skip = c.form == FrameForm::PackedField ? static_cast<size_t>(c.width) * 3 * (c.height / 240) : 0;
    // In bottom-up order the picture's last row comes first in memory, so leaving it out means
    // starting later. At 320x240 that is 320 x 3 x 1 = 960 bytes, one row; at 640x480 it is 640 x
    // 3 x 2 = 3840 bytes, two rows.
    EXPECT_GT(Psnr(up.data() + skip, pic + skip, up.size() - skip), c.minPsnr) << "frame " << i;
    if (i == 0) {
      QImage img = VideoPicture{pic, c.width, c.height}.ToImage();
      img.save(QString::fromStdString(testutil::OutputDir() + "/framegen_" + std::to_string(static_cast<int>(c.form)) +
                                      ".png"));
    }
  }

  // Search: key frames every third frame, the others build on them.
  FrameSource search(2, c.width, c.height, o);
  std::vector<uint8_t> kinds;
  for (int i = 0; i < 4; ++i) {
    const SYSTEMTIME t = At(9, 0, i);
    const FramePayload p = search.NextSearchFrame(c.form, t);
    kinds.push_back(p.streamType);
    // The record is a header of 38 bytes and then the data. The client id 99 is at byte 2, the
    // camera at 6, the time at 8, the size at 29 and 31 and the data length at 34. The stream type
    // stands twice, at 24 and 33, and both must agree.
    const std::vector<uint8_t> rec = BuildSearchFrameRecord(0, 99, 16, 2, 4, t, 0, p);
    plat::RecordReader r(rec.data(), rec.size());
    EXPECT_EQ(r.u8(0), 156);
    EXPECT_EQ(r.u8(33), p.streamType);
    EXPECT_EQ(r.u8(24), p.streamType);
    EXPECT_EQ(r.u16(2), 99);
    EXPECT_EQ(r.u8(6), 2);
    EXPECT_EQ(r.u16(29), c.width);
    EXPECT_EQ(r.u16(31), c.height);
    EXPECT_EQ(r.u32(34), p.data.size());
    EXPECT_EQ(r.time(8).wSecond, i);
    EXPECT_EQ(rec.size(), 38 + p.data.size());
  }
  if (c.form == FrameForm::Own) {
    // With an interval of 3, frames 0 and 3 are key frames (32) and the two between them build on
    // what came before (33).
    EXPECT_EQ(kinds, (std::vector<uint8_t>{32, 33, 33, 32}));
  }
  if (c.form == FrameForm::PackedField) {
    // The same rhythm in this form's own numbers: 1 for a key frame, 2 for the others.
    EXPECT_EQ(kinds, (std::vector<uint8_t>{1, 2, 2, 1}));
  }
}

// Packed-field is listed only at sizes it can carry; another size turns into Motion JPEG, as the
// next test shows.
INSTANTIATE_TEST_SUITE_P(AllForms, Forms,
                         ::testing::Values(FormCase{FrameForm::Own, 352, 240, 32, 30},
                                           FormCase{FrameForm::Own, 704, 480, 32, 30},
                                           FormCase{FrameForm::MotionJpeg, 352, 240, 1, 30},
                                           FormCase{FrameForm::MotionJpeg, 704, 576, 1, 30},
                                           FormCase{FrameForm::PackedField, 320, 240, 1, 26},
                                           FormCase{FrameForm::PackedField, 640, 480, 1, 26},
                                           FormCase{FrameForm::Mp42, 352, 240, 1, 28},
                                           FormCase{FrameForm::Divx, 704, 480, 16, 28}));

TEST(FrameSource, PackedFieldFallsBackToMotionJpegForOtherSizes) {
  FrameSource cam(1, 352, 240);
  const FramePayload p = cam.NextSearchFrame(FrameForm::PackedField, At(1, 1, 1));
  EXPECT_EQ(p.streamType, 1);
  // Stream type 1 is also what a packed-field key frame has, so the type alone cannot show the
  // fallback. The height stored at byte 8 of the data can: it is the picture's own 240.
  EXPECT_EQ(plat::GetU32(p.data.data() + 8), 240u);  // not a carrier
}

TEST(FrameSource, LiveRecordLayout) {
  FrameSource cam(5, 176, 144);
  const FramePayload p = cam.NextLiveFrame(FrameForm::MotionJpeg, At(23, 59, 58));
  // A live record has a shorter header than a search record: 29 bytes, with the camera at 2, the
  // time at 4, the stream type at 24 and the data length at 25.
  const std::vector<uint8_t> rec = BuildLiveFrameRecord(5, At(23, 59, 58), p);
  plat::RecordReader r(rec.data(), rec.size());
  EXPECT_EQ(r.u8(0), 138);
  EXPECT_EQ(r.u8(2), 5);
  EXPECT_EQ(r.time(4).wMinute, 59);
  EXPECT_EQ(r.u8(24), 1);
  EXPECT_EQ(r.u32(25), p.data.size());
  EXPECT_EQ(0, std::memcmp(rec.data() + 29, p.data.data(), p.data.size()));
}

TEST(OwnEncoder, RefusesWhatTheCodecCannotCarry) {
  COwnEncoder enc;
  // A refusal is an empty result. Here the width alone is too large, and in the next line the
  // height alone.
  EXPECT_TRUE(enc.EncodeIntra(Picture(721, 240)).empty());
  EXPECT_TRUE(enc.EncodeIntra(Picture(352, 561)).empty());
  EXPECT_TRUE(enc.EncodeInter(Picture(352, 240)).empty());  // no intra frame yet
  // The order counts: this intra frame gives the encoder a reference of 352x240, so the inter
  // frame after it is refused for its size and not for lack of a reference.
  ASSERT_FALSE(enc.EncodeIntra(Picture(352, 240)).empty());
  EXPECT_TRUE(enc.EncodeInter(Picture(176, 144)).empty());  // another size
  enc.SetSampling(7);
  // The same size was accepted three lines earlier, so the sampling value is what causes the
  // refusal.
  EXPECT_TRUE(enc.EncodeIntra(Picture(352, 240)).empty());
}

TEST(Mpeg4Encoder, KeyFramesByGroupSize) {
  CMpeg4Encoder every(Mpeg4Codec::Mp42, 176, 144, 1);
  CMpeg4Encoder groups(Mpeg4Codec::Divx, 176, 144, 4);
  ASSERT_TRUE(every.Ok());
  ASSERT_TRUE(groups.Ok());
  int keys = 0;
  for (int i = 0; i < 8; ++i) {
    const Picture p = DrawTestPicture(0, 176, 144, At(0, 0, i), i);
    bool key = false;
    EXPECT_FALSE(every.Encode(p, &key).empty());
    EXPECT_TRUE(key);
    // key still holds true from the first encoder, so the final count also proves that this call
    // writes false for frames that are not keys.
    groups.Encode(p, &key);
    keys += key;
  }
  // Eight frames in groups of four have their keys at frames 0 and 4.
  EXPECT_EQ(keys, 2);
  EXPECT_TRUE(every.Encode(Picture(352, 240)).empty());  // wrong size
}

}  // namespace
