/*
 * Loads the main file and the camera files into one model, answers what the pages show, and writes
 * edited camera values back. Each edit changes a value in memory and sets a flag, or a bit in
 * LxSpeed::edited, and Save goes by those marks alone. The region methods work in the camera's own
 * frame size, falling back to the picture size. The rate methods build on each other: FpsCeiling
 * feeds ListCeiling and RateLimit, which decide what ShownRate, ClampedRates and ChooseRate give.
 */
#include "config/core/lx/LxConfigModel.h"

#include <algorithm>
#include <cstdio>

#include "config/core/lx/LxSpeed.h"
#include "platform/DebugLog.h"
#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/LxConfigKeys.h"

namespace {

std::string MainFile(const std::string& folder) { return plat::JoinPath(folder, LxFileSet()[0]); }
// The set holds the main file at index 0 and the camera files from index 3, so camera 2 is entry
// 5.
std::string CameraFile(const std::string& folder, int c) { return plat::JoinPath(folder, LxFileSet()[3 + c]); }

// A structure of the key's width; the value keeps its default unless read.
template <class T>
void ReadValue(plat::ProfileBatch& batch, const LxKey& key, const std::string& file, LxValue<T>* v) {
  static_assert(std::is_trivially_copyable<T>::value, "a profile structure");
  if (!batch.HasKey(key.section, key.key, file)) {
    v->state = LxRead::kMissing;
    return;
  }
  // Reads into a temporary, so a failed read cannot overwrite the default held in v. The width
  // test comes first because GetStruct is given key.width as the size of read, which must match T.
  T read{};
  if (sizeof(T) == key.width && batch.GetStruct(key.section, key.key, &read, key.width, file)) {
    v->value = read;
    v->state = LxRead::kRead;
  } else {
    v->state = LxRead::kUnreadable;
  }
}

void ReadText(plat::ProfileBatch& batch, const LxKey& key, const std::string& file, LxValue<std::string>* v) {
  if (!batch.HasKey(key.section, key.key, file)) {
    v->state = LxRead::kMissing;
    return;
  }
  v->value = batch.GetString(key.section, key.key, "", file).substr(0, kLxTextChars);
  v->state = LxRead::kRead;
}

template <class T>
bool WriteValue(plat::ProfileBatch& batch, const LxKey& key, const std::string& file, const T& value) {
  return batch.WriteStruct(key.section, key.key, &value, sizeof(T), file);
}

// The recording values the user changed.
void WriteSpeed(plat::ProfileBatch& batch, const std::string& file, const LxSpeed& s) {
  // The 16-bit fields share one table; the compression mode is 32 bits wide and is written on its
  // own below, as WriteValue takes the stored width from the value's type.
  const struct {
    LxSpeedField field;
    const LxKey& key;
    const LxValue<uint16_t>& value;
  } u16[] = {
      {LxSpeedField::kQuality, lxkey::kImageQuality, s.quality},
      {LxSpeedField::kNormal, lxkey::kNormalFps, s.normal},
      {LxSpeedField::kMotion, lxkey::kMotionFps, s.motion},
      {LxSpeedField::kSensor, lxkey::kSensorFps, s.sensor},
      {LxSpeedField::kPreAlarm, lxkey::kPreAlarm, s.preAlarm},
      {LxSpeedField::kPreDuration, lxkey::kPreDuration, s.preDuration},
      {LxSpeedField::kPostDuration, lxkey::kPostDuration, s.postDuration},
  };
  for (const auto& v : u16)
    if (s.IsEdited(v.field)) WriteValue(batch, v.key, file, v.value.value);
  if (s.IsEdited(LxSpeedField::kCompress)) WriteValue(batch, lxkey::kCompressMode, file, s.compress.value);
}

}  // namespace

uint32_t LxSpeed::Get(LxSpeedField f) const {
  switch (f) {
    case LxSpeedField::kQuality:
      return quality.value;
    case LxSpeedField::kNormal:
      return normal.value;
    case LxSpeedField::kMotion:
      return motion.value;
    case LxSpeedField::kSensor:
      return sensor.value;
    case LxSpeedField::kPreAlarm:
      return preAlarm.value;
    case LxSpeedField::kPreDuration:
      return preDuration.value;
    case LxSpeedField::kPostDuration:
      return postDuration.value;
    case LxSpeedField::kCompress:
      return compress.value;
  }
  return 0;
}

// Starts from a fresh model, which drops earlier edits and also sets the enabled counts to 0, so
// SetEnabledCounts has to follow each Load for FpsCeiling to use them.
void LxConfigModel::Load(const std::string& folder, uint8_t hw) {
  *this = LxConfigModel();
  hardwareModel = hw;
  plat::ProfileBatch batch;
  const std::string main = MainFile(folder);
  ReadValue(batch, lxkey::kCameraCount, main, &cameraCount);
  ReadValue(batch, lxkey::kCameraType, main, &cameraType);
  ReadValue(batch, lxkey::kSensorType, main, &sensorType);
  ReadValue(batch, lxkey::kBeepOnNoVideo, main, &beepOnNoVideo);
  ReadValue(batch, lxkey::kBeepInterval, main, &beepInterval);
  ReadValue(batch, lxkey::kDoEnable, main, &outputEnable);
  ReadValue(batch, lxkey::kDoLinkedCam, main, &outputLinkedCameras);
  ReadValue(batch, lxkey::kDoPreset, main, &outputPresets);

  // The count as read stays in cameraCount; the loops and IsEnabled use the clamped copy, so 20 is
  // handled as 16 and -1 as 0.
  const int32_t count = cameraCount.value;
  m_nCameraCount = std::clamp<int32_t>(count, 0, kCameras);
  if (m_nCameraCount != count)
    DVR_LOG("%s: camera count %d outside 0..16, using %d", LxFileSet()[0].c_str(), count, m_nCameraCount);

  for (int c = 0; c < m_nCameraCount; ++c) {
    const std::string file = CameraFile(folder, c);
    LxCamera& cam = m_camera[static_cast<size_t>(c)];
    cam.loaded = true;
    cam.fileExists = batch.FileExists(file);
    ReadValue(batch, lxkey::kCamEnable, file, &cam.enabled);
    ReadValue(batch, lxkey::kAudioEnable, file, &cam.audio);
    ReadValue(batch, lxkey::kVolume, file, &cam.volume);
    ReadText(batch, lxkey::kCamName, file, &cam.name);
    cam.rxType = batch.GetString(lxkey::kRxType.section, lxkey::kRxType.key, "", file).substr(0, kLxTextChars);
    cam.frameSize = batch.GetString(lxkey::kFrameSize.section, lxkey::kFrameSize.key, "", file).substr(0, kLxTextChars);
    ParseLxFrameSize(cam.frameSize, &cam.width, &cam.height);
    ReadValue(batch, lxkey::kPresetDuration, file, &cam.presetDuration);
    ReadValue(batch, lxkey::kLinkedDO, file, &cam.linkedDO);
    ReadValue(batch, lxkey::kLinkedSensor, file, &cam.linkedSensor);
    ReadValue(batch, lxkey::kAreaCount, file, &cam.areaCount);
    ReadValue(batch, lxkey::kSensitivity, file, &cam.sensitivity);
    ReadValue(batch, lxkey::kImageQuality, file, &cam.speed.quality);
    ReadValue(batch, lxkey::kNormalFps, file, &cam.speed.normal);
    ReadValue(batch, lxkey::kMotionFps, file, &cam.speed.motion);
    ReadValue(batch, lxkey::kSensorFps, file, &cam.speed.sensor);
    ReadValue(batch, lxkey::kPreAlarm, file, &cam.speed.preAlarm);
    ReadValue(batch, lxkey::kPreDuration, file, &cam.speed.preDuration);
    ReadValue(batch, lxkey::kPostDuration, file, &cam.speed.postDuration);
    ReadValue(batch, lxkey::kCompressMode, file, &cam.speed.compress);
    // The count in the file is signed and may be out of range: -1 gives no rectangles, while 60
    // gives 50 here and leaves 60 for RegionCount, from which MethodOf reports kTooMany.
    const int declared = std::max<int>(cam.areaCount.value, 0);
    if (declared > kMaxRegions) DVR_LOG("camera %d: %d motion rectangles, showing %d", c, declared, kMaxRegions);
    const int shown = std::min(declared, kMaxRegions);
    for (int k = 0; k < shown; ++k) {
      int32_t v[4] = {0, 0, 0, 0};
      // An unreadable rectangle becomes an all-zero one at its place, so later rectangles keep
      // their index.
      if (!batch.GetStruct(lxkey::kMotionSection, LxRectKey(k), v, lxkey::kRectWidth, file))
        v[0] = v[1] = v[2] = v[3] = 0;
      cam.rects.push_back(MDRect{v[0], v[1], v[2], v[3]});
    }
  }
}

bool LxConfigModel::Save(const std::string& folder) {
  plat::ProfileBatch batch;
  for (int c = 0; c < m_nCameraCount; ++c) {
    const LxCamera& cam = m_camera[static_cast<size_t>(c)];
    if (!cam.loaded || !(cam.nameEdited || cam.sensitivityEdited || cam.regionsEdited || cam.speed.edited)) continue;
    const std::string file = CameraFile(folder, c);
    if (!batch.FileExists(file)) {
      DVR_LOG("camera %d: no camera file, its edits are not written", c);
      continue;
    }
    if (cam.nameEdited) batch.WriteString(lxkey::kCamName.section, lxkey::kCamName.key, cam.name.value, file);
    if (cam.regionsEdited) {
      // Rectangle keys past the new count are left in the file; Load reads only as many as the
      // count says, so going from 3 to 1 needs just the count and the first rectangle. The cast
      // fits because SetRegions and ApplyToAll leave at most kMaxRegions.
      const auto n = static_cast<int16_t>(cam.rects.size());
      WriteValue(batch, lxkey::kAreaCount, file, n);
      for (size_t k = 0; k < cam.rects.size(); ++k) {
        const MDRect& r = cam.rects[k];
        const int32_t v[4] = {r.left, r.top, r.right, r.bottom};
        batch.WriteStruct(lxkey::kMotionSection, LxRectKey(static_cast<int>(k)), v, lxkey::kRectWidth, file);
      }
    }
    if (cam.sensitivityEdited) WriteValue(batch, lxkey::kSensitivity, file, cam.sensitivity.value);
    WriteSpeed(batch, file, cam.speed);
  }
  return batch.Commit();
}

LxSize LxConfigModel::PictureSize() const {
  if (hardwareModel == kNoHardwareModel) return {320, 240};
  return IsNtsc() ? LxSize{352, 232} : LxSize{336, 280};
}

LxSize LxConfigModel::RegionSpace(int c) const {
  const LxCamera& cam = Camera(c);
  return cam.FrameSizeUsable() ? LxSize{cam.width, cam.height} : PictureSize();
}

std::string LxConfigModel::SizeText(int c) const {
  const LxCamera& cam = Camera(c);
  if (hardwareModel == kNoHardwareModel) return cam.frameSize;
  // Works on copies, as the stored width and height must stay the space of the rectangles. NTSC
  // 704 x 464 shows as 704x480, PAL 672 x 280 as 704x280; a size that matches no case is shown
  // unchanged.
  int w = cam.width, h = cam.height;
  if (IsNtsc()) {
    if ((w == 352 || w == 704) && h == 232) h = 240;
    if (w == 704 && h == 464) h = 480;
  } else {
    if (w == 336 && h == 280) w = 352;
    if (w == 672 && (h == 280 || h == 560)) w = 704;
  }
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%dx%d", w, h);
  return buf;
}

int LxConfigModel::RegionCount(int c) const {
  const LxCamera& cam = Camera(c);
  // Edits change rects but not areaCount, so the count comes from rects once they were edited.
  if (cam.regionsEdited) return static_cast<int>(cam.rects.size());
  return std::max<int>(cam.areaCount.value, 0);
}

LxRegionMethod LxConfigModel::MethodOf(int c) const {
  const LxCamera& cam = Camera(c);
  const int n = RegionCount(c);
  if (n == 0) return LxRegionMethod::kAdd;
  if (n > kMaxRegions) return LxRegionMethod::kTooMany;
  // The empty test guards rects[0], as n may come from areaCount and not from rects.
  if (n == 1 && !cam.rects.empty()) {
    const MDRect& r = cam.rects[0];
    // Full in the frame size's coordinates, or in the picture size's as
    // files written against the window's own picture size hold it.
    auto full = [&r](LxSize s) { return s.width > 0 && s.height > 0 && r == MDRect{0, 0, s.width, s.height}; };
    // With a hardware model and NTSC, a 704 x 464 camera counts as full with 0,0,704,464 and also
    // with 0,0,352,232.
    if ((cam.FrameSizeUsable() && full({cam.width, cam.height})) || full(PictureSize()))
      return LxRegionMethod::kFullRegion;
  }
  return LxRegionMethod::kMoveSize;
}

int LxConfigModel::SliderPosition(int c) const {
  // Only the shown position is clamped: a missing sensitivity is 0 and shows as 1, but is not
  // marked as edited.
  return std::clamp<int>(Camera(c).sensitivity.value, kMinSensitivity, kMaxSensitivity);
}

std::string LxConfigModel::SetName(int c, const std::string& text) {
  std::string name;
  for (char ch : text)
    if (ch != ' ') name.push_back(ch);
  LxCamera& cam = Camera(c);
  cam.name.value = name;
  cam.nameEdited = true;
  return name;
}

void LxConfigModel::SetRegions(int c, const std::vector<MDRect>& rects) {
  LxCamera& cam = Camera(c);
  // Takes the first kMaxRegions and drops the rest. rects must not be the camera's own vector,
  // since assign may not copy from the vector it fills.
  cam.rects.assign(rects.begin(), rects.begin() + std::min<size_t>(rects.size(), kMaxRegions));
  cam.regionsEdited = true;
}

void LxConfigModel::SetFullRegion(int c) {
  const LxSize s = RegionSpace(c);
  SetRegions(c, {MDRect{0, 0, s.width, s.height}});
}

// The empty list is marked as edited, so Save writes a count of 0 and MethodOf gives kAdd.
void LxConfigModel::ClearRegions(int c) { SetRegions(c, {}); }

void LxConfigModel::SetSensitivity(int c, int value) {
  LxCamera& cam = Camera(c);
  // Clamping before the cast keeps a large value from wrapping: 70000 becomes 10, not 4464.
  cam.sensitivity.value = static_cast<uint16_t>(std::clamp(value, kMinSensitivity, kMaxSensitivity));
  cam.sensitivityEdited = true;
}

int LxConfigModel::ApplyToAll(int c) {
  // Camera() clamps its index, so without this test -1 would copy camera 0's regions.
  if (c < 0 || c >= m_nCameraCount) return 0;
  const LxCamera& from = Camera(c);
  if (!from.FrameSizeUsable()) return 0;
  const std::vector<MDRect> rects = from.rects;
  const uint16_t sensitivity = from.sensitivity.value;
  int changed = 0;
  for (int j = 0; j < m_nCameraCount; ++j) {
    LxCamera& to = Camera(j);
    // Cameras that are not enabled are changed too; a target needs only to be loaded and to have a
    // frame size to scale to.
    if (j == c || !to.loaded || !to.FrameSizeUsable()) continue;
    std::vector<MDRect> scaled;
    for (const MDRect& r : rects) scaled.push_back(MDScaleBetween(r, from.width, from.height, to.width, to.height));
    to.rects = scaled;
    to.regionsEdited = true;
    to.sensitivity.value = sensitivity;
    to.sensitivityEdited = true;
    ++changed;
  }
  return changed;
}

bool LxConfigModel::SetSpeed(int c, LxSpeedField f, uint32_t value) {
  LxSpeed& s = Camera(c).speed;
  if (s.Get(f) == value) return false;
  switch (f) {
    case LxSpeedField::kQuality:
      s.quality.value = static_cast<uint16_t>(value);
      break;
    case LxSpeedField::kNormal:
      s.normal.value = static_cast<uint16_t>(value);
      break;
    case LxSpeedField::kMotion:
      s.motion.value = static_cast<uint16_t>(value);
      break;
    case LxSpeedField::kSensor:
      s.sensor.value = static_cast<uint16_t>(value);
      break;
    case LxSpeedField::kPreAlarm:
      s.preAlarm.value = static_cast<uint16_t>(value);
      break;
    case LxSpeedField::kPreDuration:
      s.preDuration.value = static_cast<uint16_t>(value);
      break;
    case LxSpeedField::kPostDuration:
      s.postDuration.value = static_cast<uint16_t>(value);
      break;
    case LxSpeedField::kCompress:
      s.compress.value = value;
      break;
  }
  // The bit stays set when the value later returns to what was read, so Save still writes it.
  // kPostDuration is bit 6, 0x40.
  s.edited |= 1u << static_cast<int>(f);
  return true;
}

int LxConfigModel::FpsCeiling(int c) const {
  const LxCamera& cam = Camera(c);
  LxCeilingInput in;
  in.hardwareModel = hardwareModel;
  in.ntsc = IsNtsc();
  in.camera = c;
  in.width = cam.width;
  in.height = cam.height;
  in.compressed = cam.speed.compress.value != 0;
  in.enabledLow = m_nEnabledLow;
  in.enabledHigh = m_nEnabledHigh;
  return GetFpsCeiling(in);
}

int LxConfigModel::ListCeiling(int c) const { return LxListCeiling(FpsCeiling(c), IsNtsc()); }

int LxConfigModel::PreAlarmLimit(int c) const {
  const LxCamera& cam = Camera(c);
  return LxPreAlarmLimit(cam.width, cam.height, ListCeiling(c));
}

int LxConfigModel::RateLimit(int c, LxSpeedField f) const {
  // 0 stands for no limit, not for a limit of zero, so the callers test limit > 0 before they
  // lower a rate. IsEnabled also turns away an index outside the count, which Camera() would clamp
  // to another camera.
  if (!IsEnabled(c) || FpsCeiling(c) <= 0) return 0;
  switch (f) {
    case LxSpeedField::kNormal:
    case LxSpeedField::kMotion:
    case LxSpeedField::kSensor:
      return FpsCeiling(c);
    case LxSpeedField::kPreAlarm:
      return PreAlarmLimit(c);
    default:
      return 0;
  }
}

int LxConfigModel::ShownRate(int c, LxSpeedField f) const {
  const int rate = LxRateOf(Speed(c, f));
  const int limit = RateLimit(c, f);
  // The limit goes first, so ListCeiling answers only for an unbounded rate that this test let
  // through, such as on a camera that is not enabled.
  if (limit > 0 && rate > limit) return limit;
  return rate == kLxUnboundedRate ? ListCeiling(c) : rate;
}

unsigned LxConfigModel::ClampedRates(int c) const {
  unsigned bits = 0;
  for (LxSpeedField f :
       {LxSpeedField::kNormal, LxSpeedField::kMotion, LxSpeedField::kSensor, LxSpeedField::kPreAlarm}) {
    // Uses ShownRate's test, so a bit is set just where ShownRate returns the limit in place of a
    // higher rate. Normal and pre-alarm lowered together give 0x12.
    const int limit = RateLimit(c, f);
    if (limit > 0 && LxRateOf(Speed(c, f)) > limit) bits |= 1u << static_cast<int>(f);
  }
  return bits;
}

bool LxConfigModel::ChooseRate(int c, LxSpeedField f, int fps) {
  const int limit = RateLimit(c, f);
  // Lowered before the conversion, so the stored interval belongs to the limit: with a limit of
  // 15, a pick of 30 is stored as LxIntervalOf(15).
  if (limit > 0 && fps > limit) fps = limit;
  return SetSpeed(c, f, LxIntervalOf(fps));
}
