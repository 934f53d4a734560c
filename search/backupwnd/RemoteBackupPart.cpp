/*
 * Starts the worker before linking the dialog to the session, and stops it before unlinking and
 * destroying the dialog.
 */
#include "search/backupwnd/RemoteBackupPart.h"

#include "session/DvrClientApp.h"

CRemoteBackupPart::CRemoteBackupPart(CDvrClientApp& app)
    : m_app(app), m_pDialog(std::make_unique<CDlgRemoteBackup>(app)) {
  m_pDialog->StartWorker();
  m_app.Links().SetRemoteBackupDialog(m_pDialog.get());
}

CRemoteBackupPart::~CRemoteBackupPart() {
  m_pDialog->StopWorker();
  // Leaves another dialog's link alone.
  if (m_app.Links().BackupDialog() == m_pDialog.get()) m_app.Links().SetRemoteBackupDialog(nullptr);
  m_pDialog.reset();
}
