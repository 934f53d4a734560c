// The machine's time zone as a server gives its own: the standard offset in
// minutes west of UTC whatever the season, and the daylight flag.
#include <gtest/gtest.h>

#include "platform/SystemTime.h"
#include "support/TestUtil.h"

namespace {

TEST(StandardTimeZone, IsTheStandardOffsetInSummerAndWinter) {
  const std::time_t summer = 1782907200;  // 2026-07-01 12:00 UTC
  const std::time_t winter = 1768478400;  // 2026-01-15 12:00 UTC
  const struct {
    const char* tz;
    int west;
    int summerDaylight;
  } cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", -60, 1},
      {"EST5EDT,M3.2.0,M11.1.0", 300, 1},
      {"JST-9", -540, 0},
      {"UTC0", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    testutil::TimeZoneScope tz(c.tz);
    int west = 1, daylight = 5;
    plat::StandardTimeZone(summer, &west, &daylight);
    EXPECT_EQ(west, c.west);
    EXPECT_EQ(daylight, c.summerDaylight);
    plat::StandardTimeZone(winter, &west, &daylight);
    EXPECT_EQ(west, c.west);
    EXPECT_EQ(daylight, 0);
  }
}

}  // namespace
