// The ZN record speed page's values without a window: per camera the frame
// rates of four record modes in four record groups, the pre-alarm, the
// durations, the hour groups, image quality, compression mode and layout
// interval; the frame-rate ceiling of each camera; reading and writing
// zndvrconf.ini and zncam%.2d.ini.
//
// Rates are stored as intervals in milliseconds (1000 / fps, integer
// division both ways). An interval that gives no rate (0, or above 1000)
// shows 1 fps. Saving writes only what the page's controls changed: a rate
// the user did not set (one only lowered to its ceiling included) keeps the
// interval read, a disabled camera keeps all of its values, and a key the
// file lacks is written only when its value changed ([Layout]
// SwitchDuration only where the file has it). The page is saved each time it
// is left: after a save, what it wrote counts as read, so a value set back on
// a later visit is written again.
#pragma once
#include <array>
#include <string>

namespace zn {

// Picture size of a [Frame] Size code as the frame budget uses it.
struct PictureSize {
  int width = 320;
  int height = 240;
  bool operator==(const PictureSize& o) const { return width == o.width && height == o.height; }
};
// The picture sizes of the codes 0-9 (6: 704 x 464, the PAL sizes from 7 on),
// also what the motion page scales between (ZnMotionModel.h).
inline constexpr std::array<PictureSize, 10> kFramePictureSizes = {{{160, 120},
                                                                    {320, 240},
                                                                    {640, 240},
                                                                    {640, 480},
                                                                    {352, 232},
                                                                    {704, 232},
                                                                    {704, 464},
                                                                    {336, 280},
                                                                    {672, 280},
                                                                    {672, 560}}};
// The size of a code; 320 x 240 for one outside 0-9.
PictureSize SpeedPictureSize(int code);

// fps of a stored interval, at least 1.
int RateFromInterval(int interval);
// The interval stored for a rate (1 and above).
int IntervalFromRate(int rate);

// What the ceiling of a camera depends on.
struct CeilingInputs {
  bool scaleSupport = false;  // the server reported scaling (budget 180, else 200)
  int camNum = 16;            // [General] CamNum as read
  int camType = 1;            // [General] CamType
  int vender = 0;             // [General] Vender
  int chipNum = 4;            // [Hardware] ChipNum; below 1 is taken as 1
  int cameraCount = 16;       // the server's camera count
  bool enhanced = false;      // compression mode ENHANCED
  std::array<bool, 16> enabled{};
  std::array<PictureSize, 16> size{};
};
// The frame-rate ceiling of a camera (at least 1).
int FpsCeiling(const CeilingInputs& in, int camera);

class ZnSpeedModel {
 public:
  static constexpr int kCameras = 16;
  static constexpr int kModes = 4;   // normal, motion, sensor, audio
  static constexpr int kGroups = 4;  // GROUP 1 .. GROUP 4
  static constexpr int kHours = 24;

  // Reads the main file and every camera file of the folder (the camera
  // files' values of enabled cameras only).
  void Load(const std::string& folder);
  // False when a file could not be written; after a save that succeeded,
  // the values written are what later saves compare with.
  bool Save(const std::string& folder);

  // The ceiling inputs of the main file as it is now, with the page's
  // enabled cameras, sizes and compression mode.
  CeilingInputs ReadCeilingInputs(const std::string& folder, bool scaleSupport, int cameraCount) const;
  // Clamps every enabled camera's rates of the group to its ceiling; returns
  // the smallest ceiling of the enabled cameras (50 when none is enabled).
  int ApplyCeilings(const CeilingInputs& in, int group, std::array<int, kCameras>* ceilings = nullptr);

  int Rate(int camera, int mode, int group) const { return rate_[camera][mode][group]; }
  // A rate the user set; saving writes its interval unless it is the rate read.
  void SetRate(int camera, int mode, int group, int fps) {
    rate_[camera][mode][group] = fps;
    set_[camera][mode][group] = true;
  }
  // Sum of the rates of the enabled cameras in the mode and group.
  int TotalRate(int mode, int group) const;

  std::array<bool, kCameras> enabled{};
  std::array<PictureSize, kCameras> size{};
  std::array<int, kCameras> preAlarm{};
  std::array<int, 4> duration{0, 3, 3, 3};  // [1] motion, [2] sensor, [3] audio
  std::array<int, kHours> hourGroup{};
  int layoutInterval = 5;
  int imageQuality = 70;
  bool enhanced = true;
  // The pre-alarm "ALL CAMERA" check and its value, applied when saving.
  bool preAlarmAll = false;
  int commonPreAlarm = 0;

 private:
  int rate_[kCameras][kModes][kGroups] = {};
  bool set_[kCameras][kModes][kGroups] = {};
  int readRate_[kCameras][kModes][kGroups] = {};
  // The other values as read.
  std::array<int, kCameras> readPreAlarm_{};
  std::array<int, 4> readDuration_{};
  std::array<int, kHours> readHourGroup_{};
  int readLayoutInterval_ = 5;
  int readImageQuality_ = 70;
  bool readEnhanced_ = true;
};

}  // namespace zn
