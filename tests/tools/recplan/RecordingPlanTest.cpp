// The simulator's recording plan: the same seed and day give the same plan,
// the core hours are always recorded, every kind of reason appears, the
// month flags and the frames follow the minutes.
#include <gtest/gtest.h>

#include <set>

#include "tools/recplan/RecordingPlan.h"

using namespace recplan;

namespace {

PlanOptions Options(uint32_t seed = 1) {
  PlanOptions o;
  o.seed = seed;
  o.today = {2026, 3, 2};
  o.cameras = 16;
  o.disabledCamera = 2;
  o.audioCameras = 0x3;
  return o;
}

TEST(RecordingPlanTest, SevenDaysAcrossAMonthEnd) {
  const RecordingPlan plan(Options());
  const std::vector<Date> days = plan.Days();
  ASSERT_EQ(days.size(), 7u);
  EXPECT_EQ(days.front(), (Date{2026, 2, 24}));
  EXPECT_EQ(days.back(), (Date{2026, 3, 2}));
  EXPECT_FALSE(plan.Covers({2026, 2, 23}));
  EXPECT_FALSE(plan.Covers({2026, 3, 3}));
  EXPECT_EQ(plan.MonthMask(2026, 3), 0x3u);
  EXPECT_EQ(plan.MonthMask(2026, 2), 0x1Fu << 23);  // 24 to 28
  EXPECT_EQ(plan.MonthMask(2026, 4), 0u);
  EXPECT_EQ(PreviousDay({2024, 3, 1}), (Date{2024, 2, 29}));
  EXPECT_EQ(NextDay({2026, 12, 31}), (Date{2027, 1, 1}));
}

TEST(RecordingPlanTest, DeterministicWithVariedReasons) {
  const RecordingPlan a(Options(7)), b(Options(7)), c(Options(8));
  bool differs = false;
  std::set<int> seen;
  for (const Date& d : a.Days())
    for (int cam = 0; cam < 16; ++cam)
      for (int m = 0; m < 1440; ++m) {
        const uint8_t s = a.Status(d, cam, m);
        ASSERT_EQ(s, b.Status(d, cam, m));
        differs = differs || s != c.Status(d, cam, m);
        seen.insert(s & ~kNormal);
        if (cam == 2) {
          ASSERT_EQ(s, 0) << "the disabled camera records nothing";
        } else if (m >= RecordingPlan::kCoreStart && m < RecordingPlan::kCoreEnd) {
          ASSERT_NE(s & (kNormal | kMotion | kSensor), 0) << "core hours, camera " << cam << " minute " << m;
        }
      }
  EXPECT_TRUE(differs) << "another seed, another plan";
  for (int reason : {0, int{kAudio}, int{kSensor}, int{kMotion}, int{kPreAlarm}})
    EXPECT_TRUE(seen.count(reason)) << reason;
  // Every camera has gaps: minutes outside the core hours with nothing recorded.
  const Date yesterday{2026, 3, 1};
  for (int cam = 0; cam < 16; ++cam) {
    if (cam == 2) continue;
    int empty = 0;
    for (int m = 0; m < 1440; ++m) empty += a.Status(yesterday, cam, m) == 0;
    EXPECT_GT(empty, 60) << cam;
  }
  EXPECT_EQ(a.CameraMask(), 0xFFFBu);
}

TEST(RecordingPlanTest, FramesFollowTheRecordedMinutes) {
  const RecordingPlan plan(Options());
  const Date d{2026, 3, 1};
  const int64_t at1305 = (13 * 60 + 5) * 60000LL;
  EXPECT_EQ(plan.FrameAtOrAfter(d, 0x1, at1305), at1305);
  EXPECT_EQ(plan.FrameAtOrAfter(d, 0x1, at1305 + 1), at1305 + RecordingPlan::kFrameMs);
  EXPECT_EQ(plan.FrameAtOrBefore(d, 0x1, at1305 - 1), at1305 - RecordingPlan::kFrameMs);
  EXPECT_EQ(plan.CamerasAt(d, 0xFFFF, at1305), 0xFFFBu);
  EXPECT_EQ(plan.CamerasAt(d, 0xFFFF, at1305 + 1), 0u);  // between frames
  EXPECT_EQ(plan.FrameAtOrAfter(d, 0x4, 0), -1);         // the disabled camera
  EXPECT_EQ(plan.FrameAtOrAfter({2026, 3, 5}, 0x1, 0), -1);
  // The day's last frame, and nothing after it.
  const int64_t last = plan.FrameAtOrBefore(d, 0x1, RecordingPlan::kDayMs - 1);
  ASSERT_GT(last, 0);
  EXPECT_EQ(plan.FrameAtOrAfter(d, 0x1, last + 1), -1);
  EXPECT_NE(plan.Status(d, 0, static_cast<int>(last / 60000)) & ~kPreAlarm, 0);
  // A minute of pre-alarm alone holds no pictures.
  for (int m = 0; m < 1440; ++m) {
    if (plan.Status(d, 0, m) != kPreAlarm) continue;
    EXPECT_EQ(plan.CamerasAt(d, 0x1, m * 60000LL), 0u) << m;
  }
}

}  // namespace
