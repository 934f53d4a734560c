// SYSTEMTIME against the C library's clock.
#pragma once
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

}  // namespace plat
