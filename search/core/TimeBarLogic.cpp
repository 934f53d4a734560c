/*
 * Turns status bytes into coloured stripes and converts between pixels and the time of day,
 * holding no state beyond two constant geometry tables. The caller keeps a Window, made by
 * WindowAround or WindowFromSlider, and passes it back in. MinuteX and MarkerX go from time to x,
 * HourAtX and MinuteAtX go from x to time, and DragBeyondRows builds on the latter two.
 */
#include "search/core/TimeBarLogic.h"

#include "protocol/ModelTraits.h"

namespace timebar {

namespace {
// Floor division of a possibly negative numerator by a positive divisor.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

BarColours ColoursFor(int serverType, bool edition3) {
  const Rgb noData{200, 200, 200};
  if (ModelTraitsOf(serverType).mapLegendColours)
    return {Rgb{255, 0, 0}, Rgb{255, 255, 0}, Rgb{0, 0, 255}, Rgb{100, 100, 100}, noData};
  if (edition3) return {Rgb{0, 255, 0}, Rgb{255, 255, 0}, Rgb{255, 0, 0}, Rgb{0, 0, 255}, noData};
  return {Rgb{227, 136, 7}, Rgb{11, 219, 60}, Rgb{4, 201, 190}, Rgb{183, 219, 11}, noData};
}

int StripesOf(uint8_t status, std::array<Stripe, 3>* out) {
  auto& s = *out;
  if (status == 16) {
    s[0] = {kNormal, 0, 8};
    return 1;
  }
  // Drops the normal bit so that only the other reasons choose the stripes: 20 becomes 4, a full
  // motion bar. 239 does not contain bit 16, so the mask leaves it whole for its own case.
  const int v = status & ~16;
  switch (v) {
    case 1:
      s[0] = {kAudio, 0, 8};
      return 1;
    case 2:
      s[0] = {kSensor, 0, 8};
      return 1;
    case 3:
      s[0] = {kAudio, 0, 4};
      s[1] = {kSensor, 4, 8};
      return 2;
    case 4:
      s[0] = {kMotion, 0, 8};
      return 1;
    case 5:
      s[0] = {kAudio, 0, 4};
      s[1] = {kMotion, 4, 8};
      return 2;
    case 6:
      s[0] = {kSensor, 0, 4};
      s[1] = {kMotion, 4, 8};
      return 2;
    case 7:
      s[0] = {kAudio, 0, 3};
      s[1] = {kSensor, 3, 6};
      s[2] = {kMotion, 6, 8};
      return 3;
    case 239:
      s[0] = {kNoData, 0, 8};
      return 1;
    default:
      return 0;
  }
}

const Geometry& GeometryFor(bool edition3) {
  static const Geometry kOther = {
      60,
      {81, 60, 800, 366},
      {80, 60, 801, 92},
      60,
      346,
      90,
      95,
      98,
      91,
      70,
      {67, 351, 67 + 747, 351 + 30},
      {81, 61, 801, 91},
      {81, 91, 801, 346},
      {61, 91, 1001, 346},
      {660, 10, 782, 25},
      720,
      8,
      {176, 392, 358, 417},
      145,
      400,
  };
  static const Geometry kEdition3 = {
      94,
      {81, 94, 800, 400},
      {80, 94, 801, 126},
      94,
      380,
      124,
      128,
      132,
      125,
      104,
      {67, 385, 67 + 747, 385 + 30},
      {81, 95, 801, 125},
      {81, 124, 801, 379},
      {61, 124, 1001, 379},
      {697, 8, 803, 29},
      749,
      12,
      {176, 62, 300, 88},
      145,
      67,
  };
  return edition3 ? kEdition3 : kOther;
}

std::array<Box, 4> LegendBoxes(bool edition3) {
  if (edition3)
    return {Box{81, 424, 96, 439}, Box{161, 424, 176, 439}, Box{241, 424, 256, 439}, Box{321, 424, 336, 439}};
  return {Box{370, 401, 385, 416}, Box{450, 401, 465, 416}, Box{547, 401, 562, 416}, Box{643, 401, 658, 416}};
}

Window WindowAround(int zoom, int h) {
  Window w;
  w.zoom = zoom;
  int before, after, limit;
  switch (zoom) {
    case 2:
      before = 5, after = 7, limit = 12;
      break;
    case 4:
      before = 2, after = 4, limit = 18;
      break;
    case 8:
      before = 1, after = 2, limit = 21;
      break;
    default:
      w.zoom = 1;
      return w;
  }
  // In each case before + after is 24 / zoom and limit is 24 minus that, so clamping keeps the
  // width. At zoom 2, hour 3 gives -2 to 10, moved to 0 to 12; hour 20 gives 15 to 27, moved to 12
  // to 24.
  w.start = h - before;
  w.end = h + after;
  if (w.start < 0) {
    w.start = 0;
    w.end = 24 / zoom;
  } else if (w.start > limit) {
    w.start = limit;
    w.end = 24;
  }
  return w;
}

int NextZoom(int zoom) {
  const int z = zoom * 2;
  return z > 8 ? 1 : z;
}

int SliderMax(int zoom) { return zoom > 1 ? 24 - 24 / zoom : 0; }

Window WindowFromSlider(int zoom, int position) {
  Window w;
  w.zoom = zoom;
  if (zoom <= 1) {
    w.zoom = 1;
    return w;
  }
  if (position < 0) position = 0;
  if (position > SliderMax(zoom)) position = SliderMax(zoom);
  w.start = position;
  w.end = position + 24 / zoom;
  return w;
}

// One pixel more than the step between minutes from zoom 2 up, so neighbouring bars overlap
// without gaps: at zoom 4 minutes are 2 pixels apart and 3 wide.
int MarkWidth(int zoom) { return zoom <= 1 ? 1 : 1 + (30 * zoom) / 60; }

int MinuteX(int zoom, int hourIndex, int minute) { return 80 + 30 * zoom * hourIndex + (zoom * minute) / 2; }

int MarkerX(const Window& w, int hour, int minute) {
  return 80 + (hour - w.start) * 30 * w.zoom + FloorDiv(w.zoom * minute, 2);
}

// The inverse of MarkerX, counted from 81. At zoom 4 with start 6, x = 261 gives 180 / 30 / 4 = 1,
// so hour 7, and MinuteAtX gives 60 * 60 / 120 = 30.
int HourAtX(const Window& w, int x) { return w.start + ((x - 81) / 30) / w.zoom; }

int MinuteAtX(const Window& w, int x) {
  const int r = (x - 81) % (30 * w.zoom);
  return FloorDiv(r * 60, 30 * w.zoom);
}

int CentreHour(const Window& w, int markerX) { return w.start + ((markerX - 81) / 30) / w.zoom; }

DragStep DragBeyondRows(const Window& w, int x) {
  DragStep d;
  d.hour = HourAtX(w, x);
  d.minute = MinuteAtX(w, x);
  if (d.minute < 0) d.minute = 0;
  // At midnight there is nothing further left, so the window must not move below hour 0.
  if (d.hour == 0 && d.minute == 0) return d;
  if (d.hour > 23) {
    d.hour = 23;
    d.minute = 59;
    return d;
  }
  if (w.zoom > 1) {
    // The pointer is in the hour just right of the window. Moving the window on by one hour and
    // the cursor back by one hour's width keeps the same time under it. The hour is at most 23
    // here, so the new end is at most 24.
    if (d.hour == w.end) {
      d.shift = 1;
      d.cursorDx = -30 * w.zoom;
    } else if (d.hour == w.start) {
      d.shift = -1;
      d.cursorDx = 30 * w.zoom;
    }
  }
  return d;
}

}  // namespace timebar
