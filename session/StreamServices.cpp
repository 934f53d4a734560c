/*
 * Allocates the shared frame buffer and guards the per-channel frame times: a channel outside 0 to
 * 15 reads as zeros and writes nothing.
 */
#include "session/StreamServices.h"

CStreamServices::CStreamServices() : m_pFrameBuffer(new uint8_t[kFrameBufferSize]) {}

SYSTEMTIME CStreamServices::LiveFrameTime(int channel) const {
  return channel >= 0 && channel < kChannels ? m_LiveFrameTime[channel] : SYSTEMTIME();
}

void CStreamServices::SetLiveFrameTime(int channel, const SYSTEMTIME& time) {
  if (channel >= 0 && channel < kChannels) m_LiveFrameTime[channel] = time;
}
