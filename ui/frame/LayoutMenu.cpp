/*
 * Turns clicks on the layout buttons into a new arrangement of the display. OnCommand finds the
 * layout or page, and SelectLayout lights the buttons, rearranges the panes, tells the application
 * and the channel panel, and then asks for live video or marks the search channels. The pressed
 * flags are state, not just looks: they decide whether a click on a layout does anything and which
 * way the Popup and Rotation toggles go. m_nFirstPageChannel, the first camera of the chosen page,
 * has to be set before SelectLayout reads it. Rotation moves the cameras on a timer without
 * passing through SelectLayout.
 */
#include "ui/frame/LayoutMenu.h"

#include <QPainter>

#include "platform/DebugLog.h"
#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "ui/frame/MainFrame.h"

using namespace framelogic;

namespace {

struct ButtonSpec {
  DWORD element;
  const char* tipKey;
  const char* tipDefault;
};
// Row i becomes m_buttons[i] with command kFirstLayoutCommand + i, so the rows have to keep the
// order of the kBtn numbers. Elements 12 and 13 are the two backgrounds, hence the jump from 11 to
// 14.
constexpr ButtonSpec kSpecs[kLayoutButtons] = {
    {0, "1X1", ""},
    {1, "1P5", ""},
    {2, "2X2", ""},
    {3, "1P7", ""},
    {4, "3X3", ""},
    {5, "1P9", ""},
    {6, "4X4", ""},
    {7, "1P12", ""},
    {8, "Popup", ""},
    {9, "1P16", ""},
    {10, "Rotation", ""},
    {11, "FullScreen", ""},
    {14, "2X2A", "2X2 A Layout"},
    {15, "2X2B", "2X2 B Layout"},
    {16, "2X2C", "2X2 C Layout"},
    {17, "2X2D", "2X2 D Layout"},
    {18, "3X3A", "3X3 A Layout"},
    {19, "3X3B", "3X3 B Layout"},
};
// First camera of each page, counted from the 2X2 A button: four 2X2 pages in steps of 4, then the
// two 3X3 pages at 0 and 9.
constexpr int kPageChannel[6] = {0, 4, 8, 12, 0, 9};

}  // namespace

CLayoutMenu::CLayoutMenu(CMainFrame& frame) : m_frame(frame) {}

CLayoutMenu::~CLayoutMenu() = default;

int CLayoutMenu::OnCreate() {
  m_skin.Open(plat::ProgramFolder(), "Data08", this);
  for (int i = 0; i < 12; ++i)
    m_skin.CreateButton("", kSpecs[i].element, 0, 0, m_buttons[static_cast<size_t>(i)], kFirstLayoutCommand + i);
  m_skin.LoadBitmap(12, m_searchBackground);
  m_skin.LoadBitmap(13, m_liveBackground);
  for (int i = 12; i < kLayoutButtons; ++i)
    m_skin.CreateButton("", kSpecs[i].element, 0, 0, m_buttons[static_cast<size_t>(i)], kFirstLayoutCommand + i);
  // In other editions it stays -1 here, which stands for no page.
  if (m_frame.Edition().remoteBackup) m_nFirstPageChannel = 0;
  SetTooltips();
  return 0;
}

void CLayoutMenu::SetTooltips() {
  m_tooltip.Create(this);
  for (int i = 0; i < kLayoutButtons; ++i)
    m_tooltip.AddTool(&m_buttons[static_cast<size_t>(i)],
                      m_frame.Text("TT_Bottom", kSpecs[i].tipKey, kSpecs[i].tipDefault));
}

void CLayoutMenu::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int mode = m_frame.App().ScreenMode();
  switch (mode) {
    case kScreenLive:
    case kScreenPlain:
    case kScreenPanTilt:
    case kScreenDetailPanTilt:
    case kScreenConfiguration:
      m_liveBackground.Draw(p);
      break;
    case kScreenSearch:
    case kScreenDetailSearch:
      m_searchBackground.Draw(p);
      break;
    default:
      break;
  }
}

void CLayoutMenu::RedrawAll() {
  for (CSkinButton& b : m_buttons) b.Redraw();
}

framelogic::PaneCameras CLayoutMenu::Panes() const {
  framelogic::PaneCameras p;
  IDisplayWnd* d = m_frame.Display();
  for (int i = 0; i < 16; ++i) p[static_cast<size_t>(i)] = d ? d->PaneCamera(i) : -1;
  return p;
}

void CLayoutMenu::MarkLiveRequested(int camera) { m_frame.App().Shown().MarkLiveRequested(camera); }

void CLayoutMenu::ClearLiveRequested() { m_frame.App().Shown().ClearLiveRequested(); }

bool CLayoutMenu::LiveRequested(int camera) const { return m_frame.App().Shown().LiveRequested(camera); }

void CLayoutMenu::UpdateRotationButton() {
  CSkinButton& r = m_buttons[kBtnRotation];
  r.m_bEnabled = m_frame.ChannelPanel().HasPages() && !m_frame.App().Link().IsModem() ? 1 : 0;
  r.Redraw();
}

void CLayoutMenu::ShowLayoutButtons(int layout) {
  if (!IsValidLayout(layout)) return;
  for (int i = 0; i < kLayoutButtons; ++i)
    if (i != kBtnPopup) m_buttons[static_cast<size_t>(i)].m_bPressed = 0;
  m_buttons[static_cast<size_t>(ButtonOfLayout(layout))].m_bPressed = 1;
  const int page = PageButton(layout, m_nFirstPageChannel);
  if (page >= 0) m_buttons[static_cast<size_t>(page)].m_bPressed = 1;
  for (int i = 0; i < kLayoutButtons; ++i)
    if (i != kBtnPopup) m_buttons[static_cast<size_t>(i)].Redraw();
}

void CLayoutMenu::ShowSingleCameraButtons() {
  // Buttons 0 to 9 are the layouts with Popup among them; Rotation and FullScreen lie beyond and
  // keep their flags.
  for (int i = 0; i < 10; ++i) {
    if (i == kBtnPopup) continue;
    m_buttons[static_cast<size_t>(i)].m_bPressed = i == kBtn1X1 ? 1 : 0;
    m_buttons[static_cast<size_t>(i)].Redraw();
  }
  if (m_frame.Edition().remoteBackup) {
    for (int i = kBtn2X2A; i < kLayoutButtons; ++i) {
      m_buttons[static_cast<size_t>(i)].m_bPressed = 0;
      m_buttons[static_cast<size_t>(i)].Redraw();
    }
  }
}

void CLayoutMenu::SelectLayout(int layout) {
  if (!IsValidLayout(layout)) {
    DVR_LOG("Layout %d refused", layout);
    return;
  }
  IDisplayWnd* d = m_frame.Display();
  CDvrClientApp& app = m_frame.App();
  const bool vendor3 = m_frame.Edition().remoteBackup;
  // 1.-3. The buttons.
  for (int i = 0; i < kLayoutButtons; ++i)
    if (i != kBtnPopup && i != kBtnRotation) m_buttons[static_cast<size_t>(i)].m_bPressed = 0;
  m_buttons[static_cast<size_t>(ButtonOfLayout(layout))].m_bPressed = 1;
  const int panes = PaneCount(layout);
  if (vendor3) {
    const int page = PageButton(layout, m_nFirstPageChannel);
    if (page >= 0) m_buttons[static_cast<size_t>(page)].m_bPressed = 1;
  }
  // In the other layouts a rotation goes on, and its next tick works on the new layout because
  // Rotate asks the display for it.
  if (layout == 4 || layout == 9) StopRotation();
  RedrawAll();
  // 4. The live watchdog starts over.
  m_frame.RestartWatchdog();
  // 5.-6. The display and the channel panel.
  if (d) {
    d->SetLayout(-1, layout);
    // The 3X3 page starting at 9 gives its nine panes the numbers 9 to 17, so the last two lie
    // past camera 15; that is why each number goes through CameraOrNone.
    if (vendor3 && m_nFirstPageChannel >= 0)
      for (int i = 0; i < panes; ++i) d->AssignCamera(CameraOrNone(m_nFirstPageChannel + i), i);
  }
  app.SetLayout(layout);
  m_frame.ChannelPanel().UpdateButtons(layout);
  // 7. Rotation only with more than one page.
  UpdateRotationButton();
  if (!d) return;
  // 8.-9. Live video for the cameras now shown.
  uint32_t visible = 0;
  for (int i = 0; i < panes; ++i) {
    const int c = d->PaneCamera(i);
    // The range check comes before the shift, since an empty pane holds -1 and shifting by that is
    // undefined. Usable cameras 4 to 7 give 0xF0; a camera in two panes sets one bit and is
    // requested once.
    if (c >= 0 && c < 16 && m_frame.CameraUsable(c)) visible |= 1u << c;
  }
  if (d->DisplayMode() == kDisplayLive) {
    for (int c = 0; c < 16; ++c)
      if ((visible >> c) & 1) m_frame.RequestLive(c);
    if (app.Link().IsModem()) app.Pacer().ClearLiveWanted(visible);
    d->Widget()->update();
  }
  // 10. Nothing is waited for any more.
  ClearLiveRequested();
  // 11. Pan/tilt follows a shown camera.
  const int screen = app.ScreenMode();
  if (IsPanTiltScreen(screen)) {
    bool shown = false;
    for (int i = 0; i < panes; ++i) shown = shown || d->PaneCamera(i) == d->PanTiltCamera();
    if (!shown) d->SetPanTiltCamera(d->SelectedCamera());
    m_frame.RefreshPanTilt();
  }
  // 12. Search draws the cameras of the new layout: their ready flags are
  // set, every other channel's cleared.
  if (d->DisplayMode() == kDisplaySearch) {
    CShownCameras& shown = app.Shown();
    shown.ClearChannelReady();
    for (int i = 0; i < panes; ++i) shown.SetChannelReady(d->PaneCamera(i), true);
  }
}

void CLayoutMenu::StopRotation() {
  KillTimer(kRotationTimer);
  // Rotate tests this flag, so a tick that still arrives does nothing.
  m_bRotation = 0;
  m_buttons[kBtnRotation].m_bPressed = 0;
  m_buttons[kBtnRotation].Redraw();
}

void CLayoutMenu::ToggleRotation() {
  CSkinButton& b = m_buttons[kBtnRotation];
  if (!b.m_bPressed) {
    b.m_bPressed = 1;
    m_bRotation = 1;
    const int seconds = static_cast<uint16_t>(m_frame.App().Server().Info()->RotationInterval());
    // The interval is read only when rotation starts. 5 gives 5000 ms, and 0 is raised to 1 second
    // so that the timer never gets a zero period; the 16-bit maximum of 65535 gives 65535000,
    // which still fits a UINT.
    SetTimer(kRotationTimer, static_cast<UINT>(std::max(1, seconds)) * 1000u);
    b.Redraw();
  } else {
    StopRotation();
  }
}

void CLayoutMenu::TogglePopup() {
  CSkinButton& b = m_buttons[kBtnPopup];
  if (!b.m_bPressed) {
    b.m_bPressed = 1;
    SetTimer(kPopupTimer, 1000);
    // 0 when the pop-up is switched on, -1 when off; OnTimer lowers only a count above 0, so ticks
    // cannot turn it into the off value.
    m_nPopupCountdown = 0;
  } else {
    b.m_bPressed = 0;
    KillTimer(kPopupTimer);
    m_nPopupCountdown = -1;
  }
  b.Redraw();
}

void CLayoutMenu::ToggleFullScreen() {
  IDisplayWnd* d = m_frame.Display();
  if (!d || d->DisplayMode() == kDisplayDetailSearch) return;
  // SetFullScreen applies the flag, so the flag is set first; the panes are placed last, in the
  // client area that results.
  d->SetFullScreenFlag(!d->IsFullScreen());
  d->SetFullScreen();
  d->LayoutPanes(d->Layout());
}

void CLayoutMenu::Rotate() {
  if (!m_bRotation) return;
  if (!m_frame.ChannelPanel().HasPages()) return;
  IDisplayWnd* d = m_frame.Display();
  if (!d) return;
  const int layout = d->Layout();
  const int panes = PaneCount(layout);
  const RotationResult r =
      RotateLayout(layout, Panes(), m_frame.CameraCount(), [this](int c) { return m_frame.CameraExists(c); });
  // An unchanged result ends the rotation and releases its button instead of ticking on.
  if (!r.changed) {
    StopRotation();
    return;
  }
  for (int i = 0; i < panes; ++i) d->AssignCamera(r.panes[static_cast<size_t>(i)], i);
  // The camera now in pane 0 becomes the selected one, and also fills the main view (pane -1) in
  // layouts that have one.
  const int first = d->PaneCamera(0);
  d->SetSelectedCamera(first);
  if (HasMainView(layout)) d->AssignCamera(first, -1);
  m_frame.ChannelPanel().UpdateButtons(layout);
  if (d->DisplayMode() == kDisplayLive) {
    m_frame.RequestLive(255);
    d->Widget()->update();
  }
  if (m_frame.Edition().remoteBackup) {
    for (int i = kBtn2X2A; i < kLayoutButtons; ++i) m_buttons[static_cast<size_t>(i)].m_bPressed = 0;
    // The page button follows the rotation; the first page channel stays,
    // so the next layout choice shows its own page again.
    const int page = PageButton(layout, r.first);
    if (page >= 0) m_buttons[static_cast<size_t>(page)].m_bPressed = 1;
    DVR_LOG("TEST");
    for (int i = kBtn2X2A; i < kLayoutButtons; ++i) m_buttons[static_cast<size_t>(i)].Redraw();
    DVR_LOG("TEST 1");
  }
}

void CLayoutMenu::OnTimer(uintptr_t id) {
  if (id == kRotationTimer) {
    Rotate();
  } else if (id == kPopupTimer) {
    if (m_nPopupCountdown > 0) --m_nPopupCountdown;
  }
}

void CLayoutMenu::OnCommand(UINT id) {
  if (id < kFirstLayoutCommand || id >= kFirstLayoutCommand + kLayoutButtons) return;
  const int i = static_cast<int>(id - kFirstLayoutCommand);
  CSkinButton& b = m_buttons[static_cast<size_t>(i)];
  // The toggles are handled before the pressed test below, since a click on a pressed one has to
  // switch it off.
  switch (i) {
    case kBtnPopup:
      TogglePopup();
      return;
    case kBtnRotation:
      ToggleRotation();
      return;
    case kBtnFullScreen:
      ToggleFullScreen();
      return;
    default:
      break;
  }
  if (b.m_bPressed) return;  // the layout or page shown already
  if (i >= kBtn2X2A) {
    // 2X2 C is the third page button: index 2 gives channel 8, and SelectLayout(2) then shows
    // cameras 8 to 11.
    m_nFirstPageChannel = kPageChannel[i - kBtn2X2A];
    SelectLayout(i >= kBtn3X3A ? 3 : 2);
    return;
  }
  const int layout = LayoutOfButton(i);
  // With page buttons, layout 4 starts again at camera 0, or a page left at 8 would put camera 8
  // in its first pane. Other layouts keep the page.
  if (layout == 4) m_nFirstPageChannel = m_frame.Edition().remoteBackup ? 0 : m_nFirstPageChannel;
  SelectLayout(layout);
  if (layout == 1) m_frame.ChannelPanel().SelectChannel(0);
}

LRESULT CLayoutMenu::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
  // The low word of a WM_COMMAND wParam is the command id; the high word is dropped.
  if (msg == plat::WM_COMMAND) OnCommand(static_cast<UINT>(wParam & 0xFFFF));
  return 0;
}
