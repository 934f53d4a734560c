// The program's window bases on Qt Widgets: a widget or dialog with a message
// handle (platform/WindowMessage.h) and timers by id, and the search for a
// shown window by its title. GUI thread, except Post and RunOnWindowThread.
#pragma once
#include <QDialog>
#include <QThread>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>

#include "platform/WinTypes.h"
#include "platform/WindowMessage.h"

namespace plat {

// A window base with a message handle and timers: WndT<QWidget>, WndT<QDialog>.
template <class QtBase>
class WndT : public QtBase, public MessageTarget {
 public:
  template <class... Args>
  explicit WndT(Args&&... args)
      : QtBase(std::forward<Args>(args)...), port_(this), timers_([this](uintptr_t id) { OnTimer(id); }) {}

  HWND Hwnd() const { return port_.hwnd(); }
  void SetTimer(uintptr_t id, UINT ms) { timers_.Set(id, ms); }
  bool KillTimer(uintptr_t id) { return timers_.Kill(id); }
  bool IsTimerRunning(uintptr_t id) const { return timers_.IsRunning(id); }
  bool Post(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) { return PostMessage(Hwnd(), msg, wParam, lParam); }
  // Runs fn at once when called on the window's thread, otherwise later on it
  // (PostCall).
  void RunOnWindowThread(std::function<void()> fn) {
    if (QThread::currentThread() == this->thread())
      fn();
    else
      PostCall(Hwnd(), std::move(fn));
  }

  LRESULT OnMessage(UINT, WPARAM, LPARAM) override { return 0; }
  virtual void OnTimer(uintptr_t) {}

 private:
  MessagePort port_;
  TimerSet timers_;
};

using CWnd = WndT<QWidget>;
using CDialogWnd = WndT<QDialog>;

// A shown top-level window of this process whose title is exactly title, or 0.
// GUI thread only.
HWND FindWindow(const std::string& title);

}  // namespace plat
