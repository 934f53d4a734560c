// The window-free rules of detail search: how the detail view and the
// thumbnail view share the display window, where the detail pane sits at a
// magnification and how far it may be pushed aside, the grid of the 27
// thumbnails, and the ring of thumbnails with their marks.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace detail {

constexpr int kThumbnails = 27;

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// The detail view's rectangle in a display of width x height: its upper 70 %
// with the thumbnails, else all of it; the thumbnail view's rectangle below
// (the last (int)(height x 0.3) rows).
Rect DetailRect(int width, int height, bool thumbnailsOn);
Rect ThumbnailRect(int width, int height);

// The detail pane at magnification 10: half the view's height, 4:3, centred.
Rect BaseRect(int width, int height);
// The pane resized to magnification m (10 to 30, tenths of the base size)
// about its current centre.
Rect Magnify(const Rect& current, const Rect& base, double m);
// The pane moved by (dx, dy), then pushed back so that at least 5 pixels
// (7 on the left side) stay inside a view of width x height.
Rect MovePane(const Rect& current, int dx, int dy, int width, int height);

// Thumbnail i's cell in a thumbnail view of width x height (9 columns, 3 rows).
Rect ThumbnailCell(int width, int height, int i);

// Selection states of a thumbnail.
constexpr int kUnmarked = -1;
constexpr int kMarked = 0;
constexpr int kCurrent = 1;

// The thumbnails of one camera: which one the next picture goes to, and
// each one's state. The display window's thumbnail mask (bit i: thumbnail i
// marked for printing and saving) is passed in and kept in step.
class ThumbnailRing {
 public:
  // A new camera: writing starts at thumbnail 0, every mark is cleared.
  void SetCamera(int camera);
  int Camera() const { return m_camera; }
  int WriteIndex() const { return m_write; }
  int State(int i) const { return i >= 0 && i < kThumbnails ? m_state[static_cast<std::size_t>(i)] : kUnmarked; }

  struct Added {
    int written = -1;   // the thumbnail that took the picture (now current)
    int unmarked = -1;  // the former current one, unmarked, or -1
  };
  // A picture of camera goes to the write index, which becomes current; the
  // next current one after it (cyclically) is unmarked; the write index
  // advances. Ignored (written -1) for another camera.
  Added Add(int camera, uint32_t& mask);
  // A click on thumbnail i: a current one is unmarked; any other becomes
  // current and every current one is demoted to marked. Returns the new
  // state; the changed thumbnails are in changed (bit i).
  int Toggle(int i, uint32_t& mask, uint32_t* changed = nullptr);

 private:
  int m_camera = -1;
  int m_write = 0;
  std::array<int, kThumbnails> m_state{kUnmarked, kUnmarked, kUnmarked, kUnmarked, kUnmarked, kUnmarked, kUnmarked,
                                       kUnmarked, kUnmarked, kUnmarked, kUnmarked, kUnmarked, kUnmarked, kUnmarked,
                                       kUnmarked, kUnmarked, kUnmarked, kUnmarked, kUnmarked, kUnmarked, kUnmarked,
                                       kUnmarked, kUnmarked, kUnmarked, kUnmarked, kUnmarked, kUnmarked};
};

// The number of marked thumbnails in a mask (its 27 low bits).
int MarkedCount(uint32_t mask);

}  // namespace detail
