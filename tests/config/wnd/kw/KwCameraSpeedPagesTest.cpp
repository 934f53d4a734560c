// The KW camera and speed pages over a host of their own: the golden round
// trip (an unedited save changes only the name shown by default, and makes
// no file), the rows' controls, the lists for all cameras and lists set by
// the page itself.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <QtTest/QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "config/wnd/kw/FrmKWCamera.h"
#include "config/wnd/kw/FrmKWMotionColor.h"
#include "config/wnd/kw/FrmKWSpeed.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/KwConfigFiles.h"
#include "support/TestUtil.h"

namespace fs = std::filesystem;

namespace {

std::string DataDir() {
  const char* src = std::getenv("DVR_SOURCE_DIR");
  return std::string(src ? src : ".") + "/tests/config/core/kw/data/roundtrip";
}

// The round trip's files: CamNum 3; camera 0 enabled with a long name,
// PreAlarm 5 and PostAlarm 12; camera 1 enabled without a name or pan/tilt
// model; camera 2 disabled; camera 3's file left over past CamNum; no others.
const char* const kRoundTripFiles[] = {"KWDVRConfig.ini", "KWDVRCam00.ini", "KWDVRCam01.ini", "KWDVRCam02.ini",
                                       "KWDVRCam03.ini"};

class TestHost : public IConfigPageHost {
 public:
  explicit TestHost(std::string folder) : m_folder(std::move(folder)) {}
  CDvrClientApp& App() override { std::abort(); }  // the two pages never ask
  DWORD VendorCode() const override { return 0; }
  std::string DataFolder() const override { return m_folder; }
  std::string Text(const std::string&, const std::string&, const std::string& def) const override { return def; }
  QWidget* MainWindow() override { return &m_window; }
  void OnLiveCameraChanged(CConfigPage&) override {}

 private:
  std::string m_folder;
  QWidget m_window;
};

// Creates a page as the page bar does; destroying its window frees it.
template <class Page>
struct PageOf {
  explicit PageOf(TestHost& host) : page(new Page(host)) {
    EXPECT_TRUE(page->Create(nullptr, nullptr, plat::WS_CHILD, QRect(16, 24, 853, 640), host.MainWindow(), 0));
    page->OnInitialUpdate();
  }
  ~PageOf() { page->DestroyWindow(); }
  Page* operator->() { return page; }
  Page* page;
};

// Picks an item of a list as the user does.
void Pick(plat::CFormView& page, UINT list, int index) {
  auto* combo = page.Item<QComboBox>(list);
  ASSERT_NE(combo, nullptr);
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

std::string ButtonText(plat::CFormView& page, UINT id) { return page.Item<QAbstractButton>(id)->text().toStdString(); }

class KwRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : kRoundTripFiles)
      fs::copy_file(DataDir() + "/in/" + f, dir.file(f), fs::copy_options::overwrite_existing);
  }
  void ExpectAsGolden() {
    for (const char* f : kRoundTripFiles) {
      const std::string got = testutil::ReadText(dir.file(f));
      const std::string want = testutil::ReadText(DataDir() + "/out/" + f);
      EXPECT_EQ(got, want) << f;
      if (got != want) testutil::WriteText(testutil::OutputDir() + "/kw-roundtrip-" + f, got);
    }
    for (int c = 4; c < kw::kCameras; ++c)
      EXPECT_FALSE(fs::exists(kw::CameraFilePath(dir.path(), c))) << "camera file " << c << " made up";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 5);
  }
  testutil::TempDir dir;
  TestHost host{dir.path()};
};

// Loaded and saved in the page bar's orders (camera first, speed last)
// without an edit: the one value written is the "Camera #2" camera 1 (no
// name) was shown with; the disabled camera and the one past CamNum keep
// their names.
TEST_F(KwRoundTrip, UneditedSaveWritesOnlyTheShownDefaultName) {
  PageOf<CFrmKWCamera> camera(host);
  PageOf<CFrmKWSpeed> speed(host);
  PageOf<CFrmKWMotionColor> motion(host);
  camera->LoadConfig();
  motion->LoadConfig();
  speed->LoadConfig();

  // What the camera page shows of the files.
  EXPECT_EQ(camera->GetDlgItemText(CFrmKWCamera::kCameraTypeText), "PAL");
  EXPECT_EQ(camera->GetDlgItemText(CFrmKWCamera::kNameEdits[0]), "Front gate camera o") << "what the box takes";
  EXPECT_EQ(camera->GetDlgItemText(CFrmKWCamera::kNameEdits[1]), "Camera #2");
  EXPECT_EQ(ButtonText(*camera.page, CFrmKWCamera::kPtzButtons[0]), "PELCO-D");
  EXPECT_EQ(ButtonText(*camera.page, CFrmKWCamera::kPtzButtons[1]), "") << "no Model key";
  EXPECT_EQ(ButtonText(*camera.page, CFrmKWCamera::kPtzButtons[2]), "NONE") << "disabled";
  EXPECT_EQ(ButtonText(*camera.page, CFrmKWCamera::kResolutionButtons[0]), "VGA");
  EXPECT_EQ(ButtonText(*camera.page, CFrmKWCamera::kResolutionButtons[2]), "CIF") << "Image Size 4, disabled";
  EXPECT_EQ(ButtonText(*camera.page, CFrmKWCamera::kResolutionButtons[3]), "") << "past CamNum";
  EXPECT_EQ(ButtonText(*camera.page, CFrmKWCamera::kEnableButtons[0]), "Enabled");
  EXPECT_EQ(ButtonText(*camera.page, CFrmKWCamera::kEnableButtons[2]), "Disabled");
  EXPECT_EQ(ButtonText(*camera.page, CFrmKWCamera::kEnableButtons[3]), "NONE");
  EXPECT_TRUE(camera->IsDlgButtonChecked(CFrmKWCamera::kEnableButtons[3]));
  EXPECT_EQ(camera->GetCurSel(CFrmKWCamera::kAudioLists[0]), 1);
  EXPECT_EQ(camera->GetCurSel(CFrmKWCamera::kAudioLists[1]), -1) << "Audio Enable 3";
  EXPECT_EQ(camera->GetItemCount(CFrmKWCamera::kAudioLists[1]), 2);
  EXPECT_EQ(camera->GetItemCount(CFrmKWCamera::kAudioLists[3]), 0);
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(camera->GetDlgItem(CFrmKWCamera::kNameEdits[c])->isEnabled(), c < 2) << c;
    EXPECT_FALSE(camera->GetDlgItem(CFrmKWCamera::kAudioLists[c])->isEnabled()) << c;
    EXPECT_FALSE(camera->GetDlgItem(CFrmKWCamera::kResolutionButtons[c])->isEnabled()) << c;
  }
  // And the speed page.
  EXPECT_EQ(ButtonText(*speed.page, CFrmKWSpeed::kQualityButtons[0]), "HIGH");
  EXPECT_EQ(ButtonText(*speed.page, CFrmKWSpeed::kQualityButtons[1]), "") << "80";
  EXPECT_EQ(ButtonText(*speed.page, CFrmKWSpeed::kFirstStepButton + 0), "STEP6(MIN)");
  EXPECT_EQ(ButtonText(*speed.page, CFrmKWSpeed::kFirstStepButton + 2), "") << "FPS 7";
  EXPECT_EQ(speed->GetCurSel(CFrmKWSpeed::kPreLists[0]), -1) << "PreAlarm 5";
  EXPECT_EQ(speed->GetCurSel(CFrmKWSpeed::kFirstPostList + 0), 0) << "PostAlarm 12";
  EXPECT_EQ(speed->GetCurSel(CFrmKWSpeed::kFirstPostList + 1), 6);
  EXPECT_TRUE(speed->GetDlgItem(CFrmKWSpeed::kPreLists[1])->isEnabled());
  EXPECT_FALSE(speed->GetDlgItem(CFrmKWSpeed::kPreLists[2])->isEnabled()) << "disabled";
  EXPECT_FALSE(speed->GetDlgItem(CFrmKWSpeed::kPreLists[3])->isEnabled()) << "past CamNum";
  EXPECT_EQ(speed->GetCurSel(CFrmKWSpeed::kPreLists[3]), -1);
  EXPECT_EQ(speed->GetCurSel(CFrmKWSpeed::kFirstPostList + 3), -1);

  // And the motion page: camera 0's three cells, sensitivity 7 as Low, outputs 1 and 3.
  EXPECT_EQ(motion->CurrentCamera(), 0);
  EXPECT_EQ(motion->Method(), kw::KwMotionForm::kUserRegion);
  EXPECT_EQ(motion->Form().WatchedCount(0), 3);
  EXPECT_EQ(motion->GetCurSel(CFrmKWMotionColor::kSensitivityList), 0);
  EXPECT_TRUE(motion->IsDlgButtonChecked(CFrmKWMotionColor::kAlarmButtons[2]));

  ASSERT_TRUE(camera->SaveConfig());
  ASSERT_TRUE(motion->SaveConfig());
  ASSERT_TRUE(speed->SaveConfig());
  ExpectAsGolden();
}

// A name typed into the box replaces the long one; the others stay.
TEST_F(KwRoundTrip, TypedNamesOnly) {
  PageOf<CFrmKWCamera> camera(host);
  camera->LoadConfig();
  auto* name = camera->Item<QLineEdit>(CFrmKWCamera::kNameEdits[1]);
  name->selectAll();
  QTest::keyClicks(name, "Back door and the whole yard");
  EXPECT_EQ(name->text().toStdString(), "Back door and the w");
  ASSERT_TRUE(camera->SaveConfig());
  plat::ProfileBatch b;
  EXPECT_EQ(b.GetString(kw::key::kGeneral, kw::key::kName, "", dir.file("KWDVRCam00.ini")),
            "Front gate camera over the drive");
  EXPECT_EQ(b.GetString(kw::key::kGeneral, kw::key::kName, "", dir.file("KWDVRCam01.ini")), "Back door and the w");
}

// The lists for all cameras set every row and go back to no selection; a
// list set by the page, or left without a selection, changes nothing.
TEST_F(KwRoundTrip, ListsForAllCamerasAndSelectionsByCode) {
  PageOf<CFrmKWSpeed> speed(host);
  speed->LoadConfig();
  EXPECT_EQ(speed->GetItemCount(CFrmKWSpeed::kAllPre), 4);
  EXPECT_EQ(speed->GetItemCount(CFrmKWSpeed::kAllPost), 7);
  EXPECT_EQ(speed->Item<QComboBox>(CFrmKWSpeed::kAllPost)->itemText(6).toStdString(), "5 MIN");
  EXPECT_EQ(speed->Item<QComboBox>(CFrmKWSpeed::kPreLists[15])->itemText(2).toStdString(), "MIDDLE TERM");

  Pick(*speed.page, CFrmKWSpeed::kAllPost, 6);
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(speed->GetCurSel(CFrmKWSpeed::kFirstPostList + static_cast<UINT>(c)), 6) << c;
    EXPECT_EQ(speed->Form().PostAlarm(c), 300) << c;
  }
  EXPECT_EQ(speed->GetCurSel(CFrmKWSpeed::kAllPost), -1);
  Pick(*speed.page, CFrmKWSpeed::kAllPre, 2);
  EXPECT_EQ(speed->GetCurSel(CFrmKWSpeed::kAllPre), -1);
  EXPECT_EQ(speed->Form().PreAlarm(2), 2) << "disabled cameras' values too";

  // The handlers on lists without a selection: nothing becomes -1.
  speed->SetCurSel(CFrmKWSpeed::kFirstPostList + 0, -1);
  speed->SetCurSel(CFrmKWSpeed::kPreLists[0], -1);
  speed->OnPostChanged(0);
  speed->OnPreChanged(0);
  speed->OnAllPost();
  speed->OnAllPre();
  EXPECT_EQ(speed->Form().PostAlarm(0), 300);
  EXPECT_EQ(speed->Form().PreAlarm(0), 2);
  // A list the page sets calls no handler.
  speed->SetCurSel(CFrmKWSpeed::kFirstPostList + 1, 0);
  EXPECT_EQ(speed->Form().PostAlarm(1), 300);
  // The user's pick does.
  Pick(*speed.page, CFrmKWSpeed::kFirstPostList + 1, 1);
  Pick(*speed.page, CFrmKWSpeed::kPreLists[1], 3);
  EXPECT_EQ(speed->Form().PostAlarm(1), 15);
  EXPECT_EQ(speed->Form().PreAlarm(1), 3);

  ASSERT_TRUE(speed->SaveConfig());
  plat::ProfileBatch b;
  EXPECT_EQ(b.GetString(kw::key::kGeneral, kw::key::kPostAlarm, "", dir.file("KWDVRCam00.ini")), "300");
  EXPECT_EQ(b.GetString(kw::key::kGeneral, kw::key::kPreAlarm, "", dir.file("KWDVRCam00.ini")), "2");
  EXPECT_EQ(b.GetString(kw::key::kGeneral, kw::key::kPostAlarm, "", dir.file("KWDVRCam01.ini")), "15");
  EXPECT_EQ(b.GetString(kw::key::kGeneral, kw::key::kPostAlarm, "", dir.file("KWDVRCam02.ini")), "12") << "disabled";
  EXPECT_EQ(b.GetString(kw::key::kGeneral, kw::key::kPostAlarm, "", dir.file("KWDVRCam03.ini")), "45") << "past CamNum";
}

}  // namespace
