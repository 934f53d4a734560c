/*
 * Finds a widget's message handle and places child widgets. A panel is placed before its OnCreate
 * runs, so children built there see the final parent, size and id.
 */
#include "ui/kit/KitWnd.h"

namespace kit {

plat::HWND HwndOf(const QWidget* w) {
  if (!w) return 0;
  if (auto* a = dynamic_cast<const plat::CWnd*>(w)) return a->Hwnd();
  if (auto* d = dynamic_cast<const plat::CDialogWnd*>(w)) return d->Hwnd();
  return 0;
}

void PlaceChild(QWidget* w, QWidget* parent, const SkinRect& rect, bool visible) {
  // setParent hides a widget and moves it, so it precedes geometry and visibility.
  if (parent && w->parentWidget() != parent) w->setParent(parent);
  if (rect.IsEmpty())
    w->setGeometry(0, 0, 0, 0);
  else
    w->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  w->setVisible(visible);
}

}  // namespace kit

BOOL CRegionWnd::Create(const SkinRect& rect, QWidget* parent, UINT id, bool visible) {
  m_nCtrlId = id;
  kit::PlaceChild(this, parent, rect, visible);
  return OnCreate() == 0 ? TRUE : FALSE;
}
