/*
 * Reads the camera settings from the main file and the per-camera files, turns them into display
 * rows and writes edited names back. Load fills parallel arrays indexed by camera, and Row
 * combines them into one line for the page. SetName changes names_ alone; Save compares it with
 * stored_ to find what to write. Load has to run before any edit, because enabled_ starts out
 * false and SetName ignores a camera that is off.
 */
#include "config/core/kw/KwCameraForm.h"

#include <algorithm>

#include "config/core/kw/KwProfileHelpers.h"

namespace kw {

// The signed cast comes before the clamp, so a stored -1 gives 0 cameras rather than 16; a stored
// 20 gives 16.
int ReadCameraCount(plat::ProfileBatch& batch, const std::string& folder) {
  const int32_t n = static_cast<int32_t>(batch.GetInt(key::kGeneral, key::kCamNum, kCameras, ConfigFilePath(folder)));
  return std::clamp<int32_t>(n, 0, kCameras);
}

std::string KwCameraForm::SizeCaption(int64_t imageSize, const Texts& texts) {
  return imageSize >= 1 && imageSize <= 3 ? texts.sizes[static_cast<size_t>(imageSize - 1)] : std::string();
}

void KwCameraForm::Load(const std::string& folder) {
  plat::ProfileBatch batch;
  const std::string main = ConfigFilePath(folder);
  type_ = static_cast<int32_t>(batch.GetInt(key::kGeneral, key::kCameraType, 0, main));
  count_ = ReadCameraCount(batch, folder);
  for (int c = 0; c < kCameras; ++c) {
    present_[c] = c < count_;
    // Every field is reset before the first skip, so a second Load leaves nothing of the previous
    // folder behind.
    enabled_[c] = false;
    sizes_[c] = 0;
    audio_[c] = 0;
    names_[c].clear();
    stored_[c].clear();
    models_[c] = "NONE";
    if (!present_[c]) continue;
    const std::string file = CameraFilePath(folder, c);
    // The picture size is kept per chip in the main file, so cameras on the same chip read the
    // same value.
    sizes_[c] = static_cast<int32_t>(batch.GetInt(ChipSection(CameraChip(c)), key::kImageSize, 0, main));
    enabled_[c] = static_cast<int32_t>(batch.GetInt(key::kGeneral, key::kEnable, 0, file)) != 0;
    audio_[c] = static_cast<int32_t>(batch.GetInt(key::kGeneral, key::kAudioEnable, 0, file));
    if (!enabled_[c]) continue;
    names_[c] = stored_[c] = batch.GetString(key::kGeneral, key::kName, "", file);
    // Only names_ gets the fallback; stored_ stays empty, and that difference is what makes Save
    // write it.
    if (names_[c].empty()) names_[c] = "Camera #" + std::to_string(c + 1);
    // An enabled camera without a model shows none, not "NONE".
    models_[c] = batch.GetString(key::kPtz, key::kModel, "", file);
  }
}

bool KwCameraForm::Save(const std::string& folder) {
  plat::ProfileBatch batch;
  bool ok = true;
  for (int c = 0; c < kCameras; ++c) {
    // Off or past CamNum: the stored name stays.
    if (!enabled_[c] || names_[c] == stored_[c]) continue;
    const std::string file = CameraFilePath(folder, c);
    if (!batch.FileExists(file)) continue;  // only the files the server sent
    ok &= batch.WriteString(key::kGeneral, key::kName, names_[c], file);
  }
  // Commit runs even after a refused write, so the accepted ones still go out. On failure stored_
  // is left alone and the next Save tries the same names again.
  if (!batch.Commit() || !ok) return false;
  for (int c = 0; c < kCameras; ++c)
    if (enabled_[c]) stored_[c] = names_[c];  // the files hold them now
  return true;
}

void KwCameraForm::SetName(int camera, const std::string& text) {
  if (camera < 0 || camera >= kCameras || !enabled_[camera]) return;
  names_[camera] = EditableName(text);
}

KwCameraRow KwCameraForm::Row(int camera, const Texts& texts) const {
  KwCameraRow row;
  if (camera < 0 || camera >= kCameras || !present_[camera]) {
    row.enableCaption = "NONE";
    return row;
  }
  row.audioItems = true;
  // A stored value other than 0 or 1, such as 2, selects nothing in the list.
  row.audio = audio_[camera] == 0 || audio_[camera] == 1 ? static_cast<int>(audio_[camera]) : -1;
  if (enabled_[camera]) {
    row.state = KwRowState::kEnabled;
    row.enableCaption = "Enabled";
    row.name = names_[camera];
    row.model = models_[camera];
    row.resolution = SizeCaption(sizes_[camera], texts);
    row.nameEditable = true;
  } else {
    row.state = KwRowState::kDisabled;
    row.enableCaption = "Disabled";
    row.model = "NONE";
    row.resolution = texts.sizes[0];
  }
  return row;
}

}  // namespace kw
