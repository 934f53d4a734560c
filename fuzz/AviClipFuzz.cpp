// The animation clips of the skins (connecting and logo animations).
#include <cstddef>
#include <cstdint>

#include "ui/kit/AviClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AviClip clip;
  ParseAviClip(data, size, &clip);
  return 0;
}
