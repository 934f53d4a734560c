// Configuration mode end to end: the real client as the program puts it
// together, against the simulator on 127.0.0.1. The simulator with the test's
// surroundings (registry file, broadcasts on the loopback, message boxes,
// the login), one client program (main window, page bar over the test's page
// factory, connect dialog, live video to the pages), and both in one.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/wnd/ConfigMenuPanel.h"
#include "config/wnd/FrmPassword.h"
#include "config/wnd/ConfigPageFactory.h"
#include "platform/wnd/MessageBox.h"
#include "support/TestUtil.h"
#include "support/sim/ProgramParts.h"
#include "tools/dvrsim/Simulator.h"
#include "ui/frame/FrameTestUtil.h"
#include "ui/frame/MainFrame.h"
#include "ui/video/ClientVideo.h"
#include "ui/video/VideoOutputGate.h"

namespace configtest {

using testsim::LoginAnswer;

// The simulator and what the client finds around it. Message boxes are kept
// in boxes and answered with answer.
class ConfigServer {
 public:
  // The registry file in dir, broadcasts on the loopback, the message box
  // handler; vendor (when >= 0) written as the client's vendor code.
  void SetUpEnvironment(int vendor = -1);
  // The simulator started.
  void StartServer(int modelType, int cameras, const std::string& name, bool pal = false);
  // The simulator stopped, the handler and the environment undone.
  void TearDownServer();

  testutil::TempDir dir;
  std::vector<std::string> boxes;
  int answer = plat::IDYES;
  LoginAnswer login;
  CConfigPageFactory factory;
  std::unique_ptr<dvrsim::Simulator> sim;
};

// One client program, logged in to 127.0.0.1:port from dataDir.
class ConfigClient {
 public:
  // Starts the program with its page bar over factory (live video to the
  // pages when withVideo) and waits for user 0's login; true when logged in.
  bool Launch(const std::string& dataDir, uint16_t port, CConfigPageFactory& factory, bool withVideo = true);
  // The program ends.
  void Quit();

  CConfigMenuPanel& bar() { return *dynamic_cast<CConfigMenuPanel*>(frame->BottomBar().PageBar()); }
  void TypePassword(const std::string& digits);
  // Configuration mode: the password page shown, the administrator's
  // password typed, page 0 shown.
  void Unlock();
  // The page button, as the user clicks it.
  void ShowPage(int index);
  // Leaves configuration mode (the question answered by the message box
  // handler) and waits for the uploads to end; false on timeout.
  bool LeaveAndWaitForUploads(int timeoutMs = 20000);
  // The main window saved as file under the test output folder.
  void Screenshot(const std::string& file);

  bool started = false;
  bool loggedIn = false;
  VideoOutputGate pageGate;
  std::unique_ptr<CDvrClientApp> app;
  std::unique_ptr<CClientVideo> video;
  std::unique_ptr<CMainFrame> frame;
};

// The simulator and one client with its data next to the registry file.
class ConfigEndToEnd : public ConfigServer, public ConfigClient {
 public:
  // The environment (vendor code when >= 0), the simulator, pages() to
  // register the test's pages, then the client logged in.
  void StartAll(int modelType, int cameras, const std::string& name, const std::function<void()>& pages,
                int vendor = -1, bool pal = false);
  // The client started and logged in; the boxes so far forgotten.
  void StartClient();
  void StopClient() { Quit(); }
  // The client ends and starts again against the same server.
  void Reconnect();
  void TearDownAll();

  bool withVideo = true;
};

}  // namespace configtest
