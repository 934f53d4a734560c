// The TROZ record page's rules without a window: frame-rate ceilings (the
// group rule of types 3 and 7, the type-8 budgets), the motion cells of the
// region window and the record's area word, the 24 hour boxes and the
// schedule word, and the type-8 alarm-output bits.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "protocol/ModelTraits.h"

namespace trozrec {

constexpr int kCameras = 16;
constexpr int kHours = 24;
constexpr int kMaxRegions = 50;

// ---- frame-rate ceilings ----
// Types 3 and 7: camera i belongs to group i mod A; a camera whose group has
// n > 1 active cameras gets ceil(2 x base / 3n), else the base rate.
// active[i] for cameras below cameraCount; A = 0 gives every camera the base.
std::array<int, kCameras> GroupCeilings(uint32_t groupCount, int cameraCount,
                                        const std::array<uint8_t, kCameras>& active, int base);
// Type 8: ceil(base x f / cameras) with f 16 for mode 1, 8 for mode 2, 4
// otherwise, never above base; cameras = A x B in 64 bits (0: the base).
int GetFrameBudget(int mode, int base, uint64_t cameras);
// Type 8, every camera but camera 0: the ceiling of a picture size. PAL
// heights (288, 576) take the budget of 25, the others that of 30; the half
// (704 x 232, 704 x 288) and full (704 x 464, 704 x 576) forms a half and a
// quarter of it.
int GetFpsCeiling(int height, int width, int mode, uint64_t cameras);
constexpr int kBudgetMode = 3;

// ---- motion cells ----
struct CellRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const CellRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};
// The cell grid over the 290 x 230 region window: types 3 and 7 ten columns
// of 29 and five rows of 46 (bits 0-49); type 8 eight of 36 and three of 76
// (bits 0-23, x 288-289 and y 228-229 belong to no cell): the type's
// traits.
using AreaGrid = TrozAreaGrid;
const AreaGrid& AreaGridOf(int serverType);
// The cell (bit) under a point of the region window, -1 for none.
int CellAt(int serverType, int x, int y);
CellRect CellRectOf(int serverType, int cell);
// One rectangle per set bit of the grid, in rising bit order; bits beyond
// the grid are ignored.
std::vector<CellRect> AreaToRects(int serverType, uint64_t word);
// The bit of the cell that holds each rectangle's top-left corner; a corner
// in no cell sets nothing.
uint64_t RectsToArea(int serverType, const std::vector<CellRect>& rects);

// ---- hour boxes ----
std::array<uint8_t, kHours> HoursFromWord(uint32_t word);
uint32_t WordFromHours(const std::array<uint8_t, kHours>& hours);
// Box k is (53 + 30k, 580)-(84 + 30k, 606) in page pixels; the mouse strip
// (53, 580)-(773, 606). The box under a point of the strip, -1 elsewhere.
CellRect HourBoxRect(int hour);
int HourBoxAt(int x, int y);

// Mouse editing of the hour boxes: a press toggles the box under it, a move
// with the left button held switches on each new box it enters (never off).
class HourDrag {
 public:
  // The hour changed, or -1.
  int Press(std::array<uint8_t, kHours>& hours, int x, int y, bool leftOnly, bool enabled);
  int Move(std::array<uint8_t, kHours>& hours, int x, int y, bool leftOnly, bool enabled);
  void Release();
  bool Dragging() const { return dragging_; }

 private:
  bool dragging_ = false;
  int lastBox_ = -1;
};

// ---- type-8 alarm outputs ----
// The single bit 1 << (n - 1) gives output n (1-7); any other byte 0 (Off).
int AlarmChoiceFromByte(uint32_t value);
// Output n (1-7) as its bit; anything else 0.
uint8_t AlarmByteFromChoice(int choice);

}  // namespace trozrec
