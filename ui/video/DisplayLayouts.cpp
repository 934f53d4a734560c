/*
 * Turns a layout number into pane rectangles by walking a square grid in row order and skipping
 * the block kept for a main view. FindLayout holds the range check for the table lookups, so an
 * unknown number gives no panes.
 */
#include "ui/video/DisplayLayouts.h"

namespace display {

namespace {
// In each row panes equals grid squared minus mainCells squared, as 25 - 16 = 9 for 1P9.
// ComputePaneGeometry counts free cells itself, so both must agree.
constexpr LayoutSpec kLayouts[9] = {
    {1, 1, 0, 0, 0},   // 1X1
    {2, 4, 0, 0, 0},   // 2X2
    {3, 9, 0, 0, 0},   // 3X3
    {4, 16, 0, 0, 0},  // 4X4
    {3, 5, 2, 0, 0},   // 1P5
    {4, 7, 3, 0, 0},   // 1P7
    {5, 9, 4, 0, 0},   // 1P9
    {4, 12, 2, 0, 0},  // 1P12
    {5, 16, 3, 1, 1},  // 1P16
};
constexpr const char* kNames[9] = {"1X1", "2X2", "3X3", "4X4", "1P5", "1P7", "1P9", "1P12", "1P16"};
}  // namespace

const LayoutSpec* FindLayout(int layout) {
  if (layout < 1 || layout > 9) return nullptr;
  return &kLayouts[layout - 1];
}

int LayoutPaneCount(int layout) {
  const LayoutSpec* s = FindLayout(layout);
  return s ? s->panes : 0;
}

bool LayoutHasMainView(int layout) { return layout >= 5 && layout <= 9; }

const char* LayoutName(int layout) { return FindLayout(layout) ? kNames[layout - 1] : ""; }

PaneGeometry ComputePaneGeometry(int layout, int width, int height) {
  PaneGeometry g;
  g.pane.fill(kOutOfSight);
  const LayoutSpec* s = FindLayout(layout);
  if (!s) return g;
  // The added pixel makes up for the gap after the last pane: width 959 in a 3 x 3 grid gives
  // cells of 320, and the last pane ends at 640 + 319 = 959.
  g.cellWidth = (width + 1) / s->grid;
  g.cellHeight = (height + 1) / s->grid;
  int k = 0;
  for (int r = 0; r < s->grid; ++r) {
    for (int c = 0; c < s->grid; ++c) {
      const bool inMain = s->mainCells > 0 && r >= s->mainRow && r < s->mainRow + s->mainCells && c >= s->mainColumn &&
                          c < s->mainColumn + s->mainCells;
      if (inMain || k >= kLayoutPanes) continue;
      g.pane[k] = PaneRect{c * g.cellWidth, r * g.cellHeight, g.cellWidth - 1, g.cellHeight - 1};
      g.shown[k] = true;
      ++k;
    }
  }
  if (s->mainCells > 0) {
    g.main = PaneRect{s->mainColumn * g.cellWidth, s->mainRow * g.cellHeight, s->mainCells * g.cellWidth,
                      s->mainCells * g.cellHeight};
    g.mainShown = true;
  }
  return g;
}

}  // namespace display
