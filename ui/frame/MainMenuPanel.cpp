/*
 * Runs the live-mode menu: its four buttons send command numbers to OnMessage, which starts
 * search, pan/tilt, connecting or configuration. Search takes two steps: OnSearch starts the wait
 * for a user grade, and the frame calls EnterSearch when the answer arrives. OnNetwork tears down
 * a running session before it builds a new connect dialog, and the frame's session-end handlers
 * reuse it through Connect. Each mode change stops live audio or streaming as needed before the
 * screen mode is switched.
 */
#include "ui/frame/MainMenuPanel.h"

#include <QApplication>
#include <QPainter>
#include <QShowEvent>
#include <filesystem>

#include "platform/DebugLog.h"
#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelTraits.h"
#include "protocol/RecordCodes.h"
#include "ui/frame/MainFrame.h"

namespace {

// Qt keeps override cursors on a stack, so each push here needs its pop; the destructor supplies
// it on every way out of the scope. The object must be a named local, since a temporary would
// restore the cursor at once.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

CMainMenuPanel::CMainMenuPanel(CMainFrame& frame) : m_frame(frame) { setAttribute(Qt::WA_OpaquePaintEvent); }

// The dialog was built with a reference to this panel, so it goes while the panel's members still
// exist.
CMainMenuPanel::~CMainMenuPanel() { DeleteConnectDialog(); }

int CMainMenuPanel::OnCreate() {
  m_skin.Open(plat::ProgramFolder(), "Data10", this);
  m_skin.CreateButton("", 0, 0, 0, m_search, kSearchCommand);
  m_skin.CreateButton("", 1, 0, 0, m_panTilt, kPanTiltCommand);
  m_skin.CreateButton("", 2, 0, 0, m_network, kNetworkCommand);
  m_skin.CreateButton("", 3, 0, 0, m_config, kConfigCommand);
  m_skin.LoadBitmap(4, m_bitmap);
  m_tooltip.Create(this);
  m_tooltip.AddTool(&m_search, m_frame.Text("TT_Display", "Search"));
  m_tooltip.AddTool(&m_panTilt, m_frame.Text("TT_Display", "PanTilt"));
  m_tooltip.AddTool(&m_network, m_frame.Text("TT_Display", "Network"));
  m_tooltip.AddTool(&m_config, m_frame.Text("TT_Display", "Config"));
  m_search.m_bEnabled = 0;
  m_config.m_bEnabled = 0;
  // Without a session the session commands are disabled windows, as after a
  // disconnect, so enabling the panel does not wake them.
  for (CSkinButton* b : {&m_search, &m_config, &m_panTilt}) b->setEnabled(false);
  if (m_frame.Edition().productCode) m_config.hide();
  return 0;
}

void CMainMenuPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
  m_bitmap.Draw(p);
}

void CMainMenuPanel::showEvent(QShowEvent* e) {
  CRegionWnd::showEvent(e);
  // Judged anew at each show, because the session or the camera list may have changed while the
  // panel was hidden.
  m_panTilt.EnableWindow(m_frame.App().Link().IsUp() && m_frame.AnyPanTiltCamera());
}

LRESULT CMainMenuPanel::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_QUIT_REQUEST) {
    OnQuitRequest();
    return 0;
  }
  if (msg != plat::WM_COMMAND) return 0;
  // The command number sits in the low 16 bits of wParam; the upper bits are ignored.
  switch (static_cast<UINT>(wParam & 0xFFFF)) {
    case kSearchCommand:
      OnSearch();
      break;
    case kPanTiltCommand:
      OnPanTilt();
      break;
    case kNetworkCommand:
      OnNetwork();
      break;
    case kConfigCommand:
      OnConfig();
      break;
    default:
      break;
  }
  return 0;
}

// panTiltFlag decides only whether PanTilt's m_bEnabled is cleared; its window is disabled either
// way.
void CMainMenuPanel::DisableSessionButtons(bool panTiltFlag) {
  m_search.m_bEnabled = 0;
  m_config.m_bEnabled = 0;
  if (panTiltFlag) m_panTilt.m_bEnabled = 0;
  for (CSkinButton* b : {&m_search, &m_config, &m_panTilt}) {
    b->Redraw();
    b->setEnabled(false);
  }
}

void CMainMenuPanel::OnSearch() {
  CDvrClientApp& app = m_frame.App();
  if (!app.Link().IsUp()) return;  // no server to ask
  const int type = app.Server().Type();
  if (ModelTraitsOf(type).roleLogin) {
    m_frame.Marks().RequestSearchGrade();
    // A grade of 0 starts no wait, so search is not opened from this click.
    const uint32_t grade = framelogic::SearchGrade(type, app.Server().ConfigRight(), app.Server().SearchRight(), false);
    if (grade) m_frame.StartUserGradeWait(grade);
  } else {
    m_frame.StartUserGradeWait(1);
  }
  if (m_frame.Edition().remoteBackup)
    if (ISearchCalendarPanel* c = m_frame.RightPanel().SearchCalendar())
      c->SetRemoteBackupEnabled(app.Server().ConfigRight());
}

// Called with the answer to grade 1 or 2; a refusal leaves live mode untouched. The live side is
// stopped first, then the panes and calendars are prepared, and the screen mode changes after
// that.
void CMainMenuPanel::EnterSearch(bool granted) {
  if (!granted) return;
  WaitCursor wait;
  CDvrClientApp& app = m_frame.App();
  m_frame.ResetModemLiveState();
  if (app.Server().Traits().mp4Streams) m_frame.Mp4().EndLiveStreaming();
  CAudioPanel& audio = m_frame.AudioPanel();
  audio.StopOpenChannel();
  for (int i = 0; i < 16; ++i) {
    audio.Button(i).m_bEnabled = 0;
    audio.Button(i).Redraw();
  }
  CLayoutMenu& menu = m_frame.LayoutMenu();
  menu.StopRotation();
  IDisplayWnd* d = m_frame.Display();
  if (d) {
    // Search opens on the first page of cameras, whatever page live showed;
    // the page and channel buttons follow the panes.
    d->ResetPanes();
    if (m_frame.Edition().remoteBackup) {
      menu.SetFirstPageChannel(0);
      menu.ShowLayoutButtons(d->Layout());
    }
    m_frame.ChannelPanel().UpdateButtons(d->Layout());
  }
  // One reading of the clock serves the calendars and the month map, so they agree even when
  // midnight at a month's end passes meanwhile.
  const std::time_t now = CMainFrame::Now();
  if (ISearchCalendarPanel* c = m_frame.RightPanel().SearchCalendar()) c->StartSearch(now);
  if (m_frame.Edition().remoteBackup)
    if (ICalendarWnd* c = m_frame.BottomBar().Calendar()) c->StartSearch(now);
  if (d) d->SetDisplayMode(kDisplaySearch);
  m_frame.BottomBar().SetupButton().hide();
  m_frame.Modes().Enter(kScreenSearch);
  if (!app.Server().Traits().mp4Streams) {
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0: January 2024 is held as 124 and 0 and is
    // requested as 2024 and 1.
    app.RequestMonthMap(0, kThisServer, app.Search().Id(), static_cast<uint16_t>(tm.tm_year + 1900),
                        static_cast<uint16_t>(tm.tm_mon + 1));
  }
  if (IPlaybackBar* bar = m_frame.BottomBar().PlaybackBar()) bar->DisableStepButtons();
}

void CMainMenuPanel::OnPanTilt() {
  WaitCursor wait;
  m_frame.Modes().Enter(kScreenPanTilt);
  // The panels steer a camera the display shows.
  if (IDisplayWnd* d = m_frame.Display()) {
    // The choice needs the camera of every pane, plus the main view's camera, or kNoCamera while
    // that view is not shown.
    framelogic::PaneCameras panes{};
    for (int i = 0; i < framelogic::kCameras; ++i) panes[static_cast<size_t>(i)] = d->PaneCamera(i);
    const int main = d->IsMainViewShown() ? d->MainViewCamera() : framelogic::kNoCamera;
    d->SetPanTiltCamera(
        framelogic::PanTiltCameraOnOpen(d->Layout(), panes, main, d->SelectedCamera(), d->PanTiltCamera()));
  }
  if (IPanTiltMenu* p = m_frame.RightPanel().PanTilt()) p->Refresh();
}

// The display widget and Setup button hidden here, and the page host shown, are put back by
// ReturnToLiveAfterSessionEnd if the session ends during configuration.
void CMainMenuPanel::OnConfig() {
  WaitCursor wait;
  CDvrClientApp& app = m_frame.App();
  const int type = app.Server().Type();
  if (ModelTraitsOf(type).mp4Streams) m_frame.Mp4().EndLiveStreaming();
  m_frame.AudioPanel().StopOpenChannel();
  m_frame.LayoutMenu().StopRotation();
  if (IDisplayWnd* d = m_frame.Display()) {
    d->SetDisplayMode(kDisplayConfiguration);
    d->ClearLiveBusy();
    d->Widget()->hide();
  }
  IConfigMenuPanel* bar = m_frame.BottomBar().PageBar();
  if (bar) {
    bar->ShowPageHost(true);
    bar->CreateServerPages(type, true);
    bar->SetModified(false);
  }
  m_frame.BottomBar().SetupButton().hide();
  m_frame.Modes().Enter(kScreenConfiguration);
}

// With the link down nothing is asked and only the connect part runs; OnConnectFailed relies on
// this for its new try. Any answer but Yes leaves the session and the current dialog as they are.
void CMainMenuPanel::OnNetwork() {
  CDvrClientApp& app = m_frame.App();
  if (app.Link().IsUp()) {
    const std::string question = m_frame.Text("MESSAGE", "DefaultMenu_1");
    if (plat::MessageBox(&m_frame, question, "", plat::MB_YESNO) != plat::IDYES) return;
    // Read before the session is closed; it later selects which configuration files to delete.
    const int type = app.Server().Type();
    if (ModelTraitsOf(type).mp4Streams) m_frame.Mp4().EndLiveStreaming();
    m_frame.AudioPanel().StopOpenChannel();
    m_network.m_bPressed = 0;
    m_network.Redraw();
    m_frame.ClearAfterSession();
    app.CloseAndRecreateSession();
    if (app.Link().IsModem()) app.Pacer().SetLiveFrameArrived(true);
    IDisplayWnd* d = m_frame.Display();
    if (d) d->ResetPanes();
    app.Link().SetUp(false);
    app.Server().SetUserGrade(kGradeUnanswered);
    m_frame.update();  // the user line
    {
      WaitCursor wait;
      // A server type without a file set deletes nothing.
      if (const ConfigFileSet* set = FileSetForServerType(type)) {
        for (int i = 0; i < ConfigFileSet::kUsed; ++i) {
          const std::string path = plat::ResolveCaseInsensitive(plat::JoinPath(m_frame.DataFolder(), (*set)[i]));
          // With the error code passed in, a file that is absent or cannot be removed does not
          // throw, and the loop goes on.
          std::error_code ec;
          std::filesystem::remove(path, ec);
        }
      }
    }
    DisableSessionButtons(false);
    if (d) m_frame.ChannelPanel().UpdateButtons(d->Layout());
    m_frame.BottomBar().EnableControls(false);
    m_frame.RightPanel().setEnabled(false);
    m_frame.BottomBar().setEnabled(false);
    m_frame.LayoutMenu().StopRotation();
    app.Pacer().ClearPendingLive();
    m_frame.LayoutMenu().ClearLiveRequested();
  }
  // Connect.
  DeleteConnectDialog();
  // The command line connects by itself only at this panel's first opening and while that connect
  // is not done; later calls show the dialog.
  const bool automatic = !app.CommandLine().empty() && !m_bConnectOpened && !app.CommandLineConnectDone();
  m_pConnect = CurrentFrameParts().connectDialog(*this, m_frame);
  if (m_pConnect) {
    if (QWidget* w = m_pConnect->Widget()) {
      w->resize(550, 387);
      const QRect f = m_frame.frameGeometry();
      // Centres the dialog on the frame: for a 1024 x 768 frame at (100, 50), x is 100 + 474 / 2 =
      // 337 and y is 50 + 381 / 2 = 240, rounded down.
      w->move(f.left() + (f.width() - 550) / 2, f.top() + (f.height() - 387) / 2);
      if (!automatic) w->show();
    }
    m_frame.RightPanel().setEnabled(false);
    m_frame.BottomBar().setEnabled(false);
    if (automatic) m_pConnect->StartAutomatic();
  } else {
    // Without a connect dialog nothing would enable them again.
    m_frame.RightPanel().setEnabled(true);
    m_frame.BottomBar().setEnabled(true);
  }
  m_bConnectOpened = true;
}

// Does nothing when there is no dialog. It must not run inside one of the dialog's own handlers,
// which is why ReopenConnectDialog waits until they have returned.
void CMainMenuPanel::DeleteConnectDialog() { m_pConnect.reset(); }

void CMainMenuPanel::OnQuitRequest() {
  CDvrClientApp& app = m_frame.App();
  if (!app.Link().IsUp()) return;
  // Marked down before the message, so a further quit request arriving while it is open stops at
  // the check above.
  app.Link().SetUp(false);
  plat::MessageBox(&m_frame, m_frame.Text("MESSAGE", "DefaultMenu_2"));
  m_frame.RightPanel().ExitProgram();
}
