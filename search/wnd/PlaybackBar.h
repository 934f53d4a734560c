// The search playback bar: Play, BackPlay, First, PreviousFrame, NextFrame,
// Last and Stop, hour, minute and camera steppers, the speed list, the
// search time and camera boxes, the time slider and the 24-hour record
// timeline of the current camera.
//
// Server types other than 9 play frame by frame: the bar queues search
// requests and, while playing, repeats a step on every tick of its step
// timer once the server answered the previous one. Server type 9 drives the
// sixteen MPEG-4 players through the frame's IMp4Control with its own frame
// timer and moves the decoder's play clock.
//
// Three bars exist (bottom bar, right panel, the bottom calendar strip); the
// main frame drives one, the active bar. Everything runs on the GUI thread.
#pragma once
#include <QComboBox>
#include <array>
#include <string>

#include "search/wnd/SearchViews.h"
#include "search/core/PlaybackLogic.h"
#include "ui/frame/FrameParts.h"
#include "ui/kit/Skin.h"
#include "ui/kit/ToolTipWnd.h"

class IFrameServices;

class CPlaybackBar : public CRegionWnd, public IPlaybackBar {
 public:
  enum Command : UINT {
    kPlay = 8177,
    kFastPlay = 8178,
    kBackPlay = 8179,
    kFirst = 8180,
    kPrevFrame = 8181,
    kNextFrame = 8182,
    kLast = 8183,
    kStop = 8184,
    kHourUp = 8185,
    kHourDown = 8186,
    kMinuteUp = 8187,
    kMinuteDown = 8188,
    kChannelUp = 8191,
    kChannelDown = 8192,
    kSpeedList = 8197,
  };
  enum Timer : UINT { kStepTimer = 1, kMinuteUpTimer = 11, kMinuteDownTimer = 12, kFrameTimer = 15, kStartTimer = 19 };
  // Skin elements of the buttons (also their index in Button()).
  enum Element : int {
    kElPlay = 0,
    kElFastPlay,
    kElBackPlay,
    kElFirst,
    kElPrev,
    kElNext,
    kElLast,
    kElStop,
    kElHourUp,
    kElHourDown,
    kElMinuteUp,
    kElMinuteDown,
    kElChannelUp,
    kElChannelDown,
    kButtons
  };

  CPlaybackBar(CSearchViews& views, IFrameServices& frame);
  ~CPlaybackBar() override;
  int OnCreate() override;

  // ---- IPlaybackBar ----
  CRegionWnd& Window() override { return *this; }
  void EnableButtons(bool on) override;
  void DisableStepButtons() override;
  void ReleasePlayButtons() override;
  void PressStop() override;
  void KillPlayTimer() override;
  void OnStop() override;
  void DrawChannel() override;
  void DrawTimeline() override;
  void RequestFrame(int step, int year, int month, int day, int hour, int minute) override;
  void RequestFrameAtSearchClock() override;
  void DrawSearchTime() override;
  void DrawSeconds() override;
  void SyncSlider() override;
  int PlayState() const override { return m_nPlayState; }
  bool PlayLit() const override;
  int PlayDirection() const override { return m_nPlayDirection; }
  void SetPlayDirection(int direction) override { m_nPlayDirection = direction; }
  int Mp4PlayMode() const override { return m_nMp4PlayMode; }
  float SecondsShown() const override { return m_fSeconds; }
  void SetSecondsShown(float seconds) override { m_fSeconds = seconds; }

  // ---- commands ----
  void OnPlay();
  void OnBackPlay();
  void OnFirst();
  void OnLast();
  void OnPrevFrame();
  void OnNextFrame();
  void OnHourUp();
  void OnHourDown();
  void OnMinuteUp();
  void OnMinuteDown();
  void OnChannelUp();
  void OnChannelDown();
  // The speed list's choice changed to item index.
  void OnSpeedChange(int index);
  void OnSliderRelease();
  void OnFrameTimer();
  // The time the pending minute steps would give, in the hour and minute boxes.
  void DrawStepTime();

  // ---- queries ----
  uint32_t GetPlayChannelMask();
  // The search clock's date with the earliest (latest) recorded minute of
  // the search calendar's day map; a day without one gives 24:00 (00:00).
  playback::SearchTime GetFirstRecordTime() const;
  playback::SearchTime GetLastRecordTime() const;
  const playback::Timeline& TimelineGeometry() const { return m_timeline; }
  int PendingMinuteSteps() const { return m_nPendingMinutes; }
  CSkinButton& Button(int element) { return m_buttons[static_cast<size_t>(element)]; }
  CTrackSlider& TimeSlider() { return m_slider; }
  QComboBox& SpeedList() { return m_speed; }
  // What the four boxes show.
  std::string HourText() const { return m_strHour; }
  std::string MinuteText() const { return m_strMinute; }
  std::string SecondsText() const { return m_strSeconds; }
  std::string ChannelText() const { return m_strChannel; }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(uintptr_t id) override;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  CDvrClientApp& App() { return m_views.App(); }
  const CDvrClientApp& App() const { return m_views.App(); }
  bool Edition3() const;
  bool Mp4Server() const;
  IMp4Control* Mp4() const;
  int CurrentCamera() const;
  // The display window's layout, 1 to 9.
  int DisplayLayout() const;
  // 1 + the active bar's MPEG-4 speed choice.
  int PlaybackSpeed() const;
  void Light(int element, bool lit);
  void SetBoxes(const std::string& hour, const std::string& minute);
  void RequestAtClock(int step);
  void StopMp4();
  playback::SearchTime RecordTime(bool last) const;
  void InvalidateBufferingStrip();

  CSearchViews& m_views;
  IFrameServices& m_frame;
  CSkin m_skin;
  CSkinBitmap m_background;
  std::array<CSkinButton, kButtons> m_buttons;
  std::array<CSkinLabel, 4> m_labels;  // hour, minute, seconds, camera
  bool m_bLabels = false;
  CTrackSlider m_slider;
  QComboBox m_speed;
  CToolTipWnd m_tips;
  playback::Timeline m_timeline;
  int m_nPlayState = playback::kStopped;
  int m_nPlayDirection = 0;
  int m_nMp4PlayMode = 0;
  int m_nPendingMinutes = 0;
  float m_fSeconds = 0.0f;
  std::string m_strHour = "00", m_strMinute = "00", m_strSeconds = "0.00", m_strChannel = "01";
};
