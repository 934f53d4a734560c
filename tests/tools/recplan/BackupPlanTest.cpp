// What the simulator's backup sends for a period of its plan.
#include <gtest/gtest.h>

#include "tools/recplan/BackupPlan.h"

using namespace recplan;

namespace {
// Asks BackupEntries for periods of a seeded plan and checks how they are cut into hours and
// cameras, then has BackupPayload produce the bytes of an entry. The size stands in the entry
// before the payload exists, so the two must agree. The exact numbers rest on yesterday's core
// hours, where a recording camera has no gaps.
const Date kToday{2026, 3, 15}, kYesterday{2026, 3, 14};
}

TEST(BackupPlan, EntriesPerCameraAndHourOfThePeriod) {
  RecordingPlan plan({.seed = 3, .today = kToday, .cameras = 4, .disabledCamera = 1});
  // The core hours: every recording camera recorded every minute.
  std::vector<BackupEntry> e = BackupEntries(plan, {kYesterday, 12 * 3600}, {kYesterday, 13 * 3600 + 59 * 60});
  ASSERT_EQ(e.size(), 8u);
  for (size_t i = 0; i < e.size(); ++i) {
    EXPECT_EQ(e[i].hour, 12 + static_cast<int>(i / 4));
    EXPECT_EQ(e[i].camera, static_cast<int>(i % 4));
    EXPECT_EQ(e[i].HasPayload(), e[i].camera != 1) << i;
    EXPECT_EQ(e[i].size, e[i].camera != 1 ? 60 * kBackupBytesPerMinute : 0u);
  }
  // Three of four cameras record in two hours, so 6 entries carry data; adding 2^20 - 1 before the
  // shift rounds a started megabyte up.
  EXPECT_EQ(BackupMegabytes(e), (6 * 60 * kBackupBytesPerMinute + (1u << 20) - 1) >> 20);
  // Minutes of a partial hour, a period across midnight, nothing outside.
  e = BackupEntries(plan, {kYesterday, 12 * 3600 + 50 * 60}, {kYesterday, 12 * 3600 + 59 * 60 + 30});
  ASSERT_EQ(e.size(), 4u);
  // Both end minutes count: 12:50 to 12:59 makes ten, and the 30 seconds add none.
  EXPECT_EQ(e[0].minutes, 10);
  // The end at 0:00 still takes in today's first hour: 4 entries for 23:00, then 4 for 0:00.
  e = BackupEntries(plan, {kYesterday, 23 * 3600}, {kToday, 0});
  ASSERT_EQ(e.size(), 8u);
  EXPECT_EQ(e[4].date, kToday);
  EXPECT_TRUE(BackupEntries(plan, {kToday, 0}, {kYesterday, 0}).empty());
  EXPECT_TRUE(BackupEntries(plan, {{2025, 1, 1}, 0}, {{2025, 1, 2}, 0}).empty());
}

TEST(BackupPlan, PayloadsAreDeterministicAndDistinct) {
  RecordingPlan plan({.seed = 3, .today = kToday, .cameras = 2});
  const std::vector<BackupEntry> e = BackupEntries(plan, {kYesterday, 12 * 3600}, {kYesterday, 12 * 3600 + 59 * 60});
  ASSERT_EQ(e.size(), 2u);
  const std::vector<uint8_t> a = BackupPayload(plan, e[0]);
  ASSERT_EQ(a.size(), e[0].size);
  EXPECT_EQ(a, BackupPayload(plan, e[0]));
  EXPECT_NE(a, BackupPayload(plan, e[1]));
  EXPECT_EQ(std::string(a.begin(), a.begin() + 30), "CAM01 2026-03-14 12:00 60 min\n");
  Moment first, last;
  ASSERT_TRUE(RecordedSpan(plan, &first, &last));
  EXPECT_EQ(last.date, kToday);
  EXPECT_LT(first.seconds, 12 * 3600);
}
