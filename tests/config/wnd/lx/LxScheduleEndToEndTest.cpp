// The LX recording page in the client as the program puts it together,
// against the simulator on 127.0.0.1: six cameras (camera 2 disabled, camera
// 5 at 15 fps over its ceiling). Unlock, open page 2, pick a rate in the
// camera list, rename camera 1 on the camera page and paint an output hour on
// the output page, apply a preset to camera 1, paint an hour, leave with Yes.
// The uploads are the local files, which carry the edits of all three pages
// (camera 1's file those of two) and every other line as downloaded (camera
// 5's rate too, shown as its ceiling); the
// server's files then hold them and the page shows them when opened again.
// Screenshots of the page and of an open list.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest/QTest>
#include <map>

#include "config/wnd/ConfigEndToEndHarness.h"
#include "config/wnd/ConfigMenuPanel.h"
#include "config/wnd/FrmPassword.h"
#include "config/wnd/InPlaceListBox.h"
#include "config/wnd/lx/FrmLXCamera.h"
#include "config/wnd/lx/FrmLXDOSchedule.h"
#include "config/wnd/lx/FrmLXSchedule.h"
#include "config/wnd/lx/LxEndToEndFixture.h"
#include "config/wnd/lx/LxPages.h"
#include "config/core/lx/LxSchedule.h"
#include "config/core/lx/LxSpeed.h"
#include "platform/PrivateProfile.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"
#include "ui/frame/MainFrame.h"
#include "ui/video/DisplayWnd.h"

namespace {

class LxScheduleMode : public lxtest::LxEndToEnd {
 protected:
  LxScheduleMode() : LxEndToEnd(kCameras) {}

  // Unlocks configuration mode and opens the recording page.
  CFrmLXSchedule* EnterAndOpenSchedule() {
    Unlock();
    bar().OnConfigSchedule();
    EXPECT_EQ(bar().CurrentPage(), 2);
    return dynamic_cast<CFrmLXSchedule*>(bar().Page(2));
  }
  CInPlaceListBox* Open(CFrmLXSchedule* page, int camera, int col) {
    CCameraListGrid* grid = page->List();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->GetCellRect(camera + 1, col).center() - grid->viewport()->pos());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->GetCellRect(camera + 1, col).center() - grid->viewport()->pos());
    return qobject_cast<CInPlaceListBox*>(grid->Editor());
  }

  static constexpr int kCameras = 6;
};

TEST_F(LxScheduleMode, EditLeaveWithYesAndOpenAgain) {
  Start(false);
  std::map<int, std::string> downloaded;
  for (int i = 0; i < kCameras + 3; ++i) downloaded[i] = Local(i);
  CFrmLXSchedule* page = EnterAndOpenSchedule();
  ASSERT_NE(page, nullptr);
  CCameraListGrid* grid = page->List();
  EXPECT_EQ(grid->GetItemText(1, CCameraListGrid::kNormal), "14 fps") << "interval 67";
  EXPECT_EQ(grid->GetItemText(6, CCameraListGrid::kNormal), "5 fps") << "15 fps over the ceiling";
  EXPECT_EQ(grid->GetItemText(2, 1), "Lobby");
  EXPECT_EQ(grid->GetRowHeight(3), 0) << "camera 2 is disabled";
  Screenshot("lx_schedule_page.png");

  // Camera 0: 12 fps as its motion rate (ceiling 15), picked in the open list.
  CInPlaceListBox* list = Open(page, 0, CCameraListGrid::kMotion);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 15);
  list->setCurrentRow(11);
  Screenshot("lx_schedule_list_open.png");
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(grid->GetItemText(1, CCameraListGrid::kMotion), "12 fps");

  // Camera 1 renamed on the camera page; output 0 given Sunday 10:00-10:59.
  bar().OnConfigCamera();
  auto* camera = dynamic_cast<CFrmLXCamera*>(bar().Page(0));
  ASSERT_NE(camera, nullptr);
  camera->Item<QComboBox>(CFrmLXCamera::kCameraList)->setCurrentIndex(1);
  camera->SendCommand(CFrmLXCamera::kCameraList, plat::CBN_SELCHANGE);
  auto* name = camera->Item<QLineEdit>(CFrmLXCamera::kNameBox);
  name->selectAll();
  QTest::keyClicks(name, "Front Door");
  bar().OnConfigDOSchedule();
  auto* outputs = dynamic_cast<CFrmLXDOSchedule*>(bar().Page(3));
  ASSERT_NE(outputs, nullptr);
  outputs->Item<QAbstractButton>(CFrmLXDOSchedule::kOutputFirst + 0)->click();
  CScheduleBar* ob = outputs->Bar();
  QTest::mousePress(ob, Qt::LeftButton, {}, ob->CellRect(0, 10).center());
  QTest::mouseRelease(ob, Qt::LeftButton, {}, ob->CellRect(0, 10).center());
  bar().OnConfigSchedule();
  EXPECT_EQ(grid->GetItemText(2, 1), "FrontDoor") << "the camera page's name";
  EXPECT_EQ(grid->GetItemText(1, CCameraListGrid::kMotion), "12 fps") << "kept over the visits";

  // Camera 1: preset 3, then sensor on Sunday 06:00-06:59.
  page->SendCommand(CFrmLXSchedule::kCameraFirst + 1);
  ASSERT_EQ(page->CurrentCamera(), 1);
  // As served: motion on weekdays, 08:10-09:05 normal on Sunday, sensor on holidays.
  EXPECT_EQ(page->Bar()->Model().Cell(1, 40), 4u);
  EXPECT_EQ(page->Bar()->Model().Cell(0, 34), 16u);
  EXPECT_EQ(page->Bar()->Model().Cell(7, 90), 2u);
  EXPECT_TRUE(page->IsDlgButtonChecked(CFrmLXSchedule::kNormal) && page->IsDlgButtonChecked(CFrmLXSchedule::kMotion) &&
              page->IsDlgButtonChecked(CFrmLXSchedule::kSensor));
  Screenshot("lx_schedule_camera1_served.png");
  page->SendCommand(CFrmLXSchedule::kPresets[2]);
  page->CheckDlgButton(CFrmLXSchedule::kSensor, 1);
  page->CheckDlgButton(CFrmLXSchedule::kMotion, 0);
  page->SendCommand(CFrmLXSchedule::kSensor);
  CScheduleBar* b = page->Bar();
  QTest::mousePress(b, Qt::LeftButton, {}, b->CellRect(0, 24).center());
  QTest::mouseMove(b, b->CellRect(0, 27).center());
  QTest::mouseRelease(b, Qt::LeftButton, {}, b->CellRect(0, 27).center());
  Screenshot("lx_schedule_camera1.png");

  ASSERT_TRUE(LeaveAndWaitForUploads());
  const auto uploads = sim->Config().Uploads();
  ASSERT_EQ(uploads.size(), static_cast<size_t>(kCameras + 3));
  for (size_t i = 0; i < uploads.size(); ++i) EXPECT_EQ(Text(uploads[i].data), Local(static_cast<int>(i))) << i;

  // The edits; every other line as downloaded, the rate over the ceiling too.
  const uint16_t motion = 83;
  std::string cam00 = downloaded[3];
  const std::string motionLine = "MotionFps=" + plat::ProfileStructText(&motion, 2);
  cam00.replace(cam00.find("MotionFps="), motionLine.size(), motionLine);
  EXPECT_EQ(Local(3), cam00);
  EXPECT_EQ(Local(8), downloaded[8]);
  const std::string cam01 = Local(4);
  EXPECT_NE(cam01.find("ScheduleBlock01Day20=04001C0237045D"), std::string::npos) << cam01;
  LxScheduleBlock sunday;
  sunday.mode = 2;
  sunday.start = 360;
  sunday.stop = 419;
  EXPECT_NE(cam01.find("ScheduleBlock01Day10=" + plat::ProfileStructText(sunday.Pack().data(), 6)), std::string::npos)
      << cam01;
  EXPECT_NE(cam01.find("CamName=FrontDoor"), std::string::npos) << "the camera page's edit kept";
  EXPECT_EQ(cam01.find("CamName=Lobby"), std::string::npos);
  LxScheduleBlock output;
  output.mode = 6;
  output.start = 600;
  output.stop = 659;
  EXPECT_NE(Local(0).find("DO00Day10=" + plat::ProfileStructText(output.Pack().data(), 6)), std::string::npos)
      << Local(0);
  for (int i : {1, 2, 5, 6, 7}) EXPECT_EQ(Local(i), downloaded[i]) << i;

  // What the server now serves, as the next connection loads it.
  testutil::TempDir served;
  for (const auto& f : sim->Config().Files()) testutil::WriteBytes(served.file(f.name), f.bytes);
  LxConfigModel model;
  model.Load(served.path(), 2);
  EXPECT_EQ(model.Speed(0, LxSpeedField::kMotion), 83u);
  EXPECT_EQ(model.Speed(0, LxSpeedField::kNormal), 67u);
  lx::LxCameraSchedules weeks;
  weeks.Load(served.path());
  ASSERT_EQ(weeks.Week(1).days[1].count, 1);
  EXPECT_EQ(weeks.Week(1).days[1].starts[0], 540);
  EXPECT_EQ(weeks.Week(1).days[1].stops[0], 1079);

  // Opened again, the page shows them.
  page = EnterAndOpenSchedule();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->List()->GetItemText(1, CCameraListGrid::kMotion), "12 fps");
  page->SendCommand(CFrmLXSchedule::kCameraFirst + 1);
  EXPECT_EQ(page->Bar()->Model().Cell(1, 40), 4u);
  EXPECT_EQ(page->Bar()->Model().Cell(0, 25), 2u);
  EXPECT_TRUE(boxes.size() == 1u) << "the question on leaving";
}

}  // namespace
