/*
 * Edits rectangles in window coordinates while keeping their picture coordinates beside them. A
 * press finds the grabbed handle and records it in m_nDrag, moves apply the clamped point to that
 * handle, and the release puts crossed edges back in order. m_client, m_picture and m_touched are
 * parallel by index, so adding or clearing has to cover all three. Only touched rectangles are
 * converted back from the window, which spares the others the rounding.
 */
#include "config/lx/LxRegionEditor.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {
// Widened to 64 bits because the difference of two extreme int coordinates would overflow.
int64_t Dist(int64_t a, int64_t b) { return std::llabs(a - b); }
}  // namespace

// The order decides overlaps: a corner also lies on two edges, so corners go first, and on a small
// rectangle the centre wins over the edges. A zero-size rectangle hit at its own point gives the
// top-left corner.
int LxHitHandle(const LxRect& r, int x, int y) {
  if (Dist(x, r.left) < 4 && Dist(y, r.top) < 4) return kLxTopLeft;
  if (Dist(x, r.right) < 4 && Dist(y, r.top) < 4) return kLxTopRight;
  if (Dist(x, r.right) < 4 && Dist(y, r.bottom) < 4) return kLxBottomRight;
  if (Dist(x, r.left) < 4 && Dist(y, r.bottom) < 4) return kLxBottomLeft;
  const int64_t cx = (static_cast<int64_t>(r.left) + r.right) / 2;
  const int64_t cy = (static_cast<int64_t>(r.top) + r.bottom) / 2;
  if (Dist(x, cx) < 9 && Dist(y, cy) < 9) return kLxMove;
  if (Dist(y, r.top) <= 3 && r.left <= x && x <= r.right) return kLxTop;
  if (Dist(x, r.left) <= 3 && r.top <= y && y <= r.bottom) return kLxLeft;
  if (Dist(x, r.right) <= 3 && r.top <= y && y <= r.bottom) return kLxRight;
  if (Dist(y, r.bottom) <= 3 && r.left <= x && x <= r.right) return kLxBottom;
  return kLxNone;
}

LxHit LxHitTest(const std::vector<LxRect>& rects, int x, int y) {
  // Going backwards lets the newest rectangle win, which PressAt relies on to grab the one it has
  // just added.
  for (int i = static_cast<int>(rects.size()) - 1; i >= 0; --i) {
    const int h = LxHitHandle(rects[static_cast<size_t>(i)], x, y);
    if (h != kLxNone) return {i, h};
  }
  return {};
}

// Edges may cross during a drag, leaving left > right or top > bottom; LxNormalize sorts them on
// release.
void LxApplyHandle(LxRect& r, int handle, int x, int y) {
  switch (handle) {
    case kLxTopLeft:
      r.top = y;
      r.left = x;
      break;
    case kLxTopRight:
      r.top = y;
      r.right = x;
      break;
    case kLxBottomRight:
      r.bottom = y;
      r.right = x;
      break;
    case kLxBottomLeft:
      r.bottom = y;
      r.left = x;
      break;
    case kLxTop:
      r.top = y;
      break;
    case kLxBottom:
      r.bottom = y;
      break;
    case kLxLeft:
      r.left = x;
      break;
    case kLxRight:
      r.right = x;
      break;
    case kLxMove: {
      // The size is taken before left and top are overwritten, so a move keeps it. Width 5 centred
      // on 10 gives left 10 - 2 = 8 and right 13.
      const int64_t w = static_cast<int64_t>(r.right) - r.left;
      const int64_t h = static_cast<int64_t>(r.bottom) - r.top;
      r.left = LxScale(x - w / 2, 1, 1);
      r.top = LxScale(y - h / 2, 1, 1);
      r.right = LxScale(static_cast<int64_t>(r.left) + w, 1, 1);
      r.bottom = LxScale(static_cast<int64_t>(r.top) + h, 1, 1);
      break;
    }
    default:
      break;
  }
}

void LxNormalize(LxRect& r) {
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  if (r.left > r.right) std::swap(r.left, r.right);
}

void LxKeepCentreInside(const LxRect& r, int cw, int ch, int* x, int* y) {
  // As LxApplyHandle places it: left = centre - size / 2.
  auto axis = [](int32_t lo, int32_t hi, int limit, int v) {
    const int64_t size = static_cast<int64_t>(hi) - lo;
    const int64_t first = size / 2;
    // For an odd size the larger half lies right of the centre. Size 5 in a limit of 20 allows
    // centres 2 to 17; at 17 the rectangle spans 15 to 20.
    const int64_t last = limit - (size - size / 2);
    if (first > last) return static_cast<int>((static_cast<int64_t>(lo) + hi) / 2);
    return static_cast<int>(std::clamp<int64_t>(v, first, last));
  };
  *x = axis(r.left, r.right, cw, *x);
  *y = axis(r.top, r.bottom, ch, *y);
}

LxRect LxRegionEditor::ToClient(const LxRect& r) const {
  return LxScaleRect(r, m_space, {m_nClientW, m_nClientH});
}

LxRect LxRegionEditor::ToPicture(const LxRect& r) const {
  return LxScaleRect(r, {m_nClientW, m_nClientH}, m_space);
}

void LxRegionEditor::SetClientSize(int cw, int ch) {
  if (cw == m_nClientW && ch == m_nClientH) return;
  // Touched rectangles keep their picture coordinates from now on.
  m_picture = PictureRegions();
  m_touched.assign(m_picture.size(), false);
  // The size changes only after PictureRegions has converted touched rectangles with the old one;
  // the other order would scale them wrongly.
  m_nClientW = std::max(cw, 0);
  m_nClientH = std::max(ch, 0);
  m_client.clear();
  for (const LxRect& r : m_picture) m_client.push_back(ToClient(r));
}

void LxRegionEditor::SetRegions(const std::vector<LxRect>& picture, LxSize space) {
  m_space = space;
  m_picture.assign(picture.begin(), picture.begin() + std::min<size_t>(picture.size(), kMaxRegions));
  m_touched.assign(m_picture.size(), false);
  m_client.clear();
  for (const LxRect& r : m_picture) m_client.push_back(ToClient(r));
  // A drag left running would point by index into the new list.
  m_nDrag = 0;
}

void LxRegionEditor::Clear() {
  m_client.clear();
  m_picture.clear();
  m_touched.clear();
  m_nDrag = 0;
}

void LxRegionEditor::SetFull() {
  m_client = {LxRect{0, 0, m_nClientW, m_nClientH}};
  m_picture = {LxRect{0, 0, m_space.width, m_space.height}};
  m_touched = {false};
  m_nDrag = 0;
}

std::vector<LxRect> LxRegionEditor::PictureRegions() const {
  std::vector<LxRect> out;
  for (size_t i = 0; i < m_client.size(); ++i) out.push_back(m_touched[i] ? ToPicture(m_client[i]) : m_picture[i]);
  return out;
}

LxRegionEditor::Press LxRegionEditor::PressAt(int x, int y, bool addMode) {
  if (addMode) {
    // Loaded rectangles count towards this limit too, and a refusal changes nothing.
    if (Count() + 1 > kMaxAdded) return Press::kRefused;
    m_client.push_back({x, y, x, y});
    // This empty entry is only a placeholder: the touched mark makes PictureRegions use the window
    // rectangle instead.
    m_picture.push_back({});
    m_touched.push_back(true);
  }
  const LxHit hit = HitTest(x, y);
  if (hit.index < 0) return Press::kNothing;
  // Index 2 with handle h is stored as 200 + h. Handles must stay within 1 to 99, so that 0 can
  // mean no drag and % 100 recovers the handle.
  m_nDrag = hit.index * 100 + hit.handle;
  // A centre grab waits for the first move, so a click slightly off centre neither shifts the
  // rectangle nor marks it touched.
  if (hit.handle != kLxMove) MoveTo(x, y);
  return Press::kGrabbed;
}

bool LxRegionEditor::MoveTo(int x, int y) {
  if (m_nDrag == 0) return false;
  const size_t i = static_cast<size_t>(m_nDrag / 100);
  if (i >= m_client.size()) {
    m_nDrag = 0;
    return false;
  }
  // The point stays inside the window; a moved rectangle stays inside whole.
  x = std::clamp(x, 0, std::max(m_nClientW - 1, 0));
  // The inner maximum keeps the range valid for an empty window, as std::clamp needs low <= high.
  y = std::clamp(y, 0, std::max(m_nClientH - 1, 0));
  if (m_nDrag % 100 == kLxMove) LxKeepCentreInside(m_client[i], m_nClientW, m_nClientH, &x, &y);
  LxApplyHandle(m_client[i], m_nDrag % 100, x, y);
  m_touched[i] = true;
  return true;
}

// The index is returned even if that rectangle no longer exists, so callers check it against the
// list.
int LxRegionEditor::Release() {
  if (m_nDrag == 0) return -1;
  const int i = m_nDrag / 100;
  if (i < Count()) LxNormalize(m_client[static_cast<size_t>(i)]);
  m_nDrag = 0;
  return i;
}
