/*
 * Translates a camera record into the texts, list entries and area cells of the record page, and
 * writes the changed ones back. Load works in stages, because the shown rates depend on ceilings
 * that need the active flags or picture sizes: flags first, then ceilings, then one row per
 * camera. Save compares the shown values with the copy in loaded_, so a byte the page cannot show
 * exactly, such as a rate above its ceiling or a value outside a list, survives until the user
 * picks something else. An entry of -1 means no selection.
 */
#include "config/core/troz/TrozRecordForm.h"

#include <algorithm>

#include "config/core/troz/TrozText.h"
#include "protocol/ModelFamily.h"
#include "protocol/ModelTraits.h"
#include "protocol/OptionNames.h"

namespace {

using trozrec::kCameras;

constexpr int kMaxRate = 30;
constexpr int kMaxDuration = 10;

// An on/off byte as its name; a value above 1 as its number.
std::string OnOffText(uint32_t value) { return value <= 1 ? OnOffNames[value] : std::to_string(value); }
// Keeps "--" and plain numbers away from FindOnOffIndex, so such a cell is not written.
bool IsOnOff(const std::string& text) { return text == OnOffNames[0] || text == OnOffNames[1]; }
// With last = 10, a byte of 10 selects entry 10 and 11 gives -1, which SetChosen later refuses to
// write.
int Entry(uint32_t value, uint32_t last) { return value <= last ? static_cast<int>(value) : -1; }

// Byte 0 of the element holds bits 0-7 of the word, whatever the machine's byte order, so the loop
// starts at byte 7. A missing element reads as no cells.
uint64_t GetArea(const TROZConfigRecord& r, int cam) {
  const uint8_t* p = r.Element(TrozField::MotionArea, cam);
  uint64_t word = 0;
  if (p)
    for (int b = 7; b >= 0; --b) word = (word << 8) | p[b];
  return word;
}

// The bits of the type's cell grid.
uint64_t GridBits(int serverType) {
  // Save clears these bits and ORs in the new ones: a grid of 12 cells would give 0xFFF and leave
  // bits 12-63 as read. The test for 64 avoids a shift by the full width, which is undefined.
  const int cells = trozrec::AreaGridOf(serverType).Cells();
  return cells >= 64 ? ~uint64_t{0} : (uint64_t{1} << cells) - 1;
}

void SetArea(TROZConfigRecord& r, int cam, uint64_t word) {
  uint8_t* p = r.Element(TrozField::MotionArea, cam);
  if (!p) return;
  for (int b = 0; b < 8; ++b) p[b] = static_cast<uint8_t>(word >> (8 * b));
}

// Writes a list value that the user can have chosen: an entry of its list
// that differs from what was loaded.
void SetChosen(TROZConfigRecord& r, TrozField field, int cam, int shown, int loaded, int last) {
  if (shown >= 0 && shown <= last && shown != loaded) r.Set(field, cam, static_cast<uint32_t>(shown));
}

}  // namespace

std::vector<std::string> TrozRecordForm::FpsTexts() {
  std::vector<std::string> texts;
  for (int n = 1; n <= kMaxRate; ++n) texts.push_back(std::to_string(n));
  return texts;
}

// Maps a list entry to its stored byte: entry 1 is 14. Load searches this list and Save indexes
// it, so both follow a change made here.
std::vector<uint32_t> TrozRecordForm::QualityValues() { return {2, 14, 18}; }

bool TrozRecordForm::Load(const TROZConfigRecord* record, int serverType, const std::function<int(int)>& isActive) {
  type_ = -1;
  cameraCount_ = 0;
  groupCount_ = 0;
  emailAvailable_ = false;
  ceiling_.fill(0);
  resolutionErrors_.clear();
  loaded_ = TrozRecordValues();
  // The members were reset above, so a refusal leaves type_ at -1 and Save then writes nothing.
  if (!record || !ModelFamilyOf(serverType).record || record->Type() != serverType) return false;
  const TROZConfigRecord& r = *record;
  const TrozTypeTraits& troz = ModelTraitsOf(serverType).troz;
  type_ = serverType;
  groupCount_ = r.Get(TrozField::GroupCount);
  cameraCount_ = r.CameraCount();
  emailAvailable_ = !troz.emailFunctionSwitch || r.Get(TrozField::EmailFunction) != 0;
  const int base = BaseFrameRate(r.Get(TrozField::VideoStandard));

  std::array<uint8_t, kCameras> active{};
  // An empty isActive makes every camera inactive. The flags are gathered before any row is built
  // because GroupCeilings takes them all at once.
  for (int i = 0; i < cameraCount_; ++i) active[static_cast<size_t>(i)] = isActive && isActive(i) ? 1 : 0;

  // Widened first, so that the product of two 32-bit fields cannot wrap.
  const uint64_t cameras = static_cast<uint64_t>(groupCount_) * r.Get(TrozField::CamerasPerGroup);
  for (int i = 0; i < cameraCount_; ++i) {
    TrozRecordCamera& cam = loaded_.cameras[static_cast<size_t>(i)];
    if (troz.sizeCodes) {
      const uint32_t code = r.Get(TrozField::Resolution, i);
      // A code beyond the table has no size at all.
      if (!TROZConfigRecord::PictureSizeForCode(serverType, code, &cam.width, &cam.height)) cam.width = cam.height = 0;
      // Codes 0 and 1 are noted as errors, yet the camera still gets its ceiling and row.
      if (code <= 1) resolutionErrors_.push_back(i);
      // Camera 0 gets the video standard's base rate; the others are limited by picture size and
      // the number of cameras.
      ceiling_[static_cast<size_t>(i)] =
          i == 0 ? base : trozrec::GetFpsCeiling(cam.height, cam.width, trozrec::kBudgetMode, cameras);
    }
  }
  if (!troz.sizeCodes) ceiling_ = trozrec::GroupCeilings(groupCount_, cameraCount_, active, base);

  for (int i = 0; i < cameraCount_; ++i) {
    TrozRecordCamera& cam = loaded_.cameras[static_cast<size_t>(i)];
    const bool on = active[static_cast<size_t>(i)] != 0;
    TrozRecordRow row;
    row.camera = i;
    row.channel = std::to_string(i + 1);
    const uint32_t word = troz.schedule ? r.Get(TrozField::RecordSchedule, i) : 0;
    if (!on) {
      row.fps = row.resolution = row.audio = row.motion = row.sensor = NoValueText;
      if (troz.schedule) row.schedule = NoValueText;
    } else {
      // Capped while unsigned, so a huge value cannot turn negative in the cast.
      const int rate = static_cast<int>(std::min<uint32_t>(r.Get(TrozField::RecordRate, i), kMaxRate));
      // A stored 25 under a ceiling of 15 shows as 15. A result of 0 shows as 1 on types without
      // size codes and as 0 on the others.
      row.fps = std::to_string(std::max(std::min(rate, ceiling_[static_cast<size_t>(i)]), troz.sizeCodes ? 0 : 1));
      const uint32_t res = r.Get(TrozField::Resolution, i);
      if (troz.sizeCodes)
        row.resolution = res < kDisplayModeNameCount ? DisplayModeNames[res] : std::to_string(res);
      else
        row.resolution = res < kPictureWidthNameCount ? PictureWidthNames[res] : std::to_string(res);
      // With 2 groups, only cameras 0 and 1 show their audio byte; later ones read "--".
      row.audio = static_cast<uint32_t>(i) < groupCount_ ? OnOffText(r.Get(TrozField::AudioRecording, i)) : NoValueText;
      row.motion = OnOffText(r.Get(TrozField::MotionRecording, i));
      row.sensor = OnOffText(r.Get(TrozField::SensorRecording, i));
      if (troz.schedule) row.schedule = word != 0 ? OnOffNames[1] : OnOffNames[0];
    }
    // Read for inactive cameras too, although their Schedule cell shows "--".
    if (word != 0) cam.hours = trozrec::HoursFromWord(word);

    cam.regionMode = r.Get(TrozField::MotionRegionMode, i) == 1 ? 1 : 0;
    cam.sensorType = Entry(r.Get(TrozField::SensorType, i), 1);
    cam.preAlarm = Entry(r.Get(TrozField::PreAlarm, i), static_cast<uint32_t>(kMaxDuration));
    if (troz.oneAlarmSwitch) {
      cam.alarm = Entry(r.Get(TrozField::AlarmOutput, i), 1);
    } else {
      cam.email = Entry(r.Get(TrozField::EmailOnEvent, i), 1);
      if (troz.alarmOutputChoice) {
        // A byte that is neither 0 nor a single bit of outputs 1-7 has no entry.
        auto choice = [](uint32_t b) {
          // A nonzero byte that maps to no output becomes -1 rather than 0, so Save does not take
          // it for a chosen "none".
          const int n = trozrec::AlarmChoiceFromByte(b);
          return b == 0 || n > 0 ? n : -1;
        };
        cam.motionAlarm = choice(r.Get(TrozField::MotionAlarmOutput, i));
        cam.sensorAlarm = choice(r.Get(TrozField::SensorAlarmOutput, i));
      } else {
        cam.motionAlarm = Entry(r.Get(TrozField::MotionAlarmOutput, i), 1);
        cam.sensorAlarm = Entry(r.Get(TrozField::SensorAlarmOutput, i), 1);
      }
    }
    // The cells of a camera in Area mode, whether it records motion or not:
    // turning motion on shows the area that the record keeps.
    if (cam.regionMode == 1) cam.regions = trozrec::AreaToRects(serverType, GetArea(r, i));
    loaded_.rows.push_back(row);
  }

  loaded_.sensitivity = Entry(r.Get(TrozField::MotionSensitivity), 2);
  loaded_.motionDuration = Entry(r.Get(TrozField::MotionDuration), static_cast<uint32_t>(kMaxDuration));
  loaded_.sensorDuration = Entry(r.Get(TrozField::SensorDuration), static_cast<uint32_t>(kMaxDuration));
  const std::vector<uint32_t> q = QualityValues();
  const auto it = std::find(q.begin(), q.end(), r.Get(TrozField::ImageQuality));
  // A stored quality of 10 is not in the list and gives -1, so Save keeps it.
  loaded_.quality = it != q.end() ? static_cast<int>(it - q.begin()) : -1;
  return true;
}

int TrozRecordForm::Ceiling(int camera) const {
  return camera >= 0 && camera < kCameras ? ceiling_[static_cast<size_t>(camera)] : 0;
}

// The checks come before the first write, so a false return leaves the record untouched. Cameras
// are reached through shown.rows, and one without a row there keeps its fields.
bool TrozRecordForm::Save(const TrozRecordValues& shown, TROZConfigRecord* record, int serverType) const {
  if (!record || type_ < 0 || serverType != type_ || record->Type() != type_) return false;
  TROZConfigRecord& r = *record;
  const TrozTypeTraits& troz = ModelTraitsOf(type_).troz;
  SetChosen(r, TrozField::MotionSensitivity, 0, shown.sensitivity, loaded_.sensitivity, 2);
  SetChosen(r, TrozField::MotionDuration, 0, shown.motionDuration, loaded_.motionDuration, kMaxDuration);
  SetChosen(r, TrozField::SensorDuration, 0, shown.sensorDuration, loaded_.sensorDuration, kMaxDuration);
  const std::vector<uint32_t> q = QualityValues();
  if (shown.quality >= 0 && shown.quality < static_cast<int>(q.size()) && shown.quality != loaded_.quality)
    r.Set(TrozField::ImageQuality, 0, q[static_cast<size_t>(shown.quality)]);

  for (const TrozRecordRow& row : shown.rows) {
    const int i = row.camera;
    if (i < 0 || i >= cameraCount_) continue;
    const TrozRecordCamera& cam = shown.cameras[static_cast<size_t>(i)];
    const TrozRecordCamera& was = loaded_.cameras[static_cast<size_t>(i)];
    const auto loadedRow =
        std::find_if(loaded_.rows.begin(), loaded_.rows.end(), [i](const TrozRecordRow& l) { return l.camera == i; });
    // A camera without a loaded row is compared with a default one.
    const TrozRecordRow none;
    const TrozRecordRow& before = loadedRow != loaded_.rows.end() ? *loadedRow : none;
    // An on/off cell the user set; one left as shown keeps its byte.
    auto onOff = [&](TrozField field, const std::string& now, const std::string& then) {
      if (IsOnOff(now) && now != then) r.Set(field, i, static_cast<uint32_t>(FindOnOffIndex(now)));
    };
    // The comparison is with the text as shown, not with the record: a stored 25 that was shown as
    // 15 stays 25 if left alone. A new entry of 40 is stored as 30.
    if (row.fps != NoValueText && row.fps != before.fps)
      r.Set(TrozField::RecordRate, i, std::min<uint32_t>(troz::ParseUnsigned(row.fps), kMaxRate));
    onOff(TrozField::AudioRecording, row.audio, before.audio);
    // Must come before the area cells are written: their condition reads this byte back from the
    // record, so turning motion on here lets the area be stored in the same Save.
    onOff(TrozField::MotionRecording, row.motion, before.motion);
    onOff(TrozField::SensorRecording, row.sensor, before.sensor);
    // The hours are written only under a cell that reads ON and only when they differ from the
    // loaded ones.
    if (troz.schedule && row.schedule == OnOffNames[1] && cam.hours != was.hours)
      r.Set(TrozField::RecordSchedule, i, trozrec::WordFromHours(cam.hours));

    // Anything but Area shows as Full; the byte changes only with a choice.
    if (cam.regionMode != was.regionMode) r.Set(TrozField::MotionRegionMode, i, cam.regionMode == 1 ? 1u : 0u);
    SetChosen(r, TrozField::SensorType, i, cam.sensorType, was.sensorType, 1);
    SetChosen(r, TrozField::PreAlarm, i, cam.preAlarm, was.preAlarm, kMaxDuration);
    if (troz.oneAlarmSwitch) {
      SetChosen(r, TrozField::AlarmOutput, i, cam.alarm, was.alarm, 1);
    } else {
      SetChosen(r, TrozField::EmailOnEvent, i, cam.email, was.email, 1);
      if (troz.alarmOutputChoice) {
        // The range test keeps -1 and entries past 7 away from the conversion, as SetChosen does
        // for the plain lists.
        if (cam.motionAlarm >= 0 && cam.motionAlarm <= 7 && cam.motionAlarm != was.motionAlarm)
          r.Set(TrozField::MotionAlarmOutput, i, trozrec::AlarmByteFromChoice(cam.motionAlarm));
        if (cam.sensorAlarm >= 0 && cam.sensorAlarm <= 7 && cam.sensorAlarm != was.sensorAlarm)
          r.Set(TrozField::SensorAlarmOutput, i, trozrec::AlarmByteFromChoice(cam.sensorAlarm));
      } else {
        SetChosen(r, TrozField::MotionAlarmOutput, i, cam.motionAlarm, was.motionAlarm, 1);
        SetChosen(r, TrozField::SensorAlarmOutput, i, cam.sensorAlarm, was.sensorAlarm, 1);
      }
    }
    // The cells of a shown camera that records motion by area, when they
    // changed; bits past the grid stay as read. An inactive camera's row
    // shows no motion cell, and its cells stay as read.
    if (row.motion != NoValueText && r.Get(TrozField::MotionRecording, i) == 1 && cam.regionMode == 1 &&
        (cam.regions != was.regions || cam.regionMode != was.regionMode))
      SetArea(r, i, (GetArea(r, i) & ~GridBits(type_)) | trozrec::RectsToArea(type_, cam.regions));
  }
  return true;
}
