// "Remote Backup Event": the auto-reset event with which the remote backup
// dialog wakes its worker. A Set wakes one wait; a Set without a waiter stays
// until the next wait takes it.
//
// Threads: the dialog Sets it on the GUI thread; the worker thread Waits on
// it. The mutex guards the signalled flag, which the condition variable
// waits on.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

class CBackupEvent {
 public:
  static constexpr const char* kName = "Remote Backup Event";

  void Set() {
    {
      std::lock_guard<std::mutex> lock(m_cs);
      m_bSignalled = true;
    }
    m_cv.notify_one();
  }
  // True when signalled within ms (and the signal is taken).
  bool Wait(int ms) {
    std::unique_lock<std::mutex> lock(m_cs);
    if (!m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_bSignalled; })) return false;
    m_bSignalled = false;
    return true;
  }
  void Reset() {
    std::lock_guard<std::mutex> lock(m_cs);
    m_bSignalled = false;
  }

 private:
  std::mutex m_cs;
  std::condition_variable m_cv;
  bool m_bSignalled = false;
};
