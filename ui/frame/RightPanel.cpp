/*
 * Runs the right column as a small state machine over the application's screen mode. SetMode hides
 * the sub-panels and shows the one the mode needs, while OnExit takes one step back: detail search
 * to search, detail pan/tilt to pan/tilt, pan/tilt and configuration to live, and live to the end
 * of the program. Mode changes go through the frame's CScreenModes, which sets the mode and then
 * calls SetMode here. OnCreate must run before a mode that needs a mode panel, since those panels
 * are made on demand from the skin it opens.
 */
#include "ui/frame/RightPanel.h"

#include <QApplication>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/DebugLog.h"
#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelFamily.h"
#include "protocol/ModelTraits.h"
#include "protocol/PtzCommands.h"
#include "protocol/RecordCodes.h"
#include "protocol/TrozConfigRecord.h"
#include "session/ConfigTransfer.h"
#include "ui/frame/MainFrame.h"

namespace {

// Shows the wait cursor for the life of a scope, so that an early return also ends it. Qt stacks
// override cursors, so nested uses work as long as each set has its restore.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Takes the four edges, not a size: 0, 164, 155, 487 gives a widget at (0, 164) that is 155 wide
// and 323 high.
void Place(QWidget& w, int l, int t, int r, int b) { w.setGeometry(l, t, r - l, b - t); }

// Deletes the downloaded configuration files of a server family.
void DeleteFamilyFiles(const std::string& folder, int serverType) {
  // A server type without a file set leaves the folder untouched.
  const ConfigFileSet* set = FileSetForServerType(serverType);
  if (!set) return;
  for (int i = 0; i < ConfigFileSet::kUsed; ++i) {
    // With the error_code form a failed removal raises no exception, and the loop goes on to the
    // next name.
    std::error_code ec;
    std::filesystem::remove(plat::ResolveCaseInsensitive(plat::JoinPath(folder, (*set)[i])), ec);
  }
}

}  // namespace

// With WA_OpaquePaintEvent Qt does not erase the background first, so paintEvent has to cover the
// whole rectangle itself.
CRightPanel::CRightPanel(CMainFrame& frame) : m_frame(frame), m_menu(frame) { setAttribute(Qt::WA_OpaquePaintEvent); }

CRightPanel::~CRightPanel() = default;

// Goes by the skin's vendor code, while SetMode takes the other vendor traits from the frame's.
bool CRightPanel::FixedLayout() const {
  const DWORD v = m_skin.VendorCode();
  return TraitsOf(v).fixedLayout;
}

// The skin is opened first because the controls and regions that follow are made from it. Slot 8
// gets either the playback bar or the logo; the pointer of the other stays null, which is why
// users of either one test it.
int CRightPanel::OnCreate() {
  const FrameParts& parts = CurrentFrameParts();
  const DWORD vendor = m_frame.VendorCode();
  m_skin.Open(plat::ProgramFolder(), "Data14", this);
  m_bCreated = true;
  m_skin.CreateButton("", 0, 0, 0, m_exit, kExitCommand);
  m_skin.LoadBitmap(1, m_bitmap);
  // The path has to be set before the window is created, as CAnimWnd loads its clip during Create.
  m_anim.m_strPath = plat::JoinPath(plat::JoinPath(plat::ProgramFolder(), "rsc"), "connecting.avi");
  m_skin.CreateAnimWnd(2, m_anim);
  // The mode panels (4 to 7) come when first needed, MakeModePanels.
  m_skin.CreateRegion(3, m_menu);
  if (TraitsOf(vendor).remoteBackup) {
    m_pPlayback = parts.playbackBar(m_frame);
    m_skin.CreateRegion(8, m_pPlayback->Window());
  } else {
    m_pLogo = std::make_unique<CLogoWnd>();
    m_skin.CreateRegion(8, *m_pLogo);
    // The slot's logo lies beneath the mode panels, which cover the whole
    // column (the search calendar, the pan/tilt and image panels).
    m_pLogo->lower();
  }
  m_tooltip.Create(this);
  m_tooltip.AddTool(&m_exit, m_frame.Text("TT_Display", "Exit"));
  return 0;
}

// Runs once, and not before OnCreate; until then the accessors below return null. The flag is set
// before the panels are built, so a call that comes back here during their construction returns at
// once instead of building a second set.
void CRightPanel::MakeModePanels() {
  if (m_bModePanels || !m_bCreated) return;
  m_bModePanels = true;
  const FrameParts& parts = CurrentFrameParts();
  m_pDetailPanTilt = parts.detailPanTilt(m_frame);
  m_skin.CreateRegion(4, m_pDetailPanTilt->Window());
  m_pPanTilt = parts.panTilt(m_frame);
  m_skin.CreateRegion(5, m_pPanTilt->Window());
  m_pImage = parts.imagePanel(m_frame);
  m_skin.CreateRegion(6, m_pImage->Window());
  m_pCalendar = parts.searchCalendar(m_frame);
  m_skin.CreateRegion(7, m_pCalendar->Window());
  // Hidden, as every mode that shows none of them has them, and stacked
  // where they lay when made before the main menu: beneath it and above the
  // logo, the Exit button and the animation.
  for (QWidget* w : {&m_pDetailPanTilt->Window(), &m_pPanTilt->Window(), &m_pImage->Window(), &m_pCalendar->Window()}) {
    w->hide();
    // Each widget goes directly beneath the menu and so above the one before it. From bottom to
    // top the order becomes detail pan/tilt, pan/tilt, image, calendar, menu.
    w->stackUnder(&m_menu);
  }
}

IPanTiltMenu* CRightPanel::PanTilt() {
  MakeModePanels();
  return m_pPanTilt.get();
}

IDetailPanTiltMenu* CRightPanel::DetailPanTilt() {
  MakeModePanels();
  return m_pDetailPanTilt.get();
}

IProcessingMenu* CRightPanel::ImagePanel() {
  MakeModePanels();
  return m_pImage.get();
}

ISearchCalendarPanel* CRightPanel::SearchCalendar() {
  MakeModePanels();
  return m_pCalendar.get();
}

// The fill comes first as the base, then the skin's bitmap, and the state lamp last so that the
// bitmap does not cover it.
void CRightPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
  m_bitmap.Draw(p);
  m_frame.DrawStateLamp(p);
}

LRESULT CRightPanel::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
  // The command id is in the low 16 bits of wParam; the mask drops whatever the upper bits carry.
  if (msg == plat::WM_COMMAND && static_cast<UINT>(wParam & 0xFFFF) == kExitCommand) OnExit();
  return 0;
}

// Starts from a common state with the sub-panels hidden, then shows what the mode needs, so no
// transition depends on which mode came before. A fixed layout also gets its coordinates here;
// otherwise the geometry is left as it is.
void CRightPanel::SetMode(int mode) {
  const DWORD vendor = m_frame.VendorCode();
  const bool fixed = FixedLayout();
  // Edition 3 has the playback bar in the slot under the main menu; the
  // other editions have the main frame's corner logo go with live mode.
  QWidget* playback = TraitsOf(vendor).remoteBackup && m_pPlayback ? &m_pPlayback->Window() : nullptr;
  // The cases below use the panel pointers without a null test, so the panels have to exist before
  // the switch.
  if (IsSearchScreen(mode) || IsPanTiltScreen(mode)) MakeModePanels();
  m_menu.hide();
  // Hiding does not create the panels: a program that stays in live mode never needs to build
  // them.
  if (m_bModePanels) m_pDetailPanTilt->Window().hide();
  if (TraitsOf(vendor).remoteBackup) {
    if (playback) playback->hide();
  } else {
    m_frame.Logo().hide();
  }
  if (m_bModePanels) {
    m_pPanTilt->Window().hide();
    m_pImage->Window().hide();
    m_pCalendar->Window().hide();
  }
  update();
  switch (mode) {
    case kScreenLive:
      if (fixed) Place(m_menu, 0, 164, 155, 487);
      m_menu.show();
      m_frame.Logo().show();
      // Only live mode stops the pan/tilt timer. It keeps running when pan/tilt changes to detail
      // pan/tilt and back, and the flag prevents a second start on the return.
      if (m_bPanTiltTimer) {
        KillTimer(kPanTiltTimer);
        m_bPanTiltTimer = false;
      }
      break;
    case kScreenSearch:
      if (fixed) Place(m_pCalendar->Window(), 0, 0, 155, 622);
      m_pCalendar->Window().show();
      if (TraitsOf(vendor).remoteBackup) {
        if (playback) playback->show();
        m_frame.Logo().hide();
      }
      break;
    case kScreenDetailSearch:
      if (fixed) Place(m_pImage->Window(), 0, 0, 155, 622);
      m_pImage->Window().show();
      if (playback) playback->show();
      break;
    case kScreenPanTilt:
      if (fixed) Place(m_pPanTilt->Window(), 0, 0, 155, 622);
      m_pPanTilt->Window().show();
      if (TraitsOf(vendor).remoteBackup) m_frame.Logo().hide();
      if (!m_bPanTiltTimer) {
        SetTimer(kPanTiltTimer, 1000);
        m_bPanTiltTimer = true;
      }
      break;
    case kScreenDetailPanTilt:
      if (fixed) {
        // The panel is adapted to the model before it is placed and shown.
        m_pDetailPanTilt->UpdateForModel();
        Place(m_pDetailPanTilt->Window(), 0, 0, 155, 622);
      }
      m_pDetailPanTilt->Window().show();
      break;
    default:
      break;
  }
}

// Rotation is offered only when the channel panel has pages and the link is not a modem. Callers
// run this after entering the live screen, to set the button by these two conditions again.
void CRightPanel::FollowRotationButton() {
  CSkinButton& r = m_frame.LayoutMenu().Button(framelogic::kBtnRotation);
  r.m_bEnabled = m_frame.ChannelPanel().HasPages() && !m_frame.App().Link().IsModem() ? 1 : 0;
  r.Redraw();
}

// Works from the mode at the time of the call, so calling it twice goes back two steps, as
// ExitProgram does from detail search. The display may be null and is tested wherever it is used.
void CRightPanel::OnExit() {
  CDvrClientApp& app = m_frame.App();
  IDisplayWnd* d = m_frame.Display();
  const int type = app.Server().Type();
  switch (static_cast<int>(app.ScreenMode())) {
    case kScreenLive: {
      const std::string question = m_frame.Text("MESSAGE", "RightMenu_1");
      // Any answer but Yes returns before anything has been stopped or deleted.
      if (plat::MessageBox(&m_frame, question, "DVR Client", plat::MB_YESNO) != plat::IDYES) return;
      if (ModelTraitsOf(type).mp4Streams) m_frame.Mp4().EndLiveStreaming();
      m_frame.AudioPanel().StopOpenChannel();
      {
        WaitCursor wait;
        DeleteFamilyFiles(m_frame.DataFolder(), type);
      }
      // Set before the session ends, so that receive threads reading ExitRequested already see it
      // while ExitInstance runs.
      m_bExitRequested = true;
      update();
      if (IConfigMenuPanel* bar = m_frame.BottomBar().PageBarIfMade()) bar->DestroyPasswordPage();
      m_frame.KillTimer(CMainFrame::kTimerWatchdog);
      app.ExitInstance();
      m_frame.Post(plat::WM_CLOSE);
      break;
    }
    // This case makes no call to Enter. It resets the view, stops playback and, when the computed
    // grade is not 0, starts the wait for a user-grade answer.
    case kScreenSearch: {
      if (d) d->ResetView();
      const uint32_t grade =
          framelogic::SearchGrade(type, app.Server().ConfigRight(), app.Server().SearchRight(), true);
      if (grade) m_frame.StartUserGradeWait(grade);
      m_frame.UpdateServerButtons();
      if (m_frame.Edition().remoteBackup) {
        CBottomBar& bb = m_frame.BottomBar();
        bb.CalendarButton().m_bPressed = 0;
        bb.ControlsButton().m_bPressed = 1;
        bb.CalendarButton().Redraw();
        bb.ControlsButton().Redraw();
        if (IPlaybackBar* bar = bb.PlaybackBar()) bar->OnStop();
      }
      m_frame.Mp4().StopChannels(0xFFFFFFFFu);
      break;
    }
    case kScreenDetailSearch: {
      WaitCursor wait;
      if (IPlaybackBar* bar = m_frame.PlaybackBarInUse()) {
        bar->ReleasePlayButtons();
        bar->PressStop();
        bar->KillPlayTimer();
      }
      if (m_frame.Edition().remoteBackup) {
        CBottomBar& bb = m_frame.BottomBar();
        bb.CalendarButton().m_bPressed = 0;
        bb.ControlsButton().m_bPressed = 1;
        bb.CalendarButton().Redraw();
        bb.ControlsButton().Redraw();
      }
      // The steps run after the mode has become search but before its panels show. They capture
      // locals by reference, which holds only because this handler is on the window's thread and
      // Enter calls them at once; from another thread they would run later, after d and the other
      // locals are gone.
      m_frame.Modes().Enter(kScreenSearch, [&] {
        CLayoutMenu& menu = m_frame.LayoutMenu();
        for (int i = 1; i < framelogic::kLayoutButtons; ++i) menu.Button(i).m_bEnabled = 1;
        // Bit i stands for button i: a value of 0x14 has bits 2 and 4 set, so buttons 2 and 4 are
        // disabled again after the loop above enabled them. Both loops start at 1 and leave button
        // 0 alone.
        const uint32_t off = framelogic::DisabledLayoutButtons(m_frame.CameraCount());
        for (int i = 1; i < framelogic::kLayoutButtons; ++i) {
          if ((off >> i) & 1) menu.Button(i).m_bEnabled = 0;
          menu.Button(i).Redraw();
        }
        if (d) {
          d->SetDisplayMode(kDisplaySearch);
          d->LeaveDetailSearch();
          m_frame.ChannelPanel().UpdateButtons(d->PreviousLayout());
          menu.SelectLayout(d->PreviousLayout());
        }
      });
      break;
    }
    case kScreenPanTilt: {
      WaitCursor wait;
      m_frame.Modes().Enter(kScreenLive);
      FollowRotationButton();
      if (m_pPanTilt) {
        // GetCurrentCamera counts from 1 and ExitPtzControl from 0, hence the subtraction.
        m_pPanTilt->ExitPtzControl(m_pPanTilt->GetCurrentCamera() - 1);
        m_pPanTilt->SendPTZCommand(1, PTZ_LEAVE, 0, 0);
      }
      break;
    }
    case kScreenDetailPanTilt: {
      WaitCursor wait;
      m_frame.Modes().Enter(kScreenPanTilt);
      if (m_pPanTilt) m_pPanTilt->Refresh();
      break;
    }
    case kScreenConfiguration:
      LeaveConfiguration();
      break;
    default:
      break;
  }
}

// Saves and sends changed settings, then returns to live. SaveAndSend comes back as soon as the
// upload has started, so the steps after it run while the files may still be on their way, and the
// main window may still be disabled by the upload.
void CRightPanel::LeaveConfiguration() {
  CDvrClientApp& app = m_frame.App();
  IConfigMenuPanel* bar = m_frame.BottomBar().PageBar();
  const int type = app.Server().Type();
  // 1.-2. Save and send once the password was accepted.
  m_frame.EnablePanels(false);
  if (bar && bar->Modified()) m_frame.Modes().Upload().SaveAndSend(*bar, this);
  // 3. Back to live.
  m_frame.EnablePanels(true);
  if (bar) {
    bar->CreateServerPages(type, false);
    bar->ShowPageHost(false);
  }
  m_frame.BottomBar().SetupButton().show();
  if (IDisplayWnd* d = m_frame.Display()) {
    d->ResetView();
    d->ClearLiveBusy();
    d->Widget()->show();
  }
  m_frame.Modes().Enter(kScreenLive);
  m_frame.RestartWatchdog();
  m_frame.LayoutMenu().SelectLayout(app.Layout());
  if (IDisplayWnd* d = m_frame.Display()) d->Widget()->update();
  FollowRotationButton();
  // Shown is true here when an upload was started and has not yet ended; without one, the server
  // buttons and channel selection are left alone.
  if (m_frame.Modes().Upload().Shown()) {
    m_frame.UpdateServerButtons();
    m_frame.ChannelPanel().SelectChannel(0);
  }
}

// Goes to live in one step from whatever mode is current. Playback is stopped and the view reset
// under the new mode, before the live panels appear; the watchdog restart and the live request
// follow once the screen has changed.
void CRightPanel::ReturnToLive(bool skipButtonUpdate) {
  CDvrClientApp& app = m_frame.App();
  if (!skipButtonUpdate) m_frame.UpdateServerButtons();
  WaitCursor wait;
  m_frame.Modes().Enter(kScreenLive, [&] {
    app.Search().SetStep(0);
    if (IPlaybackBar* bar = m_frame.PlaybackBarInUse()) {
      bar->ReleasePlayButtons();
      bar->PressStop();
      bar->KillPlayTimer();
      bar->OnStop();
    }
    if (IDisplayWnd* d = m_frame.Display()) d->ResetView();
    m_frame.BottomBar().SetupButton().show();
  });
  m_frame.RestartWatchdog();
  m_frame.RequestLive(255);
  FollowRotationButton();
}

void CRightPanel::ExitProgram() {
  CDvrClientApp& app = m_frame.App();
  m_frame.StopAlarmSound();
  const int mode = app.ScreenMode();
  // The modes are left without asking the user. Live mode is not passed to OnExit, because there
  // it would put the exit question first. Detail search needs two calls: the first enters search,
  // the second runs the search case.
  if (mode == kScreenSearch || mode == kScreenPanTilt) {
    OnExit();
  } else if (mode == kScreenDetailSearch) {
    OnExit();
    OnExit();
  }
  m_frame.AudioPanel().StopOpenChannel();
  {
    WaitCursor wait;
    std::vector<std::string> names = {"zndvrconf.ini", "gamvelt20.oiz"};
    char name[32];
    for (int c = 0; c < 16; ++c) {
      // The precision pads to two digits, so c = 3 gives zncam03.ini and the loop covers
      // zncam00.ini to zncam15.ini. With the two fixed names, 18 files are removed.
      std::snprintf(name, sizeof name, "zncam%.2d.ini", c);
      names.emplace_back(name);
    }
    for (const std::string& n : names) {
      std::error_code ec;
      std::filesystem::remove(plat::ResolveCaseInsensitive(plat::JoinPath(m_frame.DataFolder(), n)), ec);
    }
  }
  m_bExitRequested = true;
  app.ExitInstance();
  m_frame.Quit(0);
}

// One dialog is made at the first call and used again later, so parent matters only that first
// time. A timer left from an earlier pop-up is stopped first, and range and title are set anew.
void CRightPanel::ShowBusyPopup(QWidget* parent, const std::string& text) {
  if (m_bBusyTimer) {
    KillTimer(kBusyTimer);
    m_bBusyTimer = false;
  }
  if (m_pBusy) m_pBusy->hide();
  if (!m_pBusy) {
    m_pBusy = std::make_unique<CDlgSendProgress>();
    m_pBusy->Create(parent ? parent : this, &m_frame);
  }
  // 240 steps at one per 250 ms come to 60 seconds.
  m_pBusy->SetRange(240, 1, 1);
  m_pBusy->SetTitle(text);
  m_pBusy->show();
  m_bBusyShown = true;
  SetTimer(kBusyTimer, 250);
  // The flag takes the timer's real state, so it stays false if the timer did not start.
  m_bBusyTimer = IsTimerRunning(kBusyTimer);
}

// Hides the dialog but keeps it for the next ShowBusyPopup.
void CRightPanel::HideBusyPopup() {
  if (m_bBusyTimer) {
    KillTimer(kBusyTimer);
    m_bBusyTimer = false;
  }
  if (m_pBusy) m_pBusy->hide();
  m_bBusyShown = false;
}

void CRightPanel::OnTimer(uintptr_t id) {
  if (id == kPanTiltTimer) {
    if (!m_pPanTilt) return;
    const int camera = m_pPanTilt->GetCurrentCamera();
    // Without a current camera from 1 to 16 the tick does nothing; the lookup below needs an index
    // from 0 to 15.
    if (camera < 1 || camera > 16) return;
    // The shared_ptr keeps this server information alive while cam refers into it, even if the
    // server object takes a new one meanwhile.
    const std::shared_ptr<const CServerInfo> info = m_frame.App().Server().Info();
    const CCameraInfo& cam = info->Camera(camera - 1);
    if (cam.PtzModel() == "NONE")
      m_pPanTilt->EnableForModel(cam.PtzModel(), cam.PtzModelInfo());
    else
      m_pPanTilt->ExitPtzControl(camera - 1);
  } else if (id == kBusyTimer) {
    if (m_pBusy && m_pBusy->isVisible()) {
      m_pBusy->StepIt();
    } else {
      // The pop-up was hidden by something other than HideBusyPopup, so the timer ends itself and
      // clears the shown flag that other threads read.
      KillTimer(kBusyTimer);
      m_bBusyTimer = false;
      m_bBusyShown = false;
    }
  }
}
