// The remote backup as a user of the backup edition reaches it: Search, a
// click on the search calendar's RemoteBackup button, a period of yesterday
// chosen in the dialog and copied whole from the simulator; then the
// stream cut inside an entry, a stalled stream stopped by the user, and a
// server busy with another user's backup.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "WholeProgram.h"
#include "search/backup/BackupDialogLogic.h"
#include "search/backup/BackupFolder.h"
#include "tools/recplan/BackupPlan.h"
#include "ui/kit/TextProgressCtrl.h"

namespace fs = std::filesystem;
using Dlg = CDlgRemoteBackup;

namespace {

class RemoteBackupRoute : public clienttest::WholeProgram {
 protected:
  void SetUp() override {
    Start(kEditionBackup, testsim::PlannedServer(1, 4, 2));
    frame->RightPanel().MainMenu().OnSearch();
    ASSERT_TRUE(WaitForMode(kScreenSearch));
  }

  Dlg& Dialog() { return dynamic_cast<CRemoteBackupPart*>(frame->RemoteBackupDialog())->Dialog(); }
  QString Text(int id) { return qobject_cast<QLabel*>(Dialog().Control(id))->text(); }
  void Click(int id) { qobject_cast<QPushButton*>(Dialog().Control(id))->click(); }
  bool Enabled(int id) { return Dialog().Control(id)->isEnabled(); }

  // Clicks the RemoteBackup button where the user sees it and runs drive
  // inside the dialog while it is open; false when the dialog did not open.
  bool OpenAndDrive(const std::function<void()>& drive) {
    CSkinButton& button = Calendar().Button(CSearchCalendarPanel::kRemoteBackup);
    const QPoint centre = button.mapTo(frame.get(), button.rect().center());
    if (frame->childAt(centre) != &button) return false;
    bool opened = false;
    QTimer::singleShot(0, [&] {
      opened = QApplication::activeModalWidget() == &Dialog();
      if (opened) drive();
      if (Dialog().isVisible()) Click(Dlg::kIdCancel);
    });
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, button.rect().center());
    return opened && !Dialog().isVisible();
  }

  // The server's information shown, yesterday 10:00 to 12:00 chosen into
  // the target folder, its size shown.
  void ChoosePeriod() {
    ASSERT_TRUE(testutil::WaitFor([&] { return !Text(Dlg::kIdOldest).isEmpty() && Enabled(Dlg::kIdFromDate); }));
    Dialog().ShowDiskFreeSpace(target.path() + "/");
    const QDate day(testsim::kYesterday.year, testsim::kYesterday.month, testsim::kYesterday.day);
    static_cast<QDateEdit*>(Dialog().Control(Dlg::kIdFromDate))->setDate(day);
    static_cast<QTimeEdit*>(Dialog().Control(Dlg::kIdFromTime))->setTime(QTime(10, 0, 0));
    static_cast<QDateEdit*>(Dialog().Control(Dlg::kIdToDate))->setDate(day);
    static_cast<QTimeEdit*>(Dialog().Control(Dlg::kIdToTime))->setTime(QTime(12, 0, 0));
    entries = recplan::BackupEntries(sim->Search().Plan(), {testsim::kYesterday, 10 * 3600},
                                     {testsim::kYesterday, 12 * 3600});
    const uint32_t mb = recplan::BackupMegabytes(entries);
    ASSERT_GT(mb, 0u);
    ASSERT_TRUE(testutil::WaitFor([&] { return Dialog().SelectedSize() == mb && Enabled(Dlg::kIdFromDate); }));
    EXPECT_EQ(Text(Dlg::kIdSize).toStdString(), backupdlg::SizeText(mb));
  }

  // Starts the transfer and waits for its one message.
  std::string RunToTheEnd() {
    boxes.clear();
    Click(Dlg::kIdStart);
    if (!testutil::WaitFor([&] { return !boxes.empty(); }, 30000)) return "no message";
    testutil::WaitFor([] { return false; }, 300);  // the server's result too
    return boxes.size() == 1 ? boxes[0] : std::to_string(boxes.size()) + " messages";
  }

  // The backup folders made so far, and in each only whole entries.
  std::vector<std::string> Folders() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(target.path())) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  size_t ExpectWholeEntries(const std::string& folder) {
    size_t n = 0;
    for (const auto& f : fs::directory_iterator(folder)) {
      if (f.path().extension() != ".ddf") continue;
      const size_t i = static_cast<size_t>(std::stoul(f.path().stem().string()));
      EXPECT_TRUE(i >= 1 && i <= entries.size()) << f.path();
      if (i < 1 || i > entries.size()) continue;
      EXPECT_EQ(testutil::ReadBytes(f.path().string()), recplan::BackupPayload(sim->Search().Plan(), entries[i - 1]))
          << f.path();
      ++n;
    }
    return n;
  }

  testutil::TempDir target;
  std::vector<recplan::BackupEntry> entries;
};

TEST_F(RemoteBackupRoute, APeriodThroughTheDialogAndItsFailures) {
  ASSERT_TRUE(OpenAndDrive([&] {
    ChoosePeriod();
    Dialog().grab().save(QString::fromStdString(testutil::OutputDir() + "/remote_backup_route_period.png"));

    // The whole period.
    EXPECT_EQ(RunToTheEnd(), "Backup Completed");
    std::vector<std::string> folders = Folders();
    ASSERT_EQ(folders.size(), 1u);
    size_t withPayload = 0;
    for (const auto& e : entries) withPayload += e.HasPayload() ? 1 : 0;
    EXPECT_EQ(ExpectWholeEntries(folders[0]), withPayload);
    EXPECT_TRUE(fs::exists(folders[0] + "/Backup.ini"));

    // The stream cut inside an entry: that entry's file goes, the message says so.
    sim->Backup().SetMisbehave(dvrsim::BackupMisbehave::kCloseInPayload);
    EXPECT_EQ(RunToTheEnd(), "Backup Cancled");
    folders = Folders();
    ASSERT_EQ(folders.size(), 2u);
    ExpectWholeEntries(folders[1]);
    EXPECT_FALSE(fs::exists(folders[1] + "/Backup.ini"));
    EXPECT_TRUE(Enabled(Dlg::kIdStart));

    // A stalled stream, stopped by the user.
    sim->Backup().SetMisbehave(dvrsim::BackupMisbehave::kStall);
    boxes.clear();
    Click(Dlg::kIdStart);
    auto* total = static_cast<CTextProgressCtrl*>(Dialog().Control(Dlg::kIdTotalProgress));
    ASSERT_TRUE(testutil::WaitFor([&] { return total->GetPos() >= 1; }, 30000));
    Dialog().grab().save(QString::fromStdString(testutil::OutputDir() + "/remote_backup_route_transfer.png"));
    Click(Dlg::kIdStop);
    ASSERT_TRUE(testutil::WaitFor([&] { return !boxes.empty(); }, 15000));
    testutil::WaitFor([] { return false; }, 300);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Backup Cancled"}));
    folders = Folders();
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_GE(ExpectWholeEntries(folders[2]), 1u);
    sim->Backup().SetMisbehave(dvrsim::BackupMisbehave::kNone);
  }));

  // Another user's backup runs: the dialog says so and nothing can start.
  sim->Backup().SetBusy(true);
  ASSERT_TRUE(OpenAndDrive([&] {
    const QString busy = QString::fromStdString(frame->Text("MESSAGE", "OtherNowBackup"));
    ASSERT_TRUE(testutil::WaitFor([&] { return Text(Dlg::kIdSize) == busy; }));
    EXPECT_FALSE(Enabled(Dlg::kIdStart));
    EXPECT_FALSE(Enabled(Dlg::kIdFromDate));
    Dialog().grab().save(QString::fromStdString(testutil::OutputDir() + "/remote_backup_route_busy.png"));
  }));
  EXPECT_EQ(Folders().size(), 3u);
}

}  // namespace
