/*
 * Holds live sound between the packets that arrive and the player that takes whole seconds.
 * OnPacket sets the receiving flag and TakeSecond uses it up, so one packet leads to at most one
 * request for more. The first packet with sound stores a silent second in front of itself; after
 * OnPlayerOpen the offsets are then 32000 for reading and 64000 for writing, one second apart.
 * Reset brings back the first-packet state.
 */
#include "video/audio/LiveAudioRing.h"

#include <cstring>

CLiveAudioRing::CLiveAudioRing() : m_ring(kRingBytes, 0) {}

CLiveAudioRing::PacketResult CLiveAudioRing::OnPacket(bool hasSound, const BYTE* pcm) {
  std::lock_guard<std::mutex> g(m_lock);
  m_bReceiving = true;
  if (!m_bPlaying && m_bFirstPacket) {
    if (!hasSound) {
      m_bReceiving = false;
      return PacketResult::kSendStop;
    }
    m_bPlaying = true;
    m_bFirstPacket = false;
    std::memset(&m_ring[m_nWrite], 0, kSecondBytes);
    m_nWrite = Next(m_nWrite);
    std::memcpy(&m_ring[m_nWrite], pcm, kSecondBytes);
    m_nWrite = Next(m_nWrite);
    return PacketResult::kStartPlayer;
  }
  if (!hasSound) return PacketResult::kDropped;
  std::memcpy(&m_ring[m_nWrite], pcm, kSecondBytes);
  m_nWrite = Next(m_nWrite);
  return PacketResult::kStored;
}

void CLiveAudioRing::Reset(bool clearReceiving) {
  std::lock_guard<std::mutex> g(m_lock);
  m_nWrite = m_nRead = 0;
  m_bPlaying = false;
  m_bFirstPacket = true;
  std::memset(m_ring.data(), 0, m_ring.size());
  if (clearReceiving) m_bReceiving = false;
}

void CLiveAudioRing::OnPlayerOpen() {
  std::lock_guard<std::mutex> g(m_lock);
  m_nRead = Next(m_nRead);
}

bool CLiveAudioRing::TakeSecond(BYTE* dst) {
  std::lock_guard<std::mutex> g(m_lock);
  if (m_nRead == m_nWrite || !m_bReceiving) {
    // With the ring empty, this silent second lands at the read offset, so the copy below returns
    // silence. With older seconds still stored, the copy returns the oldest one, and the silence
    // added behind keeps the distance between the offsets.
    std::memset(&m_ring[m_nWrite], 0, kSecondBytes);
    m_nWrite = Next(m_nWrite);
    std::memcpy(dst, &m_ring[m_nRead], kSecondBytes);
    m_nRead = Next(m_nRead);
    return false;
  }
  std::memcpy(dst, &m_ring[m_nRead], kSecondBytes);
  m_nRead = Next(m_nRead);
  m_bReceiving = false;
  return true;
}

DWORD CLiveAudioRing::WriteOffset() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_nWrite;
}

DWORD CLiveAudioRing::ReadOffset() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_nRead;
}

bool CLiveAudioRing::Playing() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_bPlaying;
}

bool CLiveAudioRing::FirstPacket() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_bFirstPacket;
}

bool CLiveAudioRing::Receiving() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_bReceiving;
}

std::vector<BYTE> CLiveAudioRing::Second(DWORD offset) const {
  std::lock_guard<std::mutex> g(m_lock);
  // Rounds down to a whole second, then wraps: 170000 becomes 160000 and then 0, so the copy stays
  // inside the ring.
  offset = offset / kSecondBytes * kSecondBytes % kRingBytes;
  return std::vector<BYTE>(m_ring.begin() + offset, m_ring.begin() + offset + kSecondBytes);
}
