// The sections and keys of the ZN family's files zndvrconf.ini and
// zncam%.2d.ini (the older ZN family's too), as the pages, the server
// information's loader and the simulator use them. The values are plain
// "%d" texts unless a comment gives a profile structure.
#pragma once
#include <string>

namespace zn {
namespace key {

// ---- sections ----
inline constexpr char kGeneral[] = "General";  // both files
inline constexpr char kLayout[] = "Layout";
inline constexpr char kAudio[] = "Audio";  // also a record mode key in Record%d
inline constexpr char kArchive[] = "Archive";
inline constexpr char kTimeSchedule[] = "TimeSchedule";
inline constexpr char kHardware[] = "Hardware";
inline constexpr char kSensor[] = "Sensor";  // also a key in [Link] and Record%d
inline constexpr char kEtc[] = "ETC";
// zncam%.2d.ini
inline constexpr char kFrame[] = "Frame";
inline constexpr char kRx[] = "RX";
inline constexpr char kMotion[] = "Motion";
inline constexpr char kVideo[] = "Video";              // the capture board's picture
inline constexpr char kDisplayCard[] = "DisplayCard";  // the display board's picture
inline constexpr char kMD[] = "MD";                    // also a record mode key in Record%d
inline constexpr char kLink[] = "Link";
inline constexpr char kRecord[] = "Record";

// ---- zndvrconf.ini ----
// [General]
inline constexpr char kDvrType[] = "DVRType";
inline constexpr char kCamNum[] = "CamNum";
inline constexpr char kCamType[] = "CamType";  // 1 NTSC, else PAL
inline constexpr char kPrivacy[] = "Privacy";  // written by setupaid from Install.ini
inline constexpr char kVender[] = "Vender";
// [Layout]
inline constexpr char kRotInterval[] = "RotInterval";
inline constexpr char kSwitchDuration[] = "SwitchDuration";
// [USER%02d]
inline constexpr char kUserName[] = "NAME";
inline constexpr char kUserCamera[] = "CAMERA";
inline constexpr char kUserPtz[] = "PTZ";
inline constexpr char kUserBackup[] = "BACKUP";
inline constexpr char kUserSearch[] = "SEARCH";
// [Archive]
inline constexpr char kCompRate[] = "CompRate";
inline constexpr char kArchMode[] = "ArchMode";
inline constexpr char kMDRecDuration[] = "MDRecDuration";
inline constexpr char kSensorRecDuration[] = "SensorRecDuration";
inline constexpr char kAudioRecDuration[] = "AudioRecDuration";
// [Hardware]
inline constexpr char kChipNum[] = "ChipNum";
// [Sensor]
inline constexpr char kType[] = "Type";
inline constexpr char kDOType[] = "DOType";
// [ETC]
inline constexpr char kAutoReboot[] = "AutoReboot";
inline constexpr char kRebootWeek[] = "RebootWeek";
inline constexpr char kRebootHour[] = "RebootHour";
inline constexpr char kRebootMin[] = "RebootMin";

// ---- zncam%.2d.ini ----
// [General]
inline constexpr char kEnable[] = "Enable";
inline constexpr char kName[] = "Name";
// [Frame]
inline constexpr char kSize[] = "Size";  // the picture size code
inline constexpr char kRate[] = "Rate";
// [RX]
inline constexpr char kModel[] = "Model";
inline constexpr char kModelInfo[] = "ModelInfo";
inline constexpr char kAddress[] = "Address";
// [Video], [DisplayCard]
inline constexpr char kBright[] = "Bright";
inline constexpr char kContrast[] = "Contrast";
inline constexpr char kHue[] = "Hue";
inline constexpr char kSaturation[] = "Saturation";
inline constexpr char kHorDelay[] = "HorDelay";
inline constexpr char kVertDelay[] = "VertDelay";
// [MD] (and [Motion])
inline constexpr char kSensitivity[] = "Sensitivity";
inline constexpr char kROINum[] = "ROINum";
// [Link]: kSensor and
inline constexpr char kDO[] = "DO";
// [Record]
inline constexpr char kPreAlarm[] = "PreAlarm";
// Record%d: the frame interval of a record mode
inline constexpr char kNormal[] = "Normal";
// A day's section: the block count
inline constexpr char kBlockNum[] = "BlockNum";

// The record modes in their order: Normal, MD, Sensor, Audio.
constexpr int kRecordModes = 4;
extern const char* const kRecordModeKeys[kRecordModes];

// "Enable%02d" in [Audio]: camera c's sound.
std::string AudioEnableKey(int camera);
// "USER%02d": user u's section.
std::string UserSection(int user);
// The key of hour h (0..23) in [TimeSchedule]: "%d".
std::string HourKey(int hour);
// "Record%d": the frame intervals of record group g.
std::string RecordGroupSection(int group);

// The days' sections of the camera schedules, Sunday first: "Sun" .. "Sat".
constexpr int kDays = 7;
extern const char* const kDaySections[kDays];
// Block n of a day: "Type%.3d", "Start%.3d", "Stop%.3d".
std::string BlockTypeKey(int block);
std::string BlockStartKey(int block);
std::string BlockStopKey(int block);

// [MD] region j's edges: "L%02d", "T%02d", "R%02d", "B%02d".
struct RegionKeyNames {
  std::string left, top, right, bottom;
};
RegionKeyNames RegionKeys(int region);

// [Sensor] output o's week: "DO%.2dScheduleNum" (seven u32 counts, Sunday
// first) and "DO%.2dDay%d%d" of day 0..6 (written 1..7) and block n (6-byte
// blocks).
std::string OutputScheduleNumKey(int output);
std::string OutputBlockKey(int output, int day, int block);

}  // namespace key
}  // namespace zn
