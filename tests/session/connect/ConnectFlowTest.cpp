// The connect flow without a window: a fake view that records what it is
// shown and answers the address book and the login, and a fake session
// object whose messages arrive on a thread of their own, as the transport's
// do. Timers tick and posted calls run only when a test says so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/DirectPlay8.h"
#include "protocol/DvrTypes.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerAddressBook.h"
#include "session/ConnectFlow.h"
#include "session/DvrClientApp.h"
#include "support/TestUtil.h"

using namespace plat::dp;

namespace {

constexpr GUID kAdapterLoopback = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kFront = {0xAAAA0001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
constexpr GUID kYard = {0xAAAA0002, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
constexpr DPNHANDLE kEnumHandle = 7;

// The session object: providers and adapters to list, what each operation
// was given, and messages delivered on a thread of their own.
class FakeSession : public IDirectPlay8Client {
 public:
  struct Row {
    GUID guid;
    std::string name;
  };

  HRESULT Initialize(void*, PFNDPNMESSAGEHANDLER h, DWORD) override {
    handler = std::move(h);
    return S_OK;
  }
  HRESULT EnumServiceProviders(const GUID* provider, const GUID*, DPN_SERVICE_PROVIDER_INFO* buffer, DWORD* bufferSize,
                               DWORD* returned, DWORD) override {
    if (!provider && providersResult != S_OK) return providersResult;
    const std::vector<Row>& rows = provider ? (*provider == CLSID_DP8SP_TCPIP ? adapters : none) : providers;
    *returned = 0;
    if (rows.empty()) return S_OK;
    const DWORD need = static_cast<DWORD>(rows.size() * sizeof(DPN_SERVICE_PROVIDER_INFO));
    if (!buffer || *bufferSize < need) {
      *bufferSize = need;
      return DPNERR_BUFFERTOOSMALL;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
      buffer[i].guid = rows[i].guid;
      buffer[i].pwszName = rows[i].name.c_str();
    }
    *returned = static_cast<DWORD>(rows.size());
    return S_OK;
  }
  HRESULT GetSPCaps(const GUID*, DPN_SP_CAPS* caps, DWORD) override {
    caps->dwDefaultEnumRetryInterval = retryInterval;
    return S_OK;
  }
  HRESULT EnumHosts(const DPN_APPLICATION_DESC* desc, AddressPtr host, AddressPtr, const void*, DWORD, DWORD, DWORD,
                    DWORD, void*, DPNHANDLE* handle, DWORD) override {
    ++enumerations;
    enumApplication = desc->guidApplication;
    enumHost = host->Duplicate();
    // The enumeration may end (a name that does not resolve) before its
    // handle is returned.
    if (endBeforeHandle) EndOperation(kEnumHandle);
    *handle = kEnumHandle;
    return E_PENDING;
  }
  HRESULT CancelAsyncOperation(DPNHANDLE handle, DWORD) override {
    cancelled.push_back(handle);
    return S_OK;
  }
  HRESULT SetClientInfo(const DPN_PLAYER_INFO* info, void*, DPNHANDLE*, DWORD) override {
    playerName = info->pwszName;
    return S_OK;
  }
  HRESULT Connect(const DPN_APPLICATION_DESC* desc, AddressPtr, AddressPtr, const void*, const void*, const void*,
                  DWORD, void*, DPNHANDLE* handle, DWORD) override {
    connects.push_back(desc->guidInstance);
    *handle = 9;
    return E_PENDING;
  }
  HRESULT Send(const DPN_BUFFER_DESC* buffers, DWORD count, DWORD, void*, DPNHANDLE*, DWORD) override {
    std::lock_guard<std::mutex> lock(mu);
    for (DWORD i = 0; i < count; ++i)
      if (buffers[i].dwBufferSize > 0) sentCodes.push_back(buffers[i].pBufferData[0]);
    return S_OK;
  }
  HRESULT Close(DWORD) override {
    ++closes;
    return S_OK;
  }

  // A message as the transport hands it over: on another thread.
  void Deliver(DWORD type, void* message) {
    std::thread t([&] { handler(nullptr, type, message); });
    t.join();
  }
  void Answer(const GUID& instance, const std::string& name, const std::string& address) {
    DPN_APPLICATION_DESC desc;
    desc.guidInstance = instance;
    desc.guidApplication = DVR_APP_GUID;
    desc.dwMaxPlayers = 5;
    desc.dwCurrentPlayers = 1;
    desc.pwszSessionName = name;
    DPNMSG_ENUM_HOSTS_RESPONSE r;
    r.pAddressSender = CreateAddress();
    r.pAddressSender->SetSP(CLSID_DP8SP_TCPIP);
    r.pAddressSender->AddComponentString(DPNA_KEY_HOSTNAME, address);
    r.pAddressDevice = CreateAddress();
    r.pApplicationDescription = &desc;
    r.dwRoundTripLatencyMS = 3;
    Deliver(DPN_MSGID_ENUM_HOSTS_RESPONSE, &r);
  }
  void EndOperation(DPNHANDLE handle) {
    DPNMSG_ASYNC_OP_COMPLETE m;
    m.hAsyncOp = handle;
    Deliver(DPN_MSGID_ASYNC_OP_COMPLETE, &m);
  }
  void CompleteConnect(HRESULT hr) {
    DPNMSG_CONNECT_COMPLETE m;
    m.hAsyncOp = 9;
    m.hResultCode = hr;
    Deliver(DPN_MSGID_CONNECT_COMPLETE, &m);
  }
  bool Sent(uint8_t code) {
    std::lock_guard<std::mutex> lock(mu);
    for (uint8_t c : sentCodes)
      if (c == code) return true;
    return false;
  }
  std::string HostComponent(const char* key) const {
    std::string value;
    return enumHost && SUCCEEDED(enumHost->GetComponentString(key, &value)) ? value : "-";
  }
  DWORD HostPort() const {
    DWORD port = 0;
    return enumHost && SUCCEEDED(enumHost->GetComponentDWORD(DPNA_KEY_PORT, &port)) ? port : 0;
  }

  std::vector<Row> providers = {{CLSID_DP8SP_TCPIP, "TCP/IP Connection"},
                                {CLSID_DP8SP_SERIAL, "Serial Connection"},
                                {CLSID_DP8SP_MODEM, "Modem Connection"},
                                {CLSID_DP8SP_IPX, "IPX Connection"}};
  std::vector<Row> adapters = {{kAdapterLoopback, "Loopback"}, {GUID_ALL_ADAPTERS, "All Adapters"}};
  std::vector<Row> none;
  HRESULT providersResult = S_OK;
  DWORD retryInterval = 1200;
  bool endBeforeHandle = false;

  PFNDPNMESSAGEHANDLER handler;
  int enumerations = 0;
  GUID enumApplication{};
  AddressPtr enumHost;
  std::vector<DPNHANDLE> cancelled;
  std::string playerName;
  std::vector<GUID> connects;
  std::mutex mu;
  std::vector<uint8_t> sentCodes;
  int closes = 0;
};

using Event = IConnectView::HostEvent;
using Placeholder = IConnectView::Placeholder;

// The window: records what it is shown; the address book and the login
// answer through the functions a test sets.
class FakeView : public IConnectView {
 public:
  void SetTimer(uintptr_t id, unsigned ms) override { timers[id] = ms; }
  void KillTimer(uintptr_t id) override { timers.erase(id); }
  void Post(std::function<void()> fn) override {
    std::lock_guard<std::mutex> lock(mu);
    posted.push_back(std::move(fn));
  }
  void SetBusy(bool b) override { busy += b ? 1 : -1; }
  void ShowProviders(const std::vector<ConnectChoice>& rows, const GUID* current) override {
    providers = rows;
    provider.reset();
    if (current) provider = *current;
  }
  bool SelectedProvider(GUID* guid) const override {
    if (provider) *guid = *provider;
    return provider.has_value();
  }
  void ShowAdapters(const std::vector<ConnectChoice>& rows) override {
    adapters = rows;
    adapter.reset();
    for (const ConnectChoice& row : rows)
      if (row.name == "All Adapters") adapter = row.guid;
  }
  bool SelectedAdapter(GUID* guid) const override {
    if (adapter) *guid = *adapter;
    return adapter.has_value();
  }
  void ShowPlaceholder(Placeholder what) override {
    placeholder = what;
    rows = {{"placeholder", std::nullopt}};
    current = 0;
  }
  void ShowServers(const std::vector<ServerRow>& shown, const std::optional<GUID>& reselect) override {
    placeholder.reset();
    rows = shown;
    current = 0;
    for (size_t i = 0; i < rows.size(); ++i)
      if (reselect && rows[i].instance == reselect) current = i;
  }
  std::optional<ServerRow> CurrentServer() const override {
    if (!current || *current >= rows.size()) return std::nullopt;
    return rows[*current];
  }
  void EnableServerList(bool enable) override { listEnabled = enable; }
  void EnableButtons(int o, int s, int c) override {
    if (o >= 0) ok = o;
    if (s >= 0) search = s;
    if (c >= 0) cancel = c;
  }
  void HideSearch() override { searchHidden = true; }
  void ShowDownload(uint32_t d, uint32_t c) override { download = {d, c}; }
  std::string PlayerName() const override { return "DVR CLIENT"; }
  bool AskServer(bool phoneMode, ServerBookChoice* choice) override {
    ++booksOpened;
    bookPhoneMode = phoneMode;
    return book ? book(choice) : false;
  }
  int AskLogin() override {
    ++loginsOpened;
    return login ? login() : -1;
  }
  void ShowMessage(const char* key, bool titled) override {
    messages.push_back(std::string(key) + (titled ? " (titled)" : ""));
  }
  void Tell(HostEvent event) override { events.push_back(event); }
  void Close(bool accepted) override { closed = accepted; }

  // The timer's tick, when it runs.
  bool Tick(CConnectFlow& flow, uintptr_t id) {
    if (!timers.count(id)) return false;
    flow.OnTimer(id);
    return true;
  }
  // The posted calls, as the GUI thread's event loop runs them.
  int RunPosted() {
    int n = 0;
    for (;;) {
      std::vector<std::function<void()>> now;
      {
        std::lock_guard<std::mutex> lock(mu);
        now.swap(posted);
      }
      if (now.empty()) return n;
      for (auto& fn : now) fn(), ++n;
    }
  }
  size_t Posted() {
    std::lock_guard<std::mutex> lock(mu);
    return posted.size();
  }
  std::vector<std::string> RowTexts() const {
    std::vector<std::string> out;
    for (const ServerRow& r : rows) out.push_back(r.text);
    return out;
  }

  std::map<uintptr_t, unsigned> timers;
  std::mutex mu;
  std::vector<std::function<void()>> posted;
  int busy = 0;
  std::vector<ConnectChoice> providers;
  std::optional<GUID> provider;
  std::vector<ConnectChoice> adapters;
  std::optional<GUID> adapter;
  std::optional<Placeholder> placeholder;
  std::vector<ServerRow> rows;
  std::optional<size_t> current;
  bool listEnabled = true;
  int ok = -1, search = -1, cancel = -1;
  bool searchHidden = false;
  std::pair<uint32_t, uint32_t> download{0, 0};
  std::function<bool(ServerBookChoice*)> book;
  int booksOpened = 0;
  bool bookPhoneMode = false;
  std::function<int()> login;
  int loginsOpened = 0;
  std::vector<std::string> messages;
  std::vector<Event> events;
  std::optional<bool> closed;
};

std::function<bool(ServerBookChoice*)> BookEntry(const std::string& address, const std::string& name, uint32_t port,
                                                 const std::string& phone = "") {
  return [=](ServerBookChoice* c) {
    c->address = address;
    c->name = name;
    c->port = port;
    c->phone = phone;
    return true;
  };
}

class ConnectFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DVR_REGISTRY_FILE", dir.file("reg.ini").c_str(), 1);
    CDvrClientApp::SetSessionFactory([this] {
      auto s = std::make_shared<FakeSession>();
      if (prepare) prepare(*s);
      sessions.push_back(s);
      return s;
    });
    app.SetDataFolder(dir.path());
    ASSERT_EQ(app.CreateSession(), S_OK);
    Fresh();
  }
  void TearDown() override {
    flow.reset();
    app.EndUserGradeWait();
    app.ExitInstance();
    CDvrClientApp::SetSessionFactory(nullptr);
    unsetenv("DVR_REGISTRY_FILE");
  }

  // A fresh session object (made as prepare says), the session down, and a
  // new view and flow.
  void NewSession() {
    app.Link().SetUp(false);
    app.CloseAndRecreateSession();
    Fresh();
  }
  // A new view and flow, not started.
  void Fresh() {
    flow.reset();
    view = std::make_unique<FakeView>();
    flow = std::make_unique<CConnectFlow>(app, *view);
  }
  FakeSession& Session() { return *sessions.back(); }

  // Started, searched through the book's entry for 127.0.0.1:6100, and the
  // front server found.
  void FindFront() {
    ASSERT_TRUE(flow->Start());
    view->book = BookEntry("127.0.0.1", "Front", 6100);
    flow->Search();
    Session().Answer(kFront, "Front DVR", "127.0.0.1");
    ASSERT_TRUE(view->Tick(*flow, CConnectFlow::kTimerSearch));
    ASSERT_EQ(view->rows.size(), 1u);
    ASSERT_EQ(view->rows[0].instance, kFront);
  }
  // Found, connected and the session up.
  void ConnectFront() {
    ASSERT_NO_FATAL_FAILURE(FindFront());
    flow->Connect();
    Session().CompleteConnect(S_OK);
    ASSERT_TRUE(view->Tick(*flow, CConnectFlow::kTimerConnect));
    ASSERT_EQ(app.Link().IsUp(), 1);
  }

  testutil::TempDir dir;
  std::function<void(FakeSession&)> prepare;
  std::vector<std::shared_ptr<FakeSession>> sessions;
  CDvrClientApp app;
  std::unique_ptr<FakeView> view;
  std::unique_ptr<CConnectFlow> flow;
};

TEST_F(ConnectFlowTest, StartListsProvidersAndTakesTheSessionsMessagesUntilStopped) {
  ASSERT_TRUE(flow->Start());
  // Serial is never offered; TCP/IP is chosen, with its adapters.
  std::vector<std::string> names;
  for (const ConnectChoice& c : view->providers) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"TCP/IP Connection", "Modem Connection", "IPX Connection"}));
  EXPECT_EQ(view->provider, CLSID_DP8SP_TCPIP);
  EXPECT_EQ(view->adapters.size(), 2u);
  EXPECT_EQ(view->adapter, GUID_ALL_ADAPTERS);
  EXPECT_EQ(view->placeholder, Placeholder::kIdle);
  EXPECT_EQ(view->ok, 0);
  EXPECT_EQ(view->search, 1);
  EXPECT_EQ(view->busy, 0) << "the wait cursor goes again";
  EXPECT_EQ(view->events, std::vector<Event>{Event::kResetDisplay});
  EXPECT_EQ(flow->AgeLimit(), 3600u) << "three retry intervals of TCP/IP";

  // The session's messages reach the flow from Start on, and no longer
  // after Stop.
  Session().Answer(kFront, "Front DVR", "127.0.0.1");
  EXPECT_EQ(flow->FoundHosts().NodeCount(), 1u);
  flow->Stop();
  EXPECT_EQ(flow->FoundHosts().NodeCount(), 0u);
  Session().Answer(kYard, "Yard DVR", "127.0.0.1");
  EXPECT_EQ(flow->FoundHosts().NodeCount(), 0u);
  EXPECT_FALSE(view->closed.has_value()) << "Stop closes no window";
}

// Providers that cannot be listed, or none at all: one message and the
// flow cancels itself.
TEST_F(ConnectFlowTest, ProvidersThatCannotBeListedCancelTheFlow) {
  for (HRESULT result : {DPNERR_UNSUPPORTED, S_OK}) {
    SCOPED_TRACE(result);
    prepare = [result](FakeSession& s) {
      s.providersResult = result;
      if (result == S_OK) s.providers.clear();
    };
    NewSession();
    EXPECT_FALSE(flow->Start());
    EXPECT_EQ(view->messages, std::vector<std::string>{"DlgRemoteConnect_4"});
    EXPECT_EQ(view->events, (std::vector<Event>{Event::kResetDisplay, Event::kResetDisplay, Event::kCancelled}));
    EXPECT_EQ(view->closed, false);
    EXPECT_TRUE(flow->Stopped());
    EXPECT_TRUE(view->timers.empty());
  }
}

// The book's entry becomes the enumeration's target; an entry that names
// nothing ends the search without one.
TEST_F(ConnectFlowTest, SearchEnumeratesTheBooksEntry) {
  struct Case {
    const char* address;
    const char* name;
    uint32_t port;
    const char* hostname;  // "-": none
    DWORD hostPort;
    bool enumerates;
  } cases[] = {
      {"127.0.0.1", "Simulator", 6100, "127.0.0.1", 6100, true},
      {"0.0.0.0", CIpServerBook::kAllLan, 0, "-", 0, true},
      {"0.0.0.0", "dvr.example", 0, "dvr.example", 0, true},
      {"0.0.0.0", "", 0, "-", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " " + c.name);
    Fresh();
    ASSERT_TRUE(flow->Start());
    const int before = Session().enumerations;
    bool lookingWhileAsked = false;
    view->book = [&](ServerBookChoice* choice) {
      lookingWhileAsked = view->placeholder == Placeholder::kLooking && view->ok == 0 && view->search == 0 &&
                          !view->listEnabled && flow->Searching();
      return BookEntry(c.address, c.name, c.port)(choice);
    };
    flow->Search();
    EXPECT_TRUE(lookingWhileAsked);
    EXPECT_FALSE(view->bookPhoneMode);
    EXPECT_EQ(Session().enumerations - before, c.enumerates ? 1 : 0);
    EXPECT_EQ(flow->Searching(), c.enumerates);
    if (c.enumerates) {
      EXPECT_EQ(Session().enumApplication, DVR_APP_GUID);
      EXPECT_EQ(Session().HostComponent(DPNA_KEY_HOSTNAME), c.hostname);
      EXPECT_EQ(Session().HostPort(), c.hostPort);
      EXPECT_EQ(view->timers[CConnectFlow::kTimerSearch], 250u);
    } else {
      EXPECT_EQ(view->placeholder, Placeholder::kIdle);
      EXPECT_EQ(view->search, 1);
      EXPECT_TRUE(view->listEnabled);
      EXPECT_FALSE(flow->Stopped());
    }
    EXPECT_TRUE(view->messages.empty());
  }
}

// Answers arrive on the transport's thread and are shown at the next tick
// only; a server at another address than the entry's is not listed. The
// first tick with a server ends the search.
TEST_F(ConnectFlowTest, AnswersAreShownAtTheNextTickAndEndTheSearch) {
  ASSERT_TRUE(flow->Start());
  view->book = BookEntry("127.0.0.1", "Front", 6100);
  flow->Search();
  Session().Answer(kYard, "Yard DVR", "127.0.0.2");
  Session().Answer(kFront, "Front DVR", "127.0.0.1");
  EXPECT_EQ(flow->FoundHosts().ValidCount(), 2u);
  EXPECT_EQ(view->placeholder, Placeholder::kLooking) << "nothing shown from the transport's thread";
  EXPECT_EQ(view->Posted(), 0u);

  ASSERT_TRUE(view->Tick(*flow, CConnectFlow::kTimerSearch));
  EXPECT_EQ(view->RowTexts(), std::vector<std::string>{"Front DVR (0/4) (3ms) - IP:127.0.0.1"});
  EXPECT_FALSE(flow->Searching());
  EXPECT_EQ(view->timers.count(CConnectFlow::kTimerSearch), 0u);
  EXPECT_EQ((std::vector<int>{view->ok, view->search, view->cancel}), (std::vector<int>{1, 1, 1}));
  EXPECT_TRUE(view->listEnabled);
}

TEST_F(ConnectFlowTest, SearchThatFindsNothingGivesUpAndAsksForAFreshWindow) {
  ASSERT_TRUE(flow->Start());
  view->book = BookEntry("127.0.0.1", "Front", 6100);
  flow->Search();
  for (int tick = 0; tick <= CConnectFlow::kMaxSearchTicks; ++tick) {
    ASSERT_TRUE(view->Tick(*flow, CConnectFlow::kTimerSearch)) << tick;
    ASSERT_FALSE(flow->Stopped()) << "given up at tick " << tick;
  }
  ASSERT_TRUE(view->Tick(*flow, CConnectFlow::kTimerSearch));
  EXPECT_TRUE(flow->Stopped());
  EXPECT_EQ(flow->SearchTicks(), CConnectFlow::kMaxSearchTicks + 1);
  EXPECT_EQ(view->closed, false);
  EXPECT_EQ(view->events,
            (std::vector<Event>{Event::kResetDisplay, Event::kResetDisplay, Event::kCancelled, Event::kReopen}));
  EXPECT_TRUE(view->messages.empty());
  ASSERT_EQ(sessions.size(), 2u) << "a fresh session object";
  EXPECT_EQ(sessions[0]->closes, 1);
  EXPECT_TRUE(view->timers.empty());
}

// The enumeration's end frees the servers on the transport's thread and
// reaches the window by a posted call, whether it comes after EnumHosts
// returned its handle or before; the end of another operation is not it.
TEST_F(ConnectFlowTest, EnumerationsEndReachesTheWindowByPost) {
  for (bool early : {false, true}) {
    SCOPED_TRACE(early ? "ended before its handle was kept" : "ended later");
    prepare = [early](FakeSession& s) { s.endBeforeHandle = early; };
    NewSession();
    ASSERT_TRUE(flow->Start());
    view->book = BookEntry("127.0.0.1", "Front", 6100);
    flow->Search();
    if (!early) {
      Session().Answer(kFront, "Front DVR", "127.0.0.1");
      Session().EndOperation(kEnumHandle + 1);
      EXPECT_EQ(view->Posted(), 0u);
      EXPECT_EQ(flow->FoundHosts().NodeCount(), 1u);
      Session().EndOperation(kEnumHandle);
      EXPECT_EQ(flow->FoundHosts().NodeCount(), 0u);
      EXPECT_EQ(view->placeholder, Placeholder::kLooking) << "not before the GUI thread runs it";
    }
    EXPECT_FALSE(flow->Searching());
    EXPECT_EQ(view->RunPosted(), 1);
    EXPECT_EQ(view->placeholder, Placeholder::kIdle);
    EXPECT_EQ((std::vector<int>{view->ok, view->search, view->cancel}), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(view->timers.count(CConnectFlow::kTimerSearch), 0u);
    EXPECT_TRUE(view->listEnabled);
    // Once ended, nothing is left to cancel.
    flow->Stop();
    EXPECT_TRUE(Session().cancelled.empty());
  }
}

// The connect's outcome comes on the transport's thread and is taken up at
// the next connect tick: the session up and started, or a message.
TEST_F(ConnectFlowTest, ConnectOutcomeIsTakenAtTheConnectTick) {
  for (HRESULT outcome : {S_OK, DPNERR_HOSTREJECTEDCONNECTION}) {
    SCOPED_TRACE(outcome);
    NewSession();
    ASSERT_NO_FATAL_FAILURE(FindFront());
    flow->Connect();
    EXPECT_EQ(Session().playerName, "DVR CLIENT");
    EXPECT_EQ(Session().connects, std::vector<GUID>{kFront});
    EXPECT_EQ(app.Server().Name(), "Front DVR");
    EXPECT_EQ(flow->ChosenAddress(), "127.0.0.1");
    EXPECT_EQ(view->timers[CConnectFlow::kTimerConnect], 100u);
    EXPECT_EQ((std::vector<int>{view->ok, view->search, view->cancel}), (std::vector<int>{0, 1, 1}));
    flow->Connect();
    EXPECT_EQ(Session().connects.size(), 1u) << "one connect at a time";

    ASSERT_TRUE(view->Tick(*flow, CConnectFlow::kTimerConnect));
    EXPECT_EQ(app.Link().IsUp(), 0) << "no outcome yet";
    Session().CompleteConnect(outcome);
    EXPECT_EQ(app.Link().IsUp(), 0) << "not on the transport's thread";
    ASSERT_TRUE(view->Tick(*flow, CConnectFlow::kTimerConnect));
    EXPECT_EQ(view->timers.count(CConnectFlow::kTimerConnect), 0u);
    const bool up = outcome == S_OK;
    EXPECT_EQ(app.Link().IsUp(), up ? 1 : 0);
    EXPECT_EQ(flow->IsConnected(), up);
    EXPECT_EQ(Session().Sent(CMD_SESSION_START), up);
    EXPECT_EQ(view->timers.count(CConnectFlow::kTimerConfig), up ? 1u : 0u);
    EXPECT_EQ(view->messages,
              up ? std::vector<std::string>{} : std::vector<std::string>{"DlgRemoteConnect_1 (titled)"});
    EXPECT_FALSE(flow->Stopped());
  }
}

// A row whose server is no longer listed (the enumeration ended, or the
// placeholder) connects nowhere: one message, and the flow is cancelled.
TEST_F(ConnectFlowTest, RowWithoutItsServerIsNotConnected) {
  ASSERT_NO_FATAL_FAILURE(FindFront());
  flow->ClearHosts();
  flow->Connect();
  EXPECT_EQ(view->messages, std::vector<std::string>{"DlgRemoteConnect_10"});
  EXPECT_TRUE(Session().connects.empty());
  EXPECT_EQ(view->closed, false);
  EXPECT_EQ(view->events.back(), Event::kCancelled);
}

// The download's progress at each tick; after the last file the login runs
// from a posted call. Taken, the user grade is asked for; cancelled, the
// session goes with the ZN family's files.
TEST_F(ConnectFlowTest, DownloadThenLoginEndsTheFlow) {
  for (int user : {0, -1}) {
    SCOPED_TRACE(user);
    NewSession();
    testutil::WriteText(dir.file("zncam15.ini"), "[General]\r\n");
    testutil::WriteText(dir.file("zndvrconf.ini"), "[General]\r\n");
    testutil::WriteText(dir.file("kept.ini"), "[General]\r\n");
    testutil::WriteText(dir.file("zncam03.ini"), "[Link]\r\nDO=8\r\n");  // output 4
    app.Server().SetType(kModelZN);
    ASSERT_NO_FATAL_FAILURE(ConnectFront());
    view->events.clear();
    view->login = [user] { return user; };

    ASSERT_TRUE(view->Tick(*flow, CConnectFlow::kTimerConfig));
    EXPECT_EQ(view->download, (std::pair<uint32_t, uint32_t>{0, 0})) << "no count yet";
    app.Transfer().SetProgress(2, 5);
    ASSERT_TRUE(view->Tick(*flow, CConnectFlow::kTimerConfig));
    EXPECT_EQ(view->download, (std::pair<uint32_t, uint32_t>{3, 5}));
    app.Transfer().SetProgress(4, 5);
    ASSERT_TRUE(view->Tick(*flow, CConnectFlow::kTimerConfig));
    EXPECT_EQ(view->download, (std::pair<uint32_t, uint32_t>{5, 5}));
    EXPECT_EQ(view->timers.count(CConnectFlow::kTimerConfig), 0u);
    EXPECT_EQ(view->loginsOpened, 0) << "the login runs outside the tick";

    ClientPtr before = app.Session();
    EXPECT_EQ(view->RunPosted(), 1);
    EXPECT_EQ(view->loginsOpened, 1);
    EXPECT_EQ(view->closed, true);
    EXPECT_TRUE(flow->Stopped());
    if (user >= 0) {
      EXPECT_EQ(view->events, (std::vector<Event>{Event::kNetworkPressed, Event::kFinished}));
      EXPECT_TRUE(Session().Sent(CMD_USER_GRADE_REQUEST));
      EXPECT_EQ(app.Link().IsUp(), 1);
      EXPECT_EQ(app.Session(), before);
      EXPECT_FALSE(testutil::ReadBytes(dir.file("zncam15.ini")).empty());
      EXPECT_TRUE(app.Server().Info()->OutputLinked(3)) << "the loaded links are in use";
    } else {
      EXPECT_FALSE(app.Server().Info()->OutputLinked(3)) << "a refused server's links are not in use";
      EXPECT_EQ(view->events, (std::vector<Event>{Event::kNetworkPressed, Event::kNetworkReleased,
                                                  Event::kLoginCancelled, Event::kFinished}));
      EXPECT_EQ(app.Link().IsUp(), 0);
      EXPECT_NE(app.Session(), before);
      EXPECT_EQ(app.Server().CurrentUser(), -1);
      EXPECT_TRUE(testutil::ReadBytes(dir.file("zncam15.ini")).empty());
      EXPECT_TRUE(testutil::ReadBytes(dir.file("zndvrconf.ini")).empty());
      EXPECT_FALSE(testutil::ReadBytes(dir.file("kept.ini")).empty()) << "only the ZN family's files go";
    }
  }
}

// The session is lost while the login is up (the main window has closed it
// and said so): an accepted login ends like a cancelled one, with nothing
// asked of the new session object, and leaves the controls off (cancelled,
// not finished) for Network to connect anew.
TEST_F(ConnectFlowTest, ALoginAcceptedAfterTheSessionWasLostEndsLikeACancel) {
  testutil::WriteText(dir.file("zncam03.ini"), "[Link]\r\nDO=8\r\n");
  app.Server().SetType(kModelZN);
  ASSERT_NO_FATAL_FAILURE(ConnectFront());
  view->events.clear();
  view->login = [this] {
    app.CloseAndRecreateSession();   // the main window's end of a lost session
    app.Server().SetCurrentUser(0);  // the login dialog's accepted user
    return 0;
  };
  app.Transfer().SetProgress(0, 1);
  ASSERT_TRUE(view->Tick(*flow, CConnectFlow::kTimerConfig));
  EXPECT_EQ(view->RunPosted(), 1);
  EXPECT_EQ(view->loginsOpened, 1);
  EXPECT_EQ(view->events, (std::vector<Event>{Event::kNetworkPressed, Event::kNetworkReleased, Event::kLoginCancelled,
                                              Event::kCancelled}));
  EXPECT_EQ(view->closed, false);
  EXPECT_TRUE(flow->Stopped());
  for (const auto& s : sessions) EXPECT_FALSE(s->Sent(CMD_USER_GRADE_REQUEST));
  EXPECT_EQ(app.Link().IsUp(), 0);
  EXPECT_EQ(app.Server().CurrentUser(), -1);
  EXPECT_FALSE(app.Server().Info()->OutputLinked(3));
  EXPECT_TRUE(testutil::ReadBytes(dir.file("zncam03.ini")).empty());
}

// Cancelled between the last file's tick and the login it posted: the login
// does not run, nothing is loaded and the window is not closed again.
TEST_F(ConnectFlowTest, CancelBeforeThePostedLoginRunsEndsTheFlow) {
  ASSERT_NO_FATAL_FAILURE(ConnectFront());
  view->events.clear();
  view->login = [] { return 0; };
  app.Transfer().SetProgress(0, 1);
  ASSERT_TRUE(view->Tick(*flow, CConnectFlow::kTimerConfig));
  ASSERT_EQ(view->Posted(), 1u);
  flow->Cancel();
  EXPECT_EQ(view->closed, false);
  view->RunPosted();
  EXPECT_EQ(view->loginsOpened, 0);
  EXPECT_EQ(view->closed, false);
  EXPECT_EQ(view->events, (std::vector<Event>{Event::kResetDisplay, Event::kCancelled}));
  EXPECT_FALSE(app.Server().Info()->Loaded());
  EXPECT_FALSE(Session().Sent(CMD_USER_GRADE_REQUEST));
}

// The main window may delete the window, and the flow with it, while the
// address book or the login is up: the flow touches nothing of itself
// afterwards (the sanitizer would tell).
TEST_F(ConnectFlowTest, FlowDeletedWhileItsQuestionIsUp) {
  ASSERT_TRUE(flow->Start());
  view->book = [this](ServerBookChoice* c) {
    flow.reset();
    return BookEntry("127.0.0.1", "Front", 6100)(c);
  };
  CConnectFlow* searching = flow.get();
  searching->Search();
  EXPECT_EQ(flow, nullptr);
  EXPECT_EQ(Session().enumerations, 0);

  Fresh();
  ASSERT_NO_FATAL_FAILURE(ConnectFront());
  view->events.clear();
  view->login = [this] {
    flow.reset();
    return 0;
  };
  app.Transfer().SetProgress(0, 1);
  ASSERT_TRUE(view->Tick(*flow, CConnectFlow::kTimerConfig));
  view->RunPosted();
  EXPECT_EQ(flow, nullptr);
  EXPECT_EQ(view->events, std::vector<Event>{Event::kNetworkPressed});
  EXPECT_FALSE(Session().Sent(CMD_USER_GRADE_REQUEST));

  // A call the flow posted runs after the flow is gone: it does nothing.
  Fresh();
  ASSERT_TRUE(flow->Start());
  view->book = BookEntry("127.0.0.1", "Front", 6100);
  flow->Search();
  Session().EndOperation(kEnumHandle);
  flow.reset();
  EXPECT_EQ(view->RunPosted(), 1);
  EXPECT_EQ(view->placeholder, Placeholder::kLooking);
}

// The command line's server is searched for without the book, once; the
// automatic connection connects once the search has found it. A command
// line that names no usable server is refused with one message.
TEST_F(ConnectFlowTest, CommandLineTarget) {
  app.SetCommandLine("127.0.0.1:6100");
  ASSERT_TRUE(flow->Start());
  flow->StartAutomatic();
  EXPECT_EQ(view->booksOpened, 0);
  EXPECT_TRUE(app.CommandLineConnectDone());
  EXPECT_EQ(Session().HostComponent(DPNA_KEY_HOSTNAME), "127.0.0.1");
  EXPECT_EQ(Session().HostPort(), 6100u);
  EXPECT_EQ(view->timers[CConnectFlow::kTimerAuto], 250u);
  ASSERT_TRUE(view->Tick(*flow, CConnectFlow::kTimerAuto));
  EXPECT_TRUE(Session().connects.empty()) << "not while searching";
  Session().Answer(kFront, "Front DVR", "127.0.0.1");
  ASSERT_TRUE(view->Tick(*flow, CConnectFlow::kTimerSearch));
  ASSERT_TRUE(view->Tick(*flow, CConnectFlow::kTimerAuto));
  EXPECT_EQ(Session().connects, std::vector<GUID>{kFront});
  EXPECT_EQ(view->timers.count(CConnectFlow::kTimerAuto), 0u);

  // The next window asks the book.
  Fresh();
  ASSERT_TRUE(flow->Start());
  flow->Search();
  EXPECT_EQ(view->booksOpened, 1);
}

// A command line that names no usable server: one message, a fresh session
// object, the flow cancelled without an automatic connection.
TEST_F(ConnectFlowTest, UnusableCommandLineIsRefused) {
  app.SetCommandLine("127.0.0.1:99999");
  ASSERT_TRUE(flow->Start());
  ClientPtr before = app.Session();
  flow->StartAutomatic();
  EXPECT_EQ(view->messages, std::vector<std::string>{"DlgRemoteConnect_2"});
  EXPECT_NE(app.Session(), before);
  EXPECT_EQ(view->closed, false);
  EXPECT_TRUE(view->timers.empty());
  EXPECT_EQ(view->booksOpened, 0);
  EXPECT_EQ(sessions[0]->enumerations, 0);
}

// Under the modem provider the book lists phone numbers; an entry without
// one is refused, one with a number is dialled. The modem session goes
// with the window.
TEST_F(ConnectFlowTest, ModemSearchesForAPhoneNumber) {
  ASSERT_TRUE(flow->Start());
  view->provider = CLSID_DP8SP_MODEM;
  flow->ProviderChanged();
  EXPECT_TRUE(view->adapters.empty());
  EXPECT_EQ(view->busy, 0);

  view->book = BookEntry("0.0.0.0", "Office", 0);
  flow->Search();
  EXPECT_TRUE(view->bookPhoneMode);
  EXPECT_EQ(view->messages, std::vector<std::string>{"DlgRemoteConnect_5"});
  EXPECT_EQ(Session().enumerations, 0);
  EXPECT_FALSE(flow->Searching());
  EXPECT_FALSE(flow->Stopped());

  view->book = BookEntry("0.0.0.0", "Office", 0, "0301234567");
  flow->Search();
  EXPECT_EQ(Session().enumerations, 1);
  EXPECT_EQ(Session().HostComponent(DPNA_KEY_PHONENUMBER), "0301234567");
  EXPECT_EQ(app.Link().IsModem(), 1);
  EXPECT_EQ(view->timers[CConnectFlow::kTimerSearch], 2000u);
  // A modem server's first answer hides Search, on the GUI thread.
  Session().Answer(kFront, "Front DVR", "127.0.0.1");
  EXPECT_FALSE(view->searchHidden);
  view->RunPosted();
  EXPECT_TRUE(view->searchHidden);

  flow->Cancel();
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0]->closes, 1);
  EXPECT_EQ(view->closed, false);
}

}  // namespace
