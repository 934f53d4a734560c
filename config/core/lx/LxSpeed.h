// Frame-rate ceilings of an LX recorder and the texts of the recording
// page's camera list, without windows.
//
// Frame rates are stored as intervals in milliseconds (1000 / fps, integer
// division both ways). An interval of 0 is an unbounded rate; one over 1000
// shows as 1 fps.
#pragma once
#include <climits>
#include <cstdint>
#include <string>

struct LxCeilingInput {
  int hardwareModel = 255;
  bool ntsc = true;
  int camera = 0;  // 0-15
  int width = 0;   // the camera's frame size
  int height = 0;
  bool compressed = true;  // compression mode non-zero
  int enabledLow = 0;      // enabled cameras among 0-7
  int enabledHigh = 0;     // among 8-15
};

// 5 for 704x232, 6 for 704x464, 8 for 672x280, 9 for 672x560, 0 for any
// width 320, 1 for any width 640, else 4.
int LxSizeClass(int width, int height);
// The highest frame rate the camera may record; 0: no ceiling (a hardware
// model the table does not know). A count of 0 enabled cameras divides
// nothing.
int GetFpsCeiling(const LxCeilingInput& in);
// 30 for NTSC, 25 for PAL.
int LxStandardMaxFps(bool ntsc);
// What the lists offer up to: the ceiling, or the standard's maximum without one.
int LxListCeiling(int ceiling, bool ntsc);
// The highest pre-alarm rate: 5 for 704x232 and 672x280, 2 for 704x464 and
// 672x560, else 10; at most half the list ceiling, at least 1.
int LxPreAlarmLimit(int width, int height, int listCeiling);

constexpr int kLxUnboundedRate = INT_MAX;
// The rate of an interval: kLxUnboundedRate for 0, else 1000 / interval but
// at least 1.
int LxRateOf(uint32_t interval);
// The interval of a rate (1000 / fps); 1000 for a rate below 1.
uint16_t LxIntervalOf(int fps);

// The integer before the first delimiter of a cell's text, trailing blanks
// cut; -1 when there is no number there.
int LxCellNumber(const std::string& text, char delimiter);
std::string LxQualityText(int quality);  // "80 %"
std::string LxRateText(int fps);         // "15 fps"
std::string LxSecondsText(int seconds);  // "5 sec"
