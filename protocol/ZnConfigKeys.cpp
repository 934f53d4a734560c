/*
 * Formats the numbered section and key names of the configuration files and holds the tables that
 * turn a record mode or day index into its text. The functions check no range, so a caller passes
 * a valid index.
 */
#include "protocol/ZnConfigKeys.h"

#include "protocol/KeyFormat.h"

namespace zn {
namespace key {
const char* const kRecordModeKeys[kRecordModes] = {kNormal, kMD, kSensor, kAudio};
const char* const kDaySections[kDays] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::string AudioEnableKey(int camera) { return FormatKey("Enable%02d", camera); }
std::string UserSection(int user) { return FormatKey("USER%02d", user); }
std::string HourKey(int hour) { return std::to_string(hour); }
std::string RecordGroupSection(int group) { return kRecord + std::to_string(group); }

std::string BlockTypeKey(int block) { return FormatKey("Type%.3d", block); }
std::string BlockStartKey(int block) { return FormatKey("Start%.3d", block); }
std::string BlockStopKey(int block) { return FormatKey("Stop%.3d", block); }

RegionKeyNames RegionKeys(int region) {
  return {FormatKey("L%02d", region), FormatKey("T%02d", region), FormatKey("R%02d", region),
          FormatKey("B%02d", region)};
}

std::string OutputScheduleNumKey(int output) { return FormatKey("DO%.2dScheduleNum", output); }
std::string OutputBlockKey(int output, int day, int block) {
  // Days count from 0 here but from 1 in the file, and day and block follow each other unpadded:
  // output 2, day 0, block 3 gives DO02Day13.
  return FormatKey("DO%.2dDay%d%d", output, day + 1, block);
}

}  // namespace key
}  // namespace zn
