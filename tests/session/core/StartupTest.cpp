/*
 * Checks how the application starts and ends: vendor code, single-instance rule, application name,
 * command line and session lifetime. Each test builds a Startup with Make(), passes it to
 * InitInstance and looks at the app. The registry file and the lock folder are pointed at a
 * temporary folder through environment variables, so these must be set before an app starts.
 * Message boxes are collected instead of shown, and the main window is replaced by a counter.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "FakeSession.h"
#include "platform/wnd/MessageBox.h"
#include "platform/Registry.h"
#include "session/DvrClientApp.h"
#include "support/TestUtil.h"

namespace {

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DVR_REGISTRY_FILE", dir.file("reg.ini").c_str(), 1);
    setenv("DVR_LOCK_DIR", dir.path().c_str(), 1);
    // Answers at once with OK, so no box can block the test. The handler refers to the fixture and
    // is therefore removed in TearDown.
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return plat::IDOK;
    });
  }
  void TearDown() override {
    plat::SetMessageBoxHandler(nullptr);
    unsetenv("DVR_REGISTRY_FILE");
    unsetenv("DVR_LOCK_DIR");
  }
  void SetVendor(DWORD v) { plat::Registry::WriteDword("HKLM\\SOFTWARE\\Morrow\\Client", "Vender", v); }
  // Gives working defaults; a test that needs a failing step replaces that member before calling
  // InitInstance.
  CDvrClientApp::Startup Make(const std::string& exe, const std::string& cmdline) {
    CDvrClientApp::Startup s;
    s.currentDir = dir.path();
    s.exePath = exe;
    s.commandLine = cmdline;
    s.createMainWindow = [this](CDvrClientApp&) {
      ++windows;
      return true;
    };
    s.showMessage = [](const std::string& text) { plat::MessageBox(nullptr, text); };  // as the program does
    return s;
  }
  testutil::TempDir dir;
  RecordingFactory factory;
  std::vector<std::string> boxes;
  int windows = 0;
};

TEST_F(Startup, VendorCodeFromRegistryAndDefault) {
  {
    // The inner block ends this app before the vendor code is written for the next one.
    CDvrClientApp app;
    ASSERT_TRUE(app.InitInstance(Make("/opt/dvr/client", "")));
    EXPECT_EQ(app.Vendor(), 0u) << "missing key: vendor 0";
    // Looking up a missing vendor code must leave the registry as it was.
    EXPECT_FALSE(plat::Registry::KeyExists("HKLM\\SOFTWARE\\Morrow\\Client")) << "reading created the key";
    EXPECT_EQ(app.DataFolder(), dir.path());
    EXPECT_EQ(windows, 1);
    EXPECT_NE(app.Session(), nullptr);
  }
  SetVendor(3);
  CDvrClientApp app;
  ASSERT_TRUE(app.InitInstance(Make("/opt/dvr/client", "")));
  EXPECT_EQ(app.Vendor(), 3u);
}

TEST_F(Startup, SingleInstanceOnlyForVendorsFiveAndSix) {
  struct Case {
    DWORD vendor;
    bool secondRuns;
  } cases[] = {{0, true}, {1, true}, {3, true}, {5, false}, {6, false}};
  for (const Case& c : cases) {
    SetVendor(c.vendor);
    boxes.clear();
    CDvrClientApp first;
    ASSERT_TRUE(first.InitInstance(Make("client", "")));
    // Started while the first is still running. For vendors 5 and 6 it must be refused with a
    // message; for the others both run side by side.
    CDvrClientApp second;
    EXPECT_EQ(second.InitInstance(Make("client", "")) != FALSE, c.secondRuns) << c.vendor;
    if (!c.secondRuns) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], "DVR Client is already running.");
    }
    // Both are ended before the next vendor's turn, so that a lock still held cannot spoil it.
    second.ExitInstance();
    first.ExitInstance();
  }
  // Once the first instance has ended, a new one may start.
  SetVendor(5);
  CDvrClientApp again;
  EXPECT_TRUE(again.InitInstance(Make("client", "")));
}

TEST_F(Startup, ApplicationNameRule) {
  // The name changes only when the vendor is 5 and the file name is exactly QT58HN. Folder and
  // ".exe" are cut off first, for backslash and slash paths alike.
  struct Case {
    DWORD vendor;
    const char* exe;
    const char* exeName;
    const char* appName;
  } cases[] = {
      {5, "C:\\Program Files\\QT58HN.exe", "QT58HN", "QT58HN"}, {5, "/opt/dvr/QT58HN", "QT58HN", "QT58HN"},
      {5, "/opt/dvr/qt58hn", "qt58hn", "DVR Client"},  // exactly that name only
      {0, "/opt/dvr/QT58HN", "QT58HN", "DVR Client"},           {5, "/opt/dvr/client", "client", "DVR Client"},
  };
  for (const Case& c : cases) {
    SetVendor(c.vendor);
    CDvrClientApp app;
    ASSERT_TRUE(app.InitInstance(Make(c.exe, "")));
    EXPECT_EQ(app.ExeName(), c.exeName) << c.exe;
    EXPECT_EQ(app.AppName(), c.appName) << c.exe;
    app.ExitInstance();
  }
}

TEST_F(Startup, DiagnosticSwitchAndServerAddress) {
  // The switch counts only at the very start of the line and leaves the rest empty. Any other text
  // is kept unchanged, leading blank included.
  struct Case {
    const char* cmdline;
    bool debug;
    const char* rest;
  } cases[] = {
      {"/d", true, ""},      {"/dextra words", true, ""},  // anything after the switch is ignored
      {" /d", false, " /d"},                               // a leading blank is not the switch
      {"-d", false, "-d"},   {"192.168.0.10:2300", false, "192.168.0.10:2300"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    CDvrClientApp app;
    ASSERT_TRUE(app.InitInstance(Make("client", c.cmdline)));
    EXPECT_EQ(app.DebugMode() != FALSE, c.debug) << c.cmdline;
    EXPECT_EQ(app.CommandLine(), c.rest) << c.cmdline;
  }
}

TEST_F(Startup, MainWindowFailureEndsStartUpAndExitClosesSession) {
  CDvrClientApp app;
  auto s = Make("client", "");
  s.createMainWindow = [](CDvrClientApp&) { return false; };
  EXPECT_FALSE(app.InitInstance(s));
  // The session exists although start-up failed, so ExitInstance still has to close it. This copy
  // keeps the object alive to read its count afterwards.
  auto session = factory.latest;
  ASSERT_NE(session, nullptr);
  app.ExitInstance();
  EXPECT_EQ(session->closes, 1);
  EXPECT_EQ(app.Session(), nullptr);
}

TEST_F(Startup, DisconnectRecreatesAFreshSessionObject) {
  CDvrClientApp app;
  ASSERT_TRUE(app.InitInstance(Make("client", "")));
  // Holding the old object also keeps its address in use, so the comparison with the new one below
  // is meaningful.
  auto first = factory.latest;
  // Marked as up first, so that the 0 below proves a reset.
  app.Link().SetUp(true);
  app.CloseAndRecreateSession();
  EXPECT_EQ(app.Link().IsUp(), 0);
  EXPECT_EQ(first->closes, 1);
  EXPECT_NE(app.Session(), first);
  EXPECT_EQ(app.Session(), factory.latest);
  EXPECT_TRUE(static_cast<bool>(factory.latest->handler)) << "the fresh object is initialised";
}

}  // namespace
