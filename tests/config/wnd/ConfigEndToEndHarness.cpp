/*
 * Runs the client program against a simulator inside the test process. The server half redirects
 * the registry, broadcasts and message boxes and starts the simulator; the client half assembles
 * the main window from replaceable parts and drives it by keys and commands. StartAll joins them
 * in a fixed order: environment, simulator, page registration, client. Teardown goes the other
 * way, and the page factory and message box log are shared between the halves.
 */
#include "config/wnd/ConfigEndToEndHarness.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <cstdlib>

#include "platform/Registry.h"
#include "session/ServerInfo.h"
#include "tools/simfiles/SimFileSet.h"
#include "ui/video/DisplayWnd.h"

namespace configtest {
void ConfigServer::SetUpEnvironment(int vendor) {
  // Comes before the registry writes below, so that they land in the test's own file.
  setenv("DVR_REGISTRY_FILE", dir.file("reg.ini").c_str(), 1);
  setenv("DVR_DP_BROADCAST", "127.255.255.255", 1);
  // The Motion JPEG codec's settings, as a machine with the codec has them.
  plat::Registry::WriteDword(kMotionJpegUserKey, "QUALITY", 80);
  if (vendor >= 0) plat::Registry::WriteDword("HKLM\\SOFTWARE\\Morrow\\Client", "Vender", static_cast<DWORD>(vendor));
  // The handler captures this object, so TearDownServer has to remove it before the object goes
  // away.
  plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return answer;
  });
}

void ConfigServer::StartServer(int modelType, int cameras, const std::string& name, bool pal) {
  dvrsim::Options o;
  o.modelType = modelType;
  o.cameras = cameras;
  o.pal = pal;
  o.name = name;
  sim = std::make_unique<dvrsim::Simulator>(o);
  // A failed assertion leaves only this function, so the caller has to check for it, as StartAll
  // does.
  ASSERT_EQ(sim->Start(), S_OK);
}

void ConfigServer::TearDownServer() {
  if (sim) sim->Stop();
  plat::SetMessageBoxHandler(nullptr);
  unsetenv("DVR_DP_BROADCAST");
  unsetenv("DVR_REGISTRY_FILE");
}

// Sets the frame parts before InitInstance, whose callback creates the main window. The parts
// capture this object and the factory by reference, so both must outlive the client.
bool ConfigClient::Launch(const std::string& dataDir, uint16_t port, CConfigPageFactory& factory, bool withVideo) {
  CDvrClientApp::SetSessionFactory(nullptr);  // the real transport
  app = std::make_unique<CDvrClientApp>();
  FrameParts parts;
  if (withVideo) {
    video = std::make_unique<CClientVideo>(*app);
    parts.display = [this](IFrameServices&) {
      std::unique_ptr<IDisplayWnd> d = video->MakeDisplay();
      if (auto* w = dynamic_cast<CDisplayWnd*>(d.get())) w->SetConfigPageOutput(&pageGate);
      return d;
    };
    parts.pageBar = [this, &factory](IFrameServices& f) {
      auto bar = std::make_unique<CConfigMenuPanel>(f, factory);
      pageGate.Attach(bar.get());
      return bar;
    };
  } else {
    parts.pageBar = [&factory](IFrameServices& f) { return std::make_unique<CConfigMenuPanel>(f, factory); };
  }
  parts.connectDialog = [this](CMainMenuPanel& menu, IFrameServices& f) {
    return std::make_unique<testsim::ConnectDialogPart>(*app, f, menu);
  };
  SetFrameParts(std::move(parts));
  CDvrClientApp::Startup s;
  s.currentDir = dataDir;
  s.exePath = "/opt/dvr/client";
  s.commandLine = "127.0.0.1:" + std::to_string(port);
  s.createMainWindow = [this](CDvrClientApp& a) {
    frame = std::make_unique<CMainFrame>(a);
    return frame->LoadFrame();
  };
  s.showMainWindow = [this] { frame->show(); };
  started = app->InitInstance(s) != 0;
  // If the start failed, the wait is skipped. Otherwise login means user 0, a link that is up and
  // a user grade other than 238, within 20 seconds.
  loggedIn =
      started &&
      testutil::WaitFor(
          [&] { return app->Server().CurrentUser() == 0 && app->Link().IsUp() && app->Server().UserGrade() != 238; },
          20000);
  return loggedIn;
}

// The order matters: the application exits while its window still exists, the gate lets go of the
// page bar before the frame is destroyed, and the app goes last because frame and video were built
// on it. Emptying the frame parts drops lambdas that point to this object.
void ConfigClient::Quit() {
  if (app) app->ExitInstance();
  pageGate.Attach(nullptr);
  frame.reset();
  video.reset();
  app.reset();
  SetFrameParts(FrameParts());
}

// Digits only: '7' becomes Qt::Key_0 + 7, which is Qt::Key_7.
void ConfigClient::TypePassword(const std::string& digits) {
  for (char c : digits) QTest::keyClick(bar().PasswordPage(), static_cast<Qt::Key>(Qt::Key_0 + (c - '0')));
  QTest::keyClick(bar().PasswordPage(), Qt::Key_Return);
}

void ConfigClient::Unlock() {
  frame->RightPanel().MainMenu().OnConfig();
  ASSERT_TRUE(bar().PasswordPage()->isVisible());
  TypePassword(simfiles::DemoPassword(0));
  ASSERT_EQ(bar().CurrentPage(), 0);
}

void ConfigClient::ShowPage(int index) {
  plat::SendMessage(bar().Hwnd(), plat::WM_COMMAND, plat::MakeCommand(CConfigMenuPanel::kFirstCommand + index, 0));
}

bool ConfigClient::LeaveAndWaitForUploads(int timeoutMs) {
  frame->RightPanel().OnExit();
  return testutil::WaitFor([&] { return !frametest::UploadRunning(*frame); }, timeoutMs);
}

void ConfigClient::Screenshot(const std::string& file) {
  frame->repaint();
  ASSERT_TRUE(frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/" + file), "PNG"));
}

void ConfigEndToEnd::StartAll(int modelType, int cameras, const std::string& name, const std::function<void()>& pages,
                              int vendor, bool pal) {
  SetUpEnvironment(vendor);
  StartServer(modelType, cameras, name, pal);
  // Without a running simulator there is no port to connect to, so the start ends here.
  if (testing::Test::HasFatalFailure()) return;
  // The pages are registered before the client builds its page bar from the factory.
  pages();
  StartClient();
}

void ConfigEndToEnd::StartClient() {
  // The result is ignored because the two assertions below tell a failed start from a missing
  // login.
  Launch(dir.path(), sim->Port(), factory, withVideo);
  ASSERT_TRUE(started);
  ASSERT_TRUE(loggedIn) << "no login";
  // Forgets boxes from the login, so tests see just their own; after a failed assertion they are
  // kept.
  boxes.clear();
}

void ConfigEndToEnd::Reconnect() {
  // The simulator, registry file and factory stay, so settings stored there meet the new client.
  StopClient();
  StartClient();
}

void ConfigEndToEnd::TearDownAll() {
  // The client goes first, while the server and the redirected environment are still in place.
  StopClient();
  TearDownServer();
}

}  // namespace configtest
