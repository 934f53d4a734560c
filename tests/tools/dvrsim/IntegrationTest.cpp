// The client's session code against the simulator on 127.0.0.1: host
// enumeration, connect, session start, a paced live loop, misbehaviour, and
// reconnecting after the server ends or loses the session.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/DebugLog.h"
#include "platform/WindowMessage.h"
#include "platform/dp/Net.h"
#include "protocol/RecordCodes.h"
#include "session/DvrClientApp.h"
#include "session/FrameLink.h"
#include "session/ServiceInterfaces.h"
#include "support/ServerInfoSetup.h"
#include "support/TestUtil.h"
#include "support/sim/LoopbackConnect.h"
#include "support/sim/SessionRecorders.h"
#include "tools/dvrsim/Simulator.h"

using namespace plat::dp;

namespace {

// The main frame as far as the session needs it: posted messages, and the
// first live requests that go to the queue as CMainFrame::RequestLive does.
class Frame : public testsim::RecordingFrame {
 public:
  explicit Frame(CDvrClientApp& app) : app_(app) {}
  void RequestLive(int channel) { app_.RequestShownLive(channel); }

 private:
  CDvrClientApp& app_;
};

struct Decoder : IFrameDecoder {
  std::atomic<int> frames{0};
  std::atomic<size_t> lastSize{0};
  void OnLiveFrame(BYTE*, BYTE, DWORD size, int) override {
    ++frames;
    lastSize = size;
  }
  void OnSearchFrame(const BYTE*, size_t, BYTE*, size_t) override {}
};

class Integration : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GetTimings();
    Timings t = saved_;
    t.keepAliveMs = 100;
    t.silenceLimitMs = 1500;
    SetTimings(t);
    CDvrClientApp::SetSessionFactory(nullptr);  // the real transport
    dvrsim::Options o;
    o.modelType = 1;
    o.cameras = 4;
    o.name = "Test DVR";
    o.liveDelayMs = 3;
    sim_ = std::make_unique<dvrsim::Simulator>(o);
    ASSERT_EQ(sim_->Start(), S_OK);
    app_.SetDataFolder(dataFolder_.path());  // the configuration download writes here
    app_.Links().SetFrameLink(&frame_);
    app_.Links().SetFrameDecoder(&decoder_);
    app_.Links().SetConnectDialog(&dialog_);
    testutil::ChangeServerInfo(app_.Server(), [](CServerInfoBuilder& b) { b.SetUserCameraMask(0, 0xFFFF); });
    // A display shows the server's four cameras (and twelve it does not have).
    app_.Shown().Claim(this);
    testutil::ChangeServerInfo(app_.Server(), [](CServerInfoBuilder& info) {
      for (int c = 0; c < 4; ++c) info.SetCameraPresent(c, 1);
    });
    ASSERT_EQ(app_.CreateSession(), S_OK);
    // The main frame's 10 ms pump, faster here.
    pump_ = std::thread([this] {
      while (!stop_) {
        app_.SendQueuedRequest();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  void TearDown() override {
    stop_ = true;
    pump_.join();
    app_.Links().SetConnectDialog(nullptr);
    app_.ExitInstance();
    sim_->Stop();
    SetTimings(saved_);
  }

  // Enumerates 127.0.0.1 and connects to what answered; the session is up.
  void EnumerateAndConnect() {
    ASSERT_EQ(testsim::ConnectLoopback(app_, dialog_, sim_->Port(), "DVR CLIENT"), "");
    {
      std::lock_guard<std::mutex> lock(dialog_.mu);
      ASSERT_FALSE(dialog_.names.empty());
      EXPECT_EQ(dialog_.names[0], "Test DVR");
      EXPECT_EQ(dialog_.desc.dwCurrentPlayers, 1u);
    }
    app_.Transfer().SetProgress(0, app_.Transfer().FileCount());
    app_.Link().SetUp(true);
    app_.Server().SetCurrentUser(0);  // logged in (a session's end forgets the user)
  }

  void StartSessionAndExpectServerInfo() {
    const int before = sim_->GetStats().recordsByCode[CMD_CONFIG_FILE_REQUEST];
    app_.Server().SetType(0);
    app_.SendSessionStart();
    // SVR_SERVER_INFO sets the model type and asks for configuration file 0.
    ASSERT_TRUE(sim_->WaitFor([&](const dvrsim::Simulator::Stats& s) {
      auto it = s.recordsByCode.find(CMD_CONFIG_FILE_REQUEST);
      return it != s.recordsByCode.end() && it->second > before;
    }));
    EXPECT_EQ(app_.Server().Type(), 1);
    EXPECT_EQ(app_.Server().ScaleSupport(), 1);
  }

  // Runs live video on four channels until each had `frames` more frames.
  void LiveLoop(int frames) {
    auto before = sim_->GetStats();
    for (int c = 0; c < 4; ++c) frame_.RequestLive(c);
    // The simulator draws and codes every picture on one thread (some 30 ms
    // each under the sanitizers, far more on a loaded machine): a deadline
    // for a stalled loop, not for a slow one.
    const bool all = sim_->WaitFor(
        [&](const dvrsim::Simulator::Stats& s) {
          for (int c = 0; c < 4; ++c)
            if (s.liveFrames[c] < before.liveFrames[c] + frames) return false;
          return true;
        },
        120000);
    auto after = sim_->GetStats();
    ASSERT_TRUE(all) << "frames per channel: " << after.liveFrames[0] - before.liveFrames[0] << " "
                     << after.liveFrames[1] - before.liveFrames[1] << " " << after.liveFrames[2] - before.liveFrames[2]
                     << " " << after.liveFrames[3] - before.liveFrames[3] << " of " << frames;
    for (int c = 0; c < 4; ++c) EXPECT_LE(after.maxOutstanding[c], 1) << "channel " << c;
    EXPECT_EQ(after.liveRequests[4], 0);  // nobody asked for a camera not shown
  }

  // Waits for a posted message on the GUI thread.
  bool WaitMessage(UINT msg, int ms = 5000) {
    return testutil::WaitFor([&] { return frame_.Got(msg); }, ms);
  }

  // What the main frame does on any end of the session: fresh object, no
  // live bookkeeping.
  void Disconnected() {
    app_.CloseAndRecreateSession();
    app_.Pacer().ClearPendingLive();
    frame_.posted.clear();
  }

  Timings saved_;
  testutil::TempDir dataFolder_;
  std::unique_ptr<dvrsim::Simulator> sim_;
  CDvrClientApp app_;
  Frame frame_{app_};
  Decoder decoder_;
  testsim::ConnectSink dialog_;
  std::thread pump_;
  std::atomic<bool> stop_{false};
};

}  // namespace

TEST_F(Integration, LiveLoopTerminateLoseAndReconnect) {
  ASSERT_NO_FATAL_FAILURE(EnumerateAndConnect());
  ASSERT_NO_FATAL_FAILURE(StartSessionAndExpectServerInfo());
  ASSERT_NO_FATAL_FAILURE(LiveLoop(60));

  // The server ends the session in order: WM_SESSION_TERMINATED.
  sim_->TerminateAll();
  ASSERT_TRUE(WaitMessage(WM_SESSION_TERMINATED));
  EXPECT_FALSE(frame_.Got(WM_SESSION_LOST));
  Disconnected();
  ASSERT_NO_FATAL_FAILURE(EnumerateAndConnect());
  ASSERT_NO_FATAL_FAILURE(StartSessionAndExpectServerInfo());
  ASSERT_NO_FATAL_FAILURE(LiveLoop(20));

  // The connection breaks: WM_SESSION_LOST.
  sim_->DropAll();
  ASSERT_TRUE(WaitMessage(WM_SESSION_LOST));
  EXPECT_FALSE(frame_.Got(WM_SESSION_TERMINATED));
  Disconnected();
  ASSERT_NO_FATAL_FAILURE(EnumerateAndConnect());
  ASSERT_NO_FATAL_FAILURE(StartSessionAndExpectServerInfo());

  // The server goes silent: lost after the keep-alive limit.
  sim_->SetMisbehave(dvrsim::Misbehave::kSilence);
  sim_->SendNotice(2);
  ASSERT_TRUE(WaitMessage(WM_SESSION_LOST, 5000));
  sim_->SetMisbehave(dvrsim::Misbehave::kNone);
  Disconnected();
  ASSERT_NO_FATAL_FAILURE(EnumerateAndConnect());
  ASSERT_NO_FATAL_FAILURE(StartSessionAndExpectServerInfo());
  ASSERT_NO_FATAL_FAILURE(LiveLoop(10));
  EXPECT_EQ(sim_->GetStats().connects, 4);
}

TEST_F(Integration, PicturesFromTheFrameSourceReachTheDecoder) {
  sim_->SetFrameSource([](int channel, const SYSTEMTIME&) {
    dvrsim::LiveFrame f;
    f.streamType = 32;
    f.data.assign(1000 + static_cast<size_t>(channel), 0x5A);
    return f;
  });
  ASSERT_NO_FATAL_FAILURE(EnumerateAndConnect());
  ASSERT_NO_FATAL_FAILURE(LiveLoop(10));
  // The simulator counts a frame when it sends it; the decoder a moment later.
  EXPECT_TRUE(testutil::WaitFor([&] { return decoder_.frames >= 40; }, 5000));
  EXPECT_GE(decoder_.lastSize.load(), 1000u);
}

// Broken answers are dropped by the client without harm; the session goes on.
// A live frame cut short or with a size beyond its record still answers its
// request: the camera is asked again at once, not after the watchdog.
TEST_F(Integration, MisbehavingServerIsSurvived) {
  std::atomic<int> dropped{0}, noChannel{0};
  SetDebugLogSink([&](const LogEntry& e) {
    if (e.message.find("dropped") != std::string::npos) ++dropped;
    if (e.message.find("channel 200 dropped") != std::string::npos) ++noChannel;
  });
  sim_->SetFrameSource([](int, const SYSTEMTIME&) {
    dvrsim::LiveFrame f;
    f.streamType = 32;
    f.data.assign(500, 1);
    return f;
  });
  ASSERT_NO_FATAL_FAILURE(EnumerateAndConnect());
  for (auto mode : {dvrsim::Misbehave::kTruncate, dvrsim::Misbehave::kOversizedCount, dvrsim::Misbehave::kBadChannel}) {
    SCOPED_TRACE(dvrsim::MisbehaveName(mode));
    sim_->SetMisbehave(mode);
    const int before = dropped;
    const int decoded = decoder_.frames;
    // No reset of the counts as the watchdog would make: only a frame of a
    // channel that cannot be leaves its request unanswered (the last mode).
    const auto sent = sim_->GetStats();
    for (int c = 0; c < 4; ++c) frame_.RequestLive(c);
    ASSERT_TRUE(testutil::WaitFor([&] { return dropped >= before + 4; }, 5000));
    if (mode == dvrsim::Misbehave::kBadChannel) {
      // One such frame ends each camera's requests.
      ASSERT_TRUE(testutil::WaitFor([&] { return noChannel >= 4; }, 5000));
    } else {
      // Every camera is asked again and again.
      EXPECT_TRUE(sim_->WaitFor(
          [&](const dvrsim::Simulator::Stats& s) {
            for (int c = 0; c < 4; ++c)
              if (s.liveFrames[c] < sent.liveFrames[c] + 4) return false;
            return true;
          },
          20000));
    }
    EXPECT_EQ(decoder_.frames.load(), decoded);
  }
  sim_->SetMisbehave(dvrsim::Misbehave::kNone);
  for (int c = 0; c < 4; ++c) app_.Pacer().SetPendingLive(c, 0);
  ASSERT_NO_FATAL_FAILURE(LiveLoop(5));
  EXPECT_FALSE(frame_.Got(WM_SESSION_LOST));
  SetDebugLogSink(nullptr);
}

// Notices and alarm outputs sent on command arrive as the handlers expect.
TEST_F(Integration, NoticesOnCommand) {
  ASSERT_NO_FATAL_FAILURE(EnumerateAndConnect());
  sim_->SendNotice(3);
  ASSERT_TRUE(WaitMessage(WM_SERVER_DISCONNECT));
  EXPECT_TRUE(frame_.Got(WM_SERVER_RESULT));
}
