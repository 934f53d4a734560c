// The client as its program puts it together (main window, display window,
// connect dialog, decoder) against the simulator on 127.0.0.1: a command-line
// connection, the login, 16 moving cameras in 4X4, the live watchdog
// bringing back a camera that fell silent, and the server's end of the
// session clearing the panes before its message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "session/DvrClientApp.h"
#include "support/TestUtil.h"
#include "support/sim/ProgramRun.h"
#include "tools/dvrsim/Simulator.h"
#include "ui/frame/MainFrame.h"
#include "ui/video/ClientVideo.h"
#include "ui/video/DisplayWnd.h"

namespace {

class Program : public testsim::ProgramTest {
 protected:
  void SetUp() override {
    Prepare(true);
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
    parts.display = [this](IFrameServices&) { return video->MakeDisplay(); };
    ASSERT_TRUE(Launch(std::move(parts)));
  }
  void DropWindowParts() override { video.reset(); }

  CDisplayWnd& Display() { return *dynamic_cast<CDisplayWnd*>(frame->Display()); }

  bool AllPanesShowPictures(int layoutPanes) {
    for (int i = 0; i < layoutPanes; ++i)
      if (!Display().LayoutPane(i).HasPicture()) return false;
    return true;
  }

  std::unique_ptr<CClientVideo> video;
};

TEST_F(Program, SixteenMovingCamerasAndTheWatchdog) {
  // The command line connects at once; the login follows the download.
  ASSERT_TRUE(testutil::WaitFor(
      [&] { return app->Server().CurrentUser() == 0 && app->Link().IsUp() && app->Server().UserGrade() != 238; },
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
    EXPECT_EQ(Display().LayoutPane(c).Title(), app->Server().Info()->Camera(c).Name());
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

TEST_F(Program, TheServersEndClearsThePanesBeforeItsMessage) {
  ASSERT_TRUE(testutil::WaitFor(
      [&] { return app->Link().IsUp() && Display().Layout() == 2 && AllPanesShowPictures(4); }, 20000));
  // The panes while the message is up: a live frame carries its camera's
  // name, the cleared pane's logo none.
  int withFrame = -1;
  QImage underMessage;
  plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    withFrame = 0;
    for (int i = 0; i < 4; ++i) withFrame += Display().LayoutPane(i).Title().empty() ? 0 : 1;
    underMessage = frame->grab().toImage();
    return plat::IDOK;
  });
  boxes.clear();
  sim->TerminateAll();
  ASSERT_TRUE(testutil::WaitFor([&] { return !boxes.empty(); }, 20000));
  EXPECT_EQ(withFrame, 0);
  underMessage.save(QString::fromStdString(testutil::OutputDir() + "/program_terminated_message.png"));
}

}  // namespace
