// A section or key name of a configuration file made from a format of up to
// three numbers ("ScheduleBlock%.2dDay%d%d"); the families' key tables share
// it. Names are at most 47 characters.
#pragma once
#include <cstdio>
#include <string>

inline std::string FormatKey(const char* format, int a, int b = 0, int c = 0) {
  char buf[48];
  std::snprintf(buf, sizeof(buf), format, a, b, c);
  return buf;
}
