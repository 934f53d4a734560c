/*
 * Turns clicks on the camera and page buttons into changes of the display window, then brings the
 * buttons, playback bar, pan/tilt and live requests into line. SelectChannel handles one camera;
 * the page methods compute a new set of pane cameras and hand it to ShowPage. Both paths read the
 * current layout and panes from the display and return without effect when there is none.
 * UpdateButtons redraws the panel from that same state.
 */
#include "ui/frame/ChannelPanel.h"

#include <QApplication>
#include <QPainter>

#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "ui/frame/MainFrame.h"

namespace {

// A wait cursor for the length of a scope.
struct WaitCursor {
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
  // guarantees it on every way out of the scope.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

CChannelPanel::CChannelPanel(CMainFrame& frame) : m_frame(frame) {}

CChannelPanel::~CChannelPanel() = default;

int CChannelPanel::OnCreate() {
  m_skin.Open(plat::ProgramFolder(), "Data05", this);
  // Button i sends kFirstCommand + i, which OnMessage turns back into a camera number: 8037
  // selects camera 7, whose tooltip says 8.
  for (int i = 0; i < 16; ++i) m_skin.CreateButton("", static_cast<DWORD>(i), 0, 0, m_buttons[i], kFirstCommand + i);
  m_skin.CreateButton("", 16, 0, 0, m_previous, kPreviousCommand);
  m_skin.CreateButton("", 17, 0, 0, m_next, kNextCommand);
  m_skin.LoadBitmap(18, m_background);
  m_tooltip.Create(this);
  m_tooltip.AddTool(&m_previous, m_frame.Text("TT_Bottom", "Previous"));
  m_tooltip.AddTool(&m_next, m_frame.Text("TT_Bottom", "Next"));
  const std::string channel = m_frame.Text("TT_Bottom", "Channel");
  for (int i = 0; i < 16; ++i) m_tooltip.AddTool(&m_buttons[i], channel + " : " + std::to_string(i + 1));
  return 0;
}

void CChannelPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  m_background.Draw(p);
}

LRESULT CChannelPanel::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
  if (msg != plat::WM_COMMAND) return 0;
  const UINT id = static_cast<UINT>(wParam & 0xFFFF);
  if (id >= kFirstCommand && id < kFirstCommand + 16)
    SelectChannel(static_cast<int>(id - kFirstCommand));
  else if (id == kPreviousCommand)
    PreviousPage();
  else if (id == kNextCommand)
    NextPage();
  return 0;
}

framelogic::PaneCameras CChannelPanel::Panes() const {
  framelogic::PaneCameras p;
  IDisplayWnd* d = m_frame.Display();
  // Without a display every pane reads -1, which gives the page logic a complete array in either
  // case.
  for (int i = 0; i < 16; ++i) p[static_cast<size_t>(i)] = d ? d->PaneCamera(i) : -1;
  return p;
}

void CChannelPanel::UpdateChannelCount() {
  // The old count goes in along with the test for usable cameras, so the result may depend on
  // both.
  m_nChannelCount = framelogic::ChannelCount(m_nChannelCount, [this](int c) { return m_frame.CameraUsable(c); });
}

void CChannelPanel::UpdateButtons(int layout) {
  IDisplayWnd* d = m_frame.Display();
  if (!d || !IsValidLayout(layout)) return;
  const framelogic::ChannelButtons s = framelogic::ChannelButtonState(
      layout, Panes(), m_nChannelCount, d->SelectedCamera(), [this](int c) { return m_frame.CameraUsable(c); });
  // Bit c of each mask belongs to camera c: a lit mask of 0x5 presses buttons 0 and 2.
  for (int c = 0; c < 16; ++c) {
    CSkinButton& b = m_buttons[c];
    b.m_bPressed = (s.lit >> c) & 1;
    // Disabled wins over lit. This loop only ever disables; a button that may be used again is
    // enabled elsewhere, as in the bottom bar's EnableControls.
    if ((s.disabled >> c) & 1) {
      b.m_bEnabled = 0;
      b.m_bPressed = 0;
    }
    b.Redraw();
  }
  m_previous.EnableWindow(s.previous);
  m_next.EnableWindow(s.next);
  m_previous.Redraw();
  m_next.Redraw();
}

void CChannelPanel::SelectChannel(int n) {
  // The busy flag turns away a nested selection while the calls below are still changing the
  // display. Unlike the cursor, it has to be cleared by hand before each later return.
  if (n < 0 || n >= 16 || m_bBusy) return;
  IDisplayWnd* d = m_frame.Display();
  if (!d) return;
  m_bBusy = true;
  WaitCursor wait;
  CDvrClientApp& app = m_frame.App();
  const int mode = d->DisplayMode();
  // Only live mode refuses a camera that does not exist.
  if (mode == kDisplayLive && !m_frame.CameraExists(n)) {
    m_bBusy = false;
    return;
  }
  IPlaybackBar* bar = m_frame.PlaybackBarInUse();
  CLayoutMenu& menu = m_frame.LayoutMenu();
  const int layout = d->Layout();
  // These layouts collapse to a single view of camera n. Larger ones keep their panes and, outside
  // live mode, only change the main view; in live mode they go straight to the steps after this
  // block.
  if (layout <= 4) {
    if (layout != 1) d->SetLayout(n, 1);
    d->SetSelectedCamera(n);
    d->SetMainViewCamera(n);
    // Detail playback is stopped before the pane gets its new camera.
    if (mode == kDisplayDetailSearch && bar) bar->OnStop();
    d->AssignCamera(n, 0);
    // The layout is read again because SetLayout may have changed it since the local copy was
    // taken.
    UpdateButtons(d->Layout());
    // The camera's picture at the search time: MPEG-4 servers always, the
    // others in search while nothing plays (playing brings it anyway).
    const bool mp4 = app.Server().Traits().mp4Streams;
    if (bar && ((mode == kDisplaySearch && (mp4 || bar->PlayState() == IPlaybackBar::kStopped)) ||
                (mode == kDisplayDetailSearch && mp4)))
      bar->RequestFrameAtSearchClock();
    m_frame.Mp4().CheckCameraVisible();
    menu.ClearLiveRequested();
    menu.ShowSingleCameraButtons();
    if (bar) {
      bar->DrawChannel();
      bar->DrawTimeline();
    }
  } else if (mode != kDisplayLive) {
    d->SetSelectedCamera(n);
    UpdateButtons(layout);
    d->SetMainViewCamera(n);
    // Pane -1 addresses the main view, as in ShowPage.
    d->AssignCamera(n, -1);
    if (mode == kDisplaySearch && bar && !app.Server().Traits().mp4Streams &&
        bar->PlayState() == IPlaybackBar::kStopped)
      bar->RequestFrameAtSearchClock();
    if (bar) {
      bar->DrawChannel();
      bar->DrawTimeline();
    }
  }
  const int screen = app.ScreenMode();
  if (IsPanTiltScreen(screen)) {
    d->SetPanTiltCamera(n);
    m_frame.RefreshPanTilt();
  }
  m_frame.UpdateRotationButton();
  if (mode == kDisplayLive) {
    // On a modem link the pacer gets a mask holding just this camera before the request goes out;
    // camera 5 gives 0x20.
    if (app.Link().IsModem()) app.Pacer().ClearLiveWanted(1u << n);
    m_frame.RequestLive(n);
    d->Widget()->update();
  } else if (mode == kDisplaySearch) {
    // Search draws camera n alone.
    for (int c = 0; c < 16; ++c)
      if (c != n) app.Shown().SetChannelReady(c, false);
  }
  m_bBusy = false;
}

void CChannelPanel::ShowPage(const framelogic::PageResult& page) {
  IDisplayWnd* d = m_frame.Display();
  if (!d || !page.found) return;
  CDvrClientApp& app = m_frame.App();
  const int layout = d->Layout();
  const int n = framelogic::PaneCount(layout);
  // Only as many entries as the layout has panes are applied. The first camera is then read back
  // from the display, so later steps use what it really holds.
  for (int i = 0; i < n; ++i) d->AssignCamera(page.panes[static_cast<size_t>(i)], i);
  const int first = d->PaneCamera(0);
  d->SetMainViewCamera(first);
  if (framelogic::HasMainView(layout)) d->AssignCamera(first, -1);
  m_frame.LayoutMenu().StopRotation();
  const int mode = d->DisplayMode();
  if (mode == kDisplayDetailSearch) d->SetSelectedCamera(d->MainViewCamera());
  UpdateButtons(layout);
  const int screen = app.ScreenMode();
  if (IsPanTiltScreen(screen)) {
    d->SetPanTiltCamera(first);
    m_frame.RefreshPanTilt();
  }
  // A single-pane page in search is the same as choosing that camera, so the full selection runs,
  // including the playback bar's redraw.
  if ((mode == kDisplaySearch || mode == kDisplayDetailSearch) && layout == 1) SelectChannel(first);
  if (mode == kDisplayLive) {
    if (app.Link().IsModem()) {
      uint32_t keep = 0;
      // Builds the mask of usable cameras now on the page: panes with cameras 4 to 7 give 0xF0.
      // Empty panes are skipped, since a shift by -1 is undefined.
      for (int i = 0; i < n; ++i) {
        const int c = d->PaneCamera(i);
        if (c >= 0 && c < 16 && m_frame.CameraUsable(c)) keep |= 1u << c;
      }
      app.Pacer().ClearLiveWanted(keep);
    }
    m_frame.RequestLive(255);
    d->Widget()->update();
  }
  // Layout 1 is left out because SelectChannel above has already asked for the frame for MPEG-4
  // servers.
  if (mode == kDisplaySearch && layout != 1 && app.Server().Traits().mp4Streams)
    if (IPlaybackBar* bar = m_frame.PlaybackBarInUse()) bar->RequestFrameAtSearchClock();
  m_frame.Mp4().CheckCameraVisible();
}

void CChannelPanel::PreviousPage() {
  IDisplayWnd* d = m_frame.Display();
  if (!d) return;
  // The page logic only computes the new panes from the current ones and the channel count;
  // nothing changes until ShowPage applies a result marked as found.
  ShowPage(framelogic::PreviousPage(d->Layout(), Panes(), m_nChannelCount,
                                    [this](int c) { return m_frame.CameraUsable(c); }));
}

void CChannelPanel::NextPage() {
  IDisplayWnd* d = m_frame.Display();
  if (!d) return;
  ShowPage(
      framelogic::NextPage(d->Layout(), Panes(), m_nChannelCount, [this](int c) { return m_frame.CameraUsable(c); }));
}
