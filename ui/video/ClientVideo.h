// Live video as the client program sets it up: the display window that the
// main frame creates (FrameParts::display), and the path of the decoder's
// pictures to whichever display window exists.
#pragma once
#include <memory>

#include "ui/frame/IDisplayWnd.h"
#include "ui/video/AppDisplayContext.h"
#include "ui/video/VideoOutputGate.h"

class CDvrClientApp;

class CClientVideo {
 public:
  // Points the application's decoder at the gate; lives as long as the
  // application object's session may deliver frames.
  explicit CClientVideo(CDvrClientApp& app);
  ~CClientVideo();
  CClientVideo(const CClientVideo&) = delete;
  CClientVideo& operator=(const CClientVideo&) = delete;

  // A new display window, connected to the decoder's pictures until it goes.
  std::unique_ptr<IDisplayWnd> MakeDisplay();
  // The decoder's picture output (to whichever display window exists).
  IVideoOutput* Output() { return &m_gate; }

 private:
  CDvrClientApp& m_app;
  CAppDisplayContext m_context;
  VideoOutputGate m_gate;
};
