// The client's single main window: a fixed 1024 x 768 skinned window that
// owns the display window, the bottom bar, the right panel and the logo
// window, runs the five timers (diagnostic line, clock, live watchdog, the
// 10 ms pump of the request queue), switches the screen modes and takes the
// session's events.
//
// Threads: the session reaches the frame through IFrameLink (queries and
// counters are atomics; everything that changes a window is handed to the GUI
// thread in call order) and through the window messages of the session.
#pragma once
#include <QImage>
#include <QPoint>
#include <QRect>
#include <array>
#include <atomic>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/wnd/Wnd.h"
#include "session/DvrClientApp.h"
#include "session/FrameLink.h"
#include "ui/frame/BottomBar.h"
#include "ui/frame/ConnectHost.h"
#include "ui/frame/DlgMessage.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"
#include "ui/frame/LiveCounters.h"
#include "ui/frame/LogoWnd.h"
#include "ui/frame/RightPanel.h"
#include "ui/frame/ScreenModes.h"
#include "ui/frame/SessionMarks.h"
#include "ui/kit/Skin.h"
#include "ui/kit/SkinDialog.h"

// Ends the program in order; posted to the main menu by nobody in the system.
constexpr UINT WM_QUIT_REQUEST = 0x55F;

class QShortcut;

class CMainFrame : public plat::CWnd,
                   public IFrameLink,
                   public IAudioLink,
                   public IDisplayHost,
                   public IUserMessages,
                   public IConnectHost,
                   public IFrameServices {
 public:
  enum Timer : UINT {
    kTimerDiag = 1,
    kTimerSecond = 2,
    kTimerClock = 3,
    kTimerWatchdog = 4,
    kTimerPump = 5,
    kTimerLoginAnswer = 6,  // the wait for the login's user grade
  };
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;
  // Shown at creation when there is no sound, and by the audio panel then.
  static constexpr const char* kNoSoundText = "No Sound card / No Audio Codec.";
  // Shown at creation when Motion JPEG and MPEG-4 pictures cannot be decoded.
  static constexpr const char* kNoVideoCodecText = "No Video Codec: MPEG-4 / Motion JPEG pictures cannot be shown.";

  explicit CMainFrame(CDvrClientApp& app);
  ~CMainFrame() override;

  // Builds the window and everything in it (the window's creation); false
  // when the display window cannot be created.
  bool LoadFrame();
  // Stops the alarm sound, destroys the display window, closes the MPEG-4
  // audio; the frame is then closed.
  void DestroyFrame();

  // ---- IFrameServices: what the panels and plugged windows reach ----
  CDvrClientApp& App() override { return m_app; }
  QWidget* MainWindow() override { return this; }
  IConnectHost& ConnectHost() override { return *this; }
  DWORD VendorCode() const override { return m_nVendor; }
  using IFrameServices::EnterScreenMode;
  void EnterScreenMode(int mode, const std::function<void()>& before) override { m_modes.Enter(mode, before); }
  IDisplayWnd* Display() override { return m_pDisplay.get(); }
  ISearchCalendarPanel* SearchCalendar() override;
  ICalendarWnd* CalendarStrip() override;
  IProcessingMenu* ImagePanel() override;
  IConnectDialog* ConnectDialog() override;
  CAlarmBeep& AlarmBeep() override { return m_alarmBeep; }
  void DisableLayoutButtons() override;
  void ShowBusyPopup(QWidget* parent, const std::string& text) override;
  void HideBusyPopup() override;
  void PlayWaitAnimation(bool play) override;
  void CloseSendProgress() override { m_modes.Upload().CloseDialog(); }

  CBottomBar& BottomBar() { return m_wndBottomBar; }
  CRightPanel& RightPanel() { return m_wndRightPanel; }
  CLogoWnd& Logo() { return m_wndLogo; }
  CLayoutMenu& LayoutMenu() { return m_wndBottomBar.LayoutMenu(); }
  CChannelPanel& ChannelPanel() { return m_wndBottomBar.ChannelPanel(); }
  CAudioPanel& AudioPanel() { return m_wndBottomBar.AudioPanel(); }
  CAlarmBar& AlarmBar() { return m_wndBottomBar.AlarmBar(); }
  ILiveAudio& Audio() override { return *m_pAudio; }
  IMp4Control& Mp4() override { return *m_pMp4; }
  IAlarmSound& AlarmSound() override { return *m_pAlarmSound; }
  // The remote backup dialog (the backup edition; null otherwise).
  IOwnedWindow* RemoteBackupDialog() override { return m_pRemoteBackup.get(); }
  IPlaybackBar* PlaybackBarInUse() override;
  CDlgMessage* MessageDialog() { return m_pMessageDlg.get(); }
  // The frame's two skinned message dialogs (constructed with it; nothing
  // creates or shows them yet).
  CSkinDialog& SkinDialog(int i) { return m_dlgSkin[i == 0 ? 0 : 1]; }
  CSkinLabel& DateLabel() { return m_labelDate; }
  CSkinLabel& TimeLabel() { return m_labelTime; }

  std::string Text(const std::string& section, const std::string& key, const std::string& def = "") const override;
  const std::string& LanguageFile() const { return m_strLanguageFile; }
  // The folder of downloaded configuration files and ClientConfig.ini (the
  // current folder at start-up).
  const std::string& DataFolder() const override { return m_strDataFolder; }

  // ---- cameras as the windows see them ----
  int CameraCount() const;  // the server's count, 0 to 16
  // The server has camera c (below the count, present).
  bool CameraExists(int camera) const override;
  // The logged-in user may see the camera (none when no user is logged in).
  bool CameraPermitted(int camera) const override;
  bool CameraUsable(int camera) const { return CameraExists(camera) && CameraPermitted(camera); }
  bool AnyPanTiltCamera() const;

  // ---- operations ----
  void EnablePanels(bool on);
  // The screen mode and its transitions, the upload's window side.
  CScreenModes& Modes() { return m_modes; }
  // IFrameLink: the mode changes through Modes() (any thread).
  void SetScreenMode(int mode) override { m_modes.Enter(mode); }
  // Any thread: the camera is shown (CDvrClientApp::IsCameraShown).
  bool IsChannelShown(int camera) const override;
  // Any thread: queues live requests for a shown camera, or 255 for all
  // (CDvrClientApp::RequestShownLive).
  void RequestLive(int camera) override;
  void UpdateServerButtons();
  // The alarm-output lamps follow the configuration in use: a lamp is
  // enabled where its output is linked (and on), disabled elsewhere; whether
  // it is lit stays the server's reports'.
  void ShowLinkedOutputs(bool on = true);
  void ResetButtons();
  // Paints the lamp strip's first frame into a panel (the right panel, the search calendar).
  void DrawStateLamp(QPainter& p) const override;
  void ResetModemLiveState();
  bool SelectLanguageFile();
  bool LoadLanguageFile();
  void RestartWatchdog();
  void ShowMessage(const std::string& text);
  void EnableMenuByRights() override;
  void StartUserGradeWait(uint32_t grade);
  // Stops the looped alarm sound when a DO beep flag is set and it plays.
  void StopAlarmSound();
  // Live-request bookkeeping of every session end: modem state, pending
  // counts, the layout menu's live-requested flags.
  void ClearLiveBookkeeping();
  // What every end of a session clears besides its own steps: the wait for
  // the login's answer, the lit alarm-output lamps and the alarm sound.
  void ClearAfterSession();

  // ---- IConnectHost: what the connect dialog asks of the window ----
  QWidget* HostWindow() override { return this; }
  void ResetDisplayView() override;
  void SetNetworkButtonPressed(bool pressed) override;
  // The login was cancelled and the session torn down.
  void OnLoginCancelled() override;
  // The dialog ends after the download: panels usable, controls for a
  // connected session, the server's buttons. An accepted login whose user
  // grade has not come yet gets the wait of a user grade (none on a modem
  // session); without the answer the session ends as WM_CONNECT_FAILED.
  void OnConnectFinished() override;
  // The dialog was cancelled: panels usable, controls for no session.
  void OnConnectCancelled() override;
  // The main menu's connect entry runs again once the current dialog's
  // handlers have returned.
  void ReopenConnectDialog() override;

  // ---- session events (GUI thread) ----
  void OnServerDisconnect(WPARAM kind);
  void OnServerConfigChanged();
  void OnServerResult(WPARAM number);
  void OnUserGradeResult(WPARAM result, LPARAM grade);
  void OnSessionTerminated();
  void OnSessionLost();
  // WM_CONNECT_FAILED (a ConnectFailure), while a session is up: the full
  // disconnect, one message, then the connect dialog again.
  void OnConnectFailed(WPARAM why);

  // ---- owned state ----
  CLiveCounters& Counters() { return m_counters; }
  CSessionMarks& Marks() { return m_marks; }

  // ---- test seams ----
  // The clock of timers 3 and 4 (null: the system clock).
  static void SetClock(std::function<std::time_t()> clock);
  static std::time_t Now();
  // What ends the process (the 0x55F path); default: leave the event loop.
  void SetQuitHandler(std::function<void(int)> quit) { m_quit = std::move(quit); }
  void Quit(int code);

  // ---- IFrameLink (receive threads) ----
  plat::HWND MainHwnd() const override { return Hwnd(); }
  void SetWaitingForRecordMap() override { m_bWaitingRecordMap = 1; }
  // A day map was asked for and has not come (the time bars' pending flag).
  bool WaitingForRecordMap() const override { return m_bWaitingRecordMap != 0; }
  int DisplayMode() const;
  bool ExitRequested() const override;
  bool IsBusyPopupShown() const override;
  void AddFrameCounters(uint32_t frames, uint32_t kbits) override;
  void SetLastLiveFrameTime(int channel, int64_t seconds) override;
  bool SignalUserGradeEvent() override { return false; }
  bool TakeSearchGradeRequest() override { return m_marks.TakeSearchGrade(); }
  void UpdateChannelCount() override;
  void SelectLayout(int layout) override;
  void LeaveConfiguration() override;
  void LeaveSearch() override;
  void RecordMapArrived(bool hideBusyPopup) override;
  // Once the session has ended (the call was on its way from its receive
  // thread) neither lights a lamp nor starts the sound.
  void SetAlarmLamp(int output, AlarmLamp state) override;
  void StartAlarmSound() override;
  void HideMp4BufferingAndEnable() override;
  void ShowAboutBox() override;

  // ---- IAudioLink (receive threads) ----
  void AudioResetAndRequest(int channel, int value) override;
  void AudioOnPacket(const uint8_t* record, size_t size) override;
  void CloseSelectedChannel() override;

  // ---- IUserMessages ----
  void ShowMessageKey(const char* key) override;
  void ShowText(const char* text) override;
  void ShowCaptionedText(const char* text, const char* caption) override;

  // ---- IDisplayHost ----
  void UpdateChannelButtons(int layout) override;
  void SelectChannel(int camera) override;
  void ShowLayoutButtons(int layout) override;
  void ResetLiveRequested(int camera) override;
  void UpdateRotationButton() override;
  void RefreshPanTilt() override;
  void RedrawPlaybackChannel() override;
  void RequestSearchFrameAtClock() override;
  void CheckMp4CameraVisible() override;
  void ShowFramePanels(bool show) override;

  // Escape while the display fills the screen: back to the normal view.
  void LeaveFullScreen();

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(uintptr_t id) override;
  // The live watchdog (timer 4): the cameras it asked again.
  uint32_t RunWatchdog();

  // Rectangles of the layout (OnSize).
  void PlaceChildren();
  QRect GrabStrip() const { return m_rcGrab; }

  // The line drawn at the top left: the logged-in user and the buffering mark.
  std::string UserLine() const;
  // Where the user line and the diagnostic line ("/d") are drawn: the
  // diagnostic line right of the user line before the mode badge, or when it
  // does not fit there between the badge and the date, in a smaller font if
  // it must; its font comes back in font.
  QRect UserLineRect() const;
  QRect DiagLineRect(QFont* font = nullptr) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void closeEvent(QCloseEvent*) override;
  void focusInEvent(QFocusEvent*) override;

 private:
  static constexpr UINT kWmReopenConnect = 0x7A1;
  void ReadClientConfig();

  CDvrClientApp& m_app;
  std::unique_ptr<ILiveAudio> m_pAudio;
  std::unique_ptr<IMp4Control> m_pMp4;
  std::unique_ptr<IAlarmSound> m_pAlarmSound;
  std::unique_ptr<IDisplayWnd> m_pDisplay;
  CBottomBar m_wndBottomBar;
  CRightPanel m_wndRightPanel;
  CLogoWnd m_wndLogo;
  CScreenModes m_modes{*this};
  CAlarmBeep m_alarmBeep;
  CLiveCounters m_counters;
  CSessionMarks m_marks;
  std::string m_strDiagLine;  // timer 1's line ("Total FPS ...")
  std::unique_ptr<IOwnedWindow> m_pBuffering;
  std::unique_ptr<IOwnedWindow> m_pRemoteBackup;
  CSkinBitmap m_bitmaps[10];
  CSkinLabel m_labelDate;
  CSkinLabel m_labelTime;
  CSkinLabel m_labelUser;
  DWORD m_nVendor = 0;
  CSkin m_skin;
  std::string m_strDataFolder;
  std::unique_ptr<CDlgMessage> m_pMessageDlg;
  QShortcut* m_pEscape = nullptr;  // enabled while full screen
  CSkinDialog m_dlgSkin[2];
  std::string m_strLanguageFile;
  std::string m_strUserLabel;  // [PASSWORD] User, read once
  QPoint m_ptGrab;
  bool m_bGrabbing = false;
  QRect m_rcGrab;
  QRect m_rcWindow;
  QPoint m_ptWindowAtGrab;
  std::atomic<int> m_bWaitingRecordMap{0};
  bool m_bDestroyed = false;
  std::function<void(int)> m_quit;
};
