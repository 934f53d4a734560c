// The remote backup dialog's rules on a session without a server: the start
// check, the server's replies, the end results, the pickers and the keys; the
// counter and bars at the end of a transfer from a loopback data channel.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "platform/wnd/MessageBox.h"
#include "search/backupwnd/RemoteBackupPart.h"
#include "session/DvrClientApp.h"
#include "support/TestUtil.h"
#include "tests/search/backup/StreamServer.h"
#include "ui/kit/TextProgressCtrl.h"

using Dlg = CDlgRemoteBackup;

namespace {

SYSTEMTIME Time(int y, int mo, int d, int h, int mi, int s) {
  SYSTEMTIME t;
  t.wYear = static_cast<WORD>(y);
  t.wMonth = static_cast<WORD>(mo);
  t.wDay = static_cast<WORD>(d);
  t.wHour = static_cast<WORD>(h);
  t.wMinute = static_cast<WORD>(mi);
  t.wSecond = static_cast<WORD>(s);
  return t;
}

class DlgRemoteBackupTest : public testing::Test {
 protected:
  void SetUp() override {
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return plat::IDOK;
    });
    app.Link().SetUp(true);  // a session, though no server answers
    part = std::make_unique<CRemoteBackupPart>(app);
    Dialog().show();
  }
  void TearDown() override {
    part.reset();
    plat::SetMessageBoxHandler(nullptr);
  }
  Dlg& Dialog() { return part->Dialog(); }
  std::string Text(int id) { return qobject_cast<QLabel*>(Dialog().Control(id))->text().toStdString(); }
  bool Enabled(int id) { return Dialog().Control(id)->isEnabled(); }
  void Click(int id) { qobject_cast<QPushButton*>(Dialog().Control(id))->click(); }

  CDvrClientApp app;
  std::unique_ptr<CRemoteBackupPart> part;
  std::vector<std::string> boxes;
};

}  // namespace

TEST_F(DlgRemoteBackupTest, StartNeedsASizeAndTenMegabytesOfRoom) {
  struct {
    uint32_t selected;
    uint64_t free;
    bool starts;
    bool refusedForSpace;
  } cases[] = {
      {990, 1000, true, false},
      {991, 1000, false, true},
      {0xFFFFFFF8u, 1000, false, true},  // + 10 wraps in 32 bits
      {0, 1000, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    boxes.clear();
    Dialog().SetSelectedSize(0, c.selected);
    Dialog().SetFreeSpaceForTest(c.free);
    Click(Dlg::kIdStart);
    EXPECT_EQ(Dialog().Flow().Running(), c.starts);
    EXPECT_EQ(Enabled(Dlg::kIdStart), !c.starts);
    if (c.starts) {
      EXPECT_TRUE(boxes.empty());
      Click(Dlg::kIdStop);
      EXPECT_FALSE(Dialog().Flow().Running());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].find(c.refusedForSpace ? "space" : "no data"), std::string::npos) << boxes[0];
    }
    Dialog().EnableControls(true);
  }
}

TEST_F(DlgRemoteBackupTest, ServerRepliesAndThePickers) {
  const SYSTEMTIME oldest = Time(2026, 3, 9, 5, 10, 0), last = Time(2026, 3, 15, 23, 50, 9);
  Dialog().SetServerInfo(oldest, last, 0, 0);
  EXPECT_EQ(Text(Dlg::kIdOldest), "2026.03.09   05:10:00");
  EXPECT_EQ(Text(Dlg::kIdLast), "2026.03.15   23:50:09");
  EXPECT_EQ(Text(Dlg::kIdSize), "0 Mbyte");
  EXPECT_TRUE(Enabled(Dlg::kIdStart));
  auto* fromDate = static_cast<QDateEdit*>(Dialog().Control(Dlg::kIdFromDate));
  EXPECT_EQ(fromDate->date(), QDate(2026, 3, 15));
  // A picker set to the value it has asks nothing (the pickers stay enabled);
  // a change asks for the period's size and waits for it.
  fromDate->setDate(QDate(2026, 3, 15));
  EXPECT_TRUE(fromDate->isEnabled());
  fromDate->setDate(QDate(2026, 3, 14));
  EXPECT_FALSE(fromDate->isEnabled());
  Dialog().SetSelectedSize(0, 1234);
  EXPECT_TRUE(fromDate->isEnabled());
  EXPECT_EQ(Text(Dlg::kIdSize), "1234 Mbyte");
  EXPECT_EQ(Dialog().SelectedSize(), 1234u);
  Dialog().SetSelectedSize(2, 55);
  EXPECT_EQ(Text(Dlg::kIdSize), "0 Mbyte");
  EXPECT_EQ(Dialog().SelectedSize(), 0u);
  Dialog().SetSelectedSize(1, 55);
  EXPECT_FALSE(Enabled(Dlg::kIdStart));
  EXPECT_TRUE(fromDate->isEnabled());
  EXPECT_NE(Text(Dlg::kIdSize).find("emote"), std::string::npos) << Text(Dlg::kIdSize);

  Dialog().SetServerInfo(oldest, last, 0, 1);
  EXPECT_FALSE(Enabled(Dlg::kIdStart));
  EXPECT_NE(Text(Dlg::kIdSize).find("emote"), std::string::npos);
  // Status 2, and an impossible date with status 0: no data, nothing to start.
  for (const SYSTEMTIME& bad : {Time(2026, 2, 30, 1, 0, 0), Time(2026, 13, 1, 0, 0, 0), Time(2026, 3, 1, 25, 0, 0)}) {
    Dialog().SetServerInfo(oldest, last, 0, 0);
    Dialog().SetServerInfo(oldest, bad, 0, 0);
    EXPECT_EQ(Text(Dlg::kIdLast), "No Data");
    EXPECT_FALSE(Enabled(Dlg::kIdStart));
    EXPECT_EQ(Dialog().SelectedSize(), 0u);
  }
  Dialog().SetServerInfo(oldest, last, 0, 2);
  EXPECT_EQ(Text(Dlg::kIdOldest), "No Data");
  EXPECT_FALSE(Enabled(Dlg::kIdFromDate));
  Dialog().SetServerInfo(oldest, last, 0, 0);
  ASSERT_TRUE(Dialog().grab().save(QString::fromStdString(testutil::OutputDir() + "/remote_backup_info.png")));
}

TEST_F(DlgRemoteBackupTest, ServerResultsWhileStarting) {
  struct {
    int result;
    const char* message;  // null: none
  } cases[] = {
      {1, "Backup Cancled"},
      {2, "There is some error in data file. So Canceled."},
      {3, "There is some error in config data. So Canceled."},
      {99, "Backup Cancled"},  // before any data came: nothing was copied
      {7, "Backup Cancled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    boxes.clear();
    Dialog().EnableControls(true);  // a Stop without the server's answer leaves them off
    Dialog().SetSelectedSize(0, 10);
    Dialog().SetFreeSpaceForTest(1000);
    Click(Dlg::kIdStart);
    ASSERT_TRUE(Dialog().Flow().Running());
    Dialog().PostBackupResult(static_cast<uint8_t>(c.result));
    testutil::WaitFor([] { return false; }, 50);
    if (c.message) {
      EXPECT_EQ(boxes, std::vector<std::string>{c.message});
      EXPECT_FALSE(Dialog().Flow().Running());
      EXPECT_TRUE(Enabled(Dlg::kIdStart));
    } else {
      EXPECT_TRUE(boxes.empty());
      Click(Dlg::kIdStop);
    }
    // A go that comes late (after the end, or after Stop) starts nothing.
    Dialog().OnServerReady();
    testutil::WaitFor([] { return false; }, 50);
    EXPECT_FALSE(Dialog().Worker().InTransfer());
  }
}

// The session ends while a start waits for the server's go, or a Stop for
// its answer: the backup ends with the controls back and one message. Then,
// without a session, Start refuses with a message and a changed period asks
// nothing.
TEST_F(DlgRemoteBackupTest, SessionEndEndsAWaitingBackup) {
  const char* const kEnded = "The connection to the server ended, so the remote backup stopped.";
  const char* const kNoSession = "There is no connection to the server. Connect to it first.";
  for (const bool stopFirst : {false, true}) {
    SCOPED_TRACE(stopFirst ? "stop waiting for the answer" : "start waiting for the go");
    app.Link().SetUp(true);
    boxes.clear();
    Dialog().EnableControls(true);
    Dialog().SetSelectedSize(0, 10);
    Dialog().SetFreeSpaceForTest(1000);
    Click(Dlg::kIdStart);
    ASSERT_TRUE(Dialog().Flow().Running());
    if (stopFirst) Click(Dlg::kIdStop);
    EXPECT_FALSE(Enabled(Dlg::kIdStart));
    app.Link().SetUp(false);
    Dialog().OnSessionEnd();
    ASSERT_TRUE(testutil::WaitFor([&] { return !boxes.empty(); }, 2000));
    testutil::WaitFor([] { return false; }, 50);
    EXPECT_EQ(boxes, std::vector<std::string>{kEnded});
    EXPECT_FALSE(Dialog().IsBackupRunning());
    EXPECT_TRUE(Enabled(Dlg::kIdStart));
    EXPECT_TRUE(Enabled(Dlg::kIdFromDate));
    // A second end, and a late go, change nothing.
    Dialog().OnSessionEnd();
    Dialog().OnServerReady();
    testutil::WaitFor([] { return false; }, 50);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(Dialog().Worker().InTransfer());

    boxes.clear();
    Click(Dlg::kIdStart);
    EXPECT_EQ(boxes, std::vector<std::string>{kNoSession});
    EXPECT_FALSE(Dialog().Flow().Running());
    EXPECT_TRUE(Enabled(Dlg::kIdStart));
    auto* fromDate = static_cast<QDateEdit*>(Dialog().Control(Dlg::kIdFromDate));
    fromDate->setDate(fromDate->date().addDays(-1));
    EXPECT_TRUE(fromDate->isEnabled());
  }
}

TEST_F(DlgRemoteBackupTest, CancelKeysAndHide) {
  // Enter and Escape neither end nor cancel the dialog.
  QTest::keyClick(&Dialog(), Qt::Key_Escape);
  QTest::keyClick(&Dialog(), Qt::Key_Return);
  EXPECT_TRUE(Dialog().isVisible());
  Click(Dlg::kIdHide);
  EXPECT_FALSE(Dialog().isVisible());
  Dialog().show();
  // Cancel while idle closes at once; during a start it stops first.
  Dialog().SetSelectedSize(0, 10);
  Dialog().SetFreeSpaceForTest(1000);
  Click(Dlg::kIdStart);
  Click(Dlg::kIdCancel);
  EXPECT_FALSE(Dialog().Flow().Running());
  EXPECT_FALSE(Dialog().isVisible());
  Dialog().show();
  Click(Dlg::kIdCancel);
  EXPECT_FALSE(Dialog().isVisible());
}

TEST_F(DlgRemoteBackupTest, TargetFolderFromTheChooser) {
  testutil::TempDir dir;
  std::string offered;
  Dialog().SetFolderChooser([&](const std::string& current) {
    offered = current;
    return dir.path() + "/";
  });
  Click(Dlg::kIdFolderButton);
  EXPECT_EQ(Dialog().GetTargetFolder(), dir.path() + "/");
  EXPECT_GT(Dialog().FreeSpace(), 0u);
  Dialog().SetFolderChooser([](const std::string&) { return std::string(); });  // cancelled
  Click(Dlg::kIdFolderButton);
  EXPECT_EQ(Dialog().GetTargetFolder(), dir.path() + "/");
  EXPECT_FALSE(offered.empty());
}

// The counter and the two bars end on what was received: every entry after a
// complete backup, the entries received whole after a stop or a broken
// stream (the entry in progress is not kept). A new start clears them.
TEST_F(DlgRemoteBackupTest, CounterAndBarsEndOnWhatWasReceived) {
  std::vector<backuptest::Entry> entries;
  for (int i = 0; i < 32; ++i)
    entries.push_back(i % 5 == 3 ? backuptest::Entry{{}, true} : backuptest::Entry{backuptest::Pattern(3000, 1)});
  const std::vector<uint8_t> bytes = backuptest::StreamBytes(entries);
  // Entries 1 to 16 whole and half of the 17th.
  size_t half = 4;
  for (int i = 0; i < 16; ++i) half += 8 + entries[i].payload.size();
  half += 8 + entries[16].payload.size() / 2;
  struct {
    const char* name;
    backuptest::StreamServer::After after;
    size_t limit;
    bool stop;  // Stop once 16 entries are in
    const char* message;
    const char* counter;
    int total, file;
  } cases[] = {
      {"complete", backuptest::StreamServer::After::kClose, SIZE_MAX, false, "Backup Completed", "32 / 32", 32, 100},
      {"stopped at 16", backuptest::StreamServer::After::kStall, half, true, "Backup Cancled", "16 / 32", 16, 0},
      {"broken at 16", backuptest::StreamServer::After::kClose, half, false, "Backup Cancled", "16 / 32", 16, 0},
  };
  testutil::TempDir target;
  Dialog().ShowDiskFreeSpace(target.path() + "/");
  Dialog().SetServerAddressSource([] { return std::string("127.0.0.1"); });
  Dialog().Worker().SetStartDelayMs(0);
  auto* total = static_cast<CTextProgressCtrl*>(Dialog().Control(Dlg::kIdTotalProgress));
  auto* file = static_cast<CTextProgressCtrl*>(Dialog().Control(Dlg::kIdFileProgress));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    backuptest::StreamServer server;
    server.Serve(bytes, c.after, false, c.limit);
    Dialog().Worker().SetDataPort(server.Port());
    Dialog().SetSelectedSize(0, 10);
    Dialog().SetFreeSpaceForTest(1000);
    Click(Dlg::kIdStart);
    ASSERT_TRUE(Dialog().Flow().Running());
    EXPECT_EQ(Text(Dlg::kIdCounter), "");
    EXPECT_EQ(total->GetPos(), 0);
    EXPECT_EQ(file->GetPos(), 0);
    Dialog().OnServerReady();
    if (c.stop) {
      ASSERT_TRUE(testutil::WaitFor([&] { return total->GetPos() == 16; }, 20000));
      Click(Dlg::kIdStop);
    }
    ASSERT_TRUE(testutil::WaitFor([&] { return !boxes.empty(); }, 20000));
    testutil::WaitFor([] { return false; }, 50);
    EXPECT_EQ(boxes, std::vector<std::string>{c.message});
    EXPECT_EQ(Text(Dlg::kIdCounter), c.counter);
    int lower = -1, upper = -1;
    total->GetRange(lower, upper);
    EXPECT_EQ(upper, 32);
    EXPECT_EQ(total->GetPos(), c.total);
    EXPECT_EQ(file->GetPos(), c.file);
    if (c.stop) {
      ASSERT_TRUE(Dialog().grab().save(QString::fromStdString(testutil::OutputDir() + "/remote_backup_stopped.png")));
    }
  }
}
