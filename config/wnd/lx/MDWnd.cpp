/*
 * Builds the drag and cursor options the LX region window hands to its base, and stops the build
 * if the window's and the config model's region limits differ.
 */
#include "config/wnd/lx/MDWnd.h"

namespace {
CMDRegionWnd::Options LxOptions() {
  CMDRegionWnd::Options o;
  o.drag.centre = MDDragOptions::Centre::kRectangleInside;
  o.moveCursor = Qt::SizeAllCursor;
  return o;
}
}  // namespace

static_assert(CMDRegionModel::kMaxRegions == LxConfigModel::kMaxRegions &&
                  CMDRegionModel::kMaxAdded == LxConfigModel::kMaxAdded,
              "the LX page's region limits are the window's");

CMDWnd::CMDWnd(QWidget* parent) : CMDRegionWnd(parent, LxOptions()) {}
