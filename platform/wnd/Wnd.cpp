/*
 * Finds a window by title by giving FindTarget a test that casts each offered message target
 * across to QWidget.
 */
#include "platform/wnd/Wnd.h"

namespace plat {

HWND FindWindow(const std::string& title) {
  const QString wanted = QString::fromStdString(title);
  return FindTarget([&wanted](MessageTarget* target) {
    auto* w = dynamic_cast<QWidget*>(target);
    return w && w->isWindow() && w->isVisible() && w->windowTitle() == wanted;
  });
}

}  // namespace plat
