// The main window as a user sees it in each screen mode, saved under the
// test output folder; the panels of each mode lie at their places and the
// others are hidden.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "FrameTestUtil.h"
#include "ui/frame/DlgAbout.h"

using frametest::FrameEnv;

namespace {

// 2026-03-07 09:41:27 local time.
std::time_t FixedNow() {
  std::tm tm{};
  tm.tm_year = 126;
  tm.tm_mon = 2;
  tm.tm_mday = 7;
  tm.tm_hour = 9;
  tm.tm_min = 41;
  tm.tm_sec = 27;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

QRect R(int x, int y, int w, int h) { return QRect(x, y, w, h); }

// Geometry of a widget that must be shown (visible to the user).
void ExpectShownAt(QWidget& w, const QRect& r, const char* what) {
  EXPECT_TRUE(w.isVisible()) << what;
  EXPECT_EQ(w.geometry(), r) << what;
}

struct Shown {
  const char* what;
  bool shown;
  QWidget* w;
};

void ExpectVisibility(const std::vector<Shown>& list, const char* mode) {
  for (const Shown& s : list) EXPECT_EQ(s.w->isVisible(), s.shown) << mode << ": " << s.what;
}

class MainWindowLook : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env.created);
    env.Connect(16);
    CMainFrame::SetClock(FixedNow);
  }
  FrameEnv env;
  CMainFrame& f() { return *env.frame; }
  CBottomBar& bar() { return env.frame->BottomBar(); }
  CRightPanel& right() { return env.frame->RightPanel(); }
};

TEST_F(MainWindowLook, LiveMode) {
  const QImage shot = env.Shot("frame_live");
  EXPECT_EQ(shot.size(), QSize(1024, 768));
  EXPECT_EQ(f().geometry().size(), QSize(1024, 768));
  ExpectShownAt(*f().Display()->Widget(), R(16, 24, 853, 640), "display");
  ExpectShownAt(bar(), R(11, 664, 865, 104), "bottom bar");
  ExpectShownAt(right(), R(869, 0, 155, 664), "right panel");
  ExpectShownAt(f().Logo(), R(869, 664, 155, 360), "logo window");
  ExpectShownAt(*right().Logo(), R(0, 487, 155, 135), "right panel's logo");
  ExpectShownAt(right().MainMenu(), R(0, 164, 155, 323), "main menu");
  ExpectShownAt(bar().LayoutMenu(), R(9, 11, 193, 82), "layout menu");
  ExpectShownAt(bar().ChannelPanel(), R(396, 36, 231, 47), "channel panel");
  ExpectShownAt(bar().AlarmBar(), R(642, 36, 91, 47), "alarm bar");
  ExpectShownAt(bar().AudioPanel(), R(215, 35, 170, 49), "audio panel");
  ExpectVisibility({{"clock", false, &bar().ClockPanel()},
                    {"page bar", false, &bar().PageBar()->Window()},
                    {"playback bar", false, &bar().PlaybackBar()->Window()},
                    {"search calendar", false, &right().SearchCalendar()->Window()},
                    {"pan/tilt", false, &right().PanTilt()->Window()},
                    {"rotation", true, &bar().LayoutMenu().Button(framelogic::kBtnRotation)},
                    {"full screen", true, &bar().LayoutMenu().Button(framelogic::kBtnFullScreen)},
                    {"page button 2X2 A", false, &bar().LayoutMenu().Button(framelogic::kBtn2X2A)}},
                   "live");
  EXPECT_EQ(f().Modes().Background(), 4);
  EXPECT_EQ(f().DateLabel().GetText(), "2026. 03. 07");
  EXPECT_EQ(f().TimeLabel().GetText(), "09:41:27");
}

TEST_F(MainWindowLook, SearchMode) {
  right().MainMenu().EnterSearch(true);
  env.Shot("frame_search");
  EXPECT_EQ(env.app->ScreenMode(), 2);
  EXPECT_EQ(f().Display()->DisplayMode(), kDisplaySearch);
  ExpectShownAt(right().SearchCalendar()->Window(), R(0, 0, 155, 622), "search calendar");
  ExpectShownAt(bar().LayoutMenu(), R(9, 11, 161, 82), "layout menu");
  ExpectShownAt(bar().ChannelPanel(), R(364, 36, 231, 47), "channel panel");
  ExpectShownAt(bar().AudioPanel(), R(190, 35, 161, 49), "audio panel");
  ExpectShownAt(bar().PlaybackBar()->Window(), R(618, 10, 234, 82), "playback bar");
  ExpectVisibility({{"main menu", false, &right().MainMenu()},
                    {"alarm bar", false, &bar().AlarmBar()},
                    {"clock", false, &bar().ClockPanel()},
                    {"page bar", false, &bar().PageBar()->Window()},
                    {"setup button", false, &bar().SetupButton()},
                    {"rotation", false, &bar().LayoutMenu().Button(framelogic::kBtnRotation)},
                    {"full screen", false, &bar().LayoutMenu().Button(framelogic::kBtnFullScreen)}},
                   "search");
  // The corner logo goes with live mode; the right panel's own logo lies
  // beneath the calendar, which shows where the two overlap.
  EXPECT_FALSE(f().Logo().isVisible());
  QWidget& calendar = right().SearchCalendar()->Window();
  const QRect overlap = right().Logo()->geometry().intersected(calendar.geometry());
  ASSERT_FALSE(overlap.isEmpty());
  QWidget* top = right().childAt(overlap.center());
  EXPECT_TRUE(top == &calendar || calendar.isAncestorOf(top)) << "the logo covers the calendar";
  EXPECT_EQ(f().Modes().Background(), 5);
  // The month table of this month was asked for.
  ASSERT_EQ(env.session->Sent(21).size(), 1u);
}

TEST_F(MainWindowLook, PanTiltMode) {
  right().MainMenu().OnPanTilt();
  env.Shot("frame_pantilt");
  EXPECT_EQ(env.app->ScreenMode(), 4);
  ExpectShownAt(right().PanTilt()->Window(), R(0, 0, 155, 622), "pan/tilt panel");
  ExpectShownAt(bar().LayoutMenu(), R(9, 11, 193, 82), "layout menu");
  ExpectShownAt(bar().ChannelPanel(), R(396, 36, 231, 47), "channel panel");
  ExpectVisibility({{"main menu", false, &right().MainMenu()},
                    {"search calendar", false, &right().SearchCalendar()->Window()},
                    {"alarm bar", true, &bar().AlarmBar()}},
                   "pan/tilt");
  EXPECT_FALSE(f().Logo().isVisible());
  EXPECT_EQ(f().Modes().Background(), 7);
}

TEST_F(MainWindowLook, ConfigurationMode) {
  right().MainMenu().OnConfig();
  env.Shot("frame_config");
  EXPECT_EQ(env.app->ScreenMode(), 8);
  EXPECT_EQ(f().Display()->DisplayMode(), kDisplayConfiguration);
  EXPECT_FALSE(f().Display()->Widget()->isVisible());
  ExpectShownAt(bar().PageBar()->Window(), R(94, 18, 672, 57), "page bar");
  ExpectVisibility({{"main menu", false, &right().MainMenu()},
                    {"layout menu", false, &bar().LayoutMenu()},
                    {"channel panel", false, &bar().ChannelPanel()},
                    {"audio panel", false, &bar().AudioPanel()},
                    {"alarm bar", false, &bar().AlarmBar()},
                    {"setup button", false, &bar().SetupButton()}},
                   "configuration");
  EXPECT_FALSE(f().Logo().isVisible());
  EXPECT_EQ(f().Modes().Background(), 8);
}

TEST(MainWindowStart, BeforeAnyConnection) {
  FrameEnv env;
  ASSERT_TRUE(env.created);
  CMainFrame::SetClock(FixedNow);
  env.Shot("frame_start");
  // Nothing to ask a server for yet: Search and Config are off; no camera
  // exists, so no live request waits; the date and time are shown.
  CMainMenuPanel& menu = env.frame->RightPanel().MainMenu();
  EXPECT_EQ(menu.SearchButton().m_bEnabled, 0);
  EXPECT_EQ(menu.ConfigButton().m_bEnabled, 0);
  // They stay off when the panel is enabled again (as the connect dialog's
  // Cancel does), and Search asks no server for anything.
  env.frame->RightPanel().setEnabled(false);
  env.frame->RightPanel().setEnabled(true);
  for (CSkinButton* b : {&menu.SearchButton(), &menu.ConfigButton(), &menu.PanTiltButton()}) {
    EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(b->m_bEnabled, 0);
  }
  menu.OnSearch();
  EXPECT_FALSE(env.app->UserGradeWaiting());
  EXPECT_TRUE(env.session->Sent().empty());
  EXPECT_EQ(env.app->QueuedCount(), 0u);
  EXPECT_EQ(env.frame->TimeLabel().GetText(), "09:41:27");
  EXPECT_EQ(env.app->ScreenMode(), 0);
  CMainFrame::SetClock(nullptr);
}

// With "/d" the frame rate line stands beside the user line, clear of it, of
// the mode badge and of the date, in both editions and for the longer line of
// MPEG-4 servers.
TEST(MainWindowStart, DiagnosticLineLeavesTheUserLineReadable) {
  for (int vendor : {kEditionStandard, kEditionBackup})
    for (int type : {1, 9}) {
      SCOPED_TRACE(std::to_string(vendor) + " " + std::to_string(type));
      FrameEnv env(vendor, FrameParts(), "/d");
      ASSERT_TRUE(env.created);
      ASSERT_TRUE(env.app->DebugMode());
      env.Connect(16, type);
      env.frame->OnTimer(CMainFrame::kTimerDiag);
      env.Shot("frame_diagnostic_e" + std::to_string(vendor) + "_type" + std::to_string(type));
      const QRect diag = env.frame->DiagLineRect();
      EXPECT_FALSE(diag.isEmpty());
      EXPECT_FALSE(diag.intersects(env.frame->UserLineRect()));
      EXPECT_FALSE(diag.intersects(env.frame->DateLabel().geometry()));
      EXPECT_FALSE(diag.intersects(QRect(330, 3, 130, 24))) << "the mode badge";
      EXPECT_GT(env.frame->UserLineRect().width(), 40);
    }
}

// ID_APP_ABOUT reaches the application, which has the main window show the
// About box.
TEST(MainWindowStart, AboutBox) {
  FrameEnv env;
  ASSERT_TRUE(env.created);
  std::string name;
  bool logo = false;
  QTimer::singleShot(0, [&] {
    auto* about = qobject_cast<CDlgAbout*>(QApplication::activeModalWidget());
    if (!about) return;
    about->grab().save(QString::fromStdString(testutil::OutputDir() + "/frame_about.png"));
    name = about->NameLine();
    logo = about->HasLogo();
    about->OkButton()->click();
  });
  plat::SendMessage(env.frame->Hwnd(), plat::WM_COMMAND, CDvrClientApp::ID_APP_ABOUT, 0);
  EXPECT_EQ(name, "DVR Client Version 1.0");
  EXPECT_TRUE(logo);
}

}  // namespace
