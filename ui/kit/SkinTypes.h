// Small value types shared by the skin reader and the skinned controls.
#pragma once
#include <QColor>
#include <QRect>
#include <cstdint>

#include "platform/WinTypes.h"

// A colour as 0x00BBGGRR.
using COLORREF = DWORD;
constexpr COLORREF MakeColorRef(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline QColor ColorFromRef(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// A rectangle with exclusive right and bottom edges, as the skin stores it.
struct SkinRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  QRect ToQRect() const { return IsEmpty() ? QRect() : QRect(left, top, Width(), Height()); }
  static SkinRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
  bool operator==(const SkinRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const SkinRect& o) const { return !(*this == o); }
};

// One record of a skin index: twelve little-endian 32-bit fields.
struct SkinElement {
  static constexpr size_t kSize = 48;
  static constexpr int32_t kKindButton = 4;
  static constexpr int32_t kKindPoint = 20;

  uint32_t id = 0;   // unique within the skin
  int32_t kind = 0;  // 4 button, 20 rectangle or polygon points, else plain
  int32_t left = 0;  // rectangle, or first point (left, top)
  int32_t top = 0;
  int32_t right = 0;  // second point (right, bottom) in a point element
  int32_t bottom = 0;
  uint32_t colour = 0;    // label text colour (COLORREF)
  int32_t hasBitmap = 0;  // buttons: a strip exists in the container
  uint32_t bitmapOffset = 0;
  int32_t visible = 0;
  int32_t extra = 0;  // point count, font height, slider flags ... by use
  uint32_t link = 0;  // next point element, or a count by use

  SkinRect Rect() const { return {left, top, right, bottom}; }
};
