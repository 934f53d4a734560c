// The simulator's remote backup. Info (60) gives SVR_BACKUP_INFO (188) with
// the recording plan's first and last recorded time (status 1 while set
// busy); range (61) gives SVR_BACKUP_SIZE (189) with the megabytes of the
// period (status 2 when it holds nothing); start (62) gives SVR_BACKUP_GO
// (190), after which the data port serves the period's stream to the next
// connection: the count, one entry per camera and hour (tools/recplan
// BackupPlan.h), and once it is all written SVR_BACKUP_RESULT (192) with 99
// on the session. Cancel (63) ends a transfer and answers 192 with 1.
//
// A type-8 server backs up on its own: its start is answered with 190 and at
// once with 192 and the backup's result (99 unless set), and its data port
// serves nothing. SetResult makes the other types answer a start with 192
// and that result instead of 190 (no data); SendResult sends 192 with a
// result to the client whose backup runs and then ends its stream.
//
// The data port listens on the simulator's address (Options::backupPort, 0
// a free port). Misbehaviour shapes the stream for the reliability tests.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/recplan/BackupPlan.h"

namespace dvrsim {

class Simulator;

enum class BackupMisbehave {
  kNone,
  kByteByByte,      // one byte per write
  kCloseInPayload,  // the connection closes halfway through the second payload
  kCloseBetween,    // it closes after the first payload, before the next entry
  kStall,           // half the stream, then silence until cancelled
  kCountBeyond,     // the count announces more entries than follow
  kSizeBeyond,      // the first payload's size is 1 MB more than the rest of the stream
};
const char* BackupMisbehaveName(BackupMisbehave m);
bool ParseBackupMisbehave(const std::string& name, BackupMisbehave* out);

class BackupModule {
 public:
  struct Counters {
    int infos = 0, ranges = 0, starts = 0, cancels = 0, connections = 0, streamsDone = 0;
  };

  BackupModule(Simulator& sim, const recplan::RecordingPlan& plan, std::string bindAddress, uint16_t port);
  ~BackupModule();

  // Opens the data port; false when it cannot listen (StartError: errno).
  bool Start();
  int StartError() const { return m_nStartError; }
  void Stop();
  uint16_t DataPort() const { return m_nPort; }

  void SetBusy(bool busy) { m_bBusy = busy; }
  void SetMisbehave(BackupMisbehave m) { m_misbehave = m; }
  // The result a started backup ends with (0-255), or kNoResult: a type-8
  // server's own backup ends with 99, the others send their data.
  static constexpr int kNoResult = -1;
  void SetResult(int result) { m_nResult = result; }
  // SVR_BACKUP_RESULT now to the client of the backup that runs (or ran
  // last); its stream, if one is being served, ends kResultToEndMs later.
  // False without one.
  static constexpr int kResultToEndMs = 500;
  bool SendResult(uint8_t result);
  Counters GetCounters() const;
  // The stream the period of the last range asks for, as the data port sends it.
  std::vector<uint8_t> StreamFor(const std::vector<recplan::BackupEntry>& entries) const;

 private:
  void OnInfo(uint32_t player);
  void OnRange(uint32_t player, const uint8_t* rec, size_t n);
  void OnStart(uint32_t player);
  void OnCancel(uint32_t player);
  void AcceptLoop();
  void Serve(int fd, uint32_t player, std::vector<uint8_t> bytes, size_t closeAt, bool stall);
  bool Cancelled(uint32_t generation) const;

  Simulator& m_sim;
  const recplan::RecordingPlan& m_plan;
  std::string m_strBind;
  uint16_t m_nPort;
  int m_nStartError = 0;
  std::atomic<bool> m_bBusy{false};
  std::atomic<BackupMisbehave> m_misbehave{BackupMisbehave::kNone};
  std::atomic<int> m_nResult{kNoResult};

  mutable std::mutex m_cs;
  std::condition_variable m_cv;
  Counters m_counters;
  std::vector<recplan::BackupEntry> m_entries;  // of the last range asked
  uint32_t m_nRangePlayer = 0;
  bool m_bPending = false;     // a start waits for its data connection
  uint32_t m_nPlayer = 0;      // whose transfer
  bool m_bHasPlayer = false;   // a backup was started
  uint32_t m_nGeneration = 0;  // bumped by every cancel and stop
  bool m_bStopping = false;
  int m_listen = -1;
  std::thread m_acceptThread;
  std::vector<std::thread> m_serveThreads;
};

}  // namespace dvrsim
