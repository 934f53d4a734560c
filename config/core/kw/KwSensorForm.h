// The KW sensor page's values without its window: the 16 sensors' names,
// linked cameras and linked alarm outputs (bit masks, bit j = number j + 1)
// and the one contact type of all sensors, read from and written to
// [Sensor00] .. [Sensor15] of KWDVRConfig.ini.
//
// Saving writes only the values the user changed; everything else stays as
// read (or missing): camera bits above 16, alarm masks above 255 (shown as
// "NONE"), a type other than 0 or 1 (no selection), the Type keys of
// Sensor01 .. Sensor15 (the page shows Sensor00's for all; a changed type is
// written into every section), long names, names shown by default.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "protocol/KwConfigFiles.h"

namespace kw {

// The captions of a link button.
struct LinkTexts {
  std::string all = "ALL";
  std::string none = "NONE";
};

class KwSensorForm {
 public:
  static constexpr int kCount = kSensors;

  // A camera set from bits 0-15: "NONE" without any, "ALL" with all 16,
  // else the numbers joined by commas ("1,3").
  static std::string CameraCaptionOfMask(uint32_t mask, const LinkTexts& texts);
  // An alarm set: "NONE" for 0 or a mask above 255, "ALL" for 255, else the
  // numbers of bits 0-7 joined by commas.
  static std::string AlarmCaptionOfMask(uint32_t mask, const LinkTexts& texts);
  // The mask of a pop-up's result ("1,3,5"): numbers 1..limit, others left out.
  static uint32_t MaskOfChoice(const std::string& result, int limit);

  void Load(const std::string& folder);
  // Writes the changed names, masks and (when it changed to 0 or 1) the
  // shared type; a missing file is never made. False when it is missing or
  // could not be written.
  bool Save(const std::string& folder);

  const std::string& Name(int sensor) const { return names_[sensor]; }
  void SetName(int sensor, const std::string& text);
  uint32_t CameraMask(int sensor) const { return cameras_[sensor]; }
  uint32_t AlarmMask(int sensor) const { return alarms_[sensor]; }
  std::string CameraCaption(int sensor, const LinkTexts& texts) const {
    return CameraCaptionOfMask(cameras_[sensor], texts);
  }
  std::string AlarmCaption(int sensor, const LinkTexts& texts) const {
    return AlarmCaptionOfMask(alarms_[sensor], texts);
  }
  int64_t Type() const { return type_; }
  int TypeIndex() const { return type_ == 0 || type_ == 1 ? static_cast<int>(type_) : -1; }
  void SetType(int type) { type_ = type; }

  // A pop-up's result for one sensor, or (sensor -1) for all of them.
  void ApplyCameraChoice(int sensor, const std::string& result);
  void ApplyAlarmChoice(int sensor, const std::string& result);

  // DEFAULT: sensor i links camera i when it is enabled, else the first
  // enabled camera searching down from i - 1 with wrap-around (camera i when
  // none is); sensors 0-7 link alarm output i + 1; the type becomes 1 (NC).
  void Default(const std::array<bool, kCameras>& cameraEnabled);
  // RESET: type 0, no links; names stay.
  void Reset();

 private:
  std::array<std::string, kCount> names_{};
  std::array<uint32_t, kCount> cameras_{};
  std::array<uint32_t, kCount> alarms_{};
  int64_t type_ = 0;
  // As read.
  std::array<std::string, kCount> readNames_{};
  std::array<uint32_t, kCount> readCameras_{};
  std::array<uint32_t, kCount> readAlarms_{};
  int64_t readType_ = 0;
};

}  // namespace kw
