// The motion region window of the LX camera page: the region window
// (config/wnd/MDRegionWnd.h) in which the user draws up to five rectangles over
// the camera's live picture. A centre drag keeps the whole rectangle inside
// the window and shows the move cursor.
#pragma once
#include <vector>

#include "config/wnd/MDRegionWnd.h"
#include "config/core/lx/LxConfigModel.h"

class CMDWnd : public CMDRegionWnd {
 public:
  explicit CMDWnd(QWidget* parent = nullptr);

  // A camera's regions in the coordinates of a picture of the space's size
  // (at most 50 are taken).
  using CMDRegionWnd::SetRegions;
  void SetRegions(const std::vector<MDRect>& regions, LxSize space) { SetRegions(regions, space.width, space.height); }
};
