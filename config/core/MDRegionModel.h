// The motion-region editing the region windows share, in plain C++: the
// rectangles in window pixels and in picture coordinates, the scaling between
// the two, the hit test of corners, edges and centre, the drag that moves or
// sizes one rectangle (CMDRectDrag), the regions of a camera edited over its
// picture (CMDRegionModel: the ZN window CMDWnd20 and the LX window CMDWnd)
// and the cells of a grid over the picture (MDCellGrid: the TROZ window
// CMDAreaWnd and the KW window CMDGridWnd). Where the windows differ, the
// difference is an option (MDDragOptions).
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

// The handle of one rectangle at (x, y): corners (within 3 pixels), the
// centre (within 8), then the edges (within 3, between their ends) in the
// order top, left, right, bottom.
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

// What the region windows' drags do differently.
struct MDDragOptions {
  // What a centre drag keeps inside the window: the point (ZN), or the whole
  // rectangle, whose coordinates are then clamped to the int range (LX, TROZ).
  enum class Centre { kPointInside, kRectangleInside };
  Centre centre = Centre::kPointInside;
  // How far the point of a drag may go: to the window's last pixel (width - 1,
  // height - 1) or to its edge (width, height; TROZ).
  bool toEdge = false;
  // A press on the centre already puts the centre there (TROZ); otherwise it
  // only starts the drag.
  bool centrePressMoves = false;

  // Whether a press with this handle changes the rectangle.
  bool PressMoves(int handle) const { return handle != kMDMove || centrePressMoves; }
};

// The drag of one rectangle out of a list in window pixels: the press grabs
// the hit part (the last rectangle first), moves follow it, the release puts
// the rectangle in order.
class CMDRectDrag {
 public:
  explicit CMDRectDrag(MDDragOptions options = {}) : m_options(options) {}

  const MDDragOptions& Options() const { return m_options; }

  // A press at (x, y) in a cw x ch window: the hit part is grabbed and, where
  // the options say so (PressMoves), follows the point at once. False when
  // nothing was hit.
  bool Press(std::vector<MDRect>& rects, int x, int y, int cw, int ch);
  // The point moved: the grabbed part follows, the point kept inside the
  // window. The index of the changed rectangle, -1 when nothing is dragged (a
  // drag whose rectangle is gone ends here).
  int Move(std::vector<MDRect>& rects, int x, int y, int cw, int ch);
  // The button released: the dragged rectangle normalised, the drag ended.
  // The dragged rectangle's index, -1 when nothing was dragged.
  int Release(std::vector<MDRect>& rects);
  void Cancel() { m_nDrag = 0; }

  bool Dragging() const { return m_nDrag != 0; }
  // 0, or rectangle index x 100 + handle.
  int State() const { return m_nDrag; }
  int Index() const { return m_nDrag / 100; }
  int Handle() const { return m_nDrag % 100; }

 private:
  MDDragOptions m_options;
  int m_nDrag = 0;
};

class CMDRegionModel {
 public:
  static constexpr int kMaxRegions = 50;  // what a window holds
  static constexpr int kMaxAdded = 5;     // what add mode lets a camera have

  enum class PressResult { kNothing, kRefused, kGrabbed };

  explicit CMDRegionModel(MDDragOptions options = {}) : m_drag(options) {}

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
  // point's hit starts a drag; a corner or edge jumps to the point at once.
  PressResult Press(int x, int y, bool addMode);
  // The point moved: the dragged part follows. False when nothing is dragged.
  bool Move(int x, int y);
  // The button released: the dragged rectangle normalised, the drag ended.
  // Returns the dragged rectangle's index, -1 when nothing was dragged.
  int Release();
  bool Dragging() const { return m_drag.Dragging(); }
  // 0, or rectangle index x 100 + handle.
  int DragState() const { return m_drag.State(); }
  MDHit HitTest(int x, int y) const { return MDHitTest(m_client, x, y); }

 private:
  void Rescale();

  CMDRectDrag m_drag;
  int m_nPictureW = 320;
  int m_nPictureH = 240;
  int m_nClientW = 0;
  int m_nClientH = 0;
  std::vector<MDRect> m_client;
  std::vector<MDRect> m_picture;  // as set, for untouched rectangles
  std::vector<bool> m_touched;
};

// A grid of columns x rows cells over a window, each cell the window's size
// divided by the counts (integer division); the strips past the last whole
// cell belong to no cell.
struct MDCellGrid {
  int columns = 0;
  int rows = 0;
  int cellW = 0;
  int cellH = 0;

  static MDCellGrid Over(int cw, int ch, int columns, int rows);
  bool HasCells() const { return cellW > 0 && cellH > 0; }
  // The column and row a point falls in, counted on past the last cell
  // (callers check them against columns and rows); the size of a cell must
  // not be 0 (HasCells).
  int ColumnAt(int x) const { return x / cellW; }
  int RowAt(int y) const { return y / cellH; }
  // The cell (column + columns x row) whose rectangle holds the point, -1
  // when none does.
  int CellAt(int x, int y) const;
  MDRect CellRect(int column, int row) const;
};
