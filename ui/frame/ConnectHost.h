// What the connect dialog asks of the main window. The main window implements
// it (the main menu owns the dialog); a dialog without a host leaves the main
// window alone.
#pragma once

class QWidget;

class IConnectHost {
 public:
  virtual ~IConnectHost() = default;
  // The window modal dialogs are centred on (the main window), or null.
  virtual QWidget* HostWindow() = 0;
  // CDisplayWnd::ResetView.
  virtual void ResetDisplayView() = 0;
  // The main menu's Network button shown pressed (true) or released.
  virtual void SetNetworkButtonPressed(bool pressed) = 0;
  // The login was cancelled and the session torn down: the main menu's
  // Search, Config and PanTilt buttons marked disabled, redrawn and disabled;
  // the channel panel's buttons updated for the current layout;
  // CMainFrame::ResetButtons.
  virtual void OnLoginCancelled() = 0;
  // The dialog ends after the download (login accepted or cancelled): the
  // right panel and the bottom bar enabled, CBottomBar::EnableControls(TRUE),
  // CMainFrame::UpdateServerButtons.
  virtual void OnConnectFinished() = 0;
  // The dialog is cancelled: the right panel and the bottom bar windows
  // enabled, CBottomBar::EnableControls(FALSE).
  virtual void OnConnectCancelled() = 0;
  // A search that found nothing: the main menu's connect entry runs again
  // (a fresh dialog), once the current dialog's handlers have returned.
  virtual void ReopenConnectDialog() = 0;
};
