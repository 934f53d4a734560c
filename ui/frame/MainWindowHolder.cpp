/*
 * Keeps the main frame in a unique_ptr that is created and destroyed here, where CMainFrame is a
 * complete type; Show without a frame does nothing.
 */
#include "ui/frame/MainWindowHolder.h"

#include "ui/frame/MainFrame.h"

CMainWindowHolder::CMainWindowHolder() = default;

CMainWindowHolder::~CMainWindowHolder() = default;

bool CMainWindowHolder::Create(CDvrClientApp& app) {
  m_pFrame = std::make_unique<CMainFrame>(app);
  return m_pFrame->LoadFrame();
}

void CMainWindowHolder::Show() {
  if (m_pFrame) m_pFrame->show();
}

void CMainWindowHolder::Destroy() { m_pFrame.reset(); }
