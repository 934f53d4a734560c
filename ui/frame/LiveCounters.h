// What the receive threads count for the main frame's timers: live frames
// and kilobits since the diagnostic line last took them, and each camera's
// last live frame time (the live watchdog's). Any thread.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>

class CLiveCounters {
 public:
  void Add(uint32_t frames, uint32_t kbits) {
    m_nFrames += frames;
    m_nKbits += kbits;
  }
  uint32_t Frames() const { return m_nFrames; }
  // The counts since the last take, cleared.
  uint32_t TakeFrames() { return m_nFrames.exchange(0); }
  uint32_t TakeKbits() { return m_nKbits.exchange(0); }

  // channel 0 to 15; others are ignored (read as 0).
  void SetLastFrame(int channel, int64_t seconds) {
    if (channel >= 0 && channel < kChannels) m_nLastFrame[static_cast<size_t>(channel)] = seconds;
  }
  int64_t LastFrame(int channel) const {
    return channel >= 0 && channel < kChannels ? m_nLastFrame[static_cast<size_t>(channel)].load() : 0;
  }

 private:
  static constexpr int kChannels = 16;
  std::atomic<uint32_t> m_nFrames{0};
  std::atomic<uint32_t> m_nKbits{0};
  std::array<std::atomic<int64_t>, kChannels> m_nLastFrame{};
};
