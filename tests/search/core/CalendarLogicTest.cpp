// The search calendar's rules: month lengths, the steppers' wraps, the day
// grid of both layouts and which day a point hits.
#include <gtest/gtest.h>

#include "search/core/CalendarLogic.h"

using namespace calendar;

namespace {

TEST(Calendar, MonthLengthsAndWeekdays) {
  const struct {
    int year, month, days;
  } cases[] = {{2024, 2, 29}, {2023, 2, 28},  {1900, 2, 28}, {2000, 2, 29},
               {2026, 4, 30}, {2026, 12, 31}, {2026, 0, 0},  {2026, 13, 0}};
  for (const auto& c : cases) EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
  EXPECT_EQ(DayOfWeek(2015, 2, 1), 0);  // a Sunday
  EXPECT_EQ(DayOfWeek(2020, 8, 1), 6);  // a Saturday
  EXPECT_EQ(DayOfWeek(2005, 3, 14), 1);
}

TEST(Calendar, SteppersWrap) {
  EXPECT_EQ(YearUp({2030, 5}), (YearMonth{1980, 5}));
  EXPECT_EQ(YearDown({1980, 5}), (YearMonth{2030, 5}));
  EXPECT_EQ(YearUp({2026, 5}), (YearMonth{2027, 5}));
  EXPECT_EQ(MonthUp({2026, 12}), (YearMonth{2026, 1}));  // the same year
  EXPECT_EQ(MonthDown({2026, 1}), (YearMonth{2026, 12}));
  EXPECT_EQ(MonthDown({2026, 7}), (YearMonth{2026, 6}));
}

TEST(Calendar, GridOfWeekColumns) {
  const GridLayout g;  // origin (44, 259), a column per week
  // A 28-day February starting on a Sunday fills four columns exactly.
  MonthGrid feb = BuildMonth(g, 2015, 2);
  EXPECT_EQ(feb.days, 28);
  EXPECT_EQ(feb.corners[0].x, 44);
  EXPECT_EQ(feb.corners[0].y, 259);
  EXPECT_EQ(feb.corners[27].x, 44 + 3 * 17);
  EXPECT_EQ(feb.corners[27].y, 259 + 6 * 20);
  // A 31-day month starting on a Saturday reaches the sixth week.
  MonthGrid aug = BuildMonth(g, 2020, 8);
  EXPECT_EQ(aug.corners[0].y, 259 + 6 * 20);
  EXPECT_EQ(aug.corners[30].x, 44 + 5 * 17);
  // Hits: a day's rectangle, and nothing between the cells or past the month.
  EXPECT_EQ(DayAt(feb, 44 + 17 + 5, 259 + 2 * 20 + 5), 10);  // column 1, Tuesday
  EXPECT_EQ(DayAt(feb, 44 + 4 * 17 + 5, 259 + 5), 0);        // a fifth column February does not have
  EXPECT_EQ(DayAt(feb, 30, 250), 0);
  EXPECT_EQ(SelectionRect(g, feb.corners[0]).height, 19);
}

TEST(Calendar, GridOfWeekRowsTakesTheFirstOfOverlappingDays) {
  GridLayout g;
  g.byWeeks = true;
  MonthGrid feb = BuildMonth(g, 2015, 2);
  // Day 1 (Sunday) at column 0 of row 0; day 8 right below it, 17 pixels lower.
  EXPECT_EQ(feb.corners[0].x, 44 - 36);
  EXPECT_EQ(feb.corners[0].y, 259 + 39 - 1);
  EXPECT_EQ(feb.corners[7].y, feb.corners[0].y + 17);
  // The hit rectangles are 20 high: the 3 pixels where day 1 and day 8
  // overlap open day 1 only.
  const int x = feb.corners[0].x + 5;
  EXPECT_EQ(DayAt(feb, x, feb.corners[7].y + 1), 1);
  EXPECT_EQ(DayAt(feb, x, feb.corners[0].y + 20), 8);
  EXPECT_EQ(SelectionRect(g, feb.corners[0]).top, feb.corners[0].y + 1);
}

}  // namespace
