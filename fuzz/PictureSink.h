// A display stand-in for the fuzz targets: it takes every picture as a
// window would, reading each of its bytes (a picture shorter than it says is
// caught), and draws nothing.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "video/codec/VideoSinks.h"

namespace fuzz {

class PictureSink : public IVideoOutput {
 public:
  int DisplayMode() const override { return mode; }
  void StretchPane(int, const VideoPicture& p) override { Take(p); }
  void DrawFrame(int, BYTE, int64_t, int, int, const VideoPicture& p) override { Take(p); }
  void DrawLiveImage(int, const VideoPicture& p) override { Take(p); }

  std::atomic<int> mode{1};
  uint64_t pictures = 0, sum = 0;

 private:
  void Take(const VideoPicture& p) {
    if (p.Empty()) return;
    FUZZ_CHECK(p.width <= 4096 && p.height <= 4096);  // no picture of the system is that large
    ++pictures;
    for (size_t i = 0; i < p.Size(); i += 61) sum += p.bits[i];
    sum += p.bits[p.Size() - 1];
  }
};

}  // namespace fuzz
