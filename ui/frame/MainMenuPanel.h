// The right panel's live-mode menu: Search, PanTilt, Network (connect or
// disconnect) and Config. It owns the connect dialog.
#pragma once
#include <memory>

#include "ui/frame/FrameParts.h"
#include "ui/kit/KitWnd.h"
#include "ui/kit/Skin.h"
#include "ui/kit/ToolTipWnd.h"

class CMainFrame;

class CMainMenuPanel : public CRegionWnd {
 public:
  static constexpr UINT kSearchCommand = 8002;
  static constexpr UINT kPanTiltCommand = 8003;
  static constexpr UINT kNetworkCommand = 8004;
  static constexpr UINT kConfigCommand = 8005;

  explicit CMainMenuPanel(CMainFrame& frame);
  ~CMainMenuPanel() override;
  int OnCreate() override;

  void OnSearch();
  void EnterSearch(bool granted);
  void OnPanTilt();
  void OnConfig();
  // Disconnects when a session is up (after asking), then opens the connect dialog.
  void OnNetwork();
  void Connect() { OnNetwork(); }
  // 0x55F: ends the program in order while a session is up.
  void OnQuitRequest();
  // Deletes the connect dialog.
  void DeleteConnectDialog();
  IConnectDialog* ConnectDialog() { return m_pConnect.get(); }
  bool ConnectDialogOpened() const { return m_bConnectOpened; }

  CSkinButton& SearchButton() { return m_search; }
  CSkinButton& PanTiltButton() { return m_panTilt; }
  CSkinButton& NetworkButton() { return m_network; }
  CSkinButton& ConfigButton() { return m_config; }
  // Disables Search, Config and PanTilt (windows and flags), redrawn.
  void DisableSessionButtons(bool panTiltFlag);

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  CMainFrame& m_frame;
  CSkinBitmap m_bitmap;
  CSkinButton m_search;
  CSkinButton m_panTilt;
  CSkinButton m_network;
  CSkinButton m_config;
  CToolTipWnd m_tooltip;
  CSkin m_skin;
  std::unique_ptr<IConnectDialog> m_pConnect;
  bool m_bConnectOpened = false;
};
