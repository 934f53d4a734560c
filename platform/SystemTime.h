// SYSTEMTIME against the C library's clock.
#pragma once
#include <time.h>

#include <cstdint>
#include <ctime>

#include "platform/WinTypes.h"

namespace plat {

// Seconds since 1970 of a local date and time, daylight saving as the time
// zone has it on that day; -1 when the C library cannot represent it.
inline int64_t LocalSeconds(const SYSTEMTIME& t) {
  std::tm tm{};
  tm.tm_year = t.wYear - 1900;
  tm.tm_mon = t.wMonth - 1;
  tm.tm_mday = t.wDay;
  tm.tm_hour = t.wHour;
  tm.tm_min = t.wMinute;
  tm.tm_sec = t.wSecond;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

// The machine's time zone at a moment as _ftime gives it: minutes west of
// UTC of standard time (daylight saving left out), and 1 while daylight
// saving is in force, else 0.
inline void StandardTimeZone(std::time_t at, int* minutesWest, int* daylight) {
  std::tm tm{};
  localtime_r(&at, &tm);
  tzset();
  *minutesWest = static_cast<int>(timezone / 60);
  *daylight = tm.tm_isdst > 0 ? 1 : 0;
}

}  // namespace plat
