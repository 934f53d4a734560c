// The bottom bar's layout menu: the buttons of the nine layouts, the pop-up
// and rotation toggles, full screen and, in the edition with vendor code 3,
// the page buttons of the 2X2 and 3X3 layouts. SelectLayout is the one way
// the rest of the client changes the layout.
#pragma once
#include <array>
#include <atomic>

#include "ui/frame/FrameLogic.h"
#include "ui/kit/KitWnd.h"
#include "ui/kit/Skin.h"
#include "ui/kit/ToolTipWnd.h"

class CMainFrame;

class CLayoutMenu : public CRegionWnd {
 public:
  static constexpr UINT kRotationTimer = 1;
  static constexpr UINT kPopupTimer = 2;

  explicit CLayoutMenu(CMainFrame& frame);
  ~CLayoutMenu() override;
  int OnCreate() override;
  void SetTooltips();

  // Layout 1 to 9; any other number is refused.
  void SelectLayout(int layout);
  // Stops a running rotation (timer, flag, button).
  void StopRotation();
  void ToggleRotation();
  void TogglePopup();
  void ToggleFullScreen();
  // One tick of the rotation timer.
  void Rotate();
  // The buttons show a layout that the display chose (pressed flags only).
  void ShowLayoutButtons(int layout);
  // The single-camera view chosen from the channel panel: 1X1 lit, the other
  // layouts unlit (Popup keeps its state), the page buttons unlit.
  void ShowSingleCameraButtons();
  void UpdateRotationButton();

  // The live-requested flags, kept in the application's shown cameras (any
  // thread).
  void MarkLiveRequested(int camera);
  void ClearLiveRequested();
  bool LiveRequested(int camera) const;

  CSkinButton& Button(int i) { return m_buttons[static_cast<size_t>(i)]; }
  int FirstPageChannel() const { return m_nFirstPageChannel; }
  void SetFirstPageChannel(int c) { m_nFirstPageChannel = c; }
  int PopupCountdown() const { return m_nPopupCountdown; }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(uintptr_t id) override;
  void OnCommand(UINT id);

  // The rotation through the pages of cameras runs.
  bool Rotating() const { return m_bRotation != 0; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void RedrawAll();
  framelogic::PaneCameras Panes() const;

  CMainFrame& m_frame;
  std::atomic<int> m_bRotation{0};
  std::array<CSkinButton, framelogic::kLayoutButtons> m_buttons;
  CSkinBitmap m_searchBackground;
  CSkinBitmap m_liveBackground;
  int m_nPopupCountdown = -1;
  CToolTipWnd m_tooltip;
  CSkin m_skin;
  int m_nFirstPageChannel = -1;
};
