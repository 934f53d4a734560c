// The ZN camera, sensor, speed and motion pages in the page bar of a main
// window on a recording session: what they show of hand-written files, what
// the user's edits send and save, and the editions' looks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "config/wnd/ConfigPagesTestUtil.h"
#include "config/wnd/Slider.h"
#include "config/wnd/zn/FrmCamRX.h"
#include "config/wnd/zn/FrmMotionColor.h"
#include "config/wnd/zn/FrmSensorDO.h"
#include "config/wnd/zn/FrmSpeed.h"
#include "config/wnd/zn/ZnPages.h"
#include "platform/PrivateProfile.h"
#include "protocol/DvrTypes.h"
#include "protocol/RecordCodes.h"
#include "protocol/ZnConfigKeys.h"
#include "support/ServerInfoSetup.h"

using frametest::FrameEnv;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Fixture for the tests below: a test fills sizes if it needs picture sizes, calls Start() once,
// then gets a page with Show(), works on it and calls its SaveConfig() before it reads files back
// with Key(). env is declared last and so destroyed first, while factory and sizes still exist.
class ZnPages : public testing::Test {
 protected:
  // files: the data folder's ZN files; the pages are made when the
  // configuration mode opens and loaded when it is unlocked.
  void Start(const Files& files, int type = kModelZN, int vendor = 0, int cameras = 16) {
    // The factory is filled before the environment is built from it, since the page bar gets its
    // pages from there.
    RegisterZnPages(factory);
    env = std::make_unique<FrameEnv>(vendor, configtest::PartsWithPageBar(factory), "", files);
    ASSERT_TRUE(env->created);
    env->Connect(cameras, type);
    // The sizes go in after Connect() and before the configuration mode opens, so the pages load
    // with them. An entry {1, 640, 480} makes camera 1 640 x 480; a camera without an entry keeps
    // the size the connection gave it.
    testutil::ChangeServerInfo(env->app->Server(), [&](CServerInfoBuilder& info) {
      for (auto& [c, w, h] : sizes) info.SetCameraSize(c, w, h);
    });
    // The accepted password is reported to the bar directly, so no test has to go through the
    // password entry.
    env->frame->RightPanel().MainMenu().OnConfig();
    configtest::Bar(*env).OnPasswordAccepted();
    // What connecting and unlocking sent is dropped; Colors() then holds only records sent from
    // here on.
    env->session->Clear();
  }
  CConfigMenuPanel& bar() { return configtest::Bar(*env); }
  // Gives null when the page at index is of another class, which is why the callers check the
  // pointer before using it.
  template <class T>
  T* Show(int index) {
    bar().ShowPage(index);
    return dynamic_cast<T*>(bar().Page(index));
  }
  std::string Key(const std::string& file, const std::string& section, const std::string& key) {
    return plat::ReadProfileString(section, key, "<none>", env->data.file(file));
  }
  std::vector<std::vector<uint8_t>> Colors() { return env->session->Sent(CMD_LIVE_COLOR); }
  frametest::Boxes& boxes() { return env->boxes; }

  std::vector<std::tuple<int, int, int>> sizes;
  CConfigPageFactory factory;
  std::unique_ptr<FrameEnv> env;
};

// The expected bytes of one colour command: camera at offset 2, item at 3, the value in offsets 7
// to 10, lowest byte first. The value is made unsigned before it is shifted, so a negative one
// keeps its two's complement bits: -12 ends in F4 FF FF FF, 36 in 24 00 00 00.
std::vector<uint8_t> ColorRecord(uint8_t camera, uint8_t item, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  return {50,
          0,
          camera,
          item,
          0,
          0,
          0,
          static_cast<uint8_t>(v),
          static_cast<uint8_t>(v >> 8),
          static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// Cameras 0 and 1 hold the same rectangle but differ in picture size, so it is the whole picture
// for one and a quarter of it for the other. HorDelay and VertDelay lie one step of 2 before the
// point where stepping stops. The order of the entries matters: a test below replaces entry 3,
// camera 2's file, by its index.
const Files kMotionFiles = {
    {"zndvrconf.ini", "[General]\nCamNum=4\n"},
    {"zncam00.ini",
     "[General]\nEnable=1\n[Frame]\nSize=1\n[Video]\nHorDelay=34\nVertDelay=-10\nBright=300\n"
     "[MD]\nROINum=1\nL00=0\nT00=0\nR00=320\nB00=240\n"},
    {"zncam01.ini", "[General]\nEnable=1\n[Frame]\nSize=3\n[MD]\nROINum=1\nL00=0\nT00=0\nR00=320\nB00=240\n"},
    {"zncam02.ini", "[General]\nEnable=0\n"},
    {"zncam03.ini",
     "[General]\nEnable=1\n[Frame]\nSize=3\n[MD]\nROINum=2\nL00=10\nT00=10\nR00=100\nB00=100\n"
     "L01=200\nT01=200\nR01=600\nB01=400\n"},
};

TEST_F(ZnPages, MotionPageShowsRegionsAndSendsOnlyWhatTheUserChanges) {
  // Camera 0 is left out on purpose: its picture is the 320 x 240 that its region has to cover
  // exactly. Must be set before Start(), which applies the sizes.
  sizes = {{1, 640, 480}, {3, 640, 480}};
  Start(kMotionFiles);
  auto* page = Show<CFrmMotionColor>(5);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->CurrentCamera(), 0);
  EXPECT_EQ(env->app->Shown().PageCamera(), 0);
  // One region covering the 320 x 240 picture: "Full Region", no editing.
  EXPECT_EQ(page->Method(), 0);
  EXPECT_FALSE(page->RegionWnd()->isEnabled());
  EXPECT_EQ(page->Slider(CFrmMotionColor::kBrightness)->GetValue(), 255) << "300 shown at the end";
  EXPECT_FALSE(page->GetDlgItem(CFrmMotionColor::kCameraFirst + 2)->isEnabled()) << "disabled camera";

  // The same region on a 640 x 480 camera is a user region; showing sends nothing.
  page->SelectCamera(1);
  EXPECT_EQ(page->Method(), 1);
  EXPECT_TRUE(page->RegionWnd()->isEnabled());
  EXPECT_EQ(env->app->Shown().PageCamera(), 1);
  EXPECT_TRUE(Colors().empty());

  // The arrow pad says what each of its buttons does.
  for (int i = 0; i < 5; ++i) {
    const CToolTipWnd::ToolInfo* tip = page->DelayTips().FindTool(page->DelayButton(i));
    ASSERT_NE(tip, nullptr) << i;
    EXPECT_FALSE(tip->text.empty()) << i;
  }
  EXPECT_EQ(page->DelayTips().FindTool(page->DelayButton(1))->text, "Horizontal delay +2");

  // Delay steps: 34 + 2 sends 36, then nothing; -10 - 2 sends -12 sign-extended.
  page->SelectCamera(0);
  // Each command is given twice. The second finds the delay already at its end, 36 or -12, and
  // must send nothing, so two records are expected for four commands; items 5 and 6 are the
  // horizontal and the vertical delay.
  page->SendCommand(CFrmMotionColor::kHorUp);
  page->SendCommand(CFrmMotionColor::kHorUp);
  page->SendCommand(CFrmMotionColor::kVertDown);
  page->SendCommand(CFrmMotionColor::kVertDown);
  EXPECT_EQ(Colors(), (std::vector<std::vector<uint8_t>>{ColorRecord(0, 5, 36), ColorRecord(0, 6, -12)}));
  env->session->Clear();

  // A slider the user moves sends its item; Default sends all four with 128.
  page->Slider(CFrmMotionColor::kSaturation)->setValue(90);
  page->SendCommand(CFrmMotionColor::kDefault);
  EXPECT_EQ(Colors(),
            (std::vector<std::vector<uint8_t>>{ColorRecord(0, 3, 90), ColorRecord(0, 1, 128), ColorRecord(0, 2, 128),
                                               ColorRecord(0, 3, 128), ColorRecord(0, 4, 128)}));
  // Set after Default, so that the 9 is what camera 0 has when the page is saved.
  page->Slider(CFrmMotionColor::kSensitivity)->setValue(9);
  EXPECT_EQ(Colors().size(), 5u) << "sensitivity is not sent";

  // Camera 3: draw a third region; the two untouched keep their numbers.
  page->SelectCamera(3);
  QTest::mouseClick(page->GetDlgItem(CFrmMotionColor::kAddMode), Qt::LeftButton);
  EXPECT_TRUE(page->RegionWnd()->AddMode());
  QTest::mousePress(page->RegionWnd(), Qt::LeftButton, {}, QPoint(300, 30));
  QTest::mouseMove(page->RegionWnd(), QPoint(320, 60));
  QTest::mouseMove(page->RegionWnd(), QPoint(340, 90));
  QTest::mouseRelease(page->RegionWnd(), Qt::LeftButton, {}, QPoint(340, 90));
  ASSERT_EQ(page->Model().cameras[3].regions.size(), 3u);
  // Leaving camera 3 and coming back reloads the region window from the model, so the new region
  // has to survive that trip as well as the save.
  page->SelectCamera(0);
  page->SelectCamera(3);
  // A click on no rectangle stores them all again, unchanged.
  QTest::mouseClick(page->RegionWnd(), Qt::LeftButton, {}, QPoint(200, 250));
  ASSERT_TRUE(page->SaveConfig());
  EXPECT_EQ(Key("zncam03.ini", zn::key::kMD, zn::key::kROINum), "3");
  EXPECT_EQ(Key("zncam03.ini", zn::key::kMD, zn::key::RegionKeys(0).left), "10");
  EXPECT_EQ(Key("zncam03.ini", zn::key::kMD, zn::key::RegionKeys(1).right), "600");
  // The drag ended at y = 90 in a window 274 high that stands for 480 picture lines: 90 * 480 /
  // 274 = 157 in whole numbers. The two regions from the file must come back as exactly 10 and
  // 600, without rounding from a conversion to window coordinates and back.
  EXPECT_EQ(Key("zncam03.ini", zn::key::kMD, zn::key::RegionKeys(2).bottom), std::to_string(90 * 480 / 274));
  // Brightness was read as 300 and Default made it 128, a real change, so it is written.
  // Saturation went to 90 and back to the 128 that a missing key is read as, so the key stays
  // absent.
  EXPECT_EQ(Key("zncam00.ini", zn::key::kVideo, zn::key::kBright), "128");
  EXPECT_EQ(Key("zncam00.ini", zn::key::kVideo, zn::key::kSaturation), "<none>")
      << "back at the value read: not written";
  EXPECT_EQ(Key("zncam00.ini", zn::key::kMD, zn::key::kSensitivity), "9");
  EXPECT_EQ(Key("zncam00.ini", zn::key::kVideo, zn::key::kHorDelay), "36");
  EXPECT_EQ(Key("zncam01.ini", zn::key::kVideo, zn::key::kBright), "<none>") << "not edited";
}

TEST_F(ZnPages, MotionPageRegionCommandsAndApplyToAll) {
  sizes = {{1, 640, 480}, {3, 640, 480}};
  Files files = kMotionFiles;
  std::string many = "[General]\nEnable=0\n[MD]\nROINum=60\n";
  // Region keys carry two digits, L00 to L59, hence the added zero below 10. Each left edge equals
  // its region's number, so the last one can be recognised after the save.
  for (int j = 0; j < 60; ++j)
    many += "L" + std::string(j < 10 ? "0" : "") + std::to_string(j) + "=" + std::to_string(j) + "\n";
  // Entry 3 is zncam02.ini, because the main file comes first in the list.
  files[3] = {"zncam02.ini", many};
  Start(files);
  auto* page = Show<CFrmMotionColor>(5);
  ASSERT_NE(page, nullptr);
  // Earlier message boxes are forgotten, so the count below is that of the refused region alone.
  boxes().Clear();

  // More than 50 regions: the window takes 50 and stays off; all go back.
  page->SelectCamera(2);
  EXPECT_EQ(page->RegionWnd()->Model().Count(), 50);
  EXPECT_FALSE(page->RegionWnd()->isEnabled());
  EXPECT_FALSE(page->GetDlgItem(CFrmMotionColor::kAddMode)->isEnabled());

  // User Defined clears, Full Region covers the picture exactly.
  page->SelectCamera(1);
  // The region takes the camera's own picture size, the 640 x 480 from sizes, not the 320 x 240
  // rectangle in its file.
  page->SendCommand(CFrmMotionColor::kFullRegion);
  EXPECT_EQ(page->Model().cameras[1].regions, (std::vector<MDRect>{{0, 0, 640, 480}}));
  EXPECT_FALSE(page->RegionWnd()->isEnabled());
  page->SendCommand(CFrmMotionColor::kUserRegion);
  EXPECT_TRUE(page->Model().cameras[1].regions.empty());
  EXPECT_TRUE(page->RegionWnd()->isEnabled());

  // Apply to All from camera 0 (320 x 240): camera 1 and 3 (640 x 480) get it doubled.
  page->SelectCamera(0);
  page->SendCommand(CFrmMotionColor::kUserRegion);
  QTest::mouseClick(page->GetDlgItem(CFrmMotionColor::kAddMode), Qt::LeftButton);
  // Six separate squares of 30 x 30, the first from x = 10 to 40, the next from 60 to 90, with
  // gaps of 20, so no press lands on an earlier one. Add mode is switched on once and holds for
  // all of them; five are taken.
  for (int i = 0; i < 6; ++i) {
    QTest::mousePress(page->RegionWnd(), Qt::LeftButton, {}, QPoint(10 + 50 * i, 10));
    QTest::mouseRelease(page->RegionWnd(), Qt::LeftButton, {}, QPoint(40 + 50 * i, 40));
  }
  EXPECT_EQ(page->Model().cameras[0].regions.size(), 5u);
  ASSERT_EQ(boxes().Texts().size(), 1u) << "the sixth is refused";
  EXPECT_EQ(boxes().Texts()[0], env->frame->Text("MESSAGE", "MDWnd_2"));
  page->SendCommand(CFrmMotionColor::kApplyAll);
  const auto& from = page->Model().cameras[0].regions;
  ASSERT_EQ(page->Model().cameras[3].regions.size(), 5u);
  // Both directions scale by the ratio of the picture sizes, 640 / 320 and 480 / 240, so every
  // edge doubles.
  EXPECT_EQ(page->Model().cameras[3].regions[0],
            (MDRect{from[0].left * 2, from[0].top * 2, from[0].right * 2, from[0].bottom * 2}));
  EXPECT_EQ(page->Model().cameras[2].regions.size(), 60u) << "disabled: untouched";
  ASSERT_TRUE(page->SaveConfig());
  // The window took only 50 of the 60 regions, yet the save must not cut the list: the count and
  // the last region come back from the model.
  EXPECT_EQ(Key("zncam02.ini", zn::key::kMD, zn::key::kROINum), "60");
  EXPECT_EQ(Key("zncam02.ini", zn::key::kMD, zn::key::RegionKeys(59).left), "59");
}

TEST_F(ZnPages, SpeedPageRatesUnderTheirCeilings) {
  Files files = {{"zndvrconf.ini", "[General]\nCamNum=16\n[Hardware]\nChipNum=4\n[Archive]\nArchMode=0\n"}};
  // Only cameras 0 to 3 get a file, though CamNum is 16. Camera 1 has the larger picture and so a
  // lower ceiling, camera 0 alone has an interval (40 ms), and each pre-alarm time equals the
  // camera's number, so that mixed-up rows would show.
  for (int c = 0; c < 4; ++c)
    files.push_back({"zncam0" + std::to_string(c) + ".ini",
                     "[General]\nEnable=1\n[Frame]\nSize=" + std::string(c == 1 ? "3" : "1") + "\n[Record0]\nNormal=" +
                         (c == 0 ? "40" : "0") + "\n[Record]\nPreAlarm=" + std::to_string(c) + "\n"});
  Start(files);
  auto* page = Show<CFrmSpeed>(4);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetFpsCeiling(0), 30);
  EXPECT_EQ(page->GetFpsCeiling(1), 7) << "640 x 480";
  EXPECT_EQ(page->GetDlgItemText(CFrmSpeed::RateEdit(0)), "25 fps");
  EXPECT_EQ(page->GetDlgItemText(CFrmSpeed::RateEdit(1)), "1 fps") << "interval 0 shows 1 fps";
  EXPECT_EQ(page->Slider(CFrmSpeed::RateSlider(1))->maximum(), 7);
  EXPECT_FALSE(page->GetDlgItem(CFrmSpeed::RateSlider(5))->isEnabled());
  // 25 for camera 0 (1000 / 40) and 1 each for cameras 1 to 3, whose interval is 0; cameras
  // without a file add nothing.
  EXPECT_EQ(page->GetDlgItemText(CFrmSpeed::kTotal), "28 fps");

  // The user moves camera 2 to 30 fps; camera 0 and 1 stay as read.
  page->Slider(CFrmSpeed::RateSlider(2))->setValue(30);
  EXPECT_EQ(page->GetDlgItemText(CFrmSpeed::RateEdit(2)), "30 fps");
  // Pre-alarm for all, then off again: the rows show each camera's own value.
  QTest::mouseClick(page->GetDlgItem(CFrmSpeed::kPreAll), Qt::LeftButton);
  page->Slider(CFrmSpeed::kPreAllSlider)->setValue(4);
  EXPECT_EQ(page->Slider(CFrmSpeed::PreSlider(3))->GetValue(), 4);
  QTest::mouseClick(page->GetDlgItem(CFrmSpeed::kPreAll), Qt::LeftButton);
  EXPECT_EQ(page->Slider(CFrmSpeed::PreSlider(3))->GetValue(), 3);
  ASSERT_TRUE(page->SaveConfig());
  EXPECT_EQ(Key("zncam00.ini", zn::key::RecordGroupSection(0), zn::key::kNormal), "40");
  // The row shows 1 fps for interval 0, but that is display only: without an edit the 0 is kept
  // rather than turned into 1000. Camera 2, which was moved, gets 1000 / 30 = 33.
  EXPECT_EQ(Key("zncam01.ini", zn::key::RecordGroupSection(0), zn::key::kNormal), "0");
  EXPECT_EQ(Key("zncam02.ini", zn::key::RecordGroupSection(0), zn::key::kNormal), "33");
  EXPECT_EQ(Key("zncam03.ini", zn::key::kRecord, zn::key::kPreAlarm), "3");
  EXPECT_EQ(Key("zncam05.ini", zn::key::kRecord, zn::key::kPreAlarm), "<none>")
      << "no file is made for a missing camera";
  EXPECT_EQ(Key("zncam05.ini", zn::key::RecordGroupSection(0), zn::key::kNormal), "<none>");
  EXPECT_EQ(Key("zndvrconf.ini", zn::key::kLayout, zn::key::kSwitchDuration), "<none>")
      << "not edited, not in the file";
  EXPECT_EQ(Key("zndvrconf.ini", zn::key::kArchive, zn::key::kArchMode), "0");

  // ENHANCED: a budget of 200 over 4 chips does not lower a lone camera's 30.
  QTest::mouseClick(page->GetDlgItem(CFrmSpeed::kEnhanced), Qt::LeftButton);
  EXPECT_EQ(page->GetFpsCeiling(2), 30);
}

TEST_F(ZnPages, SpeedPageOnTheOlderZn) {
  Start({{"zndvrconf.ini", "[General]\nCamNum=16\n"}, {"zncam00.ini", "[General]\nEnable=1\n"}}, kModelOlderZN);
  auto* page = Show<CFrmSpeed>(4);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Slider(CFrmSpeed::kIntervalSlider)->maximum(), 20);
  EXPECT_FALSE(page->GetDlgItem(CFrmSpeed::kGroupSetup)->isEnabled());
  QTest::mouseClick(page->GetDlgItem(CFrmSpeed::kModeSensor), Qt::LeftButton);
  page->Slider(CFrmSpeed::kDurationSlider)->setValue(40);
  // With the sensor mode chosen, one slider move sets entries 1 to 3 together and leaves entry 0
  // at 0.
  EXPECT_EQ(page->Model().duration, (std::array<int, 4>{0, 40, 40, 40}));
}

TEST_F(ZnPages, SensorPageOnSixteenInputs) {
  Files files = {{"zndvrconf.ini", "[Sensor]\nType=1\n"}};
  // A link value is a bit mask with input or output n at bit n - 1, so 255 links 1 to 8. Camera 3
  // is disabled, which shifts the count of enabled cameras used by DEFAULT below.
  for (int c = 0; c < 16; ++c)
    files.push_back({"zncam" + std::string(c < 10 ? "0" : "") + std::to_string(c) + ".ini",
                     std::string("[General]\nEnable=") + (c == 3 ? "0" : "1") + "\n[Link]\nSensor=255\nDO=255\n"});
  Start(files, 2);
  auto* page = Show<CFrmSensorDO>(1);
  ASSERT_NE(page, nullptr);
  // The first argument of Button() picks the sensor (0) or output (1) block, then come row and
  // column, both from 0. Column 2 reads "11", so row 12 starts at input 9.
  EXPECT_EQ(page->GetDlgItemText(CFrmSensorDO::Button(0, 12, 2)), "11");
  EXPECT_FALSE(page->IsDlgButtonChecked(CFrmSensorDO::Button(0, 12, 2))) << "inputs 1-8 are not on row 12";
  EXPECT_TRUE(page->IsDlgButtonChecked(CFrmSensorDO::Button(0, 2, 7)));
  QTest::mouseClick(page->GetDlgItem(CFrmSensorDO::Button(0, 12, 2)), Qt::LeftButton);
  EXPECT_TRUE(page->IsDlgButtonChecked(CFrmSensorDO::Button(0, 12, 2)));
  ASSERT_TRUE(page->SaveConfig());
  // Input 11 is bit 10, 1024. The row is rebuilt from its buttons when edited; had the old bits
  // been kept, the value would be 1279.
  EXPECT_EQ(Key("zncam12.ini", zn::key::kLink, zn::key::kSensor), "1024")
      << "input 11 added; inputs 1-8, which row 12 does not show, go with the edit";
  EXPECT_EQ(Key("zncam12.ini", zn::key::kLink, zn::key::kDO), "255") << "its outputs as shown";
  EXPECT_EQ(Key("zncam11.ini", zn::key::kLink, zn::key::kSensor), "255") << "a row not edited keeps its links";
  EXPECT_EQ(Key("zncam03.ini", zn::key::kLink, zn::key::kSensor), "255") << "a disabled camera keeps its links";
  EXPECT_EQ(Key("zndvrconf.ini", zn::key::kSensor, zn::key::kType), "1");

  // DEFAULT: the 9th enabled camera (row 9) is at column 1 again: input 9.
  page->SendCommand(CFrmSensorDO::kDefault);
  ASSERT_TRUE(page->SaveConfig());
  EXPECT_EQ(Key("zncam09.ini", zn::key::kLink, zn::key::kSensor), "256") << "input 9 alone: DEFAULT edits every row";
  EXPECT_EQ(Key("zncam09.ini", zn::key::kLink, zn::key::kDO), "1");
  EXPECT_FALSE(page->GetDlgItem(CFrmSensorDO::Button(1, 3, 0))->isEnabled());
}

TEST_F(ZnPages, SensorPageSkinnedClicksLinkOne) {
  Files files;
  // DO=4 is bit 2, so the button in column 2 of each output row starts lit.
  for (int c = 0; c < 9; ++c)
    files.push_back({"zncam0" + std::to_string(c) + ".ini", "[General]\nEnable=1\n[Link]\nDO=4\n"});
  Start(files, 4, kEditionBackup, 9);
  auto* page = Show<CFrmSensorDO>(1);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->Skinned());
  // Nine inputs do not fit in eight columns; row 8 starts at input 2 so that its last column
  // reaches input 9.
  EXPECT_EQ(page->SkinButton(0, 8, 0)->Caption(), "2") << "row 8 of a nine-camera server: inputs 2-9";
  EXPECT_FALSE(page->GetDlgItem(CFrmSensorDO::Button(1, 0, 0))->isVisible());
  // A click on an unlit button takes the link over: 32 (bit 5) is saved, not 36. A click on the
  // lit one, in row 1, removes the link and leaves 0.
  QTest::mouseClick(page->SkinButton(1, 0, 5), Qt::LeftButton);
  EXPECT_EQ(page->SkinButton(1, 0, 2)->m_bPressed, 0);
  EXPECT_EQ(page->SkinButton(1, 0, 5)->m_bPressed, 1);
  QTest::mouseClick(page->SkinButton(1, 1, 2), Qt::LeftButton);
  ASSERT_TRUE(page->SaveConfig());
  EXPECT_EQ(Key("zncam00.ini", zn::key::kLink, zn::key::kDO), "32") << "the link moved";
  EXPECT_EQ(Key("zncam01.ini", zn::key::kLink, zn::key::kDO), "0") << "the lit one clicked";
}

TEST_F(ZnPages, CameraPageEditsNamesOnly) {
  // Each file tests one case: a name longer than typing allows, a name to edit, a disabled camera,
  // and a camera with no name at all, which is shown as "Camera #" and its number from 1, and
  // saved that way.
  Start({{"zndvrconf.ini", "[General]\nCamType=2\nCamNum=8\n"},
         {"zncam00.ini", "[General]\nEnable=1\nName=Main entrance of the north wing\n[Frame]\nSize=5\n"},
         {"zncam01.ini", "[General]\nEnable=1\nName=Lobby\n[RX]\nModel=PELCO-P\n"},
         {"zncam02.ini", "[General]\nEnable=0\nName=Old\n"},
         {"zncam03.ini", "[General]\nEnable=1\n"}});
  auto* page = Show<CFrmCamRX>(0);
  ASSERT_NE(page, nullptr);
  auto* name0 = page->Item<QLineEdit>(CFrmCamRX::NameEdit(0));
  auto* name1 = page->Item<QLineEdit>(CFrmCamRX::NameEdit(1));
  EXPECT_EQ(name0->text(), "Main entrance of the north wing") << "whole, past 19";
  EXPECT_EQ(page->GetDlgItemText(CFrmCamRX::NameEdit(3)), "Camera #4");
  EXPECT_EQ(page->Item<QComboBox>(CFrmCamRX::kResolutionFirst)->currentText(), "672X280");
  EXPECT_EQ(page->Item<QComboBox>(CFrmCamRX::ModelList(1))->currentText(), "PELCO-P");
  EXPECT_FALSE(page->GetDlgItem(CFrmCamRX::NameEdit(2))->isEnabled());
  EXPECT_EQ(page->GetDlgItemText(CFrmCamRX::EnableButton(9)), "Disabled");

  // Typing: printable ASCII up to 19 characters.
  name1->setFocus();
  name1->end(false);
  QTest::keyClicks(name1, " S");
  // The character is sent as a hand-made key event that carries it as text, in the middle of the
  // typing, to show that it is dropped and the letters after it still arrive.
  QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\u00FC"));
  QApplication::sendEvent(name1, &umlaut);
  QTest::keyClicks(name1, "d 1234567890ABCDEF");
  // "Lobby Sd " is 9 characters, so the ten digits fill the field to 19 and ABCDEF is refused. The
  // limit holds for typing only: camera 0's longer name is saved whole.
  EXPECT_EQ(name1->text(), "Lobby Sd 1234567890");
  ASSERT_TRUE(page->SaveConfig());
  EXPECT_EQ(Key("zncam00.ini", zn::key::kGeneral, zn::key::kName), "Main entrance of the north wing");
  EXPECT_EQ(Key("zncam01.ini", zn::key::kGeneral, zn::key::kName), "Lobby Sd 1234567890");
  EXPECT_EQ(Key("zncam02.ini", zn::key::kGeneral, zn::key::kName), "Old") << "a disabled camera keeps its name";
  EXPECT_EQ(Key("zncam03.ini", zn::key::kGeneral, zn::key::kName), "Camera #4");
  EXPECT_EQ(Key("zncam01.ini", zn::key::kRx, zn::key::kModel), "PELCO-P");
}

}  // namespace
