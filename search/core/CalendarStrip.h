// The month strip of the backup edition's bottom bar without a window: two
// rows of 21 day cells, where each day of a month is written, which day a
// click or the pointer hits, and the circle around a recorded day.
#pragma once
#include <array>

namespace calendar {

// Where the strip's day numbers start (the widget draws with x0 23, y0 30).
constexpr int kStripX0 = 23;
constexpr int kStripY0 = 30;
constexpr int kStripColumns = 21;

struct StripRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Cell k (0 to 20) of row 0 or 1: x 9 + 28k to 36 + 28k, rows y 28-46 and 46-64.
StripRect StripCell(int row, int k);

// One day: the centre x and top y of its number, and its stored position
// (number x - 9, number y) from which the hit, hover and circle follow.
struct StripDay {
  int textX = 0, textY = 0;
  int x = 0, y = 0;
};
struct StripMonth {
  int days = 0;     // 28 to 31; 0 for a month outside 1 to 12
  int weekday = 1;  // of the 1st: 1 Sunday to 7 Saturday
  std::array<StripDay, 31> day{};
};
StripMonth BuildStrip(int year, int month, int x0 = kStripX0, int y0 = kStripY0);

StripRect StripHitRect(const StripDay& d);    // (x, y)-(x + 17, y + 20): a click
StripRect StripHoverRect(const StripDay& d);  // (x, y)-(x + 28, y + 17): the hand cursor
StripRect StripMarkRect(const StripDay& d);   // (x - 3, y)-(x + 21, y + 15): the circle

// The first day whose hit rectangle holds the point, or 0.
int StripDayAt(const StripMonth& m, int x, int y);

}  // namespace calendar
