// The services of other layers that the session's record handlers call. The
// window and media layers implement them later; tests use fakes.
//
// Threads: every method is called on the transport's receive threads. An
// implementation that touches a widget hands the work to the GUI thread (a
// posted message or a queued call) and returns at once; data it must keep
// (records, pictures) is copied before it returns.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/WinTypes.h"

// Decoding of still-picture frames (the video decode manager).
class IFrameDecoder {
 public:
  virtual ~IFrameDecoder() = default;
  // One live frame: data is the application's frame buffer holding size bytes.
  virtual void OnLiveFrame(BYTE* data, BYTE streamType, DWORD size, int channel) = 0;
  // One search frame: the whole received record (its header fields are read
  // from it) and the copy of its frame data.
  virtual void OnSearchFrame(const BYTE* record, size_t recordSize, BYTE* data, size_t dataSize) = 0;
};

// Search views: time bar, calendars, playback bar and the day's record map.
class ISearchViews {
 public:
  virtual ~ISearchViews() = default;
  static constexpr int kMinutes = 1440;
  static constexpr uint8_t kNoData = 239;
  // Stores one camera's 1440 minute bytes of the day's record map (in both
  // views of the edition that has two); minutes null fills kNoData.
  virtual void StoreDayMap(int camera, const uint8_t* minutes) = 0;
  // Invalidates the search time bar(s) and sets their redraw mark.
  virtual void InvalidateTimeBar() = 0;
  // The month's day flags changed (bit d-1: day d): the calendars take a
  // copy of them on the GUI thread and redraw their marks (the search
  // calendar, and the bottom bar's calendar in the edition that shows it).
  virtual void InvalidateCalendars(uint32_t dayFlags) = 0;
  // CPlaybackBar::OnStop on the playback bar in use.
  virtual void StopPlayback() = 0;
};

// The remote backup dialog (exists in one edition only).
class IRemoteBackupDialog {
 public:
  virtual ~IRemoteBackupDialog() = default;
  virtual bool IsBackupRunning() const = 0;
  virtual void SetServerInfo(const SYSTEMTIME& oldest, const SYSTEMTIME& newest, int zero, uint8_t status) = 0;
  virtual void SetSelectedSize(uint8_t status, uint32_t size) = 0;
  virtual void OnServerReady() = 0;
  virtual void OnServerAbort() = 0;
  // Posts WM_BACKUP_RESULT (wParam = result) to the dialog's window.
  virtual void PostBackupResult(uint8_t result) = 0;
  // The session ended (lost, terminated by the server or closed by the
  // user), from any thread: a backup that waits for the server's answers
  // on it ends.
  virtual void OnSessionEnd() {}
};

// The window side of a configuration upload: the send-progress dialog, the
// wait cursor and the disabled main window. The upload itself (its mark, its
// sub-code, the files to send) is CConfigTransfer's; the transfer calls these
// after it changed its state, from any thread.
class IConfigUploadView {
 public:
  virtual ~IConfigUploadView() = default;
  // The server refused the upload: hide the send-progress dialog, end the
  // wait cursor, enable the main window.
  virtual void AbortUpload() = 0;
  // The server took a file and the next one goes out: step the send-progress
  // dialog (CDlgSendProgress::StepIt).
  virtual void StepUploadProgress() {}
  // The upload is over (done, backup mode, a TROZ record taken, or a file
  // that could not be sent). On the GUI thread: hide the send-progress
  // dialog, end the wait cursor, reload the server information
  // (CDvrClientApp::LoadServerInfo), invalidate the display window and
  // enable the main frame.
  virtual void EndUpload() {}
};

// The pan/tilt/zoom panels.
class IPanTiltPanels {
 public:
  virtual ~IPanTiltPanels() = default;
  // The detailed panel's dwell time and tour value; redraws the dwell time.
  virtual void SetDwellTime(int seconds, int tourValue) = 0;
  // CPanTiltMenu::SetFunctionStates.
  virtual void SetFunctionStates(uint8_t state, bool extra, bool light, bool wiper, bool autoRun, bool tourValid,
                                 uint8_t tourValue) = 0;
};

// The live audio manager and the audio panel.
class IAudioLink {
 public:
  virtual ~IAudioLink() = default;
  virtual void AudioResetAndRequest(int channel, int value) = 0;
  // One audio packet; the record is complete (3258 bytes or more).
  virtual void AudioOnPacket(const uint8_t* record, size_t size) = 0;
  // When a channel is selected: pause and close the player, ask the server to
  // stop it, unlight its button, select none.
  virtual void CloseSelectedChannel() = 0;
};

// The MPEG-4 live manager.
class IMp4LiveLink {
 public:
  virtual ~IMp4LiveLink() = default;
  virtual void EndLiveStreaming() = 0;
  // descriptors: frameCount records of 32 bytes, all inside the record.
  virtual int OnGOPHeader(uint16_t channel, uint16_t frameCount, uint32_t daylight, const uint8_t* descriptors) = 0;
  virtual int OnGOPData(uint16_t channel, uint32_t size, const uint8_t* data) = 0;
  virtual int OnGOPEnd(uint16_t channel) = 0;
};

// The MPEG-4 search control (group records of the search players).
class IMp4SearchLink {
 public:
  virtual ~IMp4SearchLink() = default;
  virtual void OnGopFirst(uint16_t channel, uint16_t frameCount, uint32_t daylight, const uint8_t* descriptors) = 0;
  virtual void OnGopNext(uint16_t channel, uint32_t size, const uint8_t* data) = 0;
  virtual void OnBuffering(uint16_t channel) = 0;
};

// Texts shown to the user in a message box.
class IUserMessages {
 public:
  virtual ~IUserMessages() = default;
  // The text of key in section MESSAGE of the language file.
  virtual void ShowMessageKey(const char* key) = 0;
  // A text that is not in the language file.
  virtual void ShowText(const char* text) = 0;
  // The same in a box with its own caption.
  virtual void ShowCaptionedText(const char* text, const char* caption) {
    (void)caption;
    ShowText(text);
  }
};

// The connect flow's share of the session messages (session/ConnectFlow.h).
class ISessionMessageSink {
 public:
  virtual ~ISessionMessageSink() = default;
  virtual HRESULT OnSessionMessage(void* context, DWORD type, void* message) = 0;
};
