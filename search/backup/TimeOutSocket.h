// A blocking stream socket whose calls give up after TimeOut seconds without
// progress (POSIX socket and poll). ShutDown from another thread wakes a call
// that waits, which then fails at once.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "search/backup/BackupStream.h"

class CTimeOutSocket : public backup::IByteSource {
 public:
  CTimeOutSocket() = default;
  ~CTimeOutSocket() override;
  CTimeOutSocket(const CTimeOutSocket&) = delete;
  CTimeOutSocket& operator=(const CTimeOutSocket&) = delete;

  // A TCP stream socket; false (LastError set) when none can be made.
  bool Create();
  // Connects within the time-out; host is a dotted address or a name.
  bool Connect(const std::string& host, uint16_t port);
  // Waits until the socket is readable, then takes what it holds, at most
  // len: bytes received (> 0), 0 when the peer closed, -1 on an error, a
  // shut socket or the time-out (TimedOut then set).
  long Receive(void* buf, size_t len, int flags);
  // Sends the whole length: len, 0 for an empty buffer, -1 on failure.
  long Send(const void* buf, size_t len, int flags = 0);
  // One send once writable: bytes sent or -1.
  long SendChunk(const void* buf, size_t len, int flags = 0);
  // Any thread: ends a waiting call and every later one.
  void ShutDown();
  void Close();

  bool TimedOut() const { return m_bTimedOut != 0; }
  int LastError() const { return m_nError; }
  // Milliseconds without progress before a call gives up (30 s).
  void SetTimeOutMs(int ms) { m_nTimeOutMs = ms; }
  int TimeOutMs() const { return m_nTimeOutMs; }

  // IByteSource
  long Receive(void* buf, size_t n) override { return Receive(buf, n, 0); }

 private:
  // Waits until the socket is ready for events; false on the time-out, an
  // error or a shut socket.
  bool WaitReady(short events);

  std::mutex m_cs;  // the descriptor against ShutDown and Close
  std::atomic<int> m_fd{-1};
  std::atomic<bool> m_bShut{false};
  int m_bTimedOut = 0;
  int m_nError = 0;
  int m_nTimeOutMs = 30000;
};
