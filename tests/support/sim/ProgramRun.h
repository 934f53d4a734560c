// The program tests' start-up and teardown: the client as its program puts
// it together, connected from the command line to the simulator on
// 127.0.0.1 and logged in by the login answer. Header-only; its users link
// dvr_ui_session and dvr_sim.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/wnd/MessageBox.h"
#include "platform/Registry.h"
#include "session/DvrClientApp.h"
#include "support/TestUtil.h"
#include "support/sim/ProgramParts.h"
#include "tools/dvrsim/Simulator.h"
#include "tools/recplan/RecordingPlan.h"
#include "ui/frame/MainFrame.h"

namespace testsim {

// The search tests' "today": the simulator's plan ends on it and the main
// window's clock stands on it.
inline const recplan::Date kToday{2026, 3, 15};
inline const recplan::Date kYesterday{2026, 3, 14};

// The program tests' simulator: a server of modelType with cameras cameras
// (disabled: one camera turned off, -1 none) and recordings planned up to
// kToday.
inline dvrsim::Options PlannedServer(int modelType = 1, int cameras = 16, int disabled = -1) {
  dvrsim::Options o;
  o.modelType = modelType;
  o.cameras = cameras;
  o.disabledCamera = disabled;
  o.planSeed = 11;
  o.planToday = kToday;
  return o;
}

inline std::time_t TodayAtTen() {
  std::tm tm{};
  tm.tm_year = kToday.year - 1900;
  tm.tm_mon = kToday.month - 1;
  tm.tm_mday = kToday.day;
  tm.tm_hour = 10;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

class ProgramTest : public testing::Test {
 protected:
  // The registry file in dir (with the Motion JPEG codec's settings, as a
  // machine with the codec has them), message boxes answered OK and kept in
  // boxes, the real transport; with loopbackBroadcast the session transport
  // broadcasts on the loopback network.
  void Prepare(bool loopbackBroadcast = false) {
    broadcast_ = loopbackBroadcast;
    setenv("DVR_REGISTRY_FILE", dir.file("reg.ini").c_str(), 1);
    plat::Registry::WriteDword(kMotionJpegUserKey, "QUALITY", 80);
    if (broadcast_) setenv("DVR_DP_BROADCAST", "127.255.255.255", 1);
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return plat::IDOK;
    });
    CDvrClientApp::SetSessionFactory(nullptr);  // the real transport
  }

  // Plugs parts and the connect dialog in and starts app with a command
  // line naming the started simulator.
  bool Launch(FrameParts parts) {
    parts.connectDialog = [this](CMainMenuPanel& menu, IFrameServices& f) {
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
    s.showMessage = [](const std::string& text) { plat::MessageBox(nullptr, text); };
    return app->InitInstance(s);
  }

  void TearDown() override {
    app->ExitInstance();
    frame.reset();
    DropWindowParts();
    app.reset();
    sim->Stop();
    SetFrameParts(FrameParts());
    CMainFrame::SetClock(nullptr);
    plat::SetMessageBoxHandler(nullptr);
    if (broadcast_) unsetenv("DVR_DP_BROADCAST");
    unsetenv("DVR_REGISTRY_FILE");
  }
  // Ends what the parts use, after the main window and before app.
  virtual void DropWindowParts() {}

  testutil::TempDir dir;
  std::vector<std::string> boxes;
  LoginAnswer login;
  std::unique_ptr<dvrsim::Simulator> sim;
  std::unique_ptr<CDvrClientApp> app;
  std::unique_ptr<CMainFrame> frame;

 private:
  bool broadcast_ = false;
};

}  // namespace testsim
