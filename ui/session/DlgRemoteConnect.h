// The remote connect dialog (skin "Data18"): lists the session's service
// providers, searches for DVR servers by host enumeration (the whole LAN, an
// address-book entry, or the server named on the command line), shows the
// servers that answer, connects to the chosen one, shows the configuration
// download and runs the login. A search that finds nothing, or a cancelled
// login, tears the session object down and creates a fresh one.
//
// Threads: OnSessionMessage and OnEnumHostsResponse run on the transport's
// threads; they touch only the found-server list (its own lock) and atomics,
// and hand window work to the GUI thread by posted messages. Everything else
// runs on the GUI thread.
#pragma once
#include <QPointer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/DirectPlay8.h"
#include "platform/WinTypes.h"
#include "platform/Wnd.h"
#include "session/FoundHostList.h"
#include "session/ServiceInterfaces.h"
#include "ui/kit/CaptionDrag.h"
#include "ui/kit/Skin.h"
#include "ui/kit/SkinBitmap.h"
#include "ui/kit/SkinButton.h"
#include "ui/kit/TextProgressCtrl.h"
#include "ui/kit/ToolTipWnd.h"

class CDvrClientApp;
class IConnectHost;
class QComboBox;
class QLineEdit;
class QListWidget;

class CDlgRemoteConnect : public plat::CDialogWnd, public ISessionMessageSink {
 public:
  static constexpr int kX = 237, kY = 151, kWidth = 550, kHeight = 467, kShownHeight = 387, kCaptionHeight = 53;
  enum Control : UINT {
    kOkId = 1,
    kCancelId = 2,
    kSearchId = 1552,
    kAdapterComboId = 1629,
    kSessionEditId = 1004,
    kServerListId = 1553,
    kProgressId = 1025,
    kPlayerEditId = 1003,
    kProviderListId = 1021,
  };
  enum Timer : UINT { kTimerSearch = 1, kTimerConnect = 2, kTimerAuto = 3, kTimerConfig = 99 };
  // The search gives up after this many refresh ticks without a server.
  static constexpr int kMaxSearchTicks = 20;
  static constexpr const char* kLookingText = "Looking for DVR servers...";
  static constexpr const char* kIdleText = "Click Search Button to see a list of DVR servers.";
  // The list's row after a search that no server answered: [DLG_RemoteConnect]
  // "NoServerFound" of the language file, or this text.
  static constexpr const char* kNothingFoundText = "No DVR server answered. Click Search Button to try again.";

  CDlgRemoteConnect(CDvrClientApp& app, IConnectHost* host, QWidget* parent = nullptr);
  ~CDlgRemoteConnect() override;

  // Creates the modeless dialog (placed at (237,151) of the parent, 550 x 467,
  // hidden until the owner shows it), runs OnInitDialog and takes the
  // session's messages from then on.
  BOOL Create(QWidget* parent);
  // The automatic connection to the command line's server: the search starts
  // at once and timer 3 connects once it has ended.
  void StartAutomatic();

  BOOL OnInitDialog();
  HRESULT FillServiceProviders();
  HRESULT FillAdapters(const GUID& provider);
  void OnProviderChange();
  void OnSearch();
  HRESULT StartEnumeration();
  HRESULT OnEnumHostsResponse(const plat::dp::DPNMSG_ENUM_HOSTS_RESPONSE* msg);
  void AgeHosts();
  void RefreshHostList();
  void ResetHostList();
  // This dialog replaces one whose search found no server: the idle row says
  // so until the next search.
  void ShowNothingFound();
  void ClearHosts();
  void OnOK();
  HRESULT ConnectToHost();
  // The session's messages (transport threads); always S_OK.
  HRESULT OnSessionMessage(void* context, DWORD type, void* message) override;
  void OnTimer(uintptr_t id) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnCancel();
  // Stops the search, frees the found servers, hides the window and stops
  // taking the session's messages. The owner deletes the object.
  void DestroyWindow();
  bool IsDestroyed() const { return m_bDestroyed; }

  // ---- state and controls, for the owner and tests ----
  bool Searching() const { return m_bSearching; }
  bool IsConnected() const { return m_bConnected; }
  bool ModemSelected() const { return m_bModem; }
  int SearchTicks() const { return m_nSearchTicks; }
  uint32_t AgeLimit() const { return m_nAgeLimit; }
  const std::string& ChosenAddress() const { return m_strChosenAddress; }
  const CFoundHostList& FoundHosts() const { return m_Hosts; }
  QListWidget* ProviderList() const { return m_pProviders; }
  QListWidget* ServerList() const { return m_pServers; }
  QComboBox* AdapterCombo() const { return m_pAdapters; }
  CTextProgressCtrl& Progress() { return m_Progress; }
  CSkinButton& OkButton() { return m_Ok; }
  CSkinButton& CancelButton() { return m_Cancel; }
  CSkinButton& SearchButton() { return m_Search; }
  // The milliseconds clock of the found-server list (tests may replace it).
  using Clock = std::function<uint32_t()>;
  static void SetClock(Clock clock);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void reject() override;

 private:
  enum : UINT { kMsgEnumEnded = plat::WM_USER + 0x120, kMsgHideSearch, kMsgReopen };

  void BuildControls();
  void ShowKey(const char* key, bool titled);
  bool SelectedProvider(GUID* guid) const;
  bool SelectedAdapter(GUID* guid) const;
  void EndFailedSearch();
  void SetButtons(int ok, int search, int cancel);
  void AfterDownload();
  // The enumeration with this handle ended: once, from either thread.
  void EnumerationEnded(plat::dp::DPNHANDLE handle);
  void OnEnumEnded(bool wasSearching);
  static uint32_t Now();

  CDvrClientApp& m_app;
  IConnectHost* m_pHost;
  GUID m_guidApp;
  GUID m_guidProvider{};
  std::atomic<plat::dp::DPNHANDLE> m_hEnum{0};
  // The last operation the transport reported ended: an enumeration can end
  // (a name that does not resolve) before EnumHosts has returned its handle.
  std::atomic<plat::dp::DPNHANDLE> m_hEnded{0};
  std::atomic<bool> m_bSearching{false};
  std::atomic<HRESULT> m_hrConnect{S_OK};
  std::atomic<bool> m_bConnectEvent{false};
  std::atomic<uint32_t> m_nAgeLimit{4500};
  bool m_bConnected = false;
  bool m_bConnectPending = false;
  bool m_bNothingFound = false;  // the idle row tells that no server answered
  plat::dp::DPNHANDLE m_hConnect = 0;
  CFoundHostList m_Hosts;
  int m_nSearchTicks = 0;
  std::atomic<bool> m_bModem{false};
  std::string m_strChosenAddress;
  std::string m_strChosenName;
  bool m_bNamedHost = false;
  std::string m_strResolvedName;  // the named host's first address, once resolved
  bool m_bDestroyed = false;
  bool m_bInitDone = false;

  CSkin m_Skin;
  CSkinBitmap m_Background;
  CToolTipWnd m_ToolTip;
  CSkinButton m_Ok;
  CSkinButton m_Cancel;
  CSkinButton m_Search;
  QComboBox* m_pAdapters = nullptr;
  QLineEdit* m_pSessionEdit = nullptr;
  QListWidget* m_pServers = nullptr;
  CTextProgressCtrl m_Progress;
  QLineEdit* m_pPlayerEdit = nullptr;
  QListWidget* m_pProviders = nullptr;
  CaptionDrag m_Drag{kCaptionHeight};
};
