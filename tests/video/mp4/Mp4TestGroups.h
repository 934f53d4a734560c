// Groups with frames at chosen times, every picture a key frame.
#pragma once
#include <vector>

#include "tests/video/mp4/Mp4Fakes.h"
#include "tools/framegen/Mpeg4Encoder.h"
#include "tools/framegen/TestPicture.h"

namespace mp4test {

// One compressed 176 x 144 key frame ("DIVX").
inline const std::vector<uint8_t>& KeyFrame() {
  static const std::vector<uint8_t> frame = [] {
    framegen::CMpeg4Encoder e(framegen::Mpeg4Codec::Divx, 176, 144, 1);
    SYSTEMTIME t;
    t.wYear = 2026;
    t.wMonth = 1;
    t.wDay = 2;
    return e.Encode(framegen::DrawTestPicture(0, 176, 144, t, 0));
  }();
  return frame;
}

// A group whose frames are video frames at the given descriptors' times and
// marks, offsets counted from base.
inline framegen::Mp4Group GroupOf(const std::vector<mp4::MP4FrameDesc>& frames, uint32_t base = 0) {
  framegen::Mp4GroupWriter w(base);
  for (const mp4::MP4FrameDesc& d : frames) w.AddVideo(d, KeyFrame());
  return w.Take();
}

inline framegen::Mp4Group GroupAt(std::vector<uint64_t> times, uint32_t base = 0, int channel = 0) {
  std::vector<mp4::MP4FrameDesc> frames;
  for (uint64_t t : times) frames.push_back(VideoAt(t, mp4::kMarkKey, channel));
  return GroupOf(frames, base);
}

}  // namespace mp4test
