/*
 * Reads each camera's speed values, turns them into captions and list selections, and writes back
 * the two alarm values. Load fills the arrays and keeps a copy of the pre-alarm and post-alarm
 * values as read; Row translates one camera for display. The setters take list indexes and change
 * only the working arrays, for cameras that are not enabled too, while Save writes the differences
 * of enabled cameras and then renews the copies.
 */
#include "config/core/kw/KwSpeedForm.h"

#include "config/core/kw/KwProfileHelpers.h"

namespace kw {
namespace {

// PostItems builds its list in this same order, so a list index is also an index here: "1 MIN" is
// item 5 and stands for 60.
constexpr int kSeconds[KwSpeedForm::kPostTimes] = {10, 15, 20, 30, 45, 60, 300};
constexpr int kQualities[5] = {100, 90, 70, 60, 50};

}  // namespace

int KwSpeedForm::SecondsFromIndex(int index) { return index >= 0 && index < kPostTimes ? kSeconds[index] : index; }

int KwSpeedForm::IndexOfSeconds(int64_t seconds) {
  for (int i = 0; i < kPostTimes; ++i)
    if (kSeconds[i] == seconds) return i;
  return 0;
}

std::string KwSpeedForm::QualityCaption(int64_t quality, const Texts& texts) {
  for (size_t i = 0; i < texts.quality.size(); ++i)
    if (kQualities[i] == quality) return texts.quality[i];
  return std::string();
}

std::string KwSpeedForm::StepCaption(int64_t step, const Texts& texts) {
  return step >= 0 && step < static_cast<int64_t>(texts.steps.size()) ? texts.steps[static_cast<size_t>(step)]
                                                                      : std::string();
}

std::vector<std::string> KwSpeedForm::PostItems(const Texts& texts) {
  std::vector<std::string> out;
  for (int s : {10, 15, 20, 30, 45}) out.push_back(std::to_string(s) + " " + texts.seconds);
  for (int m : {1, 5}) out.push_back(std::to_string(m) + " " + texts.minutes);
  return out;
}

void KwSpeedForm::Load(const std::string& folder) {
  plat::ProfileBatch batch;
  const std::string main = ConfigFilePath(folder);
  count_ = ReadCameraCount(batch, folder);
  // Each camera gets the defaults first, so one at or above the count shows nothing left from an
  // earlier Load.
  for (int c = 0; c < kCameras; ++c) {
    present_[c] = c < count_;
    enabled_[c] = false;
    quality_[c] = 100;
    step_[c] = 0;
    pre_[c] = 0;
    post_[c] = 10;
    if (!present_[c]) continue;
    const std::string file = CameraFilePath(folder, c);
    // The step is read from the main file's section for the camera's chip, while the other values
    // come from the camera's own file.
    step_[c] = static_cast<int32_t>(batch.GetInt(ChipSection(CameraChip(c)), key::kFps, 0, main));
    quality_[c] = static_cast<int32_t>(batch.GetInt(key::kGeneral, key::kQuality, 100, file));
    post_[c] = static_cast<int32_t>(batch.GetInt(key::kGeneral, key::kPostAlarm, 10, file));
    pre_[c] = static_cast<int32_t>(batch.GetInt(key::kGeneral, key::kPreAlarm, 0, file));
    enabled_[c] = static_cast<int32_t>(batch.GetInt(key::kGeneral, key::kEnable, 0, file)) != 0;
  }
  readPre_ = pre_;
  readPost_ = post_;
}

bool KwSpeedForm::Save(const std::string& folder) {
  plat::ProfileBatch batch;
  bool ok = true;
  for (int c = 0; c < kCameras; ++c) {
    if (!enabled_[c]) continue;
    const std::string file = CameraFilePath(folder, c);
    // A camera without a file is passed over and does not make Save fail.
    if (!batch.FileExists(file)) continue;
    if (pre_[c] != readPre_[c]) ok &= WriteIntKept(batch, key::kGeneral, key::kPreAlarm, pre_[c], file);
    if (post_[c] != readPost_[c]) ok &= WriteIntKept(batch, key::kGeneral, key::kPostAlarm, post_[c], file);
  }
  if (!batch.Commit() || !ok) return false;
  readPre_ = pre_;  // the files hold them now
  readPost_ = post_;
  return true;
}

KwSpeedRow KwSpeedForm::Row(int camera, const Texts& texts) const {
  KwSpeedRow row;
  if (camera < 0 || camera >= kCameras || !present_[camera]) return row;
  row.state = enabled_[camera] ? KwRowState::kEnabled : KwRowState::kDisabled;
  row.quality = QualityCaption(quality_[camera], texts);
  row.step = StepCaption(step_[camera], texts);
  row.pre = pre_[camera] >= 0 && pre_[camera] < kPreTerms ? static_cast<int>(pre_[camera]) : -1;
  // A time off the table, such as 25, selects item 0 while post_ keeps 25; picking item 0 then
  // stores 10, which Save sees as a change.
  row.post = IndexOfSeconds(post_[camera]);
  return row;
}

// The list index is the stored term itself, whereas SetPostIndex turns its index into seconds.
void KwSpeedForm::SetPreIndex(int camera, int index) {
  if (index < 0 || index >= kPreTerms) return;
  for (int c = 0; c < kCameras; ++c)
    if (camera < 0 || c == camera) pre_[c] = index;
}

void KwSpeedForm::SetPostIndex(int camera, int index) {
  if (index < 0 || index >= kPostTimes) return;
  for (int c = 0; c < kCameras; ++c)
    if (camera < 0 || c == camera) post_[c] = SecondsFromIndex(index);
}

}  // namespace kw
