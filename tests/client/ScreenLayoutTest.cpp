// The main window in every screen mode, in the common edition and in the
// backup edition, as the program puts it together against the simulator:
// no window covers another's controls or cuts them off (from the widgets'
// geometries), and each screen is saved under the test output folder.
#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "LayoutCheck.h"
#include "platform/wnd/FormView.h"
#include "WholeProgram.h"
#include "search/core/CalendarLogic.h"
#include "search/core/CalendarStrip.h"
#include "ui/ptz/PanTiltMenu.h"

namespace {

QRect Q(const calendar::CellRect& r) { return QRect(r.left, r.top, r.width, r.height); }
QRect Q(const calendar::StripRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// What the search windows paint as controls: the calendar's month and day
// grid, the month strip's header and cells, the playback bar's boxes (the
// backup edition's bar draws them) and its record timeline.
std::vector<QRect> PaintedControls(const QWidget& w) {
  std::vector<QRect> out;
  const bool backup = FrameServices() && FrameServices()->Edition().remoteBackup;
  if (auto* cal = dynamic_cast<const CSearchCalendarPanel*>(&w)) {
    const calendar::GridLayout g = cal->GridLayout();
    out.push_back(Q(calendar::SlotRect(g, 0)).united(Q(calendar::SlotRect(g, 41))));
    out.push_back(backup ? QRect(30, 205, 82, 18) : QRect(21, 229, 101, 19));  // year and month
  } else if (dynamic_cast<const CCalendarWnd*>(&w)) {
    out.push_back(Q(calendar::StripCell(0, 0)).united(Q(calendar::StripCell(1, calendar::kStripColumns - 1))));
    out.push_back(QRect(21, 5, 101, 19));
  } else if (auto* bar = dynamic_cast<const CPlaybackBar*>(&w)) {
    const playback::Timeline& t = bar->TimelineGeometry();
    if (t.visible) out.push_back(QRect(t.x0, t.top, t.width, t.bottom - t.top));
    if (backup) out.push_back(QRect(30, 18, 72, 43));
  }
  return out;
}

class Screens : public clienttest::WholeProgram, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override { Start(GetParam(), testsim::PlannedServer()); }

  // The check and the screenshot of one screen.
  void Look(const std::string& screen) {
    SCOPED_TRACE(screen);
    QApplication::processEvents();
    frame->repaint();
    const std::string file = "screen_e" + std::to_string(GetParam()) + "_" + screen + ".png";
    EXPECT_TRUE(frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/" + file)));
    layoutcheck::Rules rules;
    rules.painted = PaintedControls;
    // A configuration page is laid out by its own template: the check takes it whole.
    rules.whole = [](const QWidget& w) { return dynamic_cast<const plat::CFormView*>(&w) != nullptr; };
    for (const std::string& p : layoutcheck::Problems(*frame, rules)) ADD_FAILURE() << p;
  }

  // The topmost window at the centre of w is w itself: a click there reaches it.
  void ExpectReachable(QWidget& w, const char* what) {
    ASSERT_TRUE(w.isVisible()) << what;
    const QPoint centre = w.mapTo(frame.get(), w.rect().center());
    EXPECT_EQ(frame->childAt(centre), &w) << what << " at " << centre.x() << "," << centre.y();
  }
};

TEST_P(Screens, NoWindowCoversAnothersControlsInAnyScreenMode) {
  const bool backup = GetParam() == kEditionBackup;
  Look("live_2x2");
  frame->LayoutMenu().SelectLayout(4);
  ASSERT_TRUE(testutil::WaitFor([&] { return PanesShowPictures(); }, 20000));
  Look("live_4x4");
  frame->LayoutMenu().SelectLayout(9);
  Look("live_1p16");

  // Search, with the month strip in the backup edition.
  frame->RightPanel().MainMenu().OnSearch();
  ASSERT_TRUE(WaitForMode(kScreenSearch));
  ASSERT_TRUE(
      testutil::WaitFor([&] { return views->HasRecords(CSearchViews::kPanel, testsim::kYesterday.day); }, 10000));
  Look("search");
  ExpectReachable(Calendar().Button(CSearchCalendarPanel::kDetailSearch), "DetailSearch");
  if (backup) {
    ExpectReachable(Calendar().Button(CSearchCalendarPanel::kRemoteBackup), "RemoteBackup");
    ExpectReachable(frame->BottomBar().CalendarButton(), "Calendar");
    plat::SendMessage(frame->BottomBar().Hwnd(), plat::WM_COMMAND, plat::MakeCommand(CBottomBar::kCalendarCommand, 0));
    ASSERT_TRUE(frame->BottomBar().Calendar()->Window().isVisible());
    Look("search_month_strip");
    ExpectReachable(frame->BottomBar().ControlsButton(), "Camera");
    plat::SendMessage(frame->BottomBar().Hwnd(), plat::WM_COMMAND, plat::MakeCommand(CBottomBar::kControlsCommand, 0));
  }

  // Detail search of the current camera, and back.
  Calendar().OnDetailSearch();
  ASSERT_TRUE(WaitForMode(kScreenDetailSearch));
  Look("detail_search");
  frame->RightPanel().OnExit();
  ASSERT_TRUE(WaitForMode(kScreenSearch));
  frame->RightPanel().OnExit();
  ASSERT_TRUE(WaitForMode(kScreenLive));

  // Pan/tilt and its presets panel.
  frame->LayoutMenu().SelectLayout(2);
  ASSERT_TRUE(testutil::WaitFor([&] { return PanesShowPictures(); }, 20000));
  frame->RightPanel().MainMenu().OnPanTilt();
  ASSERT_TRUE(WaitForMode(kScreenPanTilt));
  Look("pan_tilt");
  auto* panTilt = dynamic_cast<CPanTiltMenu*>(frame->RightPanel().PanTilt());
  ASSERT_NE(panTilt, nullptr);
  panTilt->OnPreset();
  ASSERT_TRUE(WaitForMode(kScreenDetailPanTilt));
  Look("pan_tilt_presets");
  frame->RightPanel().OnExit();
  frame->RightPanel().OnExit();
  ASSERT_TRUE(WaitForMode(kScreenLive));

  EXPECT_TRUE(boxes.empty()) << boxes.front();

  // Configuration: the password page, then the first page.
  frame->RightPanel().MainMenu().OnConfig();
  ASSERT_TRUE(WaitForMode(kScreenConfiguration));
  ASSERT_TRUE(PageBar().PasswordPage()->isVisible());
  Look("configuration_password");
  frame->RightPanel().OnExit();
  ASSERT_TRUE(WaitForMode(kScreenLive));
  Unlock();
  Look("configuration_page");
  frame->RightPanel().OnExit();
  ASSERT_TRUE(WaitForMode(kScreenLive));
}

INSTANTIATE_TEST_SUITE_P(Editions, Screens, testing::Values(kEditionStandard, kEditionBackup),
                         [](const testing::TestParamInfo<int>& i) { return "Edition" + std::to_string(i.param); });

}  // namespace
