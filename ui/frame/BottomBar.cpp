/*
 * Arranges the child panels of the bottom strip for each screen mode and paints the background
 * behind them. OnCreate must run first: it opens the skin, creates the permanent panels and lets
 * PageBar and PlaybackBar make theirs on demand. SetMode then shows, hides and places the panels,
 * while the click handlers switch between calendar and controls. The edition traits decide which
 * panels exist, so pointers to the optional ones are tested before most uses.
 */
#include "ui/frame/BottomBar.h"

#include <QPainter>

#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "ui/frame/MainFrame.h"

namespace {

void Place(QWidget& w, int x, int y, int cx, int cy) { w.setGeometry(x, y, cx, cy); }

}  // namespace

CBottomBar::CBottomBar(CMainFrame& frame)
    : m_frame(frame), m_audio(frame), m_clock(frame), m_channels(frame), m_alarm(frame), m_layout(frame) {
  // Qt does not erase the widget before painting once this is set, so paintEvent has to cover the
  // whole rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CBottomBar::~CBottomBar() = default;

bool CBottomBar::FixedLayout() const {
  // The vendor code comes from the skin here, while the rest of the class asks the frame for it.
  // The fixed coordinates in SetMode therefore follow the skin in use.
  const DWORD v = m_skin.VendorCode();
  return TraitsOf(v).fixedLayout;
}

int CBottomBar::OnCreate() {
  const FrameParts& parts = CurrentFrameParts();
  const DWORD vendor = m_frame.VendorCode();
  m_skin.Open(plat::ProgramFolder(), "data02", this);
  // From here on PageBar and PlaybackBar may create their windows; before this they return null,
  // because the skin they are built from is not open.
  m_bCreated = true;
  m_skin.LoadBitmap(0, m_backgrounds[0]);
  // The compact edition tries bitmaps 5 and 6 for live and search first. Slots that are still
  // empty afterwards, which includes both slots in the other editions, are filled from 1 and 2
  // below.
  if (TraitsOf(vendor).compactBottomBar) {
    m_skin.LoadBitmap(5, m_backgrounds[1]);
    m_skin.LoadBitmap(6, m_backgrounds[2]);
  }
  // A skin without the edition's own backgrounds uses the common ones.
  if (m_backgrounds[1].IsEmpty()) m_skin.LoadBitmap(1, m_backgrounds[1]);
  if (m_backgrounds[2].IsEmpty()) m_skin.LoadBitmap(2, m_backgrounds[2]);
  m_skin.LoadBitmap(3, m_backgrounds[3]);
  m_skin.CreateButton("", 4, 0, 0, m_setup, kSetupCommand);

  m_skin.CreateRegion(5, m_audio);
  // The page bar (6) comes when first needed, PageBar.
  m_skin.CreateRegion(7, m_clock);
  m_skin.CreateRegion(8, m_channels);
  m_skin.CreateRegion(9, m_alarm);
  m_skin.CreateRegion(10, m_layout);
  // The playback bar (11) of the other editions comes when first needed,
  // PlaybackBar.
  if (TraitsOf(vendor).remoteBackup) {
    // The calendar is made at once, unlike the playback bar. Both use region 11, and an edition
    // has only one of them.
    m_pCalendar = parts.calendar(m_frame);
    m_skin.CreateRegion(11, m_pCalendar->Window());
    m_skin.CreateButton("", 12, 0, 0, m_calendarButton, kCalendarCommand);
    m_skin.CreateButton("", 13, 0, 0, m_controlsButton, kControlsCommand);
  }
  // Live mode hides the calendar and its two buttons just created, so the bar starts in a defined
  // state.
  SetMode(kScreenLive);
  if (TraitsOf(vendor).remoteBackup) {
    m_tooltip.Create(this);
    m_tooltip.AddTool(&m_calendarButton, m_frame.Text("TT_Bottom", "Calendar", "Calendar"));
    m_tooltip.AddTool(&m_controlsButton, m_frame.Text("TT_Bottom", "Controls", "Camera"));
  }
  return 0;
}

bool CBottomBar::PlaybackBarLater() const { return !TraitsOf(m_frame.VendorCode()).remoteBackup; }

IConfigMenuPanel* CBottomBar::PageBar() {
  // Later calls return the same object. A call before OnCreate yields null and leaves creation to
  // a later call.
  if (!m_pPageBar && m_bCreated) {
    m_pPageBar = CurrentFrameParts().pageBar(m_frame);
    m_skin.CreateRegion(6, m_pPageBar->Window());
    // Hidden, as every mode but configuration has it, and stacked where it
    // lay when made before the clock panel.
    m_pPageBar->Window().hide();
    m_pPageBar->Window().stackUnder(&m_clock);
  }
  return m_pPageBar.get();
}

IPlaybackBar* CBottomBar::PlaybackBar() {
  // In the edition with the calendar this stays null for good, so callers must test the result.
  if (!m_pPlayback && m_bCreated && PlaybackBarLater()) {
    m_pPlayback = CurrentFrameParts().playbackBar(m_frame);
    // Made last, it lies above the other panels as it did.
    m_skin.CreateRegion(11, m_pPlayback->Window());
    m_pPlayback->Window().hide();
  }
  return m_pPlayback.get();
}

void CBottomBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The plain fill covers what the bitmap leaves free and is all that shows in a mode without a
  // background.
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
  // The picture follows the application's screen mode at paint time, not the argument of SetMode.
  // The application's mode must be up to date by the time the repaint requested by SetMode
  // arrives.
  const int mode = m_frame.App().ScreenMode();
  const CSkinBitmap* b = nullptr;
  switch (mode) {
    case kScreenLive:
    case kScreenPanTilt:
    case kScreenDetailPanTilt:
      b = &m_backgrounds[1];
      break;
    case kScreenPlain:
      b = &m_backgrounds[0];
      break;
    case kScreenSearch:
    case kScreenDetailSearch:
      b = &m_backgrounds[2];
      break;
    case kScreenConfiguration:
      b = &m_backgrounds[3];
      break;
    default:
      break;
  }
  if (b) b->Draw(p);
}

// Shows, hides and places the panels for a mode. Modes without a case, such as kScreenPlain and
// kScreenDetailSearch, leave the panels as they were.
void CBottomBar::SetMode(int mode) {
  const DWORD vendor = m_frame.VendorCode();
  const bool fixed = FixedLayout();
  QWidget* playbackOrCalendar = TraitsOf(vendor).remoteBackup ? (m_pCalendar ? &m_pCalendar->Window() : nullptr)
                                                              : (m_pPlayback ? &m_pPlayback->Window() : nullptr);
  QWidget* pageBar = m_pPageBar ? &m_pPageBar->Window() : nullptr;
  switch (mode) {
    // The modes that show a bar made when first needed make it first.
    case kScreenSearch:
      // The call matters for its side effect: it makes sure m_pPlayback exists before the search
      // case places and shows it. In the calendar edition it returns null and the calendar stays
      // selected.
      if (IPlaybackBar* bar = PlaybackBar()) playbackOrCalendar = &bar->Window();
      break;
    case kScreenConfiguration:
      pageBar = &PageBar()->Window();
      break;
    default:
      break;
  }
  switch (mode) {
    case kScreenLive:
    case kScreenPanTilt:
    case kScreenDetailPanTilt:
      if (pageBar) pageBar->hide();
      if (playbackOrCalendar) playbackOrCalendar->hide();
      m_alarm.hide();
      update();
      // The fixed places run left to right without overlap: layout 9 to 202, audio 215 to 385,
      // clock from 757. In the standard edition the channels take 396 to 627 and the alarm bar 642
      // to 733. Changing one width means checking its neighbours.
      if (fixed) Place(m_layout, 9, 11, 193, 82);
      m_layout.Button(framelogic::kBtnRotation).show();
      m_layout.Button(framelogic::kBtnFullScreen).show();
      m_layout.show();
      if (vendor == kEditionStandard) Place(m_channels, 396, 36, 231, 47);
      if (TraitsOf(vendor).compactBottomBar) Place(m_channels, 225, 36, 231, 47);
      m_channels.show();
      if (vendor == kEditionStandard) Place(m_alarm, 642, 36, 91, 47);
      if (TraitsOf(vendor).compactBottomBar) Place(m_alarm, 475, 36, 260, 47);
      m_alarm.show();
      if (fixed) Place(m_audio, 215, 35, 170, 49);
      // The compact edition's channel panel starts at x 225, inside the space the audio panel
      // would take, so the audio panel must stay hidden there.
      m_audio.setVisible(!TraitsOf(vendor).compactBottomBar);
      if (fixed) Place(m_clock, 757, 10, 97, 83);
      m_clock.hide();
      if (TraitsOf(vendor).remoteBackup) {
        m_calendarButton.hide();
        m_controlsButton.hide();
      }
      break;
    case kScreenSearch:
      m_clock.hide();
      m_alarm.hide();
      if (pageBar) pageBar->hide();
      update();
      // Search hides the rotation and full screen buttons, so the menu is 32 pixels narrower, and
      // the standard channel panel moves left by the same 32, from 396 to 364.
      if (fixed) Place(m_layout, 9, 11, 161, 82);
      m_layout.Button(framelogic::kBtnRotation).hide();
      m_layout.Button(framelogic::kBtnFullScreen).hide();
      m_layout.show();
      if (vendor == kEditionStandard) Place(m_channels, 364, 36, 231, 47);
      if (TraitsOf(vendor).compactBottomBar) Place(m_channels, 280, 36, 231, 47);
      m_channels.show();
      if (fixed) Place(m_audio, 190, 35, 161, 49);
      m_audio.setVisible(!TraitsOf(vendor).compactBottomBar);
      if (fixed && m_pPlayback) Place(m_pPlayback->Window(), 618, 10, 234, 82);
      if (!TraitsOf(vendor).remoteBackup) {
        if (m_pPlayback) m_pPlayback->Window().show();
      } else {
        if (m_pCalendar) m_pCalendar->Window().hide();
        m_calendarButton.show();
        m_controlsButton.show();
        // Entering search always starts on the controls side. Both flags must match what is
        // visible, since ShowCalendar and ShowControls return early on them.
        m_controlsButton.m_bPressed = 1;
        m_controlsButton.Redraw();
        m_calendarButton.m_bPressed = 0;
        m_calendarButton.Redraw();
      }
      break;
    case kScreenConfiguration:
      m_layout.hide();
      m_audio.hide();
      m_clock.hide();
      m_channels.hide();
      m_alarm.hide();
      if (playbackOrCalendar) playbackOrCalendar->hide();
      update();
      if (fixed && pageBar) Place(*pageBar, 94, 18, 672, 57);
      if (pageBar) pageBar->show();
      break;
    default:
      break;
  }
}

void CBottomBar::EnableControls(bool on) {
  // Clears or sets the enabled flags directly, so each button needs its own Redraw to show the
  // change.
  for (int i = 0; i < 12; ++i) {
    m_layout.Button(i).m_bEnabled = on ? 1 : 0;
    m_layout.Button(i).Redraw();
  }
  for (int i = 0; i < 16; ++i) {
    // The audio buttons are disabled whatever the argument is; this method never enables them.
    m_audio.Button(i).m_bEnabled = 0;
    m_audio.Button(i).Redraw();
  }
  for (int i = 0; i < 16; ++i) {
    // A channel button needs both the general switch and a usable camera.
    m_channels.Button(i).m_bEnabled = on && m_frame.CameraUsable(i) ? 1 : 0;
    m_channels.Button(i).Redraw();
  }
  m_channels.PreviousButton().m_bEnabled = on ? 1 : 0;
  m_channels.NextButton().m_bEnabled = on ? 1 : 0;
  m_channels.PreviousButton().Redraw();
  m_channels.NextButton().Redraw();
  // PlaybackBar rather than PlaybackBarIfMade is used, so this call can create the bar, hidden,
  // even when it only disables things.
  if (!m_frame.Edition().remoteBackup)
    if (IPlaybackBar* bar = PlaybackBar()) bar->EnableButtons(on);
  // Only the lamps of linked outputs.
  m_frame.ShowLinkedOutputs(on);
}

void CBottomBar::ShowCalendar() {
  // A pressed button means the calendar is already showing. The calendar takes the place of the
  // layout menu and channel panel, which ShowControls brings back.
  if (m_calendarButton.m_bPressed) return;
  m_layout.hide();
  m_channels.hide();
  if (m_pCalendar) m_pCalendar->Window().show();
  if (m_frame.Edition().remoteBackup) {
    m_calendarButton.m_bPressed = 1;
    m_controlsButton.m_bPressed = 0;
    m_calendarButton.Redraw();
    m_controlsButton.Redraw();
  }
}

void CBottomBar::ShowControls() {
  if (m_controlsButton.m_bPressed) return;
  m_layout.show();
  m_channels.show();
  if (m_pCalendar) m_pCalendar->Window().hide();
  if (m_frame.Edition().remoteBackup) {
    m_controlsButton.m_bPressed = 1;
    m_calendarButton.m_bPressed = 0;
    m_calendarButton.Redraw();
    m_controlsButton.Redraw();
  }
}

LRESULT CBottomBar::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
  if (msg != plat::WM_COMMAND) return 0;
  // The command number is in the low 16 bits of wParam; the high bits are ignored.
  switch (static_cast<UINT>(wParam & 0xFFFF)) {
    case kSetupCommand:
      CurrentFrameParts().clientConfigDialog(m_frame);
      break;
    case kCalendarCommand:
      ShowCalendar();
      break;
    case kControlsCommand:
      ShowControls();
      break;
    default:
      break;
  }
  return 0;
}
