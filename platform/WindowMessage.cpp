/*
 * Carries numbered messages and calls to windows as Qt events, using a locked table from handle to
 * port. A port enters the table when built and leaves it when destroyed; posting looks the handle
 * up and queues an event, which MessagePort::event later unpacks on the port's thread. TimerSet
 * stands apart and translates the caller's timer ids to Qt's.
 */
#include "platform/WindowMessage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimerEvent>
#include <atomic>
#include <mutex>
#include <unordered_map>

namespace plat {
namespace {

QEvent::Type MessageEventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

class MessageEvent : public QEvent {
 public:
  MessageEvent(UINT m, WPARAM w, LPARAM l) : QEvent(MessageEventType()), msg(m), wParam(w), lParam(l) {}
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

QEvent::Type CallEventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

class CallEvent : public QEvent {
 public:
  explicit CallEvent(std::function<void()> f) : QEvent(CallEventType()), fn(std::move(f)) {}
  std::function<void()> fn;
};

// Guards the handle table. It is not recursive, so code run under it must not post, send, or
// create or destroy a port.
std::mutex g_mu;
std::unordered_map<HWND, MessagePort*>& Ports() {
  static std::unordered_map<HWND, MessagePort*> ports;
  return ports;
}
// Starts above 0, which means "no window".
std::atomic<HWND> g_nextHandle{0x1000};

}  // namespace

MessagePort::MessagePort(MessageTarget* target) : target_(target), hwnd_(g_nextHandle.fetch_add(1)) {
  std::lock_guard<std::mutex> lock(g_mu);
  Ports()[hwnd_] = this;
}

MessagePort::~MessagePort() {
  std::lock_guard<std::mutex> lock(g_mu);
  Ports().erase(hwnd_);
}

bool MessagePort::event(QEvent* e) {
  if (e->type() == MessageEventType()) {
    auto* m = static_cast<MessageEvent*>(e);
    target_->OnMessage(m->msg, m->wParam, m->lParam);
    return true;
  }
  if (e->type() == CallEventType()) {
    auto* c = static_cast<CallEvent*>(e);
    if (c->fn) c->fn();
    return true;
  }
  return QObject::event(e);
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> lock(g_mu);
  auto it = Ports().find(hwnd);
  if (it == Ports().end()) return false;
  // Queued under the lock: the port's destructor needs the same lock to leave the table, so the
  // pointer stays valid here. Qt takes ownership of the event.
  QCoreApplication::postEvent(it->second, new MessageEvent(msg, wParam, lParam));
  return true;
}

bool PostCall(HWND hwnd, std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(g_mu);
  auto it = Ports().find(hwnd);
  if (it == Ports().end()) return false;
  QCoreApplication::postEvent(it->second, new CallEvent(std::move(fn)));
  return true;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MessagePort* port = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    auto it = Ports().find(hwnd);
    if (it == Ports().end()) return 0;
    port = it->second;
    if (port->thread() != QThread::currentThread()) {
      QCoreApplication::postEvent(port, new MessageEvent(msg, wParam, lParam));
      return 0;
    }
  }
  // The lock is released by now, so the handler may itself post messages or create windows.
  return port->Deliver(msg, wParam, lParam);
}

bool IsWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_mu);
  return Ports().count(hwnd) != 0;
}

HWND FindTarget(const std::function<bool(MessageTarget*)>& match) {
  std::lock_guard<std::mutex> lock(g_mu);
  HWND best = 0;
  // The table has no order, so all handles are visited; match is asked only about those lower than
  // the best so far.
  for (const auto& [hwnd, port] : Ports()) {
    if ((!best || hwnd < best) && match(port->Target())) best = hwnd;
  }
  return best;
}

void TimerSet::Set(uintptr_t id, UINT ms) {
  // Without this the old Qt timer would keep running with no entry to stop it by.
  Kill(id);
  timers_[id] = startTimer(static_cast<int>(ms), Qt::PreciseTimer);
}

bool TimerSet::Kill(uintptr_t id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return false;
  killTimer(it->second);
  timers_.erase(it);
  return true;
}

void TimerSet::timerEvent(QTimerEvent* e) {
  for (auto& [id, qtId] : timers_) {
    if (qtId == e->timerId()) {
      // The callback may set or kill timers and so erase this entry; hence the copied id and the
      // return straight after the call.
      uintptr_t ourId = id;
      cb_(ourId);
      return;
    }
  }
}

}  // namespace plat
