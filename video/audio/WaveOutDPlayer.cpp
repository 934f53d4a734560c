/*
 * Feeds the shared two-buffer player with PCM fetched from an owner. Open stores the owner before
 * the writer thread starts, because that thread calls Fill, which calls the owner.
 */
#include "video/audio/WaveOutDPlayer.h"

#include <algorithm>
#include <cstring>

#include "platform/DebugLog.h"

CWaveOutDPlayer::CWaveOutDPlayer() : CWaveOutPlayer("WaveOutDThreadEvent", kBufferCapacity) {}

// Close joins the writer thread while Fill still belongs to a live object.
CWaveOutDPlayer::~CWaveOutDPlayer() { Close(); }

void CWaveOutDPlayer::SetFormat(int channels, int sampleRate, int bits) {
  m_format.channels = channels;
  m_format.sampleRate = sampleRate;
  m_format.bitsPerSample = bits;
}

BOOL CWaveOutDPlayer::Open(IPcmSource* owner) {
  if (!owner) return FALSE;
  m_pOwner = owner;
  SetFormat(1, kSampleRate, 16);
  return OpenOutput(m_format, kBufferBytes);
}

void CWaveOutDPlayer::Fill(plat::WaveBuffer& buffer) {
  int hasData = 0;
  DWORD length = 0;
  const BYTE* pcm = m_pOwner->GetNextPCM(&hasData, &length);
  if (hasData && pcm && length > Capacity()) {
    DVR_LOG("MPEG-4 sound: %u bytes of PCM for one buffer, %u played", length, Capacity());
    length = Capacity();
  }
  // Drops an odd last byte: 16143 becomes 16142. A length of 1 becomes 0 and plays as silence.
  length &= ~1u;  // whole samples
  if (!hasData || !pcm || length == 0) {
    std::memset(buffer.data, 0, kBufferBytes);
    buffer.length = kBufferBytes;
    return;
  }
  std::memcpy(buffer.data, pcm, length);
  buffer.length = length;
}
