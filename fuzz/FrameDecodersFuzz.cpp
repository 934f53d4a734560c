// The frame decoders behind the video decode manager: live frames (the own
// codec, Motion JPEG, MPEG-4 key frames) and search frames with their
// references, tiled forms and size fixes. The first bytes choose the path,
// channel, stream kind and the search record's picture size; live frames
// may be made at a pane's size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "fuzz/FuzzInput.h"
#include "protocol/DvrTypes.h"
#include "protocol/ServerRecords.h"
#include "video/codec/VideoDecodeMgr.h"

namespace {

// Live pictures made as the display window has them made: at a size the
// input chooses (or whole), then asked for their pixels.
struct LiveOutput : IVideoOutput {
  LiveViews views;
  LiveImagePool pool;
  int DisplayMode() const override { return kDisplayLive; }
  void StretchPane(int, const VideoPicture&) override {}
  void ShowLive(int, ILivePictureSource& source) override {
    LivePicture p;
    if (!source.Render(views, pool, &p)) return;
    std::vector<BYTE> bits;
    p.ToBits(&bits);
  }
  void DrawFrame(int, BYTE, int64_t, int, int, const VideoPicture&) override {}
  void DrawLiveImage(int, const VideoPicture&) override {}
};

LiveOutput& Output() {
  static LiveOutput* out = new LiveOutput();
  return *out;
}

CVideoDecodeMgr& Manager() {
  static CVideoDecodeMgr* mgr = [] {
    av_log_set_level(AV_LOG_QUIET);
    auto* m = new CVideoDecodeMgr();
    m->Init();
    return m;
  }();
  return *mgr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CVideoDecodeMgr& mgr = Manager();
  fuzz::Input in(data, size);
  const uint8_t route = in.Byte();
  const uint8_t kind = in.Byte();
  const int channel = (route >> 1) & 0x0F;
  const size_t n = in.RestSize() > svr::kMaxFrameBytes ? svr::kMaxFrameBytes : in.RestSize();
  if ((route & 1) == 0) {
    // The session copies a live frame into its frame buffer of fixed size.
    static std::vector<uint8_t> frameBuffer(svr::kMaxFrameBytes);
    std::memcpy(frameBuffer.data(), in.Rest(), n);
    mgr.Shown().SetDisplayMode(kDisplayLive);
    // Half the live frames go to an output that has them made at a size.
    if (route & 0x80) {
      const int size = route & 0x60;
      Output().views.size[0] = size == 0      ? QSize()
                               : size == 0x20 ? QSize(208, 155)
                               : size == 0x40 ? QSize(33, 17)
                                              : QSize(849, 636);
      mgr.SetOutput(&Output());
    }
    mgr.OnLiveFrame(frameBuffer.data(), kind, static_cast<DWORD>(n), channel);
    mgr.SetOutput(nullptr);
    return 0;
  }
  fuzz::Input head(in.Rest(), n);
  const uint16_t width = head.Word(), height = head.Word();
  const uint8_t status = head.Byte();
  SYSTEMTIME t{};
  t.wYear = 2024, t.wMonth = 5, t.wDay = 17, t.wHour = 12;
  std::vector<uint8_t> frame(head.Rest(), head.Rest() + head.RestSize());
  const svr::Bytes record = svr::SearchFrame(0, 99, 16, static_cast<uint8_t>(channel), status, t, kind, 0, width,
                                             height, frame.data(), static_cast<uint32_t>(frame.size()));
  mgr.Shown().SetDisplayMode((route & 0x40) ? kDisplayDetailSearch : kDisplaySearch);
  mgr.OnSearchFrame(record.data(), record.size(), frame.data(), frame.size());
  return 0;
}
