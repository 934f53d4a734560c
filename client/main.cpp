// The DVR client program: builds the application object and runs the Qt
// event loop.
#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <memory>

#include "platform/Paths.h"
#include "session/DvrClientApp.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  CDvrClientApp app;

  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }

  std::unique_ptr<QLabel> window;
  CDvrClientApp::Startup startup;
  startup.currentDir = plat::CurrentFolder();
  startup.exePath = argv[0];
  startup.commandLine = commandLine;
  startup.createMainWindow = [&](CDvrClientApp& a) {
    window = std::make_unique<QLabel>();
    window->setText(QString("DVR Client\n\nThe session layer is running (vendor code %1%2).\n"
                            "The main window is not built yet.")
                        .arg(a.m_nVendor)
                        .arg(a.m_bDebugMode ? ", diagnostic mode" : ""));
    window->setAlignment(Qt::AlignCenter);
    window->resize(480, 200);
    window->setWindowTitle(QString::fromStdString(a.m_strAppName));
    return true;
  };
  startup.showMainWindow = [&] { window->show(); };
  if (!app.InitInstance(startup)) return 1;
  int rc = qapp.exec();
  app.ExitInstance();
  return rc;
}
