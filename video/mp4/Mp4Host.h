// What the MPEG-4 stream managers ask of the session and of the windows.
// The session's senders and the play-time base come from the application
// object, the rest from the window layer; tests put fakes in their place.
//
// Threads: the group records arrive on the transport's receive threads, the
// timers, the playback bar and the dialog's Cancel on the GUI thread. Every
// method may be called from either; an implementation that touches a window
// hands the work to the GUI thread and returns.
#pragma once
#include <atomic>
#include <cstdint>

#include "video/codec/VideoSinks.h"

class IMp4Host {
 public:
  virtual ~IMp4Host() = default;

  // ---- the session's senders ----
  virtual void RequestMp4Live(int channel) = 0;
  // CMD_MP4_LIVE_SELECT; -1 stops the stream (mask 0).
  virtual void SelectMp4LiveChannel(int channel) = 0;
  // CMD_MP4_GOP_REQUEST of the running search: direction 1 forward, 2 backward.
  virtual void RequestMp4Gop(uint8_t direction, uint16_t channel, uint8_t speed, uint8_t flag) = 0;
  virtual void SendMp4SearchStart(uint16_t channel, uint8_t flag, int year, int month, int day, int hour,
                                  int minute) = 0;

  // The channel that streams MPEG-4 live, -1 for none: the session sets it
  // when the server grants a stream; the live manager clears it.
  virtual int LiveChannel() const = 0;
  virtual void SetLiveChannel(int channel) = 0;

  // ---- the live manager's two timers; OnTimer(id) comes back on the GUI thread ----
  virtual void SetTimer(int id, int ms) = 0;
  virtual void KillTimer(int id) = 0;

  // ---- the buffering dialog; showing it disables the main window, hiding it enables it ----
  // mode 1 search, 0 live; the bar from 0 to range at 0.
  virtual void ShowBuffering(const char* caption, int mode, int range) = 0;
  virtual void StepBuffering() = 0;
  virtual void HideBuffering() = 0;
  // The waiting mark changed: the main window redraws its user line.
  virtual void InvalidateBufferingText() {}

  // ---- what is shown ----
  virtual int ServerType() const = 0;
  // The display window's layout number 1 to 9 and the camera of a layout pane
  // (-1: none) and of the main view.
  virtual int Layout() const = 0;
  virtual int PaneCamera(int pane) const = 0;
  virtual int MainViewCamera() const = 0;
  // Where pictures go (its DisplayMode decides); null draws nothing.
  virtual IVideoOutput* Output() = 0;

  // ---- the playback bar and the play clock ----
  // The speed index: 1 normal, 2 fast.
  virtual int PlaybackSpeed() const = 0;
  // 1 forward, -1 backward, 0 none.
  virtual int PlayDirection() const = 0;
  // Milliseconds since 1970 that the search players keep to.
  virtual std::atomic<int64_t>& PlayTimeBase() = 0;
  // Shows the play time (search clock, calendar, playback bar).
  virtual void UpdatePlayTime() = 0;
  // The machine's time zone as the server gives its own: minutes west of
  // UTC of standard time (daylight saving left out) and the daylight flag.
  virtual void LocalTimeZone(int* minutes, int* daylight) const = 0;
  // Diagnostic mode: one more frame of size bytes for the frame-rate line.
  virtual void CountFrame(uint32_t bytes) { (void)bytes; }
};
