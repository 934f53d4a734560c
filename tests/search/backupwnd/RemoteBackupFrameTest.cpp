// The remote backup in the program: the backup edition's main frame builds
// the dialog with its worker and links it to the session; the search
// calendar's RemoteBackup button runs it; the frame's end takes it down.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "platform/wnd/MessageBox.h"
#include "platform/Registry.h"
#include "search/backupwnd/RemoteBackupPart.h"
#include "search/wnd/SearchCalendarPanel.h"
#include "search/wnd/SearchViews.h"
#include "session/DvrClientApp.h"
#include "support/TestUtil.h"
#include "ui/frame/MainFrame.h"

TEST(RemoteBackupFrame, BackupEditionBuildsTheDialogAndTheButtonRunsIt) {
  testutil::TempDir dir;
  // Set ahead of the registry write and of InitInstance, so that both work on a file in the
  // temporary folder.
  setenv("DVR_REGISTRY_FILE", dir.file("reg.ini").c_str(), 1);
  plat::Registry::WriteDword("HKLM\\SOFTWARE\\Morrow\\Client", "Vender", 3);
  plat::SetMessageBoxHandler([](const plat::MessageBoxRequest&) { return plat::IDOK; });
  {
    auto app = std::make_unique<CDvrClientApp>();
    auto views = std::make_unique<CSearchViews>(*app);
    FrameParts parts;
    // The factories hold app and views by reference and run later, when the frame is built, so
    // both objects must outlive the frame and its parts.
    parts.searchCalendar = [&views](IFrameServices& f) { return std::make_unique<CSearchCalendarPanel>(*views, f); };
    parts.remoteBackup = [&app](IFrameServices&) { return std::make_unique<CRemoteBackupPart>(*app); };
    SetFrameParts(std::move(parts));
    std::unique_ptr<CMainFrame> frame;
    CDvrClientApp::Startup s;
    s.currentDir = dir.path();
    s.exePath = "/opt/dvr/client";
    // Runs inside InitInstance and fills the outer frame pointer, which the checks after
    // InitInstance rely on.
    s.createMainWindow = [&](CDvrClientApp& a) {
      frame = std::make_unique<CMainFrame>(a);
      return frame->LoadFrame();
    };
    s.showMainWindow = [&] { frame->show(); };
    ASSERT_TRUE(app->InitInstance(s));
    ASSERT_NE(frame->RemoteBackupDialog(), nullptr);
    auto* dialog = dynamic_cast<CDlgRemoteBackup*>(frame->RemoteBackupDialog()->Widget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(app->Links().BackupDialog(), dialog);

    // The button runs the dialog modally; Cancel while idle ends it.
    bool shown = false;
    // Queued before OnRemoteBackup, because that call returns only when the modal dialog ends. The
    // timer fires in the dialog's own event loop, and without its click on Cancel the test would
    // hang.
    QTimer::singleShot(100, [&] {
      shown = QApplication::activeModalWidget() == dialog;
      dialog->grab().save(QString::fromStdString(testutil::OutputDir() + "/remote_backup_dialog.png"));
      qobject_cast<QPushButton*>(dialog->Control(CDlgRemoteBackup::kIdCancel))->click();
    });
    auto* calendar = dynamic_cast<CSearchCalendarPanel*>(frame->RightPanel().SearchCalendar());
    ASSERT_NE(calendar, nullptr);
    calendar->OnRemoteBackup();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(dialog->isVisible());

    app->ExitInstance();
    // The frame goes first, while app is still there to show that the link to the dialog was
    // cleared; views and app follow, as the frame's parts refer to them.
    frame.reset();
    EXPECT_EQ(app->Links().BackupDialog(), nullptr);
    views.reset();
    app.reset();
  }
  // The stored factories refer to locals of the block that has just ended, so they are replaced
  // before another test can build a frame.
  SetFrameParts(FrameParts());
  plat::SetMessageBoxHandler(nullptr);
  unsetenv("DVR_REGISTRY_FILE");
}
