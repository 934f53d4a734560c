// The rules of the search calendar that need no window: month lengths and
// weekdays, the day grid of each layout, which day a point hits, and the
// year and month steppers with their wraps.
#pragma once
#include <array>

namespace calendar {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2030;

// 31, 30, or February's 28/29 (Gregorian); 0 for a month outside 1 to 12.
int DaysInMonth(int year, int month);
// Day of the week of a date, 0 Sunday to 6 Saturday (proleptic Gregorian).
int DayOfWeek(int year, int month, int day);

// A year and month of the calendar.
struct YearMonth {
  int year = 2000, month = 1;
  bool operator==(const YearMonth& o) const { return year == o.year && month == o.month; }
};
// Year up or down, wrapping between 1980 and 2030; month up or down, wrapping
// within the same year.
YearMonth YearUp(YearMonth ym);
YearMonth YearDown(YearMonth ym);
YearMonth MonthUp(YearMonth ym);
YearMonth MonthDown(YearMonth ym);

// The day grid. byWeeks: seven weekday columns and a row per week (the
// editions with vendor codes 5 and 6); otherwise a column per week and a row
// per weekday, Sunday at the top.
struct GridLayout {
  bool byWeeks = false;
  int left = 44, top = 259;  // the grid's origin
};

struct CellRect {
  int left = 0, top = 0, width = 0, height = 0;
};

// Where slot s (0 to 41) is drawn.
CellRect SlotRect(const GridLayout& g, int slot);
// Top-left corner recorded for day d (the "day cell"), from its slot.
struct Corner {
  int x = 0, y = 0;
};
Corner DayCorner(const GridLayout& g, int slot);
// The centre and top of the day number drawn in slot s.
Corner NumberPoint(const GridLayout& g, int slot);

// The corners of every day of a month (entry d - 1 for day d; days past the
// month's length are left at 0).
struct MonthGrid {
  int days = 0;
  int firstSlot = 0;  // weekday of the 1st
  std::array<Corner, 31> corners{};
};
MonthGrid BuildMonth(const GridLayout& g, int year, int month);

// Hit rectangle and record circle of a day, from its corner.
CellRect HitRect(const Corner& c);     // (cx, cy)-(cx + 17, cy + 20)
CellRect CircleRect(const Corner& c);  // (cx + 1, cy + 1)-(cx + 16, cy + 18)
CellRect SelectionRect(const GridLayout& g, const Corner& c);

// The first day (1 to the month's length) whose hit rectangle holds the
// point, or 0. The week-row grid's rectangles overlap by 3 pixels: the
// earlier day wins, so one click opens one day.
int DayAt(const MonthGrid& m, int x, int y);

}  // namespace calendar
