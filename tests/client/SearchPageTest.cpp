// Search opens with the first page of cameras whatever page live showed, and
// the buttons say so: after paging live (the channel panel's next page in the
// common edition, the 2X2 B page button in the backup edition), SEARCH, a
// day, a minute and OK, the panes play cameras 1 to 4 and exactly their
// channel buttons (and in the backup edition the 2X2 A page button) are lit.
#include <gtest/gtest.h>

#include <QTest>
#include <string>

#include "WholeProgram.h"

namespace {

using testsim::kYesterday;

class SearchPage : public clienttest::WholeProgram, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override { Start(GetParam(), testsim::PlannedServer()); }

  bool Backup() const { return GetParam() == kEditionBackup; }

  // The buttons that light the page whose first camera is first.
  void ExpectButtonsLightPage(int first, const char* when) {
    SCOPED_TRACE(when);
    for (int c = 0; c < 16; ++c)
      EXPECT_EQ(frame->ChannelPanel().Button(c).m_bPressed != 0, c >= first && c < first + 4) << "button " << c + 1;
    if (!Backup()) return;
    for (int p = 0; p < 4; ++p)
      EXPECT_EQ(frame->LayoutMenu().Button(framelogic::kBtn2X2A + p).m_bPressed != 0, p * 4 == first)
          << "page button " << p;
  }

  // Local time of day in milliseconds of pane i's picture of yesterday; -1
  // without one, -2 on another day.
  int64_t PaneTime(int i) {
    CVideoPane& p = Display().LayoutPane(i);
    if (!p.HasPicture()) return -1;
    const std::time_t t = static_cast<std::time_t>(p.PictureTime());
    std::tm tm{};
    localtime_r(&t, &tm);
    if (tm.tm_mday != kYesterday.day) return -2;
    return ((tm.tm_hour * 60 + tm.tm_min) * 60 + tm.tm_sec) * 1000LL;
  }
};

TEST_P(SearchPage, SearchPlaysThePageItsButtonsLight) {
  ASSERT_EQ(Display().Layout(), 2);
  // Live, second page: cameras 5 to 8.
  if (Backup())
    QTest::mouseClick(&frame->LayoutMenu().Button(framelogic::kBtn2X2A + 1), Qt::LeftButton);
  else
    QTest::mouseClick(&frame->ChannelPanel().NextButton(), Qt::LeftButton);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(Display().PaneCamera(i), 4 + i);
  ASSERT_TRUE(testutil::WaitFor(
      [&] {
        for (int i = 0; i < 4; ++i)
          if (Display().LayoutPane(i).Camera() != 4 + i || !Display().LayoutPane(i).HasPicture()) return false;
        return true;
      },
      20000));
  ExpectButtonsLightPage(4, "live");

  // SEARCH, yesterday, 13:05, OK.
  frame->RightPanel().MainMenu().OnSearch();
  ASSERT_TRUE(WaitForMode(kScreenSearch));
  ASSERT_TRUE(testutil::WaitFor([&] { return sim->Search().GetCounters().monthMaps >= 2; }, 10000));
  Calendar().OnMonthDown();
  Calendar().OnMonthUp();
  ASSERT_TRUE(testutil::WaitFor([&] { return views->HasRecords(CSearchViews::kPanel, kYesterday.day); }, 10000));
  const calendar::Corner corner = Calendar().Grid().corners[kYesterday.day - 1];
  ASSERT_TRUE(Calendar().OnDayClick(corner.x + 8, corner.y + 10));
  CDlgSearchTime& tb = Calendar().TimeBar();
  ASSERT_TRUE(testutil::WaitFor([&] { return tb.OkButton().m_bEnabled != 0; }, 10000));
  tb.SetChosenTime(13, 5);
  tb.OnOK();
  const int64_t at1305 = (13 * 60 + 5) * 60000LL;
  ASSERT_TRUE(testutil::WaitFor(
      [&] {
        for (int i = 0; i < 4; ++i)
          if (PaneTime(i) != at1305) return false;
        return true;
      },
      10000))
      << PaneTime(0);

  // The panes play cameras 1 to 4, their own pictures, and the buttons say so.
  const recplan::RecordingPlan& plan = sim->Search().Plan();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Display().PaneCamera(i), i);
    EXPECT_EQ(Display().LayoutPane(i).Camera(), i);
    EXPECT_EQ(Display().LayoutPane(i).RecordStatus(), plan.Status(kYesterday, i, 13 * 60 + 5)) << "pane " << i;
  }
  ExpectButtonsLightPage(0, "search");
  frame->grab().save(
      QString::fromStdString(testutil::OutputDir() + "/search_page_e" + std::to_string(GetParam()) + ".png"));
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

INSTANTIATE_TEST_SUITE_P(Editions, SearchPage, testing::Values(kEditionStandard, kEditionBackup),
                         [](const testing::TestParamInfo<int>& i) { return "Edition" + std::to_string(i.param); });

}  // namespace
