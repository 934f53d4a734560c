// The remote backup dialog (the backup edition): the server's oldest and last
// recording, the period (from and to date and time) with its size, the
// target folder with its free space, Start, Stop, Hide, Cancel and the two
// progress bars. It owns "Remote Backup Event" and the worker
// CRemoteBackupThread, which receives the files; the decisions live in
// RemoteBackupFlow (search/backup).
//
// Threads: SetServerInfo, SetSelectedSize, OnServerReady, OnServerAbort and
// PostBackupResult come on the session's receive threads, OnSessionEnd from
// wherever the session is closed; they reach the widgets through the
// dialog's message port. The worker's progress and end report arrive the
// same way. Everything else runs on the GUI thread.
//
// Without a session (it ended while the dialog was open) Start refuses with
// a message and a changed period asks the server nothing.
#pragma once
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/wnd/Wnd.h"
#include "search/backup/BackupDialogLogic.h"
#include "search/backup/RemoteBackupThread.h"
#include "session/ServiceInterfaces.h"
#include "ui/kit/CaptionDrag.h"
#include "ui/kit/Skin.h"
#include "ui/kit/SkinBitmap.h"
#include "ui/kit/TextProgressCtrl.h"

class CDvrClientApp;
class QGroupBox;

class CDlgRemoteBackup : public plat::CDialogWnd, public IRemoteBackupDialog, public IBackupDialogLink {
 public:
  // Controls of the dialog.
  enum : int {
    kIdFolderButton = 1552,
    kIdEjectCd = 8010,
    kIdStop = 8011,
    kIdInfoGroup = 9088,
    kIdOldestLabel = 9089,
    kIdLastLabel = 9090,
    kIdLast = 9091,
    kIdOldest = 9092,
    kIdPeriodGroup = 9093,
    kIdFromLabel = 9094,
    kIdToLabel = 9095,
    kIdSizeLabel = 9096,
    kIdSize = 9097,
    kIdFromDate = 9098,
    kIdToDate = 9099,
    kIdFromTime = 9100,
    kIdToTime = 9101,
    kIdStartGroup = 9102,
    kIdTargetLabel = 9103,
    kIdTarget = 9104,
    kIdFreeLabel = 9105,
    kIdFree = 9106,
    kIdFormat = 9107,
    kIdFileProgress = 9108,
    kIdStart = 9109,
    kIdTotalProgress = 9110,
    kIdCancel = 9111,
    kIdHide = 9112,
    kIdCounter = 9113,
  };

  explicit CDlgRemoteBackup(CDvrClientApp& app, QWidget* parent = nullptr);
  ~CDlgRemoteBackup() override;

  // The worker: started by the program, stopped (and joined) before the
  // dialog goes; StopWorker is safe to call twice.
  CRemoteBackupThread& Worker() { return *m_pWorker; }
  void StartWorker();
  void StopWorker();

  BOOL OnInitDialog();
  void SetTexts();
  void ShowDiskFreeSpace(const std::string& folder);
  void EnableControls(bool enable);
  void OnTargetFolder();
  void OnStartBackup();
  void OnStopBackup();
  void OnCancelDialog();
  void OnHide();
  void OnPeriodChange();
  // The end reports: the server's result (WM_BACKUP_RESULT) and the worker's.
  void OnBackupEnd(int result);
  void OnWorkerEnd(const BackupEndReport& end);
  // The counter and both bars as the end left them: the entries received
  // whole of those announced, the file bar full after a complete backup.
  // An empty report (nothing counted) clears them.
  void ShowReceived(const BackupEndReport& end);

  // The folder chooser (CDlgSelectFolder by default; tests answer it): the
  // chosen folder, or "" when the user cancelled.
  using FolderChooser = std::function<std::string(const std::string& current)>;
  void SetFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }
  // Where the connected server's address comes from (the connect dialog's
  // chosen address; "0.0.0.0" and "" stand for this machine). Asked on the
  // GUI thread when a backup starts.
  using AddressSource = std::function<std::string()>;
  void SetServerAddressSource(AddressSource source) { m_addressSource = std::move(source); }

  // For tests: a control by id, the flow, the free space in MB.
  QWidget* Control(int id) const;
  backupdlg::RemoteBackupFlow& Flow() { return m_flow; }
  uint64_t FreeSpace() const { return m_nFreeSpace; }
  uint32_t SelectedSize() const { return m_nSelectedSize; }
  void SetFreeSpaceForTest(uint64_t mb) { m_nFreeSpace = mb; }

  // IRemoteBackupDialog (receive threads)
  bool IsBackupRunning() const override { return m_flow.Running(); }
  void SetServerInfo(const SYSTEMTIME& oldest, const SYSTEMTIME& newest, int zero, uint8_t status) override;
  void SetSelectedSize(uint8_t status, uint32_t size) override;
  void OnServerReady() override;
  void OnServerAbort() override;
  void PostBackupResult(uint8_t result) override;
  // Any thread: a backup waiting for the server's answers on the ended
  // session ends, with the controls back and one message.
  void OnSessionEnd() override;

  // IBackupDialogLink (the worker)
  bool IsRunning() const override { return m_flow.Running(); }
  bool CloseWhenDone() const override { return m_flow.CloseWhenDone(); }
  std::string GetTargetFolder() const override;
  std::string ServerAddress() const override;
  int ServerType() const override;
  void PostProgress(UINT msg, WPARAM wParam) override;
  void PostText(const std::string& text) override;
  void PostEndReport(const BackupEndReport& end) override;

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void BuildControls();
  void ApplyServerInfo(const backupdlg::ServerInfoView& view, const SYSTEMTIME& last);
  void ApplySelectedSize(const backupdlg::SizeView& view);
  void Carry(const backupdlg::RemoteBackupFlow::Action& a, const std::string& folder);
  void ShowMessage(int result);
  // The message once no other message box is up, so that it follows the
  // main window's word on the session instead of covering it.
  void ShowMessageAfterOtherBoxes(int result);
  void EnablePickers(bool enable);
  void SetPickers(const SYSTEMTIME& t);
  void OnPickerChanged(int id);
  void CloseDialog();
  void SetItemText(int id, const std::string& text);

  CDvrClientApp& m_app;
  CSkin m_skin;
  CSkinBitmap m_background;
  CaptionDrag m_drag{30};
  backupdlg::RemoteBackupFlow m_flow;
  CBackupEvent m_event;
  std::unique_ptr<CRemoteBackupThread> m_pWorker;

  SYSTEMTIME m_From{}, m_To{};
  uint32_t m_nSelectedSize = 0;
  uint64_t m_nFreeSpace = 0;
  mutable std::mutex m_csFolder;  // the target folder and the server address
  std::string m_strTargetFolder;
  std::string m_strServerAddress;  // of the backup that started last
  AddressSource m_addressSource;
  WPARAM m_nFileCount = 0;
  FolderChooser m_folderChooser;

  std::map<int, QWidget*> m_controls;
  QDateEdit* m_pFromDate = nullptr;
  QTimeEdit* m_pFromTime = nullptr;
  QDateEdit* m_pToDate = nullptr;
  QTimeEdit* m_pToTime = nullptr;
  QLineEdit* m_pTarget = nullptr;
  CTextProgressCtrl* m_pFileBar = nullptr;
  CTextProgressCtrl* m_pTotalBar = nullptr;
};
