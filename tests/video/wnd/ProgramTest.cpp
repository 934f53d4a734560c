// The client as its program puts it together (main window, display window,
// connect dialog, decoder) against the simulator on 127.0.0.1: a command-line
// connection, the login, 16 moving cameras in 4X4, and the live watchdog
// bringing back a camera that fell silent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "session/DvrClientApp.h"
#include "support/TestUtil.h"
#include "support/sim/ProgramParts.h"
#include "tools/dvrsim/Simulator.h"
#include "tools/simfiles/SimFileSet.h"
#include "ui/frame/MainFrame.h"
#include "ui/session/DlgRemoteConnect.h"
#include "ui/session/DlgUserConfirm.h"
#include "video/wnd/ClientVideo.h"
#include "video/wnd/DisplayWnd.h"

namespace {

using testsim::ConnectDialogPart;
using testsim::LoginAnswer;

class Program : public testing::Test {
 protected:
  void SetUp() override {
    setenv("DVR_REGISTRY_FILE", dir.file("reg.ini").c_str(), 1);
    setenv("DVR_DP_BROADCAST", "127.255.255.255", 1);
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return plat::IDOK;
    });
    CDvrClientApp::SetSessionFactory(nullptr);  // the real transport
    dvrsim::Options o;
    o.modelType = 1;
    o.cameras = 16;
    o.disabledCamera = -1;
    o.name = "Live DVR";
    sim = std::make_unique<dvrsim::Simulator>(o);
    ASSERT_EQ(sim->Start(), S_OK);

    app = std::make_unique<CDvrClientApp>();
    video = std::make_unique<CClientVideo>(*app);
    FrameParts parts;
    parts.display = [this] { return video->MakeDisplay(); };
    parts.connectDialog = [this](CMainMenuPanel& menu, CMainFrame& f) {
      return std::make_unique<ConnectDialogPart>(*app, f, menu);
    };
    SetFrameParts(std::move(parts));
    CDvrClientApp::Startup s;
    s.currentDir = dir.path();
    s.exePath = "/opt/dvr/client";
    s.commandLine = "127.0.0.1:" + std::to_string(sim->Port());
    s.createMainWindow = [this](CDvrClientApp& a) {
      frame = std::make_unique<CMainFrame>(a);
      return frame->LoadFrame();
    };
    s.showMainWindow = [this] { frame->show(); };
    ASSERT_TRUE(app->InitInstance(s));
  }
  void TearDown() override {
    app->ExitInstance();
    frame.reset();
    video.reset();
    app.reset();
    sim->Stop();
    SetFrameParts(FrameParts());
    plat::SetMessageBoxHandler(nullptr);
    unsetenv("DVR_DP_BROADCAST");
    unsetenv("DVR_REGISTRY_FILE");
  }

  CDisplayWnd& Display() { return *dynamic_cast<CDisplayWnd*>(frame->Display()); }

  bool AllPanesShowPictures(int layoutPanes) {
    for (int i = 0; i < layoutPanes; ++i)
      if (!Display().LayoutPane(i).HasPicture()) return false;
    return true;
  }

  testutil::TempDir dir;
  std::vector<std::string> boxes;
  LoginAnswer login;
  std::unique_ptr<dvrsim::Simulator> sim;
  std::unique_ptr<CDvrClientApp> app;
  std::unique_ptr<CClientVideo> video;
  std::unique_ptr<CMainFrame> frame;
};

TEST_F(Program, SixteenMovingCamerasAndTheWatchdog) {
  // The command line connects at once; the login follows the download.
  ASSERT_TRUE(testutil::WaitFor(
      [&] {
        return app->Server().Info().m_nCurrentUser == 0 && app->Link().IsUp() && app->Server().UserGrade() != 238;
      },
      20000))
      << "no login";
  ASSERT_NE(frame->Display(), nullptr);
  ASSERT_NE(dynamic_cast<CDisplayWnd*>(frame->Display()), nullptr);
  EXPECT_EQ(Display().geometry(), QRect(16, 24, 853, 640));

  // After the login the window shows 2X2 live; then the user chooses 4X4.
  ASSERT_TRUE(testutil::WaitFor([&] { return Display().Layout() == 2 && AllPanesShowPictures(4); }, 20000));
  frame->LayoutMenu().SelectLayout(4);
  ASSERT_TRUE(testutil::WaitFor([&] { return AllPanesShowPictures(16); }, 20000));
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(Display().LayoutPane(c).Camera(), c);
    EXPECT_EQ(Display().LayoutPane(c).Title(), app->Server().Info().m_Camera[c].m_strName);
  }
  // Moving: soon every camera's picture is another (on a loaded machine a
  // frame of each of 16 cameras may take longer than a second).
  std::vector<QImage> before;
  for (int c = 0; c < 16; ++c) before.push_back(Display().LayoutPane(c).grab().toImage());
  std::vector<bool> moved(16, false);
  testutil::WaitFor(
      [&] {
        bool all = true;
        for (int c = 0; c < 16; ++c) {
          if (!moved[c]) moved[c] = Display().LayoutPane(c).grab().toImage() != before[c];
          all = all && moved[c];
        }
        return all;
      },
      10000);
  for (int c = 0; c < 16; ++c) EXPECT_TRUE(moved[c]) << "camera " << c;
  const auto stats = sim->GetStats();
  for (int c = 0; c < 16; ++c) EXPECT_LE(stats.maxOutstanding[c], 1) << "camera " << c;
  frame->OnTimer(CMainFrame::kTimerClock);
  ASSERT_TRUE(frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/program_live_4x4.png")));

  // Camera 5 leaves its pane: its requests end with the last frame.
  Display().AssignCamera(-1, 5);
  ASSERT_TRUE(testutil::WaitFor([&] { return app->Pacer().PendingLive(5) == 0; }, 5000));
  testutil::WaitFor([] { return false; }, 200);
  // Back in its pane nobody asks for it: silent.
  Display().AssignCamera(5, 5);
  const int requests = sim->GetStats().liveRequests[5];
  testutil::WaitFor([] { return false; }, 500);
  ASSERT_EQ(sim->GetStats().liveRequests[5], requests);
  // Not silent long enough: the watchdog leaves it.
  frame->SetLastLiveFrameTime(5, static_cast<int64_t>(std::time(nullptr)) - 30);
  EXPECT_EQ(frame->RunWatchdog(), 0u);
  // Silent for more than 60 s: the watchdog asks again, and the camera lives.
  frame->SetLastLiveFrameTime(5, static_cast<int64_t>(std::time(nullptr)) - 61);
  EXPECT_EQ(frame->RunWatchdog(), 1u << 5);
  ASSERT_TRUE(testutil::WaitFor([&] { return sim->GetStats().liveFrames[5] >= stats.liveFrames[5] + 5; }, 10000));
  EXPECT_EQ(login.logins, 1);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
