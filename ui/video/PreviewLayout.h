// The window-free rules of the print preview: how many pages the marked
// thumbnails fill, where each picture goes on a page (in tenths of a
// millimetre), how a page is mapped onto the output, how large the printed
// page is drawn, and where the paper lies in the preview at each zoom.
#pragma once
#include <cstdint>
#include <string>

namespace preview {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// Columns x rows of the three layouts: 1 x 2, 2 x 4, 4 x 8.
struct Grid {
  int columns = 1;
  int rows = 2;
  int PerPage() const { return columns * rows; }
};
constexpr Grid kGrid1x2{1, 2};
constexpr Grid kGrid2x4{2, 4};
constexpr Grid kGrid4x8{4, 8};

// Pages for count pictures (at least 1).
int PageCount(int count, const Grid& g);
// Cell `slot` (0 to columns x rows - 1, row after row) of a paper of
// width x height tenths of a millimetre: cells 3 mm apart.
Rect Cell(int paperWidth, int paperHeight, const Grid& g, int slot);
// The thumbnails (indices into 0..26) that the page shows, in cell order.
// page counts from 1.
int PageThumbnails(uint32_t mask, const Grid& g, int page, int* out, int max);

// A page of paperWidth x paperHeight logical units drawn into an output of
// outWidth x outHeight device units: 5 % margin, 90 % of the output.
struct Mapping {
  int originX = 0, originY = 0;
  int extentX = 0, extentY = 0;
};
Mapping PageMapping(int outWidth, int outHeight);

// The printed page's extent in device pixels: paper tenths of a millimetre
// x dots per inch / 270 (a little under the paper's real size, which keeps
// the page inside the printable area).
int OutputExtent(int paperTenths, int dpi);

// Zoom steps of the preview: 10 to 20 in steps of 2.
constexpr int kZoomMin = 10;
constexpr int kZoomMax = 20;
int ZoomIn(int zoom);
int ZoomOut(int zoom);

// The paper's place in a page window of width x height pixels at a zoom,
// for a paper of paperW x paperH millimetres. offsetX/Y (zero or negative)
// shift a zoomed paper, limited so that its far edge stays at the usable
// area's far edge; the limited offsets are written back.
Rect PaperPlace(int width, int height, int paperW, int paperH, int zoom, int* offsetX, int* offsetY);

// "%d/%.2d/%.2d, %d:%.2d:%05.2f" of the local time with the milliseconds as
// hundredths.
std::string PrintTimeText(int64_t seconds, int milliseconds);

}  // namespace preview
