// The connect flow: lists the session's service providers and their
// adapters, searches for DVR servers by host enumeration (the whole LAN, an
// address-book entry, or the server named on the command line), keeps the
// servers that answer, connects to the chosen one, follows the configuration
// download and runs the login. A search that finds nothing, or a cancelled
// login, tears the session object down and creates a fresh one.
//
// It holds no window: what the user sees and answers goes through
// IConnectView, which the connect dialog (ui/session/DlgRemoteConnect.h)
// implements; the dialog's buttons and lists call the flow back.
//
// Thread contract:
// - OnSessionMessage runs on the transport's threads, from Start until Stop
//   (the application hands it the session's messages; Stop waits until no
//   message is being handed over). There it touches only atomics and the
//   found-server list (its own lock), and calls the view only through
//   IConnectView::Post:
//     connect complete      outcome into atomics; the connect timer (GUI
//                           thread, 100 ms) picks it up
//     enumeration answer    into the found-server list; the search timer
//                           shows it; a modem server's first answer posts
//                           "hide Search"
//     enumeration ended     the handle's compare-and-swap lets one thread
//                           (this one or the GUI thread that started it) end
//                           it: servers freed, "search ended" posted
// - Everything else runs on the GUI thread: the view's calls into the flow
//   (the user's actions, OnTimer) and every call of the view but Post.
// - The view's questions (the address book, the login) run modally: the view
//   and the flow may be deleted before they return, and the flow touches
//   nothing of itself afterwards when it was.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DirectPlay8.h"
#include "platform/WinTypes.h"
#include "session/FoundHostList.h"
#include "session/ServiceInterfaces.h"

class CDvrClientApp;

// A service provider or adapter as the lists show it.
struct ConnectChoice {
  std::string name;
  GUID guid;
};

// A row of the server list: a found server (with its instance) or the
// placeholder line (without).
struct ServerRow {
  std::string text;
  std::optional<GUID> instance;
};

// What the address book gave back.
struct ServerBookChoice {
  std::string address;  // dotted, "0.0.0.0" for the whole LAN or a name
  std::string name;
  std::string phone;
  uint32_t port = 0;  // 0: the provider's default
};

// What the connect flow asks of its window. GUI thread, except Post.
class IConnectView {
 public:
  // The server list's one line while no server is shown.
  enum class Placeholder { kIdle, kLooking, kNothingFound };
  // What the main window is told.
  enum class HostEvent {
    kResetDisplay,     // the display window's view reset
    kNetworkPressed,   // the Network button shown pressed
    kNetworkReleased,  // ... released
    kLoginCancelled,   // the login was cancelled and the session torn down
    kFinished,         // the flow ends after the download (login taken or not)
    kCancelled,        // the flow is cancelled
    kReopen,           // a fresh connect window, once this one's handlers returned
  };

  virtual ~IConnectView() = default;

  // Timers by id; the view calls CConnectFlow::OnTimer(id) on each tick.
  virtual void SetTimer(uintptr_t id, unsigned ms) = 0;
  virtual void KillTimer(uintptr_t id) = 0;
  // Any thread: fn runs later on the GUI thread, in order with the view's
  // other posted work; it is dropped once the view is gone.
  virtual void Post(std::function<void()> fn) = 0;

  // The wait cursor while the providers are listed.
  virtual void SetBusy(bool busy) = 0;
  // The providers in the view's order; current (when given) is selected
  // without telling the flow.
  virtual void ShowProviders(const std::vector<ConnectChoice>& rows, const GUID* current) = 0;
  virtual bool SelectedProvider(GUID* guid) const = 0;
  // The adapters sorted by name, "All Adapters" (else the first) chosen.
  virtual void ShowAdapters(const std::vector<ConnectChoice>& rows) = 0;
  virtual bool SelectedAdapter(GUID* guid) const = 0;
  // One placeholder line, current.
  virtual void ShowPlaceholder(Placeholder what) = 0;
  // The found servers; the row of reselect is current when shown, else the
  // view's first.
  virtual void ShowServers(const std::vector<ServerRow>& rows, const std::optional<GUID>& reselect) = 0;
  // The current row of the server list, if any.
  virtual std::optional<ServerRow> CurrentServer() const = 0;
  virtual void EnableServerList(bool enable) = 0;
  // OK, Search and Cancel: 1 enabled, 0 disabled, -1 left as it is.
  virtual void EnableButtons(int ok, int search, int cancel) = 0;
  virtual void HideSearch() = 0;
  // The download bar at file done of count, with its percentage.
  virtual void ShowDownload(uint32_t done, uint32_t count) = 0;
  // The name the client gives the server.
  virtual std::string PlayerName() const = 0;

  // The address book (phone numbers under the modem provider); false when
  // cancelled. Modal.
  virtual bool AskServer(bool phoneMode, ServerBookChoice* choice) = 0;
  // The login: the user logged in, or -1. Modal.
  virtual int AskLogin() = 0;
  // The language file's [MESSAGE] key in a box, with the program's caption
  // when titled.
  virtual void ShowMessage(const char* key, bool titled) = 0;

  virtual void Tell(HostEvent event) = 0;
  // The flow has ended (accepted after the download, rejected otherwise):
  // the window closes. The flow stops with it.
  virtual void Close(bool accepted) = 0;
};

class CConnectFlow : public ISessionMessageSink {
 public:
  enum Timer : uintptr_t { kTimerSearch = 1, kTimerConnect = 2, kTimerAuto = 3, kTimerConfig = 99 };
  // The search gives up after this many refresh ticks without a server.
  static constexpr int kMaxSearchTicks = 20;
  static constexpr size_t kMaxPlayerName = 260;
  // A found server silent for this long (ms) is dropped, when the TCP/IP
  // provider gives no retry interval to take three of.
  static constexpr uint32_t kDefaultAgeLimit = 4500;

  CConnectFlow(CDvrClientApp& app, IConnectView& view);
  ~CConnectFlow() override;
  CConnectFlow(const CConnectFlow&) = delete;
  CConnectFlow& operator=(const CConnectFlow&) = delete;

  // Lists the providers (TCP/IP chosen) and its adapters and takes the
  // session's messages from then on. False, after a message and Cancel,
  // when the providers cannot be listed.
  bool Start();
  // The automatic connection to the command line's server: the search starts
  // at once and the auto timer connects once it has ended.
  void StartAutomatic();

  // ---- the user's actions ----
  void ProviderChanged();
  void Search();
  void Connect();
  void Cancel();
  // This flow replaces one whose search found no server: the idle line says
  // so until the next search.
  void ShowNothingFound();

  void OnTimer(uintptr_t id);
  // The session's messages (transport threads); always S_OK.
  HRESULT OnSessionMessage(void* context, DWORD type, void* message) override;

  // Stops the search, frees the found servers, kills the timers and stops
  // taking the session's messages. Once only.
  void Stop();
  bool Stopped() const { return m_bStopped; }

  // ---- state, for the view and tests ----
  bool Searching() const { return m_bSearching; }
  bool IsConnected() const { return m_bConnected; }
  int SearchTicks() const { return m_nSearchTicks; }
  uint32_t AgeLimit() const { return m_nAgeLimit; }
  // The server's address: the search's target, then the connected host's.
  const std::string& ChosenAddress() const { return m_strChosenAddress; }
  const CFoundHostList& FoundHosts() const { return m_Hosts; }
  // Frees the found servers (as the enumeration's end does).
  void ClearHosts();
  // The milliseconds clock of the found-server list (tests may replace it).
  using Clock = std::function<uint32_t()>;
  static void SetClock(Clock clock);

 private:
  HRESULT FillServiceProviders();
  HRESULT FillAdapters(const GUID& provider);
  HRESULT StartEnumeration();
  HRESULT ConnectToHost();
  void OnEnumHostsResponse(const plat::dp::DPNMSG_ENUM_HOSTS_RESPONSE* msg);
  // The enumeration with this handle ended: once, from either thread.
  void EnumerationEnded(plat::dp::DPNHANDLE handle);
  void OnEnumEnded(bool wasSearching);
  void OnSearchTick();
  void OnConnectTick();
  void OnAutoTick();
  void OnConfigTick();
  void AfterDownload();
  void EndFailedSearch();
  void AgeHosts();
  void RefreshHostList();
  void ResetHostList();
  void End(bool accepted);
  // Runs fn on the GUI thread later, unless the flow is gone by then.
  void PostToView(std::function<void()> fn);
  static uint32_t Now();

  CDvrClientApp& m_app;
  IConnectView& m_view;
  // Expires with the flow: code that ran a modal question, or a posted call,
  // checks it before touching the flow.
  std::shared_ptr<int> m_life = std::make_shared<int>(0);
  GUID m_guidProvider{};
  std::atomic<plat::dp::DPNHANDLE> m_hEnum{0};
  // The last operation the transport reported ended: an enumeration can end
  // (a name that does not resolve) before EnumHosts has returned its handle.
  std::atomic<plat::dp::DPNHANDLE> m_hEnded{0};
  std::atomic<bool> m_bSearching{false};
  std::atomic<HRESULT> m_hrConnect{S_OK};
  std::atomic<bool> m_bConnectEvent{false};
  std::atomic<uint32_t> m_nAgeLimit{kDefaultAgeLimit};
  std::atomic<bool> m_bModem{false};
  bool m_bConnected = false;
  bool m_bConnectPending = false;
  bool m_bNothingFound = false;  // the idle line tells that no server answered
  bool m_bStopped = false;
  CFoundHostList m_Hosts;
  int m_nSearchTicks = 0;
  std::string m_strChosenAddress;
  std::string m_strChosenName;
  bool m_bNamedHost = false;
  std::string m_strResolvedName;  // the named host's first address, once resolved
};
