// The audio panel with the program's sound part on a machine without a sound
// device, without a mixer, and with both (fakes of each): what it shows,
// what it says, and where the volume bar goes.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <thread>

#include "FrameTestUtil.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "tests/video/audio/AudioTestSupport.h"
#include "ui/frame/LiveAudioControl.h"

namespace {

using audiotest::FakeMixer;

const char* const kNoSound = "No Sound card / No Audio Codec.";

// The machine's sound as the test makes it, with the program's sound part.
class Sound : public testing::Test {
 protected:
  // mp4: the MPEG-4 streams' sound the sound part opens (none: no such sound).
  void Start(bool device, bool mixer, Mp4Sound mp4 = {}) {
    plat::SetAudioOutputFactory([device]() -> std::unique_ptr<plat::IAudioOutput> {
      if (!device) return std::make_unique<audiotest::NoDeviceOutput>();
      return std::make_unique<plat::CNullAudioOutput>();
    });
    mixerState.opens = mixer;
    mixerState.value = 60;
    plat::SetMixerFactory([this] { return std::make_unique<FakeMixer>(mixerState); });
    FrameParts parts;
    parts.audio = [mp4](IFrameServices&) { return MakeLiveAudio(*CDvrClientApp::Get(), mp4); };
    env = std::make_unique<frametest::FrameEnv>(0, std::move(parts));
    ASSERT_TRUE(env->created);
  }
  void TearDown() override {
    env.reset();
    plat::SetAudioOutputFactory(nullptr);
    plat::SetMixerFactory(nullptr);
  }
  CMainFrame& f() { return *env->frame; }
  CAudioPanel& panel() { return f().AudioPanel(); }

  // The tooltip shown over a control of the panel.
  std::string TipOver(QWidget* w) {
    CToolTipWnd& tip = panel().Tooltip();
    const QPoint p = w->mapToGlobal(QPoint(3, 3));
    tip.SetCursorSource([p] { return p; });
    tip.SetScreenSource([] { return QRect(0, 0, 1024, 768); });
    tip.SetHitTest([w](const QPoint&) { return w; });
    tip.RelayEvent(0x200, p);
    tip.OnTimer(CToolTipWnd::kDelayTimer);
    return tip.ShownText();
  }
  // A click at the volume bar's right end (level 100) or left end (10).
  void ClickVolume(bool top) {
    CVolumeSlider& v = panel().Volume();
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(top ? v.width() - 1 : 0, v.height() / 2));
  }

  FakeMixer::State mixerState;
  std::unique_ptr<frametest::FrameEnv> env;
};

TEST_F(Sound, WithoutADeviceThePanelSaysSoAndOffersNoCamera) {
  Start(false, true);
  EXPECT_EQ(env->boxes.Texts(), std::vector<std::string>{kNoSound});
  EXPECT_FALSE(f().Audio().Ready());
  env->Connect(4);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(panel().Button(c).m_bEnabled, 0) << c;
  EXPECT_EQ(TipOver(&panel().Button(1)), kNoSound);
  // The master volume is the machine's and still works.
  EXPECT_EQ(panel().Volume().m_bEnabled, 1);
  EXPECT_EQ(panel().Volume().m_nLevel, 60);
  env->Shot("sound_no_device");
  panel().Tooltip().Render().save(QString::fromStdString(testutil::OutputDir() + "/sound_no_device_tip.png"));
}

// The MPEG-4 streams' sound cannot open: no sound at all, said once, and
// it is closed with the window.
TEST_F(Sound, WhenTheMpeg4SoundFailsThePanelSaysSo) {
  int opens = 0, closes = 0;
  Mp4Sound mp4;
  mp4.init = [&opens] {
    ++opens;
    return false;
  };
  mp4.close = [&closes] { ++closes; };
  Start(true, true, mp4);
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(env->boxes.Texts(), std::vector<std::string>{kNoSound});
  EXPECT_FALSE(f().Audio().Ready());
  env->Connect(4);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(panel().Button(c).m_bEnabled, 0) << c;
  EXPECT_EQ(TipOver(&panel().Button(1)), kNoSound);
  env.reset();
  EXPECT_EQ(closes, 1);
}

TEST_F(Sound, WithoutADeviceTheMpeg4SoundIsNotOpened) {
  int opens = 0;
  Mp4Sound mp4;
  mp4.init = [&opens] { return ++opens > 0; };
  Start(false, true, mp4);
  EXPECT_EQ(opens, 0);
  EXPECT_EQ(env->boxes.Texts(), std::vector<std::string>{kNoSound});
}

TEST_F(Sound, WithoutAMixerOnlyTheVolumeBarIsOff) {
  Start(true, false);
  EXPECT_TRUE(env->boxes.Texts().empty());
  EXPECT_TRUE(f().Audio().Ready());
  EXPECT_EQ(panel().Volume().m_bEnabled, 0);
  ClickVolume(true);
  EXPECT_TRUE(mixerState.sets.empty());
  env->Connect(4);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(panel().Button(c).m_bEnabled, c < 4 ? 1 : 0) << c;
  EXPECT_EQ(TipOver(&panel().Button(1)), "Audio : 2");
  env->Shot("sound_no_mixer");
}

TEST_F(Sound, TheVolumeBarShowsAndSetsTheMastersLevel) {
  Start(true, true);
  EXPECT_TRUE(env->boxes.Texts().empty());
  EXPECT_TRUE(mixerState.switchOn);  // the line switched on at creation
  EXPECT_EQ(panel().Volume().m_nLevel, 60);
  ClickVolume(true);
  ClickVolume(false);
  EXPECT_EQ(mixerState.sets, (std::vector<long>{100, 10}));
  // The panel's choice is the sound manager's channel.
  env->Connect(4);
  panel().SelectAudioChannel(1);
  EXPECT_EQ(env->app->Streams().Audio().AudioChannel(), 1);
  const auto sent = env->session->Sent(CMD_AUDIO_SELECT);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][2], 255);
  EXPECT_EQ(sent[0][3], 1);
  env->Shot("sound_channel_2");
  // The server ends what the user is doing (a notice, on a receive thread):
  // the channel is stopped on the window's thread.
  std::thread([this] { f().CloseSelectedChannel(); }).join();
  ASSERT_TRUE(testutil::WaitFor([&] { return env->app->Streams().Audio().AudioChannel() == -1; }, 2000));
  EXPECT_EQ(panel().Button(1).m_bPressed, 0);
  const auto stop = env->session->Sent(CMD_AUDIO_SELECT);
  ASSERT_EQ(stop.size(), 2u);
  EXPECT_EQ(stop[1][2], 1);
  EXPECT_EQ(stop[1][3], 255);
}

}  // namespace
