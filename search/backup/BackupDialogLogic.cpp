/*
 * Decides what the remote backup dialog shows and does, with no window calls. The free functions
 * turn sizes, times and status codes into checks and texts. RemoteBackupFlow is a state machine
 * under one mutex: Start opens a backup, ServerReady moves it to the transfer, and the later
 * events return an Action for the dialog to carry out. m_bReported lets one end message out per
 * backup, and m_nServerStop holds a stopping server result until WorkerEnd reports it.
 */
#include "search/backup/BackupDialogLogic.h"

#include <cinttypes>
#include <cstdio>

namespace backupdlg {

StartCheck CheckStart(uint32_t selectedMb, uint64_t freeMb) {
  if (selectedMb == 0) return StartCheck::kNoData;
  // Equality passes: 100 MB selected needs 110 MB free, and 109 gives kNoSpace.
  if (static_cast<uint64_t>(selectedMb) + 10 > freeMb) return StartCheck::kNoSpace;
  return StartCheck::kStart;
}

bool IsValidTime(const SYSTEMTIME& t) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked here, before it indexes kDays below.
  if (t.wYear < 1601 || t.wYear > 9999 || t.wMonth < 1 || t.wMonth > 12) return false;
  // 2000 is a leap year and 1900 is not, so 29 February passes only in the first.
  const bool leap = (t.wYear % 4 == 0 && t.wYear % 100 != 0) || t.wYear % 400 == 0;
  const int days = kDays[t.wMonth - 1] + (t.wMonth == 2 && leap ? 1 : 0);
  return t.wDay >= 1 && t.wDay <= days && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}

std::string TimeText(const SYSTEMTIME& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d.%.2d.%.2d   %.2d:%.2d:%.2d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
  return buf;
}

std::string SizeText(uint64_t mb) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%" PRIu64 " Mbyte", mb);
  return buf;
}

ServerInfoView ServerInfo(const SYSTEMTIME& oldest, const SYSTEMTIME& last, uint32_t size, uint8_t status) {
  ServerInfoView v;
  if (status == 1) {
    v.kind = ServerInfoView::kOtherUser;
    return v;
  }
  // Status 0 with an impossible time falls through to No Data, which still shows the size but
  // leaves selected at 0 and the controls off.
  if (status == 0 && IsValidTime(oldest) && IsValidTime(last)) {
    v.kind = ServerInfoView::kData;
    v.oldest = TimeText(oldest);
    v.last = TimeText(last);
    v.enable = true;
    v.selected = size;
    v.sizeText = SizeText(size);
    return v;
  }
  v.kind = ServerInfoView::kNoData;
  v.oldest = v.last = "No Data";
  v.sizeText = SizeText(size);
  return v;
}

SizeView SelectedSize(uint8_t status, uint32_t size) {
  SizeView v;
  if (status == 0) {
    v.selected = size;
    v.sizeText = SizeText(size);
  } else if (status == 2) {
    // Here 2 gives a zero size and any status other than 0 and 2 counts as the other user, while
    // ServerInfo does so for 1 alone.
    v.sizeText = SizeText(0);
  } else {
    v.otherUser = true;
  }
  return v;
}

EndText EndMessage(int result) {
  switch (result) {
    case 99:
      return {"BackupCompleted", "Backup Completed"};
    case 1:
      return {"BackupCanceled", "Backup Cancled"};
    case 2:
      return {"BackupSomeError", "There is some error in data file. So Canceled."};
    case 3:
      return {"BackupSomeConfigError", "There is some error in config data. So Canceled."};
    case kSessionEnded:
      return {"BackupSessionEnded", "The connection to the server ended, so the remote backup stopped."};
    default:
      return {};
  }
}

RemoteBackupFlow::Phase RemoteBackupFlow::GetPhase() const {
  std::lock_guard<std::mutex> lock(m_cs);
  return m_phase;
}

void RemoteBackupFlow::Start(bool dataChannel) {
  std::lock_guard<std::mutex> lock(m_cs);
  m_bRunning = 1;
  m_bCloseWhenDone = 0;
  m_phase = Phase::kStarting;
  m_bDataChannel = dataChannel;
  m_bReported = false;
  m_nServerStop = 0;
}

bool RemoteBackupFlow::ServerReady() {
  std::lock_guard<std::mutex> lock(m_cs);
  // A go that arrives after Stop finds m_bRunning at 0 and wakes no worker.
  if (m_phase != Phase::kStarting || !m_bRunning) return false;
  if (!m_bDataChannel) return false;  // the server goes on alone; its result ends it
  m_phase = Phase::kTransferring;
  return true;
}

RemoteBackupFlow::Action RemoteBackupFlow::Stop() {
  std::lock_guard<std::mutex> lock(m_cs);
  Action a;
  if (!m_bRunning) return a;
  m_bRunning = 0;
  a.sendCancel = true;
  // A running transfer keeps its phase so that WorkerEnd ends it; otherwise m_bReported stays
  // false and ServerResult or SessionEnded brings the message.
  if (m_phase == Phase::kTransferring)
    a.interruptWorker = true;
  else
    m_phase = Phase::kIdle;  // no data channel yet: the server's answer ends it
  return a;
}

RemoteBackupFlow::Action RemoteBackupFlow::Cancel() {
  std::lock_guard<std::mutex> lock(m_cs);
  Action a;
  // A second press, or one with nothing running, closes without waiting for the worker.
  if (m_bCloseWhenDone || !m_bRunning) {
    a.closeNow = true;
    return a;
  }
  m_bCloseWhenDone = 1;
  m_bRunning = 0;
  a.sendCancel = true;
  if (m_phase == Phase::kTransferring) {
    a.interruptWorker = true;
  } else {
    m_phase = Phase::kIdle;
    // The dialog closes now, so a later server result must find the end already reported and stay
    // silent.
    m_bReported = true;
    a.closeNow = true;
  }
  return a;
}

RemoteBackupFlow::Action RemoteBackupFlow::ServerAbort() {
  std::lock_guard<std::mutex> lock(m_cs);
  Action a;
  // With this set, WorkerEnd closes the dialog once the interrupted transfer has ended.
  m_bCloseWhenDone = 1;
  m_bRunning = 0;
  if (m_phase == Phase::kTransferring) {
    a.interruptWorker = true;
  } else {
    m_phase = Phase::kIdle;
    m_bReported = true;
    a.closeNow = true;
  }
  return a;
}

RemoteBackupFlow::Action RemoteBackupFlow::ServerResult(int result) {
  std::lock_guard<std::mutex> lock(m_cs);
  Action a;
  const bool stops = result == 1 || result == 2 || result == 3;
  switch (m_phase) {
    case Phase::kTransferring:
      // 99 and others: the worker reports the end of the data it copies.
      if (!stops) return a;
      // The first stopping result wins; WorkerEnd shows it in place of the worker's own report.
      if (!m_nServerStop) m_nServerStop = result;
      m_bRunning = 0;
      a.interruptWorker = true;
      return a;
    case Phase::kStarting:
    case Phase::kIdle:
      if (m_bReported) return a;  // the transfer's message is out already
      m_phase = Phase::kIdle;
      m_bRunning = 0;
      m_bReported = true;
      a.ended = true;
      if (stops)
        a.message = result;
      else if (result == 99 && !m_bDataChannel)
        a.message = 0;  // the server's own backup is complete
      else
        a.message = 1;  // nothing was copied
      a.closeNow = m_bCloseWhenDone != 0;
      return a;
  }
  return a;
}

RemoteBackupFlow::Action RemoteBackupFlow::WorkerEnd(const BackupEndReport& end) {
  std::lock_guard<std::mutex> lock(m_cs);
  Action a;
  m_phase = Phase::kIdle;
  m_bRunning = 0;
  m_bReported = true;
  a.ended = true;
  if (m_nServerStop) {
    a.message = m_nServerStop;
  } else {
    a.message = end.report == 99 ? 99 : 1;
    a.writeIni = end.report == 99;
    // Stop and Cancel have already asked for the cancel, so it goes out here only for an end that
    // is neither 99 nor marked stopped.
    a.sendCancel = end.report != 99 && !end.stopped;
  }
  m_nServerStop = 0;
  a.closeNow = m_bCloseWhenDone != 0;
  return a;
}

RemoteBackupFlow::Action RemoteBackupFlow::SessionEnded() {
  std::lock_guard<std::mutex> lock(m_cs);
  Action a;
  // Nothing is waiting for the session: no backup, its end is out, or the
  // worker copies over its own connection.
  if (m_bReported || m_phase == Phase::kTransferring) return a;
  m_phase = Phase::kIdle;
  m_bRunning = 0;
  m_bReported = true;
  m_nServerStop = 0;
  a.ended = true;
  a.message = kSessionEnded;
  a.closeNow = m_bCloseWhenDone != 0;
  return a;
}

}  // namespace backupdlg
