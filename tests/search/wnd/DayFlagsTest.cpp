// The month's day flags reach the calendars as the other search replies do:
// the session keeps them, and the calendars read a copy that the GUI thread
// takes, so a reply on a receive thread never changes what a paint or a
// click of the calendar is reading.
#include <gtest/gtest.h>

#include <thread>

#include "SearchEnv.h"

using searchtest::SearchEnv;

namespace {

// Dispatches on a thread of its own and returns before the GUI thread ran.
void ReceiveOnly(SearchEnv& env, const std::vector<uint8_t>& rec) {
  std::thread([&] { env.app().DispatchPacket(rec.data(), rec.size()); }).join();
}

TEST(DayFlags, TheCalendarsTakeTheMonthsFlagsOnTheGuiThread) {
  for (const bool edition3 : {false, true}) {
    SCOPED_TRACE(edition3 ? "backup edition" : "edition 0");
    SearchEnv env(edition3 ? 3 : 0, 16, 1, edition3);
    env.EnterSearch(2026, 3, 1u << 13);  // the 14th
    ASSERT_TRUE(env.Views().HasRecords(CSearchViews::kPanel, 14));

    ReceiveOnly(env, svr::MonthMap(1u << 14));  // the 15th instead
    // The session has the new flags; the calendars still the ones they drew.
    EXPECT_EQ(env.app().Search().HasRecordOnDay(2026, 3, 15), 1);
    EXPECT_EQ(env.app().Search().HasRecordOnDay(2026, 3, 14), 0);
    for (CSearchViews::Calendar c : {CSearchViews::kPanel, CSearchViews::kStrip}) {
      EXPECT_TRUE(env.Views().HasRecords(c, 14)) << c;
      EXPECT_FALSE(env.Views().HasRecords(c, 15)) << c;
    }
    EXPECT_FALSE(env.ClickDay(15));

    QApplication::processEvents();
    for (CSearchViews::Calendar c : {CSearchViews::kPanel, CSearchViews::kStrip}) {
      EXPECT_FALSE(env.Views().HasRecords(c, 14)) << c;
      EXPECT_TRUE(env.Views().HasRecords(c, 15)) << c;
    }
    EXPECT_FALSE(env.ClickDay(14));
    EXPECT_TRUE(env.ClickDay(15));
    env.timeBar().OnHide();
  }
}

}  // namespace
