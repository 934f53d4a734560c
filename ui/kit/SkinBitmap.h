// One bitmap of a skin with its size and the place where its owner paints it.
#pragma once
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <string>
#include <utility>

#include "ui/kit/SkinTypes.h"

// A skin bitmap's pixels, read from the container when first painted or
// asked for: the bitmaps of windows hidden at start cost only the check of
// their headers. Reads as the QImage it stands for.
class SkinImage {
 public:
  SkinImage() = default;
  SkinImage& operator=(const QImage& image) {
    m_image = image;
    m_strPath.clear();
    return *this;
  }
  // The bitmap at offset in the container at path, whose headers were
  // checked; its pixels are read on first use.
  void SetSource(std::string path, uint64_t offset) {
    m_image = QImage();
    m_strPath = std::move(path);
    m_nOffset = offset;
  }

  bool isNull() const { return m_strPath.empty() && m_image.isNull(); }
  QRgb pixel(int x, int y) const { return Image().pixel(x, y); }
  const QImage& Image() const {
    if (!m_strPath.empty()) Read();
    return m_image;
  }
  operator const QImage&() const { return Image(); }

 private:
  void Read() const;

  mutable QImage m_image;
  mutable std::string m_strPath;  // set while the pixels are still to be read
  uint64_t m_nOffset = 0;
};

class CSkinBitmap {
 public:
  CSkinBitmap() = default;
  virtual ~CSkinBitmap() = default;

  bool IsEmpty() const { return m_bitmap.isNull(); }
  // Paints the whole bitmap at its rectangle's top-left corner, own size.
  void Draw(QPainter& p) const {
    if (!m_bitmap.isNull()) p.drawImage(m_rect.left, m_rect.top, m_bitmap.Image());
  }
  // Paints a part of the bitmap (source x, y, w, h) at a point.
  void DrawPart(QPainter& p, int dx, int dy, int sx, int sy, int w, int h) const {
    if (!m_bitmap.isNull() && w > 0 && h > 0) p.drawImage(dx, dy, m_bitmap.Image(), sx, sy, w, h);
  }

  SkinImage m_bitmap;
  int m_nWidth = 0;
  int m_nHeight = 0;
  SkinRect m_rect;
};
