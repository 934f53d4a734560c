// The MPEG-4 streams as the main window sees them (FrameParts::mp4): it
// owns the live manager, the search control and the sound ring, is their
// host (the session's senders and live channel, the buffering dialog, the
// live manager's timers, the display window's layout, the playback bar's
// speed and direction, the decoder's picture output) and the receive
// handlers' links to them.
//
// Threads: the managers call the host from the receive threads too; what
// touches a window goes to the GUI thread through the hidden timer window.
// The playback bar's speed and direction are kept here, taken from the bar
// on the GUI thread whenever it drives the players.
#pragma once
#include <atomic>
#include <memory>

#include "platform/WindowMessage.h"
#include "session/ServiceInterfaces.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/LiveAudioControl.h"
#include "video/mp4/Mp4Host.h"

class CDvrClientApp;
class CDlgMp4Buffering;
class CMp4Streams;

class CMp4Control : public IMp4Control, public IMp4Host, public IMp4LiveLink, public IMp4SearchLink {
 public:
  // output: where the decoder's pictures go (the program's video gate).
  CMp4Control(CDvrClientApp& app, IVideoOutput* output);
  ~CMp4Control() override;
  // The one that exists (null when none).
  static CMp4Control* Current();

  // IMp4Control
  void Create(IFrameServices& frame) override;
  void EndLiveStreaming() override;
  void CheckCameraVisible() override;
  bool Buffering() const override;
  void StopChannels(uint32_t mask) override;
  void SetBuffering(bool on) override { m_bSearchBuffering = on; }
  void StartSearch(uint32_t mask, uint8_t playMode, int year, int month, int day, int hour, int minute) override;
  void StopAll() override;
  void PlayForward(uint32_t mask) override;
  void PlayBackward(uint32_t mask) override;
  void SetDirection(uint32_t mask, int direction) override;
  void StepForward(uint32_t mask) override;
  void StepBackward(uint32_t mask) override;
  int NextFrame(int camera, int pullMode) override;
  bool StartAudio() override;
  void ResumeAudio() override;
  void StopAudio() override;
  void ResetAudio() override;

  // IMp4Host
  int LiveChannel() const override;
  void SetLiveChannel(int channel) override;
  void RequestMp4Live(int channel) override;
  void SelectMp4LiveChannel(int channel) override;
  void RequestMp4Gop(uint8_t direction, uint16_t channel, uint8_t speed, uint8_t flag) override;
  void SendMp4SearchStart(uint16_t channel, uint8_t flag, int year, int month, int day, int hour, int minute) override;
  void SetTimer(int id, int ms) override;
  void KillTimer(int id) override;
  void ShowBuffering(const char* caption, int mode, int range) override;
  void StepBuffering() override;
  void HideBuffering() override;
  void InvalidateBufferingText() override;
  int ServerType() const override;
  int Layout() const override;
  int PaneCamera(int pane) const override;
  int MainViewCamera() const override;
  IVideoOutput* Output() override;
  int PlaybackSpeed() const override { return m_nSpeed; }
  int PlayDirection() const override { return m_nDirection; }
  std::atomic<int64_t>& PlayTimeBase() override;
  void UpdatePlayTime() override;
  void LocalTimeZone(int* minutes, int* daylight) const override;
  void CountFrame(uint32_t bytes) override;

  // IMp4LiveLink, IMp4SearchLink (receive threads)
  int OnGOPHeader(uint16_t channel, uint16_t frameCount, uint32_t daylight, const uint8_t* descriptors) override;
  int OnGOPData(uint16_t channel, uint32_t size, const uint8_t* data) override;
  int OnGOPEnd(uint16_t channel) override;
  void OnGopFirst(uint16_t channel, uint16_t frameCount, uint32_t daylight, const uint8_t* descriptors) override;
  void OnGopNext(uint16_t channel, uint32_t size, const uint8_t* data) override;
  void OnBuffering(uint16_t channel) override;

  // The buffering dialog the frame owns (set when the frame creates it).
  void SetDialog(CDlgMp4Buffering* dialog) { m_pDialog = dialog; }
  CDlgMp4Buffering* Dialog() const { return m_pDialog; }
  CMp4Streams& Streams() { return *m_pStreams; }
  // The streams' sound, opened and closed by the frame with the live sound.
  bool InitSound();
  void CloseSound();

 private:
  // The playback bar's speed and direction, read on the GUI thread.
  void TakeBarState();
  void OnWindowThread(std::function<void()> fn);

  class TimerWnd;
  CDvrClientApp& m_app;
  IVideoOutput* m_pOutput;
  std::unique_ptr<CMp4Streams> m_pStreams;
  CMp4Streams& m_streams;
  IFrameServices* m_pFrame = nullptr;
  CDlgMp4Buffering* m_pDialog = nullptr;
  std::unique_ptr<TimerWnd> m_pTimers;
  std::atomic<int> m_nSpeed{1};
  std::atomic<int> m_nDirection{0};
  std::atomic<bool> m_bSearchBuffering{false};
};

// The parts the program plugs in: the MPEG-4 control (pictures to output)
// and the buffering dialog.
void PlugMp4(FrameParts& parts, IVideoOutput* output);
// The sound of the MPEG-4 control that exists when the frame opens its
// sound, for the frame's sound part (MakeLiveAudio).
Mp4Sound Mp4ControlSound();
