#include "search/core/CalendarStrip.h"

#include <gtest/gtest.h>

#include "search/core/CalendarLogic.h"

using namespace calendar;

TEST(CalendarStrip, MonthLengthsOfLeapAndCommonYears) {
  struct Case {
    int year, month, days;
  } cases[] = {{2000, 2, 29}, {2400, 2, 29}, {2024, 2, 29},  {1900, 2, 28}, {2100, 2, 28}, {2026, 2, 28},
               {2026, 1, 31}, {2026, 4, 30}, {2026, 12, 31}, {2026, 13, 0}, {2026, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    EXPECT_EQ(BuildStrip(c.year, c.month).days, c.days);
  }
}

TEST(CalendarStrip, DaysFillTwoRowsFromTheFirstsWeekday) {
  // March 2026 starts on a Sunday and has 31 days: row 1 days 1 to 21, row 2
  // days 22 to 31 in its first ten cells.
  StripMonth m = BuildStrip(2026, 3);
  ASSERT_EQ(m.weekday, 1);
  EXPECT_EQ(m.day[0].textX, 23);
  EXPECT_EQ(m.day[0].textY, 30);
  EXPECT_EQ(m.day[20].textX, 23 + 20 * 28);
  EXPECT_EQ(m.day[20].textY, 30);
  EXPECT_EQ(m.day[21].textX, 23);
  EXPECT_EQ(m.day[21].textY, 47);
  EXPECT_EQ(m.day[30].textX, 23 + 9 * 28);

  // August 2026 starts on a Saturday: days 1 to 15 in the last 15 cells of
  // row 1, 16 to 31 in the first 16 cells of row 2.
  m = BuildStrip(2026, 8);
  ASSERT_EQ(m.weekday, 7);
  EXPECT_EQ(m.day[0].textX, 23 + 6 * 28);
  EXPECT_EQ(m.day[14].textX, 23 + 20 * 28);
  EXPECT_EQ(m.day[14].textY, 30);
  EXPECT_EQ(m.day[15].textX, 23);
  EXPECT_EQ(m.day[15].textY, 47);
  EXPECT_EQ(m.day[30].textX, 23 + 15 * 28);

  // Every number sits in the middle of its cell.
  for (int d = 1; d <= m.days; ++d) {
    const StripDay& s = m.day[static_cast<size_t>(d - 1)];
    const int row = s.textY == 30 ? 0 : 1;
    const int k = (s.textX - 23) / 28;
    const StripRect c = StripCell(row, k);
    EXPECT_TRUE(c.Contains(s.textX, s.textY)) << d;
    EXPECT_EQ(s.x, s.textX - 9);
    EXPECT_EQ(StripDayAt(m, s.x + 8, s.y + 10), d);
  }
  EXPECT_EQ(StripDayAt(m, 2, 2), 0);
  EXPECT_EQ(StripDayAt(m, 23 + 17 * 28, 50), 0);  // past the 31st in row 2
}

TEST(CalendarStrip, MarkAndHoverFollowTheStoredPosition) {
  const StripMonth m = BuildStrip(2026, 3);
  const StripDay& d = m.day[4];
  const StripRect mark = StripMarkRect(d);
  EXPECT_EQ(mark.left, d.x - 3);
  EXPECT_EQ(mark.right, d.x + 21);
  EXPECT_EQ(mark.bottom, d.y + 15);
  EXPECT_TRUE(StripHoverRect(d).Contains(d.x + 27, d.y + 16));
  EXPECT_FALSE(StripHitRect(d).Contains(d.x + 27, d.y + 16));
}
