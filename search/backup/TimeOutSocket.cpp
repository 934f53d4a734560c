/*
 * Gives blocking calls with a time-out on top of a non-blocking TCP descriptor. Connect, Receive
 * and SendChunk build on WaitReady, which polls until the socket is ready, shut or out of time.
 * Create must come first, and it also clears an earlier ShutDown. ShutDown and Close share m_cs,
 * so the descriptor is not closed between ShutDown's test and its use; the waiting calls do not
 * hold that lock.
 */
#include "search/backup/TimeOutSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

CTimeOutSocket::~CTimeOutSocket() { Close(); }

bool CTimeOutSocket::Create() {
  Close();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    m_nError = errno;
    return false;
  }
  std::lock_guard<std::mutex> lock(m_cs);
  m_fd = fd;
  m_bShut = false;
  m_bTimedOut = 0;
  return true;
}

// The time-out restarts with each call, so it limits the silence, not the whole transfer. With
// 30000 ms it polls in slices of 200; with 50 ms left the last slice is 50. An interrupted or
// empty poll just loops, with the time still counted from start.
bool CTimeOutSocket::WaitReady(short events) {
  const int64_t start = NowMs();
  for (;;) {
    if (m_bShut) {
      m_nError = ECONNABORTED;
      return false;
    }
    const int fd = m_fd;
    if (fd < 0) {
      m_nError = EBADF;
      return false;
    }
    const int64_t left = m_nTimeOutMs - (NowMs() - start);
    if (left <= 0) {
      m_bTimedOut = 1;
      m_nError = ECONNABORTED;
      return false;
    }
    pollfd p{fd, events, 0};
    // Short slices so that a shut socket is noticed even where shutdown
    // does not wake poll.
    const int r = ::poll(&p, 1, static_cast<int>(left < 200 ? left : 200));
    if (r < 0 && errno != EINTR) {
      m_nError = errno;
      return false;
    }
    // Errors and hang-ups also count as ready and show up in the caller's next system call. The
    // flag is tested again because a local shutdown makes the socket readable too, and recv would
    // then return 0 as if the peer had closed.
    if (r > 0) {
      if (!m_bShut) return true;
      m_nError = ECONNABORTED;
      return false;
    }
  }
}

bool CTimeOutSocket::Connect(const std::string& host, uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || !list) {
    m_nError = EHOSTUNREACH;
    return false;
  }
  const int r = ::connect(m_fd, list->ai_addr, list->ai_addrlen);
  // Saved because freeaddrinfo may change errno.
  const int err = errno;
  ::freeaddrinfo(list);
  if (r == 0) return true;
  if (err != EINPROGRESS) {
    m_nError = err;
    return false;
  }
  // Writable only means that the attempt is over; SO_ERROR tells whether it succeeded.
  if (!WaitReady(POLLOUT)) return false;
  int soError = 0;
  socklen_t len = sizeof soError;
  if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError != 0) {
    m_nError = soError ? soError : errno;
    return false;
  }
  return true;
}

long CTimeOutSocket::Receive(void* buf, size_t len, int flags) {
  if (len == 0) return 0;
  // Wait first, then one read of whatever the socket holds (up to len): a
  // sender slower than the reader leaves the socket empty at most calls, and
  // a read that finds nothing would only add a call before the wait.
  for (;;) {
    if (!WaitReady(POLLIN)) return -1;  // a shut socket included
    ssize_t n;
    do {
      n = ::recv(m_fd, buf, len, flags | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      m_nError = errno;
      return -1;
    }
  }
}

long CTimeOutSocket::SendChunk(const void* buf, size_t len, int flags) {
  for (;;) {
    if (m_bShut) {
      m_nError = ECONNABORTED;
      return -1;
    }
    // Sends first and waits only when the send buffer is full. MSG_NOSIGNAL turns a closed peer
    // into an EPIPE error instead of a SIGPIPE, which by default ends the process.
    const ssize_t n = ::send(m_fd, buf, len, flags | MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      m_nError = errno;
      return -1;
    }
    if (!WaitReady(POLLOUT)) return -1;
  }
}

long CTimeOutSocket::Send(const void* buf, size_t len, int flags) {
  if (len == 0) return 0;
  const auto* p = static_cast<const uint8_t*>(buf);
  size_t sent = 0;
  while (sent < len) {
    const long n = SendChunk(p + sent, len - sent, flags);
    if (n < 0) return -1;
    sent += static_cast<size_t>(n);
  }
  return static_cast<long>(len);
}

void CTimeOutSocket::ShutDown() {
  std::lock_guard<std::mutex> lock(m_cs);
  // Set before the shutdown, so a call woken by it finds the flag.
  m_bShut = true;
  if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
}

void CTimeOutSocket::Close() {
  std::lock_guard<std::mutex> lock(m_cs);
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}
