// The worker against a loopback data channel: a whole transfer, a stop
// mid-stream, a failed connection that leaves an earlier backup alone, and
// the program's exit in the middle of a transfer.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "search/backup/RemoteBackupThread.h"
#include "tests/search/backup/StreamServer.h"
#include "tests/support/TestUtil.h"

namespace fs = std::filesystem;
using backuptest::Entry;
using backuptest::Pattern;
using backuptest::StreamServer;

namespace {

// The worker's view of the dialog, without a window: it answers the queries from plain members and
// records what is posted. Posts may come from the worker's thread while the test thread counts
// them, hence the lock and the atomics.
class FakeDialog : public IBackupDialogLink {
 public:
  explicit FakeDialog(std::string target) : target(std::move(target)) {}
  bool IsRunning() const override { return running; }
  bool CloseWhenDone() const override { return closeWhenDone; }
  std::string GetTargetFolder() const override { return target; }
  std::string ServerAddress() const override { return "0.0.0.0"; }
  int ServerType() const override { return type; }
  void PostProgress(UINT msg, WPARAM w) override {
    std::lock_guard<std::mutex> lock(cs);
    progress.emplace_back(msg, w);
  }
  void PostText(const std::string& t) override {
    std::lock_guard<std::mutex> lock(cs);
    texts.push_back(t);
  }
  void PostEndReport(const BackupEndReport& e) override {
    std::lock_guard<std::mutex> lock(cs);
    ends.push_back(e);
  }
  size_t Count(UINT msg) {
    std::lock_guard<std::mutex> lock(cs);
    size_t n = 0;
    for (const auto& p : progress) n += p.first == msg;
    return n;
  }

  std::atomic<bool> running{true}, closeWhenDone{false};
  std::atomic<int> type{1};
  std::string target;
  // Guards the three vectors below. The tests read them without it only after the worker has
  // finished, when ReceiveBackup has returned or the worker is destroyed.
  std::mutex cs;
  std::vector<std::pair<UINT, WPARAM>> progress;
  std::vector<std::string> texts;
  std::vector<BackupEndReport> ends;
};

// Sorted because a directory iterator promises no order, and the results are compared with lists
// in name order.
std::vector<std::string> Files(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(RemoteBackupThread, ReceivesAWholeBackupIntoADatedFolder) {
  testutil::TempDir dir;
  StreamServer server;
  // The second entry is sent without data. It still counts as an entry, with its own start and
  // done messages, but leaves no file: three of each message below, two files, and a gap at 0002.
  const std::vector<Entry> entries = {{Pattern(70000, 1)}, {{}, true}, {Pattern(5, 3)}};
  server.Serve(backuptest::StreamBytes(entries));
  FakeDialog dialog(dir.path() + "/");
  CBackupEvent event;
  CRemoteBackupThread worker(dialog, event);
  worker.SetDataPort(server.Port());
  worker.SetStartDelayMs(0);
  // Called directly on the test's thread, without Start or the event, so the report is the return
  // value.
  const BackupEndReport end = worker.ReceiveBackup();
  EXPECT_EQ(end.report, 99);
  ASSERT_FALSE(end.folder.empty());
  EXPECT_EQ(fs::path(end.folder).parent_path(), fs::path(dir.path()));
  EXPECT_EQ(Files(end.folder), (std::vector<std::string>{"0001.ddf", "0003.ddf"}));
  EXPECT_EQ(testutil::ReadBytes(end.folder + "/0001.ddf"), entries[0].payload);
  EXPECT_EQ(worker.CurrentFile(), "0003");
  EXPECT_EQ(worker.BackupFolder(), end.folder);
  // Count, then per entry start; progress per percent, not per chunk.
  EXPECT_EQ(dialog.progress.front(), std::make_pair(WM_BACKUP_FILECOUNT, WPARAM{3}));
  EXPECT_EQ(dialog.Count(WM_BACKUP_FILESTART), 3u);
  EXPECT_EQ(dialog.Count(WM_BACKUP_FILEDONE), 3u);
  // The bound is 108. The 70000-byte entry can show at most 101 different percents, 0 to 100, and
  // the other terms leave room for the small entries. It fails if progress is posted without
  // regard to the percent.
  EXPECT_LE(dialog.Count(WM_BACKUP_PROGRESS), 3u + 3u + 101u + 1u);
  // The last message is the last entry's; the end report tells what came.
  EXPECT_EQ(dialog.progress.back(), std::make_pair(WM_BACKUP_FILEDONE, WPARAM{3}));
  EXPECT_TRUE(end.counted);
  EXPECT_EQ(end.count, 3u);
  EXPECT_EQ(end.done, 3u);
}

TEST(RemoteBackupThread, FailuresAndStops) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    StreamServer::After after;
    bool stopMidway;  // the dialog's Running cleared and the worker interrupted
    bool stopped;
    std::vector<std::string> files;
    bool folder;
    uint32_t done;  // entries received whole (of three announced, when counted)
  };
  const std::vector<Entry> three = {{Pattern(100, 1)}, {Pattern(200, 2)}, {Pattern(300000, 3)}};
  std::vector<uint8_t> cut = backuptest::StreamBytes(three);
  // Entry 3 comes last, so the cut falls into its payload: 299000 of its 300000 bytes arrive, and
  // its partial file must be gone afterwards.
  cut.resize(cut.size() - 1000);
  // The count announces three entries but only two follow, so the stream ends exactly where the
  // third header should begin.
  std::vector<uint8_t> between = backuptest::StreamBytes({three[0], three[1]}, 3);
  std::vector<Case> cases = {
      {"cut inside entry 3", cut, StreamServer::After::kClose, false, false, {"0001.ddf", "0002.ddf"}, true, 2},
      {"cut between entries", between, StreamServer::After::kClose, false, false, {"0001.ddf", "0002.ddf"}, true, 2},
      {"stall inside entry 3", cut, StreamServer::After::kStall, false, false, {"0001.ddf", "0002.ddf"}, true, 2},
      {"nothing at all", {}, StreamServer::After::kClose, false, false, {}, false, 0},
      {"stop inside entry 3", cut, StreamServer::After::kStall, true, true, {"0001.ddf", "0002.ddf"}, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::TempDir dir;
    StreamServer server;
    server.Serve(c.bytes, c.after);
    FakeDialog dialog(dir.path());
    CBackupEvent event;
    CRemoteBackupThread worker(dialog, event);
    worker.SetDataPort(server.Port());
    worker.SetStartDelayMs(0);
    // The short time-out lets the stalled case fail quickly. With 60 seconds in the stop case, the
    // interrupt ends the wait long before a time-out could.
    worker.SetTimeOutMs(c.stopMidway ? 60000 : 500);
    std::thread stopper;
    // The stop waits for the third file start, so entries 1 and 2 are already whole and the
    // expected count of 2 does not depend on timing.
    if (c.stopMidway)
      stopper = std::thread([&] {
        while (dialog.Count(WM_BACKUP_FILESTART) < 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Cleared before the interrupt, so a worker woken by it already finds the dialog no longer
        // running.
        dialog.running = false;
        worker.Interrupt();
      });
    const BackupEndReport end = worker.ReceiveBackup();
    // The thread uses dialog and worker by reference and must end before they go out of scope;
    // destroying a joinable std::thread would also terminate the program.
    if (stopper.joinable()) stopper.join();
    EXPECT_EQ(end.report, 1);
    EXPECT_EQ(end.stopped, c.stopped);
    // Folder and count appear together: when the server closes without sending anything, no empty
    // dated folder may be left behind.
    EXPECT_EQ(!end.folder.empty(), c.folder);
    EXPECT_EQ(end.counted, c.folder);
    EXPECT_EQ(end.count, c.folder ? 3u : 0u);
    EXPECT_EQ(end.done, c.done);
    if (c.folder) {
      EXPECT_EQ(Files(end.folder), c.files);
    } else {
      EXPECT_TRUE(Files(dir.path()).empty());
    }
    // A text is expected only for a failed connection; a stream that breaks off later is told by
    // the end report alone.
    EXPECT_TRUE(dialog.texts.empty());
  }
}

TEST(RemoteBackupThread, FailedConnectionLeavesTheLastBackupAlone) {
  testutil::TempDir dir;
  fs::create_directory(dir.file("20260101-000000"));
  testutil::WriteText(dir.file("20260101-000000/0001.ddf"), "earlier");
  uint16_t closedPort;
  {
    // Takes a port and gives it up at the end of the block, which leaves a port number where
    // nothing listens any more.
    StreamServer gone;
    closedPort = gone.Port();
  }
  FakeDialog dialog(dir.path());
  CBackupEvent event;
  CRemoteBackupThread worker(dialog, event);
  worker.SetDataPort(closedPort);
  worker.SetStartDelayMs(0);
  const BackupEndReport end = worker.ReceiveBackup();
  EXPECT_EQ(end.report, 1);
  EXPECT_FALSE(end.stopped);
  ASSERT_EQ(dialog.texts.size(), 1u);
  // rfind with position 0 tests for a prefix; the error code after it is left open because it
  // depends on the platform.
  EXPECT_EQ(dialog.texts[0].rfind("Socket Connect To 127.0.0.1  Error (Code : ", 0), 0u) << dialog.texts[0];
  // No new dated folder either: a connection that fails must not leave a trace beside the earlier
  // backup.
  EXPECT_EQ(Files(dir.path()), (std::vector<std::string>{"20260101-000000"}));
  EXPECT_EQ(testutil::ReadText(dir.file("20260101-000000/0001.ddf")), "earlier");
}

TEST(RemoteBackupThread, EventDrivenAndExitMidTransfer) {
  testutil::TempDir dir;
  StreamServer server;
  std::vector<uint8_t> bytes = backuptest::StreamBytes({{Pattern(100, 1)}, {Pattern(500000, 2)}});
  // Of 500120 bytes 250060 are sent: entry 1 whole, then the header and 249940 payload bytes of
  // entry 2, after which the worker hangs in its read.
  bytes.resize(bytes.size() / 2);
  server.Serve(bytes, StreamServer::After::kStall);
  FakeDialog dialog(dir.path());
  CBackupEvent event;
  // Held by pointer so that the test can destroy the worker at a chosen moment, while the dialog
  // and the event it refers to still exist.
  auto worker = std::make_unique<CRemoteBackupThread>(dialog, event);
  worker->SetDataPort(server.Port());
  worker->SetStartDelayMs(0);
  worker->Start();
  // A type-8 server never opens the channel: the signal is taken, nothing runs.
  dialog.type = 8;
  event.Set();
  // That nothing happens cannot be waited for, so the worker gets a fixed time to take the signal.
  // The type must not change back earlier, or this first signal could already open the channel.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(server.Accepted());
  dialog.type = 1;
  event.Set();
  ASSERT_TRUE(testutil::WaitFor([&] { return dialog.Count(WM_BACKUP_FILESTART) >= 2; }, 20000));
  // The program exits: the worker stops, its partial file goes, it is joined.
  const auto start = std::chrono::steady_clock::now();
  // Neither Interrupt nor a cleared running flag helps here: the destructor itself has to break
  // the stalled read and join the thread.
  worker.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // Exactly one report also shows that the type-8 signal posted none.
  ASSERT_EQ(dialog.ends.size(), 1u);
  EXPECT_EQ(dialog.ends[0].report, 1);
  EXPECT_EQ(Files(dialog.ends[0].folder), (std::vector<std::string>{"0001.ddf"}));
}
