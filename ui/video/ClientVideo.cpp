/*
 * Ties the decoder's output to one gate for as long as this object lives, and gives the same gate
 * and context to each display window it makes.
 */
#include "ui/video/ClientVideo.h"

#include "session/DvrClientApp.h"
#include "ui/video/DisplayWnd.h"

CClientVideo::CClientVideo(CDvrClientApp& app) : m_app(app), m_context(app) {
  m_app.Streams().Decoder().SetOutput(&m_gate);
}

// Detaches the decoder before the members go, so that it keeps no pointer to a destroyed gate.
CClientVideo::~CClientVideo() { m_app.Streams().Decoder().SetOutput(nullptr); }

std::unique_ptr<IDisplayWnd> CClientVideo::MakeDisplay() {
  auto display = std::make_unique<CDisplayWnd>(&m_context);
  display->ConnectOutput(&m_gate);
  return display;
}
