// The main window on a machine without FFmpeg's libraries (the program runs
// with DVR_NO_FFMPEG=1, set by the test's CMake line): the sound and the
// video each say once what they cannot do, while the window is made and
// before the connect dialog (whose login would otherwise cover a box), and
// the own codec's search pictures still reach the search views.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "FrameTestUtil.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/NullAudioOutput.h"
#include "protocol/DvrTypes.h"
#include "tools/framegen/FrameSource.h"
#include "ui/frame/LiveAudioControl.h"

namespace {

struct SearchOutput : IVideoOutput {
  std::vector<int> drawn;  // the channel of each search frame drawn
  int DisplayMode() const override { return kDisplayNone; }
  void StretchPane(int, const VideoPicture&) override {}
  void DrawFrame(int channel, BYTE, int64_t, int, int, const VideoPicture&) override { drawn.push_back(channel); }
  void DrawLiveImage(int, const VideoPicture&) override {}
};

TEST(WithoutFfmpeg, SaysSoOnceBeforeTheConnectDialogAndShowsTheOwnCodecsSearchPictures) {
  ASSERT_NE(std::getenv("DVR_NO_FFMPEG"), nullptr) << "run by ctest, which sets DVR_NO_FFMPEG";
  frametest::VendorScope registry(0);
  testutil::TempDir data;
  frametest::Boxes boxes;
  auto session = std::make_shared<frametest::RecordingSession>();
  CDvrClientApp::SetSessionFactory([session] { return session; });
  // A sound device is there: only the decoders are missing.
  plat::SetAudioOutputFactory(
      []() -> std::unique_ptr<plat::IAudioOutput> { return std::make_unique<plat::CNullAudioOutput>(); });
  std::vector<std::string> boxesBeforeConnect;
  int connects = 0, automatic = 0;
  FrameParts parts;
  parts.audio = [](IFrameServices&) { return MakeLiveAudio(*CDvrClientApp::Get()); };
  parts.connectDialog = [&](CMainMenuPanel&, IFrameServices&) -> std::unique_ptr<IConnectDialog> {
    boxesBeforeConnect = boxes.Texts();
    return std::make_unique<frametest::FakeConnectDialog>(&connects, &automatic);
  };
  SetFrameParts(std::move(parts));
  {
    CDvrClientApp app;
    std::unique_ptr<CMainFrame> frame;
    CDvrClientApp::Startup s;
    s.currentDir = data.path();
    s.exePath = "/opt/dvr/client";
    s.createMainWindow = [&frame](CDvrClientApp& a) {
      frame = std::make_unique<CMainFrame>(a);
      return frame->LoadFrame();
    };
    ASSERT_TRUE(app.InitInstance(s));
    const std::vector<std::string> said = {CMainFrame::kNoSoundText, CMainFrame::kNoVideoCodecText};
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(boxesBeforeConnect, said);
    EXPECT_EQ(boxes.Texts(), said) << "nothing more at start";

    // Every configuration load after it (each login and reconnect) finds the
    // Motion JPEG codec's settings missing for want of the decoder the start
    // has named: no box of its own.
    for (int type : {kModelZN, kModelKW, kModelZN}) {
      app.Server().SetType(type);
      app.LoadServerInfo();
    }
    EXPECT_EQ(boxes.Texts(), said) << "no codec settings box after a load";

    SearchOutput out;
    app.Streams().Decoder().SetOutput(&out);
    app.Shown().SetDisplayMode(kDisplaySearch);
    app.Link().SetUp(true);
    SYSTEMTIME t;
    t.wYear = 2026;
    t.wMonth = 2;
    t.wDay = 3;
    auto send = [&](uint8_t channel, framegen::FrameForm form) {
      framegen::FrameSource cam(channel, 352, 240);  // a key frame first
      const std::vector<uint8_t> rec =
          framegen::BuildSearchFrameRecord(0, 99, 16, channel, 16, t, 0, cam.NextSearchFrame(form, t));
      app.DispatchPacket(rec.data(), rec.size());
    };
    send(3, framegen::FrameForm::MotionJpeg);
    send(1, framegen::FrameForm::Own);
    EXPECT_EQ(out.drawn, std::vector<int>{1});
    EXPECT_EQ(boxes.Texts(), said) << "said once, not for each picture";
    app.Streams().Decoder().SetOutput(nullptr);
    app.ExitInstance();
    frame.reset();
  }
  SetFrameParts(FrameParts());
  plat::SetAudioOutputFactory(nullptr);
  CDvrClientApp::SetSessionFactory(nullptr);
}

}  // namespace
