#include "ui/session/DlgRemoteConnect.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/DebugLog.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "session/ConnectTarget.h"
#include "session/DvrClientApp.h"
#include "ui/frame/ConnectHost.h"
#include "ui/kit/Language.h"
#include "ui/session/DlgServerList.h"
#include "ui/session/DlgUserConfirm.h"

using namespace plat::dp;

namespace {

constexpr DWORD kOkElement = 0, kCancelElement = 1, kSearchElement = 2, kBackgroundElement = 3;
constexpr size_t kMaxPlayerName = 260;
constexpr uint32_t kDefaultAgeLimit = 4500;

const char* const kStyle =
    "QListWidget { background: #20252c; color: #e8ecf1; border: 1px solid #4a5562; border-radius: 2px;"
    "  font: 9pt 'DejaVu Sans'; outline: none; }"
    "QListWidget::item { padding: 2px 4px; background: transparent; }"
    "QListWidget::item:selected { background: #3d6f9e; color: #ffffff; }"
    "QListWidget:disabled { color: #8a94a0; }"
    "QLineEdit, QComboBox { background: #20252c; color: #e8ecf1; border: 1px solid #4a5562; }";

QByteArray GuidBytes(const GUID& g) {
  return QByteArray(reinterpret_cast<const char*>(&g), static_cast<int>(sizeof(GUID)));
}

bool GuidFromBytes(const QVariant& v, GUID* g) {
  QByteArray b = v.toByteArray();
  if (b.size() != static_cast<int>(sizeof(GUID))) return false;
  std::memcpy(g, b.constData(), sizeof(GUID));
  return true;
}

// Provider names under the Korean locale: a name that has the first two
// syllables of the word for "service" but not the whole word gets it whole.
std::string ProviderName(const char* raw) {
  std::string name = raw ? raw : "";
  if (GetLocaleId() == "0412") {
    const std::string part = "\xEC\x84\x9C\xEB\xB9\x84";               // 서비
    const std::string whole = "\xEC\x84\x9C\xEB\xB9\x84\xEC\x8A\xA4";  // 서비스
    size_t at = name.find(part);
    if (at != std::string::npos && name.find(whole) == std::string::npos) name = name.substr(0, at) + whole;
  }
  return name;
}

CDlgRemoteConnect::Clock& TheClock() {
  static CDlgRemoteConnect::Clock clock;
  return clock;
}

}  // namespace

void CDlgRemoteConnect::SetClock(Clock clock) { TheClock() = std::move(clock); }

uint32_t CDlgRemoteConnect::Now() {
  if (TheClock()) return TheClock()();
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

CDlgRemoteConnect::CDlgRemoteConnect(CDvrClientApp& app, IConnectHost* host, QWidget* parent)
    : plat::CDialogWnd(parent), m_app(app), m_pHost(host), m_guidApp(DVR_APP_GUID) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setModal(false);
  setWindowTitle("DVR Client");
}

CDlgRemoteConnect::~CDlgRemoteConnect() { DestroyWindow(); }

// ---- creation ----------------------------------------------------------------

BOOL CDlgRemoteConnect::Create(QWidget* parent) {
  if (parent && parent != parentWidget()) setParent(parent, windowFlags());
  BuildControls();
  QPoint origin = parentWidget() ? parentWidget()->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  move(origin + QPoint(kX, kY));
  m_ToolTip.Create(this);
  m_ToolTip.AddTool(&m_Search, GetLangString("TT_ETC", "NetworkSearch"));
  m_ToolTip.AddTool(&m_Ok, GetLangString("TT_ETC", "NetworkOK"));
  m_ToolTip.AddTool(&m_Cancel, GetLangString("TT_ETC", "NetworkCancel"));
  if (!OnInitDialog()) return FALSE;
  // The session's messages come here while the dialog has its window.
  m_app.Links().SetConnectDialog(this);
  return TRUE;
}

void CDlgRemoteConnect::BuildControls() {
  setStyleSheet(kStyle);
  m_Skin.Open(plat::ProgramFolder(), "Data18", this);
  m_Skin.CreateButton("", kOkElement, 0, 0, m_Ok, kOkId);
  m_Skin.CreateButton("", kCancelElement, 0, 0, m_Cancel, kCancelId);
  m_Skin.CreateButton("", kSearchElement, 0, 0, m_Search, kSearchId);
  m_Skin.LoadBitmap(kBackgroundElement, m_Background);
  connect(&m_Ok, &CSkinButton::clicked, this, [this] { OnOK(); });
  connect(&m_Cancel, &CSkinButton::clicked, this, [this] { OnCancel(); });
  connect(&m_Search, &CSkinButton::clicked, this, [this] { OnSearch(); });

  // The template's controls. The adapter combo and both edits are hidden, so
  // the adapter stays at its default and the player name is "DVR CLIENT".
  m_pAdapters = new QComboBox(this);
  m_pAdapters->setObjectName("adapters");
  m_pAdapters->setGeometry(330, 78, 200, 22);
  m_pAdapters->hide();
  m_pSessionEdit = new QLineEdit(this);
  m_pSessionEdit->setObjectName("session");
  m_pSessionEdit->setGeometry(330, 104, 200, 22);
  m_pSessionEdit->hide();
  m_pPlayerEdit = new QLineEdit(this);
  m_pPlayerEdit->setObjectName("player");
  m_pPlayerEdit->setMaxLength(static_cast<int>(kMaxPlayerName));
  m_pPlayerEdit->setGeometry(330, 130, 200, 22);
  m_pPlayerEdit->hide();

  m_pProviders = new QListWidget(this);
  m_pProviders->setObjectName("providers");
  m_pProviders->setSortingEnabled(true);
  m_pProviders->setGeometry(20, 80, 510, 66);
  connect(m_pProviders, &QListWidget::currentRowChanged, this, [this](int) { OnProviderChange(); });

  m_pServers = new QListWidget(this);
  m_pServers->setObjectName("servers");
  m_pServers->setSortingEnabled(true);
  m_pServers->setGeometry(20, 172, 510, 124);
  connect(m_pServers, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OnOK(); });

  m_Progress.Create(true, SkinRect{20, 306, 530, 326}, this, kProgressId);
  m_Progress.setObjectName("progress");
}

BOOL CDlgRemoteConnect::OnInitDialog() {
  m_bInitDone = true;
  setFixedSize(kWidth, kShownHeight);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (m_pHost) m_pHost->ResetDisplayView();
  m_pSessionEdit->setText("DVR");
  m_pPlayerEdit->setText("DVR CLIENT");
  m_Progress.SetRange(0, 19);
  m_Progress.SetPos(0);
  // The bar counts the configuration download: no "0%" before it starts.
  m_Progress.SetShowText(0);
  m_guidApp = DVR_APP_GUID;
  HRESULT hr = FillServiceProviders();
  QApplication::restoreOverrideCursor();
  if (FAILED(hr)) {
    DVR_LOG("connect dialog: service providers cannot be listed (0x%08X)", static_cast<unsigned>(hr));
    ShowKey("DlgRemoteConnect_4", false);
    OnCancel();
    return FALSE;
  }
  GUID provider;
  if (SelectedProvider(&provider)) FillAdapters(provider);
  ResetHostList();
  m_Search.EnableWindow(true);
  m_Ok.EnableWindow(false);
  return TRUE;
}

// ---- providers and adapters ------------------------------------------------

HRESULT CDlgRemoteConnect::FillServiceProviders() {
  ClientPtr session = m_app.Session();
  if (!session) return DPNERR_NOTINITIALIZED;
  DWORD size = 0, count = 0;
  HRESULT hr = session->EnumServiceProviders(nullptr, nullptr, nullptr, &size, &count, 0);
  if (hr != DPNERR_BUFFERTOOSMALL) return FAILED(hr) ? hr : DPNERR_DOESNOTEXIST;
  std::vector<DPN_SERVICE_PROVIDER_INFO> rows(size / sizeof(DPN_SERVICE_PROVIDER_INFO) + 1);
  size = static_cast<DWORD>(rows.size() * sizeof(DPN_SERVICE_PROVIDER_INFO));
  hr = session->EnumServiceProviders(nullptr, nullptr, rows.data(), &size, &count, 0);
  if (FAILED(hr)) return hr;
  if (count > rows.size()) count = static_cast<DWORD>(rows.size());
  const QSignalBlocker block(m_pProviders);
  m_pProviders->clear();
  for (DWORD i = 0; i < count; ++i) {
    if (rows[i].guid == CLSID_DP8SP_SERIAL) continue;  // never offered
    auto* item = new QListWidgetItem(QString::fromStdString(ProviderName(rows[i].pwszName)));
    item->setData(Qt::UserRole, GuidBytes(rows[i].guid));
    m_pProviders->addItem(item);
  }
  for (int r = 0; r < m_pProviders->count(); ++r) {
    GUID g;
    if (GuidFromBytes(m_pProviders->item(r)->data(Qt::UserRole), &g) && g == CLSID_DP8SP_TCPIP) {
      m_pProviders->setCurrentRow(r);
      m_guidProvider = g;
      break;
    }
  }
  return S_OK;
}

HRESULT CDlgRemoteConnect::FillAdapters(const GUID& provider) {
  const QSignalBlocker block(m_pAdapters);
  m_pAdapters->clear();
  ClientPtr session = m_app.Session();
  if (!session) return DPNERR_NOTINITIALIZED;
  DWORD size = 0, count = 0;
  HRESULT hr = session->EnumServiceProviders(&provider, nullptr, nullptr, &size, &count, 0);
  if (SUCCEEDED(hr)) return S_OK;  // no adapters
  if (hr != DPNERR_BUFFERTOOSMALL) return hr;
  std::vector<DPN_SERVICE_PROVIDER_INFO> rows(size / sizeof(DPN_SERVICE_PROVIDER_INFO) + 1);
  size = static_cast<DWORD>(rows.size() * sizeof(DPN_SERVICE_PROVIDER_INFO));
  hr = session->EnumServiceProviders(&provider, nullptr, rows.data(), &size, &count, 0);
  if (FAILED(hr)) return hr;
  if (count > rows.size()) count = static_cast<DWORD>(rows.size());
  for (DWORD i = 0; i < count; ++i)
    m_pAdapters->addItem(QString::fromUtf8(rows[i].pwszName ? rows[i].pwszName : ""), GuidBytes(rows[i].guid));
  m_pAdapters->model()->sort(0);
  int all = m_pAdapters->findText("All Adapters");
  m_pAdapters->setCurrentIndex(all >= 0 ? all : 0);
  return S_OK;
}

bool CDlgRemoteConnect::SelectedProvider(GUID* guid) const {
  QListWidgetItem* item = m_pProviders ? m_pProviders->currentItem() : nullptr;
  return item && GuidFromBytes(item->data(Qt::UserRole), guid);
}

bool CDlgRemoteConnect::SelectedAdapter(GUID* guid) const {
  if (!m_pAdapters || m_pAdapters->currentIndex() < 0) return false;
  return GuidFromBytes(m_pAdapters->currentData(), guid);
}

void CDlgRemoteConnect::OnProviderChange() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  GUID g;
  if (SelectedProvider(&g)) {
    m_guidProvider = g;
    FillAdapters(g);
  }
  QApplication::restoreOverrideCursor();
}

// ---- search ----------------------------------------------------------------

void CDlgRemoteConnect::SetButtons(int ok, int search, int cancel) {
  if (ok >= 0) m_Ok.EnableWindow(ok != 0);
  if (search >= 0) m_Search.EnableWindow(search != 0);
  if (cancel >= 0) m_Cancel.EnableWindow(cancel != 0);
}

void CDlgRemoteConnect::OnSearch() {
  if (m_bSearching || m_bDestroyed) return;
  m_pServers->setEnabled(false);
  SetButtons(0, 0, -1);
  m_bNothingFound = false;
  m_bSearching = true;
  m_nSearchTicks = 0;
  ResetHostList();
  // A search still running (its servers stay listed) ends first: only one
  // enumeration runs at a time.
  if (DPNHANDLE old = m_hEnum.exchange(0)) {
    if (ClientPtr session = m_app.Session()) session->CancelAsyncOperation(old, 0);
  }
  QPointer<CDlgRemoteConnect> self(this);
  HRESULT hr = StartEnumeration();
  if (!self || m_bDestroyed) return;  // closed while the address book ran
  if (FAILED(hr)) {
    ShowKey(hr == DPNERR_ADDRESSING ? "DlgRemoteConnect_2" : "DlgRemoteConnect_3", false);
    m_bSearching = false;
    KillTimer(kTimerSearch);
    m_pServers->setEnabled(true);
    SetButtons(0, 1, -1);
    ResetHostList();
    m_app.CloseAndRecreateSession();
    OnCancel();
  }
}

HRESULT CDlgRemoteConnect::StartEnumeration() {
  // Ends the search without an enumeration (a message may have been shown).
  auto endQuietly = [this]() -> HRESULT {
    m_bSearching = false;
    m_Search.EnableWindow(true);
    m_pServers->setEnabled(true);
    ResetHostList();
    return S_OK;
  };
  ClientPtr session = m_app.Session();
  if (!session) return DPNERR_NOTINITIALIZED;

  // 1. The provider; the address book starts with every value empty.
  GUID provider;
  if (!SelectedProvider(&provider)) {
    ShowKey("DlgRemoteConnect_9", false);
    return endQuietly();
  }
  m_guidProvider = provider;

  // 2. Host and device addresses.
  AddressPtr host = CreateAddress();
  AddressPtr device = CreateAddress();
  if (!host || !device) {
    m_Search.EnableWindow(true);
    m_bSearching = false;
    return E_OUTOFMEMORY;
  }
  HRESULT hr = host->SetSP(provider);
  if (SUCCEEDED(hr)) hr = device->SetSP(provider);
  GUID adapter;
  if (SUCCEEDED(hr) && SelectedAdapter(&adapter)) hr = device->SetDevice(adapter);
  if (FAILED(hr)) {
    m_Search.EnableWindow(true);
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
    ServerListContext ctx;
    ctx.folder = m_app.DataFolder();
    ctx.vendor = m_app.Vendor();
    ctx.directory = &m_app.Directory();
    QPointer<CDlgRemoteConnect> self(this);
    int result = 0;
    std::string address, name;
    {
      CDlgServerList book(ctx, m_pHost ? m_pHost->HostWindow() : nullptr);
      book.m_bPhoneMode = modem;
      result = book.DoModal();
      address = book.ResultAddress();
      name = book.Name();
      port = book.Port() > 0 ? static_cast<uint32_t>(book.Port()) : 0;
      phone = book.Phone();
    }
    if (!self || m_bDestroyed) return S_OK;
    if (result != plat::IDOK) return endQuietly();
    m_strChosenAddress = address;
    m_strChosenName = name;
    hostText = address;
  }

  // 5. Modem: an entry with a phone number.
  if (modem && (phone.empty() || m_strChosenName == CIpServerBook::kAllLan)) {
    ShowKey("DlgRemoteConnect_5", false);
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
      ShowKey("DlgRemoteConnect_6", false);
      return endQuietly();
    }
    if (port != 0 && FAILED(host->AddComponentDWORD(DPNA_KEY_PORT, port))) {
      ShowKey("DlgRemoteConnect_7", false);
      return endQuietly();
    }
  } else if (provider == CLSID_DP8SP_IPX) {
    // no components
  } else if (provider == CLSID_DP8SP_MODEM) {
    if (FAILED(host->AddComponentString(DPNA_KEY_PHONENUMBER, phone))) {
      ShowKey("DlgRemoteConnect_8", false);
      return endQuietly();
    }
  } else {
    ShowKey("DlgRemoteConnect_9", false);
    return endQuietly();
  }

  // 7. The provider's defaults.
  DPN_SP_CAPS caps;
  hr = session->GetSPCaps(&provider, &caps, 0);
  if (FAILED(hr)) return hr;

  // 8. Enumerate until cancelled.
  DPN_APPLICATION_DESC desc;
  desc.guidApplication = m_guidApp;
  DPNHANDLE handle = 0;
  hr = session->EnumHosts(&desc, host, device, nullptr, 0, INFINITE, 0, 3 * caps.dwDefaultEnumRetryInterval, nullptr,
                          &handle, 0);
  if (FAILED(hr) && hr != E_PENDING) return hr;
  m_hEnum = handle;
  SetTimer(kTimerSearch, modem ? 2000 : 250);
  // Ended already, before its handle was kept here.
  if (m_hEnded == handle) EnumerationEnded(handle);
  return S_OK;
}

void CDlgRemoteConnect::EnumerationEnded(DPNHANDLE handle) {
  DPNHANDLE h = m_hEnum.load();
  if (h == 0 || handle != h || !m_hEnum.compare_exchange_strong(h, 0)) return;
  ClearHosts();
  const bool wasSearching = m_bSearching.exchange(false);
  Post(kMsgEnumEnded, wasSearching ? 1 : 0);
}

HRESULT CDlgRemoteConnect::OnEnumHostsResponse(const DPNMSG_ENUM_HOSTS_RESPONSE* msg) {
  if (!msg) return E_POINTER;
  bool isNew = false;
  HRESULT hr = m_Hosts.OnResponse(*msg, Now(), &isNew);
  if (SUCCEEDED(hr) && isNew && m_bModem) Post(kMsgHideSearch);
  return hr;
}

void CDlgRemoteConnect::AgeHosts() { m_Hosts.Age(Now(), m_nAgeLimit); }

void CDlgRemoteConnect::ClearHosts() { m_Hosts.Clear(); }

void CDlgRemoteConnect::ShowNothingFound() {
  m_bNothingFound = true;
  if (!m_bSearching && !m_bDestroyed) ResetHostList();
}

void CDlgRemoteConnect::ResetHostList() {
  m_pServers->clear();
  QString idle = kIdleText;
  if (m_bNothingFound) {
    const std::string text = GetLangString("DLG_RemoteConnect", "NoServerFound");
    idle = QString::fromStdString(text.empty() ? std::string(kNothingFoundText) : text);
  }
  auto* item = new QListWidgetItem(m_bSearching ? QString(kLookingText) : idle);
  m_pServers->addItem(item);
  m_pServers->setCurrentItem(item);
  m_Ok.EnableWindow(false);
  // The age limit: three retry intervals of the TCP/IP provider.
  uint32_t limit = kDefaultAgeLimit;
  if (ClientPtr session = m_app.Session()) {
    DPN_SP_CAPS caps;
    if (SUCCEEDED(session->GetSPCaps(&CLSID_DP8SP_TCPIP, &caps, 0)) && caps.dwDefaultEnumRetryInterval)
      limit = 3 * caps.dwDefaultEnumRetryInterval;
  }
  m_nAgeLimit = limit;
}

void CDlgRemoteConnect::RefreshHostList() {
  if (!m_Hosts.TakeChanged()) return;
  GUID remembered{};
  bool haveRemembered = false;
  if (QListWidgetItem* sel = m_pServers->currentItem())
    haveRemembered = GuidFromBytes(sel->data(Qt::UserRole), &remembered);
  m_pServers->setUpdatesEnabled(false);

  const std::vector<CFoundHostList::Row> rows = m_Hosts.ValidRows();
  if (rows.empty()) {
    ResetHostList();
  } else {
    const bool tcp = m_guidProvider == CLSID_DP8SP_TCPIP;
    const bool modem = m_bModem;
    std::vector<const CFoundHostList::Row*> shown;
    bool lookupFailed = false;
    for (const CFoundHostList::Row& row : rows) {
      if (tcp) {
        if (!m_bNamedHost && m_strChosenAddress != "0.0.0.0" && m_strChosenAddress != row.address) continue;
        if (m_bNamedHost && !m_strChosenName.empty() && m_strChosenAddress == "0.0.0.0") {
          // The name's first address, looked up once per search.
          if (m_strResolvedName.empty() && !ResolveIPv4(m_strChosenName, &m_strResolvedName)) {
            DVR_LOG("connect dialog: %s cannot be resolved", m_strChosenName.c_str());
            lookupFailed = true;
            break;
          }
          if (m_strResolvedName != row.address) continue;
        }
      }
      shown.push_back(&row);
    }
    if (!lookupFailed) {
      m_pServers->clear();
      // The search ends at the first refresh that has a server to show.
      if (!shown.empty() && !m_bConnected) {
        SetButtons(1, 1, 1);
        m_pServers->setEnabled(true);
        KillTimer(kTimerSearch);
        m_bSearching = false;
      }
      QListWidgetItem* reselect = nullptr;
      for (const CFoundHostList::Row* row : shown) {
        auto* item =
            new QListWidgetItem(QString::fromStdString(FormatHostRowText(row->displayText, row->address, modem)));
        item->setData(Qt::UserRole, GuidBytes(row->instance));
        m_pServers->addItem(item);
        if (haveRemembered && row->instance == remembered) reselect = item;
      }
      if (shown.empty()) {
        auto* item = new QListWidgetItem(kIdleText);
        m_pServers->addItem(item);
        m_pServers->setCurrentItem(item);
      } else {
        m_pServers->setCurrentItem(reselect ? reselect : m_pServers->item(0));
      }
    }
  }
  m_pServers->setUpdatesEnabled(true);
  m_pServers->update();
}

void CDlgRemoteConnect::EndFailedSearch() {
  DVR_LOG("connect dialog: no server answered");
  m_pServers->setEnabled(true);
  m_Search.EnableWindow(true);
  m_bSearching = false;
  KillTimer(kTimerSearch);
  m_Ok.EnableWindow(false);
  m_app.CloseAndRecreateSession();
  IConnectHost* host = m_pHost;
  OnCancel();
  // A fresh dialog replaces this one once its handlers have returned.
  if (host) host->ReopenConnectDialog();
}

// ---- connect ---------------------------------------------------------------

void CDlgRemoteConnect::OnOK() {
  if (m_bDestroyed || m_bConnectPending || m_bConnected) return;
  SetButtons(0, 1, 1);
  HRESULT hr = ConnectToHost();
  if (FAILED(hr)) {
    DVR_LOG("connect dialog: connect failed (0x%08X)", static_cast<unsigned>(hr));
    ShowKey("DlgRemoteConnect_1", true);
  }
}

HRESULT CDlgRemoteConnect::ConnectToHost() {
  QListWidgetItem* row = m_pServers->currentItem();
  m_app.Server().SetName(row ? ServerNameFromRow(row->text().toStdString()) : "DVR");

  // The row names its server by instance; a server that was dropped or whose
  // node went to another server is not connected to.
  GUID instance;
  CFoundHostList::Node node;
  if (!row || !GuidFromBytes(row->data(Qt::UserRole), &instance) || !m_Hosts.Find(instance, &node)) {
    ShowKey("DlgRemoteConnect_10", false);
    OnCancel();
    return S_OK;
  }
  ClientPtr session = m_app.Session();
  if (!session) return DPNERR_NOTINITIALIZED;

  DPN_PLAYER_INFO info;
  info.dwInfoFlags = DPNINFO_NAME;
  info.pwszName = m_pPlayerEdit->text().left(static_cast<int>(kMaxPlayerName)).toStdString();
  HRESULT hr = session->SetClientInfo(&info, nullptr, nullptr, DPNSETCLIENTINFO_SYNC);
  if (FAILED(hr)) return hr;

  m_bConnectEvent = false;
  DPNHANDLE handle = 0;
  hr = session->Connect(&node.desc, node.host, node.device, nullptr, nullptr, nullptr, 0, nullptr, &handle,
                        DPNCONNECT_OKTOQUERYFORADDRESSING);
  if (FAILED(hr) && hr != E_PENDING) return hr;
  m_hConnect = handle;
  m_bConnectPending = true;
  std::string address;
  if (SUCCEEDED(node.host->GetComponentString(DPNA_KEY_HOSTNAME, &address))) m_strChosenAddress = address;
  SetTimer(kTimerConnect, 100);
  return S_OK;
}

// ---- session messages (transport threads) ----------------------------------

HRESULT CDlgRemoteConnect::OnSessionMessage(void* /*context*/, DWORD type, void* message) {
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

LRESULT CDlgRemoteConnect::OnMessage(UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
  if (m_bDestroyed) return 0;
  if (msg == kMsgEnumEnded) {
    OnEnumEnded(wParam != 0);
  } else if (msg == kMsgHideSearch) {
    m_Search.hide();
  }
  return 0;
}

void CDlgRemoteConnect::OnEnumEnded(bool wasSearching) {
  if (!wasSearching) return;
  SetButtons(0, 1, 1);
  KillTimer(kTimerSearch);
  m_pServers->setEnabled(true);
  ResetHostList();
}

// ---- timers ----------------------------------------------------------------

void CDlgRemoteConnect::OnTimer(uintptr_t id) {
  if (m_bDestroyed) return;
  switch (id) {
    case kTimerSearch:
      if (!m_bSearching) {
        KillTimer(kTimerSearch);
        return;
      }
      AgeHosts();
      if (m_bModem) {
        m_pServers->setEnabled(false);
        SetButtons(-1, 0, 0);
      }
      RefreshHostList();
      if (!m_bSearching) return;  // the search found its servers
      if (m_nSearchTicks > kMaxSearchTicks)
        EndFailedSearch();
      else
        ++m_nSearchTicks;
      return;

    case kTimerConnect: {
      if (!m_bConnectEvent.exchange(false, std::memory_order_acquire)) return;
      m_bConnected = false;
      m_bConnectPending = false;
      KillTimer(kTimerConnect);
      const HRESULT hr = m_hrConnect.load(std::memory_order_relaxed);
      if (SUCCEEDED(hr)) {
        m_bConnected = true;
        // A new download: nothing of an earlier session's counts may end it early.
        m_app.Transfer().ResetProgress();
        m_app.Link().SetUp(true);
        SetTimer(kTimerConfig, 100);
        m_app.SendSessionStart();
      } else {
        DVR_LOG("connect dialog: the server refused or did not answer (0x%08X)", static_cast<unsigned>(hr));
        ShowKey("DlgRemoteConnect_1", true);
      }
      return;
    }

    case kTimerAuto: {
      if (m_bSearching) return;
      KillTimer(kTimerAuto);
      // The command line's server cannot be used when its search ended with
      // nothing to connect to (a name that does not resolve): the same
      // message as for an address that cannot be read.
      QListWidgetItem* row = m_pServers->currentItem();
      GUID instance;
      CFoundHostList::Node node;
      if (!row || !GuidFromBytes(row->data(Qt::UserRole), &instance) || !m_Hosts.Find(instance, &node)) {
        DVR_LOG("connect dialog: the command line's server cannot be reached");
        ShowKey("DlgRemoteConnect_2", false);
        m_app.CloseAndRecreateSession();
        OnCancel();
        return;
      }
      OnOK();
      return;
    }

    case kTimerConfig: {
      const uint32_t count = m_app.Transfer().FileCount();
      if (count == 0) return;
      const uint32_t index = m_app.Transfer().FileIndex();
      m_Progress.SetShowText(1);
      m_Progress.SetRange(0, static_cast<int>(count));
      m_Progress.SetPos(static_cast<int>(index + 1));
      if (index >= count - 1) {
        KillTimer(kTimerConfig);
        // The login runs modally outside this window's own event handler:
        // the main window may delete the dialog while the login is up.
        QTimer::singleShot(0, this, [this] { AfterDownload(); });
      }
      return;
    }
    default:
      return;
  }
}

void CDlgRemoteConnect::AfterDownload() {
  m_app.LoadServerInfo();
  if (m_pHost) m_pHost->SetNetworkButtonPressed(true);

  QPointer<CDlgRemoteConnect> self(this);
  int result = 0, user = -1;
  {
    CDlgUserConfirm login(CDlgUserConfirm::TargetFor(m_app), m_pHost ? m_pHost->HostWindow() : nullptr);
    result = login.exec();
    user = login.Result();
  }
  // The main window may have ended the session, and this dialog, meanwhile.
  if (!self || m_bDestroyed) return;

  if (result == QDialog::Accepted && user >= 0) {
    if (m_app.Server().Traits().roleLogin && user == 1) m_app.Server().MarkSearchUserLogin();
    m_app.RequestUserGrade(0);
  } else {
    if (m_pHost) m_pHost->SetNetworkButtonPressed(false);
    m_app.CloseAndRecreateSession();
    m_app.Server().SetCurrentUser(-1);
    m_app.Link().SetUp(false);
    m_bConnected = false;
    // The ZN family's downloaded files go, whatever the server's family.
    std::vector<std::string> names = {"zndvrconf.ini", "gamvelt20.oiz"};
    for (int c = 0; c < 16; ++c) {
      char name[32];
      std::snprintf(name, sizeof name, "zncam%.2d.ini", c);
      names.push_back(name);
    }
    for (const std::string& n : names) std::remove(plat::JoinPath(m_app.DataFolder(), n).c_str());
    if (m_pHost) m_pHost->OnLoginCancelled();
  }
  if (m_pHost) m_pHost->OnConnectFinished();
  QDialog::done(QDialog::Accepted);
  DestroyWindow();
}

// ---- cancel and destroy ------------------------------------------------------

void CDlgRemoteConnect::OnCancel() {
  if (m_bDestroyed) return;
  KillTimer(kTimerSearch);
  KillTimer(kTimerConnect);
  if (m_pHost) {
    m_pHost->ResetDisplayView();
    m_pHost->OnConnectCancelled();
  }
  // The modem session, and a session connected or connecting without a
  // login, go with the dialog.
  if (m_bModem || m_bConnectPending || m_bConnected) {
    m_app.CloseAndRecreateSession();
    m_bConnectPending = false;
    m_bConnected = false;
  }
  QDialog::done(QDialog::Rejected);
  DestroyWindow();
}

void CDlgRemoteConnect::reject() { OnCancel(); }

void CDlgRemoteConnect::DestroyWindow() {
  if (m_bDestroyed) return;
  m_bDestroyed = true;
  // No session message reaches the dialog after this.
  m_app.Links().SetConnectDialog(nullptr);
  m_ToolTip.DelTool(&m_Search);
  m_ToolTip.DelTool(&m_Ok);
  m_ToolTip.DelTool(&m_Cancel);
  if (DPNHANDLE h = m_hEnum.exchange(0)) {
    if (ClientPtr session = m_app.Session()) session->CancelAsyncOperation(h, 0);
  }
  m_bSearching = false;
  ClearHosts();
  KillTimer(kTimerSearch);
  KillTimer(kTimerConnect);
  KillTimer(kTimerAuto);
  KillTimer(kTimerConfig);
  if (m_pServers) m_pServers->clear();
  if (m_pProviders) {
    const QSignalBlocker block(m_pProviders);
    m_pProviders->clear();
  }
  if (m_pAdapters) {
    const QSignalBlocker block(m_pAdapters);
    m_pAdapters->clear();
  }
  hide();
}

void CDlgRemoteConnect::StartAutomatic() {
  OnSearch();
  if (!m_bDestroyed) SetTimer(kTimerAuto, 250);
}

// ---- messages, painting, dragging ------------------------------------------

void CDlgRemoteConnect::ShowKey(const char* key, bool titled) {
  QWidget* parent = isVisible() ? static_cast<QWidget*>(this) : (m_pHost ? m_pHost->HostWindow() : nullptr);
  plat::MessageBox(parent, GetLangString("MESSAGE", key), titled ? "DVR Client" : "");
}

void CDlgRemoteConnect::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (m_Background.IsEmpty())
    p.fillRect(rect(), QColor(0x1d, 0x21, 0x27));
  else
    m_Background.Draw(p);
  QFont f("DejaVu Sans");
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0xa9, 0xb4, 0xc2));
  p.drawText(QRect(20, 60, 300, 18), Qt::AlignLeft | Qt::AlignVCenter, "NETWORK");
  p.drawText(QRect(20, 152, 300, 18), Qt::AlignLeft | Qt::AlignVCenter, "DVR SERVERS");
}

void CDlgRemoteConnect::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  m_Drag.End();
}

void CDlgRemoteConnect::mousePressEvent(QMouseEvent* e) {
  if (!m_Drag.Press(this, e)) QDialog::mousePressEvent(e);
}

void CDlgRemoteConnect::mouseMoveEvent(QMouseEvent* e) {
  if (!m_Drag.Move(this, e)) QDialog::mouseMoveEvent(e);
}

void CDlgRemoteConnect::mouseReleaseEvent(QMouseEvent* e) {
  m_Drag.End();
  QDialog::mouseReleaseEvent(e);
}
