/*
 * Turns a year and month into grid slots, and slots into pixels. BuildMonth takes the weekday of
 * the 1st as the first slot and stores one corner per day; hit testing and the circle and
 * selection rectangles then work from those corners alone. A MonthGrid therefore has to be rebuilt
 * when the month or the GridLayout changes.
 */
#include "search/core/CalendarLogic.h"

namespace calendar {

int DaysInMonth(int year, int month) {
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 29 : 28;
    default:
      return 0;
  }
}

int DayOfWeek(int year, int month, int day) {
  // Sakamoto's method.
  static const int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 1 || month > 12) return 0;
  // January and February count with the year before, so a leap day only shifts the dates after it:
  // 1 January 2000 gives (1999 + 499 - 19 + 4 + 0 + 1) % 7 = 6, Saturday.
  if (month < 3) year -= 1;
  const int w = (year + year / 4 - year / 100 + year / 400 + t[month - 1] + day) % 7;
  return w < 0 ? w + 7 : w;
}

YearMonth YearUp(YearMonth ym) {
  ym.year = ym.year + 1 > kLastYear ? kFirstYear : ym.year + 1;
  return ym;
}

YearMonth YearDown(YearMonth ym) {
  ym.year = ym.year - 1 < kFirstYear ? kLastYear : ym.year - 1;
  return ym;
}

YearMonth MonthUp(YearMonth ym) {
  ym.month = ym.month + 1 > 12 ? 1 : ym.month + 1;
  return ym;
}

YearMonth MonthDown(YearMonth ym) {
  ym.month = ym.month - 1 < 1 ? 12 : ym.month - 1;
  return ym;
}

CellRect SlotRect(const GridLayout& g, int slot) {
  if (g.byWeeks) {
    const int col = slot % 7, row = slot / 7;
    // Slot 8 is column 1, row 1: with the default origin its left is 44 - 36 + 20 = 28 and its top
    // 259 + 39 + 17 = 315.
    return {g.left - 36 + 20 * col, g.top + 39 + 17 * row, 18, 15};
  }
  const int col = slot / 7, row = slot % 7;
  return {g.left + 17 * col, g.top + 20 * row, 16, 19};
}

Corner DayCorner(const GridLayout& g, int slot) {
  const CellRect r = SlotRect(g, slot);
  // The corner sits one pixel above the cell here; SelectionRect adds that pixel back.
  return g.byWeeks ? Corner{r.left, r.top - 1} : Corner{r.left, r.top};
}

Corner NumberPoint(const GridLayout& g, int slot) {
  const CellRect r = SlotRect(g, slot);
  return g.byWeeks ? Corner{r.left + 10, r.top} : Corner{r.left + 9, r.top + 2};
}

MonthGrid BuildMonth(const GridLayout& g, int year, int month) {
  MonthGrid m;
  m.days = DaysInMonth(year, month);
  m.firstSlot = DayOfWeek(year, month, 1);
  for (int d = 1; d <= m.days; ++d) m.corners[d - 1] = DayCorner(g, m.firstSlot + d - 1);
  return m;
}

CellRect HitRect(const Corner& c) { return {c.x, c.y, 17, 20}; }

CellRect CircleRect(const Corner& c) { return {c.x + 1, c.y + 1, 15, 17}; }

CellRect SelectionRect(const GridLayout& g, const Corner& c) {
  return g.byWeeks ? CellRect{c.x, c.y + 1, 18, 15} : CellRect{c.x, c.y, 16, 19};
}

int DayAt(const MonthGrid& m, int x, int y) {
  for (int d = 1; d <= m.days; ++d) {
    // With byWeeks the columns are 20 apart but a hit is 17 wide, so a point in the 3 pixels
    // between columns gives 0.
    const CellRect r = HitRect(m.corners[d - 1]);
    if (x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height) return d;
  }
  return 0;
}

}  // namespace calendar
