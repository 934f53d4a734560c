// Helpers the skinned controls share: the handle of a parent window, control
// ids, and the base of windows that CSkin::CreateRegion creates.
#pragma once
#include <QWidget>

#include "platform/wnd/Wnd.h"
#include "ui/kit/SkinTypes.h"

namespace kit {

// Notification codes carried in the high word of WM_COMMAND's wParam.
constexpr UINT BN_CLICKED = 0;
constexpr UINT WM_NOTIFY = 0x004E;

inline WPARAM MakeWParam(UINT low, UINT high) { return static_cast<WPARAM>((low & 0xFFFF) | ((high & 0xFFFF) << 16)); }

// The message handle of a window of ours (0 for a plain widget).
plat::HWND HwndOf(const QWidget* w);

// Gives a widget its parent, place and visibility the way a window creation
// does; an empty rectangle gives a 0x0 window at the origin.
void PlaceChild(QWidget* w, QWidget* parent, const SkinRect& rect, bool visible);

}  // namespace kit

// A window that the skin creates as a panel (CSkin::CreateRegion): it gets its
// parent, place and control id, then builds its own children in OnCreate.
class CRegionWnd : public plat::CWnd {
 public:
  explicit CRegionWnd(QWidget* parent = nullptr) : plat::CWnd(parent) {}
  CRegionWnd(const CRegionWnd&) = delete;
  CRegionWnd& operator=(const CRegionWnd&) = delete;
  // Places the window and runs OnCreate; the result of OnCreate (0 = success,
  // -1 = failure) decides the return value (1 or 0).
  BOOL Create(const SkinRect& rect, QWidget* parent, UINT id, bool visible);
  virtual int OnCreate() { return 0; }
  UINT GetDlgCtrlID() const { return m_nCtrlId; }

 protected:
  UINT m_nCtrlId = 0;
};
