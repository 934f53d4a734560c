// The session transport's received bytes: a TCP stream cut into frames and
// each frame's body read by its kind, or one enumeration datagram.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "platform/dp/Wire.h"

using namespace plat::dp::wire;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t mode = in.Byte();
  const uint8_t* p = in.Rest();
  const size_t n = in.RestSize();
  switch (mode % 3) {
    case 0: {
      size_t off = 0;
      FrameView f;
      while (CutFrame(p + off, n - off, &f) == FrameCut::kFrame) {
        off += f.consumed;
        switch (f.kind) {
          case kConnect:
            DecodeConnect(f.body, f.size);
            break;
          case kAccept:
            DecodeAccept(f.body, f.size);
            break;
          case kReject:
            DecodeReject(f.body, f.size);
            break;
          default:
            break;
        }
      }
      break;
    }
    case 1:
      DecodeQuery(p, n);
      break;
    default:
      DecodeResponse(p, n);
      break;
  }
  return 0;
}
