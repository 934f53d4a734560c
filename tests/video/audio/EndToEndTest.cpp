// Live sound end to end: the client as the program plugs it together (main
// window, connect dialog, the live audio manager) against the simulator on
// 127.0.0.1, playing into null sinks that run twice as fast as real time
// (a second of sound every half second leaves the request and its answer
// time to spare on a loaded machine). The audio panel selects a camera; its tone reaches the sink a
// second at a time as the player asks for it; switching cameras stops the
// first stream before the second starts.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/NullAudioOutput.h"
#include "session/DvrClientApp.h"
#include "support/TestUtil.h"
#include "support/sim/ProgramRun.h"
#include "tests/video/audio/ToneMeasure.h"
#include "tools/dvrsim/Simulator.h"
#include "tools/framegen/TestSound.h"
#include "ui/frame/LiveAudioControl.h"
#include "ui/frame/MainFrame.h"

namespace {

// Every output the players open is a null sink at twice real time; what
// each plays is kept, one entry per played buffer.
class Sinks {
 public:
  static constexpr double kSpeed = 2;

  Sinks() {
    plat::SetAudioOutputFactory(
        [this]() -> std::unique_ptr<plat::IAudioOutput> { return std::make_unique<Sink>(*this); });
  }
  ~Sinks() { plat::SetAudioOutputFactory(nullptr); }

  // The seconds played by the sink-th output opened (from 0).
  std::vector<std::vector<uint8_t>> Played(size_t sink) {
    std::lock_guard<std::mutex> g(mu_);
    return sink < played_.size() ? played_[sink] : std::vector<std::vector<uint8_t>>();
  }
  size_t Opened() {
    std::lock_guard<std::mutex> g(mu_);
    return played_.size();
  }

 private:
  class Sink : public plat::CNullAudioOutput {
   public:
    explicit Sink(Sinks& owner) : CNullAudioOutput(Mode::kClocked, kSpeed), owner_(owner) {}
    bool Open(const plat::PcmFormat& format, plat::CompletionEvent* done) override {
      size_t index;
      {
        std::lock_guard<std::mutex> g(owner_.mu_);
        index = owner_.played_.size();
        owner_.played_.emplace_back();
      }
      SetTap([this, index](const plat::PcmFormat&, const uint8_t* data, size_t n) {
        std::lock_guard<std::mutex> g(owner_.mu_);
        owner_.played_[index].emplace_back(data, data + n);
      });
      return CNullAudioOutput::Open(format, done);
    }

   private:
    Sinks& owner_;
  };

  std::mutex mu_;
  std::vector<std::vector<std::vector<uint8_t>>> played_;
};

class LiveSound : public testsim::ProgramTest {
 protected:
  void SetUp() override {
    Prepare();
    dvrsim::Options o;
    o.modelType = 1;
    o.cameras = 8;
    o.disabledCamera = -1;
    o.audioCameras = (1u << 2) | (1u << 5);
    o.liveForm = dvrsim::LiveForm::kStatusOnly;
    sim = std::make_unique<dvrsim::Simulator>(o);
    ASSERT_EQ(sim->Start(), S_OK);

    app = std::make_unique<CDvrClientApp>();
    FrameParts parts;
    parts.audio = [this](IFrameServices&) { return MakeLiveAudio(*app); };
    ASSERT_TRUE(Launch(std::move(parts)));
  }

  // Plays the seconds of a sink: two silent ones, then `seconds` of the
  // camera's tone (checked second by second).
  void ExpectTone(size_t sink, int camera, size_t seconds) {
    const auto played = sinks.Played(sink);
    ASSERT_GE(played.size(), 2 + seconds);
    for (size_t i = 0; i < 2 + seconds; ++i) {
      SCOPED_TRACE(testing::Message() << "sink " << sink << " second " << i);
      ASSERT_EQ(played[i].size(), 32000u);
      if (i < 2) {
        EXPECT_TRUE(tone::Silent(played[i].data(), played[i].size()));
        continue;
      }
      const auto s = tone::Samples(played[i].data(), played[i].size());
      EXPECT_NEAR(tone::DominantFrequency(s, 16000), framegen::ToneFrequency(camera), 20);
      EXPECT_GT(tone::Rms(s), 3000);
    }
  }

  Sinks sinks;  // the application's players close into them in TearDown
};

TEST_F(LiveSound, ACamerasToneReachesTheSinkAndSwitchingStopsItFirst) {
  ASSERT_TRUE(testutil::WaitFor(
      [&] { return app->Server().CurrentUser() == 0 && app->Link().IsUp() && app->Server().UserGrade() != 238; },
      20000))
      << "no login";
  CAudioPanel& panel = frame->AudioPanel();
  // The buttons of the cameras with sound are the ones to press.
  ASSERT_TRUE(testutil::WaitFor([&] { return panel.Button(2).m_bEnabled == 1; }, 5000));
  for (int c = 0; c < 8; ++c) EXPECT_EQ(panel.Button(c).m_bEnabled, c == 2 || c == 5 ? 1 : 0) << c;

  panel.SelectAudioChannel(2);
  ASSERT_TRUE(testutil::WaitFor([&] { return sinks.Played(0).size() >= 7; }, 20000));
  ExpectTone(0, 2, 5);
  EXPECT_GE(sim->GetStats().audioPackets[2], 5);
  ASSERT_TRUE(frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/live_sound_camera2.png")));

  // Camera 5: the player of camera 2 closes and the server is told to switch
  // before anything of camera 5 is asked for.
  panel.OnTimer(CAudioPanel::kCoolDownTimer);
  panel.SelectAudioChannel(5);
  const int camera2 = sim->GetStats().audioPackets[2];
  ASSERT_TRUE(testutil::WaitFor([&] { return sinks.Opened() >= 2 && sinks.Played(1).size() >= 7; }, 20000));
  ExpectTone(1, 5, 5);
  EXPECT_LE(sim->GetStats().audioPackets[2], camera2 + 1);  // at most one asked for before the switch
  EXPECT_EQ(panel.Button(2).m_bPressed, 0);
  EXPECT_EQ(panel.Button(5).m_bPressed, 1);
  // Nothing more reached the first sink after it closed.
  const size_t first = sinks.Played(0).size();
  testutil::WaitFor([] { return false; }, 1000);
  EXPECT_EQ(sinks.Played(0).size(), first);

  // The lit button ends the sound: the server stops sending.
  panel.OnTimer(CAudioPanel::kCoolDownTimer);
  panel.SelectAudioChannel(5);
  EXPECT_FALSE(app->Streams().Audio().Player().IsOpen());
  testutil::WaitFor([] { return false; }, 300);
  const int camera5 = sim->GetStats().audioPackets[5];
  testutil::WaitFor([] { return false; }, 1200);
  EXPECT_EQ(sim->GetStats().audioPackets[5], camera5);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
