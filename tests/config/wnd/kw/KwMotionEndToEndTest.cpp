// The KW motion page in the client as the program puts it together, against
// the simulator on 127.0.0.1: the live picture under the cells, three cells
// on camera 1 given to every camera, Yes; the uploaded camera files hold
// exactly those cells, and the client started again shows them. Screenshots
// in editions 0 and 3.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QtTest/QTest>

#include "config/wnd/ConfigEndToEndHarness.h"
#include "config/wnd/ConfigMenuPanel.h"
#include "config/wnd/FrmPassword.h"
#include "config/wnd/kw/FrmKWMotionColor.h"
#include "config/wnd/kw/KwPages.h"
#include "platform/PrivateProfile.h"
#include "platform/Registry.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/KwConfigFiles.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"
#include "ui/frame/MainFrame.h"
#include "ui/video/DisplayWnd.h"

namespace {

using Form = kw::KwMotionForm;

// The profile reader works on files, so the uploaded bytes are written to path first; the caller's
// later reads of path rely on that. A failed read is reported without stopping, because a fatal
// gtest check cannot stand in a function that returns a value.
kw::MDBlock Block(const std::vector<uint8_t>& file, int camera, const std::string& path) {
  testutil::WriteBytes(path, file);
  std::array<uint8_t, kw::MDBlock::kSize> bytes{};
  plat::ProfileBatch batch;
  EXPECT_TRUE(batch.GetStruct(kw::key::kMotion, kw::key::kMDBlock, bytes.data(), kw::MDBlock::kSize, path)) << camera;
  return kw::MDBlock::Unpack(bytes);
}

class KwMotionLive : public testing::TestWithParam<int>, protected configtest::ConfigEndToEnd {
 protected:
  void Start(int vendor) {
    // The callback puts the KW pages into the factory. The test parameter arrives here as the
    // edition number.
    StartAll(
        kModelKW, kCameras, "KW DVR", [&] { RegisterKwPages(factory); }, vendor);
  }
  void TearDown() override { TearDownAll(); }

  // Unlocks configuration mode and shows the motion page.
  CFrmKWMotionColor* MotionPage() {
    // Each step that fails returns null, so the test's own fatal check can stop it. The cast gives
    // null as well when page 5 is of another class, such as a placeholder.
    Unlock();
    if (bar().CurrentPage() != 0) return nullptr;
    ShowPage(5);
    if (bar().CurrentPage() != 5) return nullptr;
    return dynamic_cast<CFrmKWMotionColor*>(bar().Page(5));
  }
  void Press(CFrmKWMotionColor& page, UINT id) { QTest::mouseClick(page.Item<QPushButton>(id), Qt::LeftButton); }
  void ClickCell(CFrmKWMotionColor& page, int column, int row) {
    // BlockRect takes the column first, while a file entry counts rows first, as 12 x row +
    // column.
    QTest::mouseClick(page.Grid(), Qt::LeftButton, {}, page.Grid()->BlockRect(column, row).center());
  }
  bool WaitForPicture(CFrmKWMotionColor& page) {
    return testutil::WaitFor([&] { return !page.LivePicture().isNull(); }, 15000);
  }
  void Screen(const std::string& name) { Screenshot(name + ".png"); }

  static constexpr int kCameras = 4;
};

TEST_P(KwMotionLive, ThreeCellsForEveryCameraAndBack) {
  const int vendor = GetParam();
  const std::string ed = "_vendor" + std::to_string(vendor);
  Start(vendor);
  CFrmKWMotionColor* page = MotionPage();
  ASSERT_NE(page, nullptr) << "the program's page replaces the placeholder";

  // Camera 0: every cell, live.
  EXPECT_EQ(page->CurrentCamera(), 0);
  EXPECT_EQ(page->Method(), Form::kFullRegion);
  EXPECT_EQ(page->GetCurSel(CFrmKWMotionColor::kSensitivityList), 0);
  ASSERT_TRUE(WaitForPicture(*page)) << "no live picture of camera 0";
  Screen("kw_motion_full" + ed);

  // Camera 1: the simulator's three cells, outputs 1 and 3.
  Press(*page, CFrmKWMotionColor::kFirstCamera + 1);
  ASSERT_EQ(page->CurrentCamera(), 1);
  EXPECT_EQ(page->Method(), Form::kUserRegion);
  EXPECT_TRUE(page->GetDlgItem(CFrmKWMotionColor::kReset)->isEnabled());
  // Column 3, row 2 is entry 12 x 2 + 3 = 27 of the camera's cell block.
  EXPECT_EQ(page->Grid()->Block(3, 2), 1);
  EXPECT_EQ(page->Form().WatchedCount(1), 3);
  // Outputs 1 and 3 are bits 0 and 2, so the mask is 1 + 4 = 5. Nothing below edits it, and Apply
  // to All must carry that 5 into each uploaded file.
  EXPECT_TRUE(page->IsDlgButtonChecked(CFrmKWMotionColor::kAlarmButtons[0]));
  EXPECT_FALSE(page->IsDlgButtonChecked(CFrmKWMotionColor::kAlarmButtons[1]));
  EXPECT_TRUE(page->IsDlgButtonChecked(CFrmKWMotionColor::kAlarmButtons[2]));
  EXPECT_EQ(page->GetCurSel(CFrmKWMotionColor::kSensitivityList), 1);
  EXPECT_FALSE(page->GetDlgItem(CFrmKWMotionColor::kFirstCamera + 2)->isEnabled()) << "the disabled camera";

  // Three other cells, then Apply to All.
  Press(*page, CFrmKWMotionColor::kReset);
  // A click toggles its cell, so the three marks are exact only because Reset has emptied the grid
  // before them.
  ClickCell(*page, 2, 1);
  ClickCell(*page, 5, 4);
  ClickCell(*page, 9, 6);
  ASSERT_TRUE(WaitForPicture(*page)) << "no live picture of camera 1";
  // The condition cannot come true, so this is a plain wait of 300 ms before the screenshot.
  testutil::WaitFor([] { return false; }, 300);
  Screen("kw_motion" + ed);
  Press(*page, CFrmKWMotionColor::kApplyAll);

  // Yes: the set goes out.
  ASSERT_TRUE(LeaveAndWaitForUploads());
  const auto uploads = sim->Config().Uploads();
  // Three files come ahead of the cameras in the set, so 4 cameras make 7 uploads and camera c is
  // upload 3 + c.
  ASSERT_EQ(uploads.size(), static_cast<size_t>(kCameras + 3));
  EXPECT_EQ(sim->Config().MalformedUploads(), 0);
  kw::MDBlock want;
  // The clicks at (2,1), (5,4) and (9,6) become entries 14, 53 and 81.
  for (int entry : {1 * 12 + 2, 4 * 12 + 5, 6 * 12 + 9}) want.cell[static_cast<size_t>(entry)] = 1;
  for (int c = 0; c < kCameras; ++c) {
    const std::string path = dir.file("up_cam" + std::to_string(c) + ".ini");
    // Block must run before the reads below, since it is what writes the file at path.
    EXPECT_EQ(Block(uploads[static_cast<size_t>(3 + c)].data, c, path).cell, want.cell) << c;
    plat::ProfileBatch up;
    // Camera 1's list stood at item 1, which is the value 5, and was not touched.
    EXPECT_EQ(up.GetString(kw::key::kMotion, kw::key::kSensitivity, "", path), "5") << c;
    EXPECT_EQ(up.GetString(kw::key::kMotion, kw::key::kRelatedAlarm, "", path), "5") << c;
  }
  EXPECT_EQ(boxes.size(), 1u) << "only the question to leave";

  // Started again: the downloaded files show the cells.
  StopClient();
  StartClient();
  // The page seen before went with the stopped client, so the pointer has to be fetched anew.
  page = MotionPage();
  ASSERT_NE(page, nullptr);
  Press(*page, CFrmKWMotionColor::kFirstCamera + 3);
  EXPECT_EQ(page->Method(), Form::kUserRegion);
  // All 108 cells are compared, so a mark too many fails as surely as one missing.
  for (int col = 0; col < 12; ++col)
    for (int row = 0; row < 9; ++row)
      EXPECT_EQ(page->Grid()->Block(col, row), want.cell[static_cast<size_t>(12 * row + col)]) << col << "," << row;
  ASSERT_TRUE(WaitForPicture(*page)) << "no live picture of camera 3";
  Screen("kw_motion_reconnected" + ed);
}

INSTANTIATE_TEST_SUITE_P(Vendors, KwMotionLive, testing::Values(0, 3),
                         [](const testing::TestParamInfo<int>& p) { return "Vendor" + std::to_string(p.param); });

}  // namespace
