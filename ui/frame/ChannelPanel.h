// The bottom bar's channel panel: sixteen camera buttons and the previous and
// next page buttons that move the shown cameras by a page.
#pragma once
#include "ui/frame/FrameLogic.h"
#include "ui/kit/KitWnd.h"
#include "ui/kit/Skin.h"
#include "ui/kit/ToolTipWnd.h"

class CMainFrame;

class CChannelPanel : public CRegionWnd {
 public:
  static constexpr UINT kFirstCommand = 8030;
  static constexpr UINT kPreviousCommand = 8051;
  static constexpr UINT kNextCommand = 8052;

  explicit CChannelPanel(CMainFrame& frame);
  ~CChannelPanel() override;
  int OnCreate() override;

  void SelectChannel(int n);
  void UpdateButtons(int layout);
  void UpdateChannelCount();
  void PreviousPage();
  void NextPage();

  CSkinButton& Button(int n) { return m_buttons[n]; }
  CSkinButton& PreviousButton() { return m_previous; }
  CSkinButton& NextButton() { return m_next; }
  // Either page button enabled (more than one page).
  bool HasPages() const { return m_previous.m_bEnabled || m_next.m_bEnabled; }
  int ChannelCount() const { return m_nChannelCount; }
  void SetChannelCount(int count) { m_nChannelCount = framelogic::ClampCameraCount(count); }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  framelogic::PaneCameras Panes() const;
  // Puts a page's cameras into the panes and runs what follows a page change.
  void ShowPage(const framelogic::PageResult& page);

  CMainFrame& m_frame;
  CSkinButton m_buttons[16];
  CSkinButton m_previous;
  CSkinButton m_next;
  CSkinBitmap m_background;
  CToolTipWnd m_tooltip;
  CSkin m_skin;
  int m_nChannelCount = 0;
  bool m_bBusy = false;
};
