/*
 * Plays the owner's ring one second a buffer. Open stores the owner first, because OnQueued runs
 * inside OpenOutput and already uses it.
 */
#include "video/audio/WaveOutRPlayer.h"

CWaveOutRPlayer::CWaveOutRPlayer() : CWaveOutPlayer("WaveOutRThreadEvent", kBufferBytes) {}

CWaveOutRPlayer::~CWaveOutRPlayer() { Close(); }

BOOL CWaveOutRPlayer::Open(IOwner* owner) {
  if (!owner) return FALSE;
  m_pOwner = owner;
  plat::PcmFormat format;
  format.channels = 1;
  format.sampleRate = kSampleRate;
  format.bitsPerSample = 16;
  return OpenOutput(format, kBufferBytes);
}

void CWaveOutRPlayer::OnQueued() { m_pOwner->Ring().OnPlayerOpen(); }

bool CWaveOutRPlayer::ShouldRefill() { return m_pOwner->AudioChannel() != -1; }

void CWaveOutRPlayer::Fill(plat::WaveBuffer& buffer) {
  // The channel is read before the second is taken, and the request carries that value.
  const int channel = m_pOwner->AudioChannel();
  if (m_pOwner->Ring().TakeSecond(buffer.data)) m_pOwner->RequestNextSecond(channel);
  buffer.length = kBufferBytes;
}
