// MPEG-4 pictures of every size the decoder takes, up to 4096 x 2160: shown
// by the search player within the panes' 720 x 576, proportions kept;
// larger ones refused with a log line. The shrunk picture is the area mean
// of the decoded one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/video/mp4/Mp4SearchEnv.h"
#include "video/mp4/Mp4PictureDecoder.h"

namespace {

using namespace mp4test;

std::vector<uint8_t> Encoded(const framegen::Picture& picture) {
  framegen::CMpeg4Encoder e(framegen::Mpeg4Codec::Divx, picture.width, picture.height, 1, 2);
  return e.Encode(picture);
}

framegen::Picture TestPicture(int w, int h) {
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 1;
  t.wDay = 2;
  return framegen::DrawTestPicture(0, w, h, t, 0);
}

struct SizeCase {
  int width, height;  // announced (and encoded, when shown)
  bool shown;
  int shownWidth, shownHeight;
};

class PictureSize : public SearchEnv {};

TEST_F(PictureSize, ShownUpToTheBoundWithinThePanesStoreLargerRefused) {
  const SizeCase cases[] = {
      {176, 144, true, 176, 144},   {720, 576, true, 720, 576},  {1280, 720, true, 720, 405},
      {1920, 1080, true, 720, 405}, {576, 1024, true, 324, 576}, {4096, 2160, true, 720, 379},
      {4098, 2160, false, 0, 0},    {4096, 2162, false, 0, 0},   {65535, 65535, false, 0, 0},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    LogLines log;
    host.output.frames.clear();
    Start(1);
    ctl.Player(0).SetStarted();
    mp4::MP4FrameDesc d = VideoAt(static_cast<uint64_t>(SearchStartMs()), mp4::kMarkKey);
    d.width = static_cast<uint16_t>(c.width);
    d.height = static_cast<uint16_t>(c.height);
    framegen::Mp4GroupWriter w(5000);
    w.AddVideo(d, c.shown ? Encoded(TestPicture(c.width, c.height)) : KeyFrame());
    Group(0, w.Take());
    ctl.Player(0).NextFrame(1);
    if (c.shown) {
      ASSERT_EQ(host.output.frames.size(), 1u);
      EXPECT_EQ(host.output.frames[0].width, c.shownWidth);
      EXPECT_EQ(host.output.frames[0].height, c.shownHeight);
    } else {
      EXPECT_TRUE(host.output.frames.empty());
      EXPECT_TRUE(log.Has(std::to_string(c.width) + "x" + std::to_string(c.height))) << "no log line";
    }
  }
}

TEST(Mp4PictureDecoder, ALargePictureShrinksToTheAreaMeanOfItsColours) {
  // 1280 x 720: the left half red, the right half blue.
  framegen::Picture p(1280, 720);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint8_t* px = p.Row(y) + x * 3;
      const bool left = x < 640;
      px[0] = left ? 0 : 255;
      px[1] = 0;
      px[2] = left ? 255 : 0;
    }
  CMp4PictureDecoder dec;
  ASSERT_TRUE(dec.EnsureDecoder(1280, 720));
  const std::vector<uint8_t> data = Encoded(p);
  VideoPicture out;
  ASSERT_TRUE(dec.Decode(data.data(), data.size(), &out));
  ASSERT_EQ(out.width, 720);
  ASSERT_EQ(out.height, 405);
  auto at = [&](int x, int y) { return out.bits + (static_cast<size_t>(y) * out.width + x) * 3; };
  for (int y : {5, 200, 400}) {
    const uint8_t* red = at(100, y);
    const uint8_t* blue = at(620, y);
    EXPECT_LT(red[0], 30);
    EXPECT_GT(red[2], 225);
    EXPECT_GT(blue[0], 225);
    EXPECT_LT(blue[2], 30);
  }
  // A picture that fits is handed on as decoded.
  ASSERT_TRUE(dec.EnsureDecoder(720, 576));
  const std::vector<uint8_t> small = Encoded(TestPicture(720, 576));
  ASSERT_TRUE(dec.Decode(small.data(), small.size(), &out));
  EXPECT_EQ(out.width, 720);
  EXPECT_EQ(out.height, 576);
}

}  // namespace
