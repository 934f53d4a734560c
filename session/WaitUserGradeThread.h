// The wait for the server's answer to a user-grade request, on a worker
// thread of its own so that the GUI thread never blocks: the thread waits on
// the grade event (set by the SVR_USER_GRADE handler) for at most 5 s, or
// without limit on a modem session, and posts WM_USER_GRADE_RESULT to the
// main frame with WAIT_OBJECT_0 (answered) or WAIT_TIMEOUT and the grade.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/WinTypes.h"
#include "platform/WindowMessage.h"

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr int kUserGradeWaitMs = 5000;

// A manual-reset event that starts non-signalled.
class CGradeEvent {
 public:
  void Set();
  void Reset();
  bool IsSet() const;
  // True once set; false after ms (ms < 0: no limit) or when cancelled.
  bool Wait(int ms);
  // Wakes every waiter without setting the event; later waits return at once.
  void Cancel();

 private:
  mutable std::mutex m_;
  std::condition_variable cv_;
  bool set_ = false;
  bool cancelled_ = false;
};

class CWaitUserGradeThread {
 public:
  // Results go to resultWnd; isModem is asked when a wait starts.
  CWaitUserGradeThread(plat::HWND resultWnd, std::function<bool()> isModem);
  ~CWaitUserGradeThread();  // ends a running wait and joins the thread
  CWaitUserGradeThread(const CWaitUserGradeThread&) = delete;
  CWaitUserGradeThread& operator=(const CWaitUserGradeThread&) = delete;

  bool Start();
  void SetEvent(std::shared_ptr<CGradeEvent> event);
  // Queues a thread message (WM_WAIT_USER_GRADE: lParam = the grade); false
  // when the thread does not run.
  bool PostThreadMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // Waits and posts the result (runs on the thread).
  void OnWaitUserGrade(LPARAM grade);

  // The limit of a wait on a session that is not a modem session (tests).
  static void SetWaitLimitMs(int ms);
  static int WaitLimitMs();

 private:
  struct Msg {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  void Run();

  plat::HWND m_hResultWnd;
  std::function<bool()> m_isModem;
  std::shared_ptr<CGradeEvent> m_pEvent;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::deque<Msg> m_queue;
  bool m_bQuit = false;
  std::thread m_thread;
};

// One user-grade wait at a time: what the main frame does to ask for a grade
// and what the grade handler and the result handler do with the wait.
class CUserGradeWait {
 public:
  ~CUserGradeWait();
  // Starts a wait for the grade and then sends the request. A request made
  // while a wait exists, or whose thread cannot start, is dropped (false).
  bool Start(uint32_t grade, plat::HWND resultWnd, std::function<bool()> isModem,
             const std::function<void(uint32_t)>& sendRequest);
  // The server answered: sets the event of a running wait. False when no
  // wait exists.
  bool SignalAnswer();
  bool Waiting() const;
  // Ends the wait's thread (the result handler, and disconnects).
  void End();

 private:
  mutable std::mutex m_mutex;
  std::unique_ptr<CWaitUserGradeThread> m_pThread;
  std::shared_ptr<CGradeEvent> m_pEvent;
};
