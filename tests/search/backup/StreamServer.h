// A one-connection TCP server on 127.0.0.1 for the backup tests: it accepts
// one client and writes the given bytes, optionally one byte per write, and
// then closes, stalls (holds the connection silent) or closes early.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/ByteIO.h"

namespace backuptest {

// The stream of entries: a payload, or "dddd" for std::nullopt-like empty tag.
struct Entry {
  std::vector<uint8_t> payload;
  bool none = false;  // "dddd"
};

inline std::vector<uint8_t> StreamBytes(const std::vector<Entry>& entries, uint32_t count = UINT32_MAX) {
  std::vector<uint8_t> out(4);
  plat::PutU32(out.data(), count == UINT32_MAX ? static_cast<uint32_t>(entries.size()) : count);
  for (const Entry& e : entries) {
    uint8_t head[8];
    plat::PutU32(head, static_cast<uint32_t>(e.payload.size()));
    std::memcpy(head + 4, e.none ? "dddd" : "DATA", 4);
    out.insert(out.end(), head, head + 8);
    if (!e.none) out.insert(out.end(), e.payload.begin(), e.payload.end());
  }
  return out;
}

inline std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
  return v;
}

class StreamServer {
 public:
  enum class After { kClose, kStall };
  StreamServer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(m_listen, 4);
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_nPort = ntohs(a.sin_port);
  }
  ~StreamServer() {
    m_bQuit = true;
    if (m_thread.joinable()) m_thread.join();
    ::close(m_listen);
  }
  uint16_t Port() const { return m_nPort; }
  bool Accepted() const { return m_bAccepted; }

  // Serves bytes to the first client (limit: only that many of them).
  void Serve(std::vector<uint8_t> bytes, After after = After::kClose, bool byteByByte = false,
             size_t limit = SIZE_MAX) {
    m_thread = std::thread([this, bytes = std::move(bytes), after, byteByByte, limit] {
      int c = -1;
      while (!m_bQuit && c < 0) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) c = ::accept(m_listen, nullptr, nullptr);
      }
      if (c < 0) return;
      m_bAccepted = true;
      const size_t n = bytes.size() < limit ? bytes.size() : limit;
      size_t off = 0;
      while (off < n && !m_bQuit) {
        const size_t want = byteByByte ? 1 : n - off;
        const ssize_t w = ::send(c, bytes.data() + off, want, MSG_NOSIGNAL);
        if (w <= 0) break;
        off += static_cast<size_t>(w);
      }
      if (after == After::kStall)
        while (!m_bQuit) {
          char b;
          if (::recv(c, &b, 1, MSG_DONTWAIT) == 0) break;  // the client went
          ::usleep(10000);
        }
      ::close(c);
    });
  }

 private:
  int m_listen = -1;
  uint16_t m_nPort = 0;
  std::atomic<bool> m_bQuit{false};
  std::atomic<bool> m_bAccepted{false};
  std::thread m_thread;
};

}  // namespace backuptest
