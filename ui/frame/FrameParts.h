// Windows and services of other components that the main window, its right
// panel and its bottom bar reach only through these interfaces. The program
// plugs the real ones in with SetFrameParts before the main frame is created;
// an entry left empty gets a stand-in (FrameStandIns.h): an empty skinned
// window in the element's rectangle, or a service that does nothing.
//
// Panels are created by their owner with CSkin::CreateRegion, so their
// windows derive from CRegionWnd. Every method runs on the GUI thread unless
// its comment says otherwise.
#pragma once
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "platform/WinTypes.h"
#include "ui/frame/FrameServices.h"
#include "ui/frame/IDisplayWnd.h"
#include "ui/kit/KitWnd.h"

class CMainMenuPanel;
class IMasterVolume;
class QWidget;

// The search playback bar (skin "Data09"). Three exist (the bottom bar's,
// the right panel's, the bottom calendar strip's); the main frame drives one,
// PlaybackBarInUse().
class IPlaybackBar {
 public:
  // PlayState values.
  enum : int { kStopped = 1, kPlayingForward = 2, kPlayingBackward = 5 };

  virtual ~IPlaybackBar() = default;
  virtual CRegionWnd& Window() = 0;
  // The 13 buttons' enabled flags, redrawn.
  virtual void EnableButtons(bool on) = 0;
  // Clears the enabled flags of the six step buttons (search starts).
  virtual void DisableStepButtons() = 0;
  virtual void ReleasePlayButtons() = 0;
  // Lights the Stop button and redraws it.
  virtual void PressStop() = 0;
  // Kills the play timer and clears its running flag.
  virtual void KillPlayTimer() = 0;
  virtual void OnStop() = 0;
  virtual void DrawChannel() = 0;
  virtual void DrawTimeline() = 0;
  // step 0 at the time, 1 next, -1 previous, 2 last, -2 first, 3 play step.
  virtual void RequestFrame(int step, int year, int month, int day, int hour, int minute) = 0;
  // RequestFrame with step 0 at the process-wide search clock.
  virtual void RequestFrameAtSearchClock() = 0;
  // The hour and minute boxes from the search clock, the seconds box.
  virtual void DrawSearchTime() = 0;
  virtual void DrawSeconds() = 0;
  // The time slider to the search clock; the time bars' chosen time with it.
  virtual void SyncSlider() = 0;

  // ---- state ----
  // 1 stopped, 2 playing forward, 5 playing backward.
  virtual int PlayState() const = 0;
  // The Play button is shown lit.
  virtual bool PlayLit() const = 0;
  // 1 forward, -1 backward, 0 none; the MPEG-4 players follow it.
  virtual int PlayDirection() const = 0;
  virtual void SetPlayDirection(int direction) = 0;
  // The MPEG-4 speed choice, 0 or 1; the playback speed is 1 + this.
  virtual int Mp4PlayMode() const = 0;
  // Second and milliseconds of the frame shown (the seconds box).
  virtual float SecondsShown() const = 0;
  virtual void SetSecondsShown(float seconds) = 0;
};

// What the play-time update, the day-map replies and the playback bar ask of
// a month calendar with its time bar (the right panel's search calendar, and
// the bottom bar's calendar strip of the backup edition). The calendar's
// shown month and selected day live in the application's search views, where
// any thread may read them; these calls redraw and run on the GUI thread.
class IMonthCalendar {
 public:
  virtual ~IMonthCalendar() = default;
  // The year and month header and the day grid.
  virtual void DrawMonth() {}
  // The selected day's cell: 1 plain, 2 highlighted.
  virtual void DrawSelectedDay(int mode) { (void)mode; }
  // Circles the days with recordings.
  virtual void DrawRecordMarks() {}
  // The day's map came: its time bar repaints and its OK takes clicks.
  virtual void OnDayMapArrived() {}
  // The time bar's chosen time (the playback bar's slider moved).
  virtual void SetTimeBarTime(int hour, int minute) { (void)hour, (void)minute; }
  // The time bar closed (OK or Hide): the open flag clears.
  virtual void ClearTimeBarOpen() {}
  virtual bool TimeBarOpen() const { return false; }
};

// The right panel's search calendar (skin "Data15").
class ISearchCalendarPanel : public IMonthCalendar {
 public:
  ~ISearchCalendarPanel() override = default;
  virtual CRegionWnd& Window() = 0;
  // Search starts: the calendar's date becomes now, its day record map is cleared.
  virtual void StartSearch(std::time_t now) = 0;
  // Its RemoteBackup button's enabled flag (one edition), redrawn.
  virtual void SetRemoteBackupEnabled(bool on) = 0;
};

// The bottom bar's month strip in the edition with vendor code 3 (skin "Data23").
class ICalendarWnd : public IMonthCalendar {
 public:
  ~ICalendarWnd() override = default;
  virtual CRegionWnd& Window() = 0;
  virtual void StartSearch(std::time_t now) = 0;
  // Moves to a month (selected day 1), as the search calendar's year and
  // month buttons have it.
  virtual void ShowMonth(int year, int month) { (void)year, (void)month; }
  // The strip's playback bar (null while it has none).
  virtual IPlaybackBar* PlaybackBar() { return nullptr; }
};

// The pan/tilt/zoom panel (skin "Data12").
class IPanTiltMenu {
 public:
  virtual ~IPanTiltMenu() = default;
  virtual CRegionWnd& Window() = 0;
  virtual void Refresh() = 0;
  // The steered camera counted from 1.
  virtual int GetCurrentCamera() const = 0;
  virtual void EnableForModel(const std::string& model, int capability) = 0;
  virtual void ExitPtzControl(int value) = 0;
  // camera counted from 1.
  virtual void SendPTZCommand(int camera, int command, int parameter, int extra) = 0;
};

// The detailed pan/tilt/zoom panel (skin "Data11").
class IDetailPanTiltMenu {
 public:
  virtual ~IDetailPanTiltMenu() = default;
  virtual CRegionWnd& Window() = 0;
  virtual void UpdateForModel() = 0;
};

// The detail-search image panel (skin "Data13").
class IProcessingMenu {
 public:
  virtual ~IProcessingMenu() = default;
  virtual CRegionWnd& Window() = 0;
};

// The configuration page bar (skin "Data06") with the password page and the
// pages of the server's family (config/ConfigMenuPanel.h).
class IConfigMenuPanel {
 public:
  virtual ~IConfigMenuPanel() = default;
  virtual CRegionWnd& Window() = 0;
  // TRUE creates the pages of the model type's family (hidden) behind the
  // password page, FALSE destroys them; nothing for an unknown type.
  virtual void CreateServerPages(int modelType, bool create) = 0;
  virtual void ShowPage(int page) = 0;  // -1: none
  // Every page writes its values into the local files (or the TROZ record);
  // false when one could not (nothing may be sent then).
  virtual bool SaveAllPages() = 0;
  // Puts the local files (or the TROZ record) back as they were when the
  // password was accepted (leaving with No, or after a failed save).
  virtual void RestoreConfig() = 0;
  virtual void HideAllPages() = 0;
  virtual void DestroyPasswordPage() = 0;
  // Configuration starts (true) or ends (false: the pages of any family are
  // destroyed, the password page and the page buttons hidden).
  virtual void ShowPageHost(bool show) = 0;
  // The password was accepted since configuration mode was entered: the
  // configuration is saved and sent only then.
  virtual bool Modified() const = 0;
  virtual void SetModified(bool on) = 0;
  // The upload of the edited configuration starts: the page buttons give up
  // the tooltips their family has only while configuring.
  virtual void UploadStarting() = 0;
  // Shows or hides the six page buttons.
  virtual void ShowPageButtons(bool show) = 0;
  // While the family's live-image page is shown, the page bar writes it and
  // its camera into the application's shown cameras (CShownCameras::SetLivePage;
  // -1 when the page goes), so that the live requests keep the camera and the
  // decoder draws its pictures on that page.
};

// The remote connect dialog (skin "Data18"), owned by the main menu.
class IConnectDialog {
 public:
  virtual ~IConnectDialog() = default;
  virtual QWidget* Widget() = 0;
  // The automatic connection to the command line's server: the dialog's
  // search and its 250 ms timer start.
  virtual void StartAutomatic() = 0;
  // The dialog replaces one whose search found no server: its list says so.
  virtual void ShowNothingFound() {}
};

// The live audio manager and the MPEG-4 audio stream manager.
class ILiveAudio {
 public:
  virtual ~ILiveAudio() = default;
  // Opens the master volume; value: its level 0 to 10.
  virtual bool OpenMasterVolume(int* value) = 0;
  virtual IMasterVolume* MasterVolume() = 0;
  // Opens the GSM decoder for 16000 Hz, 16 bits.
  virtual bool OpenDecoder() = 0;
  virtual bool InitMp4Audio() = 0;
  virtual void CloseMp4Audio() = 0;
  virtual void SetReady(bool ready) = 0;
  virtual bool Ready() const = 0;
  // The live audio channel, -1 for none (read by the audio player's thread).
  virtual int Channel() const = 0;
  virtual void SetChannel(int channel) = 0;
  // Pauses and closes the live wave-out player.
  virtual void ClosePlayer() = 0;
};

// The MPEG-4 live and playback managers.
class IMp4Control {
 public:
  virtual ~IMp4Control() = default;
  // Creates the sixteen playback managers and the live manager with the frame.
  virtual void Create(IFrameServices& frame) = 0;
  virtual void EndLiveStreaming() = 0;
  virtual void CheckCameraVisible() = 0;
  // A live or search player waits for its next group of pictures: the main
  // window draws its buffering text (any thread).
  virtual bool Buffering() const = 0;
  // Stops the playback channels of the mask (-1: all).
  virtual void StopChannels(uint32_t mask) = 0;

  // ---- MPEG-4 search (server type 9), driven by the playback bar ----
  // Each does nothing until the players are plugged in.
  // The search's buffering mark (the playback bar sets and clears it).
  virtual void SetBuffering(bool on) { (void)on; }
  // CDvrClientApp::StartMp4Search: the buffering dialog, the players of the
  // mask started at the date and time, one search start record per camera.
  // playMode: 0 at speed 1, else 1.
  virtual void StartSearch(uint32_t mask, uint8_t playMode, int year, int month, int day, int hour, int minute) {
    (void)mask, (void)playMode, (void)year, (void)month, (void)day, (void)hour, (void)minute;
  }
  // Every player stopped and the buffering mark cleared.
  virtual void StopAll() {}
  virtual void PlayForward(uint32_t mask) { (void)mask; }
  virtual void PlayBackward(uint32_t mask) { (void)mask; }
  // Each player of the mask pulls in a direction: 1 forward, 2 backward.
  virtual void SetDirection(uint32_t mask, int direction) { (void)mask, (void)direction; }
  // Each player shows its next (previous) frame; the play clock follows
  // them and the play time is updated.
  virtual void StepForward(uint32_t mask) { (void)mask; }
  virtual void StepBackward(uint32_t mask) { (void)mask; }
  // One camera's player pulls its next frame (pull mode 1 forward, 2
  // backward): 1 shown, 2 not yet due, 3 end of data, 4 next group of
  // pictures not yet received.
  virtual int NextFrame(int camera, int pullMode) {
    (void)camera, (void)pullMode;
    return 3;
  }
  // The MPEG-4 search sound: Start is nonzero when playback (re)started.
  virtual bool StartAudio() { return false; }
  virtual void ResumeAudio() {}
  virtual void StopAudio() {}
  virtual void ResetAudio() {}
};

// The looped alarm sound of the alarm outputs.
class IAlarmSound {
 public:
  virtual ~IAlarmSound() = default;
  // Plays a wave file looped; false when it cannot be played.
  virtual bool PlayLooped(const std::string& path) = 0;
  virtual void StopAll() = 0;
};

// A window of another component owned by the frame (the MPEG-4 buffering
// dialog, the remote backup dialog).
class IOwnedWindow {
 public:
  virtual ~IOwnedWindow() = default;
  virtual QWidget* Widget() = 0;
};

// Each entry is handed the frame being built; the windows it makes ask
// that frame for the services they need.
struct FrameParts {
  std::function<std::unique_ptr<IDisplayWnd>(IFrameServices& frame)> display;
  std::function<std::unique_ptr<IPlaybackBar>(IFrameServices& frame)> playbackBar;
  std::function<std::unique_ptr<ISearchCalendarPanel>(IFrameServices& frame)> searchCalendar;
  std::function<std::unique_ptr<ICalendarWnd>(IFrameServices& frame)> calendar;
  std::function<std::unique_ptr<IPanTiltMenu>(IFrameServices& frame)> panTilt;
  std::function<std::unique_ptr<IDetailPanTiltMenu>(IFrameServices& frame)> detailPanTilt;
  std::function<std::unique_ptr<IProcessingMenu>(IFrameServices& frame)> imagePanel;
  std::function<std::unique_ptr<IConfigMenuPanel>(IFrameServices& frame)> pageBar;
  // Null result: no dialog (the right panel and bottom bar stay usable).
  std::function<std::unique_ptr<IConnectDialog>(CMainMenuPanel& menu, IFrameServices& frame)> connectDialog;
  std::function<std::unique_ptr<ILiveAudio>(IFrameServices& frame)> audio;
  std::function<std::unique_ptr<IMp4Control>(IFrameServices& frame)> mp4;
  std::function<std::unique_ptr<IAlarmSound>(IFrameServices& frame)> alarmSound;
  // Created hidden at the frame's creation; may be null.
  std::function<std::unique_ptr<IOwnedWindow>(IFrameServices& frame)> mp4Buffering;
  // The remote backup dialog and its worker (vendor code 3 only); may be null.
  std::function<std::unique_ptr<IOwnedWindow>(IFrameServices& frame)> remoteBackup;
  // Runs the client configuration dialog modally (the bottom bar's setup
  // button; the program plugs in CDlgClientConfig of ui/dialogs).
  std::function<void(IFrameServices& frame)> clientConfigDialog;
};

// What the next main frame is built with; empty entries get stand-ins.
void SetFrameParts(FrameParts parts);
const FrameParts& CurrentFrameParts();
