/*
 * Turns button clicks, the slider and the speed list into requests for recorded pictures at the
 * shared search clock, and draws that clock with the selected camera's day of recordings. Commands
 * reach their handlers through OnMessage; the clock and step handlers stop playback, then change
 * the clock or direction, and end in RequestFrame. From there the way splits: a request is queued
 * for the server, or, for servers with MPEG-4 streams, the IMp4Control is driven directly.
 * Continuous play lives in timers handled by OnTimer: one asks for the next step, another pulls
 * frames. OnCreate has to run first, because it sets the timeline width by which slider positions
 * and minutes are converted.
 */
#include "search/wnd/PlaybackBar.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <cstdio>
#include <ctime>

#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "protocol/RecordCodes.h"
#include "search/wnd/SearchDrawing.h"
#include "session/DvrClientApp.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"

namespace {

// A button's fixed data. The repeat flag is passed to the skin as 1 or 0 and is set for the
// buttons that step a frame, the clock or the camera.
struct ButtonSpec {
  const char* caption;
  UINT command;
  bool repeat;
  const char* tip;  // [TT_Bottom] key
};
// The row order is a contract: OnCreate uses the row number as the skin's element number and as
// the index into m_buttons, which the kEl constants also index. Moving a row without its constant
// would light and enable the wrong button.
const ButtonSpec kButtonSpecs[CPlaybackBar::kButtons] = {
    {"Play", CPlaybackBar::kPlay, false, "Play"},
    {"FPlay", CPlaybackBar::kFastPlay, false, "FastPlay"},
    {"BPlay", CPlaybackBar::kBackPlay, false, "BackPlay"},
    {"First", CPlaybackBar::kFirst, false, "First"},
    {"Prev", CPlaybackBar::kPrevFrame, true, "PreviousFrame"},
    {"Next", CPlaybackBar::kNextFrame, true, "NextFrame"},
    {"Last", CPlaybackBar::kLast, false, "Last"},
    {"stop", CPlaybackBar::kStop, false, "Stop"},
    {"HUP", CPlaybackBar::kHourUp, true, "HourUp"},
    {"HD", CPlaybackBar::kHourDown, true, "HourDown"},
    {"MUP", CPlaybackBar::kMinuteUp, true, "MinuteUp"},
    {"MD", CPlaybackBar::kMinuteDown, true, "MinuteDown"},
    {"CUP", CPlaybackBar::kChannelUp, true, "ChannelUp"},
    {"CD", CPlaybackBar::kChannelDown, true, "ChannelDown"},
};

// The boxes the bar draws itself when its skin has no labels: rectangle and
// the text's centre and top, for the other editions and for edition 3.
struct BoxSpec {
  timebar::Box rect;
  int x, y;
};
// First index 1 is edition 3, 0 the others; the second is hour, minute, seconds, channel, the same
// order as the texts in paintEvent.
const BoxSpec kBoxes[2][4] = {
    {{{21, 31, 53, 50}, 38, 33},
     {{67, 31, 96, 50}, 82, 33},
     {{115, 31, 162, 50}, 139, 33},
     {{180, 31, 217, 50}, 200, 33}},
    {{{30, 18, 59, 37}, 45, 20}, {{74, 18, 102, 37}, 92, 20}, {{30, 42, 70, 61}, 52, 44}, {{74, 42, 102, 61}, 92, 44}},
};

// The buttons that step through recordings, which need a position first.
const int kStepElements[6] = {CPlaybackBar::kElPlay, CPlaybackBar::kElBackPlay, CPlaybackBar::kElFirst,
                              CPlaybackBar::kElPrev, CPlaybackBar::kElNext,     CPlaybackBar::kElLast};

}  // namespace

CPlaybackBar::CPlaybackBar(CSearchViews& views, IFrameServices& frame) : m_views(views), m_frame(frame) {
  // Qt no longer clears the background before painting, so paintEvent has to cover the whole
  // widget itself, which its first fill does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The search clock starts at today 00:00.
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // The C library counts years from 1900 and months from 0, so January arrives as 0 and is stored
  // as 1.
  TheSearchClock().Set(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 0, 0);
}

CPlaybackBar::~CPlaybackBar() = default;

bool CPlaybackBar::Edition3() const { return App().Edition().remoteBackup; }

bool CPlaybackBar::Mp4Server() const { return App().Server().Traits().mp4Streams; }

IMp4Control* CPlaybackBar::Mp4() const { return &m_frame.Mp4(); }

// Zero-based camera number, or -1 while there is no display window. Callers have to cope with -1:
// the channel buttons wrap it to a real camera and paintEvent then draws no recordings.
int CPlaybackBar::CurrentCamera() const {
  IDisplayWnd* d = m_frame.Display();
  return d ? d->SelectedCamera() : -1;
}

int CPlaybackBar::DisplayLayout() const {
  IDisplayWnd* d = m_frame.Display();
  return d ? d->Layout() : App().Layout();
}

// Takes the mode of the active bar, which need not be this object, and falls back to its own when
// none is active. Mode 0 is speed 1, mode 3 is speed 4.
int CPlaybackBar::PlaybackSpeed() const {
  IPlaybackBar* bar = CSearchViews::ActiveBar();
  return 1 + (bar ? bar->Mp4PlayMode() : m_nMp4PlayMode);
}

int CPlaybackBar::OnCreate() {
  m_skin.Open(plat::ProgramFolder(), "Data09", this);
  for (int e = 0; e < kButtons; ++e)
    m_skin.CreateButton(kButtonSpecs[e].caption, static_cast<DWORD>(e), 0, kButtonSpecs[e].repeat ? 1 : 0,
                        m_buttons[static_cast<size_t>(e)], kButtonSpecs[e].command);
  m_skin.LoadSlider(14, 15, 16, m_slider);
  m_skin.LoadBitmap(17, m_background);
  const bool ed3 = Edition3();
  SkinRect timeline;
  // The skin numbers differ by edition: elsewhere 19 to 22 are the four text labels and 23 the
  // timeline, while in edition 3 element 19 is the timeline and no labels are made.
  if (!ed3) {
    for (int i = 0; i < 4; ++i) m_skin.CreateLabel(static_cast<DWORD>(19 + i), m_labels[static_cast<size_t>(i)]);
    // The first label stands for all four: if it was not created, the bar paints all the boxes
    // itself.
    m_bLabels = m_labels[0].m_bCreated != 0;
    m_skin.GetRect(23, timeline);
  } else {
    m_skin.GetRect(19, timeline);
  }
  const timebar::Box rect{timeline.left, timeline.top, timeline.right, timeline.bottom};
  // A skin without the timeline element hands over a box of -1s instead of whatever the lookup
  // left in timeline.
  m_timeline = playback::TimelineFor(m_skin.Find(ed3 ? 19 : 23) ? rect : timebar::Box{-1, -1, -1, -1}, ed3);
  // The slider counts in timeline pixels, not minutes, so the width must be known before this
  // call.
  m_slider.SetRange(0, m_timeline.width);
  // Without a combo box in the skin, a plain list is placed by hand so the speed can still be
  // chosen.
  if (!m_skin.CreateComboBox(18, m_speed, kSpeedList, 0)) {
    m_speed.setParent(this);
    m_speed.setGeometry(179, 55, 52, 20);
    m_speed.setEditable(false);
  }
  for (int i = 1; i <= 10; ++i) {
    const std::string item =
        ed3 ? searchdraw::Text("TT_Search", "Speed" + std::to_string(i), "Play x " + std::to_string(i))
            : "x " + std::to_string(i);
    m_speed.addItem(QString::fromStdString(item));
  }
  m_speed.setCurrentIndex(0);
  m_speed.show();
  // The activated signal comes from a choice by the user, not from setCurrentIndex, so setting up
  // the list does not call OnSpeedChange.
  QObject::connect(&m_speed, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { OnSpeedChange(i); });
  m_tips.Create(this);
  for (int e = 0; e < kButtons; ++e)
    m_tips.AddTool(&m_buttons[static_cast<size_t>(e)], searchdraw::Text("TT_Bottom", kButtonSpecs[e].tip));
  Button(kElChannelUp).show();
  Button(kElChannelDown).show();
  // The filter lets this bar see press and release of the minute buttons, which it needs to time
  // how long one is held.
  Button(kElMinuteUp).installEventFilter(this);
  Button(kElMinuteDown).installEventFilter(this);
  Light(kElStop, true);
  DrawSearchTime();
  DrawSeconds();
  DrawChannel();
  return 0;
}

// ---- buttons -------------------------------------------------------------------

void CPlaybackBar::Light(int element, bool lit) {
  // The pressed look is also state: PlayLit, OnPlay and OnBackPlay read it to tell whether that
  // direction is already running.
  CSkinButton& b = Button(element);
  b.m_bPressed = lit ? 1 : 0;
  b.Redraw();
}

bool CPlaybackBar::PlayLit() const { return m_buttons[kElPlay].m_bPressed != 0; }

void CPlaybackBar::EnableButtons(bool on) {
  for (int e = 0; e < kButtons; ++e) {
    // FastPlay is left as it is in both directions, so enabling the bar does not make it
    // clickable.
    if (e == kElFastPlay) continue;
    Button(e).m_bEnabled = on ? 1 : 0;
    Button(e).Redraw();
  }
}

void CPlaybackBar::DisableStepButtons() {
  for (int e : kStepElements) {
    Button(e).m_bEnabled = 0;
    Button(e).Redraw();
  }
}

// Clears Play, BackPlay and Stop together, so a caller that lights one of them afterwards leaves
// exactly that one lit.
void CPlaybackBar::ReleasePlayButtons() {
  for (int e : {kElPlay, kElBackPlay, kElStop})
    if (Button(e).m_bPressed) Light(e, false);
}

void CPlaybackBar::PressStop() { Light(kElStop, true); }

void CPlaybackBar::KillPlayTimer() { KillTimer(kStepTimer); }

LRESULT CPlaybackBar::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_TRACK_RELEASED) {
    OnSliderRelease();
    return 0;
  }
  // Grabbing the slider stops playback at once, so no timer keeps asking for pictures during the
  // drag; the request for the new position goes out on release.
  if (msg == WM_TRACK_PRESSED) {
    OnStop();
    return 0;
  }
  if (msg != plat::WM_COMMAND) return 0;
  // The command number sits in the low 16 bits of wParam; the upper bits are dropped before the
  // comparison.
  switch (static_cast<UINT>(wParam & 0xFFFF)) {
    case kPlay:
      OnPlay();
      break;
    case kBackPlay:
      OnBackPlay();
      break;
    case kFirst:
      OnFirst();
      break;
    case kPrevFrame:
      OnPrevFrame();
      break;
    case kNextFrame:
      OnNextFrame();
      break;
    case kLast:
      OnLast();
      break;
    case kStop:
      OnStop();
      break;
    case kHourUp:
      OnHourUp();
      break;
    case kHourDown:
      OnHourDown();
      break;
    case kMinuteUp:
      OnMinuteUp();
      break;
    case kMinuteDown:
      OnMinuteDown();
      break;
    case kChannelUp:
      OnChannelUp();
      break;
    case kChannelDown:
      OnChannelDown();
      break;
    default:  // FastPlay does nothing
      break;
  }
  return 0;
}

bool CPlaybackBar::eventFilter(QObject* watched, QEvent* e) {
  // A held minute button counts its own minutes every 500 ms.
  const bool up = watched == &Button(kElMinuteUp), down = watched == &Button(kElMinuteDown);
  if (up || down) {
    const UINT timer = up ? kMinuteUpTimer : kMinuteDownTimer;
    if (e->type() == QEvent::MouseButtonPress) {
      // Counting starts afresh with each press. Release ends the timer but keeps the count, which
      // OnMinuteUp or OnMinuteDown takes over and clears.
      m_nPendingMinutes = 0;
      SetTimer(timer, 500);
    } else if (e->type() == QEvent::MouseButtonRelease) {
      KillTimer(timer);
    }
  }
  return CRegionWnd::eventFilter(watched, e);
}

// ---- play commands -----------------------------------------------------------

void CPlaybackBar::StopMp4() {
  if (IMp4Control* mp4 = Mp4()) {
    mp4->StopAll();
    mp4->StopAudio();
  }
  KillTimer(kFrameTimer);
  // The start timer has to go as well: if it were left running, it would start the frame timer
  // after playback had been stopped.
  KillTimer(kStartTimer);
}

void CPlaybackBar::OnStop() {
  if (Mp4Server())
    StopMp4();
  else
    KillTimer(kStepTimer);
  ReleasePlayButtons();
  Light(kElStop, true);
  m_nPlayState = playback::kStopped;
  // The direction falls back to 0 here, so a handler that needs one must set it after calling
  // OnStop, as OnPrevFrame and OnNextFrame do.
  m_nPlayDirection = 0;
}

void CPlaybackBar::OnPlay() {
  // A second click on a lit Play changes nothing. Restarting therefore takes OnStop first, which
  // puts the light out.
  if (PlayLit()) return;
  KillTimer(kStepTimer);
  ReleasePlayButtons();
  Light(kElPlay, true);
  m_nPlayState = playback::kPlayingForward;
  m_nPlayDirection = 1;
  // Without MPEG-4 no picture is requested here; the step timer does so on its ticks, at the
  // user's interval after clamping.
  if (!Mp4Server()) {
    SetTimer(kStepTimer, static_cast<UINT>(playback::ClampInterval(App().Settings().SearchTimerInterval())));
    return;
  }
  IMp4Control* mp4 = Mp4();
  if (mp4) mp4->PlayForward(GetPlayChannelMask());
  const playback::Mp4Timer t = playback::PlayTimer(PlaybackSpeed(), DisplayLayout());
  // When PlayTimer asks for a delayed start, audio is started and frames are first pulled after 2
  // seconds, then every 30 ms. Otherwise the frame timer starts right away at the period given for
  // this speed and layout.
  if (t.startTimer) {
    if (mp4 && mp4->StartAudio()) mp4->ResumeAudio();
    SetTimer(kStartTimer, 2000);
  } else {
    SetTimer(kFrameTimer, static_cast<UINT>(t.frameMs));
  }
}

// Mirrors OnPlay with direction -1, but starts no audio, has no start delay, and its frame period
// does not depend on speed or layout.
void CPlaybackBar::OnBackPlay() {
  if (Button(kElBackPlay).m_bPressed) return;
  KillTimer(kStepTimer);
  ReleasePlayButtons();
  Light(kElBackPlay, true);
  m_nPlayState = playback::kPlayingBackward;
  m_nPlayDirection = -1;
  if (!Mp4Server()) {
    SetTimer(kStepTimer, static_cast<UINT>(playback::ClampInterval(App().Settings().SearchTimerInterval())));
    return;
  }
  if (IMp4Control* mp4 = Mp4()) mp4->PlayBackward(GetPlayChannelMask());
  SetTimer(kFrameTimer, static_cast<UINT>(playback::BackPlayTimer().frameMs));
}

void CPlaybackBar::RequestAtClock(int step) {
  const SearchClock& c = TheSearchClock();
  RequestFrame(step, c.year, c.month, c.day, c.hour, c.minute);
}

void CPlaybackBar::OnPrevFrame() {
  OnStop();
  KillTimer(kStepTimer);
  m_nPlayState = playback::kStopped;
  // Set after OnStop, which zeroed it; RequestFrame derives the direction it gives the MPEG-4
  // control from this value.
  if (Mp4Server()) m_nPlayDirection = -1;
  RequestAtClock(playback::kPrevious);
}

void CPlaybackBar::OnNextFrame() {
  OnStop();
  KillTimer(kStepTimer);
  m_nPlayState = playback::kStopped;
  if (Mp4Server()) m_nPlayDirection = 1;
  RequestAtClock(playback::kNext);
}

void CPlaybackBar::OnFirst() {
  OnStop();
  KillTimer(kStepTimer);
  m_nPlayState = playback::kStopped;
  RequestAtClock(playback::kFirst);
}

void CPlaybackBar::OnLast() {
  OnStop();
  KillTimer(kStepTimer);
  m_nPlayState = playback::kStopped;
  RequestAtClock(playback::kLast);
}

// ---- the clock -------------------------------------------------------------------

namespace {
// Common path of the hour and minute buttons: stop, change the time of day, show it, move the
// slider, then request the picture. The clock must be written before the last three steps, since
// they read it. The date is not touched, so a step past midnight stays on the same day.
template <class F>
void ChangeClock(CPlaybackBar& bar, F change) {
  bar.OnStop();
  SearchClock& c = TheSearchClock();
  const playback::TimeOfDay t = change(playback::TimeOfDay{c.hour, c.minute});
  c.hour = t.hour;
  c.minute = t.minute;
  bar.DrawSearchTime();
  bar.SyncSlider();
  bar.RequestFrameAtSearchClock();
}
}  // namespace

void CPlaybackBar::OnHourUp() { ChangeClock(*this, playback::HourUp); }

void CPlaybackBar::OnHourDown() { ChangeClock(*this, playback::HourDown); }

// Takes the minutes counted while the button was held and clears them before the clock changes.
// Held for 1.7 seconds, the 500 ms timer has fired about three times, so MinuteUp gets 3; a short
// click gives 0.
void CPlaybackBar::OnMinuteUp() {
  const int pending = m_nPendingMinutes;
  m_nPendingMinutes = 0;
  ChangeClock(*this, [pending](playback::TimeOfDay t) { return playback::MinuteUp(t, pending); });
}

// Here the held count is negative, for example -3 after three ticks, because OnTimer counts down
// for this button.
void CPlaybackBar::OnMinuteDown() {
  const int pending = m_nPendingMinutes;
  m_nPendingMinutes = 0;
  ChangeClock(*this, [pending](playback::TimeOfDay t) { return playback::MinuteDown(t, pending); });
}

void CPlaybackBar::OnSliderRelease() {
  OnStop();
  const int minutes = playback::MinuteAtSlider(m_slider.GetPos(), m_timeline.width);
  SearchClock& c = TheSearchClock();
  // Splits the minute of the day: 805 becomes 13:25.
  c.hour = minutes / 60;
  c.minute = minutes % 60;
  DrawSearchTime();
  // Puts the slider back on the position that belongs to the whole minute, since a pixel position
  // need not match one exactly.
  SyncSlider();
  RequestAtClock(playback::kGoto);
}

void CPlaybackBar::OnChannelUp() {
  const int count = App().Server().CameraCount();
  if (count <= 0) return;  // no camera to step to
  const int current = CurrentCamera();
  // Wraps at the end: with 16 cameras, 15 goes to 0. No selection (-1) also goes to 0.
  const int next = current + 1 >= count || current < 0 ? 0 : current + 1;
  m_frame.SelectChannel(next);
  DrawChannel();
  DrawTimeline();
  update(QRect(13, 20, 210, 6));
}

void CPlaybackBar::OnChannelDown() {
  const int count = App().Server().CameraCount();
  if (count <= 0) return;
  const int current = CurrentCamera();
  // Wraps the other way: with 16 cameras, 0 goes to 15, as do -1 and a number beyond the count.
  const int next = current - 1 < 0 || current >= count ? count - 1 : current - 1;
  m_frame.SelectChannel(next);
  DrawChannel();
  DrawTimeline();
  update(QRect(13, 20, 210, 6));
}

void CPlaybackBar::OnSpeedChange(int index) {
  if (!Mp4Server()) return;  // the speed list is for MPEG-4 search only
  const int mode = playback::Mp4ModeOfSpeedItem(index);
  if (mode == m_nMp4PlayMode) return;
  m_nMp4PlayMode = mode;
  // The timer was picked for the old speed, so forward play is restarted. Backward play goes on,
  // as its timer does not depend on the speed.
  if (PlayLit()) {
    OnStop();
    OnPlay();
  }
}

// ---- requests --------------------------------------------------------------------

void CPlaybackBar::RequestFrameAtSearchClock() { RequestAtClock(playback::kGoto); }

// Every picture request passes through here. An invalid time is dropped before anything changes,
// so the buttons and any running playback stay as they are.
void CPlaybackBar::RequestFrame(int step, int year, int month, int day, int hour, int minute) {
  // A clock the detail view could not set, or a date off the calendar, asks for nothing.
  if (!playback::IsValid({year, month, day, hour, minute})) return;
  const uint32_t mask = GetPlayChannelMask();
  const int speed = PlaybackSpeed();
  if (step == playback::kPlayStep) step = playback::kNext;
  CDvrClientApp& app = App();
  // A position is known from the first go-to on: the step buttons work.
  if (step == playback::kGoto)
    for (int e : kStepElements)
      if (!Button(e).m_bEnabled) {
        Button(e).m_bEnabled = 1;
        Button(e).Redraw();
      }
  if (!Mp4Server()) {
    app.QueuePlaybackRequest(0, kThisServer, app.Search().Id(), step, mask, static_cast<uint8_t>(speed),
                             static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day),
                             static_cast<uint16_t>(hour), static_cast<uint16_t>(minute));
    return;
  }
  // Stops the player without calling OnStop, because that would wipe the direction just set by
  // OnPrevFrame or OnNextFrame and needed below.
  StopMp4();
  ReleasePlayButtons();
  Light(kElStop, true);
  IMp4Control* mp4 = Mp4();
  if (!mp4) return;
  switch (step) {
    case playback::kGoto:
      m_nPlayDirection = 0;
      mp4->StartSearch(mask, speed == 1 ? 0 : 1, year, month, day, hour, minute);
      break;
    case playback::kNext:
      // Direction 1 is passed as 1; anything else, including 0, as 2.
      mp4->SetDirection(mask, m_nPlayDirection == 1 ? 1 : 2);
      mp4->StepForward(mask);
      break;
    case playback::kPrevious:
      mp4->SetDirection(mask, m_nPlayDirection == 1 ? 1 : 2);
      mp4->StepBackward(mask);
      break;
    case playback::kLast:
    // The MPEG-4 control is given a time rather than a first or last step, so the day map supplies
    // the minute to search from. The clock itself stays unchanged.
    case playback::kFirst: {
      m_nPlayDirection = 0;
      const playback::SearchTime t = step == playback::kLast ? GetLastRecordTime() : GetFirstRecordTime();
      mp4->StartSearch(mask, 1, t.year, t.month, t.day, t.hour, t.minute);
      break;
    }
    default:
      break;
  }
}

// Builds the set of cameras to play, bit c for camera c, from what the panes show and what the
// user may see: cameras 0 and 2 give 5. Without a display the mask is 0.
uint32_t CPlaybackBar::GetPlayChannelMask() {
  IDisplayWnd* d = m_frame.Display();
  if (!d) return 0;
  playback::PlayMaskInput in;
  in.displayMode = d->DisplayMode();
  in.layout = d->Layout();
  for (int i = 0; i < 16; ++i) in.paneCameras[static_cast<size_t>(i)] = d->PaneCamera(i);
  in.currentCamera = d->SelectedCamera();
  for (int c = 0; c < 16; ++c)
    if (App().Server().CameraAllowed(c)) in.userMask |= 1u << c;
  // A side effect to know about: in the detail search view, asking for the mask also clears the
  // print selection, and MPEG-4 playback asks on every frame tick.
  if (in.displayMode == kDisplayDetailSearch) d->ClearPrintSelection();
  return playback::PlayMask(in);
}

playback::SearchTime CPlaybackBar::RecordTime(bool last) const {
  uint32_t enabled = 0;
  // Holding the shared pointer keeps this server description alive through the loop, even if the
  // server's own copy is replaced.
  const std::shared_ptr<const CServerInfo> info = App().Server().Info();
  for (int c = 0; c < 16; ++c)
    if (info->Camera(c).Present()) enabled |= 1u << c;
  const RecordMap::Bytes map = m_views.Map(CSearchViews::kPanel).Snapshot();
  int m = last ? playback::LastRecordMinute(map, enabled) : playback::FirstRecordMinute(map, enabled);
  // Nothing recorded (or no map yet): First asks for the day's end, Last for
  // its start, so that Last still finds the day's first picture.
  if (m < 0) m = last ? 0 : 24 * 60;
  const SearchClock& c = TheSearchClock();
  return {c.year, c.month, c.day, m / 60, m % 60};
}

playback::SearchTime CPlaybackBar::GetFirstRecordTime() const { return RecordTime(false); }

playback::SearchTime CPlaybackBar::GetLastRecordTime() const { return RecordTime(true); }

// ---- timers ----------------------------------------------------------------------

void CPlaybackBar::OnTimer(uintptr_t id) {
  switch (id) {
    case kStepTimer:
      // At most one step outstanding: the next goes once the server answered.
      if (App().Search().Step()) RequestAtClock(m_nPlayDirection);
      break;
    case kMinuteUpTimer:
      // Just the pending count and the shown time move while the button is held; the clock and the
      // picture wait for the button's command.
      ++m_nPendingMinutes;
      DrawStepTime();
      break;
    case kMinuteDownTimer:
      --m_nPendingMinutes;
      DrawStepTime();
      break;
    case kFrameTimer:
      OnFrameTimer();
      break;
    case kStartTimer:
      // Makes the start timer fire once; from here the frame timer carries playback.
      KillTimer(kStartTimer);
      SetTimer(kFrameTimer, 30);
      break;
    default:
      break;
  }
}

void CPlaybackBar::InvalidateBufferingStrip() { m_frame.MainWindow()->update(QRect(0, 0, 380, 24)); }

void CPlaybackBar::OnFrameTimer() {
  IMp4Control* mp4 = Mp4();
  if (!mp4) return;
  const uint32_t mask = GetPlayChannelMask();
  const int speed = PlaybackSpeed();
  const int pull = playback::PullMode(m_nPlayDirection);
  std::vector<int> results;
  // One frame is pulled for each camera in the mask, and the results are judged together, so all
  // cameras hold, stop or advance as one.
  for (int c = 0; c < 16; ++c)
    if ((mask >> c) & 1) results.push_back(mp4->NextFrame(c, pull));
  const playback::FrameTick tick =
      playback::DecideFrameTick(results, mp4->Buffering(), speed, m_nPlayDirection, DisplayLayout());
  // Holding leaves the play time where it is and the timer running, so the next tick tries again.
  if (tick.action == playback::FrameTick::kHold) {
    if (tick.setBuffering) {
      mp4->SetBuffering(true);
      InvalidateBufferingStrip();
    }
    return;
  }
  if (tick.action == playback::FrameTick::kStop) {
    OnStop();
    return;
  }
  if (tick.clearBuffering) {
    mp4->SetBuffering(false);
    InvalidateBufferingStrip();
  }
  CVideoDecodeMgr& decoder = App().Streams().Decoder();
  // The play time moves on just for ticks that neither held nor stopped, which keeps it in step
  // with the frames shown.
  decoder.AdvancePlayTime(tick.clockStep);
  decoder.UpdatePlayTime();
}

// ---- drawing ---------------------------------------------------------------------

void CPlaybackBar::SetBoxes(const std::string& hour, const std::string& minute) {
  // The strings are kept even when labels show them, because paintEvent draws from them when there
  // are no labels.
  m_strHour = hour;
  m_strMinute = minute;
  if (m_bLabels) {
    m_labels[0].SetText(hour);
    m_labels[1].SetText(minute);
  } else {
    update();
  }
}

void CPlaybackBar::DrawSearchTime() {
  const SearchClock& c = TheSearchClock();
  SetBoxes(searchdraw::TwoDigits(c.hour), searchdraw::TwoDigits(c.minute));
}

// Shows the clock plus the pending minutes without writing to it: at 13:25 with 3 pending the
// preview is meant for 13:28.
void CPlaybackBar::DrawStepTime() {
  const SearchClock& c = TheSearchClock();
  const playback::TimeOfDay t = playback::StepPreview({c.hour, c.minute}, m_nPendingMinutes);
  SetBoxes(searchdraw::TwoDigits(t.hour), searchdraw::TwoDigits(t.minute));
}

void CPlaybackBar::DrawSeconds() {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", static_cast<double>(m_fSeconds));
  m_strSeconds = b;
  if (m_bLabels)
    m_labels[2].SetText(m_strSeconds);
  else
    update();
}

void CPlaybackBar::DrawChannel() {
  // Cameras count from 0 but are shown from 1, so camera 0 appears as number 1 and no selection as
  // 0.
  m_strChannel = searchdraw::TwoDigits(CurrentCamera() + 1);
  if (m_bLabels)
    m_labels[3].SetText(m_strChannel);
  else
    update();
}

void CPlaybackBar::DrawTimeline() { update(); }

// Carries the clock to the slider and the calendars' time bars. Call it after the clock was
// written; a calendar window that does not exist is skipped.
void CPlaybackBar::SyncSlider() {
  const SearchClock& c = TheSearchClock();
  m_slider.SetPos(playback::SliderPosition({c.hour, c.minute}, m_timeline.width));
  if (IMonthCalendar* cal = CSearchViews::CalendarWindow(CSearchViews::kPanel)) cal->SetTimeBarTime(c.hour, c.minute);
  if (Edition3())
    if (IMonthCalendar* cal = CSearchViews::CalendarWindow(CSearchViews::kStrip)) cal->SetTimeBarTime(c.hour, c.minute);
}

void CPlaybackBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
  m_background.Draw(p);
  if (!m_bLabels) {
    const BoxSpec* boxes = kBoxes[Edition3() ? 1 : 0];
    const std::string texts[4] = {m_strHour, m_strMinute, m_strSeconds, m_strChannel};
    p.setFont(searchdraw::Font(15, true));
    for (int i = 0; i < 4; ++i) {
      p.fillRect(searchdraw::Rect(boxes[i].rect), Qt::black);
      p.setPen(Qt::white);
      // The text area is 80 pixels wide around the centre x, wider than the box, so centring does
      // not depend on the box edges.
      p.drawText(QRect(boxes[i].x - 40, boxes[i].y, 80, 20), Qt::AlignHCenter | Qt::AlignTop,
                 QString::fromStdString(texts[i]));
    }
  }
  const int camera = CurrentCamera();
  if (camera < 0 || camera >= 16 || !m_timeline.visible) return;
  // One byte per minute of the day, zeroed first; it is a copy, so painting works on a fixed row.
  std::array<uint8_t, RecordMap::kMinutes> row{};
  m_views.Map(m_views.PlayCalendar()).CopyRow(camera, &row);
  const int type = App().Server().Type();
  for (int m = 0; m < RecordMap::kMinutes; ++m) {
    const auto colour = playback::TimelineColour(row[static_cast<size_t>(m)], type);
    if (!colour) continue;
    // Scales the minute to a pixel column: at a width of 200, minute 720 lands 100 pixels after x0
    // and minute 1439 at 199, still inside. Where the width is below 1440, several minutes share a
    // column and the last one with a colour wins.
    const int x = m_timeline.x0 + static_cast<int>(static_cast<int64_t>(m_timeline.width) * m / 1440);
    p.fillRect(x, m_timeline.top, 1, m_timeline.bottom - m_timeline.top, searchdraw::Colour(*colour));
  }
}
