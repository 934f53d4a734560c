// The rules of the playback bar that need no window: the hour and minute
// steppers, the slider and timeline scales, the cameras to play, the first
// and last recorded minute of a day, the step interval, and the pacing of
// the MPEG-4 frame timer.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "search/core/RecordMap.h"
#include "search/core/TimeBarLogic.h"

namespace playback {

// ---- play states ----
enum PlayState : int { kStopped = 1, kPlayingForward = 2, kPlayingBackward = 5 };
// Steps of RequestFrame: 0 at the time, 1 next, -1 previous, 2 last, -2 first.
enum Step : int { kGoto = 0, kNext = 1, kPrevious = -1, kLast = 2, kFirst = -2, kPlayStep = 3 };

// ---- the search date and time ----
struct SearchTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
// A date of the calendar's years (1980 to 2030) with a time of day.
bool IsValid(const SearchTime& t);

// ---- hour and minute steppers ----
struct TimeOfDay {
  int hour = 0, minute = 0;
  bool operator==(const TimeOfDay& o) const { return hour == o.hour && minute == o.minute; }
};
TimeOfDay HourUp(TimeOfDay t);
TimeOfDay HourDown(TimeOfDay t);
// pending: the minutes the held button's repeat timer counted; the click's
// own minute comes on top.
TimeOfDay MinuteUp(TimeOfDay t, int pending);
TimeOfDay MinuteDown(TimeOfDay t, int pending);
// What the next click would give while a minute button is held.
TimeOfDay StepPreview(TimeOfDay t, int pending);

// ---- the timeline and the slider ----
struct Timeline {
  int x0 = 13, width = 210;  // marks at x0 + width * minute / 1440
  int top = 20, bottom = 26;
  bool visible = true;
};
// From the skin's timeline rectangle (left, top, right, bottom; all -1 when
// missing). A rectangle of 6 pixels or less gives the fallback geometry.
Timeline TimelineFor(const timebar::Box& rect, bool edition3);
// Slider position of a time (0 to width); 0 for a width that is not positive.
int SliderPosition(TimeOfDay t, int width);
// The minute of the day (0 to 1439) at a slider position.
int MinuteAtSlider(int position, int width);
// The timeline's colour of a status byte; none for 0, pre-alarm and 239.
std::optional<timebar::Rgb> TimelineColour(uint8_t status, int serverType);

// ---- cameras to play ----
struct PlayMaskInput {
  int displayMode = 0;
  int layout = 0;
  std::array<int, 16> paneCameras{};  // camera of each layout pane, -1 for none
  int currentCamera = -1;
  uint32_t userMask = 0;  // bit c: the user may see camera c
};
uint32_t PlayMask(const PlayMaskInput& in);

// ---- first and last recorded minute ----
// Over the cameras of enabledMask: the earliest (latest) minute whose status
// is not 0 (239 counts); -1 when no camera has one.
int FirstRecordMinute(const RecordMap::Bytes& map, uint32_t enabledMask);
int LastRecordMinute(const RecordMap::Bytes& map, uint32_t enabledMask);

// ---- settings ----
constexpr int kDefaultInterval = 100;
// The step interval in milliseconds, kept to 30 to 10000.
int ClampInterval(int ms);
// MPEG-4 play mode of a speed list item: the first 0, every other 1.
int Mp4ModeOfSpeedItem(int index);

// ---- MPEG-4 frame pacing ----
enum PullResult : int { kFrameShown = 1, kNotDue = 2, kEndOfData = 3, kGroupWaiting = 4 };
// Pull mode of a direction: 2 backward, 1 otherwise.
int PullMode(int direction);
struct FrameTick {
  enum Action { kAdvance, kHold, kStop } action = kAdvance;
  bool setBuffering = false;    // the buffering mark goes on
  bool clearBuffering = false;  // the buffering mark goes off
  int64_t clockStep = 0;        // milliseconds the play clock moves
};
// One frame-timer tick from the players' answers (one per camera of the mask).
FrameTick DecideFrameTick(const std::vector<int>& results, bool buffering, int speed, int direction, int layout);
// The frame timer's period for Play and BackPlay, and whether forward play
// first starts the audio with the 2000 ms start timer.
struct Mp4Timer {
  bool startTimer = false;  // 2000 ms start timer and the audio
  int frameMs = 30;
};
Mp4Timer PlayTimer(int speed, int layout);
inline Mp4Timer BackPlayTimer() { return {false, 500}; }

}  // namespace playback
