// One buffered group of pictures: its descriptors (32 bytes each) and its
// frame data, shared by the MPEG-4 live manager, the search players and the
// MPEG-4 audio stream manager.
#pragma once
#include <cstdint>
#include <vector>

#include "protocol/Mp4Frames.h"

struct GOPSlot {
  enum : uint8_t { kEmpty = 0, kHalf = 1, kSkipped = 254, kComplete = 255 };

  uint16_t frameCount = 0;
  uint32_t dataSize = 0;
  uint8_t state = kEmpty;
  std::vector<uint8_t> desc;  // at least frameCount x 32 bytes
  std::vector<uint8_t> data;  // at least dataSize bytes

  mp4::MP4FrameDesc Desc(int i) const { return mp4::ReadDesc(desc.data() + static_cast<size_t>(i) * mp4::kDescSize); }
  // Frame offsets count from this offset: 0 in a live group, the first
  // descriptor's offset in a search group.
  uint32_t Base(bool fromFirstDescriptor) const { return fromFirstDescriptor && frameCount > 0 ? Desc(0).offset : 0; }
  // Counts and state cleared; freeBuffers also gives the memory back.
  void Clear(bool freeBuffers) {
    frameCount = 0;
    dataSize = 0;
    state = kEmpty;
    if (freeBuffers) {
      std::vector<uint8_t>().swap(desc);
      std::vector<uint8_t>().swap(data);
    }
  }
};
