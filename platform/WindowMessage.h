// Messages by number and timers by id, the way the program's windows talk to
// each other, on top of Qt's event loop.
//
// A window that takes messages owns a MessagePort, which gives it a handle
// (HWND). PostMessage may be called from any thread: the message is delivered
// later on the thread the window lives on (the GUI thread), or dropped when the
// window is gone by then. Handles are never reused while the process runs.
//
// This is the program's one way of handing work to the GUI thread: a message
// by number, or a call (PostCall, RunOnWindowThread) that travels in the same
// queue, so calls and messages to one window keep their order.
//
// Qt Core only: the session and the other libraries without windows post
// here. The window bases over Qt Widgets (CWnd, CDialogWnd) are in
// platform/wnd/Wnd.h.
#pragma once
#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/WinTypes.h"

namespace plat {

using HWND = uint32_t;  // 0 is "no window"

// The standard message numbers the program uses.
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_USER = 0x0400;

class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};

class MessagePort : public QObject {
  Q_OBJECT
 public:
  explicit MessagePort(MessageTarget* target);
  ~MessagePort() override;
  HWND hwnd() const { return hwnd_; }
  LRESULT Deliver(UINT msg, WPARAM wParam, LPARAM lParam) { return target_->OnMessage(msg, wParam, lParam); }
  MessageTarget* Target() const { return target_; }

 protected:
  bool event(QEvent* e) override;

 private:
  MessageTarget* target_;
  HWND hwnd_;
};

// Posts a message; false when no window has that handle.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Calls the window's handler at once when called on the window's thread;
// from another thread the message is posted and 0 returned.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
bool IsWindow(HWND hwnd);
// The lowest handle whose target passes match, or 0. match runs while the
// handles are locked: it may look at the target, never post or create one.
HWND FindTarget(const std::function<bool(MessageTarget*)>& match);
// Runs fn later on the window's thread, in order with the messages posted to
// it; false (fn dropped) when no window has that handle. A call still queued
// when the window goes is dropped.
bool PostCall(HWND hwnd, std::function<void()> fn);

// Timers by id: setting an id that runs restarts it with the new period.
class TimerSet : public QObject {
  Q_OBJECT
 public:
  using Callback = std::function<void(uintptr_t)>;
  explicit TimerSet(Callback cb) : cb_(std::move(cb)) {}
  void Set(uintptr_t id, UINT ms);
  bool Kill(uintptr_t id);
  bool IsRunning(uintptr_t id) const { return timers_.count(id) != 0; }

 protected:
  void timerEvent(QTimerEvent* e) override;

 private:
  Callback cb_;
  std::map<uintptr_t, int> timers_;  // our id -> Qt's id
};

}  // namespace plat
