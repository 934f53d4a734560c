/*
 * Implements the DirectPlay client over IPv4 sockets. DirectPlay8Client checks arguments and
 * forwards to a Core, which holds the session state and calls the application's handler. EnumHosts
 * runs RunEnum on a detached thread that sends UDP queries and reports each matching reply;
 * Connect opens a Connection whose frame and close events drive Core's state. Every handler call
 * goes through Core::Deliver, which Close shuts. The mutex mu_ is released before a delivery, so a
 * handler may call back into the client.
 */
#include "platform/dp/Client.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <thread>

#include "platform/dp/Connection.h"
#include "platform/dp/Net.h"
#include "platform/dp/Wire.h"

namespace plat::dp {
namespace {

struct ProviderRow {
  GUID guid;
  const char* name;
  DPN_SP_CAPS caps;
};

// The interval comes before the count: Caps(1500, 5, 1500) means five queries 1500 ms apart, then
// a 1500 ms wait.
DPN_SP_CAPS Caps(DWORD retry, DWORD count, DWORD timeout) {
  DPN_SP_CAPS c;
  c.dwNumThreads = 2;
  c.dwDefaultEnumCount = count;
  c.dwDefaultEnumRetryInterval = retry;
  c.dwDefaultEnumTimeout = timeout;
  c.dwMaxEnumPayloadSize = static_cast<DWORD>(wire::kMaxEnumUserData);
  c.dwBuffersPerThread = 1;
  c.dwSystemBufferSize = 8192;
  return c;
}

const std::vector<ProviderRow>& Providers() {
  // Built once, on the first call, and never changed, so the pointers FindProvider returns stay
  // valid.
  static const std::vector<ProviderRow> rows = {
      {CLSID_DP8SP_TCPIP, "TCP/IP Connection", Caps(1500, 5, 1500)},
      {CLSID_DP8SP_IPX, "IPX Connection", Caps(1500, 5, 1500)},
      {CLSID_DP8SP_MODEM, "Modem Connection", Caps(2000, 5, 4000)},
      {CLSID_DP8SP_SERIAL, "Serial Connection", Caps(2000, 5, 4000)},
  };
  return rows;
}

const ProviderRow* FindProvider(const GUID& g) {
  for (const auto& p : Providers())
    if (p.guid == g) return &p;
  return nullptr;
}

uint32_t RandomId() {
  // Enumeration threads share the generator, which is not thread-safe by itself.
  static std::mutex mu;
  static std::mt19937 rng(std::random_device{}());
  std::lock_guard<std::mutex> lock(mu);
  return rng();
}

// The Core whose handler is running on this thread, or null. Shutdown reads it to avoid waiting
// for itself.
thread_local const void* tl_delivering = nullptr;

class Core;

// One host enumeration on a thread of its own.
struct EnumOp {
  DPNHANDLE handle = 0;
  void* context = nullptr;
  GUID application;
  std::string host;  // empty: broadcast
  uint16_t port = wire::kDefaultPort;
  AddressPtr device;
  wire::Bytes userData;
  DWORD count = 5, retryMs = 1500, timeoutMs = 1500;
  std::atomic<bool> cancelled{false};
  std::atomic<bool> silent{false};  // Close: end without a callback
  net::Waker waker;
};

// Lives in a shared_ptr. The enumeration threads and connection events hold only weak pointers to
// it, so they find it gone instead of keeping it alive. mu_ guards the session fields and the
// enumeration map, gate_ tracks running handler calls, and closed_ is atomic so that Deliver can
// test it without mu_.
class Core : public std::enable_shared_from_this<Core> {
 public:
  Core(void* context, PFNDPNMESSAGEHANDLER handler) : context_(context), handler_(std::move(handler)) {}

  // Runs the callback unless the object was closed.
  HRESULT Deliver(DWORD type, void* msg) {
    // Shared mode lets several deliveries run at once, while Shutdown can wait for all of them by
    // locking exclusively.
    std::shared_lock<std::shared_mutex> gate(gate_);
    if (closed_) return S_OK;
    // Saved and put back, so a delivery nested inside another handler call on this thread leaves
    // the outer marker intact.
    const void* prev = tl_delivering;
    tl_delivering = this;
    HRESULT hr = handler_ ? handler_(context_, type, msg) : S_OK;
    tl_delivering = prev;
    return hr;
  }

  void Shutdown() {
    // Set before anything else: deliveries that start from here on skip the handler, so only those
    // already running are left to wait for.
    closed_ = true;
    std::map<DPNHANDLE, std::shared_ptr<EnumOp>> enums;
    std::shared_ptr<Connection> conn;
    {
      std::lock_guard<std::mutex> lock(mu_);
      // Emptying the map is enough for bookkeeping; a thread that later erases its own handle
      // finds nothing to erase.
      enums.swap(enums_);
      conn = conn_;
      state_ = State::kEnded;
    }
    for (auto& [h, op] : enums) {
      // silent is set before cancelled, so a thread that ends because of the cancel also sees that
      // it must not report.
      op->silent = true;
      op->cancelled = true;
      op->waker.Wake();
    }
    // Called without mu_, because the close event handler OnClosed locks it.
    if (conn) conn->Close(true);
    connectCv_.notify_all();
    // Wait for a callback that runs right now, unless we are inside it.
    if (tl_delivering != this) std::unique_lock<std::shared_mutex> wait(gate_);
  }

  // Handles start at 1, which leaves 0 to mean everything in Cancel and no operation in the calls
  // that complete at once.
  DPNHANDLE NewHandle() { return nextHandle_.fetch_add(1); }

  // ---- enumeration ----
  HRESULT StartEnum(std::shared_ptr<EnumOp> op) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      // Tested under mu_ so that no enumeration slips past Shutdown: either closed_ is seen here,
      // or the entry is in the map before Shutdown empties it.
      if (closed_) return DPNERR_NOTINITIALIZED;
      enums_[op->handle] = op;
    }
    std::weak_ptr<Core> weak = shared_from_this();
    // Entered before the thread exists, so the registry covers it from its first instruction; the
    // thread leaves as its last step.
    ThreadRegistry::Enter();
    std::thread([weak, op] {
      RunEnum(weak, op);
      ThreadRegistry::Leave();
    }).detach();
    return S_OK;
  }

  HRESULT Cancel(DPNHANDLE handle) {
    std::vector<std::shared_ptr<EnumOp>> ops;
    std::shared_ptr<Connection> conn;
    {
      std::lock_guard<std::mutex> lock(mu_);
      // Handle 0 cancels every enumeration and a connect in progress. Another handle is looked up
      // among the enumerations first, then compared with the pending connect; a finished
      // operation's handle is invalid.
      if (handle == 0) {
        for (auto& [h, op] : enums_) ops.push_back(op);
        if (state_ == State::kConnecting) conn = conn_;
      } else {
        auto it = enums_.find(handle);
        if (it != enums_.end())
          ops.push_back(it->second);
        else if (handle == connectHandle_ && state_ == State::kConnecting)
          conn = conn_;
        else
          return DPNERR_INVALIDHANDLE;
      }
    }
    // Only flags and wakes the threads. Each one then reports its own completion with
    // DPNERR_USERCANCEL.
    for (auto& op : ops) {
      op->cancelled = true;
      op->waker.Wake();
    }
    if (conn) {
      // Set before the close, so that OnClosed reports a user cancel and not a lost connection.
      cancelConnect_ = true;
      conn->Close(false);
    }
    return S_OK;
  }

  // Sends the queries and collects replies in one poll loop until the deadline, a cancel or a
  // socket error, then reports completion. It is static and takes a weak pointer, so a running
  // enumeration does not keep the Core alive.
  static void RunEnum(std::weak_ptr<Core> weak, std::shared_ptr<EnumOp> op) {
    HRESULT result = S_OK;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    uint32_t target = 0;
    if (fd < 0) {
      result = DPNERR_NOCONNECTION;
    } else if (!net::Resolve(op->host.empty() ? BroadcastAddress() : op->host, &target)) {
      result = DPNERR_ADDRESSING;
    } else {
      int one = 1;
      // Sockets refuse to send to a broadcast address without this option.
      if (op->host.empty()) setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
      // The receive loop below reads until recvfrom fails, which would block on an empty socket
      // otherwise.
      net::SetNonBlocking(fd);
    }
    std::map<uint32_t, int64_t> sent;  // query id -> send time
    uint32_t nextId = RandomId();
    DWORD sentCount = 0;
    int64_t nextSend = NowMs();
    // Stays -1 while queries remain to be sent; after the last one it holds the time to stop.
    int64_t endAt = -1;
    while (SUCCEEDED(result) && !op->cancelled) {
      const int64_t now = NowMs();
      // With 5 queries, a 1500 ms interval and a 1500 ms timeout, queries go out at about 0, 1500,
      // 3000, 4500 and 6000 ms, and the loop ends at about 7500 ms. An INFINITE count never sets
      // endAt, so only a cancel or an error ends it.
      if (endAt < 0 && now >= nextSend) {
        wire::EnumQuery q;
        q.queryId = nextId++;
        q.application = op->application;
        q.userData = op->userData;
        wire::Bytes dg = wire::EncodeQuery(q);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(op->port);
        sa.sin_addr.s_addr = target;
        sendto(fd, dg.data(), dg.size(), 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        sent[q.queryId] = now;
        // Bounds the table during endless enumerations by dropping the entry with the lowest id. A
        // reply to a dropped id is ignored.
        if (sent.size() > 64) sent.erase(sent.begin());
        ++sentCount;
        nextSend = now + op->retryMs;
        if (op->count != INFINITE && sentCount >= op->count)
          endAt = op->timeoutMs == INFINITE ? INT64_MAX : now + op->timeoutMs;
      }
      if (endAt >= 0 && now >= endAt) break;
      // Sleeps until the deadline or the next query, but between 1 and 200 ms. With 1500 ms to go
      // it polls for 200; the lower bound keeps a negative value, which poll takes as no limit,
      // from reaching it.
      int64_t wait = std::min<int64_t>(endAt >= 0 ? endAt - now : nextSend - now, 200);
      pollfd p[2] = {{fd, POLLIN, 0}, {op->waker.fd(), POLLIN, 0}};
      int r = poll(p, 2, static_cast<int>(std::max<int64_t>(wait, 1)));
      if (r < 0 && errno != EINTR) {
        result = DPNERR_NOCONNECTION;
        break;
      }
      // Poll keeps reporting the waker as readable until it is emptied.
      if (p[1].revents) op->waker.Drain();
      if (!(p[0].revents & POLLIN)) continue;
      for (;;) {
        // The extra byte makes an oversized datagram show up as too long; recvfrom would otherwise
        // cut it to the permitted length unnoticed.
        uint8_t buf[wire::kMaxDatagram + 1];
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        ssize_t n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) break;
        auto resp = wire::DecodeResponse(buf, static_cast<size_t>(n));
        if (!resp || resp->application != op->application) continue;
        // Accepts only replies to queries of this enumeration. The id stays in the table, since
        // several hosts may answer one broadcast.
        auto it = sent.find(resp->queryId);
        if (it == sent.end()) continue;
        auto core = weak.lock();
        if (!core || op->cancelled) break;
        DPN_APPLICATION_DESC desc;
        desc.guidInstance = resp->instance;
        desc.guidApplication = resp->application;
        desc.dwMaxPlayers = resp->maxPlayers;
        desc.dwCurrentPlayers = resp->currentPlayers;
        desc.pwszSessionName = resp->sessionName;
        AddressPtr sender = CreateAddress();
        sender->SetSP(CLSID_DP8SP_TCPIP);
        sender->AddComponentString(DPNA_KEY_HOSTNAME, net::DottedAddress(from.sin_addr.s_addr));
        sender->AddComponentDWORD(DPNA_KEY_PORT, resp->tcpPort);
        // Each message gets its own copy, so a handler that changes the address does not affect
        // later replies.
        AddressPtr device = op->device ? op->device->Duplicate() : CreateAddress();
        DPNMSG_ENUM_HOSTS_RESPONSE msg;
        msg.pAddressSender = sender;
        msg.pAddressDevice = device;
        msg.pApplicationDescription = &desc;
        // The description and reply bytes are locals of this loop; a handler that wants to keep
        // them must copy them before it returns.
        msg.pvResponseData = resp->responseData.empty() ? nullptr : resp->responseData.data();
        msg.dwResponseDataSize = static_cast<DWORD>(resp->responseData.size());
        msg.pvUserContext = op->context;
        // Measured from the send time of the query answered: sent at 10000 and handled at 10045
        // gives 45 ms. The lower bound keeps a negative difference from becoming a huge DWORD.
        msg.dwRoundTripLatencyMS = static_cast<DWORD>(std::max<int64_t>(0, NowMs() - it->second));
        core->Deliver(DPN_MSGID_ENUM_HOSTS_RESPONSE, &msg);
      }
    }
    net::CloseFd(fd);
    auto core = weak.lock();
    if (!core) return;
    {
      // Removed before the completion is delivered, so the handle is already invalid when the
      // handler sees it.
      std::lock_guard<std::mutex> lock(core->mu_);
      core->enums_.erase(op->handle);
    }
    if (op->silent) return;
    DPNMSG_ASYNC_OP_COMPLETE done;
    done.hAsyncOp = op->handle;
    done.pvUserContext = op->context;
    // A cancel takes precedence over an error the loop met.
    done.hResultCode = op->cancelled ? DPNERR_USERCANCEL : result;
    core->Deliver(DPN_MSGID_ASYNC_OP_COMPLETE, &done);
  }

  // ---- session ----
  HRESULT StartConnect(const std::string& host, uint16_t port, const GUID& app, const wire::Bytes& data, void* context,
                       DPNHANDLE handle, bool sync) {
    std::weak_ptr<Core> weak = shared_from_this();
    wire::ConnectBody body;
    body.application = app;
    body.data = data;
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (closed_) return DPNERR_NOTINITIALIZED;
      if (state_ == State::kConnecting) return DPNERR_CONNECTING;
      // The state never returns to kIdle, so a Core makes one connection attempt. After a failed
      // or ended session this also answers DPNERR_ALREADYCONNECTED, and a new attempt needs Close
      // and Initialize.
      if (state_ != State::kIdle) return DPNERR_ALREADYCONNECTED;
      state_ = State::kConnecting;
      connectHandle_ = handle;
      connectContext_ = context;
      // The name is copied at this point; a later SetClientName does not change this request.
      body.name = clientName_;
      connectDone_ = false;
    }
    Connection::Events ev;
    // The Core owns the connection, so a strong pointer captured here would form a cycle that
    // frees neither.
    ev.onFrame = [weak](uint8_t kind, const uint8_t* p, size_t n) {
      if (auto core = weak.lock()) core->OnFrame(kind, p, n);
    };
    ev.onClosed = [weak](CloseReason reason, const uint8_t* p, size_t n) {
      if (auto core = weak.lock()) core->OnClosed(reason, p, n);
    };
    std::shared_ptr<Connection> conn = Connection::Connect(host, port, std::move(ev));
    {
      std::lock_guard<std::mutex> lock(mu_);
      conn_ = conn;
    }
    conn->Send(wire::kConnect, wire::EncodeConnect(body));
    // The host's answer arrives through OnFrame. An asynchronous caller learns it from the
    // connect-complete message; a synchronous one waits here and the handler still gets the
    // message.
    if (!sync) return E_PENDING;
    std::unique_lock<std::mutex> lock(mu_);
    // The condition also covers an answer that came before the wait began. Shutdown locks mu_
    // between setting closed_ and notifying, so its wakeup cannot fall between the test and the
    // sleep.
    connectCv_.wait(lock, [&] { return connectDone_ || closed_; });
    return closed_ ? DPNERR_USERCANCEL : connectResult_;
  }

  HRESULT SendData(const uint8_t* data, size_t n) {
    std::shared_ptr<Connection> conn;
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (state_ != State::kConnected) return DPNERR_NOCONNECTION;
      // Copied so that the send runs without mu_; the local pointer keeps the connection alive
      // meanwhile.
      conn = conn_;
    }
    // A message of exactly kMaxMessage bytes still passes; an empty one is refused below.
    if (n > wire::kMaxMessage) return DPNERR_SENDTOOLARGE;
    if (n == 0) return DPNERR_INVALIDPARAM;
    return conn && conn->Send(wire::kData, data, n) ? S_OK : DPNERR_NOCONNECTION;
  }

  void SetClientName(const std::string& name) {
    std::lock_guard<std::mutex> lock(mu_);
    // Longer names are cut to the first kMaxName bytes, not refused.
    clientName_ = name.substr(0, wire::kMaxName);
  }

  // Rows of the last EnumServiceProviders call (names live here).
  std::mutex rowsMu_;
  std::vector<std::string> rowNames_;

 private:
  // Moves only forward: kIdle, kConnecting, kConnected, kEnded. A failed connect goes straight
  // from kConnecting to kEnded.
  enum class State { kIdle, kConnecting, kConnected, kEnded };

  // Stores the result and wakes a synchronous caller before running the handler, so Connect can
  // return while the handler is still busy. The callers change state_ first, which makes the
  // completion happen once.
  void CompleteConnect(HRESULT hr, const wire::Bytes& reply) {
    DPNMSG_CONNECT_COMPLETE msg;
    {
      std::lock_guard<std::mutex> lock(mu_);
      msg.hAsyncOp = connectHandle_;
      msg.pvUserContext = connectContext_;
      connectResult_ = hr;
      connectDone_ = true;
    }
    connectCv_.notify_all();
    msg.hResultCode = hr;
    msg.pvApplicationReplyData = reply.empty() ? nullptr : reply.data();
    msg.dwApplicationReplyDataSize = static_cast<DWORD>(reply.size());
    Deliver(DPN_MSGID_CONNECT_COMPLETE, &msg);
  }

  // What a frame means depends on the state: only an accept or a reject counts while connecting,
  // and only data once connected. Other frames are dropped.
  void OnFrame(uint8_t kind, const uint8_t* p, size_t n) {
    State st;
    std::shared_ptr<Connection> conn;
    {
      std::lock_guard<std::mutex> lock(mu_);
      st = state_;
      conn = conn_;
    }
    if (st == State::kConnecting) {
      if (kind == wire::kAccept) {
        auto acc = wire::DecodeAccept(p, n);
        if (!acc) {
          FailConnect(conn, DPNERR_NOCONNECTION);
          return;
        }
        {
          std::lock_guard<std::mutex> lock(mu_);
          // Set before the message goes out, so the handler can already send from inside its
          // connect-complete call.
          state_ = State::kConnected;
        }
        CompleteConnect(S_OK, acc->reply);
      } else if (kind == wire::kReject) {
        auto why = wire::DecodeReject(p, n);
        // The host's code is passed on only if it is a failure; a reject carrying a success code
        // must not look like a connection.
        FailConnect(conn, why && FAILED(*why) ? *why : DPNERR_HOSTREJECTEDCONNECTION);
      }
      return;
    }
    if (st == State::kConnected && kind == wire::kData) {
      DPNMSG_RECEIVE msg;
      // Points straight at the frame's bytes without a copy.
      msg.pReceiveData = p;
      msg.dwReceiveDataSize = static_cast<DWORD>(n);
      Deliver(DPN_MSGID_RECEIVE, &msg);
    }
  }

  void FailConnect(const std::shared_ptr<Connection>& conn, HRESULT hr) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      // Whoever moves the state out of kConnecting reports the result. The close event that
      // follows finds kEnded and stays quiet.
      if (state_ != State::kConnecting) return;
      state_ = State::kEnded;
    }
    if (conn) conn->Close(false);
    CompleteConnect(hr, {});
  }

  void OnClosed(CloseReason reason, const uint8_t* p, size_t n) {
    State st;
    {
      std::lock_guard<std::mutex> lock(mu_);
      st = state_;
      // Read and replaced under one lock, so a second close event sees kEnded and reports nothing.
      state_ = State::kEnded;
    }
    if (st == State::kConnecting) {
      // The user's cancel is tested first, because closing the connection for it also ends up here
      // with a reason of its own.
      HRESULT hr = cancelConnect_                       ? DPNERR_USERCANCEL
                   : reason == CloseReason::kTerminated ? DPNERR_HOSTREJECTEDCONNECTION
                                                        : DPNERR_NOCONNECTION;
      CompleteConnect(hr, {});
      return;
    }
    // Only an established session reports its end, and only for termination by the host or a lost
    // connection; other reasons pass without a message.
    if (st != State::kConnected) return;
    if (reason == CloseReason::kTerminated) {
      DPNMSG_TERMINATE_SESSION msg;
      msg.hResultCode = DPNERR_HOSTTERMINATEDSESSION;
      msg.pvTerminateData = n ? p : nullptr;
      msg.dwTerminateDataSize = static_cast<DWORD>(n);
      Deliver(DPN_MSGID_TERMINATE_SESSION, &msg);
    } else if (reason == CloseReason::kLost) {
      DPNMSG_SESSION_LOST msg;
      msg.hResultCode = DPNERR_CONNECTIONLOST;
      Deliver(DPN_MSGID_SESSION_LOST, &msg);
    }
  }

  void* context_;
  PFNDPNMESSAGEHANDLER handler_;
  std::shared_mutex gate_;
  std::atomic<bool> closed_{false};
  std::atomic<DPNHANDLE> nextHandle_{1};

  std::mutex mu_;
  std::condition_variable connectCv_;
  State state_ = State::kIdle;
  std::shared_ptr<Connection> conn_;
  DPNHANDLE connectHandle_ = 0;
  void* connectContext_ = nullptr;
  bool connectDone_ = false;
  HRESULT connectResult_ = S_OK;
  std::atomic<bool> cancelConnect_{false};
  std::string clientName_;
  std::map<DPNHANDLE, std::shared_ptr<EnumOp>> enums_;
};

// Local IPv4 interfaces that are up, as adapter rows.
std::vector<std::pair<GUID, std::string>> LocalAdapters() {
  std::vector<std::pair<GUID, std::string>> out;
  // Added first, so the list has this row even when the interfaces cannot be read.
  out.emplace_back(GUID_ALL_ADAPTERS, "All Adapters");
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // An interface may be listed without an address, hence the null test before the family is
    // read.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP)) continue;
    auto* sin = reinterpret_cast<sockaddr_in*>(a->ifa_addr);
    GUID g = GUID_ALL_ADAPTERS;
    g.Data1 = 0x5B6B8A03;
    std::memcpy(g.Data4 + 4, &sin->sin_addr.s_addr, 4);
    out.emplace_back(g, std::string(a->ifa_name) + " - " + net::DottedAddress(sin->sin_addr.s_addr));
  }
  freeifaddrs(list);
  return out;
}

// Checks arguments and holds the current Core. Methods work on a shared_ptr copy from GetCore, so
// a Close on another thread cannot destroy the Core under them. After Close the object can be
// initialized again and gets a fresh Core.
class DirectPlay8Client : public IDirectPlay8Client {
 public:
  ~DirectPlay8Client() override { Close(0); }

  HRESULT Initialize(void* context, PFNDPNMESSAGEHANDLER handler, DWORD /*flags*/) override {
    std::lock_guard<std::mutex> lock(mu_);
    if (core_) return DPNERR_ALREADYINITIALIZED;
    if (!handler) return DPNERR_INVALIDPARAM;
    core_ = std::make_shared<Core>(context, std::move(handler));
    return S_OK;
  }

  HRESULT EnumServiceProviders(const GUID* provider, const GUID* /*application*/, DPN_SERVICE_PROVIDER_INFO* buffer,
                               DWORD* bufferSize, DWORD* returned, DWORD /*flags*/) override {
    auto core = GetCore();
    if (!core) return DPNERR_NOTINITIALIZED;
    if (!bufferSize || !returned) return E_POINTER;
    std::vector<std::pair<GUID, std::string>> rows;
    if (!provider) {
      for (const auto& p : Providers()) rows.emplace_back(p.guid, p.name);
    } else {
      if (!FindProvider(*provider)) return DPNERR_DOESNOTEXIST;
      // The other known providers have no adapter rows and give an empty, successful result.
      if (*provider == CLSID_DP8SP_TCPIP) rows = LocalAdapters();
    }
    const DWORD need = static_cast<DWORD>(rows.size() * sizeof(DPN_SERVICE_PROVIDER_INFO));
    // Callers may ask twice: a null or short buffer yields the size needed, and the second call
    // fills it. Four providers need four times the structure's size.
    if (!buffer || *bufferSize < need) {
      *bufferSize = need;
      *returned = 0;
      return need == 0 ? S_OK : DPNERR_BUFFERTOOSMALL;
    }
    std::lock_guard<std::mutex> lock(core->rowsMu_);
    core->rowNames_.clear();
    // All names are stored before any c_str is taken, since a growing vector moves its strings and
    // would leave earlier pointers dangling. The pointers last until the next call or the end of
    // the Core.
    for (const auto& r : rows) core->rowNames_.push_back(r.second);
    for (size_t i = 0; i < rows.size(); ++i) {
      buffer[i] = DPN_SERVICE_PROVIDER_INFO();
      buffer[i].guid = rows[i].first;
      buffer[i].pwszName = core->rowNames_[i].c_str();
    }
    *bufferSize = need;
    *returned = static_cast<DWORD>(rows.size());
    return S_OK;
  }

  HRESULT GetSPCaps(const GUID* provider, DPN_SP_CAPS* caps, DWORD /*flags*/) override {
    if (!GetCore()) return DPNERR_NOTINITIALIZED;
    if (!provider || !caps) return E_POINTER;
    const ProviderRow* row = FindProvider(*provider);
    if (!row) return DPNERR_DOESNOTEXIST;
    *caps = row->caps;
    return S_OK;
  }

  HRESULT EnumHosts(const DPN_APPLICATION_DESC* desc, AddressPtr host, AddressPtr device, const void* userData,
                    DWORD userDataSize, DWORD enumCount, DWORD retryInterval, DWORD timeOut, void* asyncContext,
                    DPNHANDLE* handle, DWORD /*flags*/) override {
    auto core = GetCore();
    if (!core) return DPNERR_NOTINITIALIZED;
    if (!desc || !host) return DPNERR_INVALIDPARAM;
    if (userDataSize > wire::kMaxEnumUserData || (userDataSize && !userData)) return DPNERR_INVALIDPARAM;
    GUID sp;
    // A missing or unknown provider is an addressing error; a known one other than TCP/IP is
    // unsupported.
    if (FAILED(host->GetSP(&sp))) return DPNERR_ADDRESSING;
    const ProviderRow* row = FindProvider(sp);
    if (!row) return DPNERR_ADDRESSING;
    if (sp != CLSID_DP8SP_TCPIP) return DPNERR_UNSUPPORTED;
    auto op = std::make_shared<EnumOp>();
    op->handle = core->NewHandle();
    op->context = asyncContext;
    op->application = desc->guidApplication;
    // The result is ignored on purpose: without a host name op->host stays empty, which RunEnum
    // takes as broadcast.
    host->GetComponentString(DPNA_KEY_HOSTNAME, &op->host);
    DWORD port = 0;
    if (SUCCEEDED(host->GetComponentDWORD(DPNA_KEY_PORT, &port))) {
      // Checked before the 16-bit cast, which would turn 70000 into 4464.
      if (port == 0 || port > 65535) return DPNERR_ADDRESSING;
      op->port = static_cast<uint16_t>(port);
    }
    op->device = device ? device->Duplicate() : nullptr;
    if (userDataSize)
      op->userData.assign(static_cast<const uint8_t*>(userData), static_cast<const uint8_t*>(userData) + userDataSize);
    // Zero selects the provider's default, so a retry interval of 0 becomes 1500 ms for TCP/IP.
    op->count = enumCount ? enumCount : row->caps.dwDefaultEnumCount;
    op->retryMs = retryInterval ? retryInterval : row->caps.dwDefaultEnumRetryInterval;
    op->timeoutMs = timeOut ? timeOut : row->caps.dwDefaultEnumTimeout;
    // Stored before the thread starts, because replies can reach the handler before EnumHosts
    // returns.
    if (handle) *handle = op->handle;
    HRESULT hr = core->StartEnum(op);
    return FAILED(hr) ? hr : E_PENDING;
  }

  HRESULT CancelAsyncOperation(DPNHANDLE handle, DWORD /*flags*/) override {
    auto core = GetCore();
    if (!core) return DPNERR_NOTINITIALIZED;
    return core->Cancel(handle);
  }

  HRESULT SetClientInfo(const DPN_PLAYER_INFO* info, void* /*asyncContext*/, DPNHANDLE* handle,
                        DWORD /*flags*/) override {
    auto core = GetCore();
    if (!core) return DPNERR_NOTINITIALIZED;
    if (!info) return E_POINTER;
    if (info->dwInfoFlags & DPNINFO_NAME) core->SetClientName(info->pwszName);
    // The change is complete on return, so there is no operation to cancel.
    if (handle) *handle = 0;
    return S_OK;
  }

  HRESULT Connect(const DPN_APPLICATION_DESC* desc, AddressPtr host, AddressPtr /*device*/, const void* /*security*/,
                  const void* /*credentials*/, const void* userConnectData, DWORD userConnectDataSize,
                  void* asyncContext, DPNHANDLE* handle, DWORD flags) override {
    auto core = GetCore();
    if (!core) return DPNERR_NOTINITIALIZED;
    if (!desc || !host) return DPNERR_INVALIDPARAM;
    if (userConnectDataSize > wire::kMaxConnectData || (userConnectDataSize && !userConnectData))
      return DPNERR_INVALIDPARAM;
    GUID sp;
    if (FAILED(host->GetSP(&sp)) || !FindProvider(sp)) return DPNERR_ADDRESSING;
    if (sp != CLSID_DP8SP_TCPIP) return DPNERR_UNSUPPORTED;
    std::string hostname;
    // Unlike an enumeration, a connect cannot fall back to broadcast and needs a host name.
    if (FAILED(host->GetComponentString(DPNA_KEY_HOSTNAME, &hostname)) || hostname.empty()) return DPNERR_ADDRESSING;
    DWORD port = wire::kDefaultPort;
    // A missing port leaves the default in place; one that is present must lie in 1 to 65535.
    if (SUCCEEDED(host->GetComponentDWORD(DPNA_KEY_PORT, &port)) && (port == 0 || port > 65535))
      return DPNERR_ADDRESSING;
    wire::Bytes data;
    if (userConnectDataSize)
      data.assign(static_cast<const uint8_t*>(userConnectData),
                  static_cast<const uint8_t*>(userConnectData) + userConnectDataSize);
    DPNHANDLE h = core->NewHandle();
    // Stored first, as the connect can complete before this method returns.
    if (handle) *handle = h;
    return core->StartConnect(hostname, static_cast<uint16_t>(port), desc->guidApplication, data, asyncContext, h,
                              (flags & DPNCONNECT_SYNC) != 0);
  }

  HRESULT Send(const DPN_BUFFER_DESC* buffers, DWORD count, DWORD /*timeout*/, void* /*asyncContext*/,
               DPNHANDLE* handle, DWORD /*flags*/) override {
    auto core = GetCore();
    if (!core) return DPNERR_NOTINITIALIZED;
    if (!buffers || count == 0) return DPNERR_INVALIDPARAM;
    if (handle) *handle = 0;
    // A single buffer is sent in place; several are joined, in order, into one message.
    if (count == 1) {
      if (!buffers[0].pBufferData && buffers[0].dwBufferSize) return DPNERR_INVALIDPARAM;
      return core->SendData(buffers[0].pBufferData, buffers[0].dwBufferSize);
    }
    wire::Bytes all;
    for (DWORD i = 0; i < count; ++i) {
      if (!buffers[i].pBufferData && buffers[i].dwBufferSize) return DPNERR_INVALIDPARAM;
      // Tested before each append, so an oversized message is refused without being built in full.
      if (all.size() + buffers[i].dwBufferSize > wire::kMaxMessage) return DPNERR_SENDTOOLARGE;
      all.insert(all.end(), buffers[i].pBufferData, buffers[i].pBufferData + buffers[i].dwBufferSize);
    }
    return core->SendData(all.data(), all.size());
  }

  HRESULT Close(DWORD /*flags*/) override {
    std::shared_ptr<Core> core;
    {
      std::lock_guard<std::mutex> lock(mu_);
      // Detached under the lock but shut down outside it, so a handler still running can call
      // methods here and gets DPNERR_NOTINITIALIZED instead of blocking. A second Close gets the
      // same answer.
      core.swap(core_);
    }
    if (!core) return DPNERR_NOTINITIALIZED;
    core->Shutdown();
    return S_OK;
  }

 private:
  std::shared_ptr<Core> GetCore() {
    std::lock_guard<std::mutex> lock(mu_);
    return core_;
  }
  std::mutex mu_;
  std::shared_ptr<Core> core_;
};

}  // namespace

ClientPtr CreateDirectPlay8Client() { return std::make_shared<DirectPlay8Client>(); }

}  // namespace plat::dp
