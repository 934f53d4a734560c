/*
 * Keeps the display's state in atomics, so the thread that sets it and the threads that ask about
 * it share no lock. Claim resets the view for a window and Release ends it; IsShown and IsInPanes
 * combine mode, layout and cameras into an answer. The fields change one by one, so an answer
 * given during a change can mix old and new values.
 */
#include "video/codec/ShownCameras.h"

#include "protocol/DvrTypes.h"

namespace {
bool ValidCamera(int c) { return c >= 0 && c < CShownCameras::kCameras; }
int PageOf(uint32_t packed) { return static_cast<int>(packed >> 16) - 1; }
int CameraOf(uint32_t packed) { return static_cast<int>(packed & 0xFFFF) - 1; }
}  // namespace

CShownCameras::CShownCameras() {
  for (int i = 0; i < kCameras; ++i) m_nPaneCamera[i] = i;
  for (auto& r : m_bChannelReady) r = 0;
}

void CShownCameras::Claim(const void* display) {
  m_pDisplay = display;
  m_nLayout = kLayoutAll;
  for (int i = 0; i < kCameras; ++i) m_nPaneCamera[i] = i;
  m_nMainCamera = 0;
  m_nLivePage = 0;
  m_nDisplayMode = kDisplayLive;
}

void CShownCameras::Release(const void* display) {
  // The exchange succeeds only for the window that still holds the model: if B claims before A
  // releases, A's call changes nothing.
  const void* expected = display;
  if (m_pDisplay.compare_exchange_strong(expected, nullptr)) m_nDisplayMode = kDisplayNone;
}

void CShownCameras::SetLivePage(int page, int camera) {
  // One value out of range clears both, and the limit keeps value + 1 within 16 bits. Page 2 with
  // camera 5 is stored as 0x00030006; a stored zero reads back as -1 for both.
  if (page < 0 || page > 0xFFFE || camera < 0 || camera > 0xFFFE) page = camera = -1;
  m_nLivePage = static_cast<uint32_t>(page + 1) << 16 | static_cast<uint32_t>(camera + 1);
}

int CShownCameras::PageCamera() const { return CameraOf(m_nLivePage); }

int CShownCameras::LivePage() const { return PageOf(m_nLivePage); }

int CShownCameras::LivePageOf(int camera) const {
  // Loaded once, so page and camera come from the same SetLivePage call.
  const uint32_t packed = m_nLivePage;
  return camera >= 0 && CameraOf(packed) == camera ? PageOf(packed) : -1;
}

void CShownCameras::SetPaneCamera(int pane, int camera) {
  if (pane >= 0 && pane < kCameras) m_nPaneCamera[pane] = camera;
}

int CShownCameras::PaneCamera(int pane) const { return pane >= 0 && pane < kCameras ? m_nPaneCamera[pane].load() : -1; }

bool CShownCameras::IsShown(int camera) const {
  if (!ValidCamera(camera)) return false;
  const int mode = m_nDisplayMode;
  if (mode == kDisplayLive) {
    const int layout = m_nLayout;
    const int panes = PanesOfLayout(layout);
    for (int i = 0; i < panes; ++i)
      if (m_nPaneCamera[i] == camera) return true;
    return LayoutWithMainView(layout) && m_nMainCamera == camera;
  }
  if (mode == kDisplayConfiguration) return PageCamera() == camera;
  return false;
}

// Unlike IsShown, this leaves out the main view and also answers from the panes in configuration
// mode.
bool CShownCameras::IsInPanes(int camera, int paneCount) const {
  if (!ValidCamera(camera) || m_nDisplayMode == kDisplayNone) return false;
  const int layoutPanes = PanesOfLayout(m_nLayout);
  const int n = paneCount < layoutPanes ? paneCount : layoutPanes;
  for (int i = 0; i < n; ++i)
    if (m_nPaneCamera[i] == camera) return true;
  return false;
}

void CShownCameras::MarkLiveRequested(int camera) {
  // An atomic OR, so marks made at the same time for different cameras are both kept; camera 5 is
  // bit 0x20.
  if (ValidCamera(camera)) m_nLiveRequested.fetch_or(1u << camera);
}

void CShownCameras::ClearLiveRequested() { m_nLiveRequested = 0; }

bool CShownCameras::LiveRequested(int camera) const {
  return ValidCamera(camera) && ((m_nLiveRequested.load() >> camera) & 1);
}

void CShownCameras::SetChannelReady(int channel, bool ready) {
  if (ValidCamera(channel)) m_bChannelReady[channel] = ready ? 1 : 0;
}

bool CShownCameras::ChannelReady(int channel) const { return ValidCamera(channel) && m_bChannelReady[channel] != 0; }

void CShownCameras::ClearChannelReady() {
  for (auto& r : m_bChannelReady) r = 0;
}
