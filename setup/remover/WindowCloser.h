// Asks the top-level windows of some titles to close, one title after the
// other: a window with the exact title gets WM_CLOSE again every retry period
// until no window has that title, or it is given up after a time. A title
// with no window at all, and a window given up, are noted in the journal.
#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "setup/common/SetupJournal.h"

namespace setup {

class WindowCloser : public QObject {
 public:
  WindowCloser(int retryMs, int giveUpMs, SetupJournal journal);

  // done runs once every title is dealt with (at once when none has a window).
  void Start(std::vector<std::string> titles, std::function<void()> done);
  bool IsRunning() const { return m_bRunning; }

 private:
  void NextTitle();
  void Retry();

  int m_nRetryMs;
  int m_nGiveUpMs;
  SetupJournal m_Journal;
  std::vector<std::string> m_Titles;
  size_t m_nCurrent = 0;
  std::function<void()> m_Done;
  QTimer m_Timer;
  QElapsedTimer m_Asking;
  bool m_bRunning = false;
};

}  // namespace setup
