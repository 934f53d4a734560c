#include "video/codec/VideoSinks.h"

#include <cstring>

QImage VideoPicture::ToImage() const {
  if (Empty()) return QImage();
  QImage img(width, height, QImage::Format_BGR888);
  if (img.isNull()) return img;
  const size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y) std::memcpy(img.scanLine(y), bits + static_cast<size_t>(height - 1 - y) * row, row);
  return img;
}

SearchClock& TheSearchClock() {
  static SearchClock clock;
  return clock;
}
