// The remote backup as the main frame owns it (the backup edition): the
// dialog with its event and worker, linked to the session for the server's
// replies. Going, it stops the worker (a transfer in progress ends and its
// incomplete file is deleted), joins it, unlinks the dialog and destroys it.
#pragma once
#include <memory>

#include "search/backupwnd/DlgRemoteBackup.h"
#include "ui/frame/FrameParts.h"

class CDvrClientApp;
class IFrameServices;

class CRemoteBackupPart : public IOwnedWindow {
 public:
  explicit CRemoteBackupPart(CDvrClientApp& app);
  ~CRemoteBackupPart() override;
  CRemoteBackupPart(const CRemoteBackupPart&) = delete;
  CRemoteBackupPart& operator=(const CRemoteBackupPart&) = delete;

  QWidget* Widget() override { return m_pDialog.get(); }
  CDlgRemoteBackup& Dialog() { return *m_pDialog; }

 private:
  CDvrClientApp& m_app;
  std::unique_ptr<CDlgRemoteBackup> m_pDialog;
};
