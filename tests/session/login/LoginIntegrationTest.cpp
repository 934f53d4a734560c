// A client connected to the simulator of every model family on 127.0.0.1:
// the configuration download fills the server information as the simulator's
// files say, the login dialog takes the documented demo password, the upload
// runs file by file until the server's 99, and the user-grade wait times out
// against a silent server.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/wnd/MessageBox.h"
#include "protocol/PasswordStores.h"
#include "protocol/RecordCodes.h"
#include "session/DvrClientApp.h"
#include "support/TestUtil.h"
#include "support/sim/LoopbackConnect.h"
#include "support/sim/SessionRecorders.h"
#include "tools/dvrsim/Simulator.h"
#include "tools/simfiles/SimFileSet.h"
#include "ui/session/DlgUserConfirm.h"

namespace {

class Login : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DVR_REGISTRY_FILE", dir.file("reg.ini").c_str(), 1);
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return plat::IDOK;
    });
    CDvrClientApp::SetSessionFactory(nullptr);  // the real transport
    app.SetDataFolder(dir.path());
    app.Links().SetFrameLink(&frame);
    app.Links().SetUserMessages(&messages);
    app.Links().SetUploadView(&bar);
    app.Links().SetConnectDialog(&dialog);
    ASSERT_EQ(app.CreateSession(), S_OK);
  }
  void TearDown() override {
    app.EndUserGradeWait();
    app.Links().SetConnectDialog(nullptr);
    app.ExitInstance();
    if (sim) sim->Stop();
    app.Links().SetUploadView(nullptr);
    app.Links().SetUserMessages(nullptr);
    app.Links().SetFrameLink(nullptr);
    plat::SetMessageBoxHandler(nullptr);
    unsetenv("DVR_REGISTRY_FILE");
  }

  void StartServer(int type, int cameras = 4) {
    dvrsim::Options o;
    o.modelType = type;
    o.cameras = cameras;
    o.name = "Login DVR";
    sim = std::make_unique<dvrsim::Simulator>(o);
    ASSERT_EQ(sim->Start(), S_OK);
  }

  // Finds the simulator on 127.0.0.1, connects and brings the session up as
  // the connect dialog does.
  void Connect() {
    ASSERT_EQ(testsim::ConnectLoopback(app, dialog, sim->Port()), "");
    testsim::StartSession(app);
  }

  // The connect dialog's wait for the configuration: a count, and the index
  // of the last file.
  bool WaitForConfiguration(int ms = 10000) {
    return testutil::WaitFor([&] { return testsim::ConfigurationDone(app); }, ms);
  }

  // Runs the login dialog for a row with a typed password; the user index or -1.
  int LogIn(int row, const std::string& password) {
    CDlgUserConfirm dlg(CDlgUserConfirm::TargetFor(app));
    dlg.show();
    dlg.UserList()->setCurrentIndex(row);
    for (char c : password) QTest::mouseClick(dlg.Button(CDlgUserConfirm::kFirstDigitId + (c - '0')), Qt::LeftButton);
    QTest::mouseClick(dlg.Button(1), Qt::LeftButton);
    return dlg.Result();
  }

  testutil::TempDir dir;
  std::unique_ptr<dvrsim::Simulator> sim;
  CDvrClientApp app;
  testsim::RecordingFrame frame;
  testsim::RecordingMessages messages;
  testsim::RecordingUploadView bar;
  testsim::ConnectSink dialog;
  std::vector<std::string> boxes;
};

class EveryFamily : public Login, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(EveryFamily, DownloadLoadAndLogInWithTheDemoPassword) {
  const int type = GetParam();
  const bool troz = TROZConfigRecord::IsTrozType(type);
  StartServer(type);
  Connect();
  ASSERT_TRUE(WaitForConfiguration()) << "download did not complete";
  EXPECT_EQ(app.Server().Type(), type);
  ASSERT_EQ(app.LoadServerInfo(), 1);

  // What the simulator's configuration says.
  const std::shared_ptr<const CServerInfo> info = app.Server().Info();
  EXPECT_EQ(info->CameraCount(), 4);
  // Type 8 stores its names in upper case.
  EXPECT_EQ(info->Camera(0).Name(), type == 8 ? "ENTRANCE" : "Entrance");
  EXPECT_EQ(info->Camera(3).Name(), type == 8 ? "STORE" : troz ? "Store" : "Warehouse");
  EXPECT_NE(info->Camera(0).Present(), 0u);
  EXPECT_NE(info->Camera(1).Present(), 0u);
  EXPECT_EQ(info->Camera(2).Present(), 0u) << "the disabled camera";
  EXPECT_EQ(info->Camera(0).PtzModel(), "PELCO-D");
  EXPECT_EQ(info->Camera(3).PtzModel(), "SCC-641");
  std::vector<simfiles::DemoUser> users = simfiles::DemoUsers(type);
  int expectedUsers = type == 9 ? 8 : static_cast<int>(users.size());
  ASSERT_EQ(info->UserCount(), expectedUsers);
  for (size_t u = 0; u < users.size(); ++u) {
    EXPECT_EQ(info->UserName(u), users[u].name) << u;
    EXPECT_EQ(info->UserRights(u), users[u].rights) << u;
  }
  if (!troz) {
    for (const auto& f : sim->Config().Files()) {
      EXPECT_EQ(testutil::ReadBytes(dir.file(f.name)), f.bytes) << f.name;
    }
  }

  // A wrong password is refused; the demo password logs the administrator in.
  EXPECT_EQ(LogIn(0, "0000"), -1);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(LogIn(0, simfiles::DemoPassword(0)), 0);
  EXPECT_EQ(app.Server().CurrentUser(), 0);
  EXPECT_EQ(app.Server().ConfigRight(), 1);
  // The second user with the second user's password (not on types 3 and 7).
  if (users.size() > 1) {
    EXPECT_EQ(LogIn(1, simfiles::DemoPassword(1)), 1);
    EXPECT_EQ(app.Server().ConfigRight(), 0);
    EXPECT_EQ(app.Server().SearchRight(), 1);
  }

  // The administrator check against the downloaded store.
  PasswordContext ctx;
  ctx.serverType = type;
  ctx.dataFolder = dir.path();
  const std::unique_ptr<TROZConfigRecord> record = app.Transfer().CopyTrozRecord(type);
  ctx.troz = record.get();
  EXPECT_EQ(VerifyAdminPassword(ctx, simfiles::DemoPassword(0), 0), AdminCheck::Accepted);
  EXPECT_EQ(VerifyAdminPassword(ctx, "9", 0), AdminCheck::Refused);

  // The login grade, granted by the server.
  app.RequestUserGrade(0);
  EXPECT_TRUE(testutil::WaitFor([&] { return app.Server().UserGrade() == 0; }, 5000));
}

INSTANTIATE_TEST_SUITE_P(ModelTypes, EveryFamily, ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 9),
                         [](const ::testing::TestParamInfo<int>& p) { return "Type" + std::to_string(p.param); });

TEST_F(Login, UploadRunsFileByFileUntil99) {
  StartServer(1, 4);
  Connect();
  ASSERT_TRUE(WaitForConfiguration());
  // The pages changed a camera file; the page bar sends file 0.
  testutil::WriteText(dir.file("zncam01.ini"), "[General]\r\nEnable=1\r\nName=Changed\r\n");
  std::vector<uint8_t> file0 = testutil::ReadBytes(dir.file("zndvrconf.ini"));
  app.Transfer().SetUploadRunning(7);
  app.SendConfigData(7, 0, static_cast<uint32_t>(file0.size()), file0.data());
  ASSERT_TRUE(testutil::WaitFor([&] { return bar.ended.load() == 1; }, 5000));
  auto uploads = sim->Config().Uploads();
  ASSERT_EQ(uploads.size(), 7u);
  for (size_t i = 0; i < uploads.size(); ++i) {
    EXPECT_EQ(uploads[i].fileCode, i);
    EXPECT_EQ(uploads[i].subCode, 7);
  }
  EXPECT_EQ(bar.steps.load(), 6);
  EXPECT_EQ(std::string(uploads[4].data.begin(), uploads[4].data.end()), "[General]\r\nEnable=1\r\nName=Changed\r\n");
  testutil::WaitFor([] { return false; }, 100);
  EXPECT_EQ(bar.ended.load(), 1) << "nothing after 99";
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(Login, TrozRecordUploadAndBackupMode) {
  StartServer(8, 4);
  Connect();
  ASSERT_TRUE(WaitForConfiguration());
  EXPECT_EQ(app.Transfer().TrozRecordIndex(8), 1) << "the second, marked record's code word";
  ASSERT_TRUE(app.Transfer().EditTrozRecord(8, [](TROZConfigRecord& r) { r.SetCameraName(1, "Hall"); }));
  std::unique_ptr<TROZConfigRecord> record = app.Transfer().CopyTrozRecord(8);
  app.Transfer().SetUploadRunning(1);
  app.SendConfigData(1, app.Transfer().TrozRecordIndex(8), static_cast<uint32_t>(record->Size()), record->Data());
  ASSERT_TRUE(testutil::WaitFor([&] { return bar.ended.load() == 1; }, 5000));
  EXPECT_EQ(sim->Config().Record()->CameraName(1), "Hall");
  // A server in backup mode turns the removable disk back to BACKUP.
  sim->Config().SetUploadReply(97);
  app.Transfer().SetUploadRunning(1);
  app.SendConfigData(1, app.Transfer().TrozRecordIndex(8), static_cast<uint32_t>(record->Size()), record->Data());
  ASSERT_TRUE(testutil::WaitFor([&] { return bar.ended.load() == 2; }, 5000));
  EXPECT_EQ(app.Transfer().CopyTrozRecord(8)->Get(TrozField::RemovableHddType), 0u);
  EXPECT_EQ(sim->Config().Record()->Get(TrozField::RemovableHddType), 0u);
  EXPECT_EQ(sim->Config().MalformedUploads(), 0);
}

TEST_F(Login, Type3RecordOfAnotherLengthMakesTheServerType7) {
  StartServer(3, 4);
  sim->Config().SetRecordMessageData(sim->Config().Record()->Bytes());  // 2048 bytes, not 2264
  Connect();
  ASSERT_TRUE(WaitForConfiguration());
  EXPECT_EQ(app.Server().Type(), 7);
  EXPECT_FALSE(app.Transfer().HasTrozRecord(3));
  EXPECT_FALSE(app.Transfer().HasTrozRecord(7));
}

TEST_F(Login, EmptyZnPasswordFileLogsInWithTheDefaultPassword) {
  dvrsim::Options o;
  o.modelType = 1;
  o.cameras = 2;
  o.emptyPasswordFile = true;
  sim = std::make_unique<dvrsim::Simulator>(o);
  ASSERT_EQ(sim->Start(), S_OK);
  ASSERT_TRUE(WriteDefaultPasswordSetting(0, "4321"));
  Connect();
  ASSERT_TRUE(WaitForConfiguration());
  app.LoadServerInfo();
  EXPECT_EQ(LogIn(0, "1234"), -1) << "the demo file was not sent";
  EXPECT_EQ(LogIn(0, "4321"), 0);
  EXPECT_EQ(LogIn(1, "2345"), -1) << "no default for user 1";
}

TEST_F(Login, GradeWaitAgainstTheServer) {
  StartServer(1, 4);
  Connect();
  ASSERT_TRUE(WaitForConfiguration());
  // An answering server: the wait ends at once.
  ASSERT_TRUE(app.StartUserGradeWait(1));
  ASSERT_TRUE(testutil::WaitFor([&] { return frame.Find(WM_USER_GRADE_RESULT) != nullptr; }, 3000));
  EXPECT_EQ(frame.Find(WM_USER_GRADE_RESULT)->wParam, WAIT_OBJECT_0);
  app.EndUserGradeWait();
  frame.posted.clear();

  // A silent server: the wait gives up after 5 s.
  sim->SetGradeSilence(true);
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(app.StartUserGradeWait(2));
  ASSERT_TRUE(testutil::WaitFor([&] { return frame.Find(WM_USER_GRADE_RESULT) != nullptr; }, 8000));
  EXPECT_EQ(frame.Find(WM_USER_GRADE_RESULT)->wParam, WAIT_TIMEOUT);
  EXPECT_GE(clock.elapsed(), 4900);
  EXPECT_LT(clock.elapsed(), 6500);
}
