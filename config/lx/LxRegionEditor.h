// Motion rectangles of one camera edited with the mouse in the region window:
// the rectangles in window pixels and in the camera's picture coordinates,
// the hit test of corners, centre and edges, and the drag that moves or sizes
// one rectangle. The point of a drag stays inside the window; a centre drag
// keeps the whole rectangle inside. A rectangle the user has not touched
// keeps its picture coordinates exactly (scaling into the window and back
// would lose precision). Plain C++; CMDWnd draws it.
#pragma once
#include <vector>

#include "config/lx/LxConfigModel.h"

// The part of a rectangle a point grabs.
enum LxHandle : int {
  kLxNone = 0,
  kLxTopLeft = 1,
  kLxTopRight = 2,
  kLxBottomRight = 3,
  kLxBottomLeft = 4,
  kLxTop = 5,
  kLxBottom = 6,
  kLxLeft = 7,
  kLxRight = 8,
  kLxMove = 9,
};

struct LxHit {
  int index = -1;  // -1: nothing hit
  int handle = kLxNone;
};

// Corners (within 3 pixels), the centre (within 8), then the edges (within 3,
// between their ends) in the order top, left, right, bottom.
int LxHitHandle(const LxRect& r, int x, int y);
// The rectangles tried from the last to the first.
LxHit LxHitTest(const std::vector<LxRect>& rects, int x, int y);
// Moves the grabbed part to (x, y); kLxMove puts the centre there.
void LxApplyHandle(LxRect& r, int handle, int x, int y);
// Swaps top/bottom and left/right where they are reversed.
void LxNormalize(LxRect& r);
// Where a centre drag may put r's centre near (x, y) so that r stays inside a
// cw x ch window; along an axis on which r is larger than the window its
// centre stays where it is.
void LxKeepCentreInside(const LxRect& r, int cw, int ch, int* x, int* y);

class LxRegionEditor {
 public:
  static constexpr int kMaxRegions = LxConfigModel::kMaxRegions;
  static constexpr int kMaxAdded = LxConfigModel::kMaxAdded;

  enum class Press { kNothing, kRefused, kGrabbed };

  void SetClientSize(int cw, int ch);
  int ClientWidth() const { return m_nClientW; }
  int ClientHeight() const { return m_nClientH; }
  LxSize Space() const { return m_space; }

  // Rectangles in the coordinates of a picture of the space's size.
  void SetRegions(const std::vector<LxRect>& picture, LxSize space);
  void Clear();
  // One rectangle covering the window (the whole picture).
  void SetFull();

  int Count() const { return static_cast<int>(m_client.size()); }
  const std::vector<LxRect>& ClientRects() const { return m_client; }
  // The rectangles in picture coordinates: untouched ones as they were set.
  std::vector<LxRect> PictureRegions() const;

  // Left button pressed at (x, y): in add mode a new zero-size rectangle is
  // added first (refused beyond kMaxAdded), then the point's hit starts a
  // drag; a corner or edge jumps to the point at once.
  Press PressAt(int x, int y, bool addMode);
  // The mouse moved while a drag lasts: the grabbed part follows.
  bool MoveTo(int x, int y);
  // The button released: the rectangle normalised; returns its index, -1
  // when nothing was dragged.
  int Release();
  bool Dragging() const { return m_nDrag != 0; }
  // 0, or rectangle index x 100 + handle.
  int DragState() const { return m_nDrag; }
  LxHit HitTest(int x, int y) const { return LxHitTest(m_client, x, y); }

 private:
  LxRect ToClient(const LxRect& r) const;
  LxRect ToPicture(const LxRect& r) const;

  LxSize m_space{320, 240};
  int m_nClientW = 0;
  int m_nClientH = 0;
  std::vector<LxRect> m_client;
  std::vector<LxRect> m_picture;  // as set, for untouched rectangles
  std::vector<bool> m_touched;
  int m_nDrag = 0;
};
