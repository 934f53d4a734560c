// What the session needs of the main window. The window layer implements it.
//
// Threads: the session calls most of these on the transport's receive
// threads. Queries (const methods) and the counters must be safe to call from
// any thread (atomics, no widget access). Every method that changes what is
// shown must hand its work to the GUI thread (a posted message or a queued
// call) and return at once; the hand-over keeps the order of the calls, and
// of the messages the session posts with plat::PostMessage.
//
// Every method has a harmless default so that partial implementations (tests,
// early window layers) stay valid.
#pragma once
#include <cstdint>

#include "platform/WinTypes.h"
#include "platform/WindowMessage.h"
#include "protocol/DvrTypes.h"

// Window messages the session posts to the main frame.
constexpr UINT WM_SERVER_DISCONNECT = 0x785;
constexpr UINT WM_SERVER_CONFIG_CHANGED = 0x786;
constexpr UINT WM_SERVER_RESULT = 0x787;
constexpr UINT WM_WAIT_USER_GRADE = 0x789;
constexpr UINT WM_USER_GRADE_RESULT = 0x78A;
constexpr UINT WM_SESSION_TERMINATED = 0x78B;
constexpr UINT WM_SESSION_LOST = 0x78C;
// The session cannot be used (wParam: a ConnectFailure): the frame ends it,
// says why once and opens the connect dialog again.
constexpr UINT WM_CONNECT_FAILED = 0x78D;
enum ConnectFailure : WPARAM {
  kConnectFailedModel = 0,  // a server model the client has no configuration for
  kConnectFailedLogin = 1,  // the login's user grade never came
};
constexpr UINT WM_BACKUP_RESULT = 0x590;

class IFrameLink {
 public:
  virtual ~IFrameLink() = default;
  // Handle of the main frame's window, for posted messages (0 while none).
  virtual plat::HWND MainHwnd() const = 0;
  // A day's record map was requested: the search views wait for it.
  virtual void SetWaitingForRecordMap() = 0;

  // ---- state read on receive threads ----
  // (What the display shows is not asked here: the handlers read it from
  // CDvrClientApp::Shown().)
  // The user asked to leave the program: session messages are no longer
  // handed to the connect dialog.
  virtual bool ExitRequested() const { return false; }
  // The right panel's busy (processing) pop-up is up.
  virtual bool IsBusyPopupShown() const { return false; }

  // ---- live frames ----
  // Diagnostic counters: frames and kilobits of the current second.
  virtual void AddFrameCounters(uint32_t frames, uint32_t kbits) { (void)frames, (void)kbits; }
  // Time in seconds of the channel's last live frame (read by the watchdog).
  virtual void SetLastLiveFrameTime(int channel, int64_t seconds) { (void)channel, (void)seconds; }

  // ---- user grade ----
  // Sets the user-grade event when a wait thread waits; false when none.
  virtual bool SignalUserGradeEvent() { return false; }
  // Reads and clears the search-grade request mark (type-8 servers).
  virtual bool TakeSearchGradeRequest() { return false; }
  virtual void EnableMenuByRights() {}
  virtual void UpdateChannelCount() {}
  virtual void SelectLayout(int layout) { (void)layout; }

  // ---- notices ----
  // CMainFrame::SetScreenMode with a ScreenMode (the application's screen
  // mode is updated by the implementation on the GUI thread).
  virtual void SetScreenMode(int mode) { (void)mode; }
  // Leaves configuration: screen mode 0, reset view, hide all pages, show the
  // display, hide the page bar's buttons.
  virtual void LeaveConfiguration() {}
  // Leaves search or playback: kill the playback bar's timer, screen mode 0.
  virtual void LeaveSearch() {}

  // ---- record maps ----
  // The awaited record map came: stop the waiting animation, clear the
  // waiting marks, and hide the right panel's busy pop-up when asked.
  virtual void RecordMapArrived(bool hideBusyPopup) { (void)hideBusyPopup; }

  // ---- alarm outputs ----
  enum class AlarmLamp { kOff, kOn, kDisabled };
  // Sets one of the eight output lamps and redraws it when it changed.
  virtual void SetAlarmLamp(int output, AlarmLamp state) { (void)output, (void)state; }
  // Starts the looped alarm sound when the beep is enabled and none plays.
  virtual void StartAlarmSound() {}

  // ---- MPEG-4 live ----
  // A refused stream: hide the MPEG-4 buffering dialog, enable the frame.
  virtual void HideMp4BufferingAndEnable() {}

  // ---- the application's commands (GUI thread) ----
  // The About box, modal.
  virtual void ShowAboutBox() {}
};
