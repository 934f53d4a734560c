// The screen mode of the main window and its transitions: the one place that
// changes the application's mode (CDvrClientApp::SetScreenMode) and shows
// the panels and the background of the mode with it. The window side of the
// configuration upload lives here too: the upload itself is the session's
// (CConfigTransfer), this shows its progress and waits for the server.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/WindowMessage.h"
#include "session/ServiceInterfaces.h"

class CDlgSendProgress;
class CMainFrame;
class IConfigMenuPanel;
class QWidget;

// The send-progress dialog, the wait cursor and the disabled main window of a
// configuration upload, and the 30 s a silent server is given per file.
class CConfigUploadUi : public IConfigUploadView {
 public:
  static constexpr UINT kSilenceTimeoutMs = 30000;

  explicit CConfigUploadUi(CMainFrame& frame);
  ~CConfigUploadUi() override;

  // Leaving configuration after the password was accepted: asks whether to
  // send, has every page save its values and starts the upload with a
  // send-progress dialog over dialogParent. A refusal or a failure puts the
  // files back as they were (the user is told why).
  void SaveAndSend(IConfigMenuPanel& bar, QWidget* dialogParent);
  // The upload's window side is up (dialog, wait cursor), GUI thread.
  bool Shown() const { return m_bShown; }
  // The upload ends without a reload of the server information (the session
  // ended, the server refused or fell silent): the dialog hidden, the wait
  // cursor ended, the window enabled again. GUI thread.
  void EndWithoutReload();
  CDlgSendProgress* Dialog() { return m_pDialog.get(); }
  // The dialog is destroyed; an upload that still runs goes on without it.
  void CloseDialog() { m_pDialog.reset(); }
  // The silence timer runs; OnSilence is what its expiry does.
  bool SilenceTimerRunning() const { return m_timer.IsRunning(kSilenceTimer); }
  void OnSilence();

  // ---- IConfigUploadView (any thread) ----
  void AbortUpload() override;
  void StepUploadProgress() override;
  void EndUpload() override;

 private:
  static constexpr uintptr_t kSilenceTimer = 1;
  // Shows the dialog and sends file 0; false (problem: what to tell the
  // user) when nothing went out.
  bool Start(QWidget* dialogParent, std::string* problem);
  void HideWindowSide();

  CMainFrame& m_frame;
  std::unique_ptr<CDlgSendProgress> m_pDialog;
  plat::TimerSet m_timer;
  bool m_bShown = false;  // dialog and wait cursor up
};

class CScreenModes {
 public:
  explicit CScreenModes(CMainFrame& frame);

  int Mode() const;
  // The application's mode becomes mode, then the panels of the mode show
  // and its background is drawn. Any thread: from another thread the change
  // happens later on the window's thread.
  void Enter(int mode);
  // As Enter, with steps that run under the new mode before its panels show.
  void Enter(int mode, const std::function<void()>& before);
  // The frame's background bitmap of the mode (4 to 8; 0 before any mode).
  int Background() const { return m_nBackground; }
  CConfigUploadUi& Upload() { return m_upload; }

 private:
  void ShowPanels(int mode);
  void DrawBackground(int mode);

  CMainFrame& m_frame;
  int m_nBackground = 0;
  CConfigUploadUi m_upload;
};
