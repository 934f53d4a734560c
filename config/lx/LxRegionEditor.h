// Motion rectangles of one camera edited with the mouse in the region window:
// the shared region model (config/MDRegionModel.h) under the LX page's names,
// with the LX window's centre drag. The point of a drag stays inside the
// window; a centre drag keeps the whole rectangle inside. A rectangle the
// user has not touched keeps its picture coordinates exactly (scaling into
// the window and back would lose precision). Plain C++; CMDWnd draws it.
#pragma once
#include <vector>

#include "config/MDRegionModel.h"
#include "config/lx/LxConfigModel.h"

// The part of a rectangle a point grabs (the values of MDHandle).
enum LxHandle : int {
  kLxNone = kMDNone,
  kLxTopLeft = kMDTopLeft,
  kLxTopRight = kMDTopRight,
  kLxBottomRight = kMDBottomRight,
  kLxBottomLeft = kMDBottomLeft,
  kLxTop = kMDTop,
  kLxBottom = kMDBottom,
  kLxLeft = kMDLeft,
  kLxRight = kMDRight,
  kLxMove = kMDMove,
};

using LxHit = MDHit;

// Corners (within 3 pixels), the centre (within 8), then the edges (within 3,
// between their ends) in the order top, left, right, bottom.
inline int LxHitHandle(const LxRect& r, int x, int y) { return MDHitHandle(r, x, y); }
// The rectangles tried from the last to the first.
inline LxHit LxHitTest(const std::vector<LxRect>& rects, int x, int y) { return MDHitTest(rects, x, y); }
// Where a centre drag may put r's centre near (x, y) so that r stays inside a
// cw x ch window; along an axis on which r is larger than the window its
// centre stays where it is.
inline void LxKeepCentreInside(const LxRect& r, int cw, int ch, int* x, int* y) { MDKeepCentreInside(r, cw, ch, x, y); }

// The members taken over unchanged are described in config/MDRegionModel.h.
class LxRegionEditor : private CMDRegionModel {
 public:
  using CMDRegionModel::kMaxAdded;
  using CMDRegionModel::kMaxRegions;
  static_assert(kMaxRegions == LxConfigModel::kMaxRegions && kMaxAdded == LxConfigModel::kMaxAdded,
                "the LX page's region limits are the window's");

  using Press = PressResult;

  LxRegionEditor() : CMDRegionModel(CentreDrag::kRectangleInside) {}

  using CMDRegionModel::ClientHeight;
  using CMDRegionModel::ClientWidth;
  using CMDRegionModel::SetClientSize;
  LxSize Space() const { return {PictureWidth(), PictureHeight()}; }

  // Rectangles in the coordinates of a picture of the space's size.
  void SetRegions(const std::vector<LxRect>& picture, LxSize space) {
    CMDRegionModel::SetRegions(picture, space.width, space.height);
  }
  using CMDRegionModel::Clear;
  using CMDRegionModel::SetFull;

  using CMDRegionModel::ClientRects;
  using CMDRegionModel::Count;
  using CMDRegionModel::PictureRegions;

  // Left button pressed at (x, y): in add mode a new zero-size rectangle is
  // added first (refused beyond kMaxAdded), then the point's hit starts a
  // drag; a corner or edge jumps to the point at once.
  Press PressAt(int x, int y, bool addMode) { return CMDRegionModel::Press(x, y, addMode); }
  // The mouse moved while a drag lasts: the grabbed part follows.
  bool MoveTo(int x, int y) { return Move(x, y); }
  // The button released: the rectangle normalised; returns its index, -1
  // when nothing was dragged.
  using CMDRegionModel::Release;

  // DragState: 0, or rectangle index x 100 + handle.
  using CMDRegionModel::Dragging;
  using CMDRegionModel::DragState;
  using CMDRegionModel::HitTest;
};
