// The remote connect dialog (skin "Data18"): the window of the connect flow
// (session/ConnectFlow.h). It shows the session's service providers, the
// servers the search finds and the configuration download, opens the
// address book and the login when the flow asks, and hands the user's
// buttons and choices to the flow, which decides everything else.
//
// Threads: the GUI thread only. The flow's one call from the transport's
// threads, Post, goes through the window's message port.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/wnd/Wnd.h"
#include "session/ConnectFlow.h"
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

class CDlgRemoteConnect : public plat::CDialogWnd, public IConnectView {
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
  static constexpr const char* kLookingText = "Looking for DVR servers...";
  static constexpr const char* kIdleText = "Click Search Button to see a list of DVR servers.";
  // The list's row after a search that no server answered: [DLG_RemoteConnect]
  // "NoServerFound" of the language file, or this text.
  static constexpr const char* kNothingFoundText = "No DVR server answered. Click Search Button to try again.";

  CDlgRemoteConnect(CDvrClientApp& app, IConnectHost* host, QWidget* parent = nullptr);
  ~CDlgRemoteConnect() override;

  // Creates the modeless dialog (placed at (237,151) of the parent, 550 x 467,
  // hidden until the owner shows it) and starts the flow, which takes the
  // session's messages from then on.
  BOOL Create(QWidget* parent);
  // The automatic connection to the command line's server.
  void StartAutomatic() { m_flow.StartAutomatic(); }
  // This dialog replaces one whose search found no server.
  void ShowNothingFound() { m_flow.ShowNothingFound(); }

  BOOL OnInitDialog();
  // The buttons.
  void OnSearch() { m_flow.Search(); }
  void OnOK() { m_flow.Connect(); }
  void OnCancel() { m_flow.Cancel(); }
  void OnTimer(uintptr_t id) override { m_flow.OnTimer(id); }
  // Stops the flow, hides the window and clears its lists. The owner deletes
  // the object.
  void DestroyWindow();
  bool IsDestroyed() const { return m_bDestroyed; }

  // ---- the flow and the controls, for the owner and tests ----
  CConnectFlow& Flow() { return m_flow; }
  const CConnectFlow& Flow() const { return m_flow; }
  QListWidget* ProviderList() const { return m_pProviders; }
  QListWidget* ServerList() const { return m_pServers; }
  QComboBox* AdapterCombo() const { return m_pAdapters; }
  CTextProgressCtrl& Progress() { return m_Progress; }
  CSkinButton& OkButton() { return m_Ok; }
  CSkinButton& CancelButton() { return m_Cancel; }
  CSkinButton& SearchButton() { return m_Search; }

  // ---- IConnectView ----
  void SetTimer(uintptr_t id, unsigned ms) override { plat::CDialogWnd::SetTimer(id, ms); }
  void KillTimer(uintptr_t id) override { plat::CDialogWnd::KillTimer(id); }
  void Post(std::function<void()> fn) override;
  void SetBusy(bool busy) override;
  void ShowProviders(const std::vector<ConnectChoice>& rows, const GUID* current) override;
  bool SelectedProvider(GUID* guid) const override;
  void ShowAdapters(const std::vector<ConnectChoice>& rows) override;
  bool SelectedAdapter(GUID* guid) const override;
  void ShowPlaceholder(Placeholder what) override;
  void ShowServers(const std::vector<ServerRow>& rows, const std::optional<GUID>& reselect) override;
  std::optional<ServerRow> CurrentServer() const override;
  void EnableServerList(bool enable) override;
  void EnableButtons(int ok, int search, int cancel) override;
  void HideSearch() override;
  void ShowDownload(uint32_t done, uint32_t count) override;
  std::string PlayerName() const override;
  bool AskServer(bool phoneMode, ServerBookChoice* choice) override;
  int AskLogin() override;
  void ShowMessage(const char* key, bool titled) override;
  void Tell(HostEvent event) override;
  void Close(bool accepted) override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void reject() override;

 private:
  void BuildControls();

  CDvrClientApp& m_app;
  IConnectHost* m_pHost;
  bool m_bDestroyed = false;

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
  // The destructor stops it while the controls are still there.
  CConnectFlow m_flow{m_app, *this};
};
