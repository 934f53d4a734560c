// Pan/tilt/zoom end to end: the client as the program puts it together,
// with the real pan/tilt panels, steers a camera of the simulator on
// 127.0.0.1. Holding pan right for a second turns the head and letting go
// stops it; presets are set and a preset tour runs, its current preset
// advancing in the detailed panel as the server reports it.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "session/DvrClientApp.h"
#include "support/TestUtil.h"
#include "support/sim/ProgramRun.h"
#include "tools/dvrsim/Simulator.h"
#include "ui/frame/MainFrame.h"
#include "ui/ptz/DetailPanTiltMenu.h"
#include "ui/ptz/PanTiltMenu.h"
#include "ui/ptz/PtzPanels.h"
#include "ui/video/ClientVideo.h"
#include "ui/video/DisplayWnd.h"

using namespace ptz;

namespace {

class PtzProgram : public testsim::ProgramTest {
 protected:
  void SetUp() override {
    Prepare(true);
    dvrsim::Options o;
    o.modelType = kModelZN;
    o.cameras = 4;
    o.name = "PTZ DVR";
    o.ptzDwellSeconds = 2;
    sim = std::make_unique<dvrsim::Simulator>(o);
    ASSERT_EQ(sim->Start(), S_OK);

    app = std::make_unique<CDvrClientApp>();
    video = std::make_unique<CClientVideo>(*app);
    FrameParts parts;
    parts.display = [this](IFrameServices&) { return video->MakeDisplay(); };
    PlugPtzPanels(parts);
    ASSERT_TRUE(Launch(std::move(parts)));
  }
  void DropWindowParts() override { video.reset(); }

  CDisplayWnd& Display() { return *dynamic_cast<CDisplayWnd*>(frame->Display()); }
  CPanTiltMenu& Panel() { return *dynamic_cast<CPanTiltMenu*>(frame->RightPanel().PanTilt()); }
  CDetailPanTiltMenu& Detail() { return *dynamic_cast<CDetailPanTiltMenu*>(frame->RightPanel().DetailPanTilt()); }
  dvrsim::PtzHeads::State Head() { return sim->Ptz().State(0); }
  static void Pause(int ms) {
    testutil::WaitFor([] { return false; }, ms);
  }
  void Shot(const char* name) {
    frame->repaint();
    ASSERT_TRUE(frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/" + name)));
  }
  // Holds a button down for a while.
  static void Hold(CSkinButton& b, int ms) {
    QTest::mousePress(&b, Qt::LeftButton);
    Pause(ms);
    QTest::mouseRelease(&b, Qt::LeftButton);
  }

  std::unique_ptr<CClientVideo> video;
};

TEST_F(PtzProgram, PanRightForASecondThenAPresetTour) {
  ASSERT_TRUE(testutil::WaitFor(
      [&] { return app->Server().CurrentUser() == 0 && app->Link().IsUp() && app->Server().UserGrade() != 238; },
      20000))
      << "no login";
  ASSERT_TRUE(
      testutil::WaitFor([&] { return Display().Layout() == 2 && Display().LayoutPane(0).HasPicture(); }, 20000));

  // Pan/tilt mode on camera 1 ("PELCO-D", presets only besides the moves).
  CMainMenuPanel& menu = frame->RightPanel().MainMenu();
  ASSERT_TRUE(menu.PanTiltButton().isEnabled());
  QTest::mouseClick(&menu.PanTiltButton(), Qt::LeftButton);
  ASSERT_EQ(app->ScreenMode(), kScreenPanTilt);
  frame->ChannelPanel().SelectChannel(0);
  EXPECT_EQ(Panel().GetCurrentCamera(), 1);
  EXPECT_TRUE(Panel().Button(kBtnPanRight).isEnabled());
  EXPECT_TRUE(Panel().Button(kBtnPreset).isEnabled());
  EXPECT_FALSE(Panel().Button(kBtnLight).isEnabled());

  // Pan right for a second at speed 12 (twice the slider's 6).
  Hold(Panel().Button(kBtnPanRight), 1000);
  ASSERT_TRUE(testutil::WaitFor([&] { return Head().moving == 0 && Head().at.pan > 0; }, 5000));
  const double pan = Head().at.pan;
  EXPECT_GT(pan, 8);
  EXPECT_LT(pan, 60);
  Pause(400);
  EXPECT_EQ(Head().at.pan, pan) << "stopped";
  // The picture shows it: wait for frames drawn after the turn.
  const uint64_t drawn = Display().Counters().drawn;
  ASSERT_TRUE(testutil::WaitFor([&] { return Display().Counters().drawn > drawn + 4; }, 10000));
  Shot("ptz_program_panel.png");

  // Presets 1 (here) and 2 (a little to the left), then the tour.
  QTest::mouseClick(&Panel().Button(kBtnPreset), Qt::LeftButton);
  ASSERT_EQ(app->ScreenMode(), kScreenDetailPanTilt);
  QTest::mouseClick(&Detail().Button(kDetSet), Qt::LeftButton);
  QTest::mouseClick(&Detail().PresetButton(0), Qt::LeftButton);
  Hold(Detail().Button(kDetPanLeft), 300);
  ASSERT_TRUE(testutil::WaitFor([&] { return Head().moving == 0 && Head().at.pan < pan; }, 5000));
  const double left = Head().at.pan;
  QTest::mouseClick(&Detail().PresetButton(1), Qt::LeftButton);
  QTest::mouseClick(&Detail().Button(kDetSet), Qt::LeftButton);
  ASSERT_TRUE(testutil::WaitFor([&] { return Head().presetSet[1]; }, 5000));
  EXPECT_TRUE(Head().presetSet[0]);

  QTest::mouseClick(&Detail().Button(kDetTour), Qt::LeftButton);
  // The server starts at preset 1 and moves on every two seconds; the panel follows.
  ASSERT_TRUE(testutil::WaitFor([&] { return Detail().PresetButton(0).m_bPressed == 1; }, 5000));
  EXPECT_EQ(Detail().Button(kDetTour).m_bPressed, 1);
  EXPECT_EQ(Detail().DwellLabel().GetText(), "  2 Sec");
  ASSERT_TRUE(testutil::WaitFor([&] { return Detail().PresetButton(1).m_bPressed == 1; }, 5000));
  EXPECT_EQ(Detail().PresetButton(0).m_bPressed, 0);
  // The head went to preset 2; the pictures show it.
  EXPECT_TRUE(testutil::WaitFor([&] { return Head().tourPreset == 1 && Head().at.pan == left; }, 5000));
  const uint64_t drawnAtPreset = Display().Counters().drawn;
  testutil::WaitFor([&] { return Display().Counters().drawn > drawnAtPreset + 3; }, 1000);
  Shot("ptz_program_detail.png");
  ASSERT_TRUE(testutil::WaitFor([&] { return Detail().PresetButton(0).m_bPressed == 1; }, 5000)) << "round again";

  // A move ends the tour first.
  Hold(Detail().Button(kDetTiltUp), 200);
  ASSERT_TRUE(testutil::WaitFor([&] { return !Head().tour && Head().moving == 0 && Head().at.tilt > 0; }, 5000));
  EXPECT_EQ(Detail().Button(kDetTour).m_bPressed, 0);

  // Exit twice: back to live; the server heard the client leave.
  const int before = sim->Ptz().Commands();
  frame->RightPanel().OnExit();
  frame->RightPanel().OnExit();
  EXPECT_EQ(app->ScreenMode(), kScreenLive);
  ASSERT_TRUE(testutil::WaitFor([&] { return sim->Ptz().Commands() > before; }, 5000));
  EXPECT_GE(sim->Ptz().Exits(), 1);
}

// PAN/TILT steers the camera shown: camera 4 alone (its channel button),
// then PAN/TILT, turns camera 4's head and leaves camera 1's; camera 2 has no
// head (model "NONE"): the panel shows "X" and offers nothing.
TEST_F(PtzProgram, OpensOnTheCameraShownWithItsHead) {
  ASSERT_TRUE(testutil::WaitFor(
      [&] { return app->Server().CurrentUser() == 0 && app->Link().IsUp() && app->Server().UserGrade() != 238; },
      20000))
      << "no login";
  ASSERT_TRUE(
      testutil::WaitFor([&] { return Display().Layout() == 2 && Display().LayoutPane(0).HasPicture(); }, 20000));
  CMainMenuPanel& menu = frame->RightPanel().MainMenu();

  // Camera 4 alone, then PAN/TILT.
  QTest::mouseClick(&frame->ChannelPanel().Button(3), Qt::LeftButton);
  ASSERT_EQ(Display().Layout(), 1);
  ASSERT_EQ(Display().PaneCamera(0), 3);
  QTest::mouseClick(&menu.PanTiltButton(), Qt::LeftButton);
  ASSERT_EQ(app->ScreenMode(), kScreenPanTilt);
  EXPECT_EQ(Panel().GetCurrentCamera(), 4);
  EXPECT_EQ(Panel().NumberText(), "4");
  EXPECT_EQ(Panel().ModelText(), "SCC-641");
  EXPECT_TRUE(Panel().Button(kBtnPanRight).isEnabled());
  Hold(Panel().Button(kBtnPanRight), 600);
  ASSERT_TRUE(
      testutil::WaitFor([&] { return sim->Ptz().State(3).moving == 0 && sim->Ptz().State(3).at.pan > 0; }, 5000));
  EXPECT_EQ(sim->Ptz().State(0).at.pan, 0) << "camera 1 stays";
  const uint64_t drawn = Display().Counters().drawn;
  ASSERT_TRUE(testutil::WaitFor([&] { return Display().Counters().drawn > drawn + 3; }, 10000));
  Shot("ptz_program_camera4.png");

  // The presets panel steers the same camera.
  QTest::mouseClick(&Panel().Button(kBtnPreset), Qt::LeftButton);
  ASSERT_EQ(app->ScreenMode(), kScreenDetailPanTilt);
  const double pan = sim->Ptz().State(3).at.pan;
  Hold(Detail().Button(kDetPanLeft), 200);
  ASSERT_TRUE(
      testutil::WaitFor([&] { return sim->Ptz().State(3).moving == 0 && sim->Ptz().State(3).at.pan < pan; }, 5000));
  EXPECT_EQ(sim->Ptz().State(0).at.pan, 0);
  frame->RightPanel().OnExit();
  frame->RightPanel().OnExit();
  ASSERT_EQ(app->ScreenMode(), kScreenLive);

  // Camera 2 alone: no head, nothing offered, nothing sent.
  QTest::mouseClick(&frame->ChannelPanel().Button(1), Qt::LeftButton);
  ASSERT_EQ(Display().PaneCamera(0), 1);
  QTest::mouseClick(&menu.PanTiltButton(), Qt::LeftButton);
  ASSERT_EQ(app->ScreenMode(), kScreenPanTilt);
  EXPECT_EQ(Panel().GetCurrentCamera(), 2);
  EXPECT_EQ(Panel().NumberText(), "X");
  EXPECT_EQ(Panel().ModelText(), "NONE");
  for (int b = 0; b < kPanTiltButtons; ++b)
    EXPECT_FALSE(Panel().Button(static_cast<PanTiltButton>(b)).isEnabled()) << b;
  const int commands = sim->Ptz().Commands();
  Hold(Panel().Button(kBtnPanRight), 200);
  Pause(300);
  EXPECT_EQ(sim->Ptz().Commands(), commands);
  Shot("ptz_program_camera2.png");
}

}  // namespace
