// The live sound between the session and the audio manager: the manager's
// requests go out as client records, and the global functions through which
// the session's audio records and the audio panel reach the manager of the
// application object (CDvrClientApp::Get()->Streams().Audio()).
#pragma once
#include <cstddef>

#include "platform/WinTypes.h"
#include "video/audio/AudioMgr.h"

class CDvrClientApp;

// CMD_AUDIO_SELECT and CMD_AUDIO_STOP through the application's senders;
// nothing while there is no session object.
class AppAudioRequests : public IAudioRequests {
 public:
  explicit AppAudioRequests(CDvrClientApp& app) : m_app(app) {}
  // -1 goes out as 255.
  void SendAudioSelect(int previous, int next) override;
  void SendAudioStop(int channel) override;

 private:
  CDvrClientApp& m_app;
};

// The audio panel: (-1, n) starts channel n, (m, n) switches from m to n,
// (n, -1) stops n.
void AudioSendChannelRequest(int previous, int next);
// Asks for the next second of a channel (also sent after a first packet
// without sound and after a reset).
void AudioSendStopRequest(int channel);
// SVR_AUDIO_RESET (the value is not used).
void AudioResetAndRequest(int channel, int value);
// SVR_AUDIO_DATA: the packet step on the receive thread.
void AudioOnPacket(const BYTE* record, size_t size);
// Empties the ring so the next packet starts playback again; unless the
// channel is 0xFFFF, asks the server for that channel and clears the
// receiving flag.
void ResetAudioReceive(WORD channel);
