// The LX recording page in the real page bar over files of our own: files
// come back as read (08:10-09:05, interval 67, compression mode 2, a rate
// over the ceiling shown as the ceiling and a disabled camera's old blocks,
// after visits too); a preset and a rate picked in the list write their own
// keys; lists go to the edited camera's ceiling, a compression change lowers
// only the rates shown, and Apply to all clamps; a drag in
// the bar survives leaving the page and its own button; names come from the
// camera page; without an enabled camera nothing is shown or stored.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QListWidget>
#include <QMenu>
#include <QtTest/QTest>

#include "config/wnd/ConfigPagesTestUtil.h"
#include "config/wnd/InPlaceListBox.h"
#include "config/wnd/lx/FrmLXCamera.h"
#include "config/wnd/lx/FrmLXSchedule.h"
#include "config/wnd/lx/LxPages.h"
#include "config/core/lx/LxSpeed.h"
#include "platform/wnd/MessageBox.h"
#include "platform/PrivateProfile.h"
#include "protocol/DvrTypes.h"
#include "protocol/LxConfigKeys.h"
#include "support/ServerInfoSetup.h"
#include "support/TestUtil.h"
#include "ui/dialogs/DlgHoliday.h"

namespace {

// Gives the text a value has in the ini files: its bytes in hex, low byte first, then a checksum
// byte that is their sum. U16(67) gives 430043 and U32(1) gives 0100000001. The text is taken from
// the object's own memory, so T must hold its data inline; a string or vector would yield its
// internals instead.
template <class T>
std::string Struct(const T& v) {
  return plat::ProfileStructText(&v, sizeof(T));
}
std::string U16(uint16_t v) { return Struct(v); }
std::string U32(uint32_t v) { return Struct(v); }
// Start and stop are minutes after midnight and the stop minute belongs to the block: Block(16,
// 490, 545) is mode 16 from 08:10 to 09:05.
std::string Block(uint8_t mode, uint16_t start, uint16_t stop) {
  LxScheduleBlock b;
  b.mode = mode;
  b.start = start;
  b.stop = stop;
  return Struct(b.Pack());
}
// One block count per day: index 0 is Sunday, 6 Saturday and 7 the holiday. The keys number days
// from 1 and blocks from 0, so index 1 with a count of 1 goes with Day20, and index 7 with a count
// of 2 goes with Day80 and Day81.
std::string Counts(std::array<uint32_t, 8> c) {
  LxScheduleNum n;
  n.count = c;
  return Struct(n.Pack());
}

// These strings are built during static initialization, before main, so the helpers above and what
// they call can't depend on globals set up in another source file. The unedited-files test
// compares this text whole, so losing the comment line, the blank line or the odd-case key in a
// save would fail it.
const std::string kMain =
    "; LX main file\n[General]\nCameraCount=0400000004\ncameratype=010001\n[Hardware]\nHWModel=0202\n\n"
    "[Sensor]\nDO00ScheduleNum=" +
    Counts({}) + "\n";
// 352x232 (ceiling 15 uncompressed): 14 fps as interval 67, a sensor rate
// with a bad checksum; Monday 08:10-09:05.
const std::string kCam00 =
    "[Camera]\nCamName=Entrance\nCamEnable=0100000001\n[Image]\nFrameSize=352x232\n; values\n[speed]\nNormalFps=" +
    U16(67) + "\nMotionFps=" + U16(200) + "\nSensorFps=0A00FF\n[Schedule]\nCompressMode=" + U32(0) +
    "\nScheduleNum00=" + Counts({0, 1, 0, 0, 0, 0, 0, 0}) + "\n[Mon]\nScheduleBlock00Day20=" + Block(16, 490, 545) +
    "\n";
// 704x232 compressed: ceiling 15.
const std::string kCam01 =
    "[Camera]\nCamName=Lobby\nCamEnable=0100000001\n[Image]\nFrameSize=704x232\n[Schedule]\n"
    "CompressMode=" +
    U32(1) + "\n";
// Disabled, with old blocks and 15 fps.
const std::string kCam02 =
    "[Camera]\nCamName=Yard\nCamEnable=0000000000\n[Image]\nFrameSize=704x464\n[Speed]\nNormalFps=" + U16(66) +
    "\n[Schedule]\nScheduleNum02=" + Counts({1, 0, 0, 0, 0, 0, 0, 2}) +
    "\n[Sun]\nScheduleBlock02Day10=" + Block(4, 0, 1439) + "\n[Holi]\nScheduleBlock02Day80=" + Block(16, 100, 50) +
    "\nScheduleBlock02Day81=" + Block(2, 1300, 2000) + "\n";
// 704x464, enhanced written as 2 (ceiling 8): 15 fps goes down to 8.
const std::string kCam03 =
    "[Camera]\nCamName=Gate\nCamEnable=0100000001\n[Image]\nFrameSize=704x464\n[Speed]\nNormalFps=" + U16(66) +
    "\n[Schedule]\nCompressMode=" + U32(2) + "\n";

class LxSchedulePage : public testing::Test {
 protected:
  // Needs four entries in enabled, as each is indexed without a check. A zero switches a camera
  // off in its file and in the server info alike; a one leaves the file as written, so camera 2,
  // which is disabled in its own text, can't be enabled this way.
  void Start(std::vector<int> enabled = {1, 1, 0, 1}) {
    RegisterLxPages(factory);
    std::string cams[4] = {kCam00, kCam01, kCam02, kCam03};
    for (int c = 0; c < 4; ++c) {
      if (enabled[c]) continue;
      const size_t at = cams[c].find("CamEnable=0100000001");
      // Both texts are 20 characters long, and the new value carries its own matching checksum of
      // 00.
      if (at != std::string::npos) cams[c].replace(at, 20, "CamEnable=0000000000");
    }
    // The main file comes first, so camera c is at files[c + 1]; the last test relies on this to
    // compare with what was started from. The list and the factory must be filled before FrameEnv
    // is built from them.
    files = {{"DVRConfig.ini", kMain},
             {"DVRCam00.ini", cams[0]},
             {"DVRCam01.ini", cams[1]},
             {"DVRCam02.ini", cams[2]},
             {"DVRCam03.ini", cams[3]}};
    env = std::make_unique<frametest::FrameEnv>(0, configtest::PartsWithPageBar(factory), "", files);
    ASSERT_TRUE(env->created);
    env->Connect(4, kModelLX);
    testutil::ChangeServerInfo(env->app->Server(), [&](CServerInfoBuilder& info) {
      info.SetHardwareModel(2);
      int enabledLow = 0;
      for (int c = 0; c < 4; ++c) {
        info.SetCameraPresent(c, static_cast<uint32_t>(enabled[c]));
        enabledLow += enabled[c];
      }
      // The low part takes the number of enabled cameras, 1 + 1 + 0 + 1 = 3 by default, and the
      // high part is passed back as it was.
      info.SetEnabledCameras(enabledLow, info.Info().EnabledCamerasHigh());
    });
    // Answers each question with Yes, so no test waits for a user, and keeps the text. The handler
    // captures this fixture.
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return plat::IDYES;
    });
    env->frame->RightPanel().MainMenu().OnConfig();
    // Takes the place of typing the password. The page pointer is fetched after this step, and the
    // page is then shown through the bar's own command.
    bar().OnPasswordAccepted();
    page = dynamic_cast<CFrmLXSchedule*>(bar().Page(2));
    ASSERT_NE(page, nullptr);
    bar().OnConfigSchedule();
    ASSERT_TRUE(page->isVisible());
  }
  // The handler points into the fixture, which is destroyed after TearDown; left installed, it
  // would be called on a dead object by a later message box.
  void TearDown() override { plat::SetMessageBoxHandler(nullptr); }
  CConfigMenuPanel& bar() { return configtest::Bar(*env); }
  std::string File(const std::string& name) {
    auto b = testutil::ReadBytes(env->data.file(name));
    return std::string(b.begin(), b.end());
  }
  // Every page saves, as leaving with Yes does (without the upload).
  void SaveAll() { ASSERT_TRUE(bar().SaveAllPages()); }
  // Paints with the bar's current mode from fromCell to toCell, both included. A cell is 15
  // minutes, 96 to a day, and day 0 is Sunday.
  void Drag(int day, int fromCell, int toCell) {
    CScheduleBar* b = page->Bar();
    QTest::mousePress(b, Qt::LeftButton, {}, b->CellRect(day, fromCell).center());
    QTest::mouseMove(b, b->CellRect(day, toCell).center());
    QTest::mouseRelease(b, Qt::LeftButton, {}, b->CellRect(day, toCell).center());
  }
  // The id must belong to a button, or the cast gives null. As in Qt generally, click() does
  // nothing on a disabled button.
  void Click(UINT id) { qobject_cast<QAbstractButton*>(page->GetDlgItem(id))->click(); }
  // Takes a grid row, so camera c is row c + 1. Mouse events go to the viewport, hence the cell's
  // centre is moved from list to viewport coordinates.
  QPoint At(int row, int col) {
    CCameraListGrid* l = page->List();
    return l->GetCellRect(row, col).center() - l->viewport()->pos();
  }
  // Row 0 is the heading, so camera c is row c + 1. Returns null if the cell refuses editing or
  // its editor isn't a list.
  CInPlaceListBox* Open(int camera, int col) {
    CCameraListGrid* l = page->List();
    l->SetFocusCell(camera + 1, col);
    if (!l->EditCell(camera + 1, col)) return nullptr;
    return qobject_cast<CInPlaceListBox*>(l->Editor());
  }
  // Chooses an entry by its exact text and commits it with Return. A rate above the camera's
  // ceiling has no entry, so asking for one fails here.
  void Pick(int camera, int col, const std::string& text) {
    CInPlaceListBox* list = Open(camera, col);
    ASSERT_NE(list, nullptr);
    const auto found = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text;
    list->setCurrentItem(found[0]);
    QTest::keyClick(list, Qt::Key_Return);
  }
  static std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
  }

  CConfigPageFactory factory;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> boxes;
  // Declared after the factory, files and boxes, so it is destroyed before them.
  std::unique_ptr<frametest::FrameEnv> env;
  CFrmLXSchedule* page = nullptr;
};

TEST_F(LxSchedulePage, UneditedFilesComeBackAsRead) {
  Start();
  EXPECT_EQ(page->CurrentCamera(), 0);
  CCameraListGrid* list = page->List();
  EXPECT_EQ(list->GetItemText(1, 1), "Entrance");
  // Rates are stored as milliseconds per picture and shown as whole pictures per second, rounded
  // down: 1000 / 67 = 14.9 shows as 14.
  EXPECT_EQ(list->GetItemText(1, 3), "14 fps");
  // The stored 0A00FF would need 0A as its last byte.
  EXPECT_EQ(list->GetItemText(1, 5), "1 fps") << "unreadable: the default";
  EXPECT_EQ(list->GetItemText(4, 3), "8 fps") << "15 fps over the ceiling of 8";
  EXPECT_EQ(list->GetItemText(4, 9), "Enhanced");
  // The row is kept at height zero, so the rows after it still match camera number plus one.
  EXPECT_EQ(list->GetRowHeight(3), 0) << "the disabled camera's row is hidden";
  EXPECT_GT(list->GetRowHeight(1), 0);
  EXPECT_FALSE(page->GetDlgItem(CFrmLXSchedule::kCameraFirst + 2)->isEnabled());
  EXPECT_FALSE(page->GetDlgItem(CFrmLXSchedule::kCameraFirst + 4)->isVisible());
  // Cell 33 starts at 33 * 15 = 495 minutes and lies wholly inside the block of 490 to 545.
  EXPECT_EQ(page->Bar()->Model().Cell(1, 33), 16u) << "08:15-08:30 shows on Monday";
  EXPECT_TRUE(page->IsDlgButtonChecked(CFrmLXSchedule::kNormal));
  EXPECT_FALSE(page->IsDlgButtonChecked(CFrmLXSchedule::kErase));

  // Visits: 2 -> 0 -> 2, 2 -> 2, 2 -> 3 -> 2; camera buttons back and forth.
  bar().OnConfigCamera();
  bar().OnConfigSchedule();
  bar().OnConfigSchedule();
  bar().OnConfigDOSchedule();
  bar().OnConfigSchedule();
  Click(CFrmLXSchedule::kCameraFirst + 1);
  Click(CFrmLXSchedule::kCameraFirst + 0);
  // A list opened and left with Escape.
  CInPlaceListBox* open = Open(0, CCameraListGrid::kNormal);
  ASSERT_NE(open, nullptr);
  // Escape closes the list without committing, so merely opening it must leave no trace in the
  // file.
  QTest::keyClick(open, Qt::Key_Escape);
  SaveAll();
  EXPECT_EQ(File("DVRCam00.ini"), kCam00);
  EXPECT_EQ(File("DVRCam01.ini"), kCam01);
  EXPECT_EQ(File("DVRCam02.ini"), kCam02);
  EXPECT_EQ(File("DVRCam03.ini"), kCam03) << "15 fps shown as 8, kept";
  EXPECT_EQ(File("DVRConfig.ini"), kMain);
}

TEST_F(LxSchedulePage, PresetAndAPickedRateWriteTheirKeys) {
  Start();
  Click(CFrmLXSchedule::kCameraFirst + 1);
  EXPECT_EQ(page->CurrentCamera(), 1);
  Click(CFrmLXSchedule::kPresets[2]);
  EXPECT_TRUE(page->IsDlgButtonChecked(CFrmLXSchedule::kMotion));
  EXPECT_FALSE(page->IsDlgButtonChecked(CFrmLXSchedule::kNormal));
  Pick(1, CCameraListGrid::kMotion, "12 fps");
  EXPECT_EQ(page->Model().Speed(1, LxSpeedField::kMotion), 83u);
  // Leaves the page before saving, so the edits must reach the files from a page no longer shown.
  bar().OnConfigCamera();
  SaveAll();
  const std::string one = File("DVRCam01.ini");
  // Reads as mode 4, start 0x021C = 540 (09:00), stop 0x0437 = 1079 (17:59), then the checksum 5D.
  // The counts below show it on Monday to Saturday.
  EXPECT_NE(one.find("[Mon]\nScheduleBlock01Day20=04001C0237045D\n"), std::string::npos) << one;
  EXPECT_NE(one.find("ScheduleNum01=" + Counts({0, 1, 1, 1, 1, 1, 1, 0})), std::string::npos) << one;
  // 12 fps is stored as 1000 / 12 = 83, which is 0x53.
  EXPECT_NE(one.find("MotionFps=530053"), std::string::npos) << one;
  EXPECT_EQ(one.find("Day1"), std::string::npos) << "no Sunday run";
  EXPECT_EQ(File("DVRCam00.ini"), kCam00);
  EXPECT_EQ(File("DVRCam02.ini"), kCam02);
}

TEST_F(LxSchedulePage, ListsFollowTheEditedCameraAndApplyToAllClamps) {
  Start();
  CInPlaceListBox* list = Open(3, CCameraListGrid::kNormal);
  ASSERT_NE(list, nullptr);
  // The list runs from 1 fps up to the ceiling, so its length is the ceiling. Pre-alarm has a
  // lower one of its own: 2 here and 5 for camera 1.
  EXPECT_EQ(list->count(), 8) << "camera 3's ceiling";
  EXPECT_EQ(list->item(7)->text(), "8 fps");
  QTest::keyClick(list, Qt::Key_Escape);
  list = Open(3, CCameraListGrid::kPreAlarm);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 2);
  QTest::keyClick(list, Qt::Key_Escape);
  list = Open(1, CCameraListGrid::kPreAlarm);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 5) << "704x232";
  QTest::keyClick(list, Qt::Key_Escape);

  // 15 fps shown as 8, and 8 picked: the value as shown, kept. Compression
  // off on camera 3: its ceiling rises to 10 (so does the rate shown), 9
  // picked; on again: the rate shown comes down to 8, the one stored stays.
  EXPECT_EQ(page->Model().Speed(3, LxSpeedField::kNormal), 66u);
  Pick(3, CCameraListGrid::kNormal, "8 fps");
  EXPECT_EQ(page->Model().Speed(3, LxSpeedField::kNormal), 66u);
  Pick(3, CCameraListGrid::kCompression, "Normal");
  EXPECT_EQ(page->List()->GetItemText(4, 3), "10 fps");
  EXPECT_EQ(page->Model().Speed(3, LxSpeedField::kNormal), 66u);
  Pick(3, CCameraListGrid::kNormal, "9 fps");
  // A pick that differs from the rate shown is stored: 1000 / 9 = 111.
  EXPECT_EQ(page->Model().Speed(3, LxSpeedField::kNormal), 111u);
  Pick(3, CCameraListGrid::kCompression, "Enhanced");
  EXPECT_EQ(page->Model().Speed(3, LxSpeedField::kNormal), 111u);
  EXPECT_EQ(page->List()->GetItemText(4, 3), "8 fps");

  // Apply to all: 5 fps pre-alarm from camera 0, camera 3 held to 2.
  Pick(0, CCameraListGrid::kPreAlarm, "5 fps");
  CCameraListGrid* grid = page->List();
  // The menu command works on the focused cell, so focus is set before the right click.
  grid->SetFocusCell(1, CCameraListGrid::kPreAlarm);
  QTest::mousePress(grid->viewport(), Qt::RightButton, {}, At(1, CCameraListGrid::kPreAlarm));
  QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, At(1, CCameraListGrid::kPreAlarm));
  ASSERT_NE(grid->ValueMenu(), nullptr);
  grid->ValueMenu()->actions()[0]->trigger();
  // Triggering an action from code doesn't close its popup, so it is hidden by hand.
  grid->ValueMenu()->hide();
  EXPECT_EQ(page->Model().Speed(0, LxSpeedField::kPreAlarm), 200u);
  EXPECT_EQ(page->Model().Speed(1, LxSpeedField::kPreAlarm), 200u);
  // Unlike a compression change, Apply to all lowers the stored value too: 5 fps is over the
  // ceiling of 2, so 1000 / 2 = 500 is written.
  EXPECT_EQ(page->Model().Speed(3, LxSpeedField::kPreAlarm), 500u);
  EXPECT_EQ(grid->GetItemText(4, CCameraListGrid::kPreAlarm), "2 fps");
  // 5 fps motion: 200 ms on every camera.
  Pick(0, CCameraListGrid::kMotion, "5 fps");
  grid->SetFocusCell(1, CCameraListGrid::kMotion);
  // Calls the handler directly, with no menu; it again takes column and value from the focused
  // cell. 5 fps is within each ceiling here, so nothing is clamped.
  grid->OnChooseValue();
  for (int c : {0, 1, 3}) EXPECT_EQ(page->Model().Speed(c, LxSpeedField::kMotion), 200u) << c;
}

TEST_F(LxSchedulePage, BarEditsSurviveLeavingAndTheOwnButton) {
  Start();
  page->Bar()->m_nPaintMode = 4;
  Drag(2, 40, 43);           // Tuesday 10:00-10:59 motion
  bar().OnConfigSchedule();  // its own button: no refresh
  EXPECT_EQ(page->Bar()->Model().Cell(2, 41), 4u);
  bar().OnConfigCamera();
  bar().OnConfigSchedule();
  EXPECT_EQ(page->Bar()->Model().Cell(2, 41), 4u);
  EXPECT_EQ(page->Bar()->Model().Cell(1, 33), 16u);
  // Apply To All copies the week exactly, 08:10-09:05 too.
  Click(CFrmLXSchedule::kApplyToAll);
  SaveAll();
  const std::string zero = File("DVRCam00.ini");
  // The exact minutes come back, not the bounds of 15-minute cells, although Tuesday of the same
  // week was painted.
  EXPECT_NE(zero.find("ScheduleBlock00Day20=" + Block(16, 490, 545)), std::string::npos) << zero;
  // Cells 40 to 43 give 40 * 15 = 600 to 44 * 15 - 1 = 659.
  EXPECT_NE(zero.find("ScheduleBlock00Day30=" + Block(4, 600, 659)), std::string::npos) << zero;
  const std::string three = File("DVRCam03.ini");
  EXPECT_NE(three.find("ScheduleBlock03Day20=" + Block(16, 490, 545)), std::string::npos) << three;
  EXPECT_NE(three.find("ScheduleBlock03Day30=" + Block(4, 600, 659)), std::string::npos) << three;
}

TEST_F(LxSchedulePage, NamesFromTheCameraPage) {
  Start();
  bar().OnConfigCamera();
  auto* camera = dynamic_cast<CFrmLXCamera*>(bar().Page(0));
  ASSERT_NE(camera, nullptr);
  // Changed in the camera page's model only, with no save, so the list must take the name from
  // there when shown. The space is dropped on the way.
  camera->Model().SetName(1, "Front Door");
  bar().OnConfigSchedule();
  EXPECT_EQ(page->List()->GetItemText(2, 1), "FrontDoor");
}

TEST_F(LxSchedulePage, HolidaySettingOpensTheLxList) {
  Start();
  std::string file;
  QTimer t;
  // The click below doesn't return until the modal dialog closes, so the timer must already be
  // running. It fires inside the dialog's own event loop, notes the path and cancels; ticks before
  // the dialog is up do nothing.
  QObject::connect(&t, &QTimer::timeout, [&] {
    if (auto* dlg = dynamic_cast<CDlgHoliday*>(QApplication::activeModalWidget())) {
      file = dlg->FilePath();
      dlg->OnCancel();
    }
  });
  t.start(20);
  Click(CFrmLXSchedule::kHoliday);
  t.stop();
  ASSERT_FALSE(file.empty()) << "no holiday dialog";
  // Drops the last path section, the file name, leaving the folder to compare.
  EXPECT_EQ(QString::fromStdString(file).section('/', 0, -2).toStdString(), env->data.path());
}

TEST_F(LxSchedulePage, NoEnabledCameraShowsAndStoresNothing) {
  Start({0, 0, 0, 0});
  EXPECT_EQ(page->CurrentCamera(), -1);
  EXPECT_FALSE(page->Bar()->isEnabled());
  for (UINT id : {CFrmLXSchedule::kReset, CFrmLXSchedule::kApplyToAll, CFrmLXSchedule::kPresets[0]})
    EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
  // Camera 0's file still holds a Monday block, yet no cell of that day may show it.
  for (int cell = 0; cell < 96; ++cell) EXPECT_EQ(page->Bar()->Model().Cell(1, cell), 0u);
  // The buttons are disabled and would ignore a click, so the commands are sent straight to the
  // page, which must itself cope with having no current camera.
  page->SendCommand(CFrmLXSchedule::kPresets[0]);
  page->SendCommand(CFrmLXSchedule::kReset);
  bar().OnConfigCamera();
  SaveAll();
  for (int c = 0; c < 4; ++c) EXPECT_EQ(File("DVRCam0" + std::to_string(c) + ".ini"), files[c + 1].second) << c;
}

}  // namespace
