/*
 * Passes the region window's two callbacks on to an IMDWndOwner.
 */
#include "config/wnd/MDWnd20.h"

CMDWnd20::CMDWnd20(QWidget* parent) : CMDRegionWnd(parent, Options{}) {}

void CMDWnd20::SetOwner(IMDWndOwner* owner) {
  // Null clears both callbacks; otherwise the lambdas hold the raw pointer, so the owner must
  // outlive their use.
  if (!owner) return CMDRegionWnd::SetOwner(nullptr, nullptr);
  CMDRegionWnd::SetOwner([owner](const std::vector<MDRect>& r) { owner->StoreRegions(r); },
                         [owner] { owner->OnRegionLimit(); });
}
