// The decode manager on a machine without FFmpeg's libraries (the program
// runs with DVR_NO_FFMPEG=1, set by the test's CMake line): the own codec's
// live and search pictures are shown, Motion JPEG and MPEG-4 pictures are
// dropped without harm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "protocol/DvrTypes.h"
#include "tools/framegen/FrameSource.h"
#include "tools/framegen/OwnEncoder.h"
#include "tools/framegen/TestPicture.h"
#include "video/codec/VfwDecompressor.h"
#include "video/codec/VideoDecodeMgr.h"
#include "video/ffmpeg/FfmpegLib.h"

using framegen::FrameForm;
using framegen::FramePayload;

namespace {

SYSTEMTIME At(int s) {
  SYSTEMTIME t;
  t.wYear = 2026;
  t.wMonth = 3;
  t.wDay = 4;
  t.wHour = 5;
  t.wMinute = 6;
  t.wSecond = static_cast<WORD>(s);
  return t;
}

// What reaches the panes: live pictures as the display window makes them
// (32-bit, at the picture's size), search frames as drawn.
struct Output : IVideoOutput {
  std::vector<std::string> shown;
  std::vector<std::vector<uint8_t>> bits;  // of each search frame drawn
  int DisplayMode() const override { return kDisplayNone; }
  void ShowLive(int channel, ILivePictureSource& source) override {
    LivePicture p;
    if (source.Render(LiveViews{}, pool, &p) && !p.Empty())
      StretchPane(channel, VideoPicture{nullptr, p.width, p.height});
  }
  void StretchPane(int channel, const VideoPicture& p) override {
    shown.push_back("live " + std::to_string(channel) + " " + std::to_string(p.width) + "x" + std::to_string(p.height));
  }
  void DrawFrame(int channel, BYTE, int64_t, int, int, const VideoPicture& p) override {
    shown.push_back("search " + std::to_string(channel) + " " + std::to_string(p.width) + "x" +
                    std::to_string(p.height));
    bits.emplace_back(p.bits, p.bits + p.Size());
  }
  void DrawLiveImage(int, const VideoPicture&) override {}
  LiveImagePool pool;
};

class WithoutFfmpeg : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DVR_NO_FFMPEG"), nullptr) << "run by ctest, which sets DVR_NO_FFMPEG";
    mgr.SetOutput(&out);
  }
  void Live(int channel, const FramePayload& p) {
    std::vector<uint8_t> data = p.data;
    mgr.OnLiveFrame(data.data(), p.streamType, static_cast<DWORD>(data.size()), channel);
  }
  void Search(uint8_t channel, const FramePayload& p, int second) {
    std::vector<uint8_t> rec = framegen::BuildSearchFrameRecord(0, 99, 16, channel, 16, At(second), 0, p);
    std::vector<uint8_t> data(rec.begin() + 38, rec.end());
    mgr.OnSearchFrame(rec.data(), rec.size(), data.data(), data.size());
  }

  CVideoDecodeMgr mgr;
  Output out;
};

TEST_F(WithoutFfmpeg, NoDecompressorOpens) {
  EXPECT_EQ(ffmpeg::Get(), nullptr);
  for (DWORD handler : {FOURCC_MJPG, FOURCC_MP42, FOURCC_DIVX}) {
    EXPECT_FALSE(CVfwDecompressor::Supports(handler));
    EXPECT_EQ(CVfwDecompressor::Open(FOURCC_VIDC, handler, ICMODE_FASTDECOMPRESS), nullptr);
  }
}

// The start says so, but the buffers are there: the own codec's pictures are
// shown live and in search; the other kinds are dropped, and the search busy
// flag of the failed decodes is given back.
TEST_F(WithoutFfmpeg, OwnCodecPicturesAreShownLiveAndInSearch) {
  EXPECT_FALSE(mgr.Init());
  ASSERT_TRUE(mgr.Initialised());
  EXPECT_FALSE(mgr.Init()) << "the same answer again";

  framegen::FrameSource cam(2, 352, 240);
  mgr.Shown().SetDisplayMode(kDisplayLive);
  for (FrameForm form : {FrameForm::MotionJpeg, FrameForm::PackedField, FrameForm::Mp42, FrameForm::Divx})
    Live(2, cam.NextLiveFrame(form, At(0)));
  EXPECT_TRUE(out.shown.empty());
  Live(2, cam.NextLiveFrame(FrameForm::Own, At(0)));
  EXPECT_EQ(out.shown, std::vector<std::string>{"live 2 352x240"});

  out.shown.clear();
  mgr.Shown().SetDisplayMode(kDisplaySearch);
  framegen::FrameSource other(5, 320, 240);
  for (FrameForm form : {FrameForm::MotionJpeg, FrameForm::PackedField, FrameForm::Mp42, FrameForm::Divx}) {
    Search(5, other.NextSearchFrame(form, At(1)), 1);
    EXPECT_EQ(CVideoDecodeMgr::SearchBusy().load(), 0);
  }
  // A repeat of a channel whose key frame was never decoded shows nothing.
  Search(5, FramePayload{4, 320, 240, {}}, 1);
  EXPECT_TRUE(out.shown.empty());
  EXPECT_FALSE(mgr.Shown().ChannelReady(5));

  // An intra frame and an inter frame against it, from the channel's references.
  framegen::COwnEncoder enc(85, 9);
  const framegen::Picture a = framegen::DrawTestPicture(2, 352, 240, At(2), 0);
  const framegen::Picture b = framegen::DrawTestPicture(2, 352, 240, At(3), 4);
  Search(2, FramePayload{32, 352, 240, enc.EncodeIntra(a)}, 2);
  Search(2, FramePayload{33, 352, 240, enc.EncodeInter(b)}, 3);
  EXPECT_EQ(out.shown, (std::vector<std::string>{"search 2 352x240", "search 2 352x240"}));
  EXPECT_TRUE(mgr.Shown().ChannelReady(2));
  ASSERT_EQ(out.bits.size(), 2u);
  const std::vector<uint8_t> upB = b.BottomUp();
  ASSERT_EQ(out.bits[1].size(), upB.size());
  EXPECT_GT(framegen::Psnr(upB.data(), out.bits[1].data(), upB.size()), 30.0);
}

}  // namespace
