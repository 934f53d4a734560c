/*
 * Waits for a signal on its own thread, then fetches one backup over a data socket and hands the
 * dialog an end report. Run is the loop and ReceiveBackup the transfer: wait, connect, make the
 * folder, then let ReadBackupStream drive a WorkerSink that writes the files and posts progress.
 * m_cs guards the socket pointer, the transfer flags and the two names, so other threads can shut
 * the socket or read the names in mid-transfer. Stop and Interrupt set a flag and wake the worker,
 * which does its own cleanup.
 */
#include "search/backup/RemoteBackupThread.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/DebugLog.h"
#include "protocol/ModelTraits.h"
#include "search/backup/BackupFolder.h"
#include "search/backup/TimeOutSocket.h"

namespace {

// The files of one transfer, with its progress posted to the dialog (the
// file bar per percent, not per chunk) and the dialog's flags tested
// between chunks.
class WorkerSink : public backup::FileBackupSink {
 public:
  WorkerSink(std::string folder, IBackupDialogLink& dialog, std::mutex& cs, std::string& currentFile)
      : FileBackupSink(std::move(folder)), m_dialog(dialog), m_cs(cs), m_strCurrent(currentFile) {}

  void OnCount(uint32_t count) override { m_dialog.PostProgress(WM_BACKUP_FILECOUNT, count); }
  void OnEntryStart(uint32_t index, uint32_t) override {
    m_dialog.PostProgress(WM_BACKUP_FILESTART, 100);
    m_dialog.PostProgress(WM_BACKUP_PROGRESS, 0);
    char name[16];
    // At least four digits: entry 7 becomes 0007, entry 12345 stays 12345.
    std::snprintf(name, sizeof name, "%.4u", index);
    std::lock_guard<std::mutex> lock(m_cs);
    m_strCurrent = name;
  }
  void OnProgress(int percent) override { m_dialog.PostProgress(WM_BACKUP_PROGRESS, static_cast<WPARAM>(percent)); }
  void OnEntryDone(uint32_t index) override {
    m_dialog.PostProgress(WM_BACKUP_PROGRESS, 0);
    m_dialog.PostProgress(WM_BACKUP_FILEDONE, index);
  }
  // m_bStop is not tested here: Stop shuts the socket, so the next read fails and ReceiveBackup
  // sees the flag afterwards.
  bool Stopped() override { return !m_dialog.IsRunning() || m_dialog.CloseWhenDone(); }

 private:
  IBackupDialogLink& m_dialog;
  std::mutex& m_cs;
  std::string& m_strCurrent;
};

// fmt must hold a single %d when text is empty, otherwise a %s followed by a %d; longer results
// are cut at 511 characters.
std::string Format(const char* fmt, const std::string& text, int code) {
  char buf[512];
  if (text.empty())
    std::snprintf(buf, sizeof buf, fmt, code);
  else
    std::snprintf(buf, sizeof buf, fmt, text.c_str(), code);
  return buf;
}

}  // namespace

CRemoteBackupThread::CRemoteBackupThread(IBackupDialogLink& dialog, CBackupEvent& event)
    : m_dialog(dialog), m_event(event) {}

CRemoteBackupThread::~CRemoteBackupThread() { Stop(); }

void CRemoteBackupThread::Start() {
  if (m_thread.joinable()) return;
  m_bStop = 0;
  m_thread = std::thread([this] { Run(); });
}

// m_bStop is set before m_cs is taken, and the lock is passed before the notify: a Pause that has
// tested its condition is then already waiting and gets the wake-up. Must not run on the worker,
// which cannot join itself.
void CRemoteBackupThread::Stop() {
  m_bStop = 1;
  {
    std::lock_guard<std::mutex> lock(m_cs);
    if (m_pSocket) m_pSocket->ShutDown();
  }
  m_cv.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void CRemoteBackupThread::Interrupt() {
  {
    std::lock_guard<std::mutex> lock(m_cs);
    // Outside a transfer nothing is latched; a stop that falls before ReceiveBackup is found in
    // the dialog's flags after the start delay.
    if (!m_bInTransfer) return;
    m_bInterrupt = true;
    if (m_pSocket) m_pSocket->ShutDown();
  }
  m_cv.notify_all();
}

bool CRemoteBackupThread::InTransfer() const {
  std::lock_guard<std::mutex> lock(m_cs);
  return m_bInTransfer;
}

std::string CRemoteBackupThread::BackupFolder() const {
  std::lock_guard<std::mutex> lock(m_cs);
  return m_strBackupFolder;
}

std::string CRemoteBackupThread::CurrentFile() const {
  std::lock_guard<std::mutex> lock(m_cs);
  return m_strCurrentFile;
}

void CRemoteBackupThread::Run() {
  while (!m_bStop) {
    // Stop does not signal the event, so the bounded wait is what brings the loop back to m_bStop.
    if (!m_event.Wait(100)) continue;
    if (m_bStop) break;
    if (ModelTraitsOf(m_dialog.ServerType()).ownBackup) continue;  // such servers never send backup data
    const BackupEndReport end = ReceiveBackup();
    m_dialog.PostEndReport(end);
  }
}

bool CRemoteBackupThread::Pause(int ms) {
  std::unique_lock<std::mutex> lock(m_cs);
  return !m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_bStop || m_bInterrupt; });
}

BackupEndReport CRemoteBackupThread::ReceiveBackup() {
  {
    std::lock_guard<std::mutex> lock(m_cs);
    m_bInTransfer = true;
    m_bInterrupt = false;
  }
  BackupEndReport end;
  end.report = 1;
  std::vector<uint8_t> buffer(backup::kChunk);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);

  CTimeOutSocket socket;
  socket.SetTimeOutMs(m_nTimeOutMs);
  auto stoppedByDialog = [this] { return m_bStop || !m_dialog.IsRunning() || m_dialog.CloseWhenDone(); };

  // Run in place as a lambda so that each early return still reaches the cleanup below it.
  [&] {
    if (!Pause(m_nStartDelayMs) || stoppedByDialog()) {
      end.stopped = true;
      return;
    }
    if (!socket.Create()) {
      m_dialog.PostText(Format("Socket Create : Error Code : %d", "", socket.LastError()));
      return;
    }
    {
      // Published only after Create, which clears the shut flag; a stop that came before this
      // point found no pointer to shut, so it is applied here under the same lock.
      std::lock_guard<std::mutex> lock(m_cs);
      m_pSocket = &socket;
      if (m_bStop || m_bInterrupt) socket.ShutDown();
    }
    std::string host = m_dialog.ServerAddress();
    if (host.empty() || host == "0.0.0.0") host = "127.0.0.1";
    if (!socket.Connect(host, m_nDataPort)) {
      if (stoppedByDialog()) {
        end.stopped = true;
        return;
      }
      m_dialog.PostText(Format("Socket Connect To %s  Error (Code : %d)", host, socket.LastError()));
      return;
    }
    // Made only once connected, so a refused connection leaves no folder behind.
    const std::string folder = backup::CreateBackupFolder(m_dialog.GetTargetFolder(), local);
    if (folder.empty()) {
      m_dialog.PostText(Format("Backup Folder Error : %s (Code : %d)", m_dialog.GetTargetFolder(), errno));
      return;
    }
    {
      std::lock_guard<std::mutex> lock(m_cs);
      m_strBackupFolder = folder;
      m_strCurrentFile.clear();
    }
    end.folder = folder;
    WorkerSink sink(folder, m_dialog, m_cs, m_strCurrentFile);
    const backup::StreamResult r = backup::ReadBackupStream(socket, sink, buffer.data());
    end.counted = r.end != backup::StreamEnd::kNoCount;
    end.count = r.count;
    end.done = r.done;
    if (r.end == backup::StreamEnd::kComplete) {
      end.report = 99;
      return;
    }
    if (r.end == backup::StreamEnd::kNoCount) {
      ::rmdir(folder.c_str());  // nothing arrived: leave no empty folder
      end.folder.clear();
    }
    if (stoppedByDialog() || r.end == backup::StreamEnd::kStopped) {
      end.stopped = true;
      return;
    }
    if (r.end == backup::StreamEnd::kSinkFailed)
      m_dialog.PostText(Format("Backup File Error : %s (Code : %d)", sink.CurrentPath(), sink.LastError()));
    DVR_LOG("remote backup ended after %u of %u entries (%d)", r.done, r.count, static_cast<int>(r.end));
  }();

  {
    // The pointer goes before the socket does: Stop and Interrupt use it under m_cs and so never
    // reach a destroyed socket.
    std::lock_guard<std::mutex> lock(m_cs);
    m_pSocket = nullptr;
    m_bInTransfer = false;
    m_bInterrupt = false;
  }
  socket.Close();
  return end;
}
