/*
 * Runs one framed TCP connection on a detached thread: connect or adopt, then a poll loop that
 * reads, writes, checks time limits and reports the end. Other threads reach it through Send,
 * Close and SetSilent, which change shared state under mu_ (or the atomic silent_) and wake the
 * loop. Received bytes gather in in_ and are cut into frames for onFrame on the transport thread;
 * outgoing frames go straight to the socket or wait in queue_. Every way out passes through
 * Finish, which hands the reason to onClosed.
 */
#include "platform/dp/Connection.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/ByteIO.h"

namespace plat::dp {
namespace {

// A peer that does not read: past this much queued data the connection is
// counted as lost rather than growing without end.
constexpr size_t kMaxQueuedBytes = 64u * 1024 * 1024;
constexpr size_t kReadChunk = 64 * 1024;

}  // namespace

Connection::Connection(Events events) : events_(std::move(events)) {}

Connection::~Connection() { net::CloseFd(fd_); }

std::shared_ptr<Connection> Connection::Connect(const std::string& host, uint16_t port, Events events) {
  std::shared_ptr<Connection> c(new Connection(std::move(events)));
  // Entered before the thread exists, so it never runs unentered. The lambda's own reference to c
  // keeps the object alive until Run returns, even if the caller drops its pointer.
  ThreadRegistry::Enter();
  std::thread([c, host, port] {
    c->Run(host, port);
    ThreadRegistry::Leave();
  }).detach();
  return c;
}

// Takes over fd, which the connection closes from now on. With fd_ already set, Run skips
// DoConnect and ignores the empty host and zero port.
std::shared_ptr<Connection> Connection::Adopt(int fd, uint32_t peerAddr, Events events) {
  std::shared_ptr<Connection> c(new Connection(std::move(events)));
  c->fd_ = fd;
  c->peerAddr_ = peerAddr;
  net::SetNonBlocking(fd);
  ThreadRegistry::Enter();
  std::thread([c] {
    c->Run(std::string(), 0);
    ThreadRegistry::Leave();
  }).detach();
  return c;
}

bool Connection::Send(uint8_t kind, const uint8_t* body, size_t n) {
  if (n > wire::kMaxFrameBody || (n && !body)) return false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (closing_ || finished_) return false;
    if (queuedBytes_ + n > kMaxQueuedBytes) {
      // The frame is discarded but the call still returns true; the loss is reported through
      // onClosed(kLost) once the loop sees overflow_.
      overflow_ = true;
    } else {
      wire::Bytes frame = wire::Frame(kind, body, n);
      lastQueued_ = NowMs();
      // Nothing waiting before it: written from this thread at once, and the
      // transport thread is woken only for what the socket did not take.
      if (connected_ && queue_.empty() && !silent_) {
        // mu_ stays held during the write, so frames from several threads cannot mix on the
        // stream. An error counts as nothing written: the frame is queued and the transport thread
        // meets the error itself.
        const ssize_t w = ::send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        const size_t written = w > 0 ? static_cast<size_t>(w) : 0;
        if (written == frame.size()) return true;
        queueOffset_ = written;  // the rest is the queue's front
      }
      // Counts the whole frame even if part of it has gone out; WriteSome subtracts the same full
      // size when the frame is finished.
      queuedBytes_ += frame.size();
      queue_.push_back(std::move(frame));
    }
  }
  waker_.Wake();
  return true;
}

void Connection::Close(bool orderly, const wire::Bytes& terminateData) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The first call decides: a later one cannot turn an orderly close into an abrupt one or queue
    // a second TERMINATE. Finish sets closing_ too, so closing an ended connection does nothing.
    if (closing_) return;
    closing_ = true;
    orderly_ = orderly;
    if (orderly) {
      queue_.push_back(
          wire::Frame(wire::kTerminate, terminateData.data(), std::min(terminateData.size(), wire::kMaxConnectData)));
      queuedBytes_ += queue_.back().size();
    }
  }
  waker_.Wake();
}

void Connection::SetSilent(bool silent) {
  silent_ = silent;
  waker_.Wake();
}

std::string Connection::PeerAddress() const { return net::DottedAddress(peerAddr_); }

bool Connection::DoConnect(const std::string& host, uint16_t port) {
  const Timings t = GetTimings();
  uint32_t addr = 0;
  if (!net::Resolve(host, &addr)) return false;
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return false;
  net::SetNonBlocking(fd_);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = addr;
  peerAddr_ = addr;
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return true;
  if (errno != EINPROGRESS) return false;
  const int64_t deadline = NowMs() + t.connectTimeoutMs;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (closing_) return false;
    }
    int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd p[2] = {{fd_, POLLOUT, 0}, {waker_.fd(), POLLIN, 0}};
    // Waits in slices of at most 200 ms: with 450 ms left it polls for 200, with 120 left for 120.
    // Close wakes it sooner, and closing_ is checked again at the top.
    int r = poll(p, 2, static_cast<int>(std::min<int64_t>(left, 200)));
    if (r < 0 && errno != EINTR) return false;
    if (p[1].revents) waker_.Drain();
    if (p[0].revents) {
      int err = 0;
      socklen_t len = sizeof err;
      // Readiness only says that the attempt is over; SO_ERROR says whether it succeeded.
      getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
      return err == 0;
    }
  }
}

void Connection::Run(std::string host, uint16_t port) {
  if (fd_ < 0 && !DoConnect(host, port)) {
    bool local;
    {
      // A Close during the connect also makes DoConnect return false; closing_ tells the two cases
      // apart.
      std::lock_guard<std::mutex> lock(mu_);
      local = closing_;
    }
    Finish(local ? CloseReason::kLocal : CloseReason::kConnectFailed);
    return;
  }
  int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

  lastReceived_ = NowMs();
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (lastQueued_ == 0) lastQueued_ = NowMs();
    // From here Send may write to fd_ itself. Frames queued during the connect keep it off that
    // path until the loop has flushed them, which preserves their order.
    connected_ = true;
  }
  int64_t closeDeadline = 0;

  while (!finished_) {
    const Timings t = GetTimings();
    const int64_t now = NowMs();
    bool closing, orderly, wantWrite, overflow;
    {
      std::lock_guard<std::mutex> lock(mu_);
      closing = closing_;
      orderly = orderly_;
      overflow = overflow_;
      // Keep-alive when this side has been quiet.
      if (!closing && !silent_ && queue_.empty() && now - lastQueued_ >= t.keepAliveMs) {
        // Needed only with an empty queue, since waiting frames will themselves show the peer that
        // this side is alive.
        queue_.push_back(wire::Frame(wire::kKeepAlive, nullptr, 0));
        queuedBytes_ += queue_.back().size();
        lastQueued_ = now;
      }
      // Closing overrides silence, so an orderly close still flushes its queue and TERMINATE.
      wantWrite = !queue_.empty() && (!silent_ || closing);
    }
    if (overflow) {
      Finish(CloseReason::kLost);
      break;
    }
    if (closing) {
      if (!orderly) {
        Finish(CloseReason::kLocal);
        break;
      }
      // Set once, on the first pass that sees the close. With closeFlushMs at 1000 and now at
      // 5000, whatever is still unsent at 6000 is given up.
      if (closeDeadline == 0) closeDeadline = now + t.closeFlushMs;
      if (!wantWrite || now >= closeDeadline) {
        shutdown(fd_, SHUT_WR);
        Finish(CloseReason::kLocal);
        break;
      }
    }
    if (!closing && now - lastReceived_ >= t.silenceLimitMs) {
      Finish(CloseReason::kLost);
      break;
    }

    pollfd p[2] = {{fd_, static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0}, {waker_.fd(), POLLIN, 0}};
    // The 50 ms limit lets the keep-alive, silence and flush times be checked even when neither
    // the socket nor the waker stirs.
    int r = poll(p, 2, 50);
    if (r < 0) {
      if (errno == EINTR) continue;
      Finish(CloseReason::kLost);
      break;
    }
    if (p[1].revents) waker_.Drain();
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      if (!ReadSome()) break;
    }
    if (!finished_ && (p[0].revents & POLLOUT)) {
      if (!WriteSome()) break;
    }
  }
  // Finish has already set closing_ under mu_, so no Send can still be using this descriptor.
  net::CloseFd(fd_);
}

bool Connection::ReadSome() {
  // The buffer keeps its size between reads (no clearing of a fresh chunk
  // on every read); inLen_ bytes of it are data, from inOff_ on unread.
  if (inOff_ > inLen_ / 2) {
    // Moves the unread tail to the front only when more than half has been consumed: with inLen_
    // 100 and inOff_ 60, 40 bytes move; with inOff_ 50, none do.
    std::memmove(in_.data(), in_.data() + inOff_, inLen_ - inOff_);
    inLen_ -= inOff_;
    inOff_ = 0;
  }
  if (in_.size() - inLen_ < kReadChunk) in_.resize(inLen_ + kReadChunk);
  const ssize_t r = recv(fd_, in_.data() + inLen_, kReadChunk, 0);
  if (r < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
    Finish(CloseReason::kLost);
    return false;
  }
  if (r == 0) {
    bool local;
    {
      std::lock_guard<std::mutex> lock(mu_);
      local = closing_;
    }
    Finish(local ? CloseReason::kLocal : CloseReason::kLost);
    return false;
  }
  inLen_ += static_cast<size_t>(r);
  lastReceived_ = NowMs();
  return ParseFrames();
}

bool Connection::ParseFrames() {
  for (;;) {
    wire::FrameView f;
    const wire::FrameCut cut = wire::CutFrame(in_.data() + inOff_, inLen_ - inOff_, &f);
    if (cut == wire::FrameCut::kNeedMore) break;
    if (cut == wire::FrameCut::kBad) {
      Finish(CloseReason::kLost);  // malformed: the stream cannot be trusted
      return false;
    }
    const uint8_t kind = f.kind;
    const uint8_t* body = f.body;
    const size_t n = f.size;
    // Advanced before the callback, while body still points into in_; the buffer is not moved or
    // resized until the next ReadSome.
    inOff_ += f.consumed;
    if (kind == wire::kKeepAlive) continue;
    if (kind == wire::kTerminate) {
      Finish(CloseReason::kTerminated, body, std::min(n, wire::kMaxConnectData));
      return false;
    }
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (closing_) continue;  // nothing is delivered once this side closes
    }
    if (events_.onFrame) events_.onFrame(kind, body, n);
    if (finished_) return false;
  }
  if (inOff_ == inLen_) inLen_ = inOff_ = 0;
  return true;
}

bool Connection::WriteSome() {
  std::unique_lock<std::mutex> lock(mu_);
  while (!queue_.empty()) {
    const wire::Bytes& front = queue_.front();
    ssize_t w = ::send(fd_, front.data() + queueOffset_, front.size() - queueOffset_, MSG_NOSIGNAL);
    if (w < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
      bool local = closing_;
      // Finish locks mu_ itself, so holding it here would deadlock.
      lock.unlock();
      Finish(local ? CloseReason::kLocal : CloseReason::kLost);
      return false;
    }
    // If Send got 400 bytes of a 1000-byte frame out, this pass offers 600; when 250 are taken the
    // offset becomes 650 and the rest waits for POLLOUT.
    queueOffset_ += static_cast<size_t>(w);
    if (queueOffset_ < front.size()) return true;
    queuedBytes_ -= front.size();
    queue_.pop_front();
    queueOffset_ = 0;
  }
  return true;
}

void Connection::Finish(CloseReason reason, const uint8_t* data, size_t n) {
  if (finished_) return;
  finished_ = true;
  {
    std::lock_guard<std::mutex> lock(mu_);
    closing_ = true;
    queue_.clear();
    queuedBytes_ = 0;
  }
  Events ev;
  // Moved out so that the callbacks, and whatever they captured, are released when Finish returns,
  // not when the connection is destroyed.
  std::swap(ev, events_);
  if (ev.onClosed) ev.onClosed(reason, data, n);
}

}  // namespace plat::dp
