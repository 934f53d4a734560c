// The TROZ record page without its window: the camera list (rate within the
// camera's ceiling, resolution, audio, motion, sensor, schedule), the
// per-camera details (region mode and motion cells, sensor type, alarm
// outputs, pre-alarm, e-mail, hour flags) and the page-wide motion, sensor
// and quality settings, read from and written to the record of the server's
// model type.
//
// Save writes only what the user changed: a rate cell that differs from what
// was shown (a rate above the camera's ceiling is shown as the ceiling and
// stays as read until another rate is picked), on/off cells that read "OFF" or "ON" and differ from what was shown,
// details and page-wide values that differ from what was loaded and are
// entries of their lists, the schedule word when its hours changed, the
// region mode when another was chosen, and the motion area of a camera
// recording motion by area when its cells changed. Cells showing "--",
// values outside their lists and the resolution (read only) stay as read.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/core/troz/TrozRecordRules.h"
#include "protocol/TrozConfigRecord.h"

struct TrozRecordRow {
  int camera = 0;
  std::string channel, fps, resolution, audio, motion, sensor, schedule;  // schedule: types 3, 7
};

struct TrozRecordCamera {
  int regionMode = 0;    // 0 Full, 1 Area
  int sensorType = -1;   // 0 N.C, 1 N.O; -1 none
  int alarm = -1;        // type 3: 0 Off, 1 On
  int preAlarm = -1;     // 0-10
  int motionAlarm = -1;  // type 7: 0/1; type 8: 0 Off, 1-7 output
  int sensorAlarm = -1;
  int email = -1;  // types 7, 8: 0 Off, 1 On
  std::array<uint8_t, trozrec::kHours> hours{};
  std::vector<trozrec::CellRect> regions;  // at most 50
  int width = 0, height = 0;               // type 8: the picture of the resolution code
};

struct TrozRecordValues {
  std::vector<TrozRecordRow> rows;  // by channel
  std::array<TrozRecordCamera, trozrec::kCameras> cameras{};
  int sensitivity = -1;                          // 0 Low, 1 Middle, 2 High
  int motionDuration = -1, sensorDuration = -1;  // 0-10
  int quality = -1;                              // entry of QualityValues(); -1 none
};

class TrozRecordForm {
 public:
  // "1" .. "30".
  static std::vector<std::string> FpsTexts();
  // The image quality list's item data: Low 2, Middle 14, High 18.
  static std::vector<uint32_t> QualityValues();

  // Reads the record of the server's model type; isActive(i) is the display
  // page's flag of camera i. A camera in Area mode gets the cells of its
  // motion area whether it records motion or not. A missing record, or one
  // of another type, leaves the values empty and gives false.
  bool Load(const TROZConfigRecord* record, int serverType, const std::function<int(int)>& isActive);
  const TrozRecordValues& Values() const { return loaded_; }
  // The highest rate offered for camera 0-15 (0 for any other).
  int Ceiling(int camera) const;
  // Type 8 cameras whose resolution code (0 or 1) the server reports as no
  // valid resolution, at the last Load.
  const std::vector<int>& ResolutionErrors() const { return resolutionErrors_; }
  int CameraCount() const { return cameraCount_; }
  uint32_t GroupCount() const { return groupCount_; }
  // Type 8 without the e-mail function: the e-mail choice stays disabled.
  bool EmailAvailable() const { return emailAvailable_; }

  bool Save(const TrozRecordValues& shown, TROZConfigRecord* record, int serverType) const;

 private:
  int type_ = -1;
  int cameraCount_ = 0;
  uint32_t groupCount_ = 0;
  bool emailAvailable_ = false;
  std::array<int, trozrec::kCameras> ceiling_{};
  std::vector<int> resolutionErrors_;
  TrozRecordValues loaded_;
};
