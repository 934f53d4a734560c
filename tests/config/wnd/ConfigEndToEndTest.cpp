// Configuration mode of the client as the program puts it together, against
// the simulator on 127.0.0.1, for every model family: the password page
// (wrong, then the demo password), a page that edits one key (TROZ: a record
// byte), No (nothing sent, the files as downloaded), Yes (the set uploaded
// file by file in set order, byte for byte as the local files, the count byte
// cameras + 3; TROZ: the record with its code word), and the server
// information showing the edit; a server that drops or falls silent during
// the upload; the live picture of the motion page; screenshots.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QtTest/QTest>
#include <cstdio>
#include <filesystem>
#include <map>

#include "config/wnd/ConfigEndToEndHarness.h"
#include "config/wnd/ConfigMenuPanel.h"
#include "config/wnd/FrmPassword.h"
#include "config/wnd/PlaceholderPage.h"
#include "config/wnd/troz/FrmTROZDisplay.h"
#include "config/wnd/troz/FrmTROZRecord.h"
#include "config/wnd/troz/FrmTROZSystem.h"
#include "config/wnd/troz/TrozListTestUtil.h"
#include "config/wnd/troz/TrozPages.h"
#include "config/wnd/kw/KwPages.h"
#include "config/wnd/lx/LxPages.h"
#include "config/wnd/zn/ZnPages.h"
#include "config/wnd/zn/ZnSchedulePages.h"
#include "platform/PrivateProfile.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/LxConfigKeys.h"
#include "protocol/ZnConfigKeys.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"
#include "ui/frame/MainFrame.h"
#include "ui/video/DisplayWnd.h"
#include "ui/video/VideoPane.h"

namespace {

const char* kEdited = "Edited";

// Page 0 of every family in these tests: Edit changes camera 0's name in its
// camera file (TROZ: in the record); SaveConfig edits.
class EditingPage : public CConfigPage {
 public:
  explicit EditingPage(IConfigPageHost& host) : CConfigPage(host, Template()) {}
  static plat::DlgTemplate Template() {
    plat::DlgTemplate t;
    t.cx = 426;
    t.cy = 320;
    return t;
  }
  void Edit() {
    const int type = ServerType();
    if (App().Transfer().EditTrozRecord(type, [](TROZConfigRecord& r) { r.SetCameraName(0, kEdited); })) return;
    const ConfigFileSet* set = FileSetForServerType(type);
    const bool lx = FamilyOf(type) == ServerFamily::kLX;
    plat::WritePrivateProfileString(lx ? lxkey::kCamName.section : zn::key::kGeneral,
                                    lx ? lxkey::kCamName.key : zn::key::kName, kEdited, DataFile((*set)[3]));
  }
  bool SaveConfig() override {
    Edit();
    return true;
  }
};

class ConfigMode : public testing::Test, protected configtest::ConfigEndToEnd {
 protected:
  void Start(int type, bool editingPage = true) {
    StartAll(type, kCameras, "Config DVR", [&] {
      if (editingPage) factory.Register(PageFamilyOf(type), 0, [](IConfigPageHost& h) { return new EditingPage(h); });
    });
  }
  void TearDown() override { TearDownAll(); }

  // The local files of the set (name, bytes), or the record's bytes.
  std::map<std::string, std::vector<uint8_t>> Local(int type) {
    std::map<std::string, std::vector<uint8_t>> out;
    if (IsTrozModel(type)) {
      out["record"] = app->Transfer().CopyTrozRecord(type)->Bytes();
      return out;
    }
    const ConfigFileSet* set = FileSetForServerType(type);
    for (int i = 0; i < kCameras + 3; ++i) out[(*set)[i]] = testutil::ReadBytes(dir.file((*set)[i]));
    return out;
  }

  // A TROZ server's one upload, well formed: the record sent.
  void SentRecord(int type, std::unique_ptr<TROZConfigRecord>& sent) {
    EXPECT_EQ(sim->Config().MalformedUploads(), 0);
    const auto uploads = sim->Config().Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    sent = TROZConfigRecord::FromBytes(type, uploads[0].data.data(), uploads[0].data.size());
    ASSERT_TRUE(sent);
  }

  static constexpr int kCameras = 4;
};

class EveryFamily : public ConfigMode, public testing::WithParamInterface<int> {};

TEST_P(EveryFamily, PasswordEditNoThenYes) {
  const int type = GetParam();
  Start(type);
  const auto downloaded = Local(type);
  const std::string name = app->Server().Info()->Camera(0).Name();
  ASSERT_NE(name, kEdited);

  // The wrong password first: refused, nothing opens.
  frame->RightPanel().MainMenu().OnConfig();
  TypePassword("9");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], frame->Text("MESSAGE", "FrmPassword_1"));
  EXPECT_EQ(bar().CurrentPage(), -1);
  EXPECT_TRUE(bar().PasswordPage()->isVisible());
  TypePassword(simfiles::DemoPassword(0));
  ASSERT_EQ(bar().CurrentPage(), 0);

  // An edit, then No: nothing goes, the local configuration is as downloaded.
  dynamic_cast<EditingPage*>(bar().Page(0))->Edit();
  ASSERT_NE(Local(type), downloaded);
  answer = plat::IDNO;
  frame->RightPanel().OnExit();
  EXPECT_EQ(app->ScreenMode(), kScreenLive);
  EXPECT_EQ(Local(type), downloaded);
  testutil::WaitFor([] { return false; }, 300);
  EXPECT_TRUE(sim->Config().Uploads().empty());
  EXPECT_EQ(app->Server().Info()->Camera(0).Name(), name);

  // Yes: the pages save and the set goes out.
  answer = plat::IDYES;
  Unlock();
  ASSERT_TRUE(LeaveAndWaitForUploads(15000));
  EXPECT_TRUE(frame->isEnabled());
  const auto uploads = sim->Config().Uploads();
  EXPECT_EQ(sim->Config().MalformedUploads(), 0);
  const auto local = Local(type);
  EXPECT_NE(local, downloaded);
  if (IsTrozModel(type)) {
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].subCode, 1);
    EXPECT_EQ(uploads[0].fileCode, dvrsim::ConfigModule::kTrozCodeWord);
    EXPECT_EQ(uploads[0].data, local.at("record"));
    EXPECT_EQ(sim->Config().Record()->CameraName(0), kEdited);
  } else {
    const ConfigFileSet* set = FileSetForServerType(type);
    ASSERT_EQ(uploads.size(), static_cast<size_t>(kCameras + 3));
    for (size_t i = 0; i < uploads.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(uploads[i].fileCode, i);
      EXPECT_EQ(uploads[i].subCode, kCameras + 3);
      EXPECT_EQ(uploads[i].data, local.at((*set)[static_cast<int>(i)]));
    }
    // The simulator serves what it took.
    const auto served = sim->Config().Files();
    EXPECT_EQ(served[3].bytes, local.at((*set)[3]));
  }
  EXPECT_EQ(app->Server().Info()->Camera(0).Name(), kEdited);
  EXPECT_EQ(boxes.size(), 3u) << "the refusal and the two questions";
}

INSTANTIATE_TEST_SUITE_P(ModelTypes, EveryFamily, testing::Values(0, 1, 2, 9, 3, 7, 8),
                         [](const testing::TestParamInfo<int>& p) { return "Type" + std::to_string(p.param); });

// The TROZ pages against the simulator: camera 1 renamed in the display
// list and the SMTP server typed on the system page; Yes sends the record
// with those bytes changed and every other byte as served; the client
// started again shows the name; an upload answered 97 (backup mode) leaves
// BACKUP on the next visit.
class TrozPagesEndToEnd : public ConfigMode, public testing::WithParamInterface<int> {};

TEST_P(TrozPagesEndToEnd, EditUploadReconnect) {
  const int type = GetParam();
  RegisterTrozPages(factory);
  Start(type, false);
  const std::unique_ptr<TROZConfigRecord> served = sim->Config().Record();
  ASSERT_TRUE(served);
  const std::string shot = "config_troz" + std::to_string(type);

  Unlock();
  auto* display = dynamic_cast<CFrmTROZDisplay*>(bar().Page(0));
  ASSERT_NE(display, nullptr);
  ASSERT_TRUE(troztest::TypeName(*display, 1, "Yard"));
  ShowPage(2);
  ASSERT_EQ(bar().CurrentPage(), 2);
  auto* system = dynamic_cast<CFrmTROZSystem*>(bar().Page(2));
  ASSERT_NE(system, nullptr);
  troztest::Retype(system->Item<QLineEdit>(CFrmTROZSystem::kSmtpId), "mx.example.net");
  Screenshot(shot + "_system_edited.png");
  ASSERT_TRUE(LeaveAndWaitForUploads(15000));

  std::unique_ptr<TROZConfigRecord> sent;
  ASSERT_NO_FATAL_FAILURE(SentRecord(type, sent));
  const std::string name = type == 8 ? "YARD" : "Yard";
  EXPECT_EQ(sent->CameraName(1), name);
  EXPECT_EQ(sent->GetText(TrozField::SmtpServer), type == 8 ? "MX.EXAMPLE.NET" : "mx.example.net");
  auto edited = [type](int offset) {
    const TrozFieldSpec n = TROZConfigRecord::Spec(type, TrozField::CameraName);
    const TrozFieldSpec m = TROZConfigRecord::Spec(type, TrozField::SmtpServer);
    return (offset >= n.offset + n.width && offset < n.offset + 2 * n.width) ||
           (offset >= m.offset && offset < m.offset + m.width);
  };
  int others = 0;
  for (size_t i = 0; i < sent->Size(); ++i)
    if (!edited(static_cast<int>(i)) && sent->Data()[i] != served->Data()[i]) ++others;
  EXPECT_EQ(others, 0) << "bytes changed outside the two edits";

  // Started again: the server's record carries the name, and camera 1's
  // pane shows it over its picture.
  Reconnect();
  EXPECT_EQ(app->Server().Info()->Camera(1).Name(), name);
  auto* shown = dynamic_cast<CDisplayWnd*>(frame->Display());
  ASSERT_NE(shown, nullptr);
  auto paneNamed = [&] {
    for (int i = 0; i < 16; ++i) {
      CVideoPane& pane = shown->LayoutPane(i);
      if (pane.Camera() != 1 || !pane.HasPicture()) continue;
      for (const pane::OverlayText& t : pane.CurrentOverlayTexts())
        if (t.text.find(name) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(testutil::WaitFor(paneNamed, 20000));
  Screenshot(shot + "_reconnected.png");

  // Backup mode: the server answers 97 and the record keeps BACKUP.
  sim->Config().SetUploadReply(97);
  Unlock();
  ShowPage(2);
  system = dynamic_cast<CFrmTROZSystem*>(bar().Page(2));
  ASSERT_NE(system, nullptr);
  system->SetCurSel(CFrmTROZSystem::kHddId, 1);
  ASSERT_TRUE(LeaveAndWaitForUploads(15000));
  ASSERT_EQ(sim->Config().Uploads().size(), 2u);
  EXPECT_EQ(sim->Config().MalformedUploads(), 0);
  Unlock();
  ShowPage(2);
  system = dynamic_cast<CFrmTROZSystem*>(bar().Page(2));
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->GetCurSel(CFrmTROZSystem::kHddId), 0);
}

INSTANTIATE_TEST_SUITE_P(ModelTypes, TrozPagesEndToEnd, testing::Values(3, 7, 8),
                         [](const testing::TestParamInfo<int>& p) { return "Type" + std::to_string(p.param); });

// The TROZ record page against the simulator: camera 0's row clicked, its
// motion cells over its live picture, one more cell toggled there and Fps 5
// chosen; Yes sends the record with those two edits and every other byte as
// served; the client started again shows both.
class TrozRecordEndToEnd : public ConfigMode, public testing::WithParamInterface<int> {
 protected:
  CFrmTROZRecord* ShowRecordPage() {
    Unlock();
    ShowPage(1);
    EXPECT_EQ(bar().CurrentPage(), 1);
    return dynamic_cast<CFrmTROZRecord*>(bar().Page(1));
  }
  static void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  static void ClickRow(CFrmTROZRecord& page, int camera, int column = 0) {
    CEditListCtrl& list = *page.List();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, troztest::CellCentre(list, page.RowOf(camera), column));
    Settle();
  }
};

TEST_P(TrozRecordEndToEnd, CellOverTheLivePictureAndFps) {
  const int type = GetParam();
  RegisterTrozPages(factory);
  Start(type, false);
  const std::unique_ptr<TROZConfigRecord> served = sim->Config().Record();
  ASSERT_TRUE(served);
  auto area = [](const TROZConfigRecord& r, int camera) {
    const uint8_t* p = r.Element(TrozField::MotionArea, camera);
    uint64_t word = 0;
    for (int b = 7; p && b >= 0; --b) word = (word << 8) | p[b];
    return word;
  };
  ASSERT_NE(area(*served, 0), 0u);
  // The cell under (100, 100): column 3, row 2 of 29 x 46 cells; column 2,
  // row 1 of type 8's 36 x 76.
  const int bit = type == 8 ? 2 + 8 * 1 : 3 + 10 * 2;
  ASSERT_EQ(area(*served, 0) & (uint64_t{1} << bit), 0u);

  CFrmTROZRecord* page = ShowRecordPage();
  ASSERT_NE(page, nullptr);
  ClickRow(*page, 0);
  ASSERT_EQ(page->CurrentCamera(), 0);
  ASSERT_FALSE(page->AreaWnd()->FullMode()) << "camera 0 records motion by area";
  EXPECT_EQ(page->AreaWnd()->Regions().size(), page->Camera(0).regions.size());
  ASSERT_TRUE(testutil::WaitFor([&] { return !page->Picture().isNull(); }, 20000)) << "no live picture";
  ASSERT_TRUE(page->AreaWnd()->isEnabled());
  const size_t cells = page->Camera(0).regions.size();
  QTest::mouseClick(page->AreaWnd(), Qt::LeftButton, {}, QPoint(100, 100));
  ASSERT_EQ(page->Camera(0).regions.size(), cells + 1);

  // Fps 5 in camera 0's row.
  const QPoint fps = troztest::CellCentre(*page->List(), page->RowOf(0), 1);
  QTest::mouseDClick(page->List()->viewport(), Qt::LeftButton, {}, fps);
  auto* combo = qobject_cast<QComboBox*>(page->List()->Editor());
  ASSERT_NE(combo, nullptr);
  combo->setCurrentIndex(combo->findText("5"));
  QTest::keyClick(combo, Qt::Key_Return);
  Settle();
  ASSERT_EQ(page->List()->GetItemText(page->RowOf(0), 1), "5");
  // Page 0 and back: the edits stay, and camera 0's picture comes again.
  ShowPage(0);
  ShowPage(1);
  ASSERT_EQ(bar().Page(1), page);
  EXPECT_EQ(page->List()->GetItemText(page->RowOf(0), 1), "5");
  EXPECT_EQ(page->Camera(0).regions.size(), cells + 1);
  ASSERT_TRUE(testutil::WaitFor([&] { return !page->Picture().isNull(); }, 20000)) << "no picture after the re-show";
  EXPECT_EQ(page->AreaWnd()->Regions().size(), cells + 1);
  testutil::WaitFor([] { return false; }, 300);
  Screenshot("config_troz" + std::to_string(type) + "_record_live.png");

  ASSERT_TRUE(LeaveAndWaitForUploads(15000));
  std::unique_ptr<TROZConfigRecord> sent;
  ASSERT_NO_FATAL_FAILURE(SentRecord(type, sent));
  EXPECT_EQ(sent->Get(TrozField::RecordRate, 0), 5u);
  EXPECT_EQ(area(*sent, 0), area(*served, 0) | uint64_t{1} << bit);
  auto edited = [type](int offset) {
    for (TrozField f : {TrozField::RecordRate, TrozField::MotionArea}) {
      const TrozFieldSpec s = TROZConfigRecord::Spec(type, f);
      if (offset >= s.offset && offset < s.offset + s.width) return true;
    }
    return false;
  };
  for (size_t i = 0; i < sent->Size(); ++i)
    if (!edited(static_cast<int>(i))) {
      EXPECT_EQ(sent->Data()[i], served->Data()[i]) << "offset " << i;
    }

  // Started again: the page shows the rate and the cells as sent.
  Reconnect();
  page = ShowRecordPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->List()->GetItemText(page->RowOf(0), 1), "5");
  ClickRow(*page, 0);
  EXPECT_EQ(page->Camera(0).regions.size(), cells + 1);
  EXPECT_EQ(page->AreaWnd()->Regions().size(), cells + 1);
}

INSTANTIATE_TEST_SUITE_P(ModelTypes, TrozRecordEndToEnd, testing::Values(3, 7, 8),
                         [](const testing::TestParamInfo<int>& p) { return "Type" + std::to_string(p.param); });

// ---- KW, LX and TROZ: every page visited, nothing touched -------------------
// The simulator with 8 cameras, camera 3 disabled (its name and schedule
// stored) and cameras 9-16 missing; KW and LX state 7 cameras in the main
// file, so camera 8's file lies past the count; the record of TROZ rates
// above their ceilings and values the pages cannot show. Every page button
// clicked, nothing touched, Yes: the uploads carry the set (the record) as
// served, no camera file is made, and a client started again downloads the
// server's set unchanged. The one value an unedited save writes: KW camera
// 2 (enabled, no name on the server) gets the "Camera #2" it was shown with.
class UntouchedPagesEndToEnd : public ConfigMode, public testing::WithParamInterface<int> {
 protected:
  void StartUntouched(int type) {
    SetUpEnvironment();
    dvrsim::Options o;
    o.modelType = type;
    o.cameras = kServed;
    o.disabledCamera = 2;
    o.countedCameras = IsTrozModel(type) ? -1 : kServed - 1;
    o.name = "Config DVR";
    sim = std::make_unique<dvrsim::Simulator>(o);
    ASSERT_EQ(sim->Start(), S_OK);
    switch (PageFamilyOf(type)) {
      case PageFamily::kKW:
        RegisterKwPages(factory);
        break;
      case PageFamily::kLX:
        RegisterLxPages(factory);
        break;
      default:
        RegisterTrozPages(factory);
        break;
    }
    StartClient();
  }
  // The set's files in the data folder by name.
  std::map<std::string, std::vector<uint8_t>> LocalSet(int type) {
    std::map<std::string, std::vector<uint8_t>> out;
    const ConfigFileSet* set = FileSetForServerType(type);
    for (int i = 0; i < 3 + 16; ++i)
      if (std::filesystem::exists(dir.file((*set)[i]))) out[(*set)[i]] = testutil::ReadBytes(dir.file((*set)[i]));
    return out;
  }
  static constexpr int kServed = 8;
};

TEST_P(UntouchedPagesEndToEnd, EveryPageVisitedNothingChanges) {
  const int type = GetParam();
  StartUntouched(type);
  std::map<std::string, std::vector<uint8_t>> want;
  std::vector<uint8_t> record;
  if (IsTrozModel(type)) {
    record = sim->Config().Record()->Bytes();
  } else {
    for (const simfiles::ConfigFile& f : sim->Config().Files()) want[f.name] = f.bytes;
    ASSERT_EQ(want.size(), static_cast<size_t>(kServed + 3));
    ASSERT_EQ(LocalSet(type), want) << "downloaded as served";
    if (type == kModelKW) {
      const std::string name = KwFileSet()[4];
      plat::IniDocument doc = plat::IniDocument::Parse(std::string(want[name].begin(), want[name].end()));
      doc.Set("General", "Name", "Camera #2");
      const std::string text = doc.Text();
      want[name].assign(text.begin(), text.end());
    }
  }

  Unlock();
  const PageFamilyTable& table = FamilyTable(PageFamilyOf(type));
  for (int page : table.buttons) {
    ShowPage(page);
    ASSERT_EQ(bar().CurrentPage(), page);
  }
  ShowPage(0);
  ASSERT_TRUE(LeaveAndWaitForUploads(20000));
  EXPECT_EQ(sim->Config().MalformedUploads(), 0);
  const auto uploads = sim->Config().Uploads();
  if (IsTrozModel(type)) {
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].data, record);
  } else {
    // The counted cameras' files go (the count byte is the camera count + 3);
    // camera 8's file stays on the server as it is.
    const ConfigFileSet* set = FileSetForServerType(type);
    ASSERT_EQ(uploads.size(), want.size() - 1);
    for (size_t i = 0; i < uploads.size(); ++i)
      EXPECT_EQ(uploads[i].data, want[(*set)[static_cast<int>(i)]]) << (*set)[static_cast<int>(i)];
    EXPECT_EQ(LocalSet(type), want) << "no file made";
  }

  // A client started again downloads the server's set.
  Reconnect();
  if (IsTrozModel(type)) {
    EXPECT_EQ(app->Transfer().CopyTrozRecord(type)->Bytes(), record);
  } else {
    EXPECT_EQ(LocalSet(type), want);
  }
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

INSTANTIATE_TEST_SUITE_P(ModelTypes, UntouchedPagesEndToEnd, testing::Values(9, 0, 3, 7, 8),
                         [](const testing::TestParamInfo<int>& p) { return "Type" + std::to_string(p.param); });

TEST_F(ConfigMode, ServerDroppingOrSilentDuringTheUpload) {
  Start(kModelZN);
  // Silent after file 2: the upload waits; 30 s without an answer end it.
  sim->Config().SetUploadFault(dvrsim::ConfigModule::UploadFault::kSilence, 2);
  Unlock();
  frame->RightPanel().OnExit();
  ASSERT_TRUE(testutil::WaitFor([&] { return sim->Config().Uploads().size() == 3; }, 10000));
  testutil::WaitFor([] { return false; }, 300);
  EXPECT_EQ(sim->Config().Uploads().size(), 3u);
  EXPECT_TRUE(frametest::UploadRunning(*frame));
  EXPECT_TRUE(frame->Modes().Upload().SilenceTimerRunning());
  EXPECT_EQ(frame->Modes().Upload().Dialog()->Pos(), 2);
  frame->Modes().Upload().OnSilence();
  EXPECT_FALSE(frametest::UploadRunning(*frame));
  EXPECT_TRUE(frame->isEnabled());
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_NE(dynamic_cast<CFrmPassword*>(bar().PasswordPage()), nullptr);

  // Dropped after file 1: the session is lost, the upload ends, the window works.
  sim->Config().SetUploadFault(dvrsim::ConfigModule::UploadFault::kDrop, 1);
  const size_t before = sim->Config().Uploads().size();
  Unlock();
  frame->RightPanel().OnExit();
  ASSERT_TRUE(testutil::WaitFor([&] { return frame->Marks().SessionLost(); }, 15000));
  ASSERT_TRUE(testutil::WaitFor([&] { return !frametest::UploadRunning(*frame); }, 5000));
  EXPECT_EQ(sim->Config().Uploads().size(), before + 2);
  EXPECT_TRUE(frame->isEnabled());
  EXPECT_FALSE(frame->Modes().Upload().Dialog()->isVisible());
  EXPECT_EQ(app->ScreenMode(), kScreenLive);
  EXPECT_EQ(bar().Page(0), nullptr);
}

TEST_F(ConfigMode, ZnScreensAndTheMotionPageLive) {
  Start(kModelZN, false);  // placeholder pages
  frame->RightPanel().MainMenu().OnConfig();
  frame->OnTimer(CMainFrame::kTimerClock);
  ASSERT_TRUE(frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/config_zn_password.png")));
  TypePassword(simfiles::DemoPassword(0));
  ASSERT_EQ(bar().CurrentPage(), 0);
  Screenshot("config_zn_page0.png");

  ShowPage(5);
  ASSERT_EQ(bar().CurrentPage(), 5);
  auto* motion = dynamic_cast<CPlaceholderPage*>(bar().Page(5));
  ASSERT_NE(motion, nullptr);
  EXPECT_EQ(app->Shown().PageCamera(), 0);
  // Camera 0's pictures keep coming while the page shows it; the others rest.
  testutil::WaitFor([] { return false; }, 300);
  const int others = sim->GetStats().liveRequests[1] + sim->GetStats().liveRequests[3];
  ASSERT_TRUE(testutil::WaitFor([&] { return motion->Picture()->Pictures() >= 3; }, 15000));
  EXPECT_EQ(sim->GetStats().liveRequests[1] + sim->GetStats().liveRequests[3], others);
  testutil::WaitFor([] { return false; }, 200);
  Screenshot("config_zn_motion_live.png");
  EXPECT_GT(bar().Counters().drawn.load(), 0u);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// ---- ZN: every page visited, nothing edited ----

// A ZN server with 8 cameras (camera 3 disabled, positions 9-16 without
// files) and the real ZN pages: every page shown, then Yes. The set goes
// out as served, no file is made for a missing camera, and a client that
// downloads the server's set afresh gets every byte as first served.
class ZnVisitedUnedited : public testing::Test, protected configtest::ConfigEndToEnd {
 protected:
  void TearDown() override { TearDownAll(); }
  static constexpr int kZnCameras = 8;
};

TEST_F(ZnVisitedUnedited, EveryPageThenYesAndAFreshDownload) {
  StartAll(kModelZN, kZnCameras, "ZN DVR", [&] {
    RegisterZnPages(factory);
    RegisterZnSchedulePages(factory);
  });
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<simfiles::ConfigFile> served = sim->Config().Files();
  ASSERT_EQ(served.size(), static_cast<size_t>(kZnCameras + 3));
  Unlock();
  for (int page : {1, 2, 3, 4, 5}) {
    ShowPage(page);
    ASSERT_EQ(bar().CurrentPage(), page);
  }
  ASSERT_TRUE(LeaveAndWaitForUploads(20000));
  EXPECT_EQ(boxes.size(), 1u) << "the question only";
  EXPECT_EQ(sim->Config().MalformedUploads(), 0);
  const auto uploads = sim->Config().Uploads();
  ASSERT_EQ(uploads.size(), served.size());
  for (size_t i = 0; i < uploads.size(); ++i) EXPECT_EQ(uploads[i].data, served[i].bytes) << served[i].name;
  for (int c = kZnCameras; c < 16; ++c) {
    char name[32];
    std::snprintf(name, sizeof(name), "zncam%02d.ini", c);
    EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
  }

  StopClient();
  testutil::TempDir fresh;
  ASSERT_TRUE(Launch(fresh.path(), sim->Port(), factory, withVideo)) << "no login";
  auto downloaded = [&] {
    for (const auto& f : served)
      if (testutil::ReadBytes(fresh.file(f.name)) != f.bytes) return false;
    return true;
  };
  EXPECT_TRUE(testutil::WaitFor(downloaded, 10000));
  for (const auto& f : served) EXPECT_EQ(testutil::ReadBytes(fresh.file(f.name)), f.bytes) << f.name;
  StopClient();
}

}  // namespace
