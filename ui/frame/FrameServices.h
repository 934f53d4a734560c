// What a window plugged into the main frame may ask of it: texts, the
// edition, camera checks, the screen-mode change, the playback bar in use and
// the few frame windows and operations the plugged windows share. The frame
// implements it; plugged windows see only this, never CMainFrame.
//
// Every method runs on the GUI thread unless its comment says otherwise.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "platform/WinTypes.h"
#include "protocol/DvrTypes.h"

class CDvrClientApp;
class IAlarmSound;
class IConnectDialog;
class IConnectHost;
class ICalendarWnd;
class IDisplayWnd;
class ILiveAudio;
class IMp4Control;
class IOwnedWindow;
class IPlaybackBar;
class IProcessingMenu;
class ISearchCalendarPanel;
class QPainter;
class QWidget;

// The alarm outputs' beep: the client settings that allow it
// (ClientConfig.ini) and whether the looped sound plays. The flags are read
// on any thread.
class CAlarmBeep {
 public:
  // The looped sound for the alarm outputs is allowed at all (DoBeepEnable),
  // and for motion too (DoBeepMotion).
  std::atomic<int> enabled{1};
  std::atomic<int> onMotion{0};
  // The looped sound plays now.
  std::atomic<int> playing{0};

  std::string WavePath() const {
    std::lock_guard<std::mutex> lock(m_mu);
    return m_strWavePath;
  }
  void SetWavePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mu);
    m_strWavePath = path;
  }

 private:
  mutable std::mutex m_mu;
  std::string m_strWavePath;
};

class IFrameServices {
 public:
  virtual ~IFrameServices() = default;

  // ---- the application and the main window ----
  virtual CDvrClientApp& App() = 0;
  // The main window: the parent of dialogs and message boxes, disabled while
  // a window of another component runs a modal step over it.
  virtual QWidget* MainWindow() = 0;
  // What the connect dialog asks of the main window.
  virtual IConnectHost& ConnectHost() = 0;

  // ---- texts ----
  // A text of the frame's language file ([section] key, with a default).
  virtual std::string Text(const std::string& section, const std::string& key, const std::string& def = "") const = 0;
  // The folder of downloaded configuration files and ClientConfig.ini.
  virtual const std::string& DataFolder() const = 0;

  // ---- edition ----
  virtual DWORD VendorCode() const = 0;
  EditionTraits Edition() const { return TraitsOf(VendorCode()); }

  // ---- cameras ----
  // The server has camera c (below the count, present).
  virtual bool CameraExists(int camera) const = 0;
  // The logged-in user may see the camera.
  virtual bool CameraPermitted(int camera) const = 0;
  // Any thread: the camera is shown.
  virtual bool IsChannelShown(int camera) const = 0;

  // ---- screen mode ----
  // CScreenModes::Enter: the application's mode, then the mode's panels;
  // before runs under the new mode before its panels show.
  virtual void EnterScreenMode(int mode, const std::function<void()>& before) = 0;
  void EnterScreenMode(int mode) { EnterScreenMode(mode, {}); }

  // ---- windows of the frame ----
  virtual IDisplayWnd* Display() = 0;
  // The playback bar in use: the right panel's for the backup edition, else
  // the bottom bar's.
  virtual IPlaybackBar* PlaybackBarInUse() = 0;
  virtual ISearchCalendarPanel* SearchCalendar() = 0;
  // The bottom bar's month strip (the backup edition; null otherwise).
  virtual ICalendarWnd* CalendarStrip() = 0;
  virtual IProcessingMenu* ImagePanel() = 0;
  // The remote backup dialog (the backup edition; null otherwise).
  virtual IOwnedWindow* RemoteBackupDialog() = 0;
  // The main menu's connect dialog while it exists.
  virtual IConnectDialog* ConnectDialog() = 0;
  virtual IMp4Control& Mp4() = 0;
  virtual ILiveAudio& Audio() = 0;
  virtual CAlarmBeep& AlarmBeep() = 0;
  virtual IAlarmSound& AlarmSound() = 0;

  // ---- operations ----
  // The channel panel selects the camera (single view).
  virtual void SelectChannel(int camera) = 0;
  // The layout buttons other than the first are disabled and redrawn.
  virtual void DisableLayoutButtons() = 0;
  // Paints the lamp strip's first frame into a panel.
  virtual void DrawStateLamp(QPainter& p) const = 0;
  // The right panel's busy pop-up over parent, and the waiting animation.
  virtual void ShowBusyPopup(QWidget* parent, const std::string& text) = 0;
  virtual void HideBusyPopup() = 0;
  virtual void PlayWaitAnimation(bool play) = 0;
  // The send-progress dialog of a configuration upload, when the frame holds
  // one, is destroyed.
  virtual void CloseSendProgress() = 0;
  // A day map was asked for and has not come.
  virtual bool WaitingForRecordMap() const = 0;
};

// The services of the main frame that exists (null while none does). The
// entries of FrameParts are handed their frame; only helpers made deep inside
// other windows (dialog texts, the search views) look it up here.
IFrameServices* FrameServices();
