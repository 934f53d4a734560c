// The ZN recording and output schedule pages in the page bar of a main
// window, over the simulator's ZN files in the data folder: what they show
// after the unlock, painting with the mouse, ALL CAMERAS / ALL D/O, RESET,
// leaving the page (the files change only where the page edited), the
// editions' looks, and screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>
#include <map>
#include <sstream>

#include "config/wnd/ConfigPagesTestUtil.h"
#include "config/wnd/zn/FrmDOSchedule.h"
#include "config/wnd/zn/FrmSchedule.h"
#include "config/wnd/zn/ZnSchedulePages.h"
#include "platform/PrivateProfile.h"
#include "protocol/DvrTypes.h"
#include "protocol/ZnConfigKeys.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"
#include "ui/dialogs/DlgHoliday.h"

using configtest::Bar;
using frametest::FrameEnv;

namespace {

using Lines = std::vector<std::string>;

Lines SplitLines(const std::string& text) {
  Lines out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// The lines of `after` that differ from `before`, each with its section, as
// "[Section] line"; the files must keep their line count and order except
// for lines added at the end of a section.
Lines ChangedLines(const std::string& before, const std::string& after) {
  const Lines a = SplitLines(before), b = SplitLines(after);
  Lines out;
  std::string section;
  size_t i = 0;
  for (const std::string& line : b) {
    if (!line.empty() && line[0] == '[') section = line;
    if (i < a.size() && a[i] == line) {
      ++i;
      continue;
    }
    out.push_back(section + " " + line);
    // A replaced line, or one added before the old one.
    if (i < a.size() && !(a[i].empty() || a[i][0] == '[')) ++i;
  }
  return out;
}

class ZnSchedulePages : public testing::Test {
 protected:
  void Start(int vendor = 0, simfiles::FileSetOptions o = Options(), int type = kModelZN) {
    o.serverType = type;
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& f : simfiles::BuildFileSet(o))
      files.push_back({f.name, std::string(f.bytes.begin(), f.bytes.end())});
    RegisterZnSchedulePages(factory);
    env = std::make_unique<FrameEnv>(vendor, configtest::PartsWithPageBar(factory), "", files);
    ASSERT_TRUE(env->created);
    env->Connect(o.cameras, type);
    env->frame->RightPanel().MainMenu().OnConfig();
    bar().OnPasswordAccepted();
    ASSERT_EQ(bar().CurrentPage(), 0);
  }
  static simfiles::FileSetOptions Options() {
    simfiles::FileSetOptions o;
    o.cameras = 4;
    return o;
  }
  CConfigMenuPanel& bar() { return Bar(*env); }
  CFrmSchedule& record() {
    bar().OnConfigSchedule();
    return *dynamic_cast<CFrmSchedule*>(bar().Page(2));
  }
  CFrmDOSchedule& output() {
    bar().OnConfigDOSchedule();
    return *dynamic_cast<CFrmDOSchedule*>(bar().Page(3));
  }
  std::string File(const std::string& name) { return env->data.file(name); }
  std::string Read(const std::string& name) { return testutil::ReadText(File(name)); }
  // Drags in the grid from one cell to another of a row.
  static void Drag(CScheduleGrid& grid, int row, int from, int to) {
    QTest::mousePress(&grid, Qt::LeftButton, {}, grid.CellRect(row, from).center());
    QTest::mouseMove(&grid, grid.CellRect(row, to).center());
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, grid.CellRect(row, to).center());
  }
  static void Click(plat::CFormView& page, UINT id) {
    auto* b = page.Item<QAbstractButton>(id);
    ASSERT_NE(b, nullptr) << id;
    ASSERT_TRUE(b->isVisible()) << id;
    ASSERT_TRUE(b->isEnabled()) << id;
    b->click();
  }
  void Screenshot(const std::string& name) {
    env->frame->repaint();
    ASSERT_TRUE(env->frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/" + name), "PNG"));
  }

  CConfigPageFactory factory;
  std::unique_ptr<FrameEnv> env;
};

// ---- the recording schedule page ------------------------------------------------

TEST_F(ZnSchedulePages, RecordPageShowsTheFirstEnabledCameraAndTheReboot) {
  simfiles::FileSetOptions o = Options();
  o.disabledCamera = 0;
  Start(0, o);
  CFrmSchedule& page = record();
  ASSERT_TRUE(page.isVisible());
  // Camera 1 (button 02) is the first enabled one; camera 0 and the cameras
  // without a file cannot be chosen.
  EXPECT_EQ(page.CurrentCamera(), 1);
  for (int c = 0; c < 16; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(page.IsDlgButtonChecked(CFrmSchedule::kCameraFirst + c), c == 1 ? 1u : 0u);
    EXPECT_EQ(page.GetDlgItem(CFrmSchedule::kCameraFirst + c)->isEnabled(), c == 1 || c == 2 || c == 3);
  }
  EXPECT_FALSE(page.AllCameras());
  // Monday of camera 1: normal, motion 08:00-18:00, normal.
  for (int cell : {0, 31, 32, 71, 72, 95})
    EXPECT_EQ(page.Grid()->Model().Cell(1, cell), cell >= 32 && cell <= 71 ? 4u : 16u) << cell;
  EXPECT_EQ(page.Grid()->m_nPaintMode, 16u);
  EXPECT_EQ(page.m_bFull, 1);
  // A reboot time stored with the reboot off: the box off, the combos
  // hidden at item 0.
  EXPECT_EQ(page.IsDlgButtonChecked(CFrmSchedule::kAutoReboot), 0u);
  EXPECT_EQ(page.GetCurSel(CFrmSchedule::kRebootDay), 0);
  EXPECT_EQ(page.GetCurSel(CFrmSchedule::kRebootHour), 0);
  EXPECT_EQ(page.GetCurSel(CFrmSchedule::kRebootMinute), 0);
  EXPECT_FALSE(page.GetDlgItem(CFrmSchedule::kRebootDay)->isVisible());
  // Turning it on shows the combos; off again hides them, which keep their items.
  Click(page, CFrmSchedule::kAutoReboot);
  EXPECT_TRUE(page.GetDlgItem(CFrmSchedule::kRebootDay)->isVisible());
  EXPECT_TRUE(page.GetDlgItem(CFrmSchedule::kRebootColon)->isVisible());
  page.SetCurSel(CFrmSchedule::kRebootMinute, 30);
  Click(page, CFrmSchedule::kAutoReboot);
  EXPECT_FALSE(page.GetDlgItem(CFrmSchedule::kRebootMinute)->isVisible());
  EXPECT_EQ(page.GetCurSel(CFrmSchedule::kRebootMinute), 30);
  // Captions from the language file; the hidden controls of the form.
  EXPECT_EQ(page.GetDlgItemText(CFrmSchedule::kAllCameras), "ALL CAMERAS");
  EXPECT_EQ(page.GetDlgItemText(CFrmSchedule::kDayFirst + 3), "WED");
  EXPECT_FALSE(page.GetDlgItem(CFrmSchedule::kOverwrite)->isVisible());
  EXPECT_FALSE(page.GetDlgItem(CFrmSchedule::kDaylight)->isVisible());
  EXPECT_TRUE(page.GetDlgItem(CFrmSchedule::kHoliday)->isEnabled());
}

TEST_F(ZnSchedulePages, PaintModeFollowsTheCheckBoxes) {
  Start();
  CFrmSchedule& page = record();
  struct Step {
    UINT click;
    uint32_t mode;
    int erase;
  };
  const Step steps[] = {
      {CFrmSchedule::kMotion, 20, 0},  // FULL and MOTION
      {CFrmSchedule::kSensor, 22, 0}, {CFrmSchedule::kAudio, 23, 0},
      {CFrmSchedule::kFull, 7, 0},    {CFrmSchedule::kErase, 0, 1},  // ERASE clears the four
      {CFrmSchedule::kAudio, 1, 0},   {CFrmSchedule::kAudio, 0, 1},  // unchecking the last: ERASE
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.click);
    Click(page, s.click);
    EXPECT_EQ(page.Grid()->m_nPaintMode, s.mode);
    EXPECT_EQ(page.IsDlgButtonChecked(CFrmSchedule::kErase), static_cast<UINT>(s.erase));
  }
  Click(page, CFrmSchedule::kAllDays);
  EXPECT_EQ(page.Grid()->m_bAllRows, 1);
}

// A drag on Monday of camera 3 changes Monday's keys only: Sunday's block that
// stops one minute short of the day and Wednesday's overlapping blocks stay
// as the server wrote them.
TEST_F(ZnSchedulePages, LeavingAfterADragWritesOnlyTheDayDragged) {
  Start();
  const std::string cam3 = Read("zncam03.ini"), cam0 = Read("zncam00.ini"), cam2 = Read("zncam02.ini");
  const std::string main = Read("zndvrconf.ini");
  CFrmSchedule& page = record();
  Click(page, CFrmSchedule::kCameraFirst + 3);
  ASSERT_EQ(page.CurrentCamera(), 3);
  Click(page, CFrmSchedule::kFull);
  Click(page, CFrmSchedule::kMotion);
  ASSERT_EQ(page.Grid()->m_nPaintMode, 4u);
  Drag(*page.Grid(), 1, 35, 32);  // upwards, 08:00-09:00
  EXPECT_EQ(page.Store().Slot(3)[0].stops[0], 1438) << "Sunday untouched in memory";
  EXPECT_EQ(page.Store().Slot(3)[3].count, 2);

  bar().OnConfigCamera();  // leaving saves
  EXPECT_EQ(ChangedLines(cam3, Read("zncam03.ini")),
            (Lines{"[Mon] BlockNum=3", "[Mon] Stop000=479", "[Mon] Type001=4", "[Mon] Start001=480",
                   "[Mon] Stop001=539", "[Mon] Type002=17", "[Mon] Start002=540", "[Mon] Stop002=1259"}));
  EXPECT_EQ(Read("zncam00.ini"), cam0);
  EXPECT_EQ(Read("zndvrconf.ini"), main) << "the reboot time stays while the reboot is off";
  EXPECT_EQ(Read("zncam02.ini"), cam2) << "the disabled camera keeps its schedule";

  // Coming back reloads: the first enabled camera again, camera 3 as saved.
  CFrmSchedule& again = record();
  EXPECT_EQ(again.CurrentCamera(), 0);
  Click(again, CFrmSchedule::kCameraFirst + 3);
  EXPECT_EQ(again.Grid()->Model().Cell(1, 32), 4u);
  EXPECT_EQ(again.Grid()->Model().Cell(1, 36), 17u);
  EXPECT_EQ(again.Grid()->Model().Cell(0, 95), 0u) << "Sunday to 23:58 does not fill the last quarter";
}

TEST_F(ZnSchedulePages, AllCamerasMergesIntoEveryEnabledCamera) {
  Start();
  CFrmSchedule& page = record();
  Click(page, CFrmSchedule::kAllCameras);
  ASSERT_TRUE(page.AllCameras());
  for (int c = 0; c < 4; ++c) EXPECT_EQ(page.IsDlgButtonChecked(CFrmSchedule::kCameraFirst + c), c == 2 ? 0u : 1u);
  for (int cell = 0; cell < 96; ++cell) ASSERT_EQ(page.Grid()->Model().Cell(1, cell), 0u) << "the bulk is empty";
  // A camera button while ALL CAMERAS is on stays checked and changes nothing.
  Click(page, CFrmSchedule::kCameraFirst + 1);
  EXPECT_EQ(page.IsDlgButtonChecked(CFrmSchedule::kCameraFirst + 1), 1u);
  EXPECT_TRUE(page.AllCameras());

  Click(page, CFrmSchedule::kFull);
  Click(page, CFrmSchedule::kMotion);
  Drag(*page.Grid(), 1, 32, 35);
  EXPECT_EQ(page.Store().Slot(zn::ZnRecordScheduleStore::kBulk)[1].count, 1);
  Click(page, CFrmSchedule::kAllCameras);  // off: merged, camera 0 shown
  EXPECT_FALSE(page.AllCameras());
  EXPECT_EQ(page.CurrentCamera(), 0);
  EXPECT_EQ(page.Grid()->Model().Cell(1, 32), 20u) << "FULL with MOTION ORed in";
  EXPECT_EQ(page.Grid()->Model().Cell(1, 36), 16u);
  const zn::DaySchedule& cam1 = page.Store().Slot(1)[1];  // 16 0-479, 4 480-1079, 16 1080-
  ASSERT_EQ(cam1.count, 3);
  EXPECT_EQ(cam1.types[1], 4);
  EXPECT_EQ(page.Store().Slot(2), zn::WeekSchedule{}) << "the disabled camera is not merged";

  // On again and leave the page: the bulk goes into the files as well.
  Click(page, CFrmSchedule::kAllCameras);
  Click(page, CFrmSchedule::kErase);
  Click(page, CFrmSchedule::kSensor);
  Drag(*page.Grid(), 0, 0, 3);  // Sunday 00:00-01:00 SENSOR
  bar().OnConfigCamera();
  const std::string f0 = File("zncam00.ini");
  EXPECT_EQ(plat::GetPrivateProfileInt(zn::key::kDaySections[0], zn::key::kBlockNum, 0, f0), 2u);
  EXPECT_EQ(plat::GetPrivateProfileInt(zn::key::kDaySections[0], zn::key::BlockTypeKey(0).c_str(), 0, f0), 18u);
  EXPECT_EQ(plat::GetPrivateProfileInt(zn::key::kDaySections[0], zn::key::BlockStopKey(0).c_str(), 0, f0), 59u);
  EXPECT_EQ(plat::GetPrivateProfileInt(zn::key::kDaySections[1], zn::key::BlockTypeKey(1).c_str(), 0, f0), 20u);
  EXPECT_EQ(
      plat::GetPrivateProfileInt(zn::key::kDaySections[0], zn::key::BlockTypeKey(0).c_str(), 0, File("zncam03.ini")),
      18u);
  EXPECT_EQ(plat::GetPrivateProfileInt(zn::key::kDaySections[0], zn::key::kBlockNum, 9, File("zncam02.ini")), 3u)
      << "not merged";
  EXPECT_EQ(
      plat::GetPrivateProfileInt(zn::key::kDaySections[0], zn::key::BlockTypeKey(0).c_str(), 0, File("zncam02.ini")),
      16u);
  // Back: ALL CAMERAS off, an empty bulk.
  CFrmSchedule& again = record();
  EXPECT_FALSE(again.AllCameras());
  EXPECT_EQ(again.Store().Slot(zn::ZnRecordScheduleStore::kBulk), zn::WeekSchedule{});
}

TEST_F(ZnSchedulePages, ResetEmptiesEnabledCamerasOnly) {
  Start();
  CFrmSchedule& page = record();
  Click(page, CFrmSchedule::kReset);
  for (int c : {0, 1, 3}) EXPECT_EQ(page.Store().Slot(c), zn::WeekSchedule{}) << c;
  for (int cell = 0; cell < 96; ++cell) ASSERT_EQ(page.Grid()->Model().Cell(0, cell), 0u);
  bar().OnConfigCamera();
  for (const char* f : {"zncam00.ini", "zncam01.ini", "zncam03.ini"})
    for (const char* day : {zn::key::kDaySections[0], zn::key::kDaySections[1], zn::key::kDaySections[6]})
      EXPECT_EQ(plat::GetPrivateProfileInt(day, zn::key::kBlockNum, 9, File(f)), 0u) << f << day;
  EXPECT_EQ(
      plat::GetPrivateProfileInt(zn::key::kDaySections[1], zn::key::BlockTypeKey(1).c_str(), 0, File("zncam01.ini")),
      4u)
      << "keys past the count stay";
}

// Every camera disabled: nothing chosen, the grid empty and closed to drags,
// and a save leaves the camera's file as it is.
TEST_F(ZnSchedulePages, NoEnabledCameraLeavesNothingToEdit) {
  simfiles::FileSetOptions o = Options();
  o.cameras = 1;
  o.disabledCamera = 0;
  Start(0, o);
  const std::string cam0 = Read("zncam00.ini");
  // A camera shown before this load must not stay in the grid.
  CFrmSchedule& page = record();
  EXPECT_EQ(page.CurrentCamera(), -1);
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(page.IsDlgButtonChecked(CFrmSchedule::kCameraFirst + c), 0u);
    EXPECT_FALSE(page.GetDlgItem(CFrmSchedule::kCameraFirst + c)->isEnabled());
  }
  EXPECT_FALSE(page.Grid()->isEnabled());
  for (int cell = 0; cell < 96; ++cell) ASSERT_EQ(page.Grid()->Model().Cell(1, cell), 0u);
  Drag(*page.Grid(), 1, 10, 20);
  EXPECT_EQ(page.Store().Slot(0), zn::WeekSchedule{});
  bar().OnConfigCamera();
  EXPECT_EQ(Read("zncam00.ini"), cam0);
}

TEST_F(ZnSchedulePages, HolidayOpensTheListOfTheServersFamily) {
  Start();
  CFrmSchedule& page = record();
  QPointer<CDlgHoliday> seen;
  std::string file;
  QTimer t;
  QObject::connect(&t, &QTimer::timeout, [&] {
    if (auto* dlg = dynamic_cast<CDlgHoliday*>(QApplication::activeModalWidget())) {
      seen = dlg;
      file = dlg->FilePath();
      dlg->OnCancel();
    }
  });
  t.start(20);
  Click(page, CFrmSchedule::kHoliday);
  t.stop();
  ASSERT_FALSE(file.empty()) << "no holiday dialog";
  EXPECT_EQ(QString::fromStdString(file).section('/', -1).toLower(), "znholiday.lst");
  EXPECT_EQ(QString::fromStdString(file).section('/', 0, -2).toStdString(), env->data.path());
}

TEST_F(ZnSchedulePages, OlderZnHasNoHolidayList) {
  Start(0, Options(), kModelOlderZN);
  EXPECT_FALSE(record().GetDlgItem(CFrmSchedule::kHoliday)->isEnabled());
}

TEST_F(ZnSchedulePages, Edition3TakesSkinCameraButtons) {
  Start(kEditionBackup);
  CFrmSchedule& page = record();
  ASSERT_TRUE(page.UsesSkinButtons());
  EXPECT_EQ(bar().PageRect(PageFamily::kZN).size(), QSize(885, 663));
  EXPECT_FALSE(page.GetDlgItem(CFrmSchedule::kCameraFirst)->isVisible());
  EXPECT_EQ(page.GetDlgItem(CFrmSchedule::kAllCameras)->geometry(), QRect(392, 110, 148, 26));
  EXPECT_EQ(page.GetDlgItem(CFrmSchedule::kAllDays)->geometry(), QRect(540, 110, 148, 26));
  EXPECT_EQ(page.GetDlgItem(CFrmSchedule::kReset)->geometry(), QRect(688, 110, 148, 26));
  EXPECT_EQ(page.SkinCamera(0).GetDlgCtrlID(), CFrmSchedule::kSkinCameraFirst);
  EXPECT_EQ(page.SkinCamera(0).m_bPressed, 1);
  EXPECT_EQ(page.SkinCamera(2).m_bEnabled, 0);
  EXPECT_EQ(page.SkinCamera(3).m_bEnabled, 1);
  EXPECT_EQ(page.SkinCamera(7).m_bEnabled, 0);
  // A click on camera 4's skin button shows camera 3 (Tuesday 06:00-21:00).
  QTest::mouseClick(&page.SkinCamera(3), Qt::LeftButton);
  EXPECT_EQ(page.CurrentCamera(), 3);
  EXPECT_EQ(page.SkinCamera(3).m_bPressed, 1);
  EXPECT_EQ(page.SkinCamera(0).m_bPressed, 0);
  EXPECT_EQ(page.Grid()->Model().Cell(2, 24), 17u);
  // A disabled camera's button does nothing.
  QTest::mouseClick(&page.SkinCamera(2), Qt::LeftButton);
  EXPECT_EQ(page.CurrentCamera(), 3);
}

TEST_F(ZnSchedulePages, Screenshots) {
  for (int vendor : {0, 3}) {
    SCOPED_TRACE(vendor);
    Start(vendor);
    CFrmSchedule& page = record();
    if (vendor == 3)
      QTest::mouseClick(&page.SkinCamera(3), Qt::LeftButton);
    else
      Click(page, CFrmSchedule::kCameraFirst + 3);
    Screenshot("zn_record_schedule_vendor" + std::to_string(vendor) + ".png");
    // The reboot on and the day's list open.
    Click(page, CFrmSchedule::kAutoReboot);
    auto* combo = page.Item<QComboBox>(CFrmSchedule::kRebootDay);
    combo->showPopup();
    QTest::qWait(50);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    EXPECT_GE(popup->height(), 8 * 20) << "every day in view";
    ASSERT_TRUE(popup->grab().save(QString::fromStdString(
        testutil::OutputDir() + "/zn_record_schedule_reboot_list_vendor" + std::to_string(vendor) + ".png")));
    combo->hidePopup();
    output();
    Screenshot("zn_output_schedule_vendor" + std::to_string(vendor) + ".png");
    env.reset();
    factory.Clear();
  }
}

// ---- the output schedule page -----------------------------------------------------

TEST_F(ZnSchedulePages, OutputPageShowsOutputOneInBothModes) {
  Start();
  CFrmDOSchedule& page = output();
  EXPECT_EQ(page.CurrentOutput(), 0);
  EXPECT_EQ(page.IsDlgButtonChecked(CFrmDOSchedule::kOutputFirst), 1u);
  EXPECT_EQ(page.IsDlgButtonChecked(CFrmDOSchedule::kMotion), 1u);
  EXPECT_EQ(page.IsDlgButtonChecked(CFrmDOSchedule::kSensor), 1u);
  EXPECT_EQ(page.Grid()->m_nPaintMode, 3u);
  EXPECT_EQ(page.Grid()->CellsPerRow(), 24);
  EXPECT_EQ(page.Grid()->m_bRecordPage, 0);
  for (int cell : {7, 8, 17, 18}) EXPECT_EQ(page.Grid()->Model().Cell(1, cell), cell >= 8 && cell <= 17 ? 1u : 0u);
  EXPECT_FALSE(page.GetDlgItem(CFrmDOSchedule::kOverlapped)->isVisible());
  EXPECT_EQ(page.GetDlgItemText(CFrmDOSchedule::kAllOutputs), "ALL D/O");
  Click(page, CFrmDOSchedule::kSensor);
  EXPECT_EQ(page.Grid()->m_nPaintMode, 1u);
  Click(page, CFrmDOSchedule::kMotion);
  EXPECT_EQ(page.Grid()->m_nPaintMode, 0u);
  EXPECT_EQ(page.IsDlgButtonChecked(CFrmDOSchedule::kErase), 1u);
}

// Output 2, Monday 08:00-10:00 MOTION: its counts and one block, every other
// line of the main file as the server wrote it.
TEST_F(ZnSchedulePages, OutputEditWritesThatOutputOnly) {
  Start();
  const std::string main = Read("zndvrconf.ini");
  CFrmDOSchedule& page = output();
  Click(page, CFrmDOSchedule::kSensor);
  Click(page, CFrmDOSchedule::kOutputFirst + 1);
  ASSERT_EQ(page.CurrentOutput(), 1);
  Drag(*page.Grid(), 1, 8, 9);
  bar().OnConfigCamera();
  uint8_t counts[28] = {};
  ASSERT_TRUE(plat::GetPrivateProfileStruct(zn::key::kSensor, zn::key::OutputScheduleNumKey(1).c_str(), counts, 28,
                                            File("zndvrconf.ini")));
  const uint8_t expectCounts[28] = {0, 0, 0, 0, 1};
  EXPECT_EQ(std::vector<uint8_t>(counts, counts + 28), std::vector<uint8_t>(expectCounts, expectCounts + 28));
  uint8_t block[6] = {};
  ASSERT_TRUE(plat::GetPrivateProfileStruct(zn::key::kSensor, zn::key::OutputBlockKey(1, 1, 0).c_str(), block, 6,
                                            File("zndvrconf.ini")));
  EXPECT_EQ(std::vector<uint8_t>(block, block + 6),
            (std::vector<uint8_t>{1, 0, 480 & 255, 480 >> 8, 599 & 255, 599 >> 8}));
  const Lines changed = ChangedLines(main, Read("zndvrconf.ini"));
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0].rfind("[Sensor] DO01", 0), 0u) << changed[0];
  EXPECT_EQ(changed[1].rfind("[Sensor] DO01", 0), 0u) << changed[1];
}

TEST_F(ZnSchedulePages, AllOutputsOrsTheBulkAndResetEmptiesAll) {
  Start();
  CFrmDOSchedule& page = output();
  Click(page, CFrmDOSchedule::kAllOutputs);
  for (int o = 0; o < 8; ++o) EXPECT_EQ(page.IsDlgButtonChecked(CFrmDOSchedule::kOutputFirst + o), 1u);
  Click(page, CFrmDOSchedule::kMotion);  // SENSOR only
  Drag(*page.Grid(), 0, 0, 0);           // Sunday 00:00-01:00
  Click(page, CFrmDOSchedule::kAllOutputs);
  EXPECT_EQ(page.CurrentOutput(), 0);
  const zn::DaySchedule& sun0 = page.Store().Slot(0)[0];
  ASSERT_EQ(sun0.count, 1);
  EXPECT_EQ(sun0.types[0], 2);
  EXPECT_EQ(sun0.stops[0], 59);
  const zn::DaySchedule& sun2 = page.Store().Slot(2)[0];  // both all day already
  ASSERT_EQ(sun2.count, 1);
  EXPECT_EQ(sun2.types[0], 3);
  EXPECT_EQ(sun2.stops[0], 1439);

  Click(page, CFrmDOSchedule::kReset);
  for (int cell = 0; cell < 24; ++cell) ASSERT_EQ(page.Grid()->Model().Cell(0, cell), 0u);
  bar().OnConfigCamera();
  for (int o = 0; o < 8; ++o) {
    uint8_t counts[28] = {1};
    const std::string key = zn::key::OutputScheduleNumKey(o);
    ASSERT_TRUE(plat::GetPrivateProfileStruct(zn::key::kSensor, key.c_str(), counts, 28, File("zndvrconf.ini")));
    EXPECT_EQ(std::vector<uint8_t>(counts, counts + 28), std::vector<uint8_t>(28, 0)) << o;
  }
}

}  // namespace
