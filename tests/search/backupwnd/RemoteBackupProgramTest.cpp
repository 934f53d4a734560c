// Remote backup end to end: the client's session and the backup dialog with
// its worker against the simulator on 127.0.0.1. A period of yesterday is
// copied whole (files and Backup.ini compared with the simulator's plan);
// Stop and a server notice end a transfer in the middle with one message and
// only complete files left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <filesystem>
#include <memory>

#include "BackupPeriod.h"
#include "platform/wnd/MessageBox.h"
#include "search/backup/BackupDialogLogic.h"
#include "search/backup/BackupFolder.h"
#include "search/backupwnd/RemoteBackupPart.h"
#include "session/DvrClientApp.h"
#include "support/TestUtil.h"
#include "support/sim/LoopbackConnect.h"
#include "support/sim/SessionRecorders.h"
#include "tools/dvrsim/Simulator.h"
#include "tools/recplan/BackupPlan.h"
#include "ui/kit/TextProgressCtrl.h"

namespace fs = std::filesystem;
using Dlg = CDlgRemoteBackup;

namespace {

const recplan::Date kToday{2026, 3, 15};
const recplan::Date kYesterday{2026, 3, 14};

// Each test gets its own simulator, connected session and dialog part, but no main frame:
// RecordingFrame and ConnectSink stand in for the program's windows.
class RemoteBackupProgram : public testing::Test {
 protected:
  // The order matters: the simulator must run before its port can be asked for, the links are in
  // place before the session is created, and the dialog part is built only once the configuration
  // has arrived.
  void SetUp() override {
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return plat::IDOK;
    });
    CDvrClientApp::SetSessionFactory(nullptr);
    sim = std::make_unique<dvrsim::Simulator>(testsim::PlannedServer(1, 4, 2));
    ASSERT_EQ(sim->Start(), S_OK);
    app.SetDataFolder(data.path());
    app.Links().SetFrameLink(&frame);
    app.Links().SetConnectDialog(&sink);
    ASSERT_EQ(app.CreateSession(), S_OK);
    ASSERT_EQ(testsim::ConnectLoopback(app, sink, sim->Port()), "");
    testsim::StartSession(app);
    ASSERT_TRUE(testutil::WaitFor([&] { return testsim::ConfigurationDone(app); }, 15000));
    app.LoadServerInfo();
    part = std::make_unique<CRemoteBackupPart>(app);
    // The simulator picks its data port itself, so the worker is told it here, before the first
    // Start.
    Dialog().Worker().SetDataPort(sim->Backup().DataPort());
    Dialog().Worker().SetStartDelayMs(0);
    Dialog().SetServerAddressSource([] { return std::string("127.0.0.1"); });
  }
  // The part goes first, so that its worker has ended before the session and the simulator go. The
  // message box handler is removed last because it writes to boxes, and a step before it may still
  // show a message.
  void TearDown() override {
    part.reset();
    app.Links().SetConnectDialog(nullptr);
    app.ExitInstance();
    sim->Stop();
    app.Links().SetFrameLink(nullptr);
    plat::SetMessageBoxHandler(nullptr);
  }

  Dlg& Dialog() { return part->Dialog(); }
  QString Text(int id) { return qobject_cast<QLabel*>(Dialog().Control(id))->text(); }
  void Click(int id) { qobject_cast<QPushButton*>(Dialog().Control(id))->click(); }
  // The count runs over the whole life of the simulator, so a test with several transfers compares
  // it with an earlier reading.
  int Sent(uint8_t code) { return sim->GetStats().recordsByCode[code]; }

  // Shows the dialog with the server's information and chooses yesterday
  // 10:00:00 to 12:00:00 into the target folder.
  void ChoosePeriod() {
    // The answer comes later and fills the labels and the pickers. The wait below for the oldest
    // time keeps that answer from overwriting the period chosen after it.
    app.RequestBackupInfo();
    Dialog().show();
    Dialog().ShowDiskFreeSpace(target.path() + "/");
    ASSERT_TRUE(testutil::WaitFor([&] { return !Text(Dlg::kIdOldest).isEmpty(); }));
    uint32_t mb = 0;
    // An ASSERT inside the helper leaves only the helper; this macro makes its failure end
    // ChoosePeriod too.
    ASSERT_NO_FATAL_FAILURE(backuptest::ChooseYesterdayTenToNoon(Dialog(), sim->Search().Plan(), &entries, &mb));
    EXPECT_EQ(Text(Dlg::kIdSize).toStdString(), backupdlg::SizeText(mb));
  }

  std::string OnlyFolder() {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(target.path())) found.push_back(e.path().string());
    // Every start makes a folder of its own, so a single folder also shows that the test ran one
    // backup.
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? std::string() : found[0];
  }

  // Every .ddf in folder is its entry's payload whole.
  void ExpectCompleteFiles(const std::string& folder, size_t* count) {
    *count = 0;
    for (const auto& f : fs::directory_iterator(folder)) {
      if (f.path().extension() != ".ddf") continue;
      // File names count entries from 1, so the file numbered 7 belongs to entries[6].
      const size_t i = static_cast<size_t>(std::stoul(f.path().stem().string()));
      // Checked before the index is used: a file numbered 0 would turn i - 1 into a huge value.
      ASSERT_TRUE(i >= 1 && i <= entries.size()) << f.path();
      // An entry that came as "dddd" has nothing to store, so a file for it is an error even if
      // the file is empty.
      ASSERT_TRUE(entries[i - 1].HasPayload()) << f.path();
      // The payload is built again from the plan and compared byte by byte, so a file cut short
      // fails as well as a damaged one.
      EXPECT_EQ(testutil::ReadBytes(f.path().string()), recplan::BackupPayload(sim->Search().Plan(), entries[i - 1]))
          << f.path();
      ++*count;
    }
  }

  testutil::TempDir data, target;
  std::unique_ptr<dvrsim::Simulator> sim;
  CDvrClientApp app;
  testsim::RecordingFrame frame;
  testsim::ConnectSink sink;
  std::unique_ptr<CRemoteBackupPart> part;
  // The plan's entries for the chosen period, filled by ChoosePeriod; they are the measure for the
  // counter, the bars and the files.
  std::vector<recplan::BackupEntry> entries;
  // The texts of all message boxes in order. Tests that start more than one backup clear it first,
  // as they wait for it to become non-empty.
  std::vector<std::string> boxes;
};

}  // namespace

TEST_F(RemoteBackupProgram, CopiesAPeriodOfYesterdayWhole) {
  ChoosePeriod();
  recplan::Moment first, last;
  ASSERT_TRUE(recplan::RecordedSpan(sim->Search().Plan(), &first, &last));
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(first.date.year);
  t.wMonth = static_cast<WORD>(first.date.month);
  t.wDay = static_cast<WORD>(first.date.day);
  // seconds counts from midnight: 37800 gives hour 10 and, through 630 % 60, minute 30. The
  // seconds field keeps its initial 0.
  t.wHour = static_cast<WORD>(first.seconds / 3600);
  t.wMinute = static_cast<WORD>(first.seconds / 60 % 60);
  EXPECT_EQ(Text(Dlg::kIdOldest).toStdString(), backupdlg::TimeText(t));

  Click(Dlg::kIdStart);
  ASSERT_TRUE(testutil::WaitFor([&] { return !boxes.empty(); }, 30000));
  // The predicate is never true, so this just keeps events running for the full time; a second
  // message would then show up in boxes.
  testutil::WaitFor([] { return false; }, 500);  // the server's 99 too
  ASSERT_EQ(boxes, (std::vector<std::string>{"Backup Completed"}));
  // The counter and both bars show every entry received.
  const std::string all = std::to_string(entries.size());
  EXPECT_EQ(Text(Dlg::kIdCounter).toStdString(), all + " / " + all);
  EXPECT_EQ(static_cast<CTextProgressCtrl*>(Dialog().Control(Dlg::kIdTotalProgress))->GetPos(),
            static_cast<int>(entries.size()));
  EXPECT_EQ(static_cast<CTextProgressCtrl*>(Dialog().Control(Dlg::kIdFileProgress))->GetPos(), 100);
  EXPECT_EQ(sim->Backup().GetCounters().streamsDone, 1);
  // A complete backup must not be reported to the server as cancelled.
  EXPECT_EQ(Sent(CMD_BACKUP_CANCEL), 0);

  const std::string folder = OnlyFolder();
  size_t files = 0;
  ExpectCompleteFiles(folder, &files);
  size_t withPayload = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    withPayload += entries[i].HasPayload();
    // Entries without a payload still use up their number, so the file names have gaps instead of
    // closing up.
    EXPECT_EQ(fs::exists(folder + "/" + backup::EntryFileName(static_cast<uint32_t>(i + 1))), entries[i].HasPayload());
  }
  EXPECT_EQ(files, withPayload);
  // Guards the test itself: without at least one empty entry, the check for absent files would
  // prove nothing.
  EXPECT_LT(withPayload, entries.size());  // the disabled camera's hours come as "dddd"
  // The file is compared as a whole, with its CRLF line ends and the keys Cam00 to Cam03.
  std::string ini = "[Camera]\r\nNumber=4\r\n[CamName]\r\n";
  for (int c = 0; c < 4; ++c) ini += "Cam0" + std::to_string(c) + "=" + app.Server().Info()->Camera(c).Name() + "\r\n";
  EXPECT_EQ(testutil::ReadText(folder + "/Backup.ini"), ini);
  // Empty names on both sides would compare equal, so one real name is required.
  EXPECT_FALSE(app.Server().Info()->Camera(0).Name().empty());
  EXPECT_TRUE(Dialog().isVisible());  // Start leaves the dialog open
}

TEST_F(RemoteBackupProgram, StopAndServerNoticeEndATransferMidStream) {
  sim->Backup().SetMisbehave(dvrsim::BackupMisbehave::kStall);
  ChoosePeriod();
  Click(Dlg::kIdStart);
  auto* total = static_cast<CTextProgressCtrl*>(Dialog().Control(Dlg::kIdTotalProgress));
  // The bar counts entries received, so the transfer is under way with at least two of them in
  // before Stop is pressed.
  ASSERT_TRUE(testutil::WaitFor([&] { return total->GetPos() >= 2; }, 30000));
  ASSERT_TRUE(Dialog().grab().save(QString::fromStdString(testutil::OutputDir() + "/remote_backup_transfer.png")));
  EXPECT_FALSE(Dialog().Control(Dlg::kIdStart)->isEnabled());

  Click(Dlg::kIdStop);
  ASSERT_TRUE(testutil::WaitFor([&] { return !boxes.empty(); }, 15000));
  // The message can appear before the server has handled the cancel, so this waits for the
  // server's side separately.
  ASSERT_TRUE(testutil::WaitFor([&] { return sim->Backup().GetCounters().cancels == 1; }));
  testutil::WaitFor([] { return false; }, 500);  // the server's 192 with 1 as well
  EXPECT_EQ(boxes, (std::vector<std::string>{"Backup Cancled"}));
  // The counter and the total bar stay on the entries received whole.
  const int received = total->GetPos();
  EXPECT_GE(received, 2);
  // Fewer than all entries proves that Stop came in the middle and not after the end.
  EXPECT_LT(received, static_cast<int>(entries.size()));
  EXPECT_EQ(Text(Dlg::kIdCounter).toStdString(), std::to_string(received) + " / " + std::to_string(entries.size()));
  const std::string folder = OnlyFolder();
  size_t files = 0;
  ExpectCompleteFiles(folder, &files);
  EXPECT_GE(files, 1u);
  // Backup.ini is found after a complete backup, so a folder left by a stopped one must not have
  // it.
  EXPECT_FALSE(fs::exists(folder + "/Backup.ini"));
  EXPECT_TRUE(Dialog().isVisible());
  EXPECT_TRUE(Dialog().Control(Dlg::kIdStart)->isEnabled());

  // Again, and the server ends it with notice 7: one message, the dialog closes.
  boxes.clear();
  Click(Dlg::kIdStart);
  // A start sets the bar back to 0, so the position left by the first run cannot satisfy this
  // wait.
  ASSERT_TRUE(testutil::WaitFor([&] { return total->GetPos() >= 2; }, 30000));
  sim->SendNotice(7);
  // Waits for both the message and the closing, without relying on which of them comes first.
  ASSERT_TRUE(testutil::WaitFor([&] { return !boxes.empty() && !Dialog().isVisible(); }, 15000));
  testutil::WaitFor([] { return false; }, 300);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Backup Cancled"}));
  std::vector<std::string> folders;
  for (const auto& e : fs::directory_iterator(target.path())) folders.push_back(e.path().string());
  // The second start made a new folder and left the stopped one as it was.
  ASSERT_EQ(folders.size(), 2u);
  for (const std::string& f : folders) {
    ExpectCompleteFiles(f, &files);
    EXPECT_FALSE(fs::exists(f + "/Backup.ini"));
  }
}

TEST_F(RemoteBackupProgram, BrokenStreamsEndWithOneMessageAndCompleteFilesOnly) {
  const dvrsim::BackupMisbehave modes[] = {dvrsim::BackupMisbehave::kCloseInPayload,
                                           dvrsim::BackupMisbehave::kCloseBetween,
                                           dvrsim::BackupMisbehave::kCountBeyond, dvrsim::BackupMisbehave::kSizeBeyond};
  // Chosen once for all runs: the dialog keeps its period, and each failed run must leave Start
  // usable for the next.
  ChoosePeriod();
  int run = 0;
  for (dvrsim::BackupMisbehave mode : modes) {
    SCOPED_TRACE(dvrsim::BackupMisbehaveName(mode));
    sim->Backup().SetMisbehave(mode);
    boxes.clear();
    // Read before the start, since the count also holds the cancels of the earlier runs.
    const int cancels = Sent(CMD_BACKUP_CANCEL);
    Click(Dlg::kIdStart);
    ASSERT_TRUE(testutil::WaitFor([&] { return !boxes.empty(); }, 30000));
    testutil::WaitFor([] { return false; }, 300);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Backup Cancled"}));
    // The failed transfer tells the server.
    EXPECT_TRUE(testutil::WaitFor([&] { return Sent(CMD_BACKUP_CANCEL) == cancels + 1; }));
    ++run;
  }
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(target.path())) {
    // files is set anew for each folder and not checked, because a stream may break before its
    // first file is complete.
    ExpectCompleteFiles(e.path().string(), &files);
    EXPECT_FALSE(fs::exists(e.path().string() + "/Backup.ini"));
  }
  EXPECT_EQ(run, 4);
}

TEST_F(RemoteBackupProgram, ExitInTheMiddleOfATransfer) {
  sim->Backup().SetMisbehave(dvrsim::BackupMisbehave::kStall);
  ChoosePeriod();
  Click(Dlg::kIdStart);
  auto* total = static_cast<CTextProgressCtrl*>(Dialog().Control(Dlg::kIdTotalProgress));
  ASSERT_TRUE(testutil::WaitFor([&] { return total->GetPos() >= 1; }, 30000));
  // The program goes: worker stopped and joined, then the dialog destroyed;
  // whatever the worker posted meanwhile is dropped.
  part.reset();
  // Events run on after the dialog is gone, so a message still queued for it would be delivered
  // now and show up in boxes.
  testutil::WaitFor([] { return false; }, 300);
  EXPECT_TRUE(boxes.empty());
  size_t files = 0;
  ExpectCompleteFiles(OnlyFolder(), &files);
  // The wait above saw one entry received; its file must survive the exit, and ExpectCompleteFiles
  // has shown that no partial file stayed beside it.
  EXPECT_GE(files, 1u);
}
