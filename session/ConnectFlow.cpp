#include "session/ConnectFlow.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "platform/DebugLog.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "protocol/ServerAddressBook.h"
#include "session/ConnectTarget.h"
#include "session/DvrClientApp.h"

using namespace plat::dp;

namespace {

// Provider names under the Korean locale: a name that has the first two
// syllables of the word for "service" but not the whole word gets it whole.
std::string ProviderName(const char* raw) {
  std::string name = raw ? raw : "";
  if (plat::GetLocaleId() == "0412") {
    const std::string part = "\xEC\x84\x9C\xEB\xB9\x84";               // 서비
    const std::string whole = "\xEC\x84\x9C\xEB\xB9\x84\xEC\x8A\xA4";  // 서비스
    size_t at = name.find(part);
    if (at != std::string::npos && name.find(whole) == std::string::npos) name = name.substr(0, at) + whole;
  }
  return name;
}

// The rows of EnumServiceProviders for provider (null: the providers), in
// the order the session gives them.
HRESULT ListServiceProviders(const ClientPtr& session, const GUID* provider, std::vector<ConnectChoice>* out,
                             bool* none) {
  DWORD size = 0, count = 0;
  HRESULT hr = session->EnumServiceProviders(provider, nullptr, nullptr, &size, &count, 0);
  *none = SUCCEEDED(hr);
  if (hr != DPNERR_BUFFERTOOSMALL) return hr;
  std::vector<DPN_SERVICE_PROVIDER_INFO> rows(size / sizeof(DPN_SERVICE_PROVIDER_INFO) + 1);
  size = static_cast<DWORD>(rows.size() * sizeof(DPN_SERVICE_PROVIDER_INFO));
  hr = session->EnumServiceProviders(provider, nullptr, rows.data(), &size, &count, 0);
  if (FAILED(hr)) return hr;
  if (count > rows.size()) count = static_cast<DWORD>(rows.size());
  for (DWORD i = 0; i < count; ++i) out->push_back({rows[i].pwszName ? rows[i].pwszName : "", rows[i].guid});
  return S_OK;
}

CConnectFlow::Clock& TheClock() {
  static CConnectFlow::Clock clock;
  return clock;
}

}  // namespace

void CConnectFlow::SetClock(Clock clock) { TheClock() = std::move(clock); }

uint32_t CConnectFlow::Now() {
  if (TheClock()) return TheClock()();
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

CConnectFlow::CConnectFlow(CDvrClientApp& app, IConnectView& view) : m_app(app), m_view(view) {}

CConnectFlow::~CConnectFlow() { Stop(); }

void CConnectFlow::PostToView(std::function<void()> fn) {
  m_view.Post([alive = std::weak_ptr<int>(m_life), fn = std::move(fn)] {
    if (!alive.expired()) fn();
  });
}

// ---- start, providers and adapters ---------------------------------------------

bool CConnectFlow::Start() {
  m_view.SetBusy(true);
  m_view.Tell(IConnectView::HostEvent::kResetDisplay);
  HRESULT hr = FillServiceProviders();
  m_view.SetBusy(false);
  if (FAILED(hr)) {
    DVR_LOG("connect dialog: service providers cannot be listed (0x%08X)", static_cast<unsigned>(hr));
    m_view.ShowMessage("DlgRemoteConnect_4", false);
    Cancel();
    return false;
  }
  GUID provider;
  if (m_view.SelectedProvider(&provider)) FillAdapters(provider);
  ResetHostList();
  m_view.EnableButtons(0, 1, -1);
  // The session's messages come here from now on.
  m_app.Links().SetConnectDialog(this);
  return true;
}

HRESULT CConnectFlow::FillServiceProviders() {
  ClientPtr session = m_app.Session();
  if (!session) return DPNERR_NOTINITIALIZED;
  std::vector<ConnectChoice> rows;
  bool none = false;
  HRESULT hr = ListServiceProviders(session, nullptr, &rows, &none);
  if (none) return DPNERR_DOESNOTEXIST;
  if (FAILED(hr)) return hr;
  std::vector<ConnectChoice> shown;
  bool tcp = false;
  for (const ConnectChoice& row : rows) {
    if (row.guid == CLSID_DP8SP_SERIAL) continue;  // never offered
    shown.push_back({ProviderName(row.name.c_str()), row.guid});
    tcp = tcp || row.guid == CLSID_DP8SP_TCPIP;
  }
  m_view.ShowProviders(shown, tcp ? &CLSID_DP8SP_TCPIP : nullptr);
  if (tcp) m_guidProvider = CLSID_DP8SP_TCPIP;
  return S_OK;
}

HRESULT CConnectFlow::FillAdapters(const GUID& provider) {
  std::vector<ConnectChoice> rows;
  HRESULT hr = DPNERR_NOTINITIALIZED;
  if (ClientPtr session = m_app.Session()) {
    bool none = false;
    hr = ListServiceProviders(session, &provider, &rows, &none);
    if (none) hr = S_OK;  // no adapters
    if (FAILED(hr)) rows.clear();
  }
  m_view.ShowAdapters(rows);
  return hr;
}

void CConnectFlow::ProviderChanged() {
  m_view.SetBusy(true);
  GUID g;
  if (m_view.SelectedProvider(&g)) {
    m_guidProvider = g;
    FillAdapters(g);
  }
  m_view.SetBusy(false);
}

// ---- search ----------------------------------------------------------------

void CConnectFlow::Search() {
  if (m_bSearching || m_bStopped) return;
  m_view.EnableServerList(false);
  m_view.EnableButtons(0, 0, -1);
  m_bNothingFound = false;
  m_bSearching = true;
  m_nSearchTicks = 0;
  ResetHostList();
  // A search still running (its servers stay listed) ends first: only one
  // enumeration runs at a time.
  if (DPNHANDLE old = m_hEnum.exchange(0)) {
    if (ClientPtr session = m_app.Session()) session->CancelAsyncOperation(old, 0);
  }
  const std::weak_ptr<int> alive = m_life;
  HRESULT hr = StartEnumeration();
  if (alive.expired() || m_bStopped) return;  // closed while the address book ran
  if (FAILED(hr)) {
    m_view.ShowMessage(hr == DPNERR_ADDRESSING ? "DlgRemoteConnect_2" : "DlgRemoteConnect_3", false);
    m_bSearching = false;
    m_view.KillTimer(kTimerSearch);
    m_view.EnableServerList(true);
    m_view.EnableButtons(0, 1, -1);
    ResetHostList();
    m_app.CloseAndRecreateSession();
    Cancel();
  }
}

HRESULT CConnectFlow::StartEnumeration() {
  // Ends the search without an enumeration (a message may have been shown).
  auto endQuietly = [this]() -> HRESULT {
    m_bSearching = false;
    m_view.EnableButtons(-1, 1, -1);
    m_view.EnableServerList(true);
    ResetHostList();
    return S_OK;
  };
  ClientPtr session = m_app.Session();
  if (!session) return DPNERR_NOTINITIALIZED;

  // 1. The provider; the address book starts with every value empty.
  GUID provider;
  if (!m_view.SelectedProvider(&provider)) {
    m_view.ShowMessage("DlgRemoteConnect_9", false);
    return endQuietly();
  }
  m_guidProvider = provider;

  // 2. Host and device addresses.
  AddressPtr host = CreateAddress();
  AddressPtr device = CreateAddress();
  if (!host || !device) {
    m_view.EnableButtons(-1, 1, -1);
    m_bSearching = false;
    return E_OUTOFMEMORY;
  }
  HRESULT hr = host->SetSP(provider);
  if (SUCCEEDED(hr)) hr = device->SetSP(provider);
  GUID adapter;
  if (SUCCEEDED(hr) && m_view.SelectedAdapter(&adapter)) hr = device->SetDevice(adapter);
  if (FAILED(hr)) {
    m_view.EnableButtons(-1, 1, -1);
    m_bSearching = false;
    return hr;
  }

  // 3. Modem.
  const bool modem = provider == CLSID_DP8SP_MODEM;
  m_bModem = modem;
  m_app.Link().SetModem(modem);

  // 4. The target: the command line's server on the first dialog, else the
  // address book.
  m_strChosenAddress.clear();
  m_strChosenName.clear();
  m_strResolvedName.clear();
  m_bNamedHost = false;
  std::string hostText, phone;
  uint32_t port = 0;
  bool commandLine = false;
  if (!m_app.CommandLine().empty() && !m_app.CommandLineConnectDone()) {
    m_app.MarkCommandLineConnectDone();
    ConnectTarget target;
    if (!ParseConnectTarget(m_app.CommandLine(), &target)) {
      DVR_LOG("connect dialog: the command line names no usable server");
      return DPNERR_ADDRESSING;
    }
    commandLine = true;
    // The enumeration goes to that server (and port) alone; a host name is
    // matched by its first address.
    hostText = target.host;
    port = target.port;
    if (IsDottedIPv4(target.host)) {
      m_strChosenAddress = target.host;
    } else {
      m_bNamedHost = true;
      m_strChosenName = target.host;
      m_strChosenAddress = "0.0.0.0";
    }
  } else {
    const std::weak_ptr<int> alive = m_life;
    ServerBookChoice choice;
    const bool chosen = m_view.AskServer(modem, &choice);
    if (alive.expired() || m_bStopped) return S_OK;
    if (!chosen) return endQuietly();
    m_strChosenAddress = choice.address;
    m_strChosenName = choice.name;
    port = choice.port;
    phone = choice.phone;
    hostText = choice.address;
  }

  // 5. Modem: an entry with a phone number.
  if (modem && (phone.empty() || m_strChosenName == CIpServerBook::kAllLan)) {
    m_view.ShowMessage("DlgRemoteConnect_5", false);
    return endQuietly();
  }

  // 6. The host address's components.
  if (provider == CLSID_DP8SP_TCPIP) {
    if (!commandLine && hostText == "0.0.0.0") {
      if (m_strChosenName == CIpServerBook::kAllLan) {
        hostText.clear();  // the whole LAN
        m_bNamedHost = false;
      } else if (!m_strChosenName.empty()) {
        hostText = m_strChosenName;  // a name the provider resolves
        m_bNamedHost = true;
      } else {
        return endQuietly();
      }
    }
    if (!hostText.empty() && FAILED(host->AddComponentString(DPNA_KEY_HOSTNAME, hostText))) {
      m_view.ShowMessage("DlgRemoteConnect_6", false);
      return endQuietly();
    }
    if (port != 0 && FAILED(host->AddComponentDWORD(DPNA_KEY_PORT, port))) {
      m_view.ShowMessage("DlgRemoteConnect_7", false);
      return endQuietly();
    }
  } else if (provider == CLSID_DP8SP_IPX) {
    // no components
  } else if (provider == CLSID_DP8SP_MODEM) {
    if (FAILED(host->AddComponentString(DPNA_KEY_PHONENUMBER, phone))) {
      m_view.ShowMessage("DlgRemoteConnect_8", false);
      return endQuietly();
    }
  } else {
    m_view.ShowMessage("DlgRemoteConnect_9", false);
    return endQuietly();
  }

  // 7. The provider's defaults.
  DPN_SP_CAPS caps;
  hr = session->GetSPCaps(&provider, &caps, 0);
  if (FAILED(hr)) return hr;

  // 8. Enumerate until cancelled.
  DPN_APPLICATION_DESC desc;
  desc.guidApplication = DVR_APP_GUID;
  DPNHANDLE handle = 0;
  hr = session->EnumHosts(&desc, host, device, nullptr, 0, INFINITE, 0, 3 * caps.dwDefaultEnumRetryInterval, nullptr,
                          &handle, 0);
  if (FAILED(hr) && hr != E_PENDING) return hr;
  m_hEnum = handle;
  m_view.SetTimer(kTimerSearch, modem ? 2000 : 250);
  // Ended already, before its handle was kept here.
  if (m_hEnded == handle) EnumerationEnded(handle);
  return S_OK;
}

void CConnectFlow::EnumerationEnded(DPNHANDLE handle) {
  DPNHANDLE h = m_hEnum.load();
  if (h == 0 || handle != h || !m_hEnum.compare_exchange_strong(h, 0)) return;
  ClearHosts();
  const bool wasSearching = m_bSearching.exchange(false);
  PostToView([this, wasSearching] { OnEnumEnded(wasSearching); });
}

void CConnectFlow::OnEnumHostsResponse(const DPNMSG_ENUM_HOSTS_RESPONSE* msg) {
  if (!msg) return;
  bool isNew = false;
  HRESULT hr = m_Hosts.OnResponse(*msg, Now(), &isNew);
  if (SUCCEEDED(hr) && isNew && m_bModem) {
    PostToView([this] {
      if (!m_bStopped) m_view.HideSearch();
    });
  }
}

void CConnectFlow::OnEnumEnded(bool wasSearching) {
  if (m_bStopped || !wasSearching) return;
  m_view.EnableButtons(0, 1, 1);
  m_view.KillTimer(kTimerSearch);
  m_view.EnableServerList(true);
  ResetHostList();
}

void CConnectFlow::AgeHosts() { m_Hosts.Age(Now(), m_nAgeLimit); }

void CConnectFlow::ClearHosts() { m_Hosts.Clear(); }

void CConnectFlow::ShowNothingFound() {
  m_bNothingFound = true;
  if (!m_bSearching && !m_bStopped) ResetHostList();
}

void CConnectFlow::ResetHostList() {
  using Placeholder = IConnectView::Placeholder;
  m_view.ShowPlaceholder(m_bSearching      ? Placeholder::kLooking
                         : m_bNothingFound ? Placeholder::kNothingFound
                                           : Placeholder::kIdle);
  m_view.EnableButtons(0, -1, -1);
  // The age limit: three retry intervals of the TCP/IP provider.
  uint32_t limit = kDefaultAgeLimit;
  if (ClientPtr session = m_app.Session()) {
    DPN_SP_CAPS caps;
    if (SUCCEEDED(session->GetSPCaps(&CLSID_DP8SP_TCPIP, &caps, 0)) && caps.dwDefaultEnumRetryInterval)
      limit = 3 * caps.dwDefaultEnumRetryInterval;
  }
  m_nAgeLimit = limit;
}

void CConnectFlow::RefreshHostList() {
  if (!m_Hosts.TakeChanged()) return;
  std::optional<GUID> remembered;
  if (std::optional<ServerRow> current = m_view.CurrentServer()) remembered = current->instance;

  const std::vector<CFoundHostList::Row> rows = m_Hosts.ValidRows();
  if (rows.empty()) {
    ResetHostList();
    return;
  }
  const bool tcp = m_guidProvider == CLSID_DP8SP_TCPIP;
  const bool modem = m_bModem;
  std::vector<ServerRow> shown;
  for (const CFoundHostList::Row& row : rows) {
    if (tcp) {
      if (!m_bNamedHost && m_strChosenAddress != "0.0.0.0" && m_strChosenAddress != row.address) continue;
      if (m_bNamedHost && !m_strChosenName.empty() && m_strChosenAddress == "0.0.0.0") {
        // The name's first address, looked up once per search.
        if (m_strResolvedName.empty() && !ResolveIPv4(m_strChosenName, &m_strResolvedName)) {
          DVR_LOG("connect dialog: %s cannot be resolved", m_strChosenName.c_str());
          return;
        }
        if (m_strResolvedName != row.address) continue;
      }
    }
    shown.push_back({FormatHostRowText(row.displayText, row.address, modem), row.instance});
  }
  // The search ends at the first refresh that has a server to show.
  if (!shown.empty() && !m_bConnected) {
    m_view.EnableButtons(1, 1, 1);
    m_view.EnableServerList(true);
    m_view.KillTimer(kTimerSearch);
    m_bSearching = false;
  }
  if (shown.empty())
    m_view.ShowPlaceholder(IConnectView::Placeholder::kIdle);
  else
    m_view.ShowServers(shown, remembered);
}

void CConnectFlow::EndFailedSearch() {
  DVR_LOG("connect dialog: no server answered");
  m_view.EnableServerList(true);
  m_view.EnableButtons(0, 1, -1);
  m_bSearching = false;
  m_view.KillTimer(kTimerSearch);
  m_app.CloseAndRecreateSession();
  Cancel();
  // A fresh window replaces this one once its handlers have returned.
  m_view.Tell(IConnectView::HostEvent::kReopen);
}

// ---- connect ---------------------------------------------------------------

void CConnectFlow::Connect() {
  if (m_bStopped || m_bConnectPending || m_bConnected) return;
  m_view.EnableButtons(0, 1, 1);
  HRESULT hr = ConnectToHost();
  if (FAILED(hr)) {
    DVR_LOG("connect dialog: connect failed (0x%08X)", static_cast<unsigned>(hr));
    m_view.ShowMessage("DlgRemoteConnect_1", true);
  }
}

HRESULT CConnectFlow::ConnectToHost() {
  const std::optional<ServerRow> row = m_view.CurrentServer();
  m_app.Server().SetName(row ? ServerNameFromRow(row->text) : "DVR");

  // The row names its server by instance; a server that was dropped or whose
  // node went to another server is not connected to.
  CFoundHostList::Node node;
  if (!row || !row->instance || !m_Hosts.Find(*row->instance, &node)) {
    m_view.ShowMessage("DlgRemoteConnect_10", false);
    Cancel();
    return S_OK;
  }
  ClientPtr session = m_app.Session();
  if (!session) return DPNERR_NOTINITIALIZED;

  DPN_PLAYER_INFO info;
  info.dwInfoFlags = DPNINFO_NAME;
  info.pwszName = m_view.PlayerName();
  HRESULT hr = session->SetClientInfo(&info, nullptr, nullptr, DPNSETCLIENTINFO_SYNC);
  if (FAILED(hr)) return hr;

  m_bConnectEvent = false;
  DPNHANDLE handle = 0;
  hr = session->Connect(&node.desc, node.host, node.device, nullptr, nullptr, nullptr, 0, nullptr, &handle,
                        DPNCONNECT_OKTOQUERYFORADDRESSING);
  if (FAILED(hr) && hr != E_PENDING) return hr;
  m_bConnectPending = true;
  std::string address;
  if (SUCCEEDED(node.host->GetComponentString(DPNA_KEY_HOSTNAME, &address))) m_strChosenAddress = address;
  m_view.SetTimer(kTimerConnect, 100);
  return S_OK;
}

// ---- session messages (transport threads) ----------------------------------

HRESULT CConnectFlow::OnSessionMessage(void* /*context*/, DWORD type, void* message) {
  switch (type) {
    case DPN_MSGID_CONNECT_COMPLETE:
      if (auto* m = static_cast<const DPNMSG_CONNECT_COMPLETE*>(message)) {
        m_hrConnect.store(m->hResultCode, std::memory_order_relaxed);
        m_bConnectEvent.store(true, std::memory_order_release);
      }
      break;
    case DPN_MSGID_ENUM_HOSTS_RESPONSE:
      OnEnumHostsResponse(static_cast<const DPNMSG_ENUM_HOSTS_RESPONSE*>(message));
      break;
    case DPN_MSGID_ASYNC_OP_COMPLETE:
      if (auto* m = static_cast<const DPNMSG_ASYNC_OP_COMPLETE*>(message)) {
        m_hEnded = m->hAsyncOp;
        EnumerationEnded(m->hAsyncOp);
      }
      break;
    default:
      break;
  }
  return S_OK;
}

// ---- timers ----------------------------------------------------------------

void CConnectFlow::OnTimer(uintptr_t id) {
  if (m_bStopped) return;
  switch (id) {
    case kTimerSearch:
      OnSearchTick();
      return;
    case kTimerConnect:
      OnConnectTick();
      return;
    case kTimerAuto:
      OnAutoTick();
      return;
    case kTimerConfig:
      OnConfigTick();
      return;
    default:
      return;
  }
}

void CConnectFlow::OnSearchTick() {
  if (!m_bSearching) {
    m_view.KillTimer(kTimerSearch);
    return;
  }
  AgeHosts();
  if (m_bModem) {
    m_view.EnableServerList(false);
    m_view.EnableButtons(-1, 0, 0);
  }
  RefreshHostList();
  if (!m_bSearching) return;  // the search found its servers
  if (m_nSearchTicks > kMaxSearchTicks)
    EndFailedSearch();
  else
    ++m_nSearchTicks;
}

void CConnectFlow::OnConnectTick() {
  if (!m_bConnectEvent.exchange(false, std::memory_order_acquire)) return;
  m_bConnected = false;
  m_bConnectPending = false;
  m_view.KillTimer(kTimerConnect);
  const HRESULT hr = m_hrConnect.load(std::memory_order_relaxed);
  if (SUCCEEDED(hr)) {
    m_bConnected = true;
    // A new download: nothing of an earlier session's counts may end it early.
    m_app.Transfer().ResetProgress();
    m_app.Link().SetUp(true);
    m_view.SetTimer(kTimerConfig, 100);
    m_app.SendSessionStart();
  } else {
    DVR_LOG("connect dialog: the server refused or did not answer (0x%08X)", static_cast<unsigned>(hr));
    m_view.ShowMessage("DlgRemoteConnect_1", true);
  }
}

void CConnectFlow::OnAutoTick() {
  if (m_bSearching) return;
  m_view.KillTimer(kTimerAuto);
  // The command line's server cannot be used when its search ended with
  // nothing to connect to (a name that does not resolve): the same message
  // as for an address that cannot be read.
  const std::optional<ServerRow> row = m_view.CurrentServer();
  CFoundHostList::Node node;
  if (!row || !row->instance || !m_Hosts.Find(*row->instance, &node)) {
    DVR_LOG("connect dialog: the command line's server cannot be reached");
    m_view.ShowMessage("DlgRemoteConnect_2", false);
    m_app.CloseAndRecreateSession();
    Cancel();
    return;
  }
  Connect();
}

void CConnectFlow::OnConfigTick() {
  const uint32_t count = m_app.Transfer().FileCount();
  if (count == 0) return;
  const uint32_t index = m_app.Transfer().FileIndex();
  m_view.ShowDownload(index + 1, count);
  if (index >= count - 1) {
    m_view.KillTimer(kTimerConfig);
    // The login runs modally outside the view's own event handler: the main
    // window may delete the view, and this flow, while the login is up.
    PostToView([this] { AfterDownload(); });
  }
}

void CConnectFlow::AfterDownload() {
  // Cancelled after the last file's tick posted this: the session is gone.
  if (m_bStopped) return;
  m_app.LoadServerInfo();
  m_view.Tell(IConnectView::HostEvent::kNetworkPressed);

  const std::weak_ptr<int> alive = m_life;
  const int user = m_view.AskLogin();
  // The main window may have ended the session, and this flow, meanwhile.
  if (alive.expired() || m_bStopped) return;

  // A session lost while the login was up (the user has been told) ends
  // the login like a cancel, but the controls stay off: there is nothing to
  // show, and Network connects anew.
  const bool sessionEnded = !m_app.Link().IsUp();
  if (user >= 0 && !sessionEnded) {
    if (m_app.Server().Traits().roleLogin && user == 1) m_app.Server().MarkSearchUserLogin();
    m_app.RequestUserGrade(0);
  } else {
    m_view.Tell(IConnectView::HostEvent::kNetworkReleased);
    // An ended session was closed and replaced by the main window already;
    // the login taken after it is no one's.
    if (sessionEnded)
      m_app.Server().EndLogin();
    else
      m_app.CloseAndRecreateSession();
    m_app.Link().SetUp(false);
    m_bConnected = false;
    m_app.Server().ForgetLinkedOutputs();
    // The ZN family's downloaded files go, whatever the server's family.
    std::vector<std::string> names = {"zndvrconf.ini", "gamvelt20.oiz"};
    for (int c = 0; c < 16; ++c) {
      char name[32];
      std::snprintf(name, sizeof name, "zncam%.2d.ini", c);
      names.push_back(name);
    }
    for (const std::string& n : names) std::remove(plat::JoinPath(m_app.DataFolder(), n).c_str());
    m_view.Tell(IConnectView::HostEvent::kLoginCancelled);
  }
  m_view.Tell(sessionEnded ? IConnectView::HostEvent::kCancelled : IConnectView::HostEvent::kFinished);
  End(!sessionEnded);
}

// ---- cancel, end and stop ----------------------------------------------------

void CConnectFlow::Cancel() {
  if (m_bStopped) return;
  m_view.KillTimer(kTimerSearch);
  m_view.KillTimer(kTimerConnect);
  m_view.Tell(IConnectView::HostEvent::kResetDisplay);
  m_view.Tell(IConnectView::HostEvent::kCancelled);
  // The modem session, and a session connected or connecting without a
  // login, go with the window.
  if (m_bModem || m_bConnectPending || m_bConnected) {
    m_app.CloseAndRecreateSession();
    m_bConnectPending = false;
    m_bConnected = false;
  }
  End(false);
}

void CConnectFlow::End(bool accepted) {
  m_view.Close(accepted);
  Stop();
}

void CConnectFlow::Stop() {
  if (m_bStopped) return;
  m_bStopped = true;
  // No session message reaches the flow after this.
  m_app.Links().SetConnectDialog(nullptr);
  if (DPNHANDLE h = m_hEnum.exchange(0)) {
    if (ClientPtr session = m_app.Session()) session->CancelAsyncOperation(h, 0);
  }
  m_bSearching = false;
  ClearHosts();
  m_view.KillTimer(kTimerSearch);
  m_view.KillTimer(kTimerConnect);
  m_view.KillTimer(kTimerAuto);
  m_view.KillTimer(kTimerConfig);
}

void CConnectFlow::StartAutomatic() {
  Search();
  if (!m_bStopped) m_view.SetTimer(kTimerAuto, 250);
}
