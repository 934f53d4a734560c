/*
 * Carries audio requests out to the server through the application object and leads the global
 * audio functions in to its audio manager. The manager is looked up again on each call, so a call
 * made while no application object exists does nothing.
 */
#include "session/AudioLinks.h"

#include "session/DvrClientApp.h"

namespace {

// Channel 3 stays 3, while -1 and 256 both become 255, so a plain cast can't turn 256 into channel
// 0.
uint8_t ChannelByte(int channel) { return channel < 0 || channel > 255 ? 255 : static_cast<uint8_t>(channel); }

CAudioMgr* Manager() {
  CDvrClientApp* app = CDvrClientApp::Get();
  return app ? &app->Streams().Audio() : nullptr;
}

}  // namespace

void AppAudioRequests::SendAudioSelect(int previous, int next) {
  if (!m_app.Session()) return;
  m_app.SendAudioSelect(ChannelByte(previous), ChannelByte(next));
}

void AppAudioRequests::SendAudioStop(int channel) {
  if (!m_app.Session()) return;
  m_app.SendAudioStop(ChannelByte(channel));
}

void AudioSendChannelRequest(int previous, int next) {
  if (CAudioMgr* m = Manager()) m->SendChannelRequest(previous, next);
}

void AudioSendStopRequest(int channel) {
  if (CAudioMgr* m = Manager()) m->SendStopRequest(channel);
}

void AudioResetAndRequest(int channel, int /*value*/) { ResetAudioReceive(static_cast<WORD>(channel)); }

void AudioOnPacket(const BYTE* record, size_t size) {
  if (CAudioMgr* m = Manager()) m->OnAudioRecord(record, size);
}

void ResetAudioReceive(WORD channel) {
  if (CAudioMgr* m = Manager()) m->ResetAudioReceive(channel);
}
