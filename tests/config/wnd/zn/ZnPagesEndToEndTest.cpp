// The ZN camera, sensor, speed and motion pages in the client as the program
// puts it together, against the simulator on 127.0.0.1: unlock, edit on each
// page, leave with Yes; the uploaded files carry the edits and every other
// line as the server wrote it. The motion page shows camera 0 live, and a
// colour change comes back in the simulator's picture. Screenshots of the
// four pages in editions 0 and 3.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QtTest/QTest>
#include <algorithm>
#include <set>
#include <sstream>

#include "config/wnd/ConfigEndToEndHarness.h"
#include "config/wnd/ConfigMenuPanel.h"
#include "config/wnd/FrmPassword.h"
#include "config/wnd/Slider.h"
#include "config/wnd/zn/FrmCamRX.h"
#include "config/wnd/zn/FrmMotionColor.h"
#include "config/wnd/zn/FrmSensorDO.h"
#include "config/wnd/zn/FrmSpeed.h"
#include "config/wnd/zn/ZnPages.h"
#include "platform/Registry.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"
#include "ui/frame/MainFrame.h"
#include "ui/video/DisplayWnd.h"

namespace {

std::vector<std::string> Lines(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> out;
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// "+line" for lines the upload has and the download had not, "-line" for
// the other way round.
std::set<std::string> Diff(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  const auto a = Lines(before), b = Lines(after);
  std::set<std::string> out;
  for (const auto& l : b)
    if (std::find(a.begin(), a.end(), l) == a.end()) out.insert("+" + l);
  for (const auto& l : a)
    if (std::find(b.begin(), b.end(), l) == b.end()) out.insert("-" + l);
  return out;
}

class ZnPagesLive : public testing::Test, protected configtest::ConfigEndToEnd {
 protected:
  void Start(DWORD vendor) {
    StartAll(
        kModelZN, kCameras, "ZN pages", [&] { RegisterZnPages(factory); }, static_cast<int>(vendor));
    if (HasFatalFailure()) return;
    downloaded = sim->Config().Files();
    Unlock();
    if (HasFatalFailure()) return;
    boxes.clear();
  }
  void TearDown() override { TearDownAll(); }
  template <class T>
  T* Show(int index) {
    bar().ShowPage(index);
    return dynamic_cast<T*>(bar().Page(index));
  }
  void Shot(const std::string& name) {
    frame->OnTimer(CMainFrame::kTimerClock);
    Screenshot(name + ".png");
  }
  const std::vector<uint8_t>& Uploaded(size_t index) { return uploads.at(index).data; }

  static constexpr int kCameras = 4;
  std::vector<simfiles::ConfigFile> downloaded;
  std::vector<dvrsim::ConfigModule::Upload> uploads;
};

TEST_F(ZnPagesLive, EditEveryPageAndUpload) {
  Start(0);
  // Camera page: camera 0's name gets " 2".
  auto* camera = Show<CFrmCamRX>(0);
  ASSERT_NE(camera, nullptr);
  auto* name = camera->Item<QLineEdit>(CFrmCamRX::NameEdit(0));
  EXPECT_EQ(name->text(), "Entrance");
  EXPECT_FALSE(camera->GetDlgItem(CFrmCamRX::NameEdit(2))->isEnabled()) << "the simulator's disabled camera";
  Shot("zn_camera_page");
  name->setFocus();
  name->end(false);
  QTest::keyClicks(name, " 2");

  // Sensor page: camera 1 also drives output 4.
  auto* sensor = Show<CFrmSensorDO>(1);
  ASSERT_NE(sensor, nullptr);
  EXPECT_TRUE(sensor->IsDlgButtonChecked(CFrmSensorDO::Button(1, 1, 1)));
  EXPECT_TRUE(sensor->IsDlgButtonChecked(CFrmSensorDO::kSensorOpen)) << "Type 3";
  QTest::mouseClick(sensor->GetDlgItem(CFrmSensorDO::Button(1, 1, 3)), Qt::LeftButton);
  Shot("zn_sensor_page");

  // Speed page: camera 0 records at 25 fps (40 ms); camera 3 goes to 6 fps.
  auto* speed = Show<CFrmSpeed>(4);
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->GetDlgItemText(CFrmSpeed::RateEdit(0)), "25 fps") << "alone on its chip";
  EXPECT_EQ(speed->GetDlgItemText(CFrmSpeed::RateEdit(1)), "7 fps") << "640 x 480: 10 fps lowered to the ceiling";
  speed->Slider(CFrmSpeed::RateSlider(3))->setValue(6);
  Shot("zn_speed_page");

  // Motion page: camera 0 live with its three regions.
  auto* motion = Show<CFrmMotionColor>(5);
  ASSERT_NE(motion, nullptr);
  EXPECT_EQ(motion->CurrentCamera(), 0);
  EXPECT_EQ(motion->RegionWnd()->Model().Count(), 3);
  ASSERT_TRUE(testutil::WaitFor([&] { return !motion->LivePicture().isNull(); }, 15000)) << "no live picture";
  const QImage before = motion->LivePicture().copy();
  motion->Slider(CFrmMotionColor::kBrightness)->setValue(220);
  ASSERT_TRUE(sim->WaitFor([](const dvrsim::Simulator::Stats& s) {
    auto it = s.recordsByCode.find(CMD_LIVE_COLOR);
    return it != s.recordsByCode.end() && it->second >= 1;
  }));
  // The simulator's pictures come back brighter.
  auto brightness = [](const QImage& img) {
    qint64 sum = 0;
    for (int y = 0; y < img.height(); y += 4)
      for (int x = 0; x < img.width(); x += 4) sum += qGray(img.pixel(x, y));
    return sum;
  };
  ASSERT_TRUE(testutil::WaitFor([&] { return brightness(motion->LivePicture()) > brightness(before) * 5 / 4; }, 15000))
      << "the picture did not change";
  // Move region 1 by its centre.
  const MDRect r = motion->RegionWnd()->Model().ClientRects()[1];
  const QPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  QTest::mousePress(motion->RegionWnd(), Qt::LeftButton, {}, centre);
  QTest::mouseMove(motion->RegionWnd(), centre + QPoint(10, 10));
  QTest::mouseRelease(motion->RegionWnd(), Qt::LeftButton, {}, centre + QPoint(10, 10));
  testutil::WaitFor([] { return false; }, 300);
  Shot("zn_motion_page_live");

  // Leave with Yes: the set goes out.
  ASSERT_TRUE(LeaveAndWaitForUploads());
  uploads = sim->Config().Uploads();
  ASSERT_EQ(uploads.size(), static_cast<size_t>(kCameras + 3));
  EXPECT_EQ(sim->Config().MalformedUploads(), 0);

  // Main file: nothing edited there.
  EXPECT_EQ(Uploaded(0), downloaded[0].bytes);
  // Camera 0: its name, the moved region; everything else as written.
  const std::set<std::string> cam0 = Diff(downloaded[3].bytes, Uploaded(3));
  EXPECT_TRUE(cam0.count("+Name=Entrance 2")) << *cam0.begin();
  EXPECT_TRUE(cam0.count("+Bright=220"));
  for (const std::string& l : cam0)
    EXPECT_TRUE(l == "+Name=Entrance 2" || l == "-Name=Entrance" || l.find("Bright=") != std::string::npos ||
                l.find("01=") != std::string::npos)
        << l;
  EXPECT_EQ(Diff(downloaded[4].bytes, Uploaded(4)), (std::set<std::string>{"-DO=2", "+DO=10"}))
      << "output 4 linked; the rate shown lowered to the ceiling keeps its interval";
  const std::set<std::string> cam3 = Diff(downloaded[6].bytes, Uploaded(6));
  EXPECT_EQ(cam3, (std::set<std::string>{"-Normal=100", "+Normal=166"})) << "6 fps in group 1";
  EXPECT_EQ(Uploaded(5), downloaded[5].bytes) << "the disabled camera";
  EXPECT_EQ(boxes.size(), 1u) << "the question only";
}

// Camera 1 renamed, another page (the camera page is saved), back, the old
// name typed again, EXIT, Yes: the server receives the old name.
TEST_F(ZnPagesLive, ANameTypedBackOnALaterVisitIsSent) {
  Start(0);
  ShowPage(0);
  auto* camera = dynamic_cast<CFrmCamRX*>(bar().Page(0));
  ASSERT_NE(camera, nullptr);
  auto* name = camera->Item<QLineEdit>(CFrmCamRX::NameEdit(0));
  ASSERT_EQ(name->text(), "Entrance");
  auto retype = [name](const char* text) {
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, text);
  };
  retype("Lobby");
  ShowPage(1);
  ASSERT_EQ(bar().CurrentPage(), 1);
  ASSERT_NE(testutil::ReadText(dir.file("zncam00.ini")).find("Name=Lobby"), std::string::npos) << "saved on leaving";
  ShowPage(0);
  ASSERT_EQ(bar().CurrentPage(), 0);
  EXPECT_EQ(name->text(), "Lobby");
  retype("Entrance");

  ASSERT_TRUE(LeaveAndWaitForUploads());
  uploads = sim->Config().Uploads();
  ASSERT_EQ(uploads.size(), static_cast<size_t>(kCameras + 3));
  EXPECT_EQ(sim->Config().MalformedUploads(), 0);
  for (size_t i = 0; i < uploads.size(); ++i)
    EXPECT_EQ(Diff(downloaded[i].bytes, Uploaded(i)), std::set<std::string>{}) << downloaded[i].name;
  EXPECT_EQ(app->Server().Info()->Camera(0).Name(), "Entrance");
  EXPECT_EQ(boxes.size(), 1u) << "the question only";
}

TEST_F(ZnPagesLive, EditionThreeLooks) {
  Start(kEditionBackup);
  for (int page : {0, 1, 4, 5}) {
    bar().ShowPage(page);
    ASSERT_NE(bar().Page(page), nullptr);
    if (page == 5) {
      auto* motion = dynamic_cast<CFrmMotionColor*>(bar().Page(5));
      ASSERT_TRUE(testutil::WaitFor([&] { return !motion->LivePicture().isNull(); }, 15000));
    }
    Shot("zn_edition3_page" + std::to_string(page));
  }
  auto* sensor = dynamic_cast<CFrmSensorDO*>(bar().Page(1));
  EXPECT_TRUE(sensor->Skinned());
}

}  // namespace
