// The pixels a painter draws into, for opaque areas a widget writes itself:
// only where the painter would put them one to one (a raster painter on a
// 32-bit image, only moved, no clip of its own, and a system clip of one
// rectangle holding the whole widget). Pixels written here are then those
// the painter would have written, without its per-call and per-row costs.
#pragma once
#include <QRect>
#include <QRgb>
#include <cstddef>
#include <cstdint>

class QPainter;

class WindowPixels {
 public:
  // widgetRect: the widget's own rectangle (an empty one: never usable).
  WindowPixels(QPainter& p, const QRect& widgetRect);
  bool Ok() const { return m_pBits != nullptr; }
  // Row y of the widget (widget coordinates); only when Ok().
  uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(m_pBits + m_nStride * static_cast<size_t>(y)); }
  // An opaque rectangle, cut to the widget; only when Ok().
  void Fill(QRect r, QRgb colour) const;

 private:
  uint8_t* m_pBits = nullptr;
  size_t m_nStride = 0;
  QRect m_rect;
};
