// The LX output-schedule page in the real page bar over files of our own:
// output buttons by the camera count, the week and mode checks of each
// output, grid edits that survive page changes and pressing the shown
// page's button again, 08:10-09:05 kept through visits and saves, a preset
// written with nothing else changed, Reset and Apply to All, a server
// without outputs, a missing main file, and a screenshot.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>
#include <filesystem>
#include <sstream>

#include "config/wnd/ConfigPagesTestUtil.h"
#include "config/core/lx/LxScheduleTestUtil.h"
#include "config/wnd/lx/FrmLXDOSchedule.h"
#include "config/wnd/lx/LxPages.h"
#include "platform/wnd/MessageBox.h"
#include "platform/PrivateProfile.h"
#include "protocol/DvrTypes.h"
#include "protocol/LxConfigKeys.h"
#include "support/ServerInfoSetup.h"
#include "support/TestUtil.h"

namespace {

using lxtest::Block;
using lxtest::Counts;

// Three outputs: output 1 sensor all day with 08:10-09:05 motion on Monday,
// output 2 two motion runs on Friday, output 3 a count with a bad checksum.
std::string MainText(const char* cameraCount = "0300000003") {
  // Blocks are mode, first minute and last minute, so 490 to 545 is 08:10-09:05. The first digit
  // after Day is the day plus one and the second the run: DO01Day61 is day 5, run 1. Eight counts
  // of 1 add up to 08, so the closing FF on output 3 is a wrong checksum. The lower-case key, the
  // comments and the spaced Note line would show up a save that rewrites the file instead of
  // editing it.
  std::ostringstream t;
  t << "; LX main file\n"
    << "[General]\n"
    << "CameraCount=" << cameraCount << "\n"
    << "CameraType=010001\n"
    << "\n"
    << "[sensor]\n"
    << "; the output weeks\n"
    << "DO00ScheduleNum=" << Counts({1, 1, 0, 0, 0, 0, 0, 0}) << "\n"
    << "do00day10=" << Block(2, 0, 1439) << "\n"
    << "DO00Day20=" << Block(4, 490, 545) << "\n"
    << "DO01ScheduleNum=" << Counts({0, 0, 0, 0, 0, 2, 0, 0}) << "\n"
    << "DO01Day60=" << Block(4, 0, 59) << "\n"
    << "DO01Day61=" << Block(4, 120, 179) << "\n"
    << "\n"
    << "DO02ScheduleNum=0100000001000000010000000100000001000000010000000100000001000000FF\n"
    << "[Vendor]\n"
    << "Note = kept as it is\n";
  return t.str();
}

// Tests press the page's buttons and paint its bar with the mouse, then read the bar's model for
// what is shown and the file on disk for what was saved. Value and File see an edit only after a
// save.
class LxOutputPage : public testing::Test {
 protected:
  // The output page is not the one shown first, so its button in the page bar is pressed before
  // page 3 is fetched and checked to be visible. An empty main text means that no DVRConfig.ini is
  // served at all, not an empty one.
  void Start(const std::string& main = MainText()) {
    RegisterLxPages(factory);
    std::vector<std::pair<std::string, std::string>> files;
    if (!main.empty()) files.push_back({"DVRConfig.ini", main});
    env = std::make_unique<frametest::FrameEnv>(0, configtest::PartsWithPageBar(factory), "", files);
    ASSERT_TRUE(env->created);
    env->Connect(3, kModelLX);
    testutil::ChangeServerInfo(env->app->Server(), [](CServerInfoBuilder& b) { b.SetHardwareModel(2); });
    env->frame->RightPanel().MainMenu().OnConfig();
    configtest::Bar(*env).OnPasswordAccepted();
    plat::SetMessageBoxHandler([](const plat::MessageBoxRequest&) { return plat::IDOK; });
    Command(8104);
    page = dynamic_cast<CFrmLXDOSchedule*>(configtest::Bar(*env).Page(3));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());
  }
  void TearDown() override { plat::SetMessageBoxHandler(nullptr); }
  // Goes to the page bar, not to the page, as a click on one of the bar's own buttons would.
  void Command(UINT id) {
    plat::SendMessage(configtest::Bar(*env).Hwnd(), plat::WM_COMMAND, plat::MakeCommand(id, plat::BN_CLICKED));
  }
  void Click(UINT id) { page->Item<QAbstractButton>(id)->click(); }
  bool Checked(UINT id) { return page->IsDlgButtonChecked(id) != 0; }
  std::string File() { return testutil::ReadText(env->data.file("DVRConfig.ini")); }
  // The default "-" tells a missing key from any value these tests expect.
  std::string Value(const std::string& key) {
    return plat::ReadProfileString(lxkey::kOutputScheduleSection, key, "-", env->data.file("DVRConfig.ini"));
  }
  // Paints cells first..last of a row of the bar.
  void Paint(int row, int first, int last) {
    CScheduleBar* bar = page->Bar();
    QTest::mousePress(bar, Qt::LeftButton, {}, bar->CellRect(row, first).center());
    QTest::mouseMove(bar, bar->CellRect(row, last).center());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->CellRect(row, last).center());
  }
  uint32_t Cell(int row, int cell) { return page->Bar()->Model().Cell(row, cell); }

  // Outlives env by the order of declaration; a test that starts twice has to clear it in between.
  CConfigPageFactory factory;
  std::unique_ptr<frametest::FrameEnv> env;
  CFrmLXDOSchedule* page = nullptr;
};

TEST_F(LxOutputPage, ShowsEachOutputsWeekAndChangesNothingByShowing) {
  Start();
  for (int o = 0; o < 8; ++o)
    EXPECT_EQ(page->Item<QWidget>(CFrmLXDOSchedule::kOutputFirst + o)->isVisible(), o < 3) << o;
  EXPECT_EQ(page->CurrentOutput(), 0);
  EXPECT_TRUE(Checked(CFrmLXDOSchedule::kOutputFirst));
  EXPECT_EQ(Cell(0, 0), 2u);
  EXPECT_EQ(Cell(1, 8), 4u) << "08:10-09:05 shows as 08:00-08:59";
  EXPECT_TRUE(Checked(CFrmLXDOSchedule::kMotion) && Checked(CFrmLXDOSchedule::kSensor));
  EXPECT_FALSE(Checked(CFrmLXDOSchedule::kErase));
  // The modes of the week's blocks are joined as bits: sensor 2 and motion 4 give 6.
  EXPECT_EQ(page->Bar()->m_nPaintMode, 6u);

  Click(CFrmLXDOSchedule::kOutputFirst + 1);
  EXPECT_EQ(page->CurrentOutput(), 1);
  EXPECT_EQ(Cell(5, 0), 4u);
  EXPECT_EQ(Cell(5, 2), 4u);
  EXPECT_EQ(page->Bar()->m_nPaintMode, 4u) << "two motion runs give motion";
  EXPECT_TRUE(Checked(CFrmLXDOSchedule::kMotion));
  EXPECT_FALSE(Checked(CFrmLXDOSchedule::kSensor));
  Click(CFrmLXDOSchedule::kOutputFirst + 2);
  EXPECT_TRUE(Checked(CFrmLXDOSchedule::kErase)) << "an unreadable week shows empty";
  EXPECT_EQ(page->Bar()->m_nPaintMode, 0u);
  Click(CFrmLXDOSchedule::kOutputFirst);

  // Visits of other pages and of this one, then the save: the file as it was.
  Command(8101);
  // The second press comes while the page is already shown, which must neither reload nor alter
  // anything.
  Command(8104);
  Command(8104);
  Command(8103);
  Command(8104);
  ASSERT_TRUE(configtest::Bar(*env).SaveAllPages());
  // Compared as a whole, so output 3's wrong checksum and the lower-case key must come through
  // untouched too.
  EXPECT_EQ(File(), MainText());

  // Captions and the day strip over simulator-like data.
  env->frame->repaint();
  ASSERT_TRUE(env->frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/lx_do_schedule_page.png")));
}

TEST_F(LxOutputPage, GridEditsSurvivePageChangesAndTheShownButton) {
  Start();
  // Tuesday 10:00-11:59 sensor on output 1.
  Click(CFrmLXDOSchedule::kErase);
  Click(CFrmLXDOSchedule::kSensor);
  EXPECT_EQ(page->Bar()->m_nPaintMode, 2u);
  EXPECT_FALSE(Checked(CFrmLXDOSchedule::kErase));
  Paint(2, 10, 11);
  Command(8104);  // the shown page's button: no refresh
  EXPECT_EQ(Cell(2, 10), 2u);
  Command(8101);
  Command(8104);  // 3 -> 0 -> 3
  EXPECT_EQ(page->CurrentOutput(), 0);
  EXPECT_EQ(Cell(2, 11), 2u);
  EXPECT_EQ(Cell(1, 8), 4u);

  // On output 2, Wednesday 05:00 motion; back on output 1 and again to 2.
  Click(CFrmLXDOSchedule::kOutputFirst + 1);
  EXPECT_EQ(page->Bar()->m_nPaintMode, 4u) << "the checks of output 2's week";
  Paint(3, 5, 5);
  Command(8103);
  Command(8104);
  // Output 2 is chosen again because coming back to the page shows output 1.
  Click(CFrmLXDOSchedule::kOutputFirst + 1);
  EXPECT_EQ(Cell(3, 5), 4u);

  ASSERT_TRUE(configtest::Bar(*env).SaveAllPages());
  // A cell is one hour and a block ends on its last minute: cells 10 and 11 run from 10 * 60 = 600
  // to 12 * 60 - 1 = 719.
  EXPECT_EQ(Value(LxOutputBlockKey(0, 2, 0)), Block(2, 600, 719));
  EXPECT_EQ(Value(LxOutputBlockKey(0, 1, 0)), Block(4, 490, 545)) << "08:10-09:05 survives";
  EXPECT_EQ(Value(LxOutputScheduleNumKey(0)), Counts({1, 1, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Value(LxOutputBlockKey(1, 3, 0)), Block(4, 300, 359));
  EXPECT_EQ(Value(LxOutputBlockKey(1, 5, 0)), Block(4, 0, 59));
  // Output 3 was never edited, so its unreadable counts are left as they were rather than replaced
  // by an empty week.
  EXPECT_EQ(Value(LxOutputScheduleNumKey(2)), "0100000001000000010000000100000001000000010000000100000001000000FF");
}

TEST_F(LxOutputPage, PresetResetAndApplyToAll) {
  Start();
  Click(CFrmLXDOSchedule::kOutputFirst + 1);
  Click(CFrmLXDOSchedule::kPresetFirst + 3);  // preset 4
  EXPECT_TRUE(Checked(CFrmLXDOSchedule::kMotion) && Checked(CFrmLXDOSchedule::kSensor));
  EXPECT_FALSE(Checked(CFrmLXDOSchedule::kErase));
  EXPECT_EQ(Cell(1, 8), 6u);
  EXPECT_EQ(Cell(1, 9), 0u);
  ASSERT_TRUE(page->SaveConfig());
  // Mode, start and end are 16-bit numbers, low byte first, before the checksum: 0600 is 6, 0000
  // is 00:00 and 1B02 is 0x021B = 539, or 08:59. 06 + 1B + 02 gives 23. The second run goes from
  // 0x0438 = 1080 (18:00) to 0x059F = 1439 (23:59).
  EXPECT_EQ(Value(LxOutputBlockKey(1, 1, 0)), "060000001B0223");
  EXPECT_EQ(Value(LxOutputBlockKey(1, 1, 1)), "060038049F05E6");
  // Eight 32-bit counts take 64 hex digits, so what follows is the checksum: 0E means that the
  // week's counts add up to 14 runs.
  EXPECT_EQ(Value(LxOutputScheduleNumKey(1)).substr(64), "0E");
  // Every line but output 2's as it was.
  auto without = [](const std::string& text) {
    // Dropping the lines with DO01 also drops keys the preset added for output 2, so both texts
    // can be compared line by line in their original order.
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
      if (line.find("DO01") == std::string::npos) out += line + "\n";
    return out;
  };
  EXPECT_EQ(without(File()), without(MainText()));

  // Apply to All: output 1's blocks exactly, 08:10-09:05 too.
  Click(CFrmLXDOSchedule::kOutputFirst);
  Click(CFrmLXDOSchedule::kApplyToAll);
  ASSERT_TRUE(page->SaveConfig());
  // Output 8 is among them although only three buttons are shown: the copy goes past the camera
  // count.
  for (int o : {1, 2, 7}) {
    // The exact minutes are copied; a copy taken from the hourly cells would give 480 to 539.
    EXPECT_EQ(Value(LxOutputBlockKey(o, 1, 0)), Block(4, 490, 545)) << o;
    EXPECT_EQ(Value(LxOutputScheduleNumKey(o)), Counts({1, 1, 0, 0, 0, 0, 0, 0})) << o;
  }

  Click(CFrmLXDOSchedule::kAllDays);
  EXPECT_EQ(page->Bar()->m_bAllRows, 1);
  Click(CFrmLXDOSchedule::kReset);
  EXPECT_EQ(page->Bar()->m_bAllRows, 0);
  EXPECT_FALSE(Checked(CFrmLXDOSchedule::kAllDays));
  EXPECT_TRUE(Checked(CFrmLXDOSchedule::kErase));
  EXPECT_EQ(Cell(0, 0), 0u);
  ASSERT_TRUE(page->SaveConfig());
  // Reset empties all eight outputs, not just the shown one.
  for (int o = 0; o < 8; ++o) EXPECT_EQ(Value(LxOutputScheduleNumKey(o)), Counts({0, 0, 0, 0, 0, 0, 0, 0})) << o;
}

TEST_F(LxOutputPage, NoOutputsAndNoFile) {
  Start(MainText("0000000000"));
  for (int o = 0; o < 8; ++o) EXPECT_FALSE(page->Item<QWidget>(CFrmLXDOSchedule::kOutputFirst + o)->isVisible());
  EXPECT_EQ(page->CurrentOutput(), -1);
  EXPECT_EQ(Cell(0, 0), 0u) << "output 1's week is not shown";
  for (UINT id : {CFrmLXDOSchedule::kReset, CFrmLXDOSchedule::kApplyToAll, CFrmLXDOSchedule::kPresetFirst,
                  CFrmLXDOSchedule::kPresetFirst + 5})
    EXPECT_FALSE(page->Item<QWidget>(id)->isEnabled()) << id;
  EXPECT_FALSE(page->Bar()->isEnabled());
  // A disabled button ignores click, so no preset may reach the file saved next.
  Click(CFrmLXDOSchedule::kPresetFirst);
  ASSERT_TRUE(configtest::Bar(*env).SaveAllPages());
  EXPECT_EQ(File(), MainText("0000000000"));

  // The first environment goes before the factory it was built from is cleared, and Start then
  // registers the pages afresh. Until Start sets it again, page points to a page that is gone.
  env.reset();
  factory.Clear();
  Start("");
  EXPECT_EQ(page->CurrentOutput(), 0) << "no file: eight outputs, all empty";
  Click(CFrmLXDOSchedule::kPresetFirst);
  // The save reports success although there is no file to write to, and the edit must not create
  // one.
  ASSERT_TRUE(page->SaveConfig());
  EXPECT_FALSE(std::filesystem::exists(env->data.file("DVRConfig.ini")));
}

}  // namespace
