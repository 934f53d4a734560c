/*
 * Waits for the server's answer to a grade request on a worker thread and posts the outcome to a
 * window. CUserGradeWait starts the worker, queues the wait and then sends the request;
 * SignalAnswer sets the event that the worker sleeps on. The wait object stays occupied after the
 * result is posted, until End joins the worker.
 */
#include "session/WaitUserGradeThread.h"

#include <chrono>

#include "session/FrameLink.h"

namespace {
std::atomic<int> g_waitLimitMs{kUserGradeWaitMs};
}

// ---- CGradeEvent -------------------------------------------------------------

void CGradeEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(m_);
    set_ = true;
  }
  // The flag stays set until Reset, so an answer that comes before Wait begins is not lost.
  cv_.notify_all();
}

void CGradeEvent::Reset() {
  std::lock_guard<std::mutex> lock(m_);
  set_ = false;
}

bool CGradeEvent::IsSet() const {
  std::lock_guard<std::mutex> lock(m_);
  return set_;
}

bool CGradeEvent::Wait(int ms) {
  std::unique_lock<std::mutex> lock(m_);
  // The predicate covers spurious wake-ups and a flag set beforehand. A negative ms waits without
  // limit, until Set or Cancel.
  auto ready = [this] { return set_ || cancelled_; };
  if (ms < 0)
    cv_.wait(lock, ready);
  else
    cv_.wait_for(lock, std::chrono::milliseconds(ms), ready);
  // Cancel alone gives false, just as a timeout does; the caller tells them apart by its own quit
  // flag.
  return set_;
}

void CGradeEvent::Cancel() {
  {
    std::lock_guard<std::mutex> lock(m_);
    cancelled_ = true;
  }
  cv_.notify_all();
}

// ---- CWaitUserGradeThread ------------------------------------------------------

CWaitUserGradeThread::CWaitUserGradeThread(plat::HWND resultWnd, std::function<bool()> isModem)
    : m_hResultWnd(resultWnd), m_isModem(std::move(isModem)) {}

CWaitUserGradeThread::~CWaitUserGradeThread() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bQuit = true;
    // Quit is set before the cancel and under the same lock, so a worker woken by it finds m_bQuit
    // set and posts nothing. Without the cancel, the join could hang on an unlimited modem wait.
    if (m_pEvent) m_pEvent->Cancel();
  }
  m_cv.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void CWaitUserGradeThread::SetWaitLimitMs(int ms) { g_waitLimitMs = ms; }
int CWaitUserGradeThread::WaitLimitMs() { return g_waitLimitMs; }

bool CWaitUserGradeThread::Start() {
  if (m_thread.joinable()) return false;
  try {
    m_thread = std::thread([this] { Run(); });
  } catch (...) {
    return false;
  }
  return true;
}

void CWaitUserGradeThread::SetEvent(std::shared_ptr<CGradeEvent> event) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pEvent = std::move(event);
}

bool CWaitUserGradeThread::PostThreadMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_thread.joinable() || m_bQuit) return false;
    m_queue.push_back({msg, wParam, lParam});
  }
  m_cv.notify_all();
  return true;
}

void CWaitUserGradeThread::Run() {
  for (;;) {
    Msg msg;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_cv.wait(lock, [this] { return m_bQuit || !m_queue.empty(); });
      // Quit comes before the queue: messages still waiting are dropped.
      if (m_bQuit) return;
      msg = m_queue.front();
      m_queue.pop_front();
    }
    if (msg.msg == WM_WAIT_USER_GRADE) OnWaitUserGrade(msg.lParam);
  }
}

void CWaitUserGradeThread::OnWaitUserGrade(LPARAM grade) {
  std::shared_ptr<CGradeEvent> event;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The local reference keeps the event alive during the wait, which runs without m_mutex so
    // that the destructor can get in to cancel it.
    event = m_pEvent;
  }
  bool modem = m_isModem && m_isModem();
  bool answered = event && event->Wait(modem ? -1 : g_waitLimitMs.load());
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bQuit) return;  // ended while waiting: nobody wants the result
  }
  plat::PostMessage(m_hResultWnd, WM_USER_GRADE_RESULT, answered ? WAIT_OBJECT_0 : WAIT_TIMEOUT,
                    static_cast<LPARAM>(grade & 0xFFFF));
}

// ---- CUserGradeWait -------------------------------------------------------------

CUserGradeWait::~CUserGradeWait() { End(); }

bool CUserGradeWait::Start(uint32_t grade, plat::HWND resultWnd, std::function<bool()> isModem,
                           const std::function<void(uint32_t)>& sendRequest) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pThread) return false;  // one wait at a time
    auto event = std::make_shared<CGradeEvent>();
    auto thread = std::make_unique<CWaitUserGradeThread>(resultWnd, std::move(isModem));
    // The event must be in place before the message is posted, since the worker may handle it at
    // once and a missing event counts as a timeout.
    thread->SetEvent(event);
    if (!thread->Start() || !thread->PostThreadMessage(WM_WAIT_USER_GRADE, 0, static_cast<LPARAM>(grade & 0xFFFF)))
      return false;
    m_pEvent = std::move(event);
    m_pThread = std::move(thread);
  }
  // Sent last, when SignalAnswer can already find the event, so even an immediate answer counts.
  // It runs outside the lock because SignalAnswer takes the same mutex.
  if (sendRequest) sendRequest(grade);
  return true;
}

bool CUserGradeWait::SignalAnswer() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_pEvent) return false;
  m_pEvent->Set();
  return true;
}

bool CUserGradeWait::Waiting() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pThread != nullptr;
}

void CUserGradeWait::End() {
  std::unique_ptr<CWaitUserGradeThread> thread;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    thread = std::move(m_pThread);
    m_pEvent.reset();
  }
  // SignalAnswer and Waiting therefore stay responsive during the join. A second End finds null
  // and does nothing.
  thread.reset();  // joins outside the lock
}
