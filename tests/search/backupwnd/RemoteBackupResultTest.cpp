// The server's results of a remote backup, end to end: the backup edition's
// program against the simulator on 127.0.0.1, for a TROZ type-3 server
// (which sends its data over the data channel) and a type-8 server (which
// backs up on its own and only answers with its result). Every result ends
// the running backup: the controls come back with the result's message (none
// for a type-8 99), Stop sends no cancel for the ended backup, and the next
// RemoteBackup click asks the server for its information again. So does the
// end of the session while a backup waits for the server: after one message
// Start refuses without a session, and the next connection's RemoteBackup
// click asks again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BackupPeriod.h"
#include "platform/Registry.h"
#include "protocol/ServerAddressBook.h"
#include "protocol/ServerRecords.h"
#include "protocol/DvrTypes.h"
#include "protocol/RecordCodes.h"
#include "search/backup/BackupDialogLogic.h"
#include "search/backup/BackupFolder.h"
#include "search/backupwnd/RemoteBackupPart.h"
#include "search/wnd/PlaybackBar.h"
#include "search/wnd/SearchCalendarPanel.h"
#include "search/wnd/SearchViews.h"
#include "support/sim/ProgramRun.h"
#include "tools/recplan/BackupPlan.h"
#include "ui/frame/MainMenuPanel.h"
#include "ui/kit/TextProgressCtrl.h"
#include "ui/session/DlgRemoteConnect.h"
#include "ui/session/DlgServerList.h"

namespace fs = std::filesystem;
using Dlg = CDlgRemoteBackup;

namespace {

using testsim::kToday;
using testsim::kYesterday;

const char* const kCanceled = "Backup Cancled";
const char* const kDataError = "There is some error in data file. So Canceled.";
const char* const kConfigError = "There is some error in config data. So Canceled.";
const char* const kCompleted = "Backup Completed";

class BackupResults : public testsim::ProgramTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Prepare();
    plat::Registry::WriteDword("HKLM\\SOFTWARE\\Morrow\\Client", "Vender", 3);  // the backup edition
    sim = std::make_unique<dvrsim::Simulator>(testsim::PlannedServer(GetParam(), 4, 2));
    ASSERT_EQ(sim->Start(), S_OK);
    app = std::make_unique<CDvrClientApp>();
    views = std::make_unique<CSearchViews>(*app);
    FrameParts parts;
    parts.playbackBar = [this](IFrameServices& f) { return std::make_unique<CPlaybackBar>(*views, f); };
    parts.searchCalendar = [this](IFrameServices& f) { return std::make_unique<CSearchCalendarPanel>(*views, f); };
    parts.remoteBackup = [this](IFrameServices&) {
      auto part = std::make_unique<CRemoteBackupPart>(*app);
      part->Dialog().SetServerAddressSource([] { return std::string("127.0.0.1"); });
      part->Dialog().Worker().SetDataPort(sim->Backup().DataPort());
      part->Dialog().Worker().SetStartDelayMs(0);
      return part;
    };
    ASSERT_TRUE(Launch(std::move(parts)));
    ASSERT_TRUE(
        testutil::WaitFor([&] { return app->Server().CurrentUser() == 0 && app->Server().UserGrade() != 238; }, 20000))
        << "no login";
    ASSERT_EQ(app->Server().Type(), GetParam());
    ASSERT_NE(frame->RemoteBackupDialog(), nullptr);
    boxes.clear();  // what the start said
  }
  void DropWindowParts() override { views.reset(); }

  Dlg& Dialog() { return *dynamic_cast<Dlg*>(frame->RemoteBackupDialog()->Widget()); }
  QString Text(int id) { return qobject_cast<QLabel*>(Dialog().Control(id))->text(); }
  void Click(int id) { qobject_cast<QPushButton*>(Dialog().Control(id))->click(); }
  int Sent(uint8_t code) { return sim->GetStats().recordsByCode[code]; }
  void Settle(int ms = 300) {
    testutil::WaitFor([] { return false; }, ms);
  }

  // The server's information, then yesterday 10:00:00 to 12:00:00 into the
  // target folder, its size known.
  void ChoosePeriod() {
    Dialog().show();
    Dialog().ShowDiskFreeSpace(target.path() + "/");
    // The size field is written again when the server's information is in.
    qobject_cast<QLabel*>(Dialog().Control(Dlg::kIdSize))->setText(QString());
    app->RequestBackupInfo();
    ASSERT_TRUE(testutil::WaitFor([&] { return !Text(Dlg::kIdSize).isEmpty(); }));
    ASSERT_TRUE(Dialog().Control(Dlg::kIdStart)->isEnabled());
    uint32_t mb = 0;
    ASSERT_NO_FATAL_FAILURE(backuptest::ChooseYesterdayTenToNoon(Dialog(), sim->Search().Plan(), &entries, &mb));
  }

  // Start, and the backup ends with these messages: Running clear, the
  // controls back, Stop sends no cancel for the ended backup, and the
  // RemoteBackup button asks for the server's information again.
  // shot: the dialog at the end is saved as test-output/<shot>.png.
  void ExpectEnd(const std::vector<std::string>& messages, const std::string& shot = "") {
    ASSERT_TRUE(
        testutil::WaitFor([&] { return !Dialog().IsBackupRunning() && boxes.size() >= messages.size(); }, 30000));
    Settle();  // a second message would come now
    if (!shot.empty()) Dialog().grab().save(QString::fromStdString(testutil::OutputDir() + "/" + shot + ".png"));
    EXPECT_EQ(boxes, messages);
    EXPECT_FALSE(Dialog().IsBackupRunning());
    EXPECT_FALSE(Dialog().Flow().Running());
    EXPECT_TRUE(Dialog().Control(Dlg::kIdStart)->isEnabled());
    EXPECT_TRUE(Dialog().Control(Dlg::kIdFromDate)->isEnabled());
    const int cancels = Sent(CMD_BACKUP_CANCEL);
    Click(Dlg::kIdStop);
    Settle();
    EXPECT_EQ(Sent(CMD_BACKUP_CANCEL), cancels) << "Stop after the end";
    // The RemoteBackup button: the dialog runs modally, Cancel ends it at once.
    const int infos = sim->Backup().GetCounters().infos;
    QTimer::singleShot(100, [this] { Click(Dlg::kIdCancel); });
    auto* calendar = dynamic_cast<CSearchCalendarPanel*>(frame->RightPanel().SearchCalendar());
    ASSERT_NE(calendar, nullptr);
    calendar->OnRemoteBackup();
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_TRUE(testutil::WaitFor([&] { return sim->Backup().GetCounters().infos == infos + 1; }))
        << "the info request after the end";
    EXPECT_EQ(Sent(CMD_BACKUP_CANCEL), cancels) << "Cancel after the end";
    boxes.clear();
  }

  // Every .ddf in every backup folder is its entry's payload whole; the count.
  size_t CompleteFiles() {
    size_t count = 0;
    for (const auto& folder : fs::directory_iterator(target.path()))
      for (const auto& f : fs::directory_iterator(folder.path())) {
        if (f.path().extension() != ".ddf") continue;
        const size_t i = static_cast<size_t>(std::stoul(f.path().stem().string()));
        EXPECT_TRUE(i >= 1 && i <= entries.size() && entries[i - 1].HasPayload()) << f.path();
        if (i < 1 || i > entries.size()) continue;
        EXPECT_EQ(testutil::ReadBytes(f.path().string()), recplan::BackupPayload(sim->Search().Plan(), entries[i - 1]))
            << f.path();
        ++count;
      }
    return count;
  }
  size_t Folders() {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(target.path())) n += e.is_directory();
    return n;
  }

  testutil::TempDir target;
  std::unique_ptr<CSearchViews> views;
  std::vector<recplan::BackupEntry> entries;
};

struct ResultCase {
  int result;
  std::vector<std::string> messages;
};

// The server answers the start with its result: on type 8 after its go (its
// own backup), on type 3 instead of the go (nothing is copied).
TEST_P(BackupResults, EveryResultOfTheServerEndsTheBackup) {
  const bool type8 = GetParam() == kModelTroz8;
  const std::vector<ResultCase> cases = {
      {99, type8 ? std::vector<std::string>{} : std::vector<std::string>{kCanceled}},
      {1, {kCanceled}},
      {2, {kDataError}},
      {3, {kConfigError}},
      {7, {kCanceled}},
      {0, {kCanceled}},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE("result " + std::to_string(c.result));
    sim->Backup().SetResult(c.result);
    ASSERT_NO_FATAL_FAILURE(ChoosePeriod());
    const int gos = Sent(CMD_BACKUP_START);
    Click(Dlg::kIdStart);
    EXPECT_FALSE(Dialog().Control(Dlg::kIdStart)->isEnabled());
    ASSERT_NO_FATAL_FAILURE(ExpectEnd(
        c.messages, "remote_backup_type" + std::to_string(GetParam()) + "_result" + std::to_string(c.result)));
    EXPECT_EQ(Sent(CMD_BACKUP_START), gos + 1);
  }
  // Nothing came over the data channel, and no folder was made.
  EXPECT_EQ(sim->Backup().GetCounters().connections, 0);
  EXPECT_EQ(Folders(), 0u);
  if (type8) {
    // A type-8 server's own backup ends with 99 by default: no message.
    sim->Backup().SetResult(dvrsim::BackupModule::kNoResult);
    ASSERT_NO_FATAL_FAILURE(ChoosePeriod());
    Click(Dlg::kIdStart);
    ASSERT_NO_FATAL_FAILURE(ExpectEnd({}));
    EXPECT_EQ(sim->Backup().GetCounters().connections, 0);
  }
}

// Type 3: the data comes; a result of the server in the middle of it ends
// the transfer with that result's message, or with the worker's when the
// server's result does not stop it (the data then stops coming).
TEST_P(BackupResults, ResultsInTheMiddleOfTheData) {
  if (GetParam() == kModelTroz8) GTEST_SKIP() << "a type-8 server sends no data";
  // The whole period first.
  ASSERT_NO_FATAL_FAILURE(ChoosePeriod());
  Click(Dlg::kIdStart);
  ASSERT_NO_FATAL_FAILURE(ExpectEnd({kCompleted}));
  EXPECT_EQ(sim->Backup().GetCounters().streamsDone, 1);
  ASSERT_EQ(Folders(), 1u);
  const size_t whole = CompleteFiles();
  EXPECT_GT(whole, 0u);

  sim->Backup().SetMisbehave(dvrsim::BackupMisbehave::kStall);
  const std::vector<ResultCase> cases = {
      {1, {kCanceled}}, {2, {kDataError}}, {3, {kConfigError}}, {99, {kCanceled}}, {7, {kCanceled}},
  };
  auto* total = static_cast<CTextProgressCtrl*>(Dialog().Control(Dlg::kIdTotalProgress));
  for (const ResultCase& c : cases) {
    SCOPED_TRACE("result " + std::to_string(c.result));
    ASSERT_NO_FATAL_FAILURE(ChoosePeriod());
    Click(Dlg::kIdStart);
    ASSERT_TRUE(testutil::WaitFor([&] { return total->GetPos() >= 1; }, 30000));
    ASSERT_TRUE(sim->Backup().SendResult(static_cast<uint8_t>(c.result)));
    ASSERT_NO_FATAL_FAILURE(ExpectEnd(c.messages));
  }
  // Each transfer left its complete files only, and no Backup.ini (two
  // transfers in one second share their dated folder).
  EXPECT_GE(Folders(), 2u);
  EXPECT_GT(CompleteFiles(), whole);
  size_t inis = 0;
  for (const auto& folder : fs::directory_iterator(target.path())) inis += fs::exists(folder.path() / "Backup.ini");
  EXPECT_EQ(inis, 1u);
}

// The session ends (the server drops the connection, or ends the session in
// order) while the backup waits for the server: on type 3 for its go, on
// type 8 for the result of its own backup after the go. The backup ends with
// the controls back and one message after the main window's; Start without
// a session says so and starts nothing; the next connection's RemoteBackup
// click asks the server for its information again.
TEST_P(BackupResults, TheSessionsEndEndsAWaitingBackup) {
  const bool type8 = GetParam() == kModelTroz8;
  const char* const kEnded = "The connection to the server ended, so the remote backup stopped.";
  const char* const kNoSession = "There is no connection to the server. Connect to it first.";
  // The server takes the start and leaves the backup waiting.
  sim->RegisterHandler(CMD_BACKUP_START, [this, type8](uint32_t player, const uint8_t*, size_t) {
    if (type8) sim->Send(player, svr::BackupGo());
  });
  // The address book for the next connections.
  CIpServerBook book;
  IpServerEntry e;
  e.name = "Backup DVR";
  e.octet[0] = 127, e.octet[3] = 1;
  e.port = sim->Port();
  book.Append(e);
  ASSERT_TRUE(book.Write(dir.file(CIpServerBook::kFileName)));
  QTimer answerBook;
  QObject::connect(&answerBook, &QTimer::timeout, [] {
    if (auto* b = dynamic_cast<CDlgServerList*>(QApplication::activeModalWidget())) {
      b->Combo()->setCurrentIndex(1);
      b->OnSelChange();
      b->OnOK();
    }
  });
  answerBook.start(20);

  const struct {
    const char* name;
    bool lost;
  } ends[] = {{"lost", true}, {"terminated", false}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.name);
    ASSERT_NO_FATAL_FAILURE(ChoosePeriod());
    const int starts = Sent(CMD_BACKUP_START);
    Click(Dlg::kIdStart);
    ASSERT_TRUE(testutil::WaitFor([&] { return Sent(CMD_BACKUP_START) == starts + 1; }));
    Settle();  // a type-8 server's go is in
    ASSERT_TRUE(Dialog().IsBackupRunning());
    EXPECT_FALSE(Dialog().Control(Dlg::kIdStart)->isEnabled());
    boxes.clear();
    if (end.lost)
      sim->DropAll();
    else
      sim->TerminateAll();
    ASSERT_TRUE(testutil::WaitFor([&] { return !Dialog().IsBackupRunning() && boxes.size() >= 2; }, 20000))
        << boxes.size();
    Settle();
    // The main window's word on the session, then the backup's.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0], kEnded);
    EXPECT_EQ(boxes[1], kEnded);
    EXPECT_TRUE(Dialog().Control(Dlg::kIdStart)->isEnabled());
    EXPECT_TRUE(Dialog().Control(Dlg::kIdFromDate)->isEnabled());
    Dialog().grab().save(QString::fromStdString(testutil::OutputDir() + "/remote_backup_type" +
                                                std::to_string(GetParam()) + "_session_" + end.name + ".png"));
    // Start without a session: one message, nothing starts.
    boxes.clear();
    Click(Dlg::kIdStart);
    EXPECT_EQ(boxes, std::vector<std::string>{kNoSession});
    EXPECT_FALSE(Dialog().IsBackupRunning());
    EXPECT_TRUE(Dialog().Control(Dlg::kIdStart)->isEnabled());
    Dialog().hide();

    // The next connection, through the address book.
    ASSERT_FALSE(app->Link().IsUp());
    CMainMenuPanel& menu = frame->RightPanel().MainMenu();
    if (!menu.ConnectDialog() || !menu.ConnectDialog()->Widget()->isVisible()) menu.OnNetwork();
    ASSERT_NE(menu.ConnectDialog(), nullptr);
    auto* connect = dynamic_cast<CDlgRemoteConnect*>(menu.ConnectDialog()->Widget());
    ASSERT_NE(connect, nullptr);
    connect->OnSearch();
    ASSERT_TRUE(testutil::WaitFor([&] { return connect->OkButton().m_bEnabled == 1; }, 8000)) << "no server found";
    const int logins = login.logins;
    connect->OnOK();
    ASSERT_TRUE(testutil::WaitFor(
        [&] {
          return login.logins == logins + 1 && app->Link().IsUp() && app->Server().CurrentUser() == 0 &&
                 app->Server().UserGrade() != 238;
        },
        20000))
        << "no second login";
    // RemoteBackup asks the server for its information (the dialog runs
    // modally, Cancel ends it at once).
    const int infos = sim->Backup().GetCounters().infos;
    QTimer::singleShot(100, [this] { Click(Dlg::kIdCancel); });
    auto* calendar = dynamic_cast<CSearchCalendarPanel*>(frame->RightPanel().SearchCalendar());
    ASSERT_NE(calendar, nullptr);
    calendar->OnRemoteBackup();
    EXPECT_TRUE(testutil::WaitFor([&] { return sim->Backup().GetCounters().infos == infos + 1; }))
        << "the info request on the next connection";
  }
}

INSTANTIATE_TEST_SUITE_P(Types, BackupResults, ::testing::Values(kModelTroz3, kModelTroz8),
                         [](const ::testing::TestParamInfo<int>& i) { return "type" + std::to_string(i.param); });

}  // namespace
