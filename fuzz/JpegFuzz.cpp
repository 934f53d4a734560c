// JPEG files read into an image, with and without the mark check.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "video/image/ImageBuf.h"
#include "video/image/JpegFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t check = in.Byte() & 1;
  const uint8_t key = in.Byte();
  const std::string path = fuzz::ScratchFile("picture.jpg", in.Rest(), in.RestSize());
  CImageBuf image;
  CJpegFile jpeg;
  jpeg.AttachImage(&image);
  int percent = 0;
  jpeg.Read(path, check, key, &percent);
  jpeg.DetachImage();
  return 0;
}
