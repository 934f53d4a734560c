/*
 * Lays a month out over two rows of cells 28 pixels apart, the 1st at its weekday's column.
 * BuildStrip stores each day's position, and the rectangles and StripDayAt work from it.
 */
#include "search/core/CalendarStrip.h"

#include <cstddef>

#include "search/core/CalendarLogic.h"

namespace calendar {

StripRect StripCell(int row, int k) {
  StripRect r;
  r.left = 9 + 28 * k;
  r.right = 36 + 28 * k;
  r.top = row == 0 ? 28 : 46;
  r.bottom = row == 0 ? 46 : 64;
  return r;
}

StripMonth BuildStrip(int year, int month, int x0, int y0) {
  StripMonth m;
  m.days = DaysInMonth(year, month);
  if (m.days == 0) return m;
  m.weekday = DayOfWeek(year, month, 1) + 1;
  const int w = m.weekday;
  for (int d = 1; d <= m.days; ++d) {
    StripDay& s = m.day[static_cast<std::size_t>(d - 1)];
    // Day 22 - w fills the last of the 21 columns. With the 1st on a Saturday (w = 7), days 1 to
    // 15 take columns 6 to 20 and day 16 starts the second row.
    if (d <= 22 - w) {
      s.textX = x0 + (w - 1 + d - 1) * 28;
      s.textY = y0;
    } else {
      const int column = d - (22 - w);  // 1 for day 23 - w
      s.textX = x0 + (column - 1) * 28;
      s.textY = y0 + 17;
    }
    s.x = s.textX - 9;
    s.y = s.textY;
  }
  return m;
}

StripRect StripHitRect(const StripDay& d) { return StripRect{d.x, d.y, d.x + 17, d.y + 20}; }
StripRect StripHoverRect(const StripDay& d) { return StripRect{d.x, d.y, d.x + 28, d.y + 17}; }
StripRect StripMarkRect(const StripDay& d) { return StripRect{d.x - 3, d.y, d.x + 21, d.y + 15}; }

int StripDayAt(const StripMonth& m, int x, int y) {
  // Hits are 20 high but the rows 17 apart; in the shared 3 pixels the upper row's day wins, being
  // the earlier one.
  for (int d = 1; d <= m.days; ++d)
    if (StripHitRect(m.day[static_cast<std::size_t>(d - 1)]).Contains(x, y)) return d;
  return 0;
}

}  // namespace calendar
