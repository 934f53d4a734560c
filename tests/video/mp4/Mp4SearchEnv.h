// A search control on a recording host, with groups delivered as the
// server's three records.
#pragma once
#include <ctime>

#include <gtest/gtest.h>

#include "tests/video/mp4/Mp4TestGroups.h"
#include "video/mp4/Mp4SearchControl.h"

namespace mp4test {

// The search starts at 2026-01-02 10:00 local time.
inline int64_t SearchStartMs() {
  std::tm tm{};
  tm.tm_year = 126;
  tm.tm_mon = 0;
  tm.tm_mday = 2;
  tm.tm_hour = 10;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm)) * 1000;
}

class SearchEnv : public ::testing::Test {
 protected:
  SearchEnv() : ctl(host, nullptr) { host.output.mode = kDisplaySearch; }
  void Start(uint32_t mask) { ctl.StartMp4Search(mask, 0, 2026, 1, 2, 10, 0); }
  // A group's two halves (base offset 5000, as a server's own offsets).
  void Group(uint16_t channel, const framegen::Mp4Group& g, uint32_t daylight = 0) {
    ctl.OnGopFirst(channel, g.frameCount, daylight, g.desc.data());
    ctl.OnGopNext(channel, static_cast<uint32_t>(g.data.size()), g.data.data());
  }
  void Report(uint16_t channel) { ctl.OnBuffering(channel); }
  // Frames at times relative to the search start, all marked 48.
  static framegen::Mp4Group At(std::initializer_list<int64_t> rel, int channel = 0) {
    std::vector<mp4::MP4FrameDesc> frames;
    for (int64_t r : rel) frames.push_back(VideoAt(static_cast<uint64_t>(SearchStartMs() + r), mp4::kMarkKey, channel));
    return GroupOf(frames, 5000);
  }

  FakeHost host;
  CMp4SearchControl ctl;
};

}  // namespace mp4test
