// The keys of the LX family's files DVRConfig.ini and DVRCam%.2d.ini: every
// value but the names and texts is a profile structure of a fixed byte width,
// which is part of the key's format. The server information's loader and the
// LX pages both read through these.
#pragma once
#include <array>
#include <cstdint>
#include <string>

struct LxKey {
  const char* section;
  const char* key;
  unsigned width;  // bytes of the profile structure; 0 for a plain text
};

namespace lxkey {
// DVRConfig.ini
inline constexpr LxKey kCameraCount{"General", "CameraCount", 4};
inline constexpr LxKey kRotTime{"General", "RotTime", 4};
inline constexpr LxKey kCameraType{"General", "CameraType", 2};  // 1 NTSC, else PAL
inline constexpr LxKey kSensorType{"General", "SensorType", 2};
inline constexpr LxKey kBeepOnNoVideo{"General", "BeepOnNoVideo", 4};
inline constexpr LxKey kBeepInterval{"General", "BeepInterval", 2};
inline constexpr LxKey kHWModel{"Hardware", "HWModel", 1};
inline constexpr LxKey kDoEnable{"DO", "Enable", 4};
inline constexpr LxKey kDoLinkedCam{"DO", "LinkedCam", 16};
inline constexpr LxKey kDoPreset{"DO", "Preset", 16};
// [User]: the users' table; user u's keys below.
inline constexpr const char* kUserSection = "User";
inline constexpr LxKey kUserNumber{kUserSection, "UserNumber", 2};  // signed
inline constexpr LxKey kGuestCamAuthor{kUserSection, "GuestCamAuthor", 4};
inline constexpr LxKey kGuestAuthor{kUserSection, "GuestAuthor", 4};
// DVRCam%.2d.ini
inline constexpr LxKey kCamName{"Camera", "CamName", 0};
inline constexpr LxKey kCamEnable{"Camera", "CamEnable", 4};
inline constexpr LxKey kRxType{"Camera", "RXType", 0};
inline constexpr LxKey kAudioEnable{"Audio", "AudioEnable", 4};
inline constexpr LxKey kVolume{"Audio", "Volume", 2};
inline constexpr LxKey kFrameSize{"Image", "FrameSize", 0};
inline constexpr LxKey kPresetDuration{"RX", "PresetDuration", 2};
inline constexpr LxKey kModelInfo{"RX", "ModelInfo", 0};  // a plain "%d"
inline constexpr LxKey kLinkedSensor{"Sensor", "LinkedSensor", 4};
inline constexpr LxKey kLinkedDO{"DO", "LinkedDO", 4};
inline constexpr LxKey kAreaCount{"Motion", "Area Count", 2};  // signed
inline constexpr LxKey kSensitivity{"Motion", "Motion Sensitivity", 2};
// [Speed]: frame rates as intervals in milliseconds, durations in seconds.
inline constexpr LxKey kImageQuality{"Speed", "ImageQuality", 2};
inline constexpr LxKey kNormalFps{"Speed", "NormalFps", 2};
inline constexpr LxKey kMotionFps{"Speed", "MotionFps", 2};
inline constexpr LxKey kSensorFps{"Speed", "SensorFps", 2};
inline constexpr LxKey kPreAlarm{"Speed", "PreAlarm", 2};
inline constexpr LxKey kPreDuration{"Speed", "PreDuration", 2};
inline constexpr LxKey kPostDuration{"Speed", "PostDuration", 2};
inline constexpr LxKey kCompressMode{"Schedule", "CompressMode", 4};
// [Motion] rect%.2d: left, top, right, bottom as four little-endian i32.
inline constexpr const char* kMotionSection = "Motion";
inline constexpr unsigned kRectWidth = 16;
}  // namespace lxkey

// Characters a name or text value is read with.
constexpr int kLxTextChars = 255;

// "rect00", "rect01", ...
std::string LxRectKey(int index);

// User u's keys in [User]: "User%02d Name" (text), "User%02d CamAuthority"
// and "User%02d Authority" (4 bytes each), "User%02d UserID" (2 bytes).
std::string LxUserNameKey(int user);
std::string LxUserCamAuthorityKey(int user);
std::string LxUserAuthorityKey(int user);
std::string LxUserIdKey(int user);

// A frame size text "352x240": the width is the first three characters, the
// height the last three; a part that is not three digits is 0. True when both
// are usable (above 0).
bool ParseLxFrameSize(const std::string& text, int* width, int* height);

// ---- weekly schedules ----
// Camera files: [Schedule] "ScheduleNum%.2d" and, in the day's section,
// "ScheduleBlock%.2dDay%d%d". DVRConfig.ini [Sensor]: "DO%.2dScheduleNum" and
// "DO%.2dDay%d%d". Days 0 Sunday .. 6 Saturday, 7 holiday, written 1..8 in
// the block keys; blocks counted from 0.
namespace lxkey {
inline constexpr const char* kScheduleSection = "Schedule";
inline constexpr const char* kOutputScheduleSection = "Sensor";
}  // namespace lxkey

constexpr int kLxScheduleDays = 8;
extern const char* const kLxDaySections[kLxScheduleDays];  // "Sun", "Mon", "Tue", "Wed", "Thur", "Fri", "Sat", "Holi"

std::string LxScheduleNumKey(int camera);                        // "ScheduleNum%.2d"
std::string LxScheduleBlockKey(int camera, int day, int block);  // "ScheduleBlock%.2dDay%d%d"
std::string LxOutputScheduleNumKey(int output);                  // "DO%.2dScheduleNum"
std::string LxOutputBlockKey(int output, int day, int block);    // "DO%.2dDay%d%d"

// One run of a week as stored: mode, a reserved byte (written 0), the first
// and the last minute (inclusive), little-endian.
struct LxScheduleBlock {
  static constexpr unsigned kSize = 6;
  uint8_t mode = 0;
  uint16_t start = 0;
  uint16_t stop = 0;

  std::array<uint8_t, kSize> Pack() const;
  static LxScheduleBlock Unpack(const uint8_t* bytes);
};

// The run counts of a week's eight days, u32 each, Sunday first.
struct LxScheduleNum {
  static constexpr unsigned kSize = 32;
  std::array<uint32_t, kLxScheduleDays> count{};

  std::array<uint8_t, kSize> Pack() const;
  static LxScheduleNum Unpack(const uint8_t* bytes);
};
