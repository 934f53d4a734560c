// What the session needs of the main window. The window layer implements it;
// calls may come from the session's receive threads, so an implementation
// hands anything that touches a widget over to the GUI thread.
#pragma once
#include "platform/WindowMessage.h"

class IFrameLink {
 public:
  virtual ~IFrameLink() = default;
  // Handle of the main frame's window, for posted messages (0 while none).
  virtual plat::HWND MainHwnd() const = 0;
  // A day's record map was requested: the search views wait for it.
  virtual void SetWaitingForRecordMap() = 0;
};
