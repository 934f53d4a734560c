// The video display as the main window sees it, and the main window as the
// display sees it.
//
// CDisplayWnd (the display window with its panes) implements IDisplayWnd; the
// main frame creates it through FrameParts::display and implements
// IDisplayHost for it. Until a display window is plugged in, the main frame
// uses a stand-in that keeps the same camera bookkeeping and draws empty
// panes (DisplayStandIn.h).
//
// Threads: the const queries are read by the session's receive threads (live
// requests, search frames) and must be safe from any thread (atomics). Every
// other operation runs on the GUI thread only.
#pragma once
#include "platform/WinTypes.h"
#include "protocol/DvrTypes.h"

class QWidget;
class IDisplayHost;

class IDisplayWnd {
 public:
  static constexpr UINT kChildId = 0xE900;

  virtual ~IDisplayWnd() = default;

  // Creates the window as a visible child of parent with an empty rectangle
  // (the frame places it); false when the window cannot be created.
  virtual bool Create(QWidget* parent, IDisplayHost* host, UINT id) = 0;
  virtual QWidget* Widget() = 0;

  // ---- state, safe to read from any thread ----
  // A DisplayMode (protocol/DvrTypes.h).
  virtual int DisplayMode() const = 0;
  // The current layout, 1 to 9.
  virtual int Layout() const = 0;
  // The camera of layout pane 0 to 15; -1 for none and for a pane outside.
  virtual int PaneCamera(int pane) const = 0;
  virtual int MainViewCamera() const = 0;
  virtual bool IsMainViewShown() const = 0;
  // The camera that search, detail search, playback and snapshots work on.
  virtual int SelectedCamera() const = 0;
  // The camera that the pan/tilt panels steer.
  virtual int PanTiltCamera() const = 0;
  virtual bool IsFullScreen() const = 0;
  // The layout that the single-camera view returns to.
  virtual int PreviousLayout() const = 0;

  // ---- GUI thread ----
  virtual void SetDisplayMode(int mode) = 0;
  virtual void SetSelectedCamera(int camera) = 0;
  virtual void SetMainViewCamera(int camera) = 0;
  virtual void SetPanTiltCamera(int camera) = 0;
  // The full-screen flag, set by its callers before SetFullScreen applies it.
  virtual void SetFullScreenFlag(bool on) = 0;
  virtual void SetFullScreen() = 0;
  // Places the panes of layout 1 to 9 in the current client area.
  virtual void LayoutPanes(int layout) = 0;
  // Switches to layout 1 to 9 (camera -1 for none); the single-camera view
  // (layout 1 from a larger one) remembers the layout it came from.
  virtual void SetLayout(int camera, int layout) = 0;
  // Camera 0 to 15 into layout pane 0 to 15, or into the main view with pane
  // -1; a camera outside 0 to 15 empties the pane; other panes are refused.
  virtual void AssignCamera(int camera, int pane) = 0;
  // Empties every pane and every stored picture.
  virtual void ResetPanes() = 0;
  // Back to live mode with the current (or remembered) layout, panes empty.
  virtual void ResetView() = 0;
  virtual void LeaveDetailSearch() = 0;
  // Enters the detail-search view of one camera (display mode 4, the
  // single-camera layout with it, its detail and thumbnail views).
  virtual void ShowDetailSearch(int camera) = 0;
  // Clears the print selection of the detail search's thumbnails.
  virtual void ClearPrintSelection() = 0;
  // Clears the flag that drops live pictures while one is drawn.
  virtual void ClearLiveBusy() = 0;
};

// What the display window calls of the main window (GUI thread only).
class IDisplayHost {
 public:
  virtual ~IDisplayHost() = default;
  virtual DWORD VendorCode() const = 0;
  // The channel panel: CChannelPanel::UpdateButtons and SelectChannel.
  virtual void UpdateChannelButtons(int layout) = 0;
  virtual void SelectChannel(int camera) = 0;
  // The layout menu shows a layout that the display chose by itself (the end
  // of the single-camera view): its button and page button pressed, every
  // other one released, all redrawn.
  virtual void ShowLayoutButtons(int layout) = 0;
  // The layout menu's live-requested flags: all cleared, then the camera's
  // set (-1: none).
  virtual void ResetLiveRequested(int camera) = 0;
  // The Rotation button's enabled flag follows the channel panel's page
  // buttons (never on a modem session).
  virtual void UpdateRotationButton() = 0;
  // CMainFrame::RequestLive (255: every shown camera).
  virtual void RequestLive(int camera) = 0;
  // CMainFrame::IsChannelShown.
  virtual bool IsChannelShown(int camera) const = 0;
  // CPanTiltMenu::Refresh, when the screen mode is 4 or 5.
  virtual void RefreshPanTilt() = 0;
  // The playback bar in use redraws its channel number and time line.
  virtual void RedrawPlaybackChannel() = 0;
  // The bottom bar's playback bar asks for search video at the search clock
  // (display mode 3 on an MPEG-4 server).
  virtual void RequestSearchFrameAtClock() = 0;
  // The MPEG-4 live manager checks that its camera is still shown.
  virtual void CheckMp4CameraVisible() = 0;
  // Full screen: hides (false) or shows the bottom bar, the right panel, the
  // logo window and, unless the session was lost, the date and time labels.
  virtual void ShowFramePanels(bool show) = 0;
};
