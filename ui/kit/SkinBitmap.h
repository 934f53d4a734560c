// One bitmap of a skin with its size and the place where its owner paints it.
#pragma once
#include <QImage>
#include <QPainter>

#include "ui/kit/SkinTypes.h"

class CSkinBitmap {
 public:
  CSkinBitmap() = default;
  virtual ~CSkinBitmap() = default;

  bool IsEmpty() const { return m_bitmap.isNull(); }
  // Paints the whole bitmap at its rectangle's top-left corner, own size.
  void Draw(QPainter& p) const {
    if (!m_bitmap.isNull()) p.drawImage(m_rect.left, m_rect.top, m_bitmap);
  }
  // Paints a part of the bitmap (source x, y, w, h) at a point.
  void DrawPart(QPainter& p, int dx, int dy, int sx, int sy, int w, int h) const {
    if (!m_bitmap.isNull() && w > 0 && h > 0) p.drawImage(dx, dy, m_bitmap, sx, sy, w, h);
  }

  QImage m_bitmap;
  int m_nWidth = 0;
  int m_nHeight = 0;
  SkinRect m_rect;
};
