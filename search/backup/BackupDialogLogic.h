// The remote backup dialog's decisions without a window: the start check,
// the texts of the server's replies, and the course of one transfer between
// the dialog, the server's replies and the worker (RemoteBackupFlow).
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/WinTypes.h"
#include "search/backup/RemoteBackupThread.h"

namespace backupdlg {

enum class StartCheck { kStart, kNoData, kNoSpace };
// Size 0: nothing to copy; the size and 10 MB of room above the free space
// (in 64 bits, so that a size near 2^32 cannot wrap): too little space.
StartCheck CheckStart(uint32_t selectedMb, uint64_t freeMb);

// A date and time a picker can show (year 1601-9999, a real day, a time of day).
bool IsValidTime(const SYSTEMTIME& t);
// "%d.%.2d.%.2d   %.2d:%.2d:%.2d"
std::string TimeText(const SYSTEMTIME& t);
// "%d Mbyte"
std::string SizeText(uint64_t mb);

// What the dialog shows for the server information (188).
struct ServerInfoView {
  enum Kind { kData, kOtherUser, kNoData } kind = kNoData;
  std::string oldest, last;  // kData: the two times; kNoData: "No Data"
  std::string sizeText;      // kData, kNoData: "%d Mbyte"; kOtherUser: empty (the message)
  bool enable = false;       // the controls
  uint32_t selected = 0;     // SelectedSize afterwards
};
ServerInfoView ServerInfo(const SYSTEMTIME& oldest, const SYSTEMTIME& last, uint32_t size, uint8_t status);

// What the dialog shows for the period's size (189).
struct SizeView {
  bool otherUser = false;  // the size field shows the message and the controls are disabled
  std::string sizeText;
  uint32_t selected = 0;
};
SizeView SelectedSize(uint8_t status, uint32_t size);

// The end of a backup because its session ended (no server result has it).
constexpr int kSessionEnded = 1000;

// The [MESSAGE] key and English text of an end result (99, 1, 2, 3,
// kSessionEnded); null key for any other.
struct EndText {
  const char* key = nullptr;
  const char* text = nullptr;
};
EndText EndMessage(int result);

// The course of the transfers. Running and CloseWhenDone are read by the
// worker between chunks; everything else is under the flow's lock. Every
// transfer gets exactly one end: the worker's report, or the server's result
// when it came before the data channel was opened, when it stopped the
// transfer, or when the server backs up without a data channel (type 8). A
// server's result ends the backup with the message of its own result (1, 2,
// 3), none for 99 without a data channel, and "Backup Cancled" for any other
// (a 99 before any data came included). The end of the session ends a
// backup that waits for the server's answers on it; a transfer on the data
// channel, which has a connection of its own, ends by itself.
class RemoteBackupFlow {
 public:
  enum class Phase { kIdle, kStarting, kTransferring };

  // What the dialog does next.
  struct Action {
    bool sendCancel = false;       // CMD_BACKUP_CANCEL
    bool interruptWorker = false;  // wake the worker to stop its transfer
    bool closeNow = false;         // close the dialog
    int message = 0;               // end result whose message is shown (0 none)
    bool writeIni = false;         // write Backup.ini into the end's folder first
    bool ended = false;            // the backup ended: the controls are enabled again
  };

  bool Running() const { return m_bRunning != 0; }
  bool CloseWhenDone() const { return m_bCloseWhenDone != 0; }
  Phase GetPhase() const;

  // Start accepted: Running, CloseWhenDone cleared, waiting for the server's
  // go. dataChannel: the worker copies the data after the go (every server
  // but one that backs up on its own and only answers with its result).
  void Start(bool dataChannel = true);
  // SVR_BACKUP_GO: true when a start is pending and the worker is to be woken.
  bool ServerReady();
  // The Stop button.
  Action Stop();
  // The Cancel button: closes at once unless a transfer runs.
  Action Cancel();
  // The server ended the backup (notice 1 or 7) while Running.
  Action ServerAbort();
  // SVR_BACKUP_RESULT.
  Action ServerResult(int result);
  // The worker's end report.
  Action WorkerEnd(const BackupEndReport& end);
  // The session ended: a start waiting for the go, a Stop waiting for the
  // server's answer and a backup the server runs without a data channel
  // (type 8) end with the message kSessionEnded.
  Action SessionEnded();

 private:
  mutable std::mutex m_cs;
  std::atomic<int> m_bRunning{0};
  std::atomic<int> m_bCloseWhenDone{1};
  Phase m_phase = Phase::kIdle;
  bool m_bDataChannel = true;  // the current backup's data comes to the worker
  bool m_bReported = true;     // the current transfer's end message is out
  int m_nServerStop = 0;       // a server result that stopped the running transfer
};

}  // namespace backupdlg
