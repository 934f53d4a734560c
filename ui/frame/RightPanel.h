// The column at the right of the main window: the sub-panel of the screen
// mode (main menu, search calendar, image panel, pan/tilt panels), the Exit
// button that goes back one mode (and ends the program from live mode), the
// connecting animation and the busy pop-up.
//
// Threads: the GUI thread runs the panel. Two flags are also read by the
// transport's receive threads through the frame's IFrameLink, so they are
// atomic: the exit mark (written by Exit in live mode and ExitProgram; read
// by ExitRequested, which stops the session's messages to the connect
// dialog) and the busy pop-up's shown flag (written by Show/HideBusyPopup
// and the busy timer; read by the TROZ type-8 server-result handler).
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

class CRightPanel : public CRegionWnd {
 public:
  static constexpr UINT kExitCommand = 8001;
  static constexpr UINT kPanTiltTimer = 10;
  static constexpr UINT kBusyTimer = 20;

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
  // The mode panels: the two pan/tilt panels, the image panel and the search
  // calendar, hidden in live mode. They are made together, hidden, the first
  // time one is asked for or a mode shows one.
  IPanTiltMenu* PanTilt();
  IDetailPanTiltMenu* DetailPanTilt();
  IProcessingMenu* ImagePanel();
  ISearchCalendarPanel* SearchCalendar();
  bool ModePanelsMade() const { return m_bModePanels; }
  IPlaybackBar* PlaybackBar() { return m_pPlayback.get(); }
  CLogoWnd* Logo() { return m_pLogo.get(); }
  CSkinButton& ExitButton() { return m_exit; }
  CAnimWnd& Animation() { return m_anim; }
  CDlgSendProgress* BusyPopup() { return m_pBusy.get(); }
  bool ExitRequested() const { return m_bExitRequested; }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(uintptr_t id) override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool FixedLayout() const;
  void MakeModePanels();
  void LeaveConfiguration();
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
  bool m_bPanTiltTimer = false;
  bool m_bBusyTimer = false;
  std::unique_ptr<CDlgSendProgress> m_pBusy;
  std::atomic<bool> m_bBusyShown{false};
  bool m_bCreated = false;  // OnCreate ran: the mode panels may be made
  bool m_bModePanels = false;
};
