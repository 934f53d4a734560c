// Motion-detection regions edited with the mouse over a camera's picture:
// the rectangles in window pixels and in picture coordinates, the scaling
// between the two, the hit test of corners, edges and centre, and the drag
// that moves or sizes one rectangle. Plain C++; the region windows draw it
// (CMDWnd20 and, as LxRegionEditor, the LX window CMDWnd).
//
// A rectangle the user has not touched since it was set keeps its picture
// coordinates exactly: scaling into the window and back loses precision, so
// only touched rectangles are scaled back.
#pragma once
#include <cstdint>
#include <vector>

struct MDRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const MDRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const MDRect& o) const { return !(*this == o); }
};

// The part of a rectangle a point grabs.
enum MDHandle : int {
  kMDNone = 0,
  kMDTopLeft = 1,
  kMDTopRight = 2,
  kMDBottomRight = 3,
  kMDBottomLeft = 4,
  kMDTop = 5,
  kMDBottom = 6,
  kMDLeft = 7,
  kMDRight = 8,
  kMDMove = 9,
};

struct MDHit {
  int index = -1;  // -1: nothing hit
  int handle = kMDNone;
  bool operator==(const MDHit& o) const { return index == o.index && handle == o.handle; }
};

// Scaling with integer division (64-bit, so large values do not overflow);
// a zero or negative divisor gives 0 instead of a division.
int MDScale(int value, int mul, int div);
// Picture coordinates (W x H) into a window of cw x ch pixels, and back.
MDRect MDToWindow(const MDRect& r, int cw, int ch, int pictureW, int pictureH);
MDRect MDToPicture(const MDRect& r, int cw, int ch, int pictureW, int pictureH);
// From one picture size to another (left and right with the widths, top and
// bottom with the heights).
MDRect MDScaleBetween(const MDRect& r, int fromW, int fromH, int toW, int toH);

// The handle of one rectangle at (x, y): corners, centre, then the edges.
int MDHitHandle(const MDRect& r, int x, int y);
// The rectangles tried from the last to the first.
MDHit MDHitTest(const std::vector<MDRect>& rects, int x, int y);
// Moves the grabbed part to (x, y); kMDMove puts the centre there. The
// coordinates of a moved rectangle are narrowed to int by conversion, or
// clamped to the int range with clampMove.
void MDApplyHandle(MDRect& r, int handle, int x, int y, bool clampMove = false);
// Swaps top/bottom and left/right where they are reversed.
void MDNormalize(MDRect& r);
// Where a centre drag may put r's centre near (x, y) so that r stays inside a
// cw x ch window; along an axis on which r is larger than the window its
// centre stays where it is.
void MDKeepCentreInside(const MDRect& r, int cw, int ch, int* x, int* y);

class CMDRegionModel {
 public:
  static constexpr int kMaxRegions = 50;  // what a window holds
  static constexpr int kMaxAdded = 5;     // what add mode lets a camera have

  enum class PressResult { kNothing, kRefused, kGrabbed };

  // What a centre drag keeps inside the window: the point (the ZN window), or
  // the whole rectangle, whose coordinates are then clamped to the int range
  // (the LX window).
  enum class CentreDrag { kPointInside, kRectangleInside };

  explicit CMDRegionModel(CentreDrag centreDrag = CentreDrag::kPointInside) : m_centreDrag(centreDrag) {}

  // The picture size the regions refer to, and the window's client size.
  int PictureWidth() const { return m_nPictureW; }
  int PictureHeight() const { return m_nPictureH; }
  int ClientWidth() const { return m_nClientW; }
  int ClientHeight() const { return m_nClientH; }
  void SetClientSize(int cw, int ch);

  // Regions in picture coordinates (the first kMaxRegions are taken).
  void SetRegions(const std::vector<MDRect>& picture, int pictureW, int pictureH);
  void Clear();
  // One rectangle covering the whole window (the whole picture).
  void SetFull();

  int Count() const { return static_cast<int>(m_client.size()); }
  const std::vector<MDRect>& ClientRects() const { return m_client; }
  // The regions in picture coordinates: untouched ones as they were set.
  std::vector<MDRect> PictureRegions() const;

  // Left button pressed at (x, y): in add mode a new zero-size rectangle is
  // added first (refused when the count would exceed kMaxAdded), then the
  // point's hit starts a drag.
  PressResult Press(int x, int y, bool addMode);
  // The point moved: the dragged part follows. False when nothing is dragged.
  bool Move(int x, int y);
  // The button released: the dragged rectangle normalised, the drag ended.
  // Returns the dragged rectangle's index, -1 when nothing was dragged.
  int Release();
  bool Dragging() const { return m_nDrag != 0; }
  // 0, or rectangle index x 100 + handle.
  int DragState() const { return m_nDrag; }
  MDHit HitTest(int x, int y) const { return MDHitTest(m_client, x, y); }

 private:
  void Rescale();

  CentreDrag m_centreDrag;
  int m_nPictureW = 320;
  int m_nPictureH = 240;
  int m_nClientW = 0;
  int m_nClientH = 0;
  std::vector<MDRect> m_client;
  std::vector<MDRect> m_picture;  // as set, for untouched rectangles
  std::vector<bool> m_touched;
  int m_nDrag = 0;
};
