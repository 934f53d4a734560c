// The motion region window of the ZN motion and colour page: the region
// window (config/wnd/MDRegionWnd.h) whose centre drag keeps the point inside the
// window and leaves the cursor as it is; its owner is the page.
#pragma once
#include <vector>

#include "config/wnd/MDRegionWnd.h"

// The page that owns a region window.
class IMDWndOwner {
 public:
  virtual ~IMDWndOwner() = default;
  // The current camera's regions, in picture coordinates.
  virtual void StoreRegions(const std::vector<MDRect>& regions) = 0;
  // A press in add mode would pass the limit of added regions.
  virtual void OnRegionLimit() = 0;
};

class CMDWnd20 : public CMDRegionWnd {
 public:
  explicit CMDWnd20(QWidget* parent = nullptr);

  void SetOwner(IMDWndOwner* owner);
};
