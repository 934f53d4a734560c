// The parts a test gives the program's main window to reach the simulator:
// the connect dialog, and an answer to the login dialog. Header-only; its
// users link dvr_ui_session and dvr_simfiles.
#pragma once
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTimer>

#include "session/DvrClientApp.h"
#include "tools/simfiles/SimFileSet.h"
#include "ui/frame/MainFrame.h"
#include "ui/session/DlgRemoteConnect.h"
#include "ui/session/DlgUserConfirm.h"

namespace testsim {

class ConnectDialogPart : public IConnectDialog {
 public:
  ConnectDialogPart(CDvrClientApp& app, IFrameServices& frame, CMainMenuPanel& menu)
      : m_dlg(app, &frame.ConnectHost(), &menu) {
    m_dlg.Create(frame.MainWindow());
  }
  QWidget* Widget() override { return &m_dlg; }
  void StartAutomatic() override { m_dlg.StartAutomatic(); }

 private:
  CDlgRemoteConnect m_dlg;
};

// Logs user 0 in with the demo password when the login dialog opens.
class LoginAnswer {
 public:
  LoginAnswer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* login = dynamic_cast<CDlgUserConfirm*>(QApplication::activeModalWidget());
      if (!login || login == answered_) return;
      answered_ = login;
      login->UserList()->setCurrentIndex(0);
      for (char c : simfiles::DemoPassword(0)) login->OnDigit(c - '0');
      login->OnOK();
      ++logins;
    });
    timer_.start(20);
  }
  int logins = 0;  // the dialogs answered

 private:
  QTimer timer_;
  QPointer<QWidget> answered_;
};

}  // namespace testsim
