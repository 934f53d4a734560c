// The layout the user chose stays when configuration mode ends without an
// upload and when the connection drops during search: live comes back in it
// with the same cameras, not in 1X1 with camera 1. After an upload live
// starts again with camera 1 alone, as the upload's end asks.
#include <gtest/gtest.h>

#include <QTest>

#include "WholeProgram.h"
#include "ui/frame/FrameTestUtil.h"

namespace {

class LayoutKept : public clienttest::WholeProgram, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    Start(GetParam(), testsim::PlannedServer());
    frame->LayoutMenu().SelectLayout(3);
    ASSERT_TRUE(testutil::WaitFor([&] { return PanesShowPictures(); }, 20000));
  }

  void ExpectThreeByThree(const char* when) {
    EXPECT_EQ(Display().Layout(), 3) << when;
    EXPECT_EQ(app->Layout(), 3) << when;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Display().LayoutPane(i).Camera(), i) << when << ", pane " << i;
    EXPECT_TRUE(frame->LayoutMenu().Button(framelogic::kBtn3X3).m_bPressed) << when;
  }
};

TEST_P(LayoutKept, LeavingConfiguration) {
  // Changes not sent (No): the layout stays.
  plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return plat::IDNO;
  });
  Unlock();
  PageBar().SetModified(true);
  boxes.clear();
  frame->RightPanel().OnExit();
  ASSERT_TRUE(WaitForMode(kScreenLive));
  EXPECT_EQ(boxes, (std::vector<std::string>{frame->Text("MESSAGE", "RightMenu_2")}));
  ExpectThreeByThree("after No");
  EXPECT_TRUE(testutil::WaitFor([&] { return PanesShowPictures(); }, 20000));
  frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/layout_kept_after_config_no_e" +
                                            std::to_string(GetParam()) + ".png"));

  // Sent (Yes): after an upload live starts again with camera 1 alone.
  plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return plat::IDYES;
  });
  Unlock();
  PageBar().SetModified(true);
  frame->RightPanel().OnExit();
  ASSERT_TRUE(WaitForMode(kScreenLive));
  EXPECT_EQ(Display().Layout(), 1);
  EXPECT_EQ(Display().LayoutPane(0).Camera(), 0);
  EXPECT_TRUE(testutil::WaitFor([&] { return !frametest::UploadRunning(*frame); }, 20000));
}

TEST_P(LayoutKept, ADropDuringSearch) {
  frame->RightPanel().MainMenu().OnSearch();
  ASSERT_TRUE(WaitForMode(kScreenSearch));
  // The grade's answer shows 2X2; the user takes 3X3 again.
  frame->LayoutMenu().SelectLayout(3);
  boxes.clear();
  sim->DropAll();
  ASSERT_TRUE(testutil::WaitFor([&] { return !boxes.empty(); }, 20000));
  EXPECT_EQ(app->ScreenMode(), kScreenLive);
  ExpectThreeByThree("after the drop");
  frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/layout_kept_after_drop_e" +
                                            std::to_string(GetParam()) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Editions, LayoutKept, testing::Values(kEditionStandard, kEditionBackup),
                         [](const testing::TestParamInfo<int>& i) { return "Edition" + std::to_string(i.param); });

}  // namespace
