/*
 * Builds the client's main window and carries events between the session and the panels. LoadFrame
 * makes the audio, display, panels and timers first and then hands the frame to the session's
 * links, so calls from there find their targets. Session calls that touch widgets mostly go
 * through RunOnWindowThread, while messages and timer ticks enter by OnMessage and OnTimer.
 * Counters fed by the session supply the diagnostic line and the watchdog, which asks again for
 * live pictures that have stopped. DestroyFrame does its work once, on close or destruction, and
 * the destructor takes the links back.
 */
#include "ui/frame/MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QThread>
#include <cstdio>
#include <fstream>

#include "platform/DebugLog.h"
#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "protocol/DvrTypes.h"
#include "protocol/RecordCodes.h"
#include "session/AudioLinks.h"
#include "session/WaitUserGradeThread.h"
#include "ui/frame/ClientConfig.h"
#include "ui/frame/DlgAbout.h"
#include "ui/frame/FrameLogic.h"
#include "ui/kit/Language.h"
#include "video/codec/VideoDecodeMgr.h"

namespace {

// Set by the constructor and cleared by the destructor, so FrameServices returns null while no
// frame exists. Atomic because it may be read from another thread.
std::atomic<CMainFrame*> g_frame{nullptr};

// A static inside the function is built on first use, so the clock can be set or read during
// start-up whatever the order in which other statics are built.
std::function<std::time_t()>& ClockRef() {
  static std::function<std::time_t()> clock;
  return clock;
}

}  // namespace

void CMainFrame::SetClock(std::function<std::time_t()> clock) { ClockRef() = std::move(clock); }

// An empty clock function means the system time. The date and time labels and the watchdog both
// read this clock, and the watchdog subtracts the stored last-frame seconds from it, so the two
// must count from the same origin.
std::time_t CMainFrame::Now() {
  const auto& c = ClockRef();
  return c ? c() : std::time(nullptr);
}

CMainFrame::CMainFrame(CDvrClientApp& app) : m_app(app), m_wndBottomBar(*this), m_wndRightPanel(*this) {
  g_frame = this;
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CMainFrame::~CMainFrame() {
  DestroyFrame();
  // The frame and audio links are taken back just when they still point here; a link that has
  // since gone to another object is left alone.
  if (m_app.Links().Frame() == this) m_app.Links().SetFrameLink(nullptr);
  if (m_app.Links().Audio() == this) m_app.Links().SetAudioLink(nullptr);
  m_app.Links().SetUserMessages(nullptr);
  if (m_app.Links().UploadView() == &m_modes.Upload()) m_app.Links().SetUploadView(nullptr);
  m_app.EndUserGradeWait();
  m_pMessageDlg.reset();
  m_pBuffering.reset();
  m_pRemoteBackup.reset();
  // The exchange needs a variable it can write to, hence the copy of this. It clears g_frame just
  // if it still holds this frame, so a frame made later stays registered.
  CMainFrame* self = this;
  g_frame.compare_exchange_strong(self, nullptr);
}

IFrameServices* FrameServices() { return g_frame.load(); }

// ---- creation ----------------------------------------------------------------

bool CMainFrame::LoadFrame() {
  // A set of factories for the parts behind interfaces. The audio part has to be made before
  // UpdateServerButtons runs further down, because that method calls m_pAudio without a null test.
  const FrameParts& parts = CurrentFrameParts();
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle("DVR Client");
  setGeometry(0, 0, kWidth, kHeight);
  setFixedSize(kWidth, kHeight);
  m_pAudio = parts.audio(*this);
  m_pMp4 = parts.mp4(*this);
  m_pAlarmSound = parts.alarmSound(*this);

  // 3. The folder of downloaded files: the current folder at start-up.
  m_strDataFolder = m_app.DataFolder().empty() ? plat::CurrentFolder() : m_app.DataFolder();
  // 4. The language file.
  if (!LoadLanguageFile()) {
    // A missing language file does not break off the creation: the rest of LoadFrame still runs,
    // and the posted WM_CLOSE later reaches OnMessage, which closes the window.
    plat::MessageBox(this, "There is no Language file. Check it please.");
    Post(plat::WM_CLOSE);
  }
  m_strUserLabel = Text("PASSWORD", "User");
  // 5. The display window.
  m_pDisplay = parts.display(*this);
  // The one failure that makes LoadFrame return false. At this point no timer runs and no session
  // link points to the frame.
  if (!m_pDisplay || !m_pDisplay->Create(this, this, IDisplayWnd::kChildId)) return false;
  // 6.-7. Skin and edition.
  m_skin.Open(plat::ProgramFolder(), "data01", this);
  // Read before the labels, PlaceChildren and the remote backup part, which all choose by the
  // edition's traits.
  m_nVendor = GetVendorCode();
  // 8. The children; each builds its own content.
  m_skin.CreateRegion(13, m_wndBottomBar);
  m_skin.CreateRegion(14, m_wndRightPanel);
  m_skin.CreateRegion(15, m_wndLogo);
  // 9. Frame bitmaps.
  m_skin.LoadBitmap(0, m_bitmaps[1]);
  // The first two skin entries change places: entry 0 goes to slot 1 and entry 1 to slot 0.
  // paintEvent draws the slots upwards from 0, so entry 1 lies underneath and entry 0 is drawn
  // over it.
  m_skin.LoadBitmap(1, m_bitmaps[0]);
  // From here entry and slot numbers agree. Slots 4 to 8 are the backgrounds the screen mode picks
  // from, slot 4 also gives DiagLineRect its badge box, and slot 9 is the state lamp.
  for (DWORD i = 2; i <= 9; ++i) m_skin.LoadBitmap(i, m_bitmaps[i]);
  // 10. Labels.
  m_skin.CreateLabel(10, m_labelDate);
  m_skin.CreateLabel(11, m_labelTime);
  if (!TraitsOf(m_nVendor).remoteBackup) m_skin.CreateLabel(12, m_labelUser);
  // 11. Timers.
  if (m_app.DebugMode()) SetTimer(kTimerDiag, 1000);
  SetTimer(kTimerSecond, 1000);
  SetTimer(kTimerClock, 500);
  SetTimer(kTimerWatchdog, framelogic::kWatchdogPeriodMs);
  SetTimer(kTimerPump, 10);
  // 12.-13.
  m_modes.Enter(m_app.ScreenMode());
  UpdateServerButtons();
  // 14. The message dialog, hidden.
  m_pMessageDlg = std::make_unique<CDlgMessage>();
  m_pMessageDlg->Create(this);
  m_pMessageDlg->setGeometry(312, 327, 400, 115);
  m_pMessageDlg->hide();
  // 15. Audio. Without a mixer only the volume slider is off; without an
  // output device or decoder there is no sound at all.
  m_pAudio->SetReady(false);
  int volume = 0;
  if (m_pAudio->OpenMasterVolume(&volume)) {
    // The slider's level is ten times the mixer's volume, so a volume of 7 gives level 70.
    AudioPanel().Volume().m_nLevel = 10 * volume;
    AudioPanel().Volume().Model().lastLevel = 10 * volume;
    AudioPanel().Volume().SetMasterVolume(m_pAudio->MasterVolume());
  } else {
    AudioPanel().Volume().m_bEnabled = 0;
  }
  if (m_pAudio->OpenDecoder()) m_pAudio->SetReady(true);
  // Sound counts as ready when both the decoder and the MPEG-4 audio have opened; a failure of the
  // second takes back the flag just set. UpdateServerButtons reads the flag for the audio buttons.
  if (m_pAudio->Ready() && !m_pAudio->InitMp4Audio()) m_pAudio->SetReady(false);
  if (!m_pAudio->Ready()) {
    plat::MessageBox(this, kNoSoundText);
    AudioPanel().ShowUnavailable(kNoSoundText);
  }
  // Video the same way: without FFmpeg's decoders only the own codec's
  // pictures can be shown.
  if (!CVideoDecodeMgr::DecodesMotionJpegAndMpeg4()) {
    plat::MessageBox(this, kNoVideoCodecText);
    m_app.SetNoMotionJpegSaid();
  }
  // 16. MPEG-4 managers.
  m_pMp4->Create(*this);
  // 17. Client settings.
  ReadClientConfig();
  // 18.-19.
  m_pDisplay->ResetView();
  ChannelPanel().PreviousButton().m_bEnabled = 0;
  ChannelPanel().NextButton().m_bEnabled = 0;
  ChannelPanel().PreviousButton().Redraw();
  ChannelPanel().NextButton().Redraw();
  m_pEscape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  m_pEscape->setContext(Qt::WindowShortcut);
  // Off while the panels show, so Escape keeps its usual effect in the normal window.
  // ShowFramePanels turns it on when it hides them.
  m_pEscape->setEnabled(false);
  connect(m_pEscape, &QShortcut::activated, this, [this] { LeaveFullScreen(); });
  // 20. Window rectangle and grab strip.
  m_rcWindow = QRect(0, 0, kWidth, kHeight);
  m_rcGrab = QRect(0, 0, 869, 24);
  PlaceChildren();
  // The session's links to the window.
  m_app.Links().SetFrameLink(this);
  m_app.Links().SetAudioLink(this);
  m_app.Links().SetUserMessages(this);
  m_app.Links().SetUploadView(&m_modes.Upload());
  // 21. The MPEG-4 buffering dialog, hidden.
  m_pBuffering = parts.mp4Buffering(*this);
  if (m_pBuffering && m_pBuffering->Widget()) m_pBuffering->Widget()->hide();
  // 22. The connect dialog (or the automatic connection).
  m_wndRightPanel.MainMenu().Connect();
  // 23. Remote backup (one edition).
  if (TraitsOf(m_nVendor).remoteBackup) m_pRemoteBackup = parts.remoteBackup(*this);
  return true;
}

// The numbers fit together: outside the remote-backup edition the display ends at 16 + 853 = 869,
// where the right panel starts, and at 24 + 640 = 664, where the bottom bar starts. The panels are
// moved just for a skin whose vendor has a fixed layout; otherwise they stay as they are.
void CMainFrame::PlaceChildren() {
  if (m_pDisplay) {
    if (TraitsOf(m_nVendor).remoteBackup)
      m_pDisplay->Widget()->setGeometry(14, 31, 885, 663);
    else
      m_pDisplay->Widget()->setGeometry(16, 24, 853, 640);
  }
  const DWORD v = m_skin.VendorCode();
  if (TraitsOf(v).fixedLayout) {
    m_wndBottomBar.setGeometry(11, 664, 865, 104);
    m_wndRightPanel.setGeometry(869, 0, 155, 664);
    m_wndLogo.setGeometry(869, 664, 155, 360);
  }
}

void CMainFrame::ReadClientConfig() {
  clientconfig::Defaults defaults;
  defaults.viewerPath = framelogic::DefaultViewerPath(m_app.AppName(), m_app.Vendor());
  defaults.ipServerAddress = ipserver::DefaultAddress();
  // Needs m_strDataFolder, which LoadFrame sets near its start. The alarm sound's settings stay in
  // the frame, and the rest go to the application's settings.
  const ClientSettings s = clientconfig::Read(clientconfig::PathIn(m_strDataFolder), defaults);
  m_alarmBeep.enabled = s.doBeepEnable;
  m_alarmBeep.onMotion = s.doBeepMotion;
  m_alarmBeep.SetWavePath(s.wavePath);
  CClientSettings& settings = m_app.Settings();
  settings.SetSearchTimerInterval(s.timerInterval);
  settings.SetLiveScale(s.liveScale);
  settings.SetLiveQuality(s.liveQuality);
  for (int k = 0; k < CClientSettings::kPrograms; ++k) settings.SetProgram(k, s.extAppName[k], s.extAppPath[k]);
}

void CMainFrame::DestroyFrame() {
  // closeEvent and the destructor both come here, so a window that was closed and then deleted
  // passes twice; the flag makes the second pass do nothing.
  if (m_bDestroyed) return;
  m_bDestroyed = true;
  StopAlarmSound();
  if (m_pDisplay) {
    if (QWidget* w = m_pDisplay->Widget()) w->hide();
  }
  if (m_pAudio) m_pAudio->CloseMp4Audio();
}

// ---- language ----------------------------------------------------------------

bool CMainFrame::SelectLanguageFile() {
  const std::string folder = plat::ProgramFolder();
  std::string candidate =
      plat::ResolveCaseInsensitive(plat::JoinPath(folder, framelogic::LanguageFileName(GetLocaleId())));
  // The locale's own file is tried first and znclang.ini second, each by opening it. The names are
  // resolved without regard to case because file systems may tell "Lang" from "lang". If neither
  // opens, m_strLanguageFile keeps its former value.
  if (!std::ifstream(candidate).good()) candidate = plat::ResolveCaseInsensitive(plat::JoinPath(folder, "znclang.ini"));
  if (!std::ifstream(candidate).good()) return false;
  m_strLanguageFile = candidate;
  return true;
}

bool CMainFrame::LoadLanguageFile() { return SelectLanguageFile(); }

std::string CMainFrame::Text(const std::string& section, const std::string& key, const std::string& def) const {
  return ReadLangText(m_strLanguageFile, section, key, def);
}

// ---- cameras -------------------------------------------------------------------

int CMainFrame::CameraCount() const { return m_app.Server().CameraCount(); }

bool CMainFrame::CameraExists(int camera) const { return m_app.Server().CameraExists(camera); }

bool CMainFrame::CameraPermitted(int camera) const { return m_app.Server().CameraAllowed(camera); }

bool CMainFrame::AnyPanTiltCamera() const {
  // Holding the shared pointer keeps this one configuration alive for the whole loop, even if the
  // server object takes a new one meanwhile.
  const std::shared_ptr<const CServerInfo> info = m_app.Server().Info();
  for (int c = 0; c < CameraCount(); ++c)
    if (CameraExists(c) && info->Camera(c).PtzModel() != "NONE") return true;
  return false;
}

IPlaybackBar* CMainFrame::PlaybackBarInUse() {
  // The remote-backup edition has its playback bar on the right panel, the others on the bottom
  // bar. Code that drives playback should ask here and test for null, as the callers below do.
  return TraitsOf(m_nVendor).remoteBackup ? m_wndRightPanel.PlaybackBar() : m_wndBottomBar.PlaybackBar();
}

ISearchCalendarPanel* CMainFrame::SearchCalendar() { return m_wndRightPanel.SearchCalendar(); }

ICalendarWnd* CMainFrame::CalendarStrip() { return m_wndBottomBar.Calendar(); }

IProcessingMenu* CMainFrame::ImagePanel() { return m_wndRightPanel.ImagePanel(); }

IConnectDialog* CMainFrame::ConnectDialog() { return m_wndRightPanel.MainMenu().ConnectDialog(); }

void CMainFrame::DisableLayoutButtons() {
  CLayoutMenu& menu = LayoutMenu();
  // Starts at 1, so button 0 keeps its state; ResetButtons is the method that disables button 0
  // too.
  for (int i = 1; i < framelogic::kLayoutButtons; ++i) {
    menu.Button(i).m_bEnabled = 0;
    menu.Button(i).Redraw();
  }
}

void CMainFrame::ShowBusyPopup(QWidget* parent, const std::string& text) {
  m_wndRightPanel.ShowBusyPopup(parent, text);
}

void CMainFrame::HideBusyPopup() { m_wndRightPanel.HideBusyPopup(); }

void CMainFrame::PlayWaitAnimation(bool play) {
  if (play)
    m_wndRightPanel.Animation().Play();
  else
    m_wndRightPanel.Animation().Stop();
}

// ---- operations ----------------------------------------------------------------

void CMainFrame::EnablePanels(bool on) {
  QWidget* list[] = {&m_wndBottomBar, &AudioPanel(), &ChannelPanel(),  &m_wndBottomBar.ClockPanel(),
                     &AlarmBar(),     &LayoutMenu(), &m_wndRightPanel, &m_wndRightPanel.MainMenu(),
                     &m_wndLogo};
  for (QWidget* w : list) w->setEnabled(on);
  // Panels not made yet follow their bar when they are.
  if (IConfigMenuPanel* bar = m_wndBottomBar.PageBarIfMade()) bar->Window().setEnabled(on);
  IPlaybackBar* playback =
      TraitsOf(m_nVendor).remoteBackup ? m_wndRightPanel.PlaybackBar() : m_wndBottomBar.PlaybackBarIfMade();
  if (playback) playback->Window().setEnabled(on);
  // This return ends the method while the mode panels are not made, so anything that must be
  // switched in every case belongs above it.
  if (!m_wndRightPanel.ModePanelsMade()) return;
  if (IPanTiltMenu* p = m_wndRightPanel.PanTilt()) p->Window().setEnabled(on);
  if (IDetailPanTiltMenu* p = m_wndRightPanel.DetailPanTilt()) p->Window().setEnabled(on);
  if (IProcessingMenu* p = m_wndRightPanel.ImagePanel()) p->Window().setEnabled(on);
  if (ISearchCalendarPanel* p = m_wndRightPanel.SearchCalendar()) p->Window().setEnabled(on);
}

bool CMainFrame::IsChannelShown(int camera) const { return m_app.IsCameraShown(camera); }

void CMainFrame::RequestLive(int camera) { m_app.RequestShownLive(camera); }

void CMainFrame::UpdateServerButtons() {
  const int n = CameraCount();
  const std::shared_ptr<const CServerInfo> info = m_app.Server().Info();
  // 1. Layouts that fit the camera count.
  CLayoutMenu& menu = LayoutMenu();
  for (int i = 0; i < 12; ++i) {
    if (i == framelogic::kBtnPopup) continue;
    menu.Button(i).m_bEnabled = 1;
    menu.Button(i).m_bPressed = 0;
  }
  // Bit i set means that button i does not fit the camera count: a mask of 0x5 would turn off
  // buttons 0 and 2. The first loop has enabled and released the buttons, so nothing remains from
  // an earlier server, and the redraw waits until the final state is known. Both loops pass over
  // the popup button.
  const uint32_t off = framelogic::DisabledLayoutButtons(n);
  for (int i = 0; i < 12; ++i) {
    if (i == framelogic::kBtnPopup) continue;
    if ((off >> i) & 1) menu.Button(i).m_bEnabled = 0;
    menu.Button(i).Redraw();
  }
  // 2. Channel buttons.
  for (int c = 0; c < 16; ++c) {
    // With n = 4, buttons 0 to 3 are enabled and 4 to 15 disabled.
    ChannelPanel().Button(c).m_bEnabled = c < n ? 1 : 0;
    ChannelPanel().Button(c).Redraw();
  }
  // 3.-4. The lamps of the alarm outputs the configuration links.
  ShowLinkedOutputs();
  // 5. Audio buttons of the cameras with audio (none without sound).
  for (int c = 0; c < 16; ++c) {
    const bool on = info->AudioEnable(c) != 0 && m_pAudio->Ready();
    AudioPanel().Button(c).EnableWindow(on);
    AudioPanel().Button(c).Redraw();
  }
}

void CMainFrame::ShowLinkedOutputs(bool on) {
  const std::shared_ptr<const CServerInfo> info = m_app.Server().Info();
  for (int i = 0; i < 8; ++i) {
    // Reads as (on && linked) ? 1 : 0, so passing false disables the eight lamps whatever the
    // configuration says. The pressed state, which shows an active output, is left to
    // SetAlarmLamp.
    AlarmBar().Lamp(i).m_bEnabled = on && info->OutputLinked(i) ? 1 : 0;
    AlarmBar().Lamp(i).Redraw();
  }
}

void CMainFrame::ResetButtons() {
  for (int i = 0; i < 12; ++i) {
    LayoutMenu().Button(i).m_bEnabled = 0;
    LayoutMenu().Button(i).Redraw();
  }
  for (int c = 0; c < 16; ++c) {
    ChannelPanel().Button(c).m_bEnabled = 0;
    ChannelPanel().Button(c).Redraw();
    AudioPanel().Button(c).m_bEnabled = 0;
    AudioPanel().Button(c).Redraw();
  }
  ChannelPanel().PreviousButton().m_bEnabled = 0;
  ChannelPanel().NextButton().m_bEnabled = 0;
  ChannelPanel().PreviousButton().Redraw();
  ChannelPanel().NextButton().Redraw();
  for (int i = 0; i < 8; ++i) {
    AlarmBar().Lamp(i).m_bEnabled = 0;
    AlarmBar().Lamp(i).Redraw();
  }
  LayoutMenu().SelectLayout(2);
}

void CMainFrame::DrawStateLamp(QPainter& p) const {
  const CSkinBitmap& b = m_bitmaps[9];
  // Copies the leftmost 14 pixels of the bitmap, at its full height, to the bitmap's own place in
  // the frame.
  b.DrawPart(p, b.m_rect.left, b.m_rect.top, 0, 0, 14, b.m_nHeight);
}

void CMainFrame::ResetModemLiveState() { m_app.Pacer().ResetModemLiveState(); }

void CMainFrame::RestartWatchdog() {
  // Stopping the timer first makes a full period pass from now before the next check.
  KillTimer(kTimerWatchdog);
  SetTimer(kTimerWatchdog, framelogic::kWatchdogPeriodMs);
}

void CMainFrame::ShowMessage(const std::string& text) {
  // Null before LoadFrame has made the dialog. It is shown without waiting for an answer, so the
  // caller goes on at once.
  if (!m_pMessageDlg) return;
  m_pMessageDlg->SetText(text);
  m_pMessageDlg->show();
  m_pMessageDlg->raise();
  m_pMessageDlg->activateWindow();
}

void CMainFrame::EnableMenuByRights() {
  RunOnWindowThread([this] {
    update(QRect(20, 0, 230, 24));
    // Read when the lambda runs, so the buttons follow the rights held at that moment. Bit 0x01
    // allows configuration, 0x02 search and 0x08 pan and tilt: 0x03 enables the first two buttons,
    // and 0x0B the third as well, provided some camera has a pan/tilt model.
    const uint32_t rights = m_app.Server().UserRights();
    CMainMenuPanel& menu = m_wndRightPanel.MainMenu();
    const bool config = rights & 0x01, search = rights & 0x02, ptz = (rights & 0x08) && AnyPanTiltCamera();
    menu.ConfigButton().EnableWindow(config);
    menu.SearchButton().EnableWindow(search);
    menu.PanTiltButton().EnableWindow(ptz);
    menu.ConfigButton().Redraw();
    menu.SearchButton().Redraw();
    menu.PanTiltButton().Redraw();
  });
}

void CMainFrame::StartUserGradeWait(uint32_t grade) {
  // If the wait could not be started, the mark for the search grade is taken back at once.
  if (!m_app.StartUserGradeWait(grade)) m_marks.ClearSearchGrade();
}

void CMainFrame::StopAlarmSound() {
  if ((m_alarmBeep.enabled || m_alarmBeep.onMotion) && m_alarmBeep.playing) {
    if (m_pAlarmSound) m_pAlarmSound->StopAll();
    // StartAlarmSound does nothing while this flag is set, so it has to be cleared here for the
    // next alarm to sound.
    m_alarmBeep.playing = 0;
  }
}

void CMainFrame::ClearLiveBookkeeping() {
  ResetModemLiveState();
  m_app.Pacer().ClearPendingLive();
  LayoutMenu().ClearLiveRequested();
}

void CMainFrame::ClearAfterSession() {
  // A login timer still running would otherwise tick after the session and could report a failed
  // login for the next one.
  KillTimer(kTimerLoginAnswer);
  StopAlarmSound();
  // No server reports its outputs any more.
  for (int i = 0; i < 8; ++i) SetAlarmLamp(i, AlarmLamp::kOff);
}

void CMainFrame::Quit(int code) {
  // A handler, when one is set, replaces the application's exit altogether.
  if (m_quit) {
    m_quit(code);
    return;
  }
  QCoreApplication::exit(code);
}

// ---- painting and the mouse ------------------------------------------------------

std::string CMainFrame::UserLine() const {
  const int user = m_app.Server().CurrentUser();
  std::string name = " ";
  const std::shared_ptr<const CServerInfo> info = m_app.Server().Info();
  // The index is checked before the name is asked for. Without a valid user or with an empty name,
  // the single blank stays, and the line shows the label and colon alone.
  if (user >= 0 && user < CServerInfo::kMaxUsers && !info->UserName(user).empty()) name = info->UserName(user);
  std::string line = m_strUserLabel + " : " + name;
  const int mode = m_pDisplay ? m_pDisplay->DisplayMode() : kDisplayLive;
  if ((mode == kDisplayLive || IsSearchDisplay(mode)) && m_app.Server().Traits().mp4Streams && m_pMp4 &&
      m_pMp4->Buffering())
    line += " [ Buffering... ]";
  return line;
}

namespace {

// The user line's font: height 16 (its line height, as the labels beside it
// take theirs) and weight 500.
QFont UserLineFont() {
  QFont f("DejaVu Sans");
  f.setWeight(QFont::Medium);
  // The pixel size sets the letters' size, and the line height usually comes out larger, so the
  // size goes down until the height is at most 16. If 14 pixels gave a height of 17 and 13 gave
  // 16, 13 would be taken. The last size tried is 7.
  for (int px = 16; px > 6; --px) {
    f.setPixelSize(px);
    if (QFontMetrics(f).height() <= 16) break;
  }
  return f;
}

}  // namespace

QRect CMainFrame::UserLineRect() const {
  const QFontMetrics fm(UserLineFont());
  // Has the same origin as the text in paintEvent. The width follows the current text, so
  // DiagLineRect moves along when the name or the buffering note changes.
  return QRect(20, 5, fm.horizontalAdvance(QString::fromStdString(UserLine())) + 1, fm.height());
}

QRect CMainFrame::DiagLineRect(QFont* font) const {
  QFont d("DejaVu Sans");
  d.setPixelSize(13);
  const QString text = QString::fromStdString(m_strDiagLine);
  constexpr int kGap = 12;
  // The fixed box and, below, the fixed date position stand in when the skin has given the badge
  // or the label no width.
  const QRect badge = m_bitmaps[4].m_rect.Width() > 0 ? m_bitmaps[4].m_rect.ToQRect() : QRect(330, 3, 130, 18);
  const int dateLeft = m_labelDate.geometry().width() > 0 ? m_labelDate.geometry().left() : 662;
  QRect r(UserLineRect().right() + 1 + kGap, 5, QFontMetrics(d).horizontalAdvance(text) + 2, QFontMetrics(d).height());
  // Normally the line follows the user line at 13 pixels. With the fixed badge box it moves once
  // its right edge reaches 330 - 6 = 324. Qt's right() is the last pixel inside the rectangle,
  // which is why 1 is added wherever the next free pixel is meant.
  if (r.right() >= badge.left() - kGap / 2) {
    // Between the badge and the date, the font as large as fits.
    const int room = dateLeft - kGap / 2 - (badge.right() + 1 + kGap / 2);
    // With both fixed positions the badge's last pixel is 459, so the room is 662 - 6 - 466 = 190
    // pixels. The font shrinks a pixel at a time and stops at 7 even if the text is still too
    // wide; the rectangle is then cut to the room.
    for (int px = 13; px > 7 && QFontMetrics(d).horizontalAdvance(text) + 2 > room; --px) d.setPixelSize(px - 1);
    const QFontMetrics fm(d);
    r = QRect(badge.right() + 1 + kGap / 2, 5 + (16 - fm.height()) / 2, std::min(room, fm.horizontalAdvance(text) + 2),
              fm.height());
  }
  // paintEvent takes the font along with the rectangle, so the text is drawn at the size it was
  // measured with.
  if (font) *font = d;
  return r;
}

void CMainFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The constructor sets WA_OpaquePaintEvent, so Qt does not clear the window first. This fill has
  // to cover the whole rectangle, or old pixels would remain between the bitmaps.
  p.fillRect(rect(), QColor(0x12, 0x15, 0x1A));
  for (int i = 0; i < 4; ++i) m_bitmaps[i].Draw(p);
  const int background = m_modes.Background();
  // The mode's value is used as an index, so any value outside 4 to 8 draws no background.
  if (background >= 4 && background <= 8) m_bitmaps[background].Draw(p);
  // The user line: light text with a dark outline.
  p.setFont(UserLineFont());
  const QString line = QString::fromStdString(UserLine());
  static const QPoint outline[8] = {{20, 4}, {20, 6}, {19, 5}, {21, 5}, {19, 4}, {21, 4}, {19, 6}, {21, 6}};
  p.setPen(Qt::black);
  // The line is drawn in black one pixel off in each of the eight directions around (20, 5), and
  // the light text goes on top last.
  for (const QPoint& o : outline) p.drawText(QRect(o.x(), o.y(), 300, 20), Qt::AlignLeft | Qt::AlignTop, line);
  p.setPen(QColor(200, 200, 200));
  p.drawText(QRect(20, 5, 300, 20), Qt::AlignLeft | Qt::AlignTop, line);
  if (m_app.DebugMode() && !m_strDiagLine.empty()) {
    QFont d;
    const QRect r = DiagLineRect(&d);
    p.setFont(d);
    p.fillRect(r, Qt::white);
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(m_strDiagLine));
  }
}

void CMainFrame::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && m_rcGrab.contains(e->position().toPoint())) {
    m_bGrabbing = true;
    // Screen coordinates, because the window moves under the pointer and coordinates within it
    // would shift with every step. The mouse is grabbed so that moves and the release still arrive
    // when the pointer leaves the strip.
    m_ptGrab = e->globalPosition().toPoint();
    m_ptWindowAtGrab = pos();
    grabMouse();
  }
  plat::CWnd::mousePressEvent(e);
}

void CMainFrame::mouseMoveEvent(QMouseEvent* e) {
  // Counted from the start of the drag, so rounding or lost moves do not add up: grabbed at (100,
  // 10) with the window at (0, 0), a pointer at (150, 30) puts the window at (50, 20).
  if (m_bGrabbing) move(m_ptWindowAtGrab + (e->globalPosition().toPoint() - m_ptGrab));
  plat::CWnd::mouseMoveEvent(e);
}

void CMainFrame::mouseReleaseEvent(QMouseEvent* e) {
  if (m_bGrabbing) {
    m_bGrabbing = false;
    releaseMouse();
  }
  plat::CWnd::mouseReleaseEvent(e);
}

void CMainFrame::focusInEvent(QFocusEvent* e) {
  // The frame passes the focus on, so key presses go to the display.
  if (m_pDisplay && m_pDisplay->Widget()) m_pDisplay->Widget()->setFocus();
  plat::CWnd::focusInEvent(e);
}

void CMainFrame::closeEvent(QCloseEvent* e) {
  DestroyFrame();
  if (m_pMessageDlg) m_pMessageDlg->hide();
  e->accept();
}

// ---- messages and timers ---------------------------------------------------------

LRESULT CMainFrame::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case plat::WM_CLOSE:
      close();
      return 0;
    case kWmReopenConnect:
      m_wndRightPanel.MainMenu().Connect();
      // Connect may connect by itself without a dialog, so the pointer is tested before the empty
      // result is shown.
      if (IConnectDialog* dlg = m_wndRightPanel.MainMenu().ConnectDialog()) dlg->ShowNothingFound();
      return 0;
    case WM_SERVER_DISCONNECT:
      OnServerDisconnect(wParam);
      return 0;
    case WM_SERVER_CONFIG_CHANGED:
      OnServerConfigChanged();
      return 0;
    case WM_SERVER_RESULT:
      OnServerResult(wParam);
      return 0;
    case WM_USER_GRADE_RESULT:
      OnUserGradeResult(wParam, lParam);
      return 0;
    case WM_SESSION_TERMINATED:
      OnSessionTerminated();
      return 0;
    case WM_SESSION_LOST:
      OnSessionLost();
      return 0;
    case WM_CONNECT_FAILED:
      OnConnectFailed(wParam);
      return 0;
    case WM_QUIT_REQUEST:
      m_wndRightPanel.MainMenu().OnQuitRequest();
      return 0;
    // The command's id is in the low 16 bits of wParam, hence the mask.
    case plat::WM_COMMAND:
      // The frame's own commands are its buttons'; the application's come last.
      if ((wParam & 0xFFFF) == CDvrClientApp::ID_APP_ABOUT) m_app.OnAppAbout();
      return 0;
    default:
      return 0;
  }
}

void CMainFrame::ShowAboutBox() {
  CDlgAbout about(m_app.AppName(), this);
  about.exec();
}

void CMainFrame::OnTimer(uintptr_t id) {
  switch (id) {
    case kTimerDiag: {
      char buf[96];
      // The timer period is one second, so what has gathered since the last take is the rate per
      // second. Both counts are taken even when the bitrate is not shown, or the kilobits would
      // pile up until it is.
      const uint32_t frames = m_counters.TakeFrames();
      const uint32_t kbits = m_counters.TakeKbits();
      // The precision in %.2u pads to two digits, so 7 frames read "07".
      if (m_app.Server().Traits().mp4Streams)
        std::snprintf(buf, sizeof buf, "Total FPS : %.2u, MP4 Bitrate : %u kbps", frames, kbits);
      else
        std::snprintf(buf, sizeof buf, "Total FPS : %.2u", frames);
      m_strDiagLine = buf;
      update(QRect(0, 0, 660, 24));
      break;
    }
    case kTimerClock: {
      if (m_pDisplay && m_pDisplay->IsFullScreen()) return;
      const std::time_t now = Now();
      std::tm tm{};
      localtime_r(&now, &tm);
      const std::string date = framelogic::DateText(tm), time = framelogic::TimeText(tm);
      // The timer ticks twice a second, but the text is set just when it differs, which spares the
      // labels needless redraws.
      if (m_labelDate.GetText() != date) m_labelDate.SetText(date);
      if (m_labelTime.GetText() != time) m_labelTime.SetText(time);
      break;
    }
    case kTimerWatchdog:
      RunWatchdog();
      break;
    case kTimerPump:
      m_app.SendQueuedRequest();
      break;
    case kTimerLoginAnswer:
      // Timers repeat, so the first tick stops this one. A failure is reported just if the link is
      // still up and the grade still unanswered, as the answer may have come or the link ended
      // meanwhile.
      KillTimer(kTimerLoginAnswer);
      if (m_app.Link().IsUp() && m_app.Server().UserGrade() == kGradeUnanswered) {
        DVR_LOG("The server did not answer the login's user-grade request");
        OnConnectFailed(kConnectFailedLogin);
      }
      break;
    default:
      break;
  }
}

// Returns the cameras asked again as bits: cameras 0 and 5 give 0x21. Zero means that none was due
// or that there is no display.
uint32_t CMainFrame::RunWatchdog() {
  uint32_t retried = 0;
  if (!m_pDisplay) return 0;
  const int64_t now = Now();
  for (int c = 0; c < 16; ++c) {
    framelogic::WatchdogInput in;
    in.displayMode = m_pDisplay->DisplayMode();
    in.sessionUp = m_app.Link().IsUp();
    in.userGrade = m_app.Server().UserGrade();
    in.modem = m_app.Link().IsModem();
    in.cameraExists = CameraExists(c);
    in.shown = in.cameraExists && IsChannelShown(c);
    in.permitted = CameraPermitted(c);
    // A camera that has sent no frame has the time 0, so the difference is the whole clock value
    // and counts as long overdue. The other inputs decide whether that matters.
    in.secondsSinceFrame = now - m_counters.LastFrame(c);
    in.mp4LiveCamera = m_app.Streams().Mp4LiveChannel() == c;
    if (!framelogic::WatchdogRetries(in)) continue;
    DVR_LOG("Live Video TimeOut Ch:%d - Retry", c);
    // Reset before the request, so anything the request records for this camera is not wiped
    // afterwards.
    m_app.Pacer().SetPendingLive(c, 0);
    m_app.RequestLiveVideo(static_cast<uint8_t>(c));
    retried |= 1u << c;
  }
  return retried;
}

// ---- IFrameLink ----------------------------------------------------------------------

int CMainFrame::DisplayMode() const { return m_pDisplay ? m_pDisplay->DisplayMode() : kDisplayLive; }

bool CMainFrame::ExitRequested() const { return m_wndRightPanel.ExitRequested(); }

bool CMainFrame::IsBusyPopupShown() const { return m_wndRightPanel.BusyPopupShown(); }

// The counters are atomic, so this and the next method work directly on the calling thread.
void CMainFrame::AddFrameCounters(uint32_t frames, uint32_t kbits) { m_counters.Add(frames, kbits); }

void CMainFrame::SetLastLiveFrameTime(int channel, int64_t seconds) { m_counters.SetLastFrame(channel, seconds); }

void CMainFrame::UpdateChannelCount() {
  RunOnWindowThread([this] { ChannelPanel().UpdateChannelCount(); });
}

void CMainFrame::SelectLayout(int layout) {
  RunOnWindowThread([this, layout] { LayoutMenu().SelectLayout(layout); });
}

void CMainFrame::LeaveConfiguration() {
  RunOnWindowThread([this] {
    m_modes.Enter(kScreenLive);
    if (m_pDisplay) m_pDisplay->ResetView();
    // Asks for the bar just if it exists, so leaving the configuration does not build one merely
    // to hide it. The display is shown last, after the pages are gone.
    if (IConfigMenuPanel* bar = m_wndBottomBar.PageBarIfMade()) {
      bar->HideAllPages();
      bar->ShowPageHost(false);
      bar->ShowPageButtons(false);
    }
    if (m_pDisplay) m_pDisplay->Widget()->show();
  });
}

void CMainFrame::LeaveSearch() {
  RunOnWindowThread([this] {
    // Stopped before the mode changes, so no playback tick comes once the live screen is entered.
    if (IPlaybackBar* bar = PlaybackBarInUse()) bar->KillPlayTimer();
    m_modes.Enter(kScreenLive);
  });
}

// The sound works on the receive thread itself; only the panel's buttons
// wait for the window's thread.
void CMainFrame::AudioResetAndRequest(int channel, int value) { ::AudioResetAndRequest(channel, value); }

// The leading :: names the free function; without it the method would call itself without end.
void CMainFrame::AudioOnPacket(const uint8_t* record, size_t size) { ::AudioOnPacket(record, size); }

void CMainFrame::CloseSelectedChannel() {
  RunOnWindowThread([this] { AudioPanel().StopOpenChannel(); });
}

void CMainFrame::RecordMapArrived(bool hideBusyPopup) {
  // Cleared at once on the calling thread; the popup and the animation go through
  // RunOnWindowThread.
  m_bWaitingRecordMap = 0;
  RunOnWindowThread([this, hideBusyPopup] {
    if (hideBusyPopup) m_wndRightPanel.HideBusyPopup();
    m_wndRightPanel.Animation().Stop();
  });
}

void CMainFrame::SetAlarmLamp(int output, AlarmLamp state) {
  if (output < 0 || output >= 8) return;
  RunOnWindowThread([this, output, state] {
    // A report handled before the session ended lights nothing after it.
    if (state == AlarmLamp::kOn && !m_app.Link().IsUp()) return;
    CSkinButton& lamp = AlarmBar().Lamp(output);
    const int pressed = state == AlarmLamp::kOn ? 1 : 0;
    // Only kDisabled changes the enabled state; kOn and kOff keep what the configuration gave the
    // lamp. An output that is reported again unchanged is not redrawn.
    const int enabled = state == AlarmLamp::kDisabled ? 0 : lamp.m_bEnabled;
    if (lamp.m_bPressed == pressed && lamp.m_bEnabled == enabled) return;
    lamp.m_bPressed = pressed;
    lamp.m_bEnabled = enabled;
    lamp.Redraw();
  });
}

void CMainFrame::StartAlarmSound() {
  RunOnWindowThread([this] {
    if (!m_app.Link().IsUp() || !m_alarmBeep.enabled || m_alarmBeep.playing || !m_pAlarmSound) return;
    // The flag is set just when playback has started, so after a failed start the next alarm tries
    // again. The link is tested inside the lambda because the session may have ended before it
    // runs.
    if (m_pAlarmSound->PlayLooped(m_alarmBeep.WavePath())) m_alarmBeep.playing = 1;
  });
}

void CMainFrame::HideMp4BufferingAndEnable() {
  RunOnWindowThread([this] {
    if (m_pBuffering && m_pBuffering->Widget()) m_pBuffering->Widget()->hide();
    setEnabled(true);
  });
}

// ---- IUserMessages -----------------------------------------------------------------

void CMainFrame::ShowMessageKey(const char* key) {
  // Copied, because the lambda may run after the caller's text is gone; a null pointer becomes an
  // empty key. The two methods below copy their texts for the same reason.
  std::string k = key ? key : "";
  RunOnWindowThread([this, k] { plat::MessageBox(this, Text("MESSAGE", k)); });
}

void CMainFrame::ShowText(const char* text) {
  std::string t = text ? text : "";
  RunOnWindowThread([this, t] { plat::MessageBox(this, t); });
}

void CMainFrame::ShowCaptionedText(const char* text, const char* caption) {
  std::string t = text ? text : "", c = caption ? caption : "";
  RunOnWindowThread([this, t, c] { plat::MessageBox(this, t, c); });
}

// ---- IDisplayHost ------------------------------------------------------------------

void CMainFrame::UpdateChannelButtons(int layout) { ChannelPanel().UpdateButtons(layout); }

// This group works on the widgets without RunOnWindowThread, so its callers have to be on the
// window's thread.
void CMainFrame::SelectChannel(int camera) { ChannelPanel().SelectChannel(camera); }

void CMainFrame::ShowLayoutButtons(int layout) { LayoutMenu().ShowLayoutButtons(layout); }

void CMainFrame::ResetLiveRequested(int camera) {
  // Clearing first leaves this camera as the one marked.
  LayoutMenu().ClearLiveRequested();
  LayoutMenu().MarkLiveRequested(camera);
}

void CMainFrame::UpdateRotationButton() { LayoutMenu().UpdateRotationButton(); }

void CMainFrame::RefreshPanTilt() {
  const int mode = m_app.ScreenMode();
  if (!IsPanTiltScreen(mode)) return;
  if (IPanTiltMenu* p = m_wndRightPanel.PanTilt()) p->Refresh();
}

void CMainFrame::RedrawPlaybackChannel() {
  if (IPlaybackBar* bar = PlaybackBarInUse()) {
    bar->DrawChannel();
    bar->DrawTimeline();
  }
}

void CMainFrame::RequestSearchFrameAtClock() {
  if (IPlaybackBar* bar = PlaybackBarInUse()) bar->RequestFrameAtSearchClock();
}

void CMainFrame::CheckMp4CameraVisible() {
  if (m_pMp4) m_pMp4->CheckCameraVisible();
}

void CMainFrame::ShowFramePanels(bool show) {
  if (m_pEscape) m_pEscape->setEnabled(!show);
  m_wndBottomBar.setVisible(show);
  m_wndRightPanel.setVisible(show);
  m_wndLogo.setVisible(show);
  // In the remote-backup edition the logo comes back on the live screen alone, so it is hidden
  // again on the others.
  if (show && TraitsOf(m_nVendor).remoteBackup && m_app.ScreenMode() != kScreenLive) m_wndLogo.hide();
  // After a lost session the date and time labels keep their visibility, whichever way the panels
  // go.
  if (!m_marks.SessionLost()) {
    m_labelDate.setVisible(show);
    m_labelTime.setVisible(show);
  }
}

void CMainFrame::LeaveFullScreen() {
  if (!m_pDisplay || !m_pDisplay->IsFullScreen()) return;
  // The flag is dropped before SetFullScreen is called, and the panes are laid out last, with the
  // layout in use.
  m_pDisplay->SetFullScreenFlag(false);
  m_pDisplay->SetFullScreen();
  m_pDisplay->LayoutPanes(m_pDisplay->Layout());
}

// ---- the connect dialog's requests ---------------------------------------------------

void CMainFrame::ResetDisplayView() {
  if (m_pDisplay) m_pDisplay->ResetView();
}

void CMainFrame::SetNetworkButtonPressed(bool pressed) {
  CSkinButton& b = m_wndRightPanel.MainMenu().NetworkButton();
  b.m_bPressed = pressed ? 1 : 0;
  b.Redraw();
}

void CMainFrame::OnLoginCancelled() {
  m_wndRightPanel.MainMenu().DisableSessionButtons(true);
  if (m_pDisplay) ChannelPanel().UpdateButtons(m_pDisplay->Layout());
  // Comes last, so its disabled buttons stand whatever UpdateButtons has set.
  ResetButtons();
}

void CMainFrame::OnConnectFinished() {
  m_wndRightPanel.setEnabled(true);
  m_wndBottomBar.setEnabled(true);
  m_wndBottomBar.EnableControls(true);
  UpdateServerButtons();
  KillTimer(kTimerLoginAnswer);
  // The timer covers a login whose user grade has not arrived; OnTimer then reports the failure. A
  // timer from an earlier connection is stopped first, so the wait starts in full. Modem links get
  // no such limit here.
  if (m_app.Link().IsUp() && m_app.Server().UserGrade() == kGradeUnanswered && !m_app.Link().IsModem())
    SetTimer(kTimerLoginAnswer, static_cast<UINT>(CWaitUserGradeThread::WaitLimitMs()));
}

void CMainFrame::OnConnectCancelled() {
  m_wndRightPanel.setEnabled(true);
  m_wndBottomBar.setEnabled(true);
  // The panels can be used again, but without a session the bar's own controls stay off, unlike in
  // OnConnectFinished.
  m_wndBottomBar.EnableControls(false);
}

// Posted instead of called, so the caller can finish before OnMessage opens the dialog again.
void CMainFrame::ReopenConnectDialog() { Post(kWmReopenConnect); }
