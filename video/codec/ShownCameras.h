// What the display shows, as the receive threads see it: the display mode,
// the layout, the cameras of the layout's panes and of the main view, and
// the configuration page that shows a live picture with its camera; beside
// them the layout menu's live-requested marks and the search layout's
// per-channel ready flags.
//
// The display window (and the page bar) write it on the GUI thread; the
// request pacer asks it which cameras to keep requesting, the decoder reads
// and sets the ready flags, on any thread. Every field is an atomic, so a
// reader never calls into a window.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>

class CShownCameras {
 public:
  static constexpr int kCameras = 16;

  CShownCameras();

  // ---- the display window (GUI thread) ----
  // A display window takes the model over: live mode, layout 4, pane i
  // showing camera i, main view camera 0, no live page.
  void Claim(const void* display);
  // The display window goes: nothing is shown any more, unless another
  // window has claimed the model since.
  void Release(const void* display);
  void SetDisplayMode(int mode) { m_nDisplayMode = mode; }
  void SetLayout(int layout) { m_nLayout = layout; }
  // Camera -1 for none; panes outside 0 to 15 are ignored.
  void SetPaneCamera(int pane, int camera);
  void SetMainViewCamera(int camera) { m_nMainCamera = camera; }
  // The family's live-image page and its camera while that page is shown;
  // page and camera -1 otherwise (the page bar). Both change at once.
  void SetLivePage(int page, int camera);

  // ---- readers (any thread) ----
  int DisplayMode() const { return m_nDisplayMode; }
  int Layout() const { return m_nLayout; }
  // -1 for none and for a pane outside 0 to 15.
  int PaneCamera(int pane) const;
  int MainViewCamera() const { return m_nMainCamera; }
  // The live page's camera and index, -1 while no such page is shown.
  int PageCamera() const;
  int LivePage() const;
  // The index of the live page while it shows camera, -1 otherwise.
  int LivePageOf(int camera) const;
  // Live mode: the camera is in one of the layout's panes or in the main
  // view of a layout that has one. Configuration: the live page shows it.
  // Whether the server has the camera is the caller's to check.
  bool IsShown(int camera) const;
  // The camera is in one of the first paneCount panes of the layout.
  bool IsInPanes(int camera, int paneCount) const;

  // ---- the layout menu's live-requested marks ----
  void MarkLiveRequested(int camera);
  void ClearLiveRequested();
  bool LiveRequested(int camera) const;

  // ---- the search layout's ready flags: the channel may be drawn in search ----
  void SetChannelReady(int channel, bool ready);
  bool ChannelReady(int channel) const;
  void ClearChannelReady();

 private:
  std::atomic<const void*> m_pDisplay{nullptr};
  std::atomic<int> m_nDisplayMode{0};
  std::atomic<int> m_nLayout{4};
  std::array<std::atomic<int>, kCameras> m_nPaneCamera;
  std::atomic<int> m_nMainCamera{0};
  // (page + 1) << 16 | (camera + 1): the two read together.
  std::atomic<uint32_t> m_nLivePage{0};
  std::atomic<uint32_t> m_nLiveRequested{0};
  std::array<std::atomic<uint8_t>, kCameras> m_bChannelReady;
};
