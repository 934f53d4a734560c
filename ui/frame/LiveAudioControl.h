// The main window's sound as the program plugs it in (FrameParts::audio):
// the application's live audio manager behind the frame's ILiveAudio, and
// its master volume behind the volume slider's IMasterVolume.
#pragma once
#include <functional>
#include <memory>

#include "ui/frame/FrameParts.h"
#include "ui/kit/VolumeSlider.h"
#include "video/audio/AudioMgr.h"

class CDvrClientApp;

// The MPEG-4 streams' sound as the frame opens and closes it with the live
// sound: init is true when it opened.
struct Mp4Sound {
  std::function<bool()> init;
  std::function<void()> close;
};

class CLiveAudioControl : public ILiveAudio, public IMasterVolume {
 public:
  explicit CLiveAudioControl(CAudioMgr& manager, Mp4Sound mp4 = {}) : m_mgr(manager), m_mp4(std::move(mp4)) {}
  // The window goes: the player closes and no channel stays selected.
  ~CLiveAudioControl() override;

  // ILiveAudio
  bool OpenMasterVolume(int* value) override;
  IMasterVolume* MasterVolume() override { return this; }
  // The GSM decoder, and an output device to play on.
  bool OpenDecoder() override;
  // Without an MPEG-4 sound there is none to fail.
  bool InitMp4Audio() override { return !m_mp4.init || m_mp4.init(); }
  void CloseMp4Audio() override {
    if (m_mp4.close) m_mp4.close();
  }
  void SetReady(bool ready) override { m_mgr.SetSoundAvailable(ready); }
  bool Ready() const override { return m_mgr.SoundAvailable(); }
  int Channel() const override { return m_mgr.AudioChannel(); }
  void SetChannel(int channel) override { m_mgr.SetAudioChannel(channel); }
  void ClosePlayer() override { m_mgr.ClosePlayer(); }

  // IMasterVolume
  bool IsOpen() const override { return m_mgr.MasterVolumeOpen(); }
  void SetVolume(int level0to10) override { m_mgr.SetMasterVolume(level0to10); }

 private:
  CAudioMgr& m_mgr;
  Mp4Sound m_mp4;
};

// What the program plugs into FrameParts::audio, with the MPEG-4 streams'
// sound when it has one.
std::unique_ptr<ILiveAudio> MakeLiveAudio(CDvrClientApp& app, Mp4Sound mp4 = {});
