// The LX camera page in the client as the program puts it together, against
// the simulator on 127.0.0.1: unlock, rename a camera, draw a region over the
// live picture, leave with Yes. The uploaded files are the local ones, carry
// the edits and every other line as downloaded; what the server then serves
// shows the region and the name, and so does the page when opened again.
// Screenshots of NTSC and PAL servers with their live pictures and regions.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest/QTest>
#include <map>

#include "config/wnd/ConfigEndToEndHarness.h"
#include "config/wnd/ConfigMenuPanel.h"
#include "config/wnd/FrmPassword.h"
#include "config/wnd/lx/FrmLXCamera.h"
#include "config/wnd/lx/FrmLXDOSchedule.h"
#include "config/core/lx/LxSchedule.h"
#include "config/wnd/lx/LxEndToEndFixture.h"
#include "config/wnd/lx/LxPages.h"
#include "platform/PrivateProfile.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"
#include "ui/frame/MainFrame.h"
#include "ui/video/DisplayWnd.h"

namespace {

class LxConfigMode : public lxtest::LxEndToEnd {
 protected:
  LxConfigMode() : LxEndToEnd(kCameras) {}

  CFrmLXCamera* EnterAndUnlock() {
    Unlock();
    return dynamic_cast<CFrmLXCamera*>(bar().Page(0));
  }
  void Pick(CFrmLXCamera* page, int camera) {
    page->Item<QComboBox>(CFrmLXCamera::kCameraList)->setCurrentIndex(camera);
    page->SendCommand(CFrmLXCamera::kCameraList, plat::CBN_SELCHANGE);
  }
  // Waits for a few live pictures of the page's camera, then saves the main window.
  void LiveScreenshot(CFrmLXCamera* page, const std::string& name) {
    const int before = page->Picture()->Pictures();
    ASSERT_TRUE(testutil::WaitFor(
        [&] { return page->Picture()->Pictures() > before && !page->Picture()->Picture().isNull(); }, 30000));
    Screenshot(name);
  }

  static constexpr int kCameras = 4;
};

TEST_F(LxConfigMode, RenameDrawLeaveWithYes) {
  Start(false);
  std::map<int, std::string> downloaded;
  for (int i = 0; i < kCameras + 3; ++i) downloaded[i] = Local(i);
  CFrmLXCamera* page = EnterAndUnlock();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Item<QComboBox>(CFrmLXCamera::kCameraList)->count(), kCameras);
  EXPECT_FALSE(page->Regions()->isEnabled()) << "camera 0 watches its whole picture";
  LiveScreenshot(page, "lx_ntsc_camera0.png");

  // Camera 1 (704x232, two rectangles): renamed. Camera 3 (352x232, none): a region.
  Pick(page, 1);
  EXPECT_EQ(page->Regions()->Model().Count(), 2);
  auto* name = page->Item<QLineEdit>(CFrmLXCamera::kNameBox);
  name->selectAll();
  QTest::keyClicks(name, "Front Door");
  LiveScreenshot(page, "lx_ntsc_camera1.png");
  Pick(page, 3);
  ASSERT_TRUE(page->AddMode());
  QTest::mousePress(page->Regions(), Qt::LeftButton, {}, {100, 80});
  QTest::mouseMove(page->Regions(), {70, 55});
  QTest::mouseMove(page->Regions(), {40, 30});
  QTest::mouseRelease(page->Regions(), Qt::LeftButton, {}, {40, 30});
  LiveScreenshot(page, "lx_ntsc_camera3_region.png");

  ASSERT_TRUE(LeaveAndWaitForUploads());
  const auto uploads = sim->Config().Uploads();
  ASSERT_EQ(uploads.size(), static_cast<size_t>(kCameras + 3));
  for (size_t i = 0; i < uploads.size(); ++i) EXPECT_EQ(Text(uploads[i].data), Local(static_cast<int>(i))) << i;

  // The edits and nothing else.
  std::string cam01 = downloaded[4];
  cam01.replace(cam01.find("CamName=Lobby"), 13, "CamName=FrontDoor");
  EXPECT_EQ(Local(4), cam01);
  const std::string cam03 = Local(6);
  const int16_t one = 1;
  EXPECT_NE(cam03.find("Area Count=" + plat::ProfileStructText(&one, 2) + "\r\n"), std::string::npos) << cam03;
  EXPECT_NE(cam03.find("rect00=26000000190000006100000043000000E3\r\n"), std::string::npos) << cam03;
  // Every other line as downloaded.
  size_t from = 0;
  for (size_t end; (end = downloaded[6].find("\r\n", from)) != std::string::npos; from = end + 2) {
    const std::string line = downloaded[6].substr(from, end + 2 - from);
    if (line.rfind("Area Count=", 0) != 0) {
      EXPECT_NE(cam03.find(line), std::string::npos) << line;
    }
  }
  for (int i : {0, 1, 2, 3, 5}) {
    EXPECT_EQ(Local(i), downloaded[i]) << i;
  }

  // What the server now serves, as the next connection loads it.
  testutil::TempDir served;
  for (const auto& f : sim->Config().Files()) testutil::WriteBytes(served.file(f.name), f.bytes);
  LxConfigModel model;
  model.Load(served.path(), 2);
  EXPECT_EQ(model.Camera(1).name.value, "FrontDoor");
  EXPECT_EQ(model.Camera(3).rects, (std::vector<MDRect>{{38, 25, 97, 67}}));
  EXPECT_EQ(model.Camera(1).rects.size(), 2u);
  EXPECT_EQ(app->Server().Info()->Camera(1).Name(), "FrontDoor");

  // Opened again, the page shows the region.
  page = EnterAndUnlock();
  ASSERT_NE(page, nullptr);
  Pick(page, 3);
  EXPECT_EQ(page->Regions()->Model().Count(), 1);
  EXPECT_FALSE(page->AddMode());
  EXPECT_TRUE(boxes.size() == 1u) << "the question on leaving";
}

TEST_F(LxConfigMode, PalCamerasWithTheirRegions) {
  Start(true);
  CFrmLXCamera* page = EnterAndUnlock();
  ASSERT_NE(page, nullptr);
  Pick(page, 1);
  EXPECT_EQ(page->Item<QComboBox>(CFrmLXCamera::kSizeList)->currentText(), "704x280");
  EXPECT_EQ(page->Regions()->Model().PictureWidth(), 672);
  EXPECT_EQ(page->Regions()->Model().Count(), 2);
  LiveScreenshot(page, "lx_pal_camera1.png");
}

// The output-schedule page: output 2's Tuesday painted, a visit of page 0,
// leave with Yes. The uploads are the local files, DVRConfig.ini changed in
// output 2's Tuesday and counts only (08:10-09:05 on Saturday as served);
// the server's files and the page opened again show the edit.
TEST_F(LxConfigMode, OutputWeekEditedAndSent) {
  Start(false);
  const std::string downloaded = Local(0);
  ASSERT_NE(EnterAndUnlock(), nullptr);
  bar().OnConfigDOSchedule();
  auto* page = dynamic_cast<CFrmLXDOSchedule*>(bar().Page(3));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->isVisibleTo(frame.get()));
  EXPECT_FALSE(bar().Page(0)->isVisibleTo(frame.get()));
  CScheduleBar* grid = page->Bar();
  EXPECT_EQ(grid->Model().Cell(1, 0), 6u) << "output 1: motion and sensor on weekdays";
  Screenshot("lx_do_schedule_sim_output1.png");
  for (int o = 0; o < 8; ++o)
    EXPECT_EQ(page->Item<QWidget>(CFrmLXDOSchedule::kOutputFirst + o)->isVisibleTo(page), o < kCameras) << o;
  page->Item<QAbstractButton>(CFrmLXDOSchedule::kOutputFirst + 1)->click();
  EXPECT_EQ(grid->Model().Cell(6, 8), 2u) << "08:10-09:05 as the hour it covers";
  EXPECT_EQ(grid->m_nPaintMode, 2u);
  Screenshot("lx_do_schedule_sim.png");

  QTest::mousePress(grid, Qt::LeftButton, {}, grid->CellRect(2, 10).center());
  QTest::mouseMove(grid, grid->CellRect(2, 11).center());
  QTest::mouseRelease(grid, Qt::LeftButton, {}, grid->CellRect(2, 11).center());
  bar().OnConfigCamera();
  bar().OnConfigDOSchedule();
  page->Item<QAbstractButton>(CFrmLXDOSchedule::kOutputFirst + 1)->click();
  EXPECT_EQ(grid->Model().Cell(2, 10), 2u) << "the edit survives the visit";

  ASSERT_TRUE(LeaveAndWaitForUploads());
  const auto uploads = sim->Config().Uploads();
  ASSERT_EQ(uploads.size(), static_cast<size_t>(kCameras + 3));
  for (size_t i = 0; i < uploads.size(); ++i) EXPECT_EQ(Text(uploads[i].data), Local(static_cast<int>(i))) << i;

  // Only output 2's Tuesday block and its counts changed.
  std::string expected = downloaded;
  LxScheduleNum before, after;
  before.count = {0, 0, 0, 0, 0, 0, 1, 0};
  after.count = {0, 0, 1, 0, 0, 0, 1, 0};
  const auto b = before.Pack(), a = after.Pack();
  const std::string oldCounts = "DO01ScheduleNum=" + plat::ProfileStructText(b.data(), LxScheduleNum::kSize);
  ASSERT_NE(expected.find(oldCounts), std::string::npos);
  expected.replace(expected.find(oldCounts), oldCounts.size(),
                   "DO01ScheduleNum=" + plat::ProfileStructText(a.data(), LxScheduleNum::kSize));
  std::string local = Local(0);
  LxScheduleBlock tuesday;
  tuesday.mode = 2;
  tuesday.start = 600;
  tuesday.stop = 719;
  const auto t = tuesday.Pack();
  const std::string line = "DO01Day30=" + plat::ProfileStructText(t.data(), LxScheduleBlock::kSize) + "\r\n";
  ASSERT_NE(local.find(line), std::string::npos) << local;
  local.erase(local.find(line), line.size());
  EXPECT_EQ(local, expected);

  // What the server now serves, as the next connection loads it.
  testutil::TempDir served;
  for (const auto& f : sim->Config().Files()) testutil::WriteBytes(served.file(f.name), f.bytes);
  lx::LxOutputSchedules weeks;
  weeks.Load(served.path());
  ASSERT_EQ(weeks.Week(1).days[2].count, 1);
  EXPECT_EQ(weeks.Week(1).days[2].starts[0], 600);
  EXPECT_EQ(weeks.Week(1).days[6].starts[0], 490);
  EXPECT_EQ(weeks.Week(1).days[6].stops[0], 545);

  // Opened again, the page shows the edit.
  ASSERT_NE(EnterAndUnlock(), nullptr);
  bar().OnConfigDOSchedule();
  page = dynamic_cast<CFrmLXDOSchedule*>(bar().Page(3));
  ASSERT_NE(page, nullptr);
  page->Item<QAbstractButton>(CFrmLXDOSchedule::kOutputFirst + 1)->click();
  EXPECT_EQ(page->Bar()->Model().Cell(2, 10), 2u);
  EXPECT_EQ(page->Bar()->Model().Cell(2, 12), 0u);
}

}  // namespace
