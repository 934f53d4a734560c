/*
 * Hosts a session: one listener thread accepts TCP connections and answers UDP enumeration
 * queries, while each accepted client runs on its own Connection thread. Those threads call back
 * into Core, which admits a player on its first valid connect request and then passes data and
 * departures to the handler. The player table is guarded by Core::mu; handler calls go through
 * Deliver, whose gate lets Stop wait for them. SessionHost holds Core by shared pointer, so its
 * methods work on a copy that stays valid while Stop detaches it. Start must succeed before the
 * other calls have any effect.
 */
#include "platform/dp/Host.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "platform/dp/Connection.h"
#include "platform/dp/Net.h"
#include "platform/dp/Wire.h"

namespace plat::dp {
namespace {
// The Core whose handler is running on this thread, if there is one. Stop compares it with its own
// Core to see whether it was called from inside a callback.
thread_local const void* tl_hostDelivering = nullptr;
}

class SessionHost::Core : public std::enable_shared_from_this<SessionHost::Core> {
 public:
  struct Player {
    std::shared_ptr<Connection> conn;
    bool admitted = false;
  };

  HostConfig config;
  ISessionHostHandler* handler = nullptr;
  int tcp = -1, udp = -1;
  uint16_t port = 0;
  net::Waker waker;
  std::thread listener;
  std::atomic<bool> stopping{false};
  std::atomic<bool> answerEnum{true};
  std::atomic<uint64_t> enumAnswered{0};

  // Held shared during handler calls and taken exclusively by Stop. As closed is set before Stop
  // takes it, a delivery either finishes before Stop goes on or sees closed and does nothing.
  std::shared_mutex gate;
  std::atomic<bool> closed{false};

  mutable std::mutex mu;
  std::map<PlayerId, Player> players;
  PlayerId nextId = 1;

  ~Core() {
    net::CloseFd(tcp);
    net::CloseFd(udp);
  }

  template <class F>
  void Deliver(F&& f) {
    std::shared_lock<std::shared_mutex> lock(gate);
    if (closed) return;
    // Restored afterwards rather than cleared, so a nested delivery leaves the outer mark in
    // place.
    const void* prev = tl_hostDelivering;
    tl_hostDelivering = this;
    f();
    tl_hostDelivering = prev;
  }

  // Binds TCP and UDP to the same port number. With config.port zero the system picks the TCP port
  // and UDP must then get it too: if TCP gets 40001 and UDP 40001 is taken, both sockets are
  // closed and another round starts, up to 50. A fixed port fails at the first clash.
  HRESULT Bind() {
    uint32_t addr = 0;
    if (!net::Resolve(config.bindAddress, &addr)) return DPNERR_ADDRESSING;
    for (int attempt = 0; attempt < 50; ++attempt) {
      net::CloseFd(tcp);
      net::CloseFd(udp);
      tcp = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      if (tcp < 0 || udp < 0) return DPNERR_NOCONNECTION;
      int one = 1;
      setsockopt(tcp, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
      sockaddr_in sa{};
      sa.sin_family = AF_INET;
      sa.sin_addr.s_addr = addr;
      sa.sin_port = htons(config.port);
      if (bind(tcp, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        if (config.port) return DPNERR_ADDRESSING;
        continue;
      }
      socklen_t len = sizeof sa;
      // Reads back the number the system chose; sa then serves for the UDP bind as well.
      getsockname(tcp, reinterpret_cast<sockaddr*>(&sa), &len);
      if (bind(udp, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        if (config.port) return DPNERR_ADDRESSING;
        continue;  // the UDP port is taken: try another number
      }
      if (listen(tcp, 16) != 0) return DPNERR_NOCONNECTION;
      port = ntohs(sa.sin_port);
      net::SetNonBlocking(tcp);
      net::SetNonBlocking(udp);
      return S_OK;
    }
    return DPNERR_ADDRESSING;
  }

  void RunListener() {
    while (!stopping) {
      pollfd p[3] = {{tcp, POLLIN, 0}, {udp, POLLIN, 0}, {waker.fd(), POLLIN, 0}};
      int r = poll(p, 3, 200);
      if (r < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (p[2].revents) waker.Drain();
      if (p[0].revents & POLLIN) AcceptAll();
      if (p[1].revents & POLLIN) AnswerQueries();
    }
  }

  void AcceptAll() {
    for (;;) {
      sockaddr_in from{};
      socklen_t len = sizeof from;
      int fd = accept4(tcp, reinterpret_cast<sockaddr*>(&from), &len, SOCK_CLOEXEC);
      // The listening socket is non-blocking, so this is also the normal end once no connection is
      // waiting.
      if (fd < 0) return;
      PlayerId id;
      {
        std::lock_guard<std::mutex> lock(mu);
        id = nextId++;
      }
      // Weak, because Core owns the connection and the connection owns these callbacks; a strong
      // reference would form a cycle.
      std::weak_ptr<Core> weak = shared_from_this();
      Connection::Events ev;
      ev.onFrame = [weak, id](uint8_t kind, const uint8_t* body, size_t n) {
        if (auto core = weak.lock()) core->OnFrame(id, kind, body, n);
      };
      ev.onClosed = [weak, id](CloseReason reason, const uint8_t*, size_t) {
        if (auto core = weak.lock()) core->OnClosed(id, reason);
      };
      // Held across Adopt and the insertion: the new thread may deliver a frame at once, and
      // OnFrame then waits on mu until the entry with its connection is in place.
      std::lock_guard<std::mutex> lock(mu);
      if (stopping) {
        ::close(fd);
        return;
      }
      players[id].conn = Connection::Adopt(fd, from.sin_addr.s_addr, std::move(ev));
    }
  }

  DWORD CurrentPlayers() {
    std::lock_guard<std::mutex> lock(mu);
    // Starts at one, so one place is taken before any client joins. With maxPlayers 4, three
    // admitted clients give 4 and the next connect is refused.
    DWORD n = 1;
    for (auto& [id, p] : players)
      if (p.admitted) ++n;
    return n;
  }

  void AnswerQueries() {
    for (;;) {
      // The extra byte makes an over-long datagram show up as longer than kMaxDatagram instead of
      // being cut to a size that fits.
      uint8_t buf[wire::kMaxDatagram + 1];
      sockaddr_in from{};
      socklen_t len = sizeof from;
      ssize_t n = recvfrom(udp, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n < 0) return;
      auto q = wire::DecodeQuery(buf, static_cast<size_t>(n));
      if (!q || q->application != config.application || !answerEnum) continue;
      wire::EnumResponse r;
      r.tcpPort = port;
      r.queryId = q->queryId;
      r.instance = config.instance;
      r.application = config.application;
      r.maxPlayers = config.maxPlayers;
      r.currentPlayers = CurrentPlayers();
      r.sessionName = config.sessionName;
      wire::Bytes dg = wire::EncodeResponse(r);
      if (sendto(udp, dg.data(), dg.size(), 0, reinterpret_cast<sockaddr*>(&from), len) > 0) ++enumAnswered;
    }
  }

  std::shared_ptr<Connection> Conn(PlayerId id, bool admittedOnly) {
    std::lock_guard<std::mutex> lock(mu);
    auto it = players.find(id);
    if (it == players.end() || (admittedOnly && !it->second.admitted)) return nullptr;
    return it->second.conn;
  }

  // Forgets the player and closes its connection (orderly: the client is told
  // the session ended); false when there is no such player.
  bool EndPlayer(PlayerId id, bool orderly) {
    std::shared_ptr<Connection> conn;
    {
      std::lock_guard<std::mutex> lock(mu);
      auto it = players.find(id);
      if (it == players.end() || !it->second.conn) return false;
      conn = it->second.conn;
      // Erased before the close, so OnClosed finds no entry and the handler gets no OnPlayerGone
      // for a player the host itself removed.
      players.erase(it);
    }
    conn->Close(orderly);
    return true;
  }

  void OnFrame(PlayerId id, uint8_t kind, const uint8_t* body, size_t n) {
    std::shared_ptr<Connection> conn;
    bool admitted;
    {
      std::lock_guard<std::mutex> lock(mu);
      auto it = players.find(id);
      if (it == players.end()) return;
      conn = it->second.conn;
      admitted = it->second.admitted;
    }
    if (!admitted) {
      // Until admission only a connect request counts; other frames are ignored without ending the
      // connection. Afterwards only kData is acted on, so a repeated connect has no effect.
      if (kind != wire::kConnect) return;
      auto c = wire::DecodeConnect(body, n);
      HRESULT hr = S_OK;
      if (!c)
        hr = DPNERR_INVALIDPARAM;
      else if (c->application != config.application)
        hr = DPNERR_INVALIDAPPLICATION;
      else if (config.maxPlayers && CurrentPlayers() >= config.maxPlayers)
        hr = DPNERR_SESSIONFULL;
      if (SUCCEEDED(hr) && handler) {
        // Stays a failure if Deliver returns without calling the handler because the host has
        // closed.
        hr = E_FAIL;
        Deliver([&] { hr = handler->OnPlayerConnect(id, c->name, c->data.data(), c->data.size()); });
        if (closed) hr = DPNERR_NOCONNECTION;
      }
      if (FAILED(hr)) {
        // Close(true) queues TERMINATE behind the refusal, so the client reads the reason first.
        conn->Send(wire::kReject, wire::EncodeReject(hr));
        conn->Close(true);  // the refusal goes out first
        std::lock_guard<std::mutex> lock(mu);
        players.erase(id);
        return;
      }
      {
        std::lock_guard<std::mutex> lock(mu);
        // Looked up again because mu was free during the handler call, and the player may have
        // been removed meanwhile. Until admitted is set, SendTo for this id returns
        // DPNERR_INVALIDHANDLE, even from inside OnPlayerConnect.
        auto it = players.find(id);
        if (it != players.end()) it->second.admitted = true;
      }
      wire::AcceptBody a;
      a.instance = config.instance;
      conn->Send(wire::kAccept, wire::EncodeAccept(a));
      return;
    }
    if (kind == wire::kData && handler) Deliver([&] { handler->OnPlayerReceive(id, body, n); });
  }

  void OnClosed(PlayerId id, CloseReason reason) {
    bool admitted = false;
    {
      std::lock_guard<std::mutex> lock(mu);
      auto it = players.find(id);
      if (it == players.end()) return;
      admitted = it->second.admitted;
      players.erase(it);
    }
    // Only players the handler had accepted are reported, and not when this side closed. The flag
    // is true if the client sent TERMINATE, false if the connection was lost.
    if (admitted && reason != CloseReason::kLocal && handler)
      Deliver([&] { handler->OnPlayerGone(id, reason == CloseReason::kTerminated); });
  }
};

SessionHost::SessionHost() = default;
SessionHost::~SessionHost() { Stop(true); }

// Copies the pointer under mu_, so the caller's Core outlives a Stop on another thread.
std::shared_ptr<SessionHost::Core> SessionHost::C() const {
  std::lock_guard<std::mutex> lock(mu_);
  return core_;
}

HRESULT SessionHost::Start(const HostConfig& config, ISessionHostHandler* handler) {
  if (C()) return DPNERR_ALREADYINITIALIZED;
  auto core = std::make_shared<Core>();
  core->config = config;
  core->handler = handler;
  HRESULT hr = core->Bind();
  if (FAILED(hr)) return hr;
  core->listener = std::thread([core] { core->RunListener(); });
  std::lock_guard<std::mutex> lock(mu_);
  // Published only after Bind succeeded, so a failed Start leaves the object ready for another
  // try.
  core_ = core;
  return S_OK;
}

void SessionHost::Stop(bool orderly) {
  std::shared_ptr<Core> core;
  {
    std::lock_guard<std::mutex> lock(mu_);
    core.swap(core_);
  }
  if (!core) return;
  core->stopping = true;
  core->waker.Wake();
  // Joined before the table is emptied, so no connection can be added afterwards. Handler calls
  // run on connection threads, not the listener, so a Stop from inside a callback does not join
  // itself.
  if (core->listener.joinable()) core->listener.join();
  core->closed = true;
  std::map<PlayerId, Core::Player> players;
  {
    std::lock_guard<std::mutex> lock(core->mu);
    // With the table emptied first, the closes below find no entry in OnClosed and cause no
    // OnPlayerGone.
    players.swap(core->players);
  }
  for (auto& [id, p] : players) p.conn->Close(orderly && p.admitted);
  // Taken and released at once, only to wait for handler calls in progress. Skipped inside a
  // callback, where this thread already holds the gate shared and would wait for itself.
  if (tl_hostDelivering != core.get()) std::unique_lock<std::shared_mutex> wait(core->gate);
  net::CloseFd(core->tcp);
  net::CloseFd(core->udp);
}

uint16_t SessionHost::Port() const {
  auto core = C();
  return core ? core->port : 0;
}

HRESULT SessionHost::SendTo(PlayerId player, const uint8_t* data, size_t n) {
  auto core = C();
  if (!core) return DPNERR_NOTINITIALIZED;
  if (n > wire::kMaxMessage) return DPNERR_SENDTOOLARGE;
  if (n == 0 || !data) return DPNERR_INVALIDPARAM;
  auto conn = core->Conn(player, true);
  if (!conn) return DPNERR_INVALIDHANDLE;
  // S_OK means the connection took the message, not that the client has received it.
  return conn->Send(wire::kData, data, n) ? S_OK : DPNERR_NOCONNECTION;
}

bool SessionHost::Terminate(PlayerId player) {
  auto core = C();
  return core && core->EndPlayer(player, true);
}

bool SessionHost::Drop(PlayerId player) {
  auto core = C();
  return core && core->EndPlayer(player, false);
}

bool SessionHost::SetSilent(PlayerId player, bool silent) {
  auto core = C();
  if (!core) return false;
  // Also reaches connections that are not admitted yet, unlike SendTo.
  auto conn = core->Conn(player, false);
  if (!conn) return false;
  conn->SetSilent(silent);
  return true;
}

void SessionHost::SetAnswerEnumerations(bool answer) {
  if (auto core = C()) core->answerEnum = answer;
}

std::vector<PlayerId> SessionHost::Players() const {
  std::vector<PlayerId> out;
  auto core = C();
  if (!core) return out;
  std::lock_guard<std::mutex> lock(core->mu);
  for (auto& [id, p] : core->players)
    if (p.admitted) out.push_back(id);
  return out;
}

uint64_t SessionHost::EnumQueriesAnswered() const {
  auto core = C();
  // The count belongs to the running Core, so it reads zero after Stop and starts afresh with the
  // next Start.
  return core ? core->enumAnswered.load() : 0;
}

}  // namespace plat::dp
