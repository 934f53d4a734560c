/*
 * Holds the playback bar's calculations as functions that keep no state: the caller passes in the
 * time, the record map or the players' answers and applies what comes back. The steppers move a
 * time and keep it within the day, and the slider functions convert between minutes and pixels.
 * DecideFrameTick and PlayTimer belong together, as the clock step of a tick is chosen to go with
 * the timer period.
 */
#include "search/core/PlaybackLogic.h"

#include "protocol/ModelTraits.h"
#include "search/core/CalendarLogic.h"

namespace playback {

bool IsValid(const SearchTime& t) {
  if (t.year < calendar::kFirstYear || t.year > calendar::kLastYear) return false;
  if (t.month < 1 || t.month > 12) return false;
  if (t.day < 1 || t.day > calendar::DaysInMonth(t.year, t.month)) return false;
  return t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59;
}

namespace {

int Minutes(TimeOfDay t) { return t.hour * 60 + t.minute; }

// Compares whole minutes, so 24:00 and anything later become 23:59.
TimeOfDay ClampTop(TimeOfDay t) { return Minutes(t) >= 1440 ? TimeOfDay{23, 59} : t; }
TimeOfDay ClampBottom(TimeOfDay t) { return Minutes(t) <= 0 ? TimeOfDay{0, 0} : t; }

// A minute of 60 or more is minute 0 of the next hour, a negative one
// minute 59 of the previous hour; the excess is dropped.
TimeOfDay Normalise(TimeOfDay t) {
  if (t.minute >= 60) return {t.hour + 1, 0};
  if (t.minute < 0) return {t.hour - 1, 59};
  return t;
}

}  // namespace

// The minute is not kept at the day's end: 23:15 goes to 24:15 and is cut to 23:59. HourDown
// likewise takes 0:30 to 0:00.
TimeOfDay HourUp(TimeOfDay t) { return ClampTop({t.hour + 1, t.minute}); }

TimeOfDay HourDown(TimeOfDay t) { return ClampBottom({t.hour - 1, t.minute}); }

TimeOfDay MinuteUp(TimeOfDay t, int pending) {
  // 10:20 with 3 pending gives 10:24, but 10:58 with 5 pending makes minute 64 and gives 11:00,
  // not 11:04.
  const TimeOfDay n = Normalise({t.hour, t.minute + 1 + pending});
  return ClampBottom(ClampTop(n));
}

TimeOfDay MinuteDown(TimeOfDay t, int pending) {
  const TimeOfDay n = Normalise({t.hour, t.minute - 1 + pending});
  return ClampTop(ClampBottom(n));
}

TimeOfDay StepPreview(TimeOfDay t, int pending) {
  // The click's own minute goes the way pending points: 10:20 shows 10:24 for 3 and 10:16 for -3.
  // With 0 the time stays as it is.
  int m = t.minute + pending + (pending > 0 ? 1 : pending < 0 ? -1 : 0);
  TimeOfDay n = Normalise({t.hour, m});
  if (n.hour < 0) n.hour = 0;
  if (n.hour > 23) n.hour = 23;
  return n;
}

Timeline TimelineFor(const timebar::Box& rect, bool edition3) {
  Timeline t;
  // A missing rectangle fails on left = -1. Requiring more than 6 pixels keeps the width at 1 or
  // more after the margin is taken off.
  if (rect.left >= 0 && rect.Width() > 6) {
    t.x0 = rect.left + 6;
    t.width = rect.Width() - 6;
    t.top = rect.bottom + 2;
    t.bottom = rect.bottom + 9;
    return t;
  }
  if (edition3) {
    t.width = 75;
    t.visible = false;
  }
  return t;
}

int SliderPosition(TimeOfDay t, int width) {
  if (width <= 0) return 0;
  int m = Minutes(t);
  if (m < 0) m = 0;
  if (m > 1439) m = 1439;
  // Multiplies before dividing, or the integer quotient would be 0 for every minute. With width
  // 210, 12:00 gives 720 * 210 / 1440 = 105, and 23:59 gives 209.
  return static_cast<int>(static_cast<int64_t>(m) * width / 1440);
}

int MinuteAtSlider(int position, int width) {
  if (width <= 0) width = Timeline().width;
  // Position 105 of 210 gives minute 720. The right end gives 1440, which the limit below turns
  // into 1439. Several minutes share one pixel, so a time sent through SliderPosition and back may
  // come out a few minutes earlier.
  int m = static_cast<int>(static_cast<int64_t>(position) * 1440 / width);
  if (m < 0) m = 0;
  if (m > 1439) m = 1439;
  return m;
}

std::optional<timebar::Rgb> TimelineColour(uint8_t status, int serverType) {
  const bool own = ModelTraitsOf(serverType).mapLegendColours;
  // Tested before the switch, which masks this bit off and would see 0, a status without colour.
  // Combined with other bits, 16 changes nothing: 17 is coloured like 1.
  if (status == 16) return own ? timebar::Rgb{255, 0, 0} : timebar::Rgb{227, 136, 7};
  switch (status & ~16) {
    case 1:
      return own ? timebar::Rgb{100, 100, 100} : timebar::Rgb{183, 219, 11};
    case 2:
    case 3:
    case 6:
    case 7:
      return own ? timebar::Rgb{255, 255, 0} : timebar::Rgb{11, 219, 60};
    case 4:
    case 5:
      return own ? timebar::Rgb{0, 0, 255} : timebar::Rgb{4, 201, 190};
    default:
      return std::nullopt;
  }
}

uint32_t PlayMask(const PlayMaskInput& in) {
  // An empty pane's -1 gives no bit; shifting by a negative count would be undefined.
  auto bit = [](int c) { return c >= 0 && c < 16 ? 1u << c : 0u; };
  if (in.displayMode == kDisplayDetailSearch) return bit(in.paneCameras[0]);
  const int n = PanesOfLayout(in.layout);
  uint32_t mask = 0;
  for (int i = 0; i < n; ++i) mask |= bit(in.paneCameras[i]) & in.userMask;
  // The main view's camera is added separately from the panes; if a pane shows it too, the OR
  // leaves a single bit.
  if (LayoutWithMainView(in.layout)) mask |= bit(in.currentCamera) & in.userMask;
  return mask;
}

int FirstRecordMinute(const RecordMap::Bytes& map, uint32_t enabledMask) {
  int best = -1;
  for (int c = 0; c < RecordMap::kCameras; ++c) {
    if (!((enabledMask >> c) & 1)) continue;
    const uint8_t* row = map.data() + static_cast<size_t>(c) * RecordMap::kMinutes;
    // Once a camera has a minute, later cameras are searched only before it, so best can only get
    // earlier.
    for (int m = 0; m < RecordMap::kMinutes && (best < 0 || m < best); ++m)
      if (row[m] != 0) {
        best = m;
        break;
      }
  }
  return best;
}

int LastRecordMinute(const RecordMap::Bytes& map, uint32_t enabledMask) {
  int best = -1;
  for (int c = 0; c < RecordMap::kCameras; ++c) {
    if (!((enabledMask >> c) & 1)) continue;
    const uint8_t* row = map.data() + static_cast<size_t>(c) * RecordMap::kMinutes;
    // Mirrors the search above: it runs down and stops at best. The initial -1 lets the first
    // camera be searched down to minute 0.
    for (int m = RecordMap::kMinutes - 1; m > best; --m)
      if (row[m] != 0) {
        best = m;
        break;
      }
  }
  return best;
}

int ClampInterval(int ms) { return ms < 30 ? 30 : ms > 10000 ? 10000 : ms; }

int Mp4ModeOfSpeedItem(int index) { return index < 2 ? (index < 0 ? 0 : index) : 1; }

int PullMode(int direction) { return direction == -1 ? 2 : 1; }

FrameTick DecideFrameTick(const std::vector<int>& results, bool buffering, int speed, int direction, int layout) {
  FrameTick t;
  bool waiting = false, allEnded = true;
  for (int r : results) {
    if (r == kGroupWaiting) waiting = true;
    if (r != kEndOfData) allEnded = false;
  }
  // One waiting camera holds them all, even when the others have ended. The mark is requested only
  // if it is not already on.
  if (waiting) {
    t.action = FrameTick::kHold;
    t.setBuffering = !buffering;
    return t;
  }
  // Playback stops only when every camera has ended; an empty result list also ends up here.
  if (allEnded) {
    t.action = FrameTick::kStop;
    return t;
  }
  t.clearBuffering = buffering;
  int step = (speed == 1 && direction != -1) ? 30 : 500;
  if (direction == -1) step = -step;
  // Forward at speed 1 moves the clock 30 ms, or 31 in layout 1. Forward at speed 4 moves it 500 *
  // 4 = 2000 ms, and backward at speed 1 moves it -500 ms.
  t.clockStep = (layout == 1 && speed == 1 && direction == 1) ? 31 : static_cast<int64_t>(step) * speed;
  return t;
}

Mp4Timer PlayTimer(int speed, int layout) {
  // These periods match the base steps of DecideFrameTick: 500 ms at other speeds, 30 ms at speed
  // 1.
  if (speed != 1) return {false, 500};
  if (layout == 1) return {true, 30};
  return {false, 30};
}

}  // namespace playback
