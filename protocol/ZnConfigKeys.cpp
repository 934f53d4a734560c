#include "protocol/ZnConfigKeys.h"

#include <cstdio>

namespace zn {
namespace key {
namespace {

std::string Format(const char* format, int a, int b = 0, int c = 0) {
  char buf[48];
  std::snprintf(buf, sizeof(buf), format, a, b, c);
  return buf;
}

}  // namespace

const char* const kRecordModeKeys[kRecordModes] = {kNormal, kMD, kSensor, kAudio};
const char* const kDaySections[kDays] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::string AudioEnableKey(int camera) { return Format("Enable%02d", camera); }
std::string UserSection(int user) { return Format("USER%02d", user); }
std::string HourKey(int hour) { return std::to_string(hour); }
std::string RecordGroupSection(int group) { return kRecord + std::to_string(group); }

std::string BlockTypeKey(int block) { return Format("Type%.3d", block); }
std::string BlockStartKey(int block) { return Format("Start%.3d", block); }
std::string BlockStopKey(int block) { return Format("Stop%.3d", block); }

RegionKeyNames RegionKeys(int region) {
  return {Format("L%02d", region), Format("T%02d", region), Format("R%02d", region), Format("B%02d", region)};
}

std::string OutputScheduleNumKey(int output) { return Format("DO%.2dScheduleNum", output); }
std::string OutputBlockKey(int output, int day, int block) { return Format("DO%.2dDay%d%d", output, day + 1, block); }

}  // namespace key
}  // namespace zn
