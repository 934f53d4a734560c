// The display window's state and its layout, camera and picture operations,
// without widgets: the window (CDisplayWnd) is a thin shell over it, and tests
// drive it with fake panes.
//
// Threads: every operation runs on the GUI thread. The state that the
// session's receive threads read (display mode, layout, pane cameras, main
// view) is kept in the application's CShownCameras, whose fields are
// atomics; IsCameraShownLive answers from them.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/WinTypes.h"
#include "protocol/DvrTypes.h"
#include "video/codec/ShownCameras.h"
#include "ui/video/DisplayInterfaces.h"
#include "ui/video/DisplayLayouts.h"

class DisplayModel {
 public:
  static constexpr int kCameras = 16;
  static constexpr int kPanes = display::kLayoutPanes;
  // Room of one stored picture: 720 x 576 pixels of 3 bytes.
  static constexpr size_t kStillSize = 1244160;

  // Pane kinds.
  enum PaneKind { kLayoutPane = 0, kThumbnail = 1, kMainViewPane = 2, kDetailPane = 3 };

  // One camera's stored picture (24-bit, bottom-up rows).
  struct Still {
    BYTE* bits = nullptr;
    BYTE status = 0;
    int64_t seconds = 0;
    int milliseconds = 0;
    int width = 320;
    int height = 240;
  };

  // mainPane and panes[16] are the panes' logic side; frame and context must
  // outlive the model; detail may be null (no detail search views).
  DisplayModel(IDisplayPane* mainPane, const std::array<IDisplayPane*, kPanes>& panes, IDisplayHost* frame,
               IDisplayContext* context);
  ~DisplayModel();
  DisplayModel(const DisplayModel&) = delete;
  DisplayModel& operator=(const DisplayModel&) = delete;

  void SetDetailViews(IDetailSearchViews* views) { m_pDetail = views; }
  // The display window's client size, used by LayoutPanes.
  void SetClientSize(int width, int height) {
    m_nClientWidth = width;
    m_nClientHeight = height;
  }
  int ClientWidth() const { return m_nClientWidth; }
  int ClientHeight() const { return m_nClientHeight; }

  // ---- state, readable from any thread ----
  int DisplayMode() const { return m_pShown->DisplayMode(); }
  int Layout() const { return m_pShown->Layout(); }
  int PaneCamera(int pane) const { return m_pShown->PaneCamera(pane); }
  int MainViewCamera() const { return m_pShown->MainViewCamera(); }
  bool IsMainViewShown() const { return m_bMainViewShown; }
  int SelectedCamera() const { return m_nSelectedCamera; }
  int PanTiltCamera() const { return m_nPanTiltCamera; }
  bool IsFullScreen() const { return m_bFullScreen; }
  int PreviousLayout() const { return m_nPreviousLayout; }
  bool RestorePending() const { return m_bRestorePending; }
  // Live view: the camera is in one of the layout's panes or in the main view.
  bool IsCameraShownLive(int camera) const;

  // ---- GUI thread ----
  void SetDisplayMode(int mode) { m_pShown->SetDisplayMode(mode); }
  void SetSelectedCamera(int camera) { m_nSelectedCamera = camera; }
  void SetMainViewCamera(int camera) { m_pShown->SetMainViewCamera(camera); }
  void SetPanTiltCamera(int camera) { m_nPanTiltCamera = camera; }
  void SetFullScreenFlag(bool on) { m_bFullScreen = on; }
  void SetThumbnailsOn(bool on) { m_bThumbnailsOn = on; }
  bool ThumbnailsOn() const { return m_bThumbnailsOn; }
  uint32_t ThumbnailMask() const { return m_nThumbnailMask; }
  void SetThumbnailMask(uint32_t mask) { m_nThumbnailMask = mask; }
  bool NewDetailPicture() const { return m_bNewDetailPicture; }
  void SetNewDetailPicture(bool on) { m_bNewDetailPicture = on; }

  // Places the panes for layout 1 to 9 in the client area.
  void LayoutPanes(int layout);
  // Switches to a layout (camera -1 for none); layout 1 from a larger one is
  // the single-camera view, which remembers where it came from.
  void SetLayout(int camera, int layout);
  // Camera 0 to 15 into layout pane 0 to 15, or into the main view with pane
  // -1; a camera outside 0 to 15 empties the layout pane.
  void AssignCamera(int camera, int pane);
  // A pane's click or its layout command.
  void SelectPane(int index, int kind);
  // Empties every pane and every stored picture.
  void ResetPanes();
  // Back to live mode with the current (or remembered) layout, panes empty.
  void ResetView();

  // The live picture path (after the hand-over to the GUI thread): stores
  // the picture and shows it in the panes of its camera. False when it was
  // dropped (not live mode, camera not present or not shown, bad size).
  bool StretchPane(int camera, const BYTE* bits, int width, int height);
  // The same for a decoded live picture: the panes and the camera's stored
  // picture hold it as it is; its pixels are copied into the store only when
  // someone reads the stored picture.
  bool ShowLivePicture(int camera, const LivePicture& picture);
  // The search picture path: stores the picture and shows it. False when it
  // was dropped.
  bool DrawFrame(int camera, BYTE status, int64_t seconds, int milliseconds, int timeZoneMinutes, int width, int height,
                 const BYTE* bits);

  const Still& StoredPicture(int camera) const;
  // Replaces a camera's stored picture without drawing it (detail search
  // takes a thumbnail back as the still). False for a bad camera or size.
  bool StorePicture(int camera, BYTE status, int64_t seconds, int milliseconds, int width, int height,
                    const BYTE* bits);

 private:
  // The camera's still store takes a picture (checked by the caller); its
  // live picture and pending logo go.
  Still& KeepStill(int camera, BYTE status, int64_t seconds, int milliseconds, int width, int height, const BYTE* bits);
  IDisplayPane& Pane(int i) { return *m_pPanes[i]; }
  void StoreLogoPictures();

  IDisplayPane* m_pMain;
  std::array<IDisplayPane*, kPanes> m_pPanes;
  IDisplayHost* m_pFrame;
  IDisplayContext* m_pContext;
  IDetailSearchViews* m_pDetail = nullptr;

  int m_nClientWidth = 0;
  int m_nClientHeight = 0;

  std::atomic<bool> m_bFullScreen{false};
  std::atomic<bool> m_bMainViewShown{false};
  // Mode, layout, pane cameras and main view: the application's shown
  // cameras when the context has them, else the model's own.
  CShownCameras m_OwnShown;
  CShownCameras* m_pShown = &m_OwnShown;
  std::atomic<int> m_nPanTiltCamera{0};
  std::atomic<int> m_nPreviousLayout{4};
  int m_nSavedMainCamera = 0;
  std::array<int, kPanes> m_nSavedPaneCamera{};
  std::atomic<int> m_nSelectedCamera{0};
  bool m_bNewDetailPicture = true;
  std::atomic<bool> m_bRestorePending{false};
  bool m_bThumbnailsOn = true;
  uint32_t m_nThumbnailMask = 0;
  bool m_bLayoutGuard = false;

  bool LiveAllowed(int camera, int width, int height) const;

  struct FreeBytes {
    void operator()(BYTE* p) const { std::free(p); }
  };
  std::unique_ptr<BYTE[], FreeBytes> m_pStillStore;  // from calloc
  // A camera's stored picture; a live picture not copied into it yet.
  mutable std::array<Still, kCameras> m_Still{};
  mutable std::array<LivePicture, kCameras> m_LiveStill{};
  // The logo that a camera's store holds but has not been copied into it
  // yet (copied when the picture is first asked for).
  std::vector<BYTE> m_logo;
  mutable std::array<bool, kCameras> m_bLogoPending{};
};
