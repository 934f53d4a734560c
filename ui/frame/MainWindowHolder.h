// The main window as the program holds it: main() builds, shows and ends
// CMainFrame through this, without the frame's own header.
#pragma once
#include <memory>

class CDvrClientApp;
class CMainFrame;

class CMainWindowHolder {
 public:
  CMainWindowHolder();
  ~CMainWindowHolder();
  CMainWindowHolder(const CMainWindowHolder&) = delete;
  CMainWindowHolder& operator=(const CMainWindowHolder&) = delete;

  // Builds the main frame over app (CMainFrame::LoadFrame); false when the
  // display window cannot be created.
  bool Create(CDvrClientApp& app);
  void Show();
  // The frame goes (after the session, so that no receive thread reaches it).
  void Destroy();

 private:
  std::unique_ptr<CMainFrame> m_pFrame;
};
