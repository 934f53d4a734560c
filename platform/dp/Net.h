// Socket helpers, the transport's timings and the registry of its threads.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace plat::dp {

// Timings of the transport, in milliseconds. One set per process; tests
// shorten them.
struct Timings {
  int keepAliveMs = 1000;       // a side sends KEEPALIVE after this long without sending
  int silenceLimitMs = 10000;   // nothing received for this long: the session is lost
  int connectTimeoutMs = 5000;  // TCP connect plus handshake
  int closeFlushMs = 1000;      // how long a closing connection may spend flushing
};
Timings GetTimings();
void SetTimings(const Timings& t);

// Target of an enumeration without a host name. DVR_DP_BROADCAST overrides
// the default 255.255.255.255 (for demos confined to one machine).
std::string BroadcastAddress();

using Clock = std::chrono::steady_clock;
inline int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

namespace net {

// A pipe-free wake-up for poll loops (eventfd).
class Waker {
 public:
  Waker();
  ~Waker();
  Waker(const Waker&) = delete;
  Waker& operator=(const Waker&) = delete;
  int fd() const { return fd_; }
  void Wake();
  void Drain();

 private:
  int fd_ = -1;
};

bool SetNonBlocking(int fd);
void CloseFd(int& fd);
// IPv4 dotted address or host name -> network-order address; false when it
// cannot be resolved.
bool Resolve(const std::string& host, uint32_t* addrNetOrder);
std::string DottedAddress(uint32_t addrNetOrder);

}  // namespace net

// Every transport thread registers here while it runs, so the process can
// wait for them before it exits.
class ThreadRegistry {
 public:
  static void Enter();
  static void Leave();
  static int Running();
  // Waits until no transport thread runs, at most ms; true when none runs.
  static bool WaitIdle(int ms);
};

}  // namespace plat::dp
