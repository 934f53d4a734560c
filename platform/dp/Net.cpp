/*
 * Holds the process-wide state of the transport, namely its timings and the count of its running
 * threads, and wraps a few eventfd and IPv4 calls. Timings are copied in and out under a mutex, so
 * a caller works on a snapshot and sees a later change only when it asks again. Threads pair
 * ThreadRegistry::Enter with Leave, and the wait at process exit relies on that count.
 */
#include "platform/dp/Net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace plat::dp {
namespace {

// The mutex and the timings are never freed, so a thread that still runs during process exit can
// go on using them.
std::mutex& TimingsMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}
Timings& TimingsRef() {
  static Timings* t = new Timings;
  return *t;
}

struct Registry {
  std::mutex mu;
  std::condition_variable cv;
  int running = 0;
};
// Never destroyed: threads may still leave it while the process exits.
Registry& Reg() {
  static Registry* r = new Registry;
  return *r;
}

// At exit, give running transport threads a moment to finish.
struct ExitWaiter {
  // After three seconds the exit goes on even if a thread is still counted.
  ~ExitWaiter() { ThreadRegistry::WaitIdle(3000); }
};

}  // namespace

Timings GetTimings() {
  std::lock_guard<std::mutex> lock(TimingsMutex());
  return TimingsRef();
}

void SetTimings(const Timings& t) {
  std::lock_guard<std::mutex> lock(TimingsMutex());
  TimingsRef() = t;
}

std::string BroadcastAddress() {
  const char* env = std::getenv("DVR_DP_BROADCAST");
  return (env && *env) ? env : "255.255.255.255";
}

void ThreadRegistry::Enter() {
  // The first Enter creates the waiter and thereby schedules its destructor for process exit; a
  // process that never gets here does not wait.
  static ExitWaiter waiter;
  std::lock_guard<std::mutex> lock(Reg().mu);
  ++Reg().running;
}

// Must match one Enter. A missing Leave keeps the count above 0, and the exit then waits its full
// time.
void ThreadRegistry::Leave() {
  std::lock_guard<std::mutex> lock(Reg().mu);
  --Reg().running;
  Reg().cv.notify_all();
}

int ThreadRegistry::Running() {
  std::lock_guard<std::mutex> lock(Reg().mu);
  return Reg().running;
}

bool ThreadRegistry::WaitIdle(int ms) {
  std::unique_lock<std::mutex> lock(Reg().mu);
  // The count is tested before any waiting, so an idle registry returns true at once, even with ms
  // = 0.
  return Reg().cv.wait_for(lock, std::chrono::milliseconds(ms), [] { return Reg().running == 0; });
}

namespace net {

// If eventfd fails, fd_ is negative and both Wake and Drain do nothing.
Waker::Waker() { fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }
Waker::~Waker() { CloseFd(fd_); }

// The eventfd adds up what is written: three Wakes before a Drain leave 3, and the one read in
// Drain takes it back to 0. A poll loop therefore sees several wake-ups as one.
void Waker::Wake() {
  uint64_t one = 1;
  if (fd_ >= 0) {
    ssize_t r = write(fd_, &one, sizeof one);
    (void)r;
  }
}

// The descriptor is non-blocking, so draining without a pending Wake returns at once.
void Waker::Drain() {
  uint64_t v;
  if (fd_ >= 0) {
    ssize_t r = read(fd_, &v, sizeof v);
    (void)r;
  }
}

bool SetNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL, 0);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Sets the caller's variable to -1, so that a second call cannot close a descriptor number the
// system has since given to something else.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// A dotted address is converted directly; only other names go to the resolver, which may block. Of
// several results the first is taken, and on failure *addr stays untouched.
bool Resolve(const std::string& host, uint32_t* addr) {
  in_addr a{};
  if (inet_pton(AF_INET, host.c_str(), &a) == 1) {
    *addr = a.s_addr;
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* res = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return false;
  *addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr.s_addr;
  freeaddrinfo(res);
  return true;
}

std::string DottedAddress(uint32_t addr) {
  char buf[INET_ADDRSTRLEN] = {};
  in_addr a{};
  a.s_addr = addr;
  inet_ntop(AF_INET, &a, buf, sizeof buf);
  return buf;
}

}  // namespace net
}  // namespace plat::dp
