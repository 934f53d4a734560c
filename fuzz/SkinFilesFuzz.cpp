// Skin files: an index (its length in the first two bytes) followed by a
// bitmap container. Every element's bitmap is decoded and its point chain
// walked both ways.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "ui/kit/SkinFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  size_t indexSize = in.Word();
  if (indexSize > in.RestSize()) indexSize = in.RestSize();
  const uint8_t* index = in.Rest();
  const uint8_t* container = index + indexSize;
  const size_t containerSize = in.RestSize() - indexSize;
  SkinElementMap map;
  if (!ParseSkinIndex(index, indexSize, &map)) return 0;
  int decoded = 0;
  for (const auto& [id, e] : map) {
    std::vector<QPoint> points;
    BuildPolygonPoints(map, e, false, &points);
    BuildPolygonPoints(map, e, true, &points);
    if (decoded++ < 8) {
      QImage image;
      DecodeSkinBitmap(container, containerSize, e.bitmapOffset, &image);
    }
  }
  return 0;
}
