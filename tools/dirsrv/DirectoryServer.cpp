/*
 * Runs a TCP directory server on one background thread that polls the listening socket, an eventfd
 * and the clients. While it runs, other threads leave the client sockets alone: they queue work
 * under mu_ (probe count, raw bytes, close request) and wake the poll, and Run does the work on
 * its next turn. Received bytes collect per client until OnBytes can cut whole records from them
 * and reply. The statistics and the client count are shared under mu_, and cv_ announces changes
 * to WaitFor.
 */
#include "tools/dirsrv/DirectoryServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "protocol/DirectoryRecords.h"

namespace dirsrv {
namespace {

using Clock = std::chrono::steady_clock;

// The length of a client record by its code; 0 for an unknown code.
size_t ClientRecordSize(uint8_t code) {
  switch (code) {
    case ipserver::kAskList:
      return ipserver::kAskListSize;
    case ipserver::kAskEntry:
      return ipserver::kAskEntrySize;
    case ipserver::kProbeAnswer:
      return ipserver::kProbeAnswerSize;
    default:
      return 0;
  }
}

}  // namespace

DirectoryServer::DirectoryServer(Options options) : options_(std::move(options)) {}

DirectoryServer::~DirectoryServer() { Stop(); }

bool DirectoryServer::Start() {
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return false;
  int one = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a;
  std::memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_port = htons(options_.port);
  if (inet_pton(AF_INET, options_.bindAddress.c_str(), &a.sin_addr) != 1 ||
      bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listenFd_, 8) != 0) {
    // On failure listenFd_ goes back to -1 and no thread exists, so a later Stop returns at once
    // and Start can be tried again.
    close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  // With options_.port 0 the kernel picks the port, and this is how Port() learns it.
  socklen_t len = sizeof a;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void DirectoryServer::Stop() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  Wake();
  thread_.join();
  // clients_ belongs to the server thread, so it may be touched here only after the join.
  for (Client& c : clients_) close(c.fd);
  clients_.clear();
  if (listenFd_ >= 0) close(listenFd_);
  if (wakeFd_ >= 0) close(wakeFd_);
  listenFd_ = wakeFd_ = -1;
  std::lock_guard<std::mutex> lock(mu_);
  clientCount_ = 0;
}

void DirectoryServer::Wake() {
  if (wakeFd_ < 0) return;
  // Adding to the eventfd counter makes the poll in Run return at once; several wakes before Run
  // reads it merge into one.
  uint64_t one = 1;
  ssize_t r = write(wakeFd_, &one, sizeof one);
  (void)r;
}

void DirectoryServer::SetEntries(std::vector<Entry> entries) {
  std::lock_guard<std::mutex> lock(mu_);
  options_.entries = std::move(entries);
}

void DirectoryServer::SendProbe() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    // A count, not a flag: three calls before the next turn send three probes to each client.
    ++pendingProbes_;
  }
  Wake();
}

void DirectoryServer::SendRaw(const std::vector<uint8_t>& bytes) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    outbox_.push_back(bytes);
  }
  Wake();
}

void DirectoryServer::CloseClients() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    closeRequested_ = true;
  }
  Wake();
}

Stats DirectoryServer::GetStats() const {
  std::lock_guard<std::mutex> lock(mu_);
  return stats_;
}

int DirectoryServer::Clients() const {
  std::lock_guard<std::mutex> lock(mu_);
  return clientCount_;
}

bool DirectoryServer::WaitFor(const std::function<bool(const Stats&)>& pred, int ms) const {
  std::unique_lock<std::mutex> lock(mu_);
  // pred runs with mu_ held, so it must use the Stats it is given and not call GetStats or
  // Clients, which lock mu_ again.
  return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return pred(stats_); });
}

void DirectoryServer::Write(int fd, const std::vector<uint8_t>& bytes) {
  // With writeChunk 4 a 10-byte record goes out as 4, 4 and 2 bytes, with a pause after the first
  // two.
  size_t chunk = options_.writeChunk ? options_.writeChunk : bytes.size();
  size_t off = 0;
  while (off < bytes.size() && !stopping_) {
    size_t n = std::min(chunk, bytes.size() - off);
    // The socket is blocking for writes; records are small.
    ssize_t w = send(fd, bytes.data() + off, n, MSG_NOSIGNAL);
    // Closing is left to Run, which may still hold references into clients_ at this point.
    if (w <= 0) return;
    off += static_cast<size_t>(w);
    if (options_.writeChunk && off < bytes.size())
      std::this_thread::sleep_for(std::chrono::milliseconds(options_.chunkPauseMs));
  }
}

void DirectoryServer::OnBytes(Client& c) {
  size_t pos = 0;
  while (pos < c.in.size()) {
    uint8_t code = c.in[pos];
    size_t size = ClientRecordSize(code);
    // Without a known length the start of the next record can't be found, so the rest of the
    // buffer is dropped.
    if (size == 0) {
      std::lock_guard<std::mutex> lock(mu_);
      ++stats_.droppedBytesEvents;
      pos = c.in.size();
      break;
    }
    // An incomplete record stays in c.in until a later recv brings the rest.
    if (c.in.size() - pos < size) break;
    const uint8_t* rec = c.in.data() + pos;
    pos += size;
    std::vector<uint8_t> reply;
    {
      std::lock_guard<std::mutex> lock(mu_);
      ++stats_.recordsByCode[code];
      if (code == ipserver::kAskList) {
        reply = ipserver::BuildStatus(options_.statusCode, options_.status);
      } else if (code == ipserver::kAskEntry) {
        // Little-endian: rec[2] = 2 and rec[3] = 1 give index 258.
        uint16_t index = static_cast<uint16_t>(rec[2] | (rec[3] << 8));
        stats_.entryRequests.push_back(index);
        const auto& list = options_.entries;
        // An empty list is still answered, with a count of 0; an index past the end of a filled
        // list gets no reply.
        if (list.empty()) {
          reply = ipserver::BuildEntry(0, 0, "", "", "");
        } else if (index < list.size()) {
          const Entry& e = list[index];
          reply = ipserver::BuildEntry(index, static_cast<uint16_t>(list.size()), e.name, e.address, e.third);
        }
      }
    }
    cv_.notify_all();
    // Sent outside the lock, since Write may block or pause while other threads need mu_.
    if (!reply.empty()) Write(c.fd, reply);
  }
  c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(pos));
}

void DirectoryServer::Run() {
  auto nextProbe = Clock::now() + std::chrono::milliseconds(options_.probeIntervalMs);
  while (!stopping_) {
    std::vector<pollfd> fds;
    fds.push_back({listenFd_, POLLIN, 0});
    fds.push_back({wakeFd_, POLLIN, 0});
    for (const Client& c : clients_) fds.push_back({c.fd, POLLIN, 0});
    int timeout = 100;
    if (options_.probeIntervalMs > 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nextProbe - Clock::now()).count();
      // The wait ends at the next probe or after 100 ms, whichever is sooner: 30 ms left gives 30,
      // an overdue probe gives 0.
      timeout = static_cast<int>(std::max<long long>(0, std::min<long long>(left, 100)));
    }
    poll(fds.data(), fds.size(), timeout);
    if (stopping_) break;

    if (fds[1].revents & POLLIN) {
      uint64_t v;
      // Reading resets the counter; left unread, the eventfd would make every later poll return at
      // once.
      ssize_t r = read(wakeFd_, &v, sizeof v);
      (void)r;
    }
    // Work asked for by other threads.
    std::vector<std::vector<uint8_t>> outbox;
    int probes = 0;
    bool closeAll = false;
    {
      // Taken over in one go, so the slow writes below run without the lock and requests arriving
      // meanwhile wait for the next turn.
      std::lock_guard<std::mutex> lock(mu_);
      outbox.swap(outbox_);
      probes = pendingProbes_;
      pendingProbes_ = 0;
      closeAll = closeRequested_;
      closeRequested_ = false;
    }
    if (options_.probeIntervalMs > 0 && Clock::now() >= nextProbe) {
      ++probes;
      nextProbe = Clock::now() + std::chrono::milliseconds(options_.probeIntervalMs);
    }
    for (int i = 0; i < probes; ++i)
      for (Client& c : clients_) Write(c.fd, ipserver::BuildProbe());
    if (probes) {
      std::lock_guard<std::mutex> lock(mu_);
      stats_.probesSent += probes * static_cast<int>(clients_.size());
    }
    for (const auto& bytes : outbox)
      for (Client& c : clients_) Write(c.fd, bytes);
    if (closeAll) {
      for (Client& c : clients_) close(c.fd);
      clients_.clear();
    }

    // Reads; fds holds the clients as they were before the work above.
    if (!closeAll) {
      // The first two slots are the listener and the eventfd, so client i sits at fds[i + 2]. To
      // keep that match, closed clients are only marked with -1 in this loop and new ones are
      // accepted after it.
      for (size_t i = 2; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        Client& c = clients_[i - 2];
        uint8_t buf[1024];
        ssize_t got = recv(c.fd, buf, sizeof buf, 0);
        if (got <= 0) {
          close(c.fd);
          c.fd = -1;
          continue;
        }
        c.in.insert(c.in.end(), buf, buf + got);
        OnBytes(c);
      }
      std::vector<Client> alive;
      for (Client& c : clients_)
        if (c.fd >= 0) alive.push_back(std::move(c));
      clients_.swap(alive);
    }

    if (fds[0].revents & POLLIN) {
      int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        clients_.push_back(Client{fd, {}});
        std::lock_guard<std::mutex> lock(mu_);
        ++stats_.connects;
      }
      cv_.notify_all();
    }
    {
      std::lock_guard<std::mutex> lock(mu_);
      clientCount_ = static_cast<int>(clients_.size());
    }
    cv_.notify_all();
  }
}

}  // namespace dirsrv
