// Leaving configuration mode: Yes saves and starts the upload only when every
// file of the set can go whole; No, a failed save or a file that cannot go
// puts the local configuration back as it was at unlock; a silent server and
// the end of the session end the upload with the window usable again; the
// send progress dialog's steps.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <fstream>
#include <thread>

#include "config/wnd/ConfigPagesTestUtil.h"
#include "platform/PrivateProfile.h"
#include "protocol/DvrTypes.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "protocol/ZnConfigKeys.h"
#include "support/ServerInfoSetup.h"
#include "tools/simfiles/SimFileSet.h"

using configtest::Bar;
using frametest::FrameEnv;

namespace {

// A page 0 that edits one key of camera file 00 (TROZ: camera 0's name in the
// record) when told to, and when it saves.
class EditingPage : public CConfigPage {
 public:
  explicit EditingPage(IConfigPageHost& host) : CConfigPage(host, configtest::RecordingPage::Template()) {}
  void Edit() {
    if (App().Transfer().EditTrozRecord(ServerType(), [](TROZConfigRecord& r) { r.SetCameraName(0, "Edited"); }))
      return;
    plat::WritePrivateProfileString(zn::key::kGeneral, zn::key::kName, "Edited", DataFile("zncam00.ini"));
  }
  bool SaveConfig() override {
    if (failSave) return false;
    Edit();
    return true;
  }
  bool failSave = false;
};

class Upload : public testing::Test {
 protected:
  void Start(int type) {
    factory.Register(PageFamilyOf(type), 0, [](IConfigPageHost& h) { return new EditingPage(h); });
    env = std::make_unique<FrameEnv>(0, configtest::PartsWithPageBar(factory));
    ASSERT_TRUE(env->created);
    if (IsTrozModel(type)) {
      env->app->Transfer().StoreTrozRecord(simfiles::BuildTrozRecord(type, 4), 1);
    } else {
      simfiles::FileSetOptions o;
      o.serverType = type;
      o.cameras = 4;
      files = simfiles::BuildFileSet(o);
      for (const auto& f : files) testutil::WriteBytes(env->data.file(f.name), f.bytes);
    }
    env->Connect(4, type);
    env->frame->RightPanel().MainMenu().OnConfig();
    Bar(*env).OnPasswordAccepted();
    Bar(*env).SetModified(true);
    env->session->Clear();
    env->boxes.Clear();
  }
  EditingPage& page0() { return *dynamic_cast<EditingPage*>(Bar(*env).Page(0)); }
  CRightPanel& panel() { return env->frame->RightPanel(); }
  CConfigUploadUi& upload() { return env->frame->Modes().Upload(); }
  std::vector<uint8_t> Local(const std::string& name) { return testutil::ReadBytes(env->data.file(name)); }
  bool FilesAsDownloaded() {
    for (const auto& f : files)
      if (Local(f.name) != f.bytes) return false;
    return true;
  }
  void Leave(int answer) {
    env->boxes.answer = answer;
    panel().OnExit();
  }

  CConfigPageFactory factory;
  std::vector<simfiles::ConfigFile> files;
  std::unique_ptr<FrameEnv> env;
};

TEST_F(Upload, YesSendsFileZeroWithTheSetsCountAndStartsTheClock) {
  Start(kModelZN);
  Leave(plat::IDYES);
  const auto sent = env->session->Sent(CMD_CONFIG_DATA);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][2], 4 + 3);
  EXPECT_EQ(std::vector<uint8_t>(sent[0].begin() + 9, sent[0].end()), Local("zndvrconf.ini"));
  EXPECT_NE(testutil::ReadText(env->data.file("zncam00.ini")).find("Name=Edited"), std::string::npos);
  EXPECT_TRUE(frametest::UploadRunning(*env->frame));
  EXPECT_TRUE(upload().SilenceTimerRunning());
  EXPECT_FALSE(env->frame->isEnabled());
  EXPECT_EQ(Bar(*env).Page(0), nullptr) << "the pages went";

  // The server stays silent: 30 s later the upload ends with a message, and
  // the window is usable again without a reload.
  testutil::ChangeServerInfo(env->app->Server(), [](CServerInfoBuilder& b) { b.SetCameraName(0, "as before"); });
  env->boxes.Clear();
  upload().OnSilence();
  EXPECT_FALSE(frametest::UploadRunning(*env->frame));
  EXPECT_FALSE(upload().SilenceTimerRunning());
  EXPECT_TRUE(env->frame->isEnabled());
  EXPECT_FALSE(upload().Dialog()->isVisible());
  ASSERT_EQ(env->boxes.Texts().size(), 1u);
  EXPECT_NE(env->boxes.Texts()[0].find("30 seconds"), std::string::npos);
  EXPECT_EQ(env->app->Server().Info()->Camera(0).Name(), "as before");
  // A late answer sends nothing more.
  env->app->Transfer().SetProgress(0, static_cast<uint32_t>(files.size()));
  const auto late = svr::ConfigApplyResult(0);
  std::thread([&] { env->app->DispatchPacket(late.data(), late.size()); }).join();
  QCoreApplication::processEvents();
  EXPECT_EQ(env->session->Sent(CMD_CONFIG_DATA).size(), 1u);
}

TEST_F(Upload, AFileThatCannotGoWholeStopsItBeforeFileZero) {
  struct Row {
    const char* name;
    std::vector<uint8_t> bytes;  // empty: removed
    const char* reason;
  };
  const std::vector<Row> rows = {
      {"zncam03.ini", {}, "is missing"},
      {"gamvelt20.oiz", std::vector<uint8_t>(kMaxConfigDataBytes + 1, 'x'), "is larger than 102400 bytes"},
      {"znholiday.lst", std::vector<uint8_t>(kMaxConfigDataBytes, 'x'), nullptr},  // exactly the limit goes
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    factory.Clear();
    env.reset();
    Start(kModelZN);
    if (r.bytes.empty())
      std::remove(env->data.file(r.name).c_str());
    else
      testutil::WriteBytes(env->data.file(r.name), r.bytes);
    Leave(plat::IDYES);
    if (!r.reason) {
      EXPECT_EQ(env->session->Sent(CMD_CONFIG_DATA).size(), 1u);
      continue;
    }
    EXPECT_TRUE(env->session->Sent(CMD_CONFIG_DATA).empty());
    ASSERT_EQ(env->boxes.Texts().size(), 2u);  // the question, then why
    EXPECT_NE(env->boxes.Texts()[1].find(std::string(r.name) + " " + r.reason), std::string::npos)
        << env->boxes.Texts()[1];
    EXPECT_FALSE(frametest::UploadRunning(*env->frame));
    EXPECT_TRUE(env->frame->isEnabled());
    EXPECT_EQ(env->app->ScreenMode(), kScreenLive);
    // The saved edit does not stay as the server's.
    EXPECT_EQ(Local("zncam00.ini"), files[3].bytes);
  }
}

TEST_F(Upload, NoAndAFailedSavePutTheConfigurationBack) {
  // ZN: the page saved when it was left; No takes that back.
  Start(kModelZN);
  page0().Edit();
  Bar(*env).ShowPage(1);
  ASSERT_NE(Local("zncam00.ini"), files[3].bytes);
  testutil::WriteText(env->data.file("zncam09.ini"), "made by a page");
  Leave(plat::IDNO);
  EXPECT_TRUE(env->session->Sent(CMD_CONFIG_DATA).empty());
  EXPECT_TRUE(FilesAsDownloaded());
  EXPECT_FALSE(std::ifstream(env->data.file("zncam09.ini")).good()) << "a file that was not there goes";
  EXPECT_EQ(env->app->ScreenMode(), kScreenLive);

  // A save that fails: told, nothing sent, put back.
  factory.Clear();
  env.reset();
  Start(kModelZN);
  page0().Edit();
  page0().failSave = true;
  Leave(plat::IDYES);
  EXPECT_TRUE(env->session->Sent(CMD_CONFIG_DATA).empty());
  ASSERT_EQ(env->boxes.Texts().size(), 2u);
  EXPECT_NE(env->boxes.Texts()[1].find("could not be saved"), std::string::npos);
  EXPECT_TRUE(FilesAsDownloaded());
  EXPECT_TRUE(env->frame->isEnabled());

  // TROZ: the record edited in place comes back.
  factory.Clear();
  env.reset();
  Start(kModelTroz8);
  const std::vector<uint8_t> before = env->app->Transfer().CopyTrozRecord(8)->Bytes();
  page0().Edit();
  ASSERT_NE(env->app->Transfer().CopyTrozRecord(8)->Bytes(), before);
  Leave(plat::IDNO);
  EXPECT_EQ(env->app->Transfer().CopyTrozRecord(8)->Bytes(), before);
  EXPECT_TRUE(env->session->Sent(CMD_CONFIG_DATA).empty());
}

TEST_F(Upload, TheSessionEndingMidUploadLeavesTheWindowUsable) {
  for (int ending : {0, 1, 2}) {
    SCOPED_TRACE(ending);
    factory.Clear();
    env.reset();
    Start(kModelZN);
    Leave(plat::IDYES);
    ASSERT_TRUE(frametest::UploadRunning(*env->frame));
    testutil::ChangeServerInfo(env->app->Server(), [](CServerInfoBuilder& b) { b.SetCameraName(0, "as before"); });
    std::thread([&] {
      if (ending == 0)
        env->app->DirectPlayMessageHandler(nullptr, plat::dp::DPN_MSGID_TERMINATE_SESSION, nullptr);
      else if (ending == 1)
        env->app->DirectPlayMessageHandler(nullptr, plat::dp::DPN_MSGID_SESSION_LOST, nullptr);
      else
        env->app->PostServerDisconnect(0);
    }).join();
    ASSERT_TRUE(testutil::WaitFor([&] { return !frametest::UploadRunning(*env->frame); }));
    EXPECT_TRUE(env->frame->isEnabled());
    EXPECT_FALSE(upload().SilenceTimerRunning());
    EXPECT_FALSE(upload().Dialog()->isVisible());
    EXPECT_EQ(env->app->Server().Info()->Camera(0).Name(), "as before") << "no reload";
  }
}

TEST(SendProgress, TheStepThatWouldFillTheBarClosesIt) {
  QWidget owner;
  CDlgSendProgress dlg;
  dlg.Create(&owner);
  dlg.SetRange(4, 1, 1);
  dlg.show();
  for (int i = 1; i <= 3; ++i) {
    dlg.StepIt();
    EXPECT_EQ(dlg.Pos(), i);
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(dlg.isVisible());
  dlg.StepIt();
  EXPECT_EQ(dlg.Pos(), 3) << "never the full bar";
  QCoreApplication::processEvents();
  EXPECT_FALSE(dlg.isVisible());
}

}  // namespace
