/*
 * Passes the frame's sound calls on to the application's audio manager, which has to outlive this
 * object because the destructor still calls it.
 */
#include "ui/frame/LiveAudioControl.h"

#include "platform/audio/AudioOutput.h"
#include "session/DvrClientApp.h"

CLiveAudioControl::~CLiveAudioControl() {
  m_mgr.ClosePlayer();
  m_mgr.SetAudioChannel(-1);
}

bool CLiveAudioControl::OpenMasterVolume(int* value) {
  if (!m_mgr.OpenMasterVolume()) return false;
  if (value) *value = m_mgr.GetMasterVolume();
  return true;
}

// The output device is asked about only once the codec has opened.
bool CLiveAudioControl::OpenDecoder() { return m_mgr.OpenCodec() && plat::AudioOutputAvailable(); }

std::unique_ptr<ILiveAudio> MakeLiveAudio(CDvrClientApp& app, Mp4Sound mp4) {
  return std::make_unique<CLiveAudioControl>(app.Streams().Audio(), std::move(mp4));
}
