// The frame decoders behind the video decode manager: live frames (the own
// codec, Motion JPEG, MPEG-4 key frames) and search frames with their
// references, tiled forms and size fixes. The first bytes choose the path,
// channel, stream kind and the search record's picture size.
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
    mgr.OnLiveFrame(frameBuffer.data(), kind, static_cast<DWORD>(n), channel);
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
