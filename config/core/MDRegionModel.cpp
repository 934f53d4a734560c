/*
 * Edits rectangles in window pixels and converts them to and from picture coordinates. The free
 * functions do the scaling, hit testing and moving; CMDRectDrag keeps one drag as a single number
 * and applies them to a list it is handed. CMDRegionModel owns that list plus two parallel ones,
 * the picture coordinates and the touched flags, which must stay equal in length and order. A
 * press starts a drag, moves change and mark the rectangle, and the release orders its sides.
 * MDCellGrid stands apart and maps points to grid cells.
 */
#include "config/core/MDRegionModel.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {
int ClampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

int MDScale(int value, int mul, int div) {
  if (div <= 0) return 0;
  // Multiplies before dividing to keep precision, and drops the fraction: 101 from width 320 to
  // 200 gives 63, and 63 scaled back gives 100, not 101.
  return ClampToInt(static_cast<int64_t>(value) * mul / div);
}

MDRect MDToWindow(const MDRect& r, int cw, int ch, int pictureW, int pictureH) {
  return {MDScale(r.left, cw, pictureW), MDScale(r.top, ch, pictureH), MDScale(r.right, cw, pictureW),
          MDScale(r.bottom, ch, pictureH)};
}

MDRect MDToPicture(const MDRect& r, int cw, int ch, int pictureW, int pictureH) {
  return {MDScale(r.left, pictureW, cw), MDScale(r.top, pictureH, ch), MDScale(r.right, pictureW, cw),
          MDScale(r.bottom, pictureH, ch)};
}

MDRect MDScaleBetween(const MDRect& r, int fromW, int fromH, int toW, int toH) {
  return {MDScale(r.left, toW, fromW), MDScale(r.top, toH, fromH), MDScale(r.right, toW, fromW),
          MDScale(r.bottom, toH, fromH)};
}

namespace {
// The difference is taken in 64 bits because two ints far apart would overflow an int.
int64_t Dist(int a, int b) { return std::llabs(static_cast<int64_t>(a) - b); }
}  // namespace

// The order settles overlaps. Corners win over all else, so a zero-size rectangle pressed at its
// own point gives kMDTopLeft. The centre wins over the edges: in a rectangle 40 wide and 20 high
// at the origin, (20, 3) is 7 from the centre line and moves it, although the top edge is only 3
// away.
int MDHitHandle(const MDRect& r, int x, int y) {
  if (Dist(x, r.left) < 4 && Dist(y, r.top) < 4) return kMDTopLeft;
  if (Dist(x, r.right) < 4 && Dist(y, r.top) < 4) return kMDTopRight;
  if (Dist(x, r.right) < 4 && Dist(y, r.bottom) < 4) return kMDBottomRight;
  if (Dist(x, r.left) < 4 && Dist(y, r.bottom) < 4) return kMDBottomLeft;
  const int64_t cx = (static_cast<int64_t>(r.left) + r.right) / 2;
  const int64_t cy = (static_cast<int64_t>(r.top) + r.bottom) / 2;
  if (std::llabs(x - cx) < 9 && std::llabs(y - cy) < 9) return kMDMove;
  if (Dist(y, r.top) <= 3 && r.left <= x && x <= r.right) return kMDTop;
  if (Dist(x, r.left) <= 3 && r.top <= y && y <= r.bottom) return kMDLeft;
  if (Dist(x, r.right) <= 3 && r.top <= y && y <= r.bottom) return kMDRight;
  if (Dist(y, r.bottom) <= 3 && r.left <= x && x <= r.right) return kMDBottom;
  return kMDNone;
}

MDHit MDHitTest(const std::vector<MDRect>& rects, int x, int y) {
  // Backwards, so that where rectangles overlap the one added last is grabbed.
  for (int i = static_cast<int>(rects.size()) - 1; i >= 0; --i) {
    const int h = MDHitHandle(rects[static_cast<size_t>(i)], x, y);
    if (h != kMDNone) return {i, h};
  }
  return {};
}

// Sides may cross during a drag; they are not swapped here, so the handle keeps naming the same
// side until MDNormalize runs.
void MDApplyHandle(MDRect& r, int handle, int x, int y, bool clampMove) {
  switch (handle) {
    case kMDTopLeft:
      r.top = y;
      r.left = x;
      break;
    case kMDTopRight:
      r.top = y;
      r.right = x;
      break;
    case kMDBottomRight:
      r.bottom = y;
      r.right = x;
      break;
    case kMDBottomLeft:
      r.bottom = y;
      r.left = x;
      break;
    case kMDTop:
      r.top = y;
      break;
    case kMDBottom:
      r.bottom = y;
      break;
    case kMDLeft:
      r.left = x;
      break;
    case kMDRight:
      r.right = x;
      break;
    case kMDMove: {
      // The size is taken before left and top change. Right and bottom are then built from the new
      // left and top, so an odd size survives: 10 to 31 centred on 50 becomes 40 to 61.
      const int64_t w = static_cast<int64_t>(r.right) - r.left;
      const int64_t h = static_cast<int64_t>(r.bottom) - r.top;
      auto narrow = [clampMove](int64_t v) { return clampMove ? ClampToInt(v) : static_cast<int>(v); };
      r.left = narrow(x - w / 2);
      r.top = narrow(y - h / 2);
      r.right = narrow(r.left + w);
      r.bottom = narrow(r.top + h);
      break;
    }
    default:
      break;
  }
}

void MDNormalize(MDRect& r) {
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  if (r.left > r.right) std::swap(r.left, r.right);
}

void MDKeepCentreInside(const MDRect& r, int cw, int ch, int* x, int* y) {
  // As MDApplyHandle places it: left = centre - size / 2.
  auto axis = [](int lo, int hi, int limit, int v) {
    const int64_t size = static_cast<int64_t>(hi) - lo;
    const int64_t first = size / 2;
    // The larger half of an odd size lies right of the centre. With size 21 and limit 100 the
    // centre may go from 10 to 89, and 89 gives 79 to 100.
    const int64_t last = limit - (size - size / 2);
    // Larger than the window: the range is empty, and std::clamp needs its low bound not above the
    // high one.
    if (first > last) return static_cast<int>((static_cast<int64_t>(lo) + hi) / 2);
    return static_cast<int>(std::clamp<int64_t>(v, first, last));
  };
  *x = axis(r.left, r.right, cw, *x);
  *y = axis(r.top, r.bottom, ch, *y);
}

bool CMDRectDrag::Press(std::vector<MDRect>& rects, int x, int y, int cw, int ch) {
  const MDHit hit = MDHitTest(rects, x, y);
  if (hit.index < 0) return false;
  // Handles run from 1 to 9, so a drag is never 0, the value for no drag: index 2 with kMDMove
  // gives 209. Set before Move, which reads it.
  m_nDrag = hit.index * 100 + hit.handle;
  if (m_options.PressMoves(hit.handle)) Move(rects, x, y, cw, ch);
  return true;
}

int CMDRectDrag::Move(std::vector<MDRect>& rects, int x, int y, int cw, int ch) {
  if (m_nDrag == 0) return -1;
  const size_t i = static_cast<size_t>(Index());
  if (i >= rects.size()) {
    m_nDrag = 0;
    return -1;
  }
  // The point stays inside the window while a drag lasts; with
  // kRectangleInside a moved rectangle stays inside whole.
  const int lastX = m_options.toEdge ? cw : cw - 1;
  const int lastY = m_options.toEdge ? ch : ch - 1;
  // The inner max keeps the upper bound from falling to -1 in a window of width 0.
  x = std::clamp(x, 0, std::max(lastX, 0));
  y = std::clamp(y, 0, std::max(lastY, 0));
  const int handle = Handle();
  const bool keepInside = m_options.centre == MDDragOptions::Centre::kRectangleInside;
  if (keepInside && handle == kMDMove) MDKeepCentreInside(rects[i], cw, ch, &x, &y);
  MDApplyHandle(rects[i], handle, x, y, keepInside);
  return static_cast<int>(i);
}

int CMDRectDrag::Release(std::vector<MDRect>& rects) {
  if (m_nDrag == 0) return -1;
  const int i = Index();
  if (i < static_cast<int>(rects.size())) MDNormalize(rects[static_cast<size_t>(i)]);
  m_nDrag = 0;
  return i;
}

// The drag is not cancelled: count and order stay the same, so its index still fits.
void CMDRegionModel::SetClientSize(int cw, int ch) {
  if (cw == m_nClientW && ch == m_nClientH) return;
  // Touched rectangles are kept as their picture coordinates from now on.
  const std::vector<MDRect> picture = PictureRegions();
  m_nClientW = std::max(cw, 0);
  m_nClientH = std::max(ch, 0);
  m_picture = picture;
  // The picture coordinates were computed with the old size and now count as exact, so further
  // resizes add no rounding.
  m_touched.assign(m_picture.size(), false);
  Rescale();
}

void CMDRegionModel::SetRegions(const std::vector<MDRect>& picture, int pictureW, int pictureH) {
  m_nPictureW = pictureW;
  m_nPictureH = pictureH;
  m_picture.assign(picture.begin(), picture.begin() + std::min<size_t>(picture.size(), kMaxRegions));
  m_touched.assign(m_picture.size(), false);
  // The drag's index refers to the list just replaced.
  m_drag.Cancel();
  Rescale();
}

// Ignores m_touched, so edits must already be in m_picture or they are lost.
void CMDRegionModel::Rescale() {
  m_client.clear();
  for (const MDRect& r : m_picture) m_client.push_back(MDToWindow(r, m_nClientW, m_nClientH, m_nPictureW, m_nPictureH));
}

void CMDRegionModel::Clear() {
  m_client.clear();
  m_picture.clear();
  m_touched.clear();
  m_drag.Cancel();
}

void CMDRegionModel::SetFull() {
  // Both forms are set directly, so the stored region is exactly the picture size whatever the
  // window measures.
  m_client = {MDRect{0, 0, m_nClientW, m_nClientH}};
  m_picture = {MDRect{0, 0, m_nPictureW, m_nPictureH}};
  m_touched = {false};
  m_drag.Cancel();
}

std::vector<MDRect> CMDRegionModel::PictureRegions() const {
  std::vector<MDRect> out;
  out.reserve(m_client.size());
  for (size_t i = 0; i < m_client.size(); ++i)
    out.push_back(m_touched[i] ? MDToPicture(m_client[i], m_nClientW, m_nClientH, m_nPictureW, m_nPictureH)
                               : m_picture[i]);
  return out;
}

CMDRegionModel::PressResult CMDRegionModel::Press(int x, int y, bool addMode) {
  if (addMode) {
    // Counts the regions set from outside too: with 4 present a fifth is added, with 5 the press
    // is refused.
    if (Count() + 1 > kMaxAdded) return PressResult::kRefused;
    m_client.push_back({x, y, x, y});
    // A placeholder to keep the lists parallel; it is not read while the touched flag is set.
    m_picture.push_back({});
    m_touched.push_back(true);
  }
  if (!m_drag.Press(m_client, x, y, m_nClientW, m_nClientH)) return PressResult::kNothing;
  // A centre press that only starts the drag leaves the flag alone, so a click without a move
  // keeps the exact picture coordinates.
  if (m_drag.Options().PressMoves(m_drag.Handle())) m_touched[static_cast<size_t>(m_drag.Index())] = true;
  return PressResult::kGrabbed;
}

bool CMDRegionModel::Move(int x, int y) {
  const int i = m_drag.Move(m_client, x, y, m_nClientW, m_nClientH);
  if (i < 0) return false;
  m_touched[static_cast<size_t>(i)] = true;
  return true;
}

int CMDRegionModel::Release() { return m_drag.Release(m_client); }

MDCellGrid MDCellGrid::Over(int cw, int ch, int columns, int rows) {
  MDCellGrid g;
  g.columns = columns;
  g.rows = rows;
  g.cellW = columns > 0 ? cw / columns : 0;
  g.cellH = rows > 0 ? ch / rows : 0;
  return g;
}

int MDCellGrid::CellAt(int x, int y) const {
  // Negative points are refused before dividing, since -5 / 10 is 0 and would land in the first
  // column.
  if (!HasCells() || x < 0 || y < 0) return -1;
  const int column = ColumnAt(x), row = RowAt(y);
  // With 32 columns over 330 pixels a cell is 10 wide, and x = 325 gives column 32, which does not
  // exist.
  if (column >= columns || row >= rows) return -1;
  return column + columns * row;
}

MDRect MDCellGrid::CellRect(int column, int row) const {
  // Right and bottom are the next cell's left and top, so neighbouring cells share no pixel.
  return MDRect{column * cellW, row * cellH, (column + 1) * cellW, (row + 1) * cellH};
}
