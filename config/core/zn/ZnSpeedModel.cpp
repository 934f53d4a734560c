/*
 * Keeps the record rates and related settings of sixteen cameras between reading and writing their
 * files, with rates held in fps and stored as intervals. Load fills the public values and a second
 * copy of what it read; Save compares the two, writes the differences and moves the copy forward
 * only after the commit succeeds. ApplyCeilings lowers rates through FpsCeiling but leaves their
 * set mark alone, which lets Save tell a user's rate from a lowered one. Load has to run before
 * Save, or the comparison is made with built-in defaults.
 */
#include "config/core/zn/ZnSpeedModel.h"

#include <algorithm>

#include "config/core/zn/ZnFiles.h"
#include "platform/DebugLog.h"
#include "platform/PrivateProfile.h"
#include "protocol/ZnConfigKeys.h"

namespace zn {

namespace {

static_assert(ZnSpeedModel::kModes == key::kRecordModes, "one record mode key a mode");
const char* const* const kModeKeys = key::kRecordModeKeys;
// The record durations of the modes after Normal.
const char* const kDurationKeys[4] = {"", key::kMDRecDuration, key::kSensorRecDuration, key::kAudioRecDuration};

}  // namespace

PictureSize SpeedPictureSize(int code) {
  if (code < 0 || code >= static_cast<int>(kFramePictureSizes.size())) return {320, 240};
  return kFramePictureSizes[static_cast<size_t>(code)];
}

int RateFromInterval(int interval) {
  // Division is not always reversible: a stored 36 shows as 27 fps, and 27 would go back as 37.
  // Writing an untouched rate would therefore change the file.
  if (interval <= 0 || interval > 1000) return 1;
  return 1000 / interval;
}

// The lower bound prevents a division by zero. A rate above 1000 gives 0, which reads back as 1
// fps.
int IntervalFromRate(int rate) { return 1000 / std::max(rate, 1); }

// Cameras are dealt to chips in turn (camera % chips), and the enabled ones on a chip share its
// rate. With 4 chips, 16 enabled cameras and base 30, n is 4 and the ceiling 30 / 4 = 7; at 704 x
// 464 it is halved twice, to 3 and then 1.
int FpsCeiling(const CeilingInputs& in, int camera) {
  int budget = in.scaleSupport ? 180 : 200;
  if (in.camNum == 8) budget = 90;
  const int base = in.camType == 3 ? 25 : 30;
  // This fixed ceiling overrides chips, compression mode and picture size.
  if (in.vender == 7) return 10;
  const int chips = std::max(in.chipNum, 1);
  const int chip = camera % chips;
  const int perChip = std::clamp(in.cameraCount, 0, ZnSpeedModel::kCameras) / chips;
  int n = 0;
  for (int j = 0; j < perChip; ++j) {
    const int c = chip + j * chips;
    if (c < ZnSpeedModel::kCameras && in.enabled[static_cast<size_t>(c)]) ++n;
  }
  // A chip without enabled cameras counts as one, because n is a divisor below.
  if (n == 0) n = 1;
  int ceiling = base / n;
  if (in.enhanced) ceiling = std::min(ceiling, budget / chips / n);
  const PictureSize& s = in.size[static_cast<size_t>(camera)];
  // Height matters only for wide pictures: 640 x 240 is halved once, 640 x 480 twice, 336 x 280
  // not at all.
  if (s.width > 400) {
    ceiling /= 2;
    if (s.height > 300) ceiling /= 2;
  }
  // The halvings can reach 0, as with 16 enabled cameras on one chip: 30 / 16 = 1, then 1 / 2 = 0.
  return std::max(ceiling, 1);
}

void ZnSpeedModel::Load(const std::string& folder) {
  plat::ProfileBatch b;
  const std::string main = MainFile(folder);
  imageQuality = GetInt(b, key::kArchive, key::kCompRate, 70, main);
  enhanced = GetInt(b, key::kArchive, key::kArchMode, 1, main) != 0;
  layoutInterval = GetInt(b, key::kLayout, key::kRotInterval, 5, main);
  // Normal mode has no duration key, so entry 0 is neither read here nor written by Save.
  for (int m = 1; m < 4; ++m) duration[static_cast<size_t>(m)] = GetInt(b, key::kArchive, kDurationKeys[m], 3, main);
  for (int h = 0; h < kHours; ++h)
    hourGroup[static_cast<size_t>(h)] = GetInt(b, key::kTimeSchedule, key::HourKey(h), 0, main);
  for (int c = 0; c < kCameras; ++c) {
    const std::string file = CameraFile(folder, c);
    const size_t ci = static_cast<size_t>(c);
    enabled[ci] = GetInt(b, key::kGeneral, key::kEnable, 0, file) != 0;
    for (int m = 0; m < kModes; ++m)
      for (int g = 0; g < kGroups; ++g) {
        const int interval =
            enabled[ci] ? GetInt(b, key::RecordGroupSection(g).c_str(), kModeKeys[m], 1000, file) : 1000;
        rate_[c][m][g] = enabled[ci] ? RateFromInterval(interval) : 1;
        readRate_[c][m][g] = rate_[c][m][g];
        set_[c][m][g] = false;
      }
    preAlarm[ci] = enabled[ci] ? GetInt(b, key::kRecord, key::kPreAlarm, 0, file) : 0;
    size[ci] = enabled[ci] ? SpeedPictureSize(GetInt(b, key::kFrame, key::kSize, 1, file)) : PictureSize{};
  }
  preAlarmAll = false;
  commonPreAlarm = 0;
  readPreAlarm_ = preAlarm;
  readDuration_ = duration;
  readHourGroup_ = hourGroup;
  readLayoutInterval_ = layoutInterval;
  readImageQuality_ = imageQuality;
  readEnhanced_ = enhanced;
}

bool ZnSpeedModel::Save(const std::string& folder) {
  plat::ProfileBatch b;
  const std::string main = MainFile(folder);
  // Each write stands before "&& ok" so that an earlier failure does not short-circuit the later
  // ones.
  bool ok = WriteChanged(b, key::kLayout, key::kRotInterval, layoutInterval, readLayoutInterval_, main);
  if (layoutInterval != readLayoutInterval_ && b.HasKey(key::kLayout, key::kSwitchDuration, main))
    ok = b.WriteInt(key::kLayout, key::kSwitchDuration, layoutInterval, main) && ok;
  ok = WriteChanged(b, key::kArchive, key::kCompRate, imageQuality, readImageQuality_, main) && ok;
  if (enhanced != readEnhanced_) ok = b.WriteString(key::kArchive, key::kArchMode, enhanced ? "1" : "0", main) && ok;
  for (size_t m = 1; m < 4; ++m)
    ok = WriteChanged(b, key::kArchive, kDurationKeys[m], duration[m], readDuration_[m], main) && ok;
  // Starts from the values read so that disabled cameras keep theirs when this array becomes the
  // new comparison copy. The common value goes here and not into preAlarm, so a later save with
  // the common check off writes the individual values back.
  std::array<int, kCameras> preAlarms = readPreAlarm_;
  for (int c = 0; c < kCameras; ++c) {
    const std::string file = CameraFile(folder, c);
    const size_t ci = static_cast<size_t>(c);
    if (!enabled[ci]) continue;
    preAlarms[ci] = preAlarmAll ? commonPreAlarm : preAlarm[ci];
    ok = WriteChanged(b, key::kRecord, key::kPreAlarm, preAlarms[ci], readPreAlarm_[ci], file) && ok;
    for (int g = 0; g < kGroups; ++g)
      for (int m = 0; m < kModes; ++m) {
        // A rate lowered to its ceiling, or set back to the rate read, keeps
        // the interval as the file has it.
        if (!set_[c][m][g] || rate_[c][m][g] == readRate_[c][m][g]) continue;
        // A rate the user set and ApplyCeilings then lowered is written at the lowered value,
        // since its set mark remains.
        ok = b.WriteInt(key::RecordGroupSection(g).c_str(), kModeKeys[m], IntervalFromRate(rate_[c][m][g]), file) && ok;
      }
  }
  for (size_t h = 0; h < kHours; ++h)
    ok =
        WriteChanged(b, key::kTimeSchedule, key::HourKey(static_cast<int>(h)), hourGroup[h], readHourGroup_[h], main) &&
        ok;
  // Leaving before the copies are updated keeps every difference pending, so the next Save tries
  // them again.
  if (!b.Commit() || !ok) return false;
  // What the files hold now. A rate the user set is stored as its interval;
  // one only lowered to a ceiling stays as read.
  for (int c = 0; c < kCameras; ++c)
    for (int m = 0; m < kModes; ++m)
      for (int g = 0; g < kGroups; ++g) {
        if (!enabled[static_cast<size_t>(c)] || !set_[c][m][g]) continue;
        readRate_[c][m][g] = rate_[c][m][g];
        set_[c][m][g] = false;
      }
  readPreAlarm_ = preAlarms;
  readDuration_ = duration;
  readHourGroup_ = hourGroup;
  readLayoutInterval_ = layoutInterval;
  readImageQuality_ = imageQuality;
  readEnhanced_ = enhanced;
  return true;
}

CeilingInputs ZnSpeedModel::ReadCeilingInputs(const std::string& folder, bool scaleSupport, int cameraCount) const {
  plat::ProfileBatch b;
  const std::string main = MainFile(folder);
  CeilingInputs in;
  in.scaleSupport = scaleSupport;
  in.cameraCount = cameraCount;
  in.camNum = GetInt(b, key::kGeneral, key::kCamNum, 16, main);
  in.camType = GetInt(b, key::kGeneral, key::kCamType, 1, main);
  in.vender = GetInt(b, key::kGeneral, key::kVender, 0, main);
  in.chipNum = GetInt(b, key::kHardware, key::kChipNum, 4, main);
  if (in.chipNum < 1) {
    DVR_LOG("ChipNum %d taken as 1", in.chipNum);
    in.chipNum = 1;
  }
  in.enhanced = enhanced;
  in.enabled = enabled;
  in.size = size;
  return in;
}

// Rates only go down here: a ceiling that rises later does not bring back an earlier rate. The
// ceilings array, when given, is filled for disabled cameras too.
int ZnSpeedModel::ApplyCeilings(const CeilingInputs& in, int group, std::array<int, kCameras>* ceilings) {
  // 0 can mean "none yet" because FpsCeiling returns at least 1.
  int smallest = 0;
  for (int c = 0; c < kCameras; ++c) {
    const int ceiling = FpsCeiling(in, c);
    if (ceilings) (*ceilings)[static_cast<size_t>(c)] = ceiling;
    if (!enabled[static_cast<size_t>(c)]) continue;
    for (int m = 0; m < kModes; ++m) rate_[c][m][group] = std::min(rate_[c][m][group], ceiling);
    smallest = smallest == 0 ? ceiling : std::min(smallest, ceiling);
  }
  return smallest == 0 ? 50 : smallest;
}

int ZnSpeedModel::TotalRate(int mode, int group) const {
  int total = 0;
  for (int c = 0; c < kCameras; ++c)
    if (enabled[static_cast<size_t>(c)]) total += rate_[c][mode][group];
  return total;
}

}  // namespace zn
