// The main window's sound as the program plugs it in (FrameParts::audio):
// the application's live audio manager behind the frame's ILiveAudio, and
// its master volume behind the volume slider's IMasterVolume.
#pragma once
#include <memory>

#include "ui/frame/FrameParts.h"
#include "ui/kit/VolumeSlider.h"
#include "video/audio/AudioMgr.h"

class CDvrClientApp;

class CLiveAudioControl : public ILiveAudio, public IMasterVolume {
 public:
  explicit CLiveAudioControl(CAudioMgr& manager) : m_mgr(manager) {}
  // The window goes: the player closes and no channel stays selected.
  ~CLiveAudioControl() override;

  // ILiveAudio
  bool OpenMasterVolume(int* value) override;
  IMasterVolume* MasterVolume() override { return this; }
  // The GSM decoder, and an output device to play on.
  bool OpenDecoder() override;
  bool InitMp4Audio() override { return true; }
  void CloseMp4Audio() override {}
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
};

// What the program plugs into FrameParts::audio.
std::unique_ptr<ILiveAudio> MakeLiveAudio(CDvrClientApp& app);
