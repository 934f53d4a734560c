// The nine screen layouts of the display window and where their panes go.
#pragma once
#include <array>

namespace display {

constexpr int kLayoutPanes = 16;

// A pane's place in the display window's client area.
struct PaneRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PaneRect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
  bool operator!=(const PaneRect& o) const { return !(*this == o); }
};

// Where panes that are not part of the layout go: out of sight.
constexpr PaneRect kOutOfSight{-10, -10, -10, -10};

// One layout: a grid of g x g cells; the first `panes` layout panes fill the
// free cells in row order; layouts with a main view reserve a block of
// mainCells x mainCells cells starting at (mainRow, mainColumn).
struct LayoutSpec {
  int grid;
  int panes;
  int mainCells;  // 0: no main view
  int mainRow;
  int mainColumn;
};

// The description of layout 1 to 9, or null.
const LayoutSpec* FindLayout(int layout);
// Panes of the layout (1, 4, 9, 16, 5, 7, 9, 12, 16); 0 outside 1 to 9.
int LayoutPaneCount(int layout);
// Layouts 5 to 9 have a main view.
bool LayoutHasMainView(int layout);
// "1X1", "2X2", "3X3", "4X4", "1P5", "1P7", "1P9", "1P12", "1P16"; "" outside.
const char* LayoutName(int layout);

struct PaneGeometry {
  int cellWidth = 0;
  int cellHeight = 0;
  std::array<PaneRect, kLayoutPanes> pane{};
  std::array<bool, kLayoutPanes> shown{};
  PaneRect main = kOutOfSight;
  bool mainShown = false;
};

// The panes of a layout in a client area of width x height. Each cell is
// (width + 1) / g by (height + 1) / g; a layout pane is one pixel smaller
// than its cell in both directions, the main view covers its whole block.
// A layout outside 1 to 9 gives every pane out of sight.
PaneGeometry ComputePaneGeometry(int layout, int width, int height);

}  // namespace display
