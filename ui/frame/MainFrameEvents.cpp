// The main frame's handlers of the session's window messages: disconnect,
// configuration changed, server results, the user-grade answer, and the end
// of the session by the server or by the network.
#include "platform/DebugLog.h"
#include "platform/wnd/MessageBox.h"
#include "protocol/DvrTypes.h"
#include "protocol/RecordCodes.h"
#include "ui/frame/FrameLogic.h"
#include "ui/frame/MainFrame.h"

void CMainFrame::OnServerDisconnect(WPARAM kind) {
  // 1.-2. The alarm sound and a running upload, which ends here.
  StopAlarmSound();
  m_modes.Upload().EndWithoutReload();
  // 3. Kinds 0 and 1: the whole clean-up.
  if (kind == 0 || kind == 1) {
    AudioPanel().StopOpenChannel();
    CMainMenuPanel& menu = m_wndRightPanel.MainMenu();
    menu.NetworkButton().m_bPressed = 0;
    menu.NetworkButton().Redraw();
    m_app.CloseAndRecreateSession();
    // The view is reset once the session is closed: no picture on its way
    // from the ended session is drawn afterwards.
    if (m_pDisplay) m_pDisplay->ResetView();
    ClearAfterSession();
    menu.DisableSessionButtons(false);
    if (m_pDisplay) ChannelPanel().UpdateButtons(m_pDisplay->Layout());
    m_wndBottomBar.EnableControls(false);
    m_wndRightPanel.setEnabled(true);
    m_wndBottomBar.setEnabled(false);
  }
  // 4. Always: the live-request bookkeeping.
  ClearLiveBookkeeping();
  // 5. Without a session the connect dialog goes.
  if (!m_app.Link().IsUp() && m_wndRightPanel.MainMenu().ConnectDialog())
    m_wndRightPanel.MainMenu().DeleteConnectDialog();
  update();  // the user line
}

void CMainFrame::OnServerConfigChanged() {
  if (IConfigMenuPanel* bar = m_wndBottomBar.PageBarIfMade()) bar->CreateServerPages(m_app.Server().Type(), false);
  UpdateServerButtons();
}

void CMainFrame::OnServerResult(WPARAM number) {
  const framelogic::ResultText t = framelogic::ServerResultText(number);
  ShowMessage(t.key ? Text("MESSAGE", t.key) : std::string(t.text));
}

void CMainFrame::OnUserGradeResult(WPARAM result, LPARAM grade) {
  bool granted = result == 0;
  if (!granted) plat::MessageBox(this, Text("MESSAGE", "zndvr_14"));
  const int requested = static_cast<int>(grade & 0xFFFF);
  if (requested != m_app.Server().UserGrade()) granted = false;
  if (requested == 1 || requested == 2)
    m_wndRightPanel.MainMenu().EnterSearch(granted);
  else if (requested == 0xF001 || requested == 0xF002)
    m_wndRightPanel.ReturnToLive(true);
  m_app.EndUserGradeWait();
}

// Steps 7 to 9 of the session's end: back to live from configuration, search
// or pan/tilt. connect: the connect dialog opens again (the server ended the
// session, which chooses 4X4 or 1X1); otherwise (the connection was lost)
// live keeps the layout shown before.
static void ReturnToLiveAfterSessionEnd(CMainFrame& f, bool connect) {
  CDvrClientApp& app = f.App();
  IDisplayWnd* d = f.Display();
  const int display = d ? d->DisplayMode() : kDisplayLive;
  const int screen = app.ScreenMode();
  int layout = 0;
  bool resetView = true, logo = false;
  IConfigMenuPanel* bar = f.BottomBar().PageBarIfMade();
  if (display == kDisplayConfiguration) {
    layout = 4;
  } else if (IsSearchDisplay(display)) {
    layout = 1;
    logo = true;
  } else if (IsPanTiltScreen(screen)) {
    layout = 1;
    logo = true;
    resetView = false;
  } else {
    return;
  }
  if (d) {
    if (resetView) d->ResetView();
    d->ClearLiveBusy();
    d->Widget()->show();
    if (!connect) layout = d->Layout();
  }
  f.EnablePanels(false);
  if (display == kDisplayConfiguration && bar) {
    bar->ShowPage(-1);
    bar->ShowPageHost(false);
  }
  f.Modes().Enter(kScreenLive);
  f.BottomBar().SetupButton().show();
  f.EnablePanels(true);
  f.LayoutMenu().SelectLayout(layout);
  if (connect) f.RightPanel().MainMenu().Connect();
  f.RightPanel().MainMenu().PanTiltButton().m_bEnabled = 0;
  if (logo) f.Logo().show();
}

void CMainFrame::OnSessionTerminated() {
  CMainMenuPanel& menu = m_wndRightPanel.MainMenu();
  ClearAfterSession();
  if (m_app.Server().Traits().mp4Streams) m_pMp4->EndLiveStreaming();
  menu.NetworkButton().m_bPressed = 0;
  menu.NetworkButton().Redraw();
  m_app.Search().SetId(CSearchState::kNoSearchId);
  menu.DisableSessionButtons(true);
  if (m_pDisplay) ChannelPanel().UpdateButtons(m_pDisplay->Layout());
  // The ended session object is replaced by a fresh one for the next connect.
  m_app.CloseAndRecreateSession();
  m_app.Server().SetUserGrade(kGradeUnanswered);
  ReturnToLiveAfterSessionEnd(*this, true);
  m_wndRightPanel.update();
  m_app.Pacer().ClearPendingLive();
  LayoutMenu().ClearLiveRequested();
  m_modes.Upload().EndWithoutReload();
  // The panes are cleared before the message, so that no last picture stays
  // frozen under it.
  if (m_pDisplay) m_pDisplay->ResetView();
  update();  // the user line
  plat::MessageBox(this, Text("MESSAGE", "zndvr_12"));
  if (m_pDisplay) m_pDisplay->ResetView();
}

void CMainFrame::OnSessionLost() {
  CMainMenuPanel& menu = m_wndRightPanel.MainMenu();
  ClearAfterSession();
  if (m_app.Server().Traits().mp4Streams) m_pMp4->EndLiveStreaming();
  menu.NetworkButton().m_bPressed = 0;
  menu.NetworkButton().Redraw();
  menu.DisableSessionButtons(true);
  if (m_pDisplay) ChannelPanel().UpdateButtons(m_pDisplay->Layout());
  m_marks.SetSessionLost();
  m_app.Server().SetUserGrade(kGradeUnanswered);
  // The dead session is over: Network then connects anew instead of asking
  // to disconnect. Before the session was up the connect dialog handles it.
  if (m_app.Link().IsUp()) m_app.CloseAndRecreateSession();
  m_app.Server().SetCurrentUser(-1);
  // A lost session, like an ended one, leaves the client in live mode.
  ReturnToLiveAfterSessionEnd(*this, false);
  m_app.Pacer().ClearPendingLive();
  LayoutMenu().ClearLiveRequested();
  m_modes.Upload().EndWithoutReload();
  // No picture stays under the live badge: the panes show the logo and
  // "NO VIDEO", as after an ended session.
  if (m_pDisplay) m_pDisplay->ResetView();
  update();  // the user line
  plat::MessageBox(this, Text("MESSAGE", "zndvr_13"));
}

void CMainFrame::OnConnectFailed(WPARAM why) {
  // Once per session: a session that has ended meanwhile has said so.
  if (!m_app.Link().IsUp()) return;
  // The full disconnect; the connect dialog that waits for this session goes.
  OnServerDisconnect(1);
  m_app.Server().SetUserGrade(kGradeUnanswered);
  update();  // the user line
  plat::MessageBox(this, Text("MESSAGE", why == kConnectFailedLogin ? "LoginNoAnswer" : "zndvr_1"));
  // Another try, or Cancel and a window whose Network and Exit work.
  if (!m_app.Link().IsUp()) m_wndRightPanel.MainMenu().Connect();
}
