// The strip under the display window: it holds the audio, clock and channel
// panels, the alarm-output bar, the layout menu, the configuration page bar
// and the playback bar (or, in the edition with vendor code 3, the calendar
// with its Calendar and Controls buttons), and places them by screen mode.
#pragma once
#include <memory>

#include "ui/frame/AlarmBar.h"
#include "ui/frame/AudioPanel.h"
#include "ui/frame/ChannelPanel.h"
#include "ui/frame/ClockPanel.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/LayoutMenu.h"
#include "ui/kit/KitWnd.h"
#include "ui/kit/Skin.h"
#include "ui/kit/ToolTipWnd.h"

class CMainFrame;

class CBottomBar : public CRegionWnd {
 public:
  static constexpr UINT kSetupCommand = 8198;
  static constexpr UINT kCalendarCommand = 8308;
  static constexpr UINT kControlsCommand = 8309;

  explicit CBottomBar(CMainFrame& frame);
  ~CBottomBar() override;
  int OnCreate() override;

  void SetMode(int mode);
  void EnableControls(bool on);
  void ShowCalendar();
  void ShowControls();

  CAudioPanel& AudioPanel() { return m_audio; }
  CClockPanel& ClockPanel() { return m_clock; }
  CChannelPanel& ChannelPanel() { return m_channels; }
  CAlarmBar& AlarmBar() { return m_alarm; }
  CLayoutMenu& LayoutMenu() { return m_layout; }
  // The configuration page bar and (but in the edition with the calendar)
  // the playback bar, hidden in live mode: each is made, hidden, the first
  // time it is asked for or a mode shows it.
  IConfigMenuPanel* PageBar();
  IConfigMenuPanel* PageBarIfMade() { return m_pPageBar.get(); }
  IPlaybackBar* PlaybackBar();
  IPlaybackBar* PlaybackBarIfMade() { return m_pPlayback.get(); }
  ICalendarWnd* Calendar() { return m_pCalendar.get(); }
  CSkinButton& SetupButton() { return m_setup; }
  CSkinButton& CalendarButton() { return m_calendarButton; }
  CSkinButton& ControlsButton() { return m_controlsButton; }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool FixedLayout() const;
  bool PlaybackBarLater() const;

  CMainFrame& m_frame;
  CSkinBitmap m_backgrounds[4];
  CAudioPanel m_audio;
  std::unique_ptr<IConfigMenuPanel> m_pPageBar;
  CClockPanel m_clock;
  CChannelPanel m_channels;
  CAlarmBar m_alarm;
  CLayoutMenu m_layout;
  std::unique_ptr<IPlaybackBar> m_pPlayback;
  std::unique_ptr<ICalendarWnd> m_pCalendar;
  CSkin m_skin;
  CSkinButton m_setup;
  CSkinButton m_calendarButton;
  CSkinButton m_controlsButton;
  CToolTipWnd m_tooltip;
  bool m_bCreated = false;  // OnCreate ran: the bars made later may be made
};
