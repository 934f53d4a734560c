// The column at the right of the main window: the sub-panel of the screen
// mode (main menu, search calendar, image panel, pan/tilt panels), the Exit
// button that goes back one mode (and ends the program from live mode), the
// connecting animation, the busy pop-up and the configuration upload state.
#pragma once
#include <atomic>
#include <memory>

#include "session/ServiceInterfaces.h"
#include "ui/frame/DlgSendProgress.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/LogoWnd.h"
#include "ui/frame/MainMenuPanel.h"
#include "ui/kit/AnimWnd.h"
#include "ui/kit/KitWnd.h"
#include "ui/kit/Skin.h"
#include "ui/kit/ToolTipWnd.h"

class CMainFrame;

class CRightPanel : public CRegionWnd, public IConfigPageBar {
 public:
  static constexpr UINT kExitCommand = 8001;
  static constexpr UINT kPanTiltTimer = 10;
  static constexpr UINT kBusyTimer = 20;
  // A silent server ends an upload after this long without an answer to a file.
  static constexpr UINT kUploadTimer = 30;
  static constexpr UINT kUploadTimeoutMs = 30000;

  explicit CRightPanel(CMainFrame& frame);
  ~CRightPanel() override;
  int OnCreate() override;

  void SetMode(int mode);
  void OnExit();
  void ReturnToLive(bool skipButtonUpdate);
  // The 0x55F path: leaves the modes, deletes the cached server files, ends the session and the program.
  void ExitProgram();
  void ShowBusyPopup(QWidget* parent, const std::string& text);
  void HideBusyPopup();
  bool BusyPopupShown() const { return m_bBusyShown; }

  CMainMenuPanel& MainMenu() { return m_menu; }
  IPanTiltMenu* PanTilt() { return m_pPanTilt.get(); }
  IDetailPanTiltMenu* DetailPanTilt() { return m_pDetailPanTilt.get(); }
  IProcessingMenu* ImagePanel() { return m_pImage.get(); }
  ISearchCalendarPanel* SearchCalendar() { return m_pCalendar.get(); }
  IPlaybackBar* PlaybackBar() { return m_pPlayback.get(); }
  CLogoWnd* Logo() { return m_pLogo.get(); }
  CSkinButton& ExitButton() { return m_exit; }
  CAnimWnd& Animation() { return m_anim; }
  CDlgSendProgress* UploadDialog() { return m_pUpload.get(); }
  CDlgSendProgress* BusyPopup() { return m_pBusy.get(); }
  bool ExitRequested() const { return m_bExitRequested; }
  int FilesToSend() const { return m_nFilesToSend; }

  // ---- IConfigPageBar (the session's view of the upload) ----
  bool UploadInProgress() const override { return m_bUpload; }
  void AbortUpload() override;
  uint8_t UploadSubCode() const override { return m_nUploadSubCode; }
  void StepUploadProgress() override;
  void EndUpload() override;
  // An upload that runs ends without a reload of the server information
  // (the session ended, the server refused or fell silent): the dialog
  // hidden, the wait cursor ended, the window enabled again. GUI thread.
  void EndUploadWithoutReload();

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(uintptr_t id) override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool FixedLayout() const;
  void LeaveConfiguration();
  // Sends file 0 of the family's set (or the TROZ record) to start an upload;
  // false (problem: what to tell the user) when nothing could be sent: every
  // file of the set must be there, readable and within the record's limit.
  bool StartUpload(std::string* problem);
  void FollowRotationButton();

  CMainFrame& m_frame;
  CMainMenuPanel m_menu;
  std::unique_ptr<IDetailPanTiltMenu> m_pDetailPanTilt;
  std::unique_ptr<CLogoWnd> m_pLogo;
  std::unique_ptr<IPanTiltMenu> m_pPanTilt;
  std::unique_ptr<IProcessingMenu> m_pImage;
  std::unique_ptr<ISearchCalendarPanel> m_pCalendar;
  CSkin m_skin;
  std::unique_ptr<IPlaybackBar> m_pPlayback;
  CSkinButton m_exit;
  CSkinBitmap m_bitmap;
  CAnimWnd m_anim;
  CToolTipWnd m_tooltip;
  std::atomic<bool> m_bExitRequested{false};
  std::unique_ptr<CDlgSendProgress> m_pUpload;
  int m_nFilesToSend = 0;
  std::atomic<bool> m_bUpload{false};
  std::atomic<uint8_t> m_nUploadSubCode{0};
  bool m_bPanTiltTimer = false;
  bool m_bBusyTimer = false;
  std::unique_ptr<CDlgSendProgress> m_pBusy;
  std::atomic<bool> m_bBusyShown{false};
};
