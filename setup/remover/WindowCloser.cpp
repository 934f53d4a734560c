/*
 * Works through the titles one at a time without blocking the event loop. NextTitle posts a close
 * to the first title that has a window and arms a single-shot timer; Retry then asks again or
 * moves on to the next title. List, position and callback are members, so the object holds one run
 * at a time.
 */
#include "setup/remover/WindowCloser.h"

#include "platform/wnd/Wnd.h"

namespace setup {

WindowCloser::WindowCloser(int retryMs, int giveUpMs, SetupJournal journal)
    : m_nRetryMs(retryMs), m_nGiveUpMs(giveUpMs), m_Journal(std::move(journal)) {
  m_Timer.setSingleShot(true);
  connect(&m_Timer, &QTimer::timeout, this, [this] { Retry(); });
}

void WindowCloser::Start(std::vector<std::string> titles, std::function<void()> done) {
  m_Titles = std::move(titles);
  m_Done = std::move(done);
  m_nCurrent = 0;
  m_bRunning = true;
  NextTitle();
}

void WindowCloser::NextTitle() {
  while (m_nCurrent < m_Titles.size()) {
    const std::string& title = m_Titles[m_nCurrent];
    const plat::HWND hwnd = plat::FindWindow(title);
    if (hwnd) {
      plat::PostMessage(hwnd, plat::WM_CLOSE);
      m_Asking.start();
      m_Timer.start(m_nRetryMs);
      return;
    }
    m_Journal.Note("window \"" + title + "\": none found");
    ++m_nCurrent;
  }
  m_bRunning = false;
  if (m_Done) {
    // Moved to a local first, so the callback may call Start again without overwriting the
    // function being executed.
    std::function<void()> done = std::move(m_Done);
    m_Done = nullptr;
    done();
  }
}

void WindowCloser::Retry() {
  const std::string& title = m_Titles[m_nCurrent];
  const plat::HWND hwnd = plat::FindWindow(title);
  // The time counts from the first request for this title: with a 500 ms retry and a 2000 ms
  // limit, the check at about 2000 ms gives up.
  if (hwnd && m_Asking.elapsed() >= m_nGiveUpMs) {
    m_Journal.Note("window \"" + title + "\": still open after " + std::to_string(m_nGiveUpMs) + " ms, given up");
  } else if (hwnd) {
    plat::PostMessage(hwnd, plat::WM_CLOSE);
    m_Timer.start(m_nRetryMs);
    return;
  }
  ++m_nCurrent;
  NextTitle();
}

}  // namespace setup
