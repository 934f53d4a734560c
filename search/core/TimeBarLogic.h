// The rules of the search time bar that need no window: the colours and
// stripes of a minute's status byte, the geometry of each edition, zoom and
// the window of hours shown, and the conversions between x and the time of
// day. All coordinates are the dialog's client coordinates.
#pragma once
#include <array>
#include <cstdint>

namespace timebar {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A rectangle with the right and bottom edges excluded.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// ---- status bytes ----
enum BarColour : int { kNormal = 0, kSensor = 1, kMotion = 2, kAudio = 3, kNoData = 4 };
using BarColours = std::array<Rgb, 5>;
// The five colours by server model type and edition (edition 3: the backup edition).
BarColours ColoursFor(int serverType, bool edition3);

// One coloured part of a minute's 8-pixel bar, rows top to bottom (excluded)
// counted from the bar's top.
struct Stripe {
  BarColour colour = kNormal;
  int top = 0, bottom = 8;
};
// The stripes of a status byte (0 to 3): exactly 16 normal; the reasons other
// than normal decide the rest; pre-alarm alone and undefined bits draw nothing.
int StripesOf(uint8_t status, std::array<Stripe, 3>* out);

// ---- geometry ----
struct Geometry {
  int top;                  // T, the top of the hour scale
  Box mapArea;              // white map area
  Box hourBox;              // the hour scale's box
  int lineTop, lineBottom;  // vertical hour lines and the marker's height
  int separatorTop;         // first of the 17 row separators (16 apart)
  int barTop;               // top of camera 0's bar (16 apart)
  int tickTop;              // camera 0's row tick (16 apart)
  int labelTop;             // top of "CH-01" (16 apart)
  int hourLabelTop;         // top of the hour labels
  Box slider;               // the hour slider's window
  Box hourHit;              // clicks on the hour scale
  Box rowsHit;              // clicks on the rows
  Box dragBand;             // the band where a drag past the rows scrolls
  Box dateBox;              // the date box, and the date text's centre and top
  int dateX, dateY;
  Box timeBox;  // the chosen-time box when no label shows it, and its text's left and top
  int timeX, timeY;
};
const Geometry& GeometryFor(bool edition3);

// Legend squares of server model type 8 (normal, sensor, motion, audio);
// each one's name is written right of it. The backup edition's hour slider
// lies where the others have them: its legend sits below the slider.
std::array<Box, 4> LegendBoxes(bool edition3);

// ---- zoom and the window of hours ----
struct Window {
  int zoom = 1;  // 1, 2, 4 or 8
  int start = 0, end = 24;
};
// The window of a zoom around centre hour h, clamped into the day.
Window WindowAround(int zoom, int h);
// Zoom of one click on the hour scale: twice as much, 8 wraps to 1.
int NextZoom(int zoom);
// The hour slider's upper end (0 at zoom 1).
int SliderMax(int zoom);
// The window whose first hour the slider chose.
Window WindowFromSlider(int zoom, int position);

// Pixels of one minute's column at a zoom (marker and bars).
int MarkWidth(int zoom);
// x of column i's minute m (i counted from the window's first hour).
int MinuteX(int zoom, int hourIndex, int minute);
// The marker's x for a chosen time (may lie outside 80..801: not drawn).
int MarkerX(const Window& w, int hour, int minute);
// The hour and the minute under x (both may be out of the day for x left of
// 81: the minute negative; right of 800: the hour past the window).
int HourAtX(const Window& w, int x);
int MinuteAtX(const Window& w, int x);
// The centre hour that the zoom buttons keep: the marker's hour.
int CentreHour(const Window& w, int markerX);

// A drag with the left button past either end of the rows.
struct DragStep {
  int hour = 0, minute = 0;  // the chosen time
  int shift = 0;             // the window moves by this many hours
  int cursorDx = 0;          // the screen cursor moves by this much
};
DragStep DragBeyondRows(const Window& w, int x);

}  // namespace timebar
