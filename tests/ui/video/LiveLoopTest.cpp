// Live video end to end on 127.0.0.1: the simulator's cameras are requested
// through the paced queue, their own-codec frames arrive, are decoded and
// shown in the display window's panes.
#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>
#include <chrono>
#include <memory>
#include <utility>

#include "session/DvrClientApp.h"
#include "support/TestUtil.h"
#include "support/sim/LiveMainFrame.h"
#include "support/sim/LoopbackConnect.h"
#include "tools/dvrsim/Simulator.h"
#include "ui/video/AppDisplayContext.h"
#include "ui/video/DisplayWnd.h"

namespace {

class LiveLoop : public testing::Test {
 protected:
  virtual dvrsim::LiveForm Form() const { return dvrsim::LiveForm::kOwn; }

  void SetUp() override {
    CDvrClientApp::SetSessionFactory(nullptr);  // the real transport
    dvrsim::Options o;
    o.modelType = 1;
    o.cameras = 16;
    o.disabledCamera = -1;
    o.name = "Live DVR";
    o.liveDelayMs = 2;
    o.liveForm = Form();
    sim = std::make_unique<dvrsim::Simulator>(o);
    ASSERT_EQ(sim->Start(), S_OK);
    app.SetDataFolder(dataFolder.path());
    app.Links().SetFrameLink(&frame);
    app.Links().SetConnectDialog(&dialog);
    ASSERT_TRUE(app.Streams().Decoder().Init());
    ASSERT_EQ(app.CreateSession(), S_OK);

    display = std::make_unique<CDisplayWnd>();
    ASSERT_TRUE(display->Create(nullptr, &frame, &context));
    frame.display = display.get();
    display->setGeometry(display->ViewRect());
    display->ConnectOutput(&gate);
    app.Streams().Decoder().SetOutput(&gate);
    display->show();

    pump.setInterval(10);
    QObject::connect(&pump, &QTimer::timeout, [this] { app.SendQueuedRequest(); });
    pump.start();
  }
  void TearDown() override {
    pump.stop();
    app.Links().SetConnectDialog(nullptr);
    app.ExitInstance();
    sim->Stop();
    app.Streams().Decoder().SetOutput(nullptr);
    display.reset();
    app.Links().SetFrameLink(nullptr);
  }

  void ConnectAndLogIn() {
    ASSERT_EQ(testsim::ConnectLoopback(app, dialog, sim->Port()), "");
    testsim::StartSession(app);
    ASSERT_TRUE(testutil::WaitFor([&] { return testsim::ConfigurationDone(app); }, 15000));
    app.LoadServerInfo();
    app.Server().SetCurrentUser(0);  // the administrator sees every camera
    ASSERT_EQ(app.Server().Info()->CameraCount(), 16);
  }

  // Every shown pane has a picture, and at least `frames` more were drawn.
  bool WaitForPictures(int frames, int ms = 30000) {
    const uint64_t start = display->Counters().drawn;
    return testutil::WaitFor(
        [&] {
          if (display->Counters().drawn < start + static_cast<uint64_t>(frames)) return false;
          const int n = display::LayoutPaneCount(display->Layout());
          for (int i = 0; i < n; ++i)
            if (!display->LayoutPane(i).HasPicture()) return false;
          return !display->IsMainViewShown() || display->MainViewPane().HasPicture();
        },
        ms);
  }

  // As the layout menu does: the layout, then live video for every shown camera.
  void SelectLayout(int layout, int camera = -1) {
    display->SetLayout(camera, layout);
    frame.RequestLive(255);
  }

  void Screenshot(const char* name) {
    const QImage shot = display->grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString(testutil::OutputDir() + "/" + name)));
  }

  testutil::TempDir dataFolder;
  std::unique_ptr<dvrsim::Simulator> sim;
  CDvrClientApp app;
  testsim::LiveMainFrame frame{app};
  testsim::ConnectSink dialog;
  CAppDisplayContext context{app};
  VideoOutputGate gate;
  std::unique_ptr<CDisplayWnd> display;
  QTimer pump;
};

TEST_F(LiveLoop, SixteenCamerasRequestedPacedDecodedAndShown) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn());
  const auto t0 = std::chrono::steady_clock::now();
  const auto before = sim->GetStats();
  frame.RequestLive(255);  // the 4X4 layout of a new session
  ASSERT_TRUE(WaitForPictures(64));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const auto after = sim->GetStats();
  int requests = 0;
  for (int c = 0; c < 16; ++c) {
    EXPECT_LE(after.maxOutstanding[c], 1) << "camera " << c;  // one request at a time per camera
    EXPECT_GT(after.liveFrames[c], before.liveFrames[c]) << "camera " << c;
    requests += after.liveRequests[c] - before.liveRequests[c];
  }
  // The queue sends at most one request per 10 ms tick.
  EXPECT_LE(requests, static_cast<int>(seconds * 100) + 16);

  // The panes show the cameras' own pictures, with their names and live time.
  for (int c = 0; c < 16; ++c) {
    CVideoPane& pane = display->LayoutPane(c);
    EXPECT_EQ(pane.Camera(), c);
    EXPECT_EQ(pane.PictureWidth(), 352);
    EXPECT_EQ(pane.PictureHeight(), 240);
    EXPECT_EQ(pane.Title(), app.Server().Info()->Camera(c).Name());
  }
  // The pictures move: a pane's picture changes from frame to frame.
  const QImage a = display->LayoutPane(5).grab().toImage();
  ASSERT_TRUE(WaitForPictures(48));
  testutil::WaitFor([] { return false; }, 1100);  // past a change of the drawn seconds
  ASSERT_TRUE(WaitForPictures(16));
  EXPECT_NE(display->LayoutPane(5).grab().toImage(), a);
  Screenshot("live_4x4.png");
}

TEST_F(LiveLoop, LayoutsShowTheirCamerasOnly) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn());
  frame.RequestLive(255);
  ASSERT_TRUE(WaitForPictures(16));

  SelectLayout(2);
  ASSERT_TRUE(WaitForPictures(12));
  Screenshot("live_2x2.png");
  // Cameras outside the 2X2 are no longer requested once their last frame came.
  testutil::WaitFor([] { return false; }, 300);
  const auto s1 = sim->GetStats();
  ASSERT_TRUE(WaitForPictures(20));
  const auto s2 = sim->GetStats();
  for (int c = 4; c < 16; ++c) EXPECT_EQ(s2.liveRequests[c], s1.liveRequests[c]) << "camera " << c;
  for (int c = 0; c < 4; ++c) EXPECT_GT(s2.liveRequests[c], s1.liveRequests[c]) << "camera " << c;

  SelectLayout(8);  // 1P12
  ASSERT_TRUE(WaitForPictures(24));
  Screenshot("live_1p12.png");
  EXPECT_EQ(display->MainViewPane().Camera(), 0);

  SelectLayout(1, 9);  // single camera 9
  ASSERT_TRUE(WaitForPictures(8));
  EXPECT_EQ(display->LayoutPane(0).Camera(), 9);
  Screenshot("live_1x1.png");
}

// Motion JPEG and MPEG-4 live pictures go through the Video for Windows
// stand-ins and show the same cameras.
class LiveLoopForms : public LiveLoop, public testing::WithParamInterface<dvrsim::LiveForm> {
 protected:
  dvrsim::LiveForm Form() const override { return GetParam(); }
};

TEST_P(LiveLoopForms, PicturesOfEveryFormAreShown) {
  ASSERT_NO_FATAL_FAILURE(ConnectAndLogIn());
  SelectLayout(2);
  ASSERT_TRUE(WaitForPictures(16));
  for (int c = 0; c < 4; ++c) {
    CVideoPane& pane = display->LayoutPane(c);
    EXPECT_EQ(pane.PictureWidth(), 352) << c;
    EXPECT_EQ(pane.PictureHeight(), 240) << c;
  }
  // Camera 1's picture is green, camera 2's red: the decoder kept the channels
  // apart. The colour is taken over a stretch of a row, since the pictures'
  // dark seconds bar crosses every single column once a minute.
  auto rowColour = [](const QImage& image) {
    long red = 0, green = 0;
    for (int x = 150; x < 350; ++x) {
      red += qRed(image.pixel(x, 100));
      green += qGreen(image.pixel(x, 100));
    }
    return std::make_pair(red, green);
  };
  const auto g = rowColour(display->LayoutPane(1).grab().toImage());
  const auto r = rowColour(display->LayoutPane(2).grab().toImage());
  EXPECT_GT(g.second, g.first) << "camera 1 (green): red " << g.first << ", green " << g.second;
  EXPECT_GT(r.first, r.second) << "camera 2 (red): red " << r.first << ", green " << r.second;
  Screenshot((std::string("live_2x2_") + dvrsim::LiveFormName(GetParam()) + ".png").c_str());
}

INSTANTIATE_TEST_SUITE_P(Forms, LiveLoopForms,
                         testing::Values(dvrsim::LiveForm::kMotionJpeg, dvrsim::LiveForm::kMpeg4,
                                         dvrsim::LiveForm::kDivx),
                         [](const testing::TestParamInfo<dvrsim::LiveForm>& i) {
                           return std::string(dvrsim::LiveFormName(i.param));
                         });

}  // namespace
