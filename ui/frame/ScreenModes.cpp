/*
 * Changes the screen mode in a fixed order and shows the window side of a configuration upload.
 * Enter stores the mode, runs the caller's steps, then has the panels and background follow.
 * SaveAndSend starts an upload, after which the session reports back through StepUploadProgress,
 * EndUpload or AbortUpload; these move to the window's thread before touching widgets. m_bShown
 * ties the parts together: it is true while the wait cursor is set, so that each set gets one
 * restore.
 */
#include "ui/frame/ScreenModes.h"

#include <QApplication>
#include <QThread>

#include "platform/DebugLog.h"
#include "platform/wnd/MessageBox.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelFamily.h"
#include "ui/frame/DlgSendProgress.h"
#include "ui/frame/MainFrame.h"

// ---- the configuration upload's window side ------------------------------------

CConfigUploadUi::CConfigUploadUi(CMainFrame& frame) : m_frame(frame), m_timer([this](uintptr_t) { OnSilence(); }) {}

// The override cursor belongs to the whole application and would outlast this object.
CConfigUploadUi::~CConfigUploadUi() {
  if (m_bShown) QApplication::restoreOverrideCursor();
}

void CConfigUploadUi::SaveAndSend(IConfigMenuPanel& bar, QWidget* dialogParent) {
  const std::string question = m_frame.Text("MESSAGE", "RightMenu_2");
  if (plat::MessageBox(&m_frame, question, "Configuration", plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES) {
    // No: the edits the pages already wrote do not stay as the server's.
    bar.RestoreConfig();
    return;
  }
  // From here the window stays disabled after a successful start, too; EndUpload or
  // EndWithoutReload enables it again.
  m_frame.setEnabled(false);
  if (!bar.SaveAllPages()) {
    // What was written may be half of it: the files go back as they were.
    DVR_LOG("Configuration not sent: a page could not write its values");
    bar.RestoreConfig();
    m_frame.setEnabled(true);
    plat::MessageBox(&m_frame, "The configuration could not be saved; nothing was sent to the server.",
                     "Configuration");
    return;
  }
  if (!ModelFamilyOf(m_frame.App().Server().Type()).record) bar.UploadStarting();
  std::string problem;
  if (Start(dialogParent, &problem)) {
    m_timer.Set(kSilenceTimer, kSilenceTimeoutMs);
  } else {
    DVR_LOG("Configuration upload did not start for server type %d", m_frame.App().Server().Type());
    // Start has already put up the dialog and cursor by the time it fails, so they are taken down
    // before the user is told.
    EndWithoutReload();
    bar.RestoreConfig();
    plat::MessageBox(&m_frame, problem, "Configuration");
  }
}

// The cursor is pushed only if it is not up yet, and m_bShown is set before anything can fail, so
// EndWithoutReload can undo a half-made start.
bool CConfigUploadUi::Start(QWidget* dialogParent, std::string* problem) {
  if (!m_bShown) QApplication::setOverrideCursor(Qt::WaitCursor);
  m_bShown = true;
  m_pDialog = std::make_unique<CDlgSendProgress>();
  m_pDialog->Create(dialogParent, &m_frame);
  m_pDialog->SetTitle("Sending Configuration Data...");
  m_pDialog->show();
  // The session counts the files; the bar shows them once file 0 went out
  // (the transfer's progress reaches this dialog through the window's queue).
  CConfigTransfer& transfer = m_frame.App().Transfer();
  if (!transfer.StartUpload(m_frame.DataFolder(), problem)) return false;
  m_pDialog->SetRange(transfer.UploadFileCount(), 1, 1);
  return true;
}

void CConfigUploadUi::HideWindowSide() {
  m_timer.Kill(kSilenceTimer);
  if (m_pDialog) m_pDialog->hide();
}

// May be called again after the upload has ended: the cursor is restored and the window enabled
// only while m_bShown is set.
void CConfigUploadUi::EndWithoutReload() {
  m_frame.App().Transfer().StopUpload();
  HideWindowSide();
  if (m_bShown) {
    m_bShown = false;
    QApplication::restoreOverrideCursor();
    m_frame.setEnabled(true);
  }
}

void CConfigUploadUi::OnSilence() {
  // The upload ended before the timer expired, so there is nothing to report.
  if (!m_frame.App().Transfer().UploadInProgress()) {
    m_timer.Kill(kSilenceTimer);
    return;
  }
  DVR_LOG("Configuration upload: no answer from the server for %u s", kSilenceTimeoutMs / 1000);
  EndWithoutReload();
  plat::MessageBox(&m_frame,
                   "The server did not answer the configuration upload for 30 seconds; the upload was stopped.",
                   "Configuration");
}

void CConfigUploadUi::AbortUpload() {
  m_frame.RunOnWindowThread([this] { EndWithoutReload(); });
}

void CConfigUploadUi::StepUploadProgress() {
  m_frame.RunOnWindowThread([this] {
    // Tested on the window's thread, since a queued step can arrive after the upload has ended; it
    // must not start the silence timer again.
    if (!m_bShown) return;
    if (m_pDialog) m_pDialog->StepIt();
    m_timer.Set(kSilenceTimer, kSilenceTimeoutMs);  // the next file's time starts
  });
}

// Unlike EndWithoutReload, this loads the server information again, and enables the window only
// when the display has been updated from it.
void CConfigUploadUi::EndUpload() {
  m_frame.RunOnWindowThread([this] {
    HideWindowSide();
    if (m_bShown) {
      m_bShown = false;
      QApplication::restoreOverrideCursor();
    }
    m_frame.App().LoadServerInfo();
    m_frame.ShowLinkedOutputs();  // the links the upload sent
    if (IDisplayWnd* d = m_frame.Display()) d->Widget()->update();
    m_frame.setEnabled(true);
  });
}

// ---- screen modes -----------------------------------------------------------------

CScreenModes::CScreenModes(CMainFrame& frame) : m_frame(frame), m_upload(frame) {}

int CScreenModes::Mode() const { return m_frame.App().ScreenMode(); }

void CScreenModes::Enter(int mode) { Enter(mode, {}); }

void CScreenModes::Enter(int mode, const std::function<void()>& before) {
  if (QThread::currentThread() != m_frame.thread()) {
    // The lambda holds its own copy of before, but whatever before captured by reference must live
    // until the window's thread runs it.
    m_frame.RunOnWindowThread([this, mode, before] { Enter(mode, before); });
    return;
  }
  m_frame.App().SetScreenMode(mode);
  if (before) before();
  ShowPanels(mode);
}

void CScreenModes::ShowPanels(int mode) {
  switch (mode) {
    case kScreenLive:
    case kScreenSearch:
    case kScreenPanTilt:
    case kScreenConfiguration:
      m_frame.RightPanel().SetMode(mode);
      m_frame.BottomBar().SetMode(mode);
      break;
    // The two detail modes change only the right column; the bottom bar stays as the mode they
    // were entered from left it.
    case kScreenDetailSearch:
    case kScreenDetailPanTilt:
      m_frame.RightPanel().SetMode(mode);
      break;
    default:
      break;
  }
  DrawBackground(mode);
  m_frame.LayoutMenu().update();
}

// The detail pan/tilt screen shares background 7 with pan/tilt. A mode outside the list keeps the
// previous number and asks for no repaint.
void CScreenModes::DrawBackground(int mode) {
  switch (mode) {
    case kScreenLive:
    case kScreenPlain:
      m_nBackground = 4;
      break;
    case kScreenSearch:
      m_nBackground = 5;
      break;
    case kScreenDetailSearch:
      m_nBackground = 6;
      break;
    case kScreenPanTilt:
    case kScreenDetailPanTilt:
      m_nBackground = 7;
      break;
    case kScreenConfiguration:
      m_nBackground = 8;
      break;
    default:
      return;  // nothing drawn
  }
  m_frame.update();
}
