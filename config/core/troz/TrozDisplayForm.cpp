/*
 * Turns a camera record into display texts and list entries, and writes edited ones back. Load
 * keeps what it showed in loaded_, and Save compares each row with that copy by camera number, so
 * row order does not matter and unchanged texts leave their bytes alone. Save depends on a
 * successful Load for the same type. The active flags are separate state: Load fills them from the
 * record, CollectActiveFlags replaces them from the list, and Save does not read them.
 */
#include "config/core/troz/TrozDisplayForm.h"

#include <algorithm>
#include <cstdlib>

#include "config/core/troz/TrozText.h"
#include "protocol/ModelFamily.h"
#include "protocol/ModelTraits.h"
#include "protocol/OptionNames.h"

std::vector<std::string> TrozDisplayForm::RotationTexts() {
  std::vector<std::string> texts;
  for (int n = 0; n < kRotationEntries; ++n) texts.push_back(std::to_string(n));
  return texts;
}

std::vector<std::string> TrozDisplayForm::BorderLineTexts() { return {OnOffNames[0], OnOffNames[1]}; }

void TrozDisplayForm::Clear() {
  type_ = -1;
  groupCount_ = camerasPerGroup_ = 0;
  cameraCount_ = 0;
  std::fill(std::begin(active_), std::end(active_), 0);
  loaded_ = TrozDisplayValues();
}

bool TrozDisplayForm::Load(const TROZConfigRecord* record, int serverType) {
  Clear();
  // Clear has already run, so a refusal leaves type_ at -1 and a later Save writes nothing.
  if (!record || !ModelFamilyOf(serverType).record || record->Type() != serverType) return false;
  const TROZConfigRecord& r = *record;
  type_ = serverType;
  groupCount_ = r.Get(TrozField::GroupCount);
  camerasPerGroup_ = r.Get(TrozField::CamerasPerGroup);
  cameraCount_ = r.CameraCount();

  const uint32_t rotation = r.Get(TrozField::Rotation);
  // A value beyond the list, such as 11, becomes -1, which Save skips, so the record keeps it.
  loaded_.rotation = rotation < static_cast<uint32_t>(kRotationEntries) ? static_cast<int>(rotation) : -1;
  const uint32_t border = r.Get(TrozField::BorderLine);
  loaded_.borderLine = border <= 1 ? static_cast<int>(border) : -1;

  for (int i = 0; i < cameraCount_; ++i) {
    TrozDisplayRow row;
    row.camera = i;
    row.channel = std::to_string(i + 1);
    // Any nonzero byte counts as active and is reduced to 1 because it indexes OnOffNames next.
    active_[i] = r.Get(TrozField::CameraActive, i) != 0 ? 1 : 0;
    row.active = OnOffNames[active_[i]];
    if (ModelTraitsOf(serverType).troz.inactiveCameraNoValue && !active_[i]) {
      row.name = row.ptz = NoValueText;
    } else {
      row.name = r.CameraName(i);
      const uint32_t ptz = r.Get(TrozField::PtzModel, i);
      const char* model = PtzModelName(static_cast<int>(ptz));  // one byte
      row.ptz = model ? model : std::to_string(ptz);
    }
    loaded_.rows.push_back(row);
  }
  std::stable_sort(loaded_.rows.begin(), loaded_.rows.end(), [](const TrozDisplayRow& a, const TrozDisplayRow& b) {
    return CompareChannels(a.channel, b.channel) < 0;
  });
  return true;
}

bool TrozDisplayForm::Save(const TrozDisplayValues& shown, TROZConfigRecord* record, int serverType) const {
  if (!record || type_ < 0 || serverType != type_ || record->Type() != type_) return false;
  TROZConfigRecord& r = *record;
  if (shown.rotation >= 0 && shown.rotation < kRotationEntries)
    r.Set(TrozField::Rotation, 0, static_cast<uint32_t>(shown.rotation));
  if (shown.borderLine == 0 || shown.borderLine == 1)
    r.Set(TrozField::BorderLine, 0, static_cast<uint32_t>(shown.borderLine));

  for (const TrozDisplayRow& row : shown.rows) {
    const int cam = row.camera;
    if (cam < 0 || cam >= cameraCount_) continue;
    // A camera that Load did not list has no copy to compare with: its active flag and a known
    // pan/tilt model are written, its name is not.
    const auto loaded = std::find_if(loaded_.rows.begin(), loaded_.rows.end(),
                                     [cam](const TrozDisplayRow& l) { return l.camera == cam; });
    // The Act cell as shown keeps its byte (2 reads "ON" and stays 2).
    if (loaded == loaded_.rows.end() || row.active != loaded->active)
      r.Set(TrozField::CameraActive, cam, static_cast<uint32_t>(FindOnOffIndex(row.active)));

    // On types that blank inactive cameras, "--" is a placeholder and must not overwrite the
    // stored name; on other types it is written like any other name.
    const bool noValue = row.name == NoValueText && ModelTraitsOf(type_).troz.inactiveCameraNoValue;
    if (loaded != loaded_.rows.end() && row.name != loaded->name && !noValue) {
      std::string name = row.name.substr(0, troz::kNameChars);
      r.SetCameraName(cam, troz::UpperCaseTexts(type_) ? troz::UpperAscii(name) : name);
    }
    // Only a changed name of the table can be written; a number or "--" stays as read.
    const int ptz = FindPtzModelIndex(row.ptz);
    if (ptz >= 0 && (loaded == loaded_.rows.end() || row.ptz != loaded->ptz))
      r.Set(TrozField::PtzModel, cam, static_cast<uint32_t>(ptz));
  }
  return true;
}

// The flags follow list position, not camera number, so the column has to be in channel order for
// IsCameraActive to match.
void TrozDisplayForm::CollectActiveFlags(const std::vector<std::string>& activeColumn) {
  for (size_t i = 0; i < TROZConfigRecord::kMaxCameras; ++i)
    active_[i] = i < activeColumn.size() && activeColumn[i] == OnOffNames[1] ? 1 : 0;
}

int TrozDisplayForm::IsCameraActive(int camera) const {
  if (camera < 0 || camera >= TROZConfigRecord::kMaxCameras) return 0;
  return active_[camera];
}

// Text that does not start with a number reads as 0 and so sorts before channel 1.
int TrozDisplayForm::CompareChannels(const std::string& channelA, const std::string& channelB) {
  const long a = std::strtol(channelA.c_str(), nullptr, 10);
  const long b = std::strtol(channelB.c_str(), nullptr, 10);
  return a < b ? -1 : a > b ? 1 : 0;
}
