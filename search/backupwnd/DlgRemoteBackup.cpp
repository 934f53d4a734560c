/*
 * Runs the remote backup dialog: the user picks a period and a folder, the server answers with
 * sizes, and a worker fetches the files while two bars follow it. m_flow decides what an event
 * means (a button, a server reply, the worker's end, a lost session) and returns an Action saying
 * what to send, show or close. Replies come in on receive threads and progress on the worker's, so
 * both are passed to the window thread before a widget changes. The target folder and server
 * address are shared with the worker under m_csFolder. StartWorker has to run before a backup can
 * be received, and StopWorker joins the thread.
 */
#include "search/backupwnd/DlgRemoteBackup.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "platform/DebugLog.h"
#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "protocol/ModelTraits.h"
#include "search/backup/BackupFolder.h"
#include "session/DvrClientApp.h"
#include "session/FrameLink.h"
#include "ui/dialogs/DialogText.h"
#include "ui/dialogs/DlgSelectFolder.h"
#include "ui/frame/DlgStyle.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 420;

SYSTEMTIME FromQt(const QDate& d, const QTime& t) {
  SYSTEMTIME s;
  s.wYear = static_cast<WORD>(d.year());
  s.wMonth = static_cast<WORD>(d.month());
  // Qt counts Monday as 1 and Sunday as 7, SYSTEMTIME has Sunday as 0: the remainder maps 7 to 0
  // and leaves 1 to 6.
  s.wDayOfWeek = static_cast<WORD>(d.dayOfWeek() % 7);
  s.wDay = static_cast<WORD>(d.day());
  s.wHour = static_cast<WORD>(t.hour());
  s.wMinute = static_cast<WORD>(t.minute());
  s.wSecond = static_cast<WORD>(t.second());
  return s;
}

// Adds a slash only where one is needed: /home/u gives /home/u/, and an unset or empty HOME gives
// a single slash.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  std::string folder = home && *home ? home : "/";
  if (folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

CDlgRemoteBackup::CDlgRemoteBackup(CDvrClientApp& app, QWidget* parent)
    : plat::CDialogWnd(parent), m_app(app), m_strTargetFolder(HomeFolder()) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setWindowTitle("Remote Backup");
  framestyle::ApplyDialogLook(this);
  setStyleSheet(styleSheet() + " QPushButton { padding: 2px 4px; } QPushButton:disabled { color: #6c7480; }");
  m_skin.Open(plat::ProgramFolder(), "Data29", this);
  m_skin.LoadBitmap(0, m_background);
  setFixedSize(kWidth, kHeight);
  BuildControls();
  // Only made here; its thread starts with StartWorker. It keeps a reference to this dialog and to
  // m_event.
  m_pWorker = std::make_unique<CRemoteBackupThread>(*this, m_event);
  m_folderChooser = [this](const std::string& current) {
    CDlgSelectFolder dlg(current, this);
    return dlg.DoModal() == plat::IDOK ? dlg.GetFolder() : std::string();
  };
}

// The worker calls back into this object, so its thread must be joined before any member is
// destroyed.
CDlgRemoteBackup::~CDlgRemoteBackup() { StopWorker(); }

void CDlgRemoteBackup::StartWorker() { m_pWorker->Start(); }

// Clears the flow first, so a worker woken by Stop finds the backup no longer running. The
// returned Action is dropped: no message appears and nothing is closed.
void CDlgRemoteBackup::StopWorker() {
  m_flow.ServerAbort();  // Running cleared: a transfer in progress ends
  m_pWorker->Stop();
}

// ---- controls ----------------------------------------------------------------

void CDlgRemoteBackup::BuildControls() {
  auto label = [this](int id, int x, int y, int w, int h) {
    auto* l = new QLabel(this);
    l->setGeometry(x, y, w, h);
    m_controls[id] = l;
    return l;
  };
  auto group = [this](int id, int x, int y, int w, int h) {
    auto* g = new QGroupBox(this);
    g->setGeometry(x, y, w, h);
    // The boxes are siblings of the controls, not their parents; lowering them keeps them from
    // covering the controls and taking their clicks.
    g->lower();
    m_controls[id] = g;
  };
  auto button = [this](int id, const char* text, int x, int y, int w, int h, void (CDlgRemoteBackup::*fn)()) {
    auto* b = new QPushButton(text, this);
    b->setGeometry(x, y, w, h);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would click one.
    b->setAutoDefault(false);
    if (fn) connect(b, &QPushButton::clicked, this, [this, fn] { (this->*fn)(); });
    m_controls[id] = b;
  };
  group(kIdInfoGroup, 12, 34, 456, 70);
  label(kIdOldestLabel, 26, 56, 100, 20);
  label(kIdOldest, 130, 56, 320, 20);
  label(kIdLastLabel, 26, 78, 100, 20);
  label(kIdLast, 130, 78, 320, 20);

  group(kIdPeriodGroup, 12, 110, 456, 100);
  label(kIdFromLabel, 26, 132, 44, 24);
  label(kIdToLabel, 26, 160, 44, 24);
  m_pFromDate = new QDateEdit(this);
  m_pFromTime = new QTimeEdit(this);
  m_pToDate = new QDateEdit(this);
  m_pToTime = new QTimeEdit(this);
  const int ids[] = {kIdFromDate, kIdFromTime, kIdToDate, kIdToTime};
  QDateTimeEdit* pickers[] = {m_pFromDate, m_pFromTime, m_pToDate, m_pToTime};
  // Even i is a date, odd i a time, and the first two form the From row: i = 3 gives the To time
  // at x 210, y 160, width 100, shown as HH:mm:ss. The id is copied because the slot runs long
  // after the loop.
  for (int i = 0; i < 4; ++i) {
    QDateTimeEdit* p = pickers[i];
    p->setGeometry(i % 2 == 0 ? 74 : 210, i < 2 ? 132 : 160, i % 2 == 0 ? 130 : 100, 24);
    p->setDisplayFormat(i % 2 == 0 ? "yyyy-MM-dd" : "HH:mm:ss");
    const int id = ids[i];
    connect(p, &QDateTimeEdit::dateTimeChanged, this, [this, id] { OnPickerChanged(id); });
    m_controls[id] = p;
  }
  label(kIdSizeLabel, 26, 188, 150, 18);
  label(kIdSize, 180, 188, 280, 18);

  group(kIdStartGroup, 12, 216, 456, 164);
  label(kIdTargetLabel, 26, 238, 96, 24);
  m_pTarget = new QLineEdit(this);
  m_pTarget->setGeometry(126, 238, 276, 24);
  m_pTarget->setReadOnly(true);
  m_controls[kIdTarget] = m_pTarget;
  button(kIdFolderButton, "...", 408, 238, 48, 24, &CDlgRemoteBackup::OnTargetFolder);
  label(kIdFreeLabel, 26, 266, 130, 20);
  label(kIdFree, 160, 266, 200, 20);
  button(kIdFormat, "Format", 26, 290, 100, 26, nullptr);
  button(kIdEjectCd, "EjectCD", 132, 290, 100, 26, nullptr);
  button(kIdStart, "Start", 282, 290, 82, 26, &CDlgRemoteBackup::OnStartBackup);
  button(kIdStop, "Stop", 370, 290, 86, 26, &CDlgRemoteBackup::OnStopBackup);
  m_pFileBar = new CTextProgressCtrl(this);
  m_pFileBar->Create(true, SkinRect{26, 324, 456, 340}, this, kIdFileProgress);
  m_pFileBar->SetRange(0, 100);
  m_controls[kIdFileProgress] = m_pFileBar;
  m_pTotalBar = new CTextProgressCtrl(this);
  m_pTotalBar->Create(true, SkinRect{26, 346, 456, 362}, this, kIdTotalProgress);
  m_pTotalBar->SetRange(0, 1);
  m_controls[kIdTotalProgress] = m_pTotalBar;
  label(kIdCounter, 26, 362, 200, 16);

  button(kIdHide, "Hide", 282, 388, 82, 26, &CDlgRemoteBackup::OnHide);
  button(kIdCancel, "Cancel", 370, 388, 86, 26, &CDlgRemoteBackup::OnCancelDialog);
  // Comes after the controls, as SetItemText silently passes over an id that has no control yet.
  SetTexts();
  SetItemText(kIdSize, "0 MByte");
  SetItemText(kIdFree, "0 MByte");
  SetItemText(kIdCounter, "CurrentFile");
}

QWidget* CDlgRemoteBackup::Control(int id) const {
  auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

void CDlgRemoteBackup::SetItemText(int id, const std::string& text) {
  QWidget* w = Control(id);
  const QString t = QString::fromStdString(text);
  if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(t);
  else if (auto* b = qobject_cast<QPushButton*>(w))
    b->setText(t);
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    g->setTitle(t);
  else if (auto* e = qobject_cast<QLineEdit*>(w))
    e->setText(t);
}

void CDlgRemoteBackup::SetTexts() {
  const struct {
    int id;
    const char* key;
    const char* def;
  } texts[] = {
      {kIdInfoGroup, "DVRServerInfo", " DVR Server : Recording Data Information "},
      {kIdOldestLabel, "OldestDate", "Oldest Date"},
      {kIdLastLabel, "LastDate", "Last Date"},
      {kIdPeriodGroup, "SelectPeriod", " Select Backup Period "},
      {kIdFromLabel, "From", "From"},
      {kIdToLabel, "To", "To"},
      {kIdSizeLabel, "SelectedSize", "Selected Data Size :"},
      {kIdStartGroup, "StartBackup", " Start Remote Backup "},
      {kIdTargetLabel, "TargetFolder", "Target Folder"},
      {kIdFreeLabel, "DiskFreeSpace", "Disk Free Space :"},
      {kIdFormat, "Format", "Format"},
      {kIdEjectCd, "EjectCD", "EjectCD"},
      {kIdStart, "Start", "Start"},
      {kIdStop, "Stop", "Stop"},
      {kIdCancel, "Cancel", "Cancel"},
      {kIdHide, "Hide", "Hide"},
  };
  for (const auto& t : texts) SetItemText(t.id, DialogText("TT_RemoteBackup", t.key, t.def));
}

// Runs each time the program shows the dialog, also after Hide during a backup: the counter is
// cleared only when none is running, while texts and free space are read anew.
BOOL CDlgRemoteBackup::OnInitDialog() {
  SetTexts();
  ShowDiskFreeSpace(GetTargetFolder());
  if (!m_flow.Running()) SetItemText(kIdCounter, "");
  return TRUE;
}

void CDlgRemoteBackup::ShowDiskFreeSpace(const std::string& folder) {
  const int64_t bytes = backup::FreeBytes(folder);
  // Whole megabytes, rounded down: 5368709120 bytes give 5120, and anything under 1048576 gives 0,
  // negative results included.
  m_nFreeSpace = bytes > 0 ? static_cast<uint64_t>(bytes) >> 20 : 0;
  {
    std::lock_guard<std::mutex> lock(m_csFolder);
    m_strTargetFolder = folder;
  }
  m_pTarget->setText(QString::fromStdString(folder));
  SetItemText(kIdFree, backupdlg::SizeText(m_nFreeSpace));
}

// Stop, Hide and Cancel are left out, so they stay usable while a backup runs.
void CDlgRemoteBackup::EnableControls(bool enable) {
  EnablePickers(enable);
  for (int id : {kIdFolderButton, kIdFormat, kIdEjectCd, kIdStart})
    if (QWidget* w = Control(id)) w->setEnabled(enable);
}

void CDlgRemoteBackup::EnablePickers(bool enable) {
  for (QWidget* w : {static_cast<QWidget*>(m_pFromDate), static_cast<QWidget*>(m_pFromTime),
                     static_cast<QWidget*>(m_pToDate), static_cast<QWidget*>(m_pToTime)})
    w->setEnabled(enable);
}

void CDlgRemoteBackup::SetPickers(const SYSTEMTIME& t) {
  const QDateTime dt(QDate(t.wYear, t.wMonth, t.wDay), QTime(t.wHour, t.wMinute, t.wSecond));
  for (QDateTimeEdit* p : {static_cast<QDateTimeEdit*>(m_pFromDate), static_cast<QDateTimeEdit*>(m_pFromTime),
                           static_cast<QDateTimeEdit*>(m_pToDate), static_cast<QDateTimeEdit*>(m_pToTime)}) {
    // Without the block a changed picker would look like the user's doing and send a range request
    // through OnPickerChanged. The caller has to set m_From and m_To itself.
    const QSignalBlocker block(p);
    p->setDateTime(dt);
  }
}

// ---- the user's commands ------------------------------------------------------

void CDlgRemoteBackup::OnTargetFolder() {
  const std::string folder = m_folderChooser ? m_folderChooser(GetTargetFolder()) : std::string();
  if (!folder.empty()) ShowDiskFreeSpace(folder);
}

// Copies only the half this picker edits, date or time, into m_From or m_To. If that half is
// unchanged it returns early and sends no request. Moving the From time from 10:00:00 to 10:30:00
// leaves the date in m_From as it is and asks for a new size.
void CDlgRemoteBackup::OnPickerChanged(int id) {
  const bool from = id == kIdFromDate || id == kIdFromTime;
  const bool date = id == kIdFromDate || id == kIdToDate;
  auto* picker = static_cast<QDateTimeEdit*>(Control(id));
  const SYSTEMTIME t = FromQt(picker->date(), picker->time());
  SYSTEMTIME& target = from ? m_From : m_To;
  if (date) {
    if (t.wYear == target.wYear && t.wMonth == target.wMonth && t.wDay == target.wDay) return;
    target.wYear = t.wYear;
    target.wMonth = t.wMonth;
    target.wDay = t.wDay;
    target.wDayOfWeek = t.wDayOfWeek;
  } else {
    if (t.wHour == target.wHour && t.wMinute == target.wMinute && t.wSecond == target.wSecond) return;
    target.wHour = t.wHour;
    target.wMinute = t.wMinute;
    target.wSecond = t.wSecond;
  }
  OnPeriodChange();
}

void CDlgRemoteBackup::OnPeriodChange() {
  if (!m_app.Link().IsUp()) return;  // no answer would enable the pickers again
  m_app.SendBackupRange(m_From, m_To);
  // The pickers are disabled while the size is awaited; ApplySelectedSize enables them again.
  EnablePickers(false);
}

void CDlgRemoteBackup::OnStartBackup() {
  if (!m_app.Link().IsUp()) {
    plat::MessageBox(
        this, DialogText("MESSAGE", "BackupNoSession", "There is no connection to the server. Connect to it first."));
    return;
  }
  switch (backupdlg::CheckStart(m_nSelectedSize, m_nFreeSpace)) {
    case backupdlg::StartCheck::kNoData:
      plat::MessageBox(this, DialogText("MESSAGE", "SelectedSize0", "Size is 0. There is no data"));
      return;
    case backupdlg::StartCheck::kNoSpace:
      plat::MessageBox(this, DialogText("MESSAGE", "NotEnoughSpace", "There is no enough space"));
      return;
    case backupdlg::StartCheck::kStart:
      break;
  }
  {
    std::lock_guard<std::mutex> lock(m_csFolder);
    m_strServerAddress = m_addressSource ? m_addressSource() : std::string();
  }
  EnableControls(false);
  // A default report has counted false, so the bars go to 0 and the counter empties even though
  // its report is 99.
  ShowReceived(BackupEndReport());  // nothing of this backup yet
  // The flow starts before the request goes out: the reply arrives on a receive thread, and a
  // quick one must find the flow running. The argument is false for ownBackup servers, for which
  // the worker's Run skips the transfer and posts no end report.
  m_flow.Start(!ModelTraitsOf(ServerType()).ownBackup);
  m_app.SendBackupStart();
}

void CDlgRemoteBackup::OnStopBackup() { Carry(m_flow.Stop(), std::string()); }

void CDlgRemoteBackup::OnCancelDialog() { Carry(m_flow.Cancel(), std::string()); }

void CDlgRemoteBackup::OnHide() { hide(); }

void CDlgRemoteBackup::CloseDialog() { done(QDialog::Rejected); }

// ---- the server's replies (receive threads) -----------------------------------

void CDlgRemoteBackup::SetServerInfo(const SYSTEMTIME& oldest, const SYSTEMTIME& newest, int zero, uint8_t status) {
  const backupdlg::ServerInfoView view = backupdlg::ServerInfo(oldest, newest, static_cast<uint32_t>(zero), status);
  RunOnWindowThread([this, view, newest] { ApplyServerInfo(view, newest); });
}

void CDlgRemoteBackup::ApplyServerInfo(const backupdlg::ServerInfoView& view, const SYSTEMTIME& last) {
  m_nSelectedSize = view.selected;
  switch (view.kind) {
    case backupdlg::ServerInfoView::kData:
      SetItemText(kIdOldest, view.oldest);
      SetItemText(kIdLast, view.last);
      EnableControls(true);
      // Both ends start at the newest recording. SetPickers sends no signals, so m_From and m_To
      // are set by hand; otherwise OnPickerChanged would compare with the old period.
      SetPickers(last);
      m_From = m_To = last;
      SetItemText(kIdSize, view.sizeText);
      break;
    case backupdlg::ServerInfoView::kOtherUser:
      SetItemText(kIdSize, DialogText("MESSAGE", "OtherNowBackup", "Other user operates Remote Backup."));
      EnableControls(false);
      break;
    case backupdlg::ServerInfoView::kNoData:
      SetItemText(kIdOldest, view.oldest);
      SetItemText(kIdLast, view.last);
      EnableControls(false);
      SetItemText(kIdSize, view.sizeText);
      break;
  }
}

void CDlgRemoteBackup::SetSelectedSize(uint8_t status, uint32_t size) {
  const backupdlg::SizeView view = backupdlg::SelectedSize(status, size);
  RunOnWindowThread([this, view] { ApplySelectedSize(view); });
}

void CDlgRemoteBackup::ApplySelectedSize(const backupdlg::SizeView& view) {
  m_nSelectedSize = view.selected;
  if (view.otherUser) {
    SetItemText(kIdSize, DialogText("MESSAGE", "OtherNowBackup", "Other user operates Remote Backup."));
    EnableControls(false);
  } else {
    SetItemText(kIdSize, view.sizeText);
  }
  // Has to come last: after EnableControls(false) the pickers alone work again, so the user can
  // try another period while Start stays disabled.
  EnablePickers(true);
}

void CDlgRemoteBackup::OnServerReady() {
  if (m_flow.ServerReady()) m_event.Set();
}

void CDlgRemoteBackup::OnServerAbort() {
  // The flow changes first, so that the worker finds the dialog's flags already set when Interrupt
  // wakes it.
  const backupdlg::RemoteBackupFlow::Action a = m_flow.ServerAbort();
  if (a.interruptWorker) m_pWorker->Interrupt();
  // The bars stay: the worker's end report shows what was received.
  RunOnWindowThread([this, a] {
    EnableControls(true);
    if (a.closeNow) CloseDialog();
  });
}

// Queued as a message so that OnBackupEnd, which may open a box, runs on the window thread and not
// on the caller's.
void CDlgRemoteBackup::PostBackupResult(uint8_t result) { Post(WM_BACKUP_RESULT, result, 0); }

void CDlgRemoteBackup::OnSessionEnd() {
  const backupdlg::RemoteBackupFlow::Action a = m_flow.SessionEnded();
  if (!a.ended) return;
  plat::PostCall(Hwnd(), [this, a] {
    EnableControls(true);
    ShowMessageAfterOtherBoxes(a.message);
    if (a.closeNow) CloseDialog();
  });
}

// ---- the worker ----------------------------------------------------------------

std::string CDlgRemoteBackup::GetTargetFolder() const {
  std::lock_guard<std::mutex> lock(m_csFolder);
  return m_strTargetFolder;
}

std::string CDlgRemoteBackup::ServerAddress() const {
  std::lock_guard<std::mutex> lock(m_csFolder);
  return m_strServerAddress;
}

int CDlgRemoteBackup::ServerType() const { return m_app.Server().Type(); }

void CDlgRemoteBackup::PostProgress(UINT msg, WPARAM wParam) { Post(msg, wParam, 0); }

void CDlgRemoteBackup::PostText(const std::string& text) {
  plat::PostCall(Hwnd(), [this, text] { plat::MessageBox(this, text); });
}

void CDlgRemoteBackup::PostEndReport(const BackupEndReport& end) {
  plat::PostCall(Hwnd(), [this, end] { OnWorkerEnd(end); });
}

LRESULT CDlgRemoteBackup::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_BACKUP_RESULT:
      OnBackupEnd(static_cast<int>(wParam));
      break;
    case WM_BACKUP_FILECOUNT: {
      m_nFileCount = wParam;
      // The count is unsigned and may exceed what the bar's int can hold, hence the cap.
      m_pTotalBar->SetRange(0, static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF)));
      char buf[48];
      std::snprintf(buf, sizeof buf, "1 / %lu", static_cast<unsigned long>(wParam));
      SetItemText(kIdCounter, buf);
      break;
    }
    case WM_BACKUP_FILEDONE: {
      m_pTotalBar->SetPos(static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF)));
      char buf[64];
      // The counter names the entry in progress, not the one finished: after entry 3 of 10 the bar
      // stands at 3 and the text is 4 / 10; after the last, the minimum keeps it at 10 / 10.
      std::snprintf(buf, sizeof buf, "%lu / %lu", static_cast<unsigned long>(std::min(wParam + 1, m_nFileCount)),
                    static_cast<unsigned long>(m_nFileCount));
      SetItemText(kIdCounter, buf);
      break;
    }
    case WM_BACKUP_FILESTART:
      m_pFileBar->SetRange(0, static_cast<int>(wParam));
      break;
    case WM_BACKUP_PROGRESS:
      m_pFileBar->SetPos(static_cast<int>(wParam));
      break;
    default:
      break;
  }
  return 0;
}

void CDlgRemoteBackup::OnBackupEnd(int result) { Carry(m_flow.ServerResult(result), std::string()); }

// The bars and counter get their final values before Carry, which may open a box and close the
// dialog.
void CDlgRemoteBackup::OnWorkerEnd(const BackupEndReport& end) {
  EnableControls(true);
  ShowReceived(end);
  Carry(m_flow.WorkerEnd(end), end.folder);
}

// With 12 announced and 5 received whole the total bar shows 5 of 12, the counter 5 / 12 and the
// file bar 0; only a complete transfer leaves the file bar at 100. Without a count the total bar
// is an empty 0 to 1 range and the counter is blank.
void CDlgRemoteBackup::ShowReceived(const BackupEndReport& end) {
  const int count = static_cast<int>(std::min<uint32_t>(end.count, 0x7FFFFFFF));
  const int done = static_cast<int>(std::min<uint32_t>(end.done, end.count));
  m_nFileCount = end.count;
  m_pTotalBar->SetRange(0, end.counted ? count : 1);
  m_pTotalBar->SetPos(end.counted ? done : 0);
  m_pTotalBar->update();
  // The entry in progress when a transfer stops is not kept.
  m_pFileBar->SetRange(0, 100);
  m_pFileBar->SetPos(end.counted && end.report == 99 ? 100 : 0);
  m_pFileBar->update();
  char buf[64] = "";
  if (end.counted) std::snprintf(buf, sizeof buf, "%d / %d", done, count);
  SetItemText(kIdCounter, buf);
}

// The order matters: the worker is woken and the server told first, the ini is written before the
// message so that a failure can replace it, and closing comes last because the boxes use this
// dialog as parent.
void CDlgRemoteBackup::Carry(const backupdlg::RemoteBackupFlow::Action& a, const std::string& folder) {
  if (a.interruptWorker) m_pWorker->Interrupt();
  if (a.sendCancel) m_app.SendBackupCancel();
  if (a.ended) EnableControls(true);
  int message = a.message;
  if (a.writeIni) {
    std::vector<std::string> names;
    const int count = m_app.Server().CameraCount();
    // Held for the whole loop, so the camera data stays alive even if the server's info is
    // replaced meanwhile.
    const std::shared_ptr<const CServerInfo> info = m_app.Server().Info();
    for (int c = 0; c < count; ++c) names.push_back(info->Camera(c).Name());
    if (!backup::WriteBackupIni(folder, names)) {
      DVR_LOG("remote backup: Backup.ini cannot be written in %s", folder.c_str());
      plat::MessageBox(this, "Backup.ini Write Error : " + folder);
      message = 0;
    }
  }
  if (message) ShowMessage(message);
  if (a.closeNow) CloseDialog();
}

void CDlgRemoteBackup::ShowMessage(int result) {
  const backupdlg::EndText t = backupdlg::EndMessage(result);
  if (t.key) plat::MessageBox(this, DialogText("MESSAGE", t.key, t.text));
}

// Looks again after 200 ms as long as another message box is the active one, so two boxes do not
// stack. With this as context, the timer call is dropped when the dialog is destroyed.
void CDlgRemoteBackup::ShowMessageAfterOtherBoxes(int result) {
  if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
    QTimer::singleShot(200, this, [this, result] { ShowMessageAfterOtherBoxes(result); });
    return;
  }
  ShowMessage(result);
}

// ---- window --------------------------------------------------------------------

void CDlgRemoteBackup::showEvent(QShowEvent* e) {
  plat::CDialogWnd::showEvent(e);
  // Spontaneous shows come from the window system, such as restoring a minimised window, and leave
  // the contents alone.
  if (!e->spontaneous()) OnInitDialog();
}

void CDlgRemoteBackup::paintEvent(QPaintEvent*) {
  QPainter p(this);
  m_background.Draw(p);
}

void CDlgRemoteBackup::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      e->accept();  // neither ends nor cancels the dialog
      return;
    default:
      plat::CDialogWnd::keyPressEvent(e);
  }
}

// The window has no frame, so dragging is done here; presses that m_drag does not take go on to
// the base class.
void CDlgRemoteBackup::mousePressEvent(QMouseEvent* e) {
  if (!m_drag.Press(window(), e)) plat::CDialogWnd::mousePressEvent(e);
}

void CDlgRemoteBackup::mouseMoveEvent(QMouseEvent* e) {
  if (!(e->buttons() == Qt::LeftButton && m_drag.Move(window(), e))) plat::CDialogWnd::mouseMoveEvent(e);
}

void CDlgRemoteBackup::mouseReleaseEvent(QMouseEvent* e) {
  m_drag.End();
  plat::CDialogWnd::mouseReleaseEvent(e);
}
