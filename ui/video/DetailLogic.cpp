/*
 * Computes the rectangles of detail search and keeps the state of its thumbnails, without touching
 * a window. In the rectangles right and bottom lie one past the last pixel, so a width is simply
 * right minus left. The geometry functions depend on their arguments alone. The ring holds the
 * states and the write position, while the mask belongs to the caller, who passes it in and must
 * store it again after a change.
 */
#include "ui/video/DetailLogic.h"

namespace detail {

Rect DetailRect(int width, int height, bool thumbnailsOn) {
  if (!thumbnailsOn) return Rect{0, 0, width, height};
  return Rect{0, 0, width, static_cast<int>(height * 0.7)};
}

Rect ThumbnailRect(int width, int height) {
  const int t = static_cast<int>(height * 0.3);
  return Rect{0, height - t, width, height};
}

Rect BaseRect(int width, int height) {
  // A view of 640 x 400 gives a pane 200 high and 266 wide (800 / 3 rounded down), at left 187 and
  // top 100.
  const int ph = static_cast<int>(height * 0.5);
  const int pw = (4 * ph) / 3;
  const int left = (width - pw) / 2;
  const int top = (height - ph) / 2;
  return Rect{left, top, left + pw, top + ph};
}

Rect Magnify(const Rect& current, const Rect& base, double m) {
  const int nw = static_cast<int>(base.Width() * m * 0.1);
  const int nh = static_cast<int>(base.Height() * m * 0.1);
  // Half the size difference moves the left and top edges, negative when the pane grows. From 266
  // x 200 at (187, 100), m = 20 gives 532 x 400 at (54, 0).
  const int dx = (current.Width() - nw) / 2;
  const int dy = (current.Height() - nh) / 2;
  Rect r = current;
  r.left += dx;
  r.right = r.left + nw;
  r.top += dy;
  r.bottom = r.top + nh;
  return r;
}

Rect MovePane(const Rect& current, int dx, int dy, int width, int height) {
  Rect r{current.left + dx, current.top + dy, current.right + dx, current.bottom + dy};
  const int w = r.Width(), h = r.Height();
  // Both edges are set together so that the size is kept: in a view 400 high, a 200-high pane
  // pushed to top 420 ends at 395 to 595.
  if (r.top > height - 5) {
    r.top = height - 5;
    r.bottom = r.top + h;
  } else if (r.bottom < 5) {
    r.bottom = 5;
    r.top = r.bottom - h;
  }
  if (r.right < 7) {
    r.right = 7;
    r.left = r.right - w;
  } else if (r.left > width - 5) {
    r.left = width - 5;
    r.right = r.left + w;
  }
  return r;
}

Rect ThumbnailCell(int width, int height, int i) {
  if (i < 0 || i >= kThumbnails) return Rect{};
  // In a view of 640 x 120, cw is 69 and ch is 36, so thumbnail 10 (column 1, row 1) spans 78 to
  // 142 across and 40 to 76 down. Rows left over by height / 3 stay above the first row.
  const int cw = (width - 3) / 9 - 1;
  const int ch = height / 3 - 4;
  const int column = i % 9, row = i / 9;
  Rect r;
  r.left = 9 + column * cw;
  r.right = r.left + cw - 5;
  r.top = height - 3 * (height / 3) + row * (height / 3);
  r.bottom = r.top + ch;
  return r;
}

void ThumbnailRing::SetCamera(int camera) {
  m_camera = camera;
  m_write = 0;
  m_state.fill(kUnmarked);
}

ThumbnailRing::Added ThumbnailRing::Add(int camera, uint32_t& mask) {
  Added a;
  if (camera != m_camera || m_write < 0 || m_write >= kThumbnails) return a;
  a.written = m_write;
  m_state[static_cast<std::size_t>(m_write)] = kCurrent;
  // Starting at 1 leaves out the thumbnail just written. The search wraps, so after writing 26 it
  // goes on at 0, as does the next picture.
  for (int k = 1; k < kThumbnails; ++k) {
    const int j = (m_write + k) % kThumbnails;
    if (m_state[static_cast<std::size_t>(j)] == kCurrent) {
      m_state[static_cast<std::size_t>(j)] = kUnmarked;
      mask &= ~(1u << j);
      a.unmarked = j;
      break;
    }
  }
  m_write = (m_write + 1) % kThumbnails;
  return a;
}

int ThumbnailRing::Toggle(int i, uint32_t& mask, uint32_t* changed) {
  if (i < 0 || i >= kThumbnails) return kUnmarked;
  uint32_t touched = 1u << i;
  int& s = m_state[static_cast<std::size_t>(i)];
  // Covers unmarked and marked alike. The loop must run before s becomes current, or it would
  // demote the clicked thumbnail too.
  if (s < kCurrent) {
    for (int j = 0; j < kThumbnails; ++j) {
      if (m_state[static_cast<std::size_t>(j)] == kCurrent) {
        m_state[static_cast<std::size_t>(j)] = kMarked;
        touched |= 1u << j;
      }
    }
    s = kCurrent;
  } else {
    s = kUnmarked;
  }
  if (s >= kMarked)
    mask |= 1u << i;
  else
    mask &= ~(1u << i);
  if (changed) *changed = touched;
  return s;
}

int MarkedCount(uint32_t mask) {
  int n = 0;
  for (int i = 0; i < kThumbnails; ++i)
    if ((mask >> i) & 1) ++n;
  return n;
}

}  // namespace detail
