// The DVR client program: builds the application object, which creates the
// main window, and runs the Qt event loop.
#include <fontconfig/fontconfig.h>

#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <memory>
#include <thread>

#include "config/wnd/ConfigMenuPanel.h"
#include "config/wnd/ConfigPageFactory.h"
#include "config/wnd/kw/KwPages.h"
#include "config/wnd/lx/LxPages.h"
#include "config/wnd/troz/TrozPages.h"
#include "config/wnd/zn/ZnPages.h"
#include "config/wnd/zn/ZnSchedulePages.h"
#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "search/backupwnd/RemoteBackupPart.h"
#include "search/wnd/CalendarWnd.h"
#include "search/wnd/PlaybackBar.h"
#include "search/wnd/SearchCalendarPanel.h"
#include "search/wnd/SearchViews.h"
#include "session/DvrClientApp.h"
#include "ui/dialogs/DlgClientConfig.h"
#include "ui/frame/LiveAudioControl.h"
#include "ui/frame/MainMenuPanel.h"
#include "ui/frame/MainWindowHolder.h"
#include "ui/kit/AppLook.h"
#include "ui/session/DlgRemoteConnect.h"
#include "ui/ptz/PtzPanels.h"
#include "ui/video/ClientVideo.h"
#include "ui/video/DisplayWnd.h"
#include "ui/video/Mp4Control.h"
#include "ui/video/ProcessingMenu.h"
#include "ui/video/VideoOutputGate.h"
#include "video/ffmpeg/FfmpegLib.h"

namespace {

// The connect dialog as the main menu owns it.
class ConnectDialog : public IConnectDialog {
 public:
  ConnectDialog(CDvrClientApp& app, IFrameServices& frame, CMainMenuPanel& menu)
      : m_dlg(app, &frame.ConnectHost(), &menu) {
    m_dlg.Create(frame.MainWindow());
  }
  QWidget* Widget() override { return &m_dlg; }
  bool Failed() const { return m_dlg.IsDestroyed(); }
  void StartAutomatic() override { m_dlg.StartAutomatic(); }
  void ShowNothingFound() override { m_dlg.ShowNothingFound(); }

 private:
  CDlgRemoteConnect m_dlg;
};

// Reads the font configuration on a thread while the application object
// connects to the display; the first text the main window measures then
// finds it read (instead of parsing it there, about 5 ms).
class FontConfigWarmUp {
 public:
  FontConfigWarmUp() : m_thread([] { FcInit(); }) {}
  ~FontConfigWarmUp() { m_thread.join(); }

 private:
  std::thread m_thread;
};

}  // namespace

int main(int argc, char** argv) {
  FontConfigWarmUp fonts;
  QApplication qapp(argc, argv);
  // The accessibility bridge starts its D-Bus thread now, as the first
  // widget that changes would: a thread started while the preload below
  // holds the dynamic loader's lock waits for the whole load.
  QAccessible::isActive();
  // FFmpeg loads while the main window is built; the sound check and the
  // video decoder wait for it. Not before the application object: its
  // platform plugin would wait for the load.
  ffmpeg::Preload();
  QApplication::setFont(QFont("DejaVu Sans", 9));
  kit::InstallAppLook();
  CDvrClientApp app;
  // Decoded pictures reach the display window the main frame creates.
  CClientVideo video(app);
  // Day maps and the play time reach the search windows.
  CSearchViews search(app);

  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }

  // The families' configuration pages.
  RegisterTrozPages(ConfigPageFactory());
  RegisterKwPages(ConfigPageFactory());
  RegisterZnSchedulePages(ConfigPageFactory());
  RegisterLxPages(ConfigPageFactory());
  RegisterZnPages(ConfigPageFactory());

  // Live pictures of the configuration page that shows a camera go from the
  // display window to the page bar through this gate.
  VideoOutputGate configPages;

  // The windows of other components that the main window is built with
  // (ui/frame/FrameParts.h); an entry left empty gets a stand-in. Search,
  // configuration, pan/tilt and sound windows plug in here.
  FrameParts parts;
  parts.display = [&video, &configPages](IFrameServices&) {
    std::unique_ptr<IDisplayWnd> display = video.MakeDisplay();
    if (auto* wnd = dynamic_cast<CDisplayWnd*>(display.get())) wnd->SetConfigPageOutput(&configPages);
    return display;
  };
  parts.pageBar = [&configPages](IFrameServices& f) {
    auto bar = std::make_unique<CConfigMenuPanel>(f);
    configPages.Attach(bar.get());
    return bar;
  };
  parts.audio = [&app](IFrameServices&) { return MakeLiveAudio(app, Mp4ControlSound()); };
  parts.playbackBar = [&search](IFrameServices& f) { return std::make_unique<CPlaybackBar>(search, f); };
  parts.searchCalendar = [&search](IFrameServices& f) { return std::make_unique<CSearchCalendarPanel>(search, f); };
  parts.calendar = [&search](IFrameServices& f) { return std::make_unique<CCalendarWnd>(search, f); };
  parts.imagePanel = [](IFrameServices& f) { return std::make_unique<CProcessingMenu>(f); };
  PlugPtzPanels(parts);
  PlugMp4(parts, video.Output());
  parts.connectDialog = [&app](CMainMenuPanel& menu, IFrameServices& frame) -> std::unique_ptr<IConnectDialog> {
    auto dlg = std::make_unique<ConnectDialog>(app, frame, menu);
    // A dialog that could not start has cancelled itself: no dialog, so the
    // main menu leaves the panels usable.
    if (dlg->Failed()) return nullptr;
    return dlg;
  };
  // The remote backup dialog and its worker (the backup edition).
  parts.remoteBackup = [&app](IFrameServices& frame) {
    auto part = std::make_unique<CRemoteBackupPart>(app);
    part->Dialog().SetServerAddressSource([&frame] {
      IConnectDialog* c = frame.ConnectDialog();
      auto* dlg = c ? dynamic_cast<CDlgRemoteConnect*>(c->Widget()) : nullptr;
      return dlg ? dlg->Flow().ChosenAddress() : std::string();
    });
    return part;
  };
  parts.clientConfigDialog = [](IFrameServices& frame) {
    CDlgClientConfig dlg(frame);
    dlg.DoModal();
  };
  SetFrameParts(std::move(parts));

  CMainWindowHolder frame;
  CDvrClientApp::Startup startup;
  startup.currentDir = plat::CurrentFolder();
  startup.exePath = argv[0];
  startup.commandLine = commandLine;
  startup.createMainWindow = [&](CDvrClientApp& a) { return frame.Create(a); };
  startup.showMainWindow = [&] { frame.Show(); };
  startup.showMessage = [](const std::string& text) { plat::MessageBox(nullptr, text); };
  if (!app.InitInstance(startup)) return 1;
  const int rc = qapp.exec();
  // The session goes first, so that no receive thread reaches the window
  // while it is taken down.
  app.ExitInstance();
  configPages.Attach(nullptr);
  frame.Destroy();
  return rc;
}
