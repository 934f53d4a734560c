// The live sound's receive state: a five-second ring of 16-bit PCM at 16000
// samples per second, its write and read offsets (whole seconds, wrapping),
// and the playing, first-packet and receiving flags. Packets are stored from
// the session's receive thread and seconds taken by the player's writer
// thread; one lock keeps the offsets and flags consistent between them.
#pragma once
#include <mutex>
#include <vector>

#include "platform/WinTypes.h"

class CLiveAudioRing {
 public:
  static constexpr DWORD kSecondBytes = 32000;
  static constexpr DWORD kRingBytes = 5 * kSecondBytes;

  enum class PacketResult {
    kStartPlayer,  // first packet with sound: a silent second and this one are stored
    kSendStop,     // first packet without sound: ask the server to stop
    kStored,       // a further second stored
    kDropped,      // a further packet without sound
  };

  CLiveAudioRing();

  // The packet step. pcm is one decoded second (kSecondBytes), used only
  // when the packet has sound.
  PacketResult OnPacket(bool hasSound, const BYTE* pcm);
  // Empties the ring: offsets and playing flag 0, first-packet flag 1; the
  // receiving flag is cleared too when clearReceiving.
  void Reset(bool clearReceiving);
  // The player queued its two silent buffers: the read offset one second on.
  void OnPlayerOpen();
  // The player's refill: copies the second at the read offset into dst.
  // With the ring empty or nothing received since the last request, a silent
  // second is first written ahead, so the latency stays. Returns true when a
  // received second was taken: the caller asks for the next one.
  bool TakeSecond(BYTE* dst);

  DWORD WriteOffset() const;
  DWORD ReadOffset() const;
  bool Playing() const;
  bool FirstPacket() const;
  bool Receiving() const;
  // A copy of the second at a byte offset (a multiple of kSecondBytes).
  std::vector<BYTE> Second(DWORD offset) const;

 private:
  static DWORD Next(DWORD offset) { return (offset + kSecondBytes) % kRingBytes; }

  mutable std::mutex m_lock;
  std::vector<BYTE> m_ring;
  DWORD m_nWrite = 0;
  DWORD m_nRead = 0;
  bool m_bPlaying = false;
  bool m_bFirstPacket = true;
  bool m_bReceiving = false;
};
