// The display window's stand-in until the real display window is plugged in:
// the same layouts, pane cameras, single-camera view, modes and full screen,
// drawn as empty panes named after their cameras. No picture is shown. Like
// the display window it keeps what it shows in the application's
// CShownCameras.
//
// Threads: as the display window's (IDisplayWnd.h), the stand-in is driven
// on the GUI thread, which alone writes its state; its const queries are
// also read by the session's receive threads, so what it keeps of its own
// (main view shown, selected and pan/tilt cameras, full screen, the layout
// before it) is atomic. Mode, layout and pane cameras live in CShownCameras.
#pragma once
#include <QRect>
#include <array>
#include <atomic>

#include "platform/wnd/Wnd.h"
#include "protocol/DvrTypes.h"
#include "ui/frame/IDisplayWnd.h"
#include "video/codec/ShownCameras.h"

class CDisplayStandIn : public plat::CWnd, public IDisplayWnd {
 public:
  CDisplayStandIn();
  ~CDisplayStandIn() override;

  bool Create(QWidget* parent, IDisplayHost* host, UINT id) override;
  QWidget* Widget() override { return this; }

  int DisplayMode() const override { return m_pShown->DisplayMode(); }
  int Layout() const override { return m_pShown->Layout(); }
  int PaneCamera(int pane) const override;
  int MainViewCamera() const override { return m_pShown->MainViewCamera(); }
  bool IsMainViewShown() const override { return m_bMainView; }
  int SelectedCamera() const override { return m_nSelected; }
  int PanTiltCamera() const override { return m_nPanTilt; }
  bool IsFullScreen() const override { return m_bFullScreen; }
  int PreviousLayout() const override { return m_nPrevLayout; }

  void SetDisplayMode(int mode) override;
  void SetSelectedCamera(int camera) override;
  void SetMainViewCamera(int camera) override;
  void SetPanTiltCamera(int camera) override;
  void SetFullScreenFlag(bool on) override { m_bFullScreen = on; }
  void SetFullScreen() override;
  void LayoutPanes(int layout) override;
  void SetLayout(int camera, int layout) override;
  void AssignCamera(int camera, int pane) override;
  void ResetPanes() override;
  void ResetView() override;
  void LeaveDetailSearch() override;
  void ShowDetailSearch(int camera) override;
  void ClearPrintSelection() override {}
  void ClearLiveBusy() override {}

  // A click on layout pane i (-1: the main view).
  void SelectPane(int pane);
  // Layout pane i's rectangle in the window (empty when not shown).
  QRect PaneRect(int pane) const;
  QRect MainViewRect() const { return m_rcMain; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void ComputeRects();
  void DrawPane(QPainter& p, const QRect& r, int camera, bool selected, bool big);

  IDisplayHost* m_pHost = nullptr;
  // Mode, layout, pane cameras and main view: the application's model, or
  // the stand-in's own without an application.
  CShownCameras m_OwnShown;
  CShownCameras* m_pShown = &m_OwnShown;
  std::atomic<bool> m_bMainView{false};
  std::atomic<int> m_nSelected{0};
  std::atomic<int> m_nPanTilt{0};
  std::atomic<bool> m_bFullScreen{false};
  std::atomic<int> m_nPrevLayout{4};
  std::array<int, 16> m_savedPanes{};
  int m_nSavedMain = 0;
  bool m_bRestorePending = false;
  bool m_bGuard = false;
  std::array<QRect, 16> m_rcPane{};
  QRect m_rcMain;
  QRect m_rcView;
};
