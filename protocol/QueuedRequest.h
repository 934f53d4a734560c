// One record of the paced request queue (28 bytes packed on the wire).
#pragma once
#include <array>
#include <cstdint>

#include "platform/WinTypes.h"

struct QueuedRequest {
  static constexpr size_t kPackedSize = 28;

  uint8_t code = 0;     // 10 live, 23..27 playback
  uint8_t flag = 0;     // live: the two 4-bit live settings; playback: 0
  uint8_t channel = 0;  // live: 0..15
  uint8_t speed = 0;    // codes 23 and 24
  uint16_t word = 0;    // server selector a*100+b
  uint16_t searchId = 0;
  uint32_t cameraMask = 0;
  SYSTEMTIME time;  // code 27

  std::array<uint8_t, kPackedSize> Pack() const;
};
