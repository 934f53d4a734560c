// The worker of the remote backup: when the dialog signals "Remote Backup
// Event" it connects to the server's data port, reads the backup stream into
// a new dated folder under the dialog's target folder, posts its progress to
// the dialog and ends with one end report. It never touches a window: all it
// asks of the dialog goes through IBackupDialogLink.
//
// Only the worker creates and deletes backup files. Stop (program exit) and
// Interrupt (the dialog's Stop, Cancel, a server abort) shut its socket so
// that it wakes at once; the dialog's Running and CloseWhenDone flags tell it
// why it ended.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/WinTypes.h"
#include "search/backup/BackupEvent.h"

class CTimeOutSocket;

// Progress messages the worker posts to the dialog.
constexpr UINT WM_BACKUP_FILECOUNT = 0x591;  // wParam: entries announced
constexpr UINT WM_BACKUP_FILEDONE = 0x592;   // wParam: entry just finished (1-based)
constexpr UINT WM_BACKUP_FILESTART = 0x593;  // wParam: 100, the file bar's range
constexpr UINT WM_BACKUP_PROGRESS = 0x594;   // wParam: percent of the current entry, 0 to reset

struct BackupEndReport {
  int report = 99;       // 99 every entry received; 1 failed or stopped
  bool stopped = false;  // ended because the dialog (or the server through it) stopped it
  std::string folder;    // the backup folder ("" when none was made)
  // What was received: the entries announced (once the count came) and
  // those received whole. The dialog's counter and bars end on these.
  bool counted = false;
  uint32_t count = 0;
  uint32_t done = 0;
};

class IBackupDialogLink {
 public:
  virtual ~IBackupDialogLink() = default;
  virtual bool IsRunning() const = 0;
  virtual bool CloseWhenDone() const = 0;
  virtual std::string GetTargetFolder() const = 0;
  // The address of the connected server.
  virtual std::string ServerAddress() const = 0;
  virtual int ServerType() const = 0;
  virtual void PostProgress(UINT msg, WPARAM wParam) = 0;
  // A message box with a text of the worker's own, shown by the dialog.
  virtual void PostText(const std::string& text) = 0;
  // The end report, run later on the dialog's thread; the worker does not wait.
  virtual void PostEndReport(const BackupEndReport& end) = 0;
};

class CRemoteBackupThread {
 public:
  static constexpr uint16_t kDataPort = 35000;

  CRemoteBackupThread(IBackupDialogLink& dialog, CBackupEvent& event);
  ~CRemoteBackupThread();  // Stop()
  CRemoteBackupThread(const CRemoteBackupThread&) = delete;
  CRemoteBackupThread& operator=(const CRemoteBackupThread&) = delete;

  // Starts the thread (idle until the event).
  void Start();
  // Ends the thread: a transfer in progress stops (its incomplete file is
  // deleted), then the thread is joined. Idempotent.
  void Stop();
  // Wakes the transfer in progress, if any, so that it reads the dialog's flags.
  void Interrupt();

  // Settings, read at the start of each transfer: the data port, the
  // socket's time-out and the wait between the server's go and the connection.
  void SetDataPort(uint16_t port) { m_nDataPort = port; }
  void SetTimeOutMs(int ms) { m_nTimeOutMs = ms; }
  void SetStartDelayMs(int ms) { m_nStartDelayMs = ms; }
  uint16_t DataPort() const { return m_nDataPort; }

  bool InTransfer() const;
  std::string BackupFolder() const;
  std::string CurrentFile() const;

  // One transfer on the calling thread (the thread body runs it per signal).
  BackupEndReport ReceiveBackup();

 private:
  void Run();
  // Waits ms unless stopped or interrupted; false when it was.
  bool Pause(int ms);

  IBackupDialogLink& m_dialog;
  CBackupEvent& m_event;
  std::atomic<uint16_t> m_nDataPort{kDataPort};
  std::atomic<int> m_nTimeOutMs{30000};
  std::atomic<int> m_nStartDelayMs{1000};

  std::atomic<int> m_bStop{0};
  std::thread m_thread;
  mutable std::mutex m_cs;  // what follows
  std::condition_variable m_cv;
  bool m_bInTransfer = false;
  bool m_bInterrupt = false;
  CTimeOutSocket* m_pSocket = nullptr;
  std::string m_strBackupFolder;
  std::string m_strCurrentFile;
};
