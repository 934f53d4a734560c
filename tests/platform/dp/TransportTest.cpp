// The session transport against its own host on 127.0.0.1: enumeration,
// connect, messages both ways, the three ways a session ends, and closing.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/dp/Client.h"
#include "platform/dp/Connection.h"
#include "platform/dp/Host.h"
#include "platform/dp/Net.h"
#include "platform/dp/Wire.h"

using namespace plat::dp;
using namespace std::chrono_literals;

namespace {

// The application the test host runs; an enumeration or connect must carry the same id to succeed.
const GUID kApp = {0x8238679F, 0xD7FF, 0x4B9A, {0xA2, 0x5D, 0x2E, 0x22, 0x4A, 0xEF, 0x08, 0xE9}};
// Stands for any id the host or the provider list does not know.
const GUID kOtherApp = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
const GUID kInstance = {0xABCDEF01, 0x1111, 0x2222, {3, 3, 3, 3, 3, 3, 3, 3}};

// Collects what a client's callback receives.
struct Recorder {
  // Holds copies of the fields a test needs, so they can be read after the callback has returned.
  struct Msg {
    DWORD type = 0;
    HRESULT hr = S_OK;
    std::vector<uint8_t> data;
    std::string name;
    DWORD current = 0, max = 0, rtt = 0;
    std::string host;
    DWORD port = 0;
    GUID instance;
  };
  // Guards msgs, which the client's callback appends to while the test thread waits or counts.
  std::mutex mu;
  std::condition_variable cv;
  std::vector<Msg> msgs;
  // Optional hook, run for each message after it has been recorded.
  std::function<void(DWORD)> onMessage;

  // Copies the fields that matter for the message type; a type without a case is still recorded,
  // with its type alone, so Count and WaitFor see it.
  HRESULT Handle(DWORD type, void* m) {
    Msg rec;
    rec.type = type;
    switch (type) {
      case DPN_MSGID_RECEIVE: {
        auto* r = static_cast<DPNMSG_RECEIVE*>(m);
        rec.data.assign(r->pReceiveData, r->pReceiveData + r->dwReceiveDataSize);
        break;
      }
      case DPN_MSGID_ENUM_HOSTS_RESPONSE: {
        auto* r = static_cast<DPNMSG_ENUM_HOSTS_RESPONSE*>(m);
        rec.name = r->pApplicationDescription->pwszSessionName;
        rec.current = r->pApplicationDescription->dwCurrentPlayers;
        rec.max = r->pApplicationDescription->dwMaxPlayers;
        rec.instance = r->pApplicationDescription->guidInstance;
        rec.rtt = r->dwRoundTripLatencyMS;
        r->pAddressSender->GetComponentString(DPNA_KEY_HOSTNAME, &rec.host);
        r->pAddressSender->GetComponentDWORD(DPNA_KEY_PORT, &rec.port);
        break;
      }
      case DPN_MSGID_CONNECT_COMPLETE:
        rec.hr = static_cast<DPNMSG_CONNECT_COMPLETE*>(m)->hResultCode;
        break;
      case DPN_MSGID_ASYNC_OP_COMPLETE:
        rec.hr = static_cast<DPNMSG_ASYNC_OP_COMPLETE*>(m)->hResultCode;
        break;
      case DPN_MSGID_TERMINATE_SESSION:
        rec.hr = static_cast<DPNMSG_TERMINATE_SESSION*>(m)->hResultCode;
        break;
      case DPN_MSGID_SESSION_LOST:
        rec.hr = static_cast<DPNMSG_SESSION_LOST*>(m)->hResultCode;
        break;
    }
    {
      // The lock ends with this block, before the hook runs. A hook that closes the client or
      // calls Count would otherwise meet a mutex its own thread already holds.
      std::lock_guard<std::mutex> lock(mu);
      msgs.push_back(rec);
    }
    cv.notify_all();
    if (onMessage) onMessage(type);
    return S_OK;
  }
  // Searches everything recorded so far, so a message that came before the call counts too.
  // Nothing is consumed: a second wait for the same type returns at once with the same first
  // message. On timeout it returns false and leaves *out unchanged.
  bool WaitFor(DWORD type, Msg* out = nullptr, std::chrono::milliseconds limit = 5s) {
    std::unique_lock<std::mutex> lock(mu);
    bool ok = cv.wait_for(lock, limit, [&] {
      for (auto& m : msgs)
        if (m.type == type) return true;
      return false;
    });
    if (ok && out)
      for (auto& m : msgs)
        if (m.type == type) {
          *out = m;
          break;
        }
    return ok;
  }
  int Count(DWORD type) {
    std::lock_guard<std::mutex> lock(mu);
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (auto& m : msgs) n += m.type == type;
    return n;
  }
};

// A host that echoes every message back with its first byte + 0x80.
struct EchoHost : ISessionHostHandler {
  SessionHost host;
  // The handler callbacks write the fields below under this lock, and the two Wait methods test
  // them under it.
  std::mutex mu;
  std::condition_variable cv;
  std::string lastName;
  std::vector<uint8_t> lastConnectData;
  // goneOrderly counts the part of gone that was reported as orderly.
  int gone = 0, goneOrderly = 0;
  // Ids in the order of joining. They are not removed when a player leaves, so entry n - 1 stays
  // the nth join over the host's whole life.
  std::vector<PlayerId> joined;

  // Accepts every player, so the refusals in RefusedConnectsReportWhy do not come from this
  // handler.
  HRESULT OnPlayerConnect(PlayerId id, const std::string& name, const uint8_t* d, size_t n) override {
    std::lock_guard<std::mutex> lock(mu);
    lastName = name;
    lastConnectData.assign(d, d + n);
    joined.push_back(id);
    cv.notify_all();
    return S_OK;
  }
  // Relies on at least one byte in the message, which every test here sends.
  void OnPlayerReceive(PlayerId id, const uint8_t* d, size_t n) override {
    std::vector<uint8_t> reply(d, d + n);
    reply[0] = static_cast<uint8_t>(reply[0] + 0x80);
    host.SendTo(id, reply.data(), reply.size());
  }
  void OnPlayerGone(PlayerId, bool orderly) override {
    std::lock_guard<std::mutex> lock(mu);
    ++gone;
    goneOrderly += orderly;
    cv.notify_all();
  }
  // A fatal assertion in a helper leaves only the helper, so the calling test would run on after a
  // failed start.
  void Start(DWORD maxPlayers = 0) {
    HostConfig cfg;
    cfg.application = kApp;
    cfg.instance = kInstance;
    cfg.sessionName = "Simulated DVR";
    cfg.maxPlayers = maxPlayers;
    ASSERT_EQ(host.Start(cfg, this), S_OK);
  }
  // Waits for the count-th join since the host was created, counting from 1, and returns that
  // player's id, or 0 after five seconds without it.
  PlayerId WaitJoined(size_t count = 1) {
    std::unique_lock<std::mutex> lock(mu);
    cv.wait_for(lock, 5s, [&] { return joined.size() >= count; });
    return joined.size() >= count ? joined[count - 1] : 0;
  }
  // The count is a running total for the host, not the number gone since the last call.
  bool WaitGone(int count) {
    std::unique_lock<std::mutex> lock(mu);
    return cv.wait_for(lock, 5s, [&] { return gone >= count; });
  }
};

AddressPtr HostAddress(uint16_t port, const GUID& sp = CLSID_DP8SP_TCPIP) {
  AddressPtr a = CreateAddress();
  a->SetSP(sp);
  a->AddComponentString(DPNA_KEY_HOSTNAME, "127.0.0.1");
  a->AddComponentDWORD(DPNA_KEY_PORT, port);
  return a;
}

// The callback holds a reference to rec, so the recorder must outlive the client. Tests declare
// the Recorder first, which destroys it last. EXPECT is used because ASSERT cannot stand in a
// function that returns a value.
ClientPtr NewClient(Recorder& rec) {
  ClientPtr c = CreateDirectPlay8Client();
  EXPECT_EQ(c->Initialize(
                nullptr, [&rec](void*, DWORD t, void* m) { return rec.Handle(t, m); }, 0),
            S_OK);
  return c;
}

// Starts a connect with a fixed player name and three bytes of connect data, which
// ConnectCarriesNameAndDataAndMessagesFlowBothWays looks for at the host. E_PENDING means only
// that it has begun; the outcome arrives as DPN_MSGID_CONNECT_COMPLETE. The handle is dropped, so
// callers cannot cancel.
HRESULT ConnectTo(IDirectPlay8Client& c, uint16_t port, const GUID& app = kApp) {
  DPN_PLAYER_INFO info;
  info.dwInfoFlags = DPNINFO_NAME;
  info.pwszName = "DVR CLIENT";
  c.SetClientInfo(&info, nullptr, nullptr, DPNSETCLIENTINFO_SYNC);
  DPN_APPLICATION_DESC desc;
  desc.guidApplication = app;
  AddressPtr device = CreateAddress();
  device->SetSP(CLSID_DP8SP_TCPIP);
  const uint8_t data[3] = {7, 7, 7};
  DPNHANDLE h = 0;
  return c.Connect(&desc, HostAddress(port), device, nullptr, nullptr, data, 3, nullptr, &h,
                   DPNCONNECT_OKTOQUERYFORADDRESSING);
}

// The result tells how the call was taken, not that the message arrived; tests learn that from the
// echo.
HRESULT SendBytes(IDirectPlay8Client& c, std::vector<uint8_t> bytes) {
  DPN_BUFFER_DESC d;
  d.dwBufferSize = static_cast<DWORD>(bytes.size());
  d.pBufferData = bytes.data();
  DPNHANDLE h;
  return c.Send(&d, 1, 0, nullptr, &h, DPNSEND_GUARANTEED);
}

// Shortens the timings so that a silent peer is noticed within WaitFor's five seconds, and puts
// the saved ones back so that other tests are not affected.
class TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GetTimings();
    Timings t = saved_;
    // The interval must stay well below the silence limit: at 100 ms against 1500 ms, an idle
    // session has about 15 chances to show it is alive.
    t.keepAliveMs = 100;
    t.silenceLimitMs = 1500;
    SetTimings(t);
  }
  void TearDown() override { SetTimings(saved_); }
  Timings saved_;
};

}  // namespace

TEST_F(TransportTest, ProvidersAndAdaptersUseTheTwoCallProtocol) {
  Recorder rec;
  ClientPtr c = NewClient(rec);
  DWORD size = 0, count = 0;
  // With no buffer, the first call fails and stores the bytes needed in size; the second fills a
  // buffer of that size.
  ASSERT_EQ(c->EnumServiceProviders(nullptr, nullptr, nullptr, &size, &count, 0), DPNERR_BUFFERTOOSMALL);
  ASSERT_EQ(size % sizeof(DPN_SERVICE_PROVIDER_INFO), 0u);
  std::vector<DPN_SERVICE_PROVIDER_INFO> rows(size / sizeof(DPN_SERVICE_PROVIDER_INFO));
  ASSERT_EQ(c->EnumServiceProviders(nullptr, nullptr, rows.data(), &size, &count, 0), S_OK);
  ASSERT_EQ(count, 4u);
  std::vector<GUID> guids;
  for (auto& r : rows) guids.push_back(r.guid);
  for (const GUID& g : {CLSID_DP8SP_TCPIP, CLSID_DP8SP_IPX, CLSID_DP8SP_MODEM, CLSID_DP8SP_SERIAL})
    EXPECT_NE(std::find(guids.begin(), guids.end(), g), guids.end());

  // TCP/IP has adapters, one of them "All Adapters"; the modem has none (the
  // first call succeeds).
  size = 0;
  ASSERT_EQ(c->EnumServiceProviders(&CLSID_DP8SP_TCPIP, nullptr, nullptr, &size, &count, 0), DPNERR_BUFFERTOOSMALL);
  std::vector<DPN_SERVICE_PROVIDER_INFO> adapters(size / sizeof(DPN_SERVICE_PROVIDER_INFO));
  ASSERT_EQ(c->EnumServiceProviders(&CLSID_DP8SP_TCPIP, nullptr, adapters.data(), &size, &count, 0), S_OK);
  bool all = false;
  // Only the first count rows are read, and |= keeps a match found in an earlier row.
  for (DWORD i = 0; i < count; ++i) all |= std::string(adapters[i].pwszName) == "All Adapters";
  EXPECT_TRUE(all);
  size = 0;
  EXPECT_EQ(c->EnumServiceProviders(&CLSID_DP8SP_MODEM, nullptr, nullptr, &size, &count, 0), S_OK);
  EXPECT_EQ(count, 0u);

  DPN_SP_CAPS caps;
  ASSERT_EQ(c->GetSPCaps(&CLSID_DP8SP_TCPIP, &caps, 0), S_OK);
  EXPECT_GT(caps.dwDefaultEnumRetryInterval, 0u);
  // An application id serves here as a provider id that is not in the list.
  GUID unknown = kOtherApp;
  EXPECT_EQ(c->GetSPCaps(&unknown, &caps, 0), DPNERR_DOESNOTEXIST);
  c->Close(0);
}

TEST_F(TransportTest, EnumerationFindsTheHostWithItsDescription) {
  EchoHost host;
  host.Start(5);
  Recorder rec;
  ClientPtr c = NewClient(rec);
  DPN_APPLICATION_DESC desc;
  desc.guidApplication = kApp;
  DPNHANDLE h = 0;
  HRESULT hr =
      c->EnumHosts(&desc, HostAddress(host.host.Port()), nullptr, nullptr, 0, INFINITE, 100, 0, nullptr, &h, 0);
  ASSERT_EQ(hr, E_PENDING);
  // The handle is needed later, as an enumeration without an end stops only by cancelling it.
  ASSERT_NE(h, 0u);
  Recorder::Msg m;
  ASSERT_TRUE(rec.WaitFor(DPN_MSGID_ENUM_HOSTS_RESPONSE, &m));
  EXPECT_EQ(m.name, "Simulated DVR");
  EXPECT_EQ(m.current, 1u);  // the host itself
  EXPECT_EQ(m.max, 5u);
  EXPECT_EQ(m.instance, kInstance);
  EXPECT_EQ(m.host, "127.0.0.1");
  EXPECT_EQ(m.port, host.host.Port());
  EXPECT_LT(m.rtt, 1000u);
  // An infinite enumeration repeats until cancelled.
  std::this_thread::sleep_for(350ms);
  // At one query every 100 ms the pause has room for about three more answers; asking for two in
  // all leaves slack for a slow machine.
  EXPECT_GE(rec.Count(DPN_MSGID_ENUM_HOSTS_RESPONSE), 2);
  // Cancelling is reported by the same completion message as a natural end, and only the result
  // code tells them apart: DPNERR_USERCANCEL here, S_OK when the queries run out.
  EXPECT_EQ(c->CancelAsyncOperation(h, 0), S_OK);
  Recorder::Msg done;
  ASSERT_TRUE(rec.WaitFor(DPN_MSGID_ASYNC_OP_COMPLETE, &done));
  EXPECT_EQ(done.hr, DPNERR_USERCANCEL);
  c->Close(0);
}

TEST_F(TransportTest, EnumerationOfAnotherApplicationGetsNoAnswerAndEnds) {
  EchoHost host;
  host.Start();
  Recorder rec;
  ClientPtr c = NewClient(rec);
  DPN_APPLICATION_DESC desc;
  desc.guidApplication = kOtherApp;
  DPNHANDLE h = 0;
  // Two queries 50 ms apart and a timeout of 200 ms let this end by itself, well inside the five
  // seconds of WaitFor.
  ASSERT_EQ(c->EnumHosts(&desc, HostAddress(host.host.Port()), nullptr, nullptr, 0, 2, 50, 200, nullptr, &h, 0),
            E_PENDING);
  Recorder::Msg done;
  ASSERT_TRUE(rec.WaitFor(DPN_MSGID_ASYNC_OP_COMPLETE, &done));
  EXPECT_EQ(done.hr, S_OK);
  // Counted only after the completion message, so the whole enumeration is covered.
  EXPECT_EQ(rec.Count(DPN_MSGID_ENUM_HOSTS_RESPONSE), 0);
  c->Close(0);
}

TEST_F(TransportTest, OtherProvidersAreListedButRefuseToWork) {
  Recorder rec;
  ClientPtr c = NewClient(rec);
  DPN_APPLICATION_DESC desc;
  desc.guidApplication = kApp;
  DPNHANDLE h;
  for (const GUID& sp : {CLSID_DP8SP_IPX, CLSID_DP8SP_MODEM, CLSID_DP8SP_SERIAL}) {
    // The refusal is the return value itself, not E_PENDING with a later message. Port 1 only
    // fills the address.
    EXPECT_EQ(c->EnumHosts(&desc, HostAddress(1, sp), nullptr, nullptr, 0, 1, 0, 0, nullptr, &h, 0),
              DPNERR_UNSUPPORTED);
    EXPECT_EQ(c->Connect(&desc, HostAddress(1, sp), nullptr, nullptr, nullptr, nullptr, 0, nullptr, &h, 0),
              DPNERR_UNSUPPORTED);
  }
  c->Close(0);
}

TEST_F(TransportTest, ConnectCarriesNameAndDataAndMessagesFlowBothWays) {
  EchoHost host;
  host.Start();
  Recorder rec;
  ClientPtr c = NewClient(rec);
  ASSERT_EQ(ConnectTo(*c, host.host.Port()), E_PENDING);
  Recorder::Msg done;
  ASSERT_TRUE(rec.WaitFor(DPN_MSGID_CONNECT_COMPLETE, &done));
  ASSERT_EQ(done.hr, S_OK);
  // Waits until OnPlayerConnect has stored the name and data, as the client's completion message
  // alone does not show that the handler has run.
  host.WaitJoined();
  EXPECT_EQ(host.lastName, "DVR CLIENT");
  EXPECT_EQ(host.lastConnectData, (std::vector<uint8_t>{7, 7, 7}));

  // A large message (the biggest live frame) and a small one, in order.
  std::vector<uint8_t> big(403200 + 29);
  // The pattern repeats only every 256 bytes, so most lost or shifted pieces would show in the
  // comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  big[0] = 10;
  ASSERT_EQ(SendBytes(*c, big), S_OK);
  ASSERT_EQ(SendBytes(*c, {1, 0, 1, 0}), S_OK);
  ASSERT_TRUE(testing::AssertionResult([&] {
    // Polls for up to two seconds (100 x 20 ms). WaitFor would not do, since the first of the two
    // echoes would already satisfy it.
    for (int i = 0; i < 100 && rec.Count(DPN_MSGID_RECEIVE) < 2; ++i) std::this_thread::sleep_for(20ms);
    return rec.Count(DPN_MSGID_RECEIVE) == 2;
  }()));
  {
    std::lock_guard<std::mutex> lock(rec.mu);
    std::vector<std::vector<uint8_t>> got;
    for (auto& m : rec.msgs)
      if (m.type == DPN_MSGID_RECEIVE) got.push_back(m.data);
    ASSERT_EQ(got[0].size(), big.size());
    // The echo adds 0x80 to the first byte, so 10 comes back as 10 + 128 = 138, and the comparison
    // of the rest starts at index 1.
    EXPECT_EQ(got[0][0], 138);
    EXPECT_TRUE(std::equal(big.begin() + 1, big.end(), got[0].begin() + 1));
    EXPECT_EQ(got[1], (std::vector<uint8_t>{129, 0, 1, 0}));
  }
  // The message size limit.
  EXPECT_EQ(SendBytes(*c, std::vector<uint8_t>(wire::kMaxMessage + 1, 1)), DPNERR_SENDTOOLARGE);
  // Keep-alives hold an idle session open past the silence limit.
  std::this_thread::sleep_for(1800ms);
  // The pause of 1800 ms is longer than the fixture's limit of 1500 ms, so without keep-alives the
  // session would have been lost by now.
  EXPECT_EQ(rec.Count(DPN_MSGID_SESSION_LOST), 0);
  EXPECT_EQ(SendBytes(*c, {5}), S_OK);

  // The client's close ends the session in order at the host.
  c->Close(0);
  ASSERT_TRUE(host.WaitGone(1));
  EXPECT_EQ(host.goneOrderly, 1);
  // A client that closes by itself gets neither of the messages that report an end from outside.
  EXPECT_EQ(rec.Count(DPN_MSGID_TERMINATE_SESSION) + rec.Count(DPN_MSGID_SESSION_LOST), 0);
}

TEST_F(TransportTest, RefusedConnectsReportWhy) {
  EchoHost host;
  host.Start(2);  // the host and one client
  {
    Recorder rec;
    ClientPtr c = NewClient(rec);
    ASSERT_EQ(ConnectTo(*c, host.host.Port(), kOtherApp), E_PENDING);
    Recorder::Msg done;
    ASSERT_TRUE(rec.WaitFor(DPN_MSGID_CONNECT_COMPLETE, &done));
    EXPECT_EQ(done.hr, DPNERR_INVALIDAPPLICATION);
    // A refused connect leaves the client without a session, so sending fails at once.
    EXPECT_EQ(SendBytes(*c, {1}), DPNERR_NOCONNECTION);
    c->Close(0);
  }
  Recorder first;
  ClientPtr a = NewClient(first);
  ASSERT_EQ(ConnectTo(*a, host.host.Port()), E_PENDING);
  // The first client must be in before the second tries, or either of them could get the one free
  // place.
  ASSERT_TRUE(first.WaitFor(DPN_MSGID_CONNECT_COMPLETE));
  Recorder second;
  ClientPtr b = NewClient(second);
  ASSERT_EQ(ConnectTo(*b, host.host.Port()), E_PENDING);
  Recorder::Msg done;
  ASSERT_TRUE(second.WaitFor(DPN_MSGID_CONNECT_COMPLETE, &done));
  // The host counts as a player, as the enumeration test shows with its current count of 1. With a
  // limit of 2, the first client fills the session.
  EXPECT_EQ(done.hr, DPNERR_SESSIONFULL);
  b->Close(0);
  a->Close(0);

  // Nobody listens: the connect completes with a failure, not a hang.
  uint16_t port = host.host.Port();
  // The port was saved beforehand so that the next connect goes to the one that has just stopped
  // listening.
  host.host.Stop();
  Recorder rec;
  ClientPtr c = NewClient(rec);
  ASSERT_EQ(ConnectTo(*c, port), E_PENDING);
  ASSERT_TRUE(rec.WaitFor(DPN_MSGID_CONNECT_COMPLETE, &done));
  // Any error code will do; the test fixes only that the connect fails and reports it.
  EXPECT_TRUE(FAILED(done.hr));
  c->Close(0);
}

// Each way a session ends gives its own message, exactly once, and a fresh
// client object connects again afterwards.
TEST_F(TransportTest, EndsOfASessionAndReconnect) {
  EchoHost host;
  host.Start();
  enum How { kTerminate, kDrop, kSilence };
  const struct {
    How how;
    DWORD expected;
  } cases[] = {
      {kTerminate, DPN_MSGID_TERMINATE_SESSION}, {kDrop, DPN_MSGID_SESSION_LOST}, {kSilence, DPN_MSGID_SESSION_LOST}};
  // The host lives through all the cases and keeps its list of joins, so the cases wait for joins
  // 1, 2 and 3. Waiting for 1 each time would return the id of a player already gone.
  size_t joined = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.how));
    Recorder rec;
    ClientPtr c = NewClient(rec);
    ASSERT_EQ(ConnectTo(*c, host.host.Port()), E_PENDING);
    Recorder::Msg done;
    ASSERT_TRUE(rec.WaitFor(DPN_MSGID_CONNECT_COMPLETE, &done));
    ASSERT_EQ(done.hr, S_OK);
    PlayerId id = host.WaitJoined(++joined);
    ASSERT_NE(id, 0u);
    auto start = std::chrono::steady_clock::now();
    if (k.how == kTerminate) host.host.Terminate(id);
    if (k.how == kDrop) host.host.Drop(id);
    // The client gets no notice of this end and can tell it only by the silence limit.
    if (k.how == kSilence) host.host.SetSilent(id, true);
    ASSERT_TRUE(rec.WaitFor(k.expected));
    if (k.how == kSilence) {
      // The limit is 1500 ms, but the last frame from the host may have come shortly before start
      // was taken; 100 ms, one keep-alive interval, is allowed for that.
      EXPECT_GE(std::chrono::steady_clock::now() - start, 1400ms);
    }
    // Gives a second ending message time to turn up, so that the count of exactly one means
    // something.
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(rec.Count(DPN_MSGID_TERMINATE_SESSION) + rec.Count(DPN_MSGID_SESSION_LOST), 1);
    EXPECT_EQ(SendBytes(*c, {1}), DPNERR_NOCONNECTION);
    // Close returns at once even though the silent host never answers.
    auto t0 = std::chrono::steady_clock::now();
    c->Close(0);
    // Far below the silence limit, so a close that waited for the peer to time out would fail
    // here.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 200ms);
  }
  // A fresh object after all that.
  Recorder rec;
  ClientPtr c = NewClient(rec);
  ASSERT_EQ(ConnectTo(*c, host.host.Port()), E_PENDING);
  Recorder::Msg done;
  ASSERT_TRUE(rec.WaitFor(DPN_MSGID_CONNECT_COMPLETE, &done));
  EXPECT_EQ(done.hr, S_OK);
  ASSERT_EQ(SendBytes(*c, {3, 4}), S_OK);
  // The echo shows that the new session carries data, not just that the connect succeeded.
  ASSERT_TRUE(rec.WaitFor(DPN_MSGID_RECEIVE));
  c->Close(0);
}

TEST_F(TransportTest, CloseInsideTheCallbackAndNoCallbackAfterClose) {
  EchoHost host;
  host.Start();
  Recorder rec;
  ClientPtr c = NewClient(rec);
  ASSERT_EQ(ConnectTo(*c, host.host.Port()), E_PENDING);
  ASSERT_TRUE(rec.WaitFor(DPN_MSGID_CONNECT_COMPLETE));
  // The first echoed message closes the client from inside its callback.
  std::atomic<int> afterClose{0};
  // Set by the hook just before it calls Close, so any message that reaches the hook later is
  // counted in afterClose.
  std::atomic<bool> closed{false};
  rec.onMessage = [&](DWORD type) {
    // Tested before closed is set below, so the message that triggers the close does not count
    // itself. The exchange lets only one message call Close.
    if (closed) ++afterClose;
    if (type == DPN_MSGID_RECEIVE && !closed.exchange(true)) c->Close(0);
  };
  // Results are ignored because the close may come while this loop is still sending, and later
  // sends may then fail.
  for (int i = 0; i < 20; ++i) SendBytes(*c, {static_cast<uint8_t>(i)});
  ASSERT_TRUE(rec.WaitFor(DPN_MSGID_RECEIVE));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(afterClose.load(), 0);
  // Twenty messages were sent, but the first echo closed the client, so the echoes of the others
  // must not be delivered.
  EXPECT_EQ(rec.Count(DPN_MSGID_RECEIVE), 1);
  // The hook refers to closed and afterClose, which are destroyed before the client and the
  // recorder, so it is removed first.
  rec.onMessage = nullptr;
}

TEST_F(TransportTest, MalformedFramesDropTheConnection) {
  EchoHost host;
  host.Start();
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(host.host.Port());
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  // A frame that claims more than the message limit.
  uint8_t hdr[5] = {0xFF, 0xFF, 0xFF, 0x7F, wire::kData};
  // Only the header is sent, so the host has to refuse on the claimed length alone, without
  // waiting for a body. In either byte order that length is over two billion.
  ASSERT_EQ(write(fd, hdr, 5), 5);
  timeval tv{2, 0};
  // If the host kept the connection open, read would return -1 after two seconds instead of
  // blocking the test; 0 means the peer closed its end.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  uint8_t buf[64];
  EXPECT_EQ(read(fd, buf, sizeof buf), 0);  // the host hung up
  close(fd);
  EXPECT_TRUE(host.host.Players().empty());
}

// Frames sent from several threads while the peer does not read: the socket
// fills, what it does not take waits in the queue, and once the peer reads
// every frame arrives whole and in each sender's order.
TEST_F(TransportTest, FramesFromSeveralThreadsSurviveAStalledPeer) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  socklen_t len = sizeof sa;
  // The port was left at zero, so bind picked a free one; this call finds out which.
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len), 0);
  ASSERT_EQ(listen(listener, 1), 0);

  constexpr int kSenders = 3, kFrames = 400;
  constexpr size_t kBody = 6000;  // 3 x 400 x 6 KB: far more than the socket buffers hold
  // The kernel completes the connection from the listen backlog, so connecting before accept on
  // the same thread does not block.
  std::shared_ptr<Connection> c = Connection::Connect("127.0.0.1", ntohs(sa.sin_port), Connection::Events{});
  const int peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);

  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s)
    senders.emplace_back([&c, s] {
      for (int i = 0; i < kFrames; ++i) {
        std::vector<uint8_t> body(kBody, static_cast<uint8_t>(i * 31 + s));
        body[0] = static_cast<uint8_t>(s);
        // The frame number goes up to 399 and needs two bytes: 399 is stored as 143 and 1, low
        // byte first. The rest of the body is filled with a value made from frame and sender, so
        // bytes mixed in from another sender's frame with the same number would show.
        body[1] = static_cast<uint8_t>(i & 0xFF);
        body[2] = static_cast<uint8_t>(i >> 8);
        ASSERT_TRUE(c->Send(wire::kData, body));
      }
    });
  // Nothing has been read yet, so the roughly 7.2 MB cannot all be in the socket. If Send blocked
  // on a full socket, these joins would never return.
  for (auto& t : senders) t.join();

  timeval tv{5, 0};
  setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::vector<uint8_t> in;
  // The frame number expected next from each sender. Order is checked per sender only, as the
  // threads may interleave in any way.
  int next[kSenders] = {};
  int frames = 0;
  uint8_t buf[65536];
  while (frames < kSenders * kFrames) {
    const ssize_t n = read(peer, buf, sizeof buf);
    // Fails on -1, which the five-second timeout gives when data stops coming, and on 0, when the
    // connection closes early.
    ASSERT_GT(n, 0) << "after " << frames << " frames";
    // A read can end in the middle of a frame, so bytes are gathered here, whole frames are cut
    // from the front, and the unfinished tail waits for the next read.
    in.insert(in.end(), buf, buf + n);
    size_t off = 0;
    wire::FrameView f;
    while (wire::CutFrame(in.data() + off, in.size() - off, &f) == wire::FrameCut::kFrame) {
      off += f.consumed;
      // Keep-alives may come between data frames and are not counted in the total.
      if (f.kind == wire::kKeepAlive) continue;
      ASSERT_EQ(f.kind, wire::kData);
      ASSERT_EQ(f.size, kBody);
      // Puts the number together again: 143 | 1 << 8 gives 399.
      const int s = f.body[0], i = f.body[1] | f.body[2] << 8;
      // Must come before next[s] is used, since s was read from the wire and indexes an array of
      // three.
      ASSERT_LT(s, kSenders);
      ASSERT_EQ(i, next[s]) << "sender " << s;
      ++next[s];
      // Starts at 3 because the first three bytes hold the sender and frame number.
      for (size_t k = 3; k < kBody; ++k) ASSERT_EQ(f.body[k], static_cast<uint8_t>(i * 31 + s)) << "byte " << k;
      ++frames;
    }
    // The loop above ends both when more bytes are needed and when the data is bad. Cutting once
    // more tells the two apart, so that bad data fails here and not as a read timeout.
    ASSERT_NE(wire::CutFrame(in.data() + off, in.size() - off, &f), wire::FrameCut::kBad);
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(off));
  }
  c->Close(false);
  close(peer);
  close(listener);
}
