// The client with every window the program plugs into its main window
// (display, search, month strip, pan/tilt, image panel, configuration pages
// of the ZN family, the remote backup), in the edition the test names,
// connected from the command line to the simulator on 127.0.0.1 and logged
// in. Header-only.
#pragma once
#include <QTest>
#include <memory>

#include "config/wnd/ConfigMenuPanel.h"
#include "config/wnd/ConfigPageFactory.h"
#include "config/wnd/FrmPassword.h"
#include "config/wnd/zn/ZnPages.h"
#include "config/wnd/zn/ZnSchedulePages.h"
#include "platform/Registry.h"
#include "search/backupwnd/RemoteBackupPart.h"
#include "search/wnd/CalendarWnd.h"
#include "search/wnd/PlaybackBar.h"
#include "search/wnd/SearchCalendarPanel.h"
#include "search/wnd/SearchViews.h"
#include "support/sim/ProgramRun.h"
#include "ui/ptz/PtzPanels.h"
#include "ui/video/ClientVideo.h"
#include "ui/video/DisplayLayouts.h"
#include "ui/video/DisplayWnd.h"
#include "ui/video/Mp4Control.h"
#include "ui/video/ProcessingMenu.h"
#include "ui/video/VideoOutputGate.h"

namespace clienttest {

class WholeProgram : public testsim::ProgramTest {
 protected:
  // The simulator of o and the program in edition vendor, logged in with
  // live pictures in the first layout.
  void Start(int vendor, const dvrsim::Options& o) {
    Prepare(true);
    plat::Registry::WriteDword("HKLM\\SOFTWARE\\Morrow\\Client", "Vender", static_cast<DWORD>(vendor));
    CMainFrame::SetClock([] { return testsim::TodayAtTen(); });
    sim = std::make_unique<dvrsim::Simulator>(o);
    ASSERT_EQ(sim->Start(), S_OK);
    app = std::make_unique<CDvrClientApp>();
    video = std::make_unique<CClientVideo>(*app);
    views = std::make_unique<CSearchViews>(*app);
    RegisterZnSchedulePages(factory);
    RegisterZnPages(factory);
    FrameParts parts;
    parts.display = [this](IFrameServices&) {
      std::unique_ptr<IDisplayWnd> d = video->MakeDisplay();
      if (auto* w = dynamic_cast<CDisplayWnd*>(d.get())) w->SetConfigPageOutput(&pageGate);
      return d;
    };
    parts.pageBar = [this](IFrameServices& f) {
      auto bar = std::make_unique<CConfigMenuPanel>(f, factory);
      pageGate.Attach(bar.get());
      return bar;
    };
    parts.playbackBar = [this](IFrameServices& f) { return std::make_unique<CPlaybackBar>(*views, f); };
    parts.searchCalendar = [this](IFrameServices& f) { return std::make_unique<CSearchCalendarPanel>(*views, f); };
    parts.calendar = [this](IFrameServices& f) { return std::make_unique<CCalendarWnd>(*views, f); };
    parts.imagePanel = [](IFrameServices& f) { return std::make_unique<CProcessingMenu>(f); };
    PlugPtzPanels(parts);
    PlugMp4(parts, video->Output());
    parts.remoteBackup = [this](IFrameServices&) {
      auto part = std::make_unique<CRemoteBackupPart>(*app);
      part->Dialog().SetServerAddressSource([] { return std::string("127.0.0.1"); });
      part->Dialog().Worker().SetDataPort(sim->Backup().DataPort());
      part->Dialog().Worker().SetStartDelayMs(0);
      return part;
    };
    ASSERT_TRUE(Launch(std::move(parts)));
    ASSERT_TRUE(testutil::WaitFor(
        [&] { return app->Link().IsUp() && app->Server().UserGrade() != 238 && app->Server().CurrentUser() == 0; },
        20000))
        << "no login";
    ASSERT_TRUE(testutil::WaitFor([&] { return PanesShowPictures(); }, 20000));
  }

  void DropWindowParts() override {
    pageGate.Attach(nullptr);
    views.reset();
    video.reset();
  }

  CDisplayWnd& Display() { return *dynamic_cast<CDisplayWnd*>(frame->Display()); }
  CSearchCalendarPanel& Calendar() {
    return *dynamic_cast<CSearchCalendarPanel*>(frame->RightPanel().SearchCalendar());
  }
  CConfigMenuPanel& PageBar() { return *dynamic_cast<CConfigMenuPanel*>(frame->BottomBar().PageBar()); }

  // Every pane of the layout shows a picture of its (present) camera.
  bool PanesShowPictures() {
    const int n = display::LayoutPaneCount(Display().Layout());
    for (int i = 0; i < n; ++i) {
      const int camera = Display().LayoutPane(i).Camera();
      if (app->Server().CameraExists(camera) && !Display().LayoutPane(i).HasPicture()) return false;
    }
    return n > 0;
  }

  // Configuration mode: the password page, the administrator's password
  // typed, the first page shown.
  void Unlock() {
    frame->RightPanel().MainMenu().OnConfig();
    ASSERT_TRUE(WaitForMode(kScreenConfiguration));
    ASSERT_TRUE(PageBar().PasswordPage()->isVisible());
    for (char c : simfiles::DemoPassword(0))
      QTest::keyClick(PageBar().PasswordPage(), static_cast<Qt::Key>(Qt::Key_0 + (c - '0')));
    QTest::keyClick(PageBar().PasswordPage(), Qt::Key_Return);
    ASSERT_EQ(PageBar().CurrentPage(), 0);
  }

  // Waits for the screen mode; false on timeout.
  bool WaitForMode(int mode, int ms = 10000) {
    return testutil::WaitFor([&] { return app->ScreenMode() == mode; }, ms);
  }

  CConfigPageFactory factory;
  VideoOutputGate pageGate;
  std::unique_ptr<CClientVideo> video;
  std::unique_ptr<CSearchViews> views;
};

}  // namespace clienttest
