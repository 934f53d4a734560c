// The LX camera page in the real page bar over files of our own: the camera
// list, the name box (spaces go, the file gets the joined name), sizes,
// methods and the toggle by camera, the sensitivity taken from every move,
// regions drawn over the picture and saved in frame-size coordinates, a
// server without cameras, and a screenshot.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest/QTest>

#include "config/wnd/ConfigPagesTestUtil.h"
#include "config/wnd/lx/FrmLXCamera.h"
#include "config/wnd/lx/LxPages.h"
#include "platform/wnd/MessageBox.h"
#include "protocol/DvrTypes.h"
#include "support/ServerInfoSetup.h"
#include "support/TestUtil.h"

namespace {

// Numeric values are hex bytes, low byte first, with a closing checksum byte that is the sum of
// the others modulo 256. CameraCount=0300000003 is thus the 32-bit number 3 followed by checksum
// 03; change a digit and the last byte has to follow.
const char* const kMain = "[General]\nCameraCount=0300000003\nCameraType=010001\n[Hardware]\nHWModel=0202\n";
// rect00 holds left, top, right and bottom as 32-bit numbers: 0A, 14, 32 and 3C are 10, 20, 50 and
// 60, and their sum 140 gives the checksum 8C. rect01 is 100, 50, 300, 200; its bytes add up to
// 0x18B, which leaves 8B.
const char* const kCam00 =
    "[Camera]\nCamName=Loading Bay\nCamEnable=0100000001\n[Audio]\nAudioEnable=0100000001\n"
    "[Image]\nFrameSize=352x232\n[Motion]\nArea Count=020002\n"
    "rect00=0A00000014000000320000003C0000008C\nrect01=64000000320000002C010000C80000008B\n"
    "Motion Sensitivity=050005\n";
// The one rectangle is 0, 0, 0x2C0, 0x1D0, which is 704x464 and equal to FrameSize, so the page
// shows it as a full region. Sensitivity 0C is 12, above the 10 at which the slider shows it.
const char* const kCam01 =
    "[Camera]\nCamName=Gate\n[Image]\nFrameSize=704x464\n[Motion]\nArea Count=010001\n"
    "rect00=0000000000000000C0020000D001000093\nMotion Sensitivity=0C000C\n";
// With no [Motion] section this camera covers the defaults: no rectangles, add mode and the slider
// at 1.
const char* const kCam02 = "[Camera]\nCamName=Yard\n[Image]\nFrameSize=704x232\n";

// Each test calls Start, works the page through its controls by id, and then looks at the page's
// model or at the files after SaveConfig. The files go through the whole path of connect,
// configuration panel and password before the page exists.
class LxCameraPage : public testing::Test {
 protected:
  // The order matters: the pages are registered before the environment is built from the factory,
  // and the LX model and hardware model are set before OnConfig opens the page bar. Page 0 can be
  // fetched once the password has been accepted.
  void Start(const std::string& main = kMain) {
    RegisterLxPages(factory);
    env = std::make_unique<frametest::FrameEnv>(
        0, configtest::PartsWithPageBar(factory), "",
        std::vector<std::pair<std::string, std::string>>{
            {"DVRConfig.ini", main}, {"DVRCam00.ini", kCam00}, {"DVRCam01.ini", kCam01}, {"DVRCam02.ini", kCam02}});
    ASSERT_TRUE(env->created);
    env->Connect(3, kModelLX);
    testutil::ChangeServerInfo(env->app->Server(), [](CServerInfoBuilder& b) { b.SetHardwareModel(2); });
    env->frame->RightPanel().MainMenu().OnConfig();
    configtest::Bar(*env).OnPasswordAccepted();
    page = dynamic_cast<CFrmLXCamera*>(configtest::Bar(*env).Page(0));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());
    // Message boxes are answered with OK at once and their texts kept, so a test can count them
    // and nothing waits for a user.
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return plat::IDOK;
    });
  }
  // The handler captures the fixture, so it has to go before the fixture is destroyed.
  void TearDown() override { plat::SetMessageBoxHandler(nullptr); }
  template <class T>
  T* item(UINT id) {
    return page->Item<T>(id);
  }
  std::string File(const std::string& name) {
    auto b = testutil::ReadBytes(env->data.file(name));
    return std::string(b.begin(), b.end());
  }
  // Setting the index from code does not count as a user's choice in the list, so the selection
  // command is sent to the page by hand.
  void Pick(int camera) {
    item<QComboBox>(CFrmLXCamera::kCameraList)->setCurrentIndex(camera);
    page->SendCommand(CFrmLXCamera::kCameraList, plat::CBN_SELCHANGE);
  }
  // The caption tells the mode: "Add" while new regions are drawn, "Move/Size" otherwise.
  std::string Toggle() { return item<QPushButton>(CFrmLXCamera::kMoveSizeToggle)->text().toStdString(); }

  // Declared before env and so destroyed after it, since the environment is built from this
  // factory.
  CConfigPageFactory factory;
  std::vector<std::string> boxes;
  std::unique_ptr<frametest::FrameEnv> env;
  // Borrowed from the page bar, never deleted here, and valid only as long as env lives.
  CFrmLXCamera* page = nullptr;
};

TEST_F(LxCameraPage, ShowsEachCameraAndChangesNothingByShowing) {
  Start();
  auto* list = item<QComboBox>(CFrmLXCamera::kCameraList);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->itemText(2), "03");
  EXPECT_EQ(page->CurrentCamera(), 0);
  EXPECT_EQ(page->LiveCamera(), 0);
  EXPECT_EQ(env->app->Shown().PageCamera(), 0);

  struct Row {
    int camera;
    const char* name;
    const char* size;
    bool full;
    const char* toggle;
    bool toggleOn;
    int slider;
    bool windowOn;
    // File rectangles scaled from the frame size to the 362x274 window, fractions dropped. For
    // camera 0 (352x232), left 10 * 362 / 352 = 10.3 gives 10 and bottom 60 * 274 / 232 = 70.9
    // gives 70.
    std::vector<MDRect> shown;  // in the window's pixels
  } rows[] = {
      {0, "Loading Bay", "352x240", false, "Move/Size", true, 5, true, {{10, 23, 51, 70}, {102, 59, 308, 236}}},
      {1, "Gate", "704x480", true, "Move/Size", false, 10, false, {{0, 0, 362, 274}}},
      {2, "Yard", "704x240", false, "Add", true, 1, true, {}},
      {0, "Loading Bay", "352x240", false, "Move/Size", true, 5, true, {{10, 23, 51, 70}, {102, 59, 308, 236}}}};
  // Camera 0 comes first and last, so anything left over from cameras 1 and 2, such as add mode or
  // a disabled window, would show in the last row.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.camera);
    Pick(r.camera);
    EXPECT_EQ(page->CurrentCamera(), r.camera);
    EXPECT_EQ(page->LiveCamera(), r.camera);
    EXPECT_EQ(item<QLineEdit>(CFrmLXCamera::kNameBox)->text().toStdString(), r.name);
    EXPECT_EQ(item<QComboBox>(CFrmLXCamera::kSizeList)->currentText().toStdString(), r.size);
    EXPECT_EQ(item<QRadioButton>(CFrmLXCamera::kFullRegion)->isChecked(), r.full);
    EXPECT_EQ(item<QRadioButton>(CFrmLXCamera::kUserRegion)->isChecked(), !r.full);
    EXPECT_EQ(Toggle(), r.toggle);
    EXPECT_EQ(item<QPushButton>(CFrmLXCamera::kMoveSizeToggle)->isEnabled(), r.toggleOn);
    EXPECT_EQ(item<QSlider>(CFrmLXCamera::kSensitivitySlider)->value(), r.slider);
    EXPECT_TRUE(page->Picture()->Picture().isNull()) << "no picture of another camera";
    EXPECT_EQ(page->Regions()->isEnabled(), r.windowOn);
    EXPECT_EQ(page->Regions()->AddMode(), page->AddMode());
    EXPECT_EQ(page->Regions()->Model().ClientRects(), r.shown);
  }
  // Two values are shown differently from what the files hold: 232 and 464 lines appear as 240 and
  // 480, and sensitivity 12 as 10. Saving must not write the shown forms back.
  ASSERT_TRUE(page->SaveConfig());
  EXPECT_EQ(File("DVRCam00.ini"), kCam00);
  EXPECT_EQ(File("DVRCam01.ini"), kCam01);
  EXPECT_EQ(File("DVRCam02.ini"), kCam02);
}

TEST_F(LxCameraPage, TypedNamesLoseTheirSpaces) {
  Start();
  auto* box = item<QLineEdit>(CFrmLXCamera::kNameBox);
  box->selectAll();
  QTest::keyClicks(box, "Front Door");
  EXPECT_EQ(box->text(), "FrontDoor");
  // Outside printable ASCII: refused.
  QKeyEvent accent(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\xC3\xA9"));
  // The event carries key code 0 and only a text, so the box has to decide by the character
  // itself.
  QApplication::sendEvent(box, &accent);
  QTest::keyClicks(box, "!");
  EXPECT_EQ(box->text(), "FrontDoor!");
  // setText bypasses the key filter, so this text keeps its spaces in the box. The limit of 20 is
  // applied before the spaces go: "This name is longer " is 20 characters and becomes
  // "Thisnameislonger". The other order would have kept "than" as well.
  box->setText("This name is longer than twenty");
  // Camera 2 is the one shown at the save, yet the name has to land in camera 0's file and leave
  // camera 2's alone.
  Pick(2);
  ASSERT_TRUE(page->SaveConfig());
  EXPECT_NE(File("DVRCam00.ini").find("CamName=Thisnameislonger\n"), std::string::npos) << "20 typed";
  EXPECT_EQ(File("DVRCam02.ini"), kCam02);
}

TEST_F(LxCameraPage, MethodsResetAndSensitivity) {
  Start();
  auto* slider = item<QSlider>(CFrmLXCamera::kSensitivitySlider);
  // Every user move counts, keys included.
  slider->setFocus();
  // One step to the right from the 5 in the file.
  QTest::keyClick(slider, Qt::Key_Right);
  EXPECT_EQ(page->Model().Camera(0).sensitivity.value, 6);

  // Camera 1: full region; User Region clears it into add mode, a second
  // click changes nothing, Full Region brings the frame-size rectangle back.
  Pick(1);
  EXPECT_EQ(page->Model().Camera(1).sensitivity.value, 12) << "shown at 10, kept";
  item<QRadioButton>(CFrmLXCamera::kUserRegion)->click();
  EXPECT_TRUE(page->Model().Camera(1).rects.empty());
  EXPECT_TRUE(page->AddMode());
  EXPECT_EQ(Toggle(), "Add");
  item<QRadioButton>(CFrmLXCamera::kUserRegion)->click();
  EXPECT_TRUE(page->AddMode());
  item<QRadioButton>(CFrmLXCamera::kFullRegion)->click();
  // The rectangle takes the file's 464 lines, not the 480 in the size list; otherwise the file
  // could not come out unchanged below.
  EXPECT_EQ(page->Model().Camera(1).rects, (std::vector<MDRect>{{0, 0, 704, 464}}));
  EXPECT_FALSE(item<QPushButton>(CFrmLXCamera::kMoveSizeToggle)->isEnabled());

  // Reset on camera 0: user defined, no rectangle, add mode.
  Pick(0);
  // Camera 0 still has its two rectangles, so showing it starts in move/size mode.
  EXPECT_FALSE(page->AddMode());
  item<QPushButton>(CFrmLXCamera::kReset)->click();
  EXPECT_TRUE(page->Model().Camera(0).rects.empty());
  EXPECT_TRUE(page->AddMode());
  // The toggle leaves add mode even though no rectangle exists to move.
  item<QPushButton>(CFrmLXCamera::kMoveSizeToggle)->click();
  EXPECT_FALSE(page->AddMode());
  EXPECT_EQ(Toggle(), "Move/Size");

  ASSERT_TRUE(page->SaveConfig());
  EXPECT_NE(File("DVRCam00.ini").find("Area Count=000000\n"), std::string::npos);
  EXPECT_NE(File("DVRCam00.ini").find("Motion Sensitivity=060006\n"), std::string::npos);
  EXPECT_EQ(File("DVRCam01.ini"), kCam01) << "a full region again, as read";
}

// Follows a region from mouse positions in the window to the hex digits in the file, and checks
// the limit of five regions on the way.
TEST_F(LxCameraPage, ARegionDrawnOverThePictureIsSavedInFrameSizeCoordinates) {
  Start();
  auto* box = item<QLineEdit>(CFrmLXCamera::kNameBox);
  box->selectAll();
  QTest::keyClicks(box, "Front Door");
  item<QSlider>(CFrmLXCamera::kSensitivitySlider)->setValue(7);
  item<QPushButton>(CFrmLXCamera::kReset)->click();
  // Dragged from the lower right to the upper left, so the corners must be put in order before the
  // rectangle is stored.
  QTest::mousePress(page->Regions(), Qt::LeftButton, {}, {100, 80});
  QTest::mouseMove(page->Regions(), {70, 55});
  QTest::mouseMove(page->Regions(), {40, 30});
  QTest::mouseRelease(page->Regions(), Qt::LeftButton, {}, {40, 30});
  // A sixth is refused in add mode with the language file's text.
  for (int i = 0; i < 5; ++i) QTest::mouseClick(page->Regions(), Qt::LeftButton, {}, {200 + 20 * i, 200});
  // The drag made one region and the first four clicks one each; the fifth click is the sixth
  // region and raises the single message box.
  EXPECT_EQ(page->Model().Camera(0).rects.size(), 5u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], env->frame->Text("MESSAGE", "MDWnd_1"));
  item<QPushButton>(CFrmLXCamera::kMoveSizeToggle)->click();
  EXPECT_FALSE(page->Regions()->AddMode());

  // Keep the drawn one only: Reset and draw again.
  item<QPushButton>(CFrmLXCamera::kReset)->click();
  QTest::mousePress(page->Regions(), Qt::LeftButton, {}, {100, 80});
  QTest::mouseMove(page->Regions(), {40, 30});
  QTest::mouseRelease(page->Regions(), Qt::LeftButton, {}, {40, 30});
  ASSERT_TRUE(page->SaveConfig());
  // The expected file is the served one with four values replaced, so a change to any other line
  // fails the test. The rect01 line stays although the count drops to 1.
  std::string cam00 = kCam00;
  cam00.replace(cam00.find("CamName=Loading Bay"), 19, "CamName=FrontDoor");
  cam00.replace(cam00.find("Area Count=020002"), 17, "Area Count=010001");
  // Window 40, 30, 100, 80 scaled back to 352x232 with fractions dropped: 40 * 352 / 362 = 38
  // (26), 30 * 232 / 274 = 25 (19), 100 * 352 / 362 = 97 (61), 80 * 232 / 274 = 67 (43). The bytes
  // add up to 227, checksum E3.
  cam00.replace(cam00.find("rect00=0A00000014000000320000003C0000008C"), 41,
                "rect00=26000000190000006100000043000000E3");
  cam00.replace(cam00.find("Motion Sensitivity=050005"), 25, "Motion Sensitivity=070007");
  EXPECT_EQ(File("DVRCam00.ini"), cam00);
}

TEST_F(LxCameraPage, AServerWithoutCamerasShowsNone) {
  // The three camera files are still served; the count of 0 alone decides that none is listed.
  Start("[General]\nCameraCount=0000000000\n");
  EXPECT_EQ(item<QComboBox>(CFrmLXCamera::kCameraList)->count(), 0);
  EXPECT_EQ(page->CurrentCamera(), -1);
  EXPECT_EQ(page->LiveCamera(), -1);
  EXPECT_FALSE(item<QLineEdit>(CFrmLXCamera::kNameBox)->isEnabled());
  EXPECT_FALSE(item<QPushButton>(CFrmLXCamera::kApplyToAll)->isEnabled());
  // Sent straight to the page, past the disabled button, to show that the handler copes with no
  // current camera.
  page->SendCommand(CFrmLXCamera::kApplyToAll);
  ASSERT_TRUE(page->SaveConfig());
}

TEST_F(LxCameraPage, Screenshot) {
  Start();
  QImage picture(352, 240, QImage::Format_RGB888);
  picture.fill(QColor(40, 90, 60));
  page->DrawLiveImage(picture);
  env->frame->repaint();
  ASSERT_TRUE(env->frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/lx_camera_page.png")));
  auto* list = item<QComboBox>(CFrmLXCamera::kCameraList);
  list->showPopup();
  // The open list is a window of its own and not part of the frame's picture, so it is grabbed
  // separately while it is shown.
  QWidget* popup = list->view()->window();
  ASSERT_TRUE(popup->grab().save(QString::fromStdString(testutil::OutputDir() + "/lx_camera_list.png")));
  list->hidePopup();
}

}  // namespace
