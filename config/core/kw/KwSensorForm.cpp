/*
 * Holds the sensor page's values twice, as edited and as last read, and lets the difference decide
 * what is written. Load fills both sets from the configuration file, the setters and the choice,
 * default and reset methods change the edited set alone, and Save writes the entries that differ.
 * The read set follows the edited one only after a successful commit, so a failed save can be
 * repeated with the same changes. Link masks hold number n in bit n - 1, in the captions as in the
 * parsing of a choice.
 */
#include "config/core/kw/KwSensorForm.h"

#include "config/core/kw/KwProfileHelpers.h"
#include "platform/DebugLog.h"

namespace kw {
namespace {

std::string Numbers(uint32_t mask, int bits) {
  std::string out;
  for (int j = 0; j < bits; ++j) {
    if (!((mask >> j) & 1u)) continue;
    if (!out.empty()) out += ",";
    out += std::to_string(j + 1);
  }
  return out;
}

}  // namespace

std::string KwSensorForm::CameraCaptionOfMask(uint32_t mask, const LinkTexts& texts) {
  const uint32_t bits = mask & 0xFFFFu;
  if (bits == 0) return texts.none;
  if (bits == 0xFFFFu) return texts.all;
  return Numbers(bits, 16);
}

std::string KwSensorForm::AlarmCaptionOfMask(uint32_t mask, const LinkTexts& texts) {
  if (mask == 0 || mask > 0xFFu) return texts.none;
  if (mask == 0xFFu) return texts.all;
  return Numbers(mask, 8);
}

// With limit 16, "1,3,5" sets bits 0, 2 and 4, which is 0x15. An empty item, a non-digit, "17" or
// an item of more than two characters adds nothing, and a repeated number sets the same bit again.
uint32_t KwSensorForm::MaskOfChoice(const std::string& result, int limit) {
  uint32_t mask = 0;
  size_t pos = 0;
  while (pos <= result.size()) {
    size_t comma = result.find(',', pos);
    if (comma == std::string::npos) comma = result.size();
    const std::string item = result.substr(pos, comma - pos);
    int n = 0;
    bool digits = !item.empty() && item.size() <= 2;
    for (size_t k = 0; digits && k < item.size(); ++k) {
      if (item[k] < '0' || item[k] > '9') digits = false;
      n = n * 10 + (item[k] - '0');
    }
    // The bound of 32 keeps the shift below the width of the mask even for a larger limit.
    if (digits && n >= 1 && n <= limit && n <= 32) mask |= 1u << (n - 1);
    pos = comma + 1;
  }
  return mask;
}

void KwSensorForm::Load(const std::string& folder) {
  plat::ProfileBatch batch;
  const std::string file = ConfigFilePath(folder);
  type_ = static_cast<int32_t>(batch.GetInt(SensorSection(0), key::kType, 0, file));
  for (int i = 0; i < kCount; ++i) {
    const std::string section = SensorSection(i);
    names_[i] = batch.GetString(section, key::kName, section, file);
    cameras_[i] = batch.GetInt(section, key::kRecordCam, 0, file);
    alarms_[i] = batch.GetInt(section, key::kRelatedAlarm, 0, file);
  }
  readNames_ = names_;
  readCameras_ = cameras_;
  readAlarms_ = alarms_;
  readType_ = type_;
}

bool KwSensorForm::Save(const std::string& folder) {
  plat::ProfileBatch batch;
  const std::string file = ConfigFilePath(folder);
  if (!batch.FileExists(file)) {
    DVR_LOG("%s is missing: the sensors are not saved", file.c_str());
    return false;
  }
  bool ok = true;
  const bool typeChanged = type_ != readType_ && TypeIndex() >= 0;
  for (int i = 0; i < kCount; ++i) {
    const std::string section = SensorSection(i);
    // The &= still makes each call after an earlier failure; ok only remembers that one failed.
    if (names_[i] != readNames_[i]) ok &= batch.WriteString(section, key::kName, names_[i], file);
    if (cameras_[i] != readCameras_[i]) ok &= WriteIntKept(batch, section, key::kRecordCam, cameras_[i], file);
    if (alarms_[i] != readAlarms_[i]) ok &= WriteIntKept(batch, section, key::kRelatedAlarm, alarms_[i], file);
    if (typeChanged) ok &= WriteIntKept(batch, section, key::kType, type_, file);
  }
  if (!batch.Commit() || !ok) return false;
  // The file holds them now.
  readNames_ = names_;
  readCameras_ = cameras_;
  readAlarms_ = alarms_;
  if (typeChanged) readType_ = type_;
  return true;
}

void KwSensorForm::SetName(int sensor, const std::string& text) { names_[sensor] = EditableName(text); }

void KwSensorForm::ApplyCameraChoice(int sensor, const std::string& result) {
  const uint32_t mask = MaskOfChoice(result, kCameras);
  for (int i = 0; i < kCount; ++i)
    if (sensor < 0 || i == sensor) cameras_[i] = mask;
}

void KwSensorForm::ApplyAlarmChoice(int sensor, const std::string& result) {
  const uint32_t mask = MaskOfChoice(result, kAlarms);
  for (int i = 0; i < kCount; ++i)
    if (sensor < 0 || i == sensor) alarms_[i] = mask;
}

void KwSensorForm::Default(const std::array<bool, kCameras>& cameraEnabled) {
  for (int i = 0; i < kCount; ++i) {
    int linked = i;
    if (!cameraEnabled[i]) {
      for (int step = 1; step < kCameras; ++step) {
        // The added kCameras keeps the index from going negative, as % gives a negative result for
        // a negative left side. Sensor 0 with only camera index 5 enabled reaches it at step 11:
        // -11 + 16 = 5, mask 0x20.
        const int c = ((i - step) % kCameras + kCameras) % kCameras;
        if (cameraEnabled[c]) {
          linked = c;
          break;
        }
      }
    }
    cameras_[i] = 1u << linked;
    if (i < kAlarms) alarms_[i] = 1u << i;
  }
  type_ = 1;
}

// The read copies stay, so the next Save sees the cleared values as changes.
void KwSensorForm::Reset() {
  type_ = 0;
  cameras_.fill(0);
  alarms_.fill(0);
}

}  // namespace kw
