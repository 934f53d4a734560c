// The KW family's configuration files as the pages and the simulator use
// them: KWDVRConfig.ini and KWDVRCam00.ini .. KWDVRCam15.ini (KwFileSet).
// Their paths, sections and keys, and the profile structures stored in them,
// packed and unpacked field by field (little-endian).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kw {

constexpr int kCameras = 16;
constexpr int kSensors = 16;
constexpr int kAlarms = 8;
constexpr int kChips = 4;
constexpr int kDays = 8;           // Sunday .. Saturday, then the holiday
constexpr int kGroups = 3;         // day groups
constexpr int kMaxDayBlocks = 12;  // schedule blocks a day holds

// ---- paths ----
// A file of the set in the folder, spelt as the set spells it (as the
// download and the upload name it); index as in KwFileSet (0 the main file,
// 3 + c camera c). Every reader and writer of the KW files goes through here,
// so one file is never reached under two names.
std::string FilePath(const std::string& folder, int setIndex);
std::string ConfigFilePath(const std::string& folder);              // KWDVRConfig.ini
std::string CameraFilePath(const std::string& folder, int camera);  // KWDVRCam%.2d.ini, camera 0..15

// ---- sections and keys ----
namespace key {
// KWDVRConfig.ini
inline constexpr char kGeneral[] = "General";
inline constexpr char kCameraType[] = "CameraType";
inline constexpr char kDvrType[] = "DVRType";
inline constexpr char kCamNum[] = "CamNum";
inline constexpr char kLayout[] = "Layout";
inline constexpr char kRotateInterval[] = "RotateInterval";  // [Layout]
inline constexpr char kAuthority[] = "Authority";            // [User%02d]
inline constexpr char kImageSize[] = "Image Size";           // [Chip%d]
inline constexpr char kFps[] = "FPS";                        // [Chip%d]
inline constexpr char kName[] = "Name";                      // [Alarm%.2d], [Sensor%.2d], camera [General]
inline constexpr char kType[] = "Type";                      // [Alarm%.2d], [Sensor%.2d]
inline constexpr char kDuration[] = "Duration";              // [Alarm%.2d]
inline constexpr char kRecordCam[] = "RecordCam";            // [Sensor%.2d]
inline constexpr char kRelatedAlarm[] = "RelatedAlarm";      // [Sensor%.2d], camera [Motion]
inline constexpr char kSchedule[] = "Schedule";
inline constexpr char kDayinGroup[] = "DayinGroup";  // [Schedule]
// KWDVRCam%.2d.ini
inline constexpr char kEnable[] = "Enable";
inline constexpr char kAudioEnable[] = "Audio Enable";
inline constexpr char kQuality[] = "Quality";
inline constexpr char kPreAlarm[] = "PreAlarm";
inline constexpr char kPostAlarm[] = "PostAlarm";
inline constexpr char kPtz[] = "PTZ";
inline constexpr char kModel[] = "Model";          // [PTZ]
inline constexpr char kModelInfo[] = "ModelInfo";  // [PTZ]
inline constexpr char kMotion[] = "Motion";
inline constexpr char kMDBlock[] = "MDBlock";          // [Motion]
inline constexpr char kSensitivity[] = "Sensitivity";  // [Motion]
}  // namespace key

std::string ChipSection(int chip);      // "Chip%d"
std::string AlarmSection(int alarm);    // "Alarm%.2d"
std::string SensorSection(int sensor);  // "Sensor%.2d"
std::string GroupNameKey(int group);    // "GroupName%d"
std::string UserSection(int user);      // "User%02d"
// Day d's section: "Sun", "Mon", "Tue", "Wed", "Thur", "Fri", "Sat", "Holi"
// (d 0..7); empty outside.
const char* DaySection(int day);
std::string ScheduleNumKey(int camera);  // "ScheduleNum%.2d"
// "ScheduleBlock%.2dDay%d%d" of camera, day 0..7 (written as 1..8) and block.
std::string ScheduleBlockKey(int camera, int day, int block);

// The chip a camera sits on: (c mod 8) div 2.
int CameraChip(int camera);

// The default names of the day groups.
extern const char* const kDefaultGroupNames[kGroups];  // "WEEKDAY", "WEEKEND", "HOLIDAY"

// ---- profile structures ----

// One run of a day's schedule: mode (16 normal, 4 motion, 2 sensor, 6 motion
// and sensor), a reserved byte written 0, the start minute and the stop
// minute, the first minute after the run (1440 at midnight).
struct ScheduleBlock {
  static constexpr size_t kSize = 6;
  uint8_t mode = 0;
  int16_t start = 0;
  int16_t stop = 0;

  std::array<uint8_t, kSize> Pack() const;
  static ScheduleBlock Unpack(const std::array<uint8_t, kSize>& bytes);
  bool operator==(const ScheduleBlock& o) const { return mode == o.mode && start == o.start && stop == o.stop; }
};

// The day group of each day (0..2, -1 for none), Sunday first, holiday last.
struct DayinGroup {
  static constexpr size_t kSize = 32;
  std::array<int32_t, kDays> group{};

  // Sunday 2, Monday-Friday 0, Saturday 1, holiday 2.
  static DayinGroup Default();
  std::array<uint8_t, kSize> Pack() const;
  static DayinGroup Unpack(const std::array<uint8_t, kSize>& bytes);
};

// The number of blocks of each day, Sunday first, holiday last.
struct ScheduleNum {
  static constexpr size_t kSize = 32;
  std::array<uint32_t, kDays> count{};

  std::array<uint8_t, kSize> Pack() const;
  static ScheduleNum Unpack(const std::array<uint8_t, kSize>& bytes);
};

// The motion cells of a camera: a 12-column, 9-row grid over the picture,
// entry 12 x row + column, 1 watched.
struct MDBlock {
  static constexpr int kColumns = 12;
  static constexpr int kRows = 9;
  static constexpr int kCells = kColumns * kRows;
  static constexpr size_t kSize = 4 * kCells;
  std::array<uint32_t, kCells> cell{};

  std::array<uint8_t, kSize> Pack() const;
  static MDBlock Unpack(const std::array<uint8_t, kSize>& bytes);
};

}  // namespace kw
