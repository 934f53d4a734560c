/*
 * Holds the motion cells, sensitivity and alarm mask of each camera twice: the values being edited
 * and a copy of what was loaded. Load fills both, the setters touch only the edited side, and Save
 * writes the fields where the two differ, then makes the copies equal again. The setters check the
 * entry, index or output they are given but not the camera, which the caller must keep in
 * 0..kCameras-1.
 */
#include "config/core/kw/KwMotionForm.h"

#include "config/core/kw/KwProfileHelpers.h"
#include "platform/DebugLog.h"
#include "platform/PrivateProfile.h"

namespace kw {

int KwMotionForm::SensitivityIndex(int64_t sensitivity) {
  for (int i = 0; i < 3; ++i)
    if (kSensitivities[i] == sensitivity) return i;
  return 0;
}

void KwMotionForm::Load(const std::string& folder) {
  plat::ProfileBatch batch;
  for (int c = 0; c < kCameras; ++c) {
    const std::string file = CameraFilePath(folder, c);
    enabled_[c] = static_cast<int32_t>(batch.GetInt(key::kGeneral, key::kEnable, 0, file)) != 0;
    sensitivities_[c] = static_cast<int32_t>(batch.GetInt(key::kMotion, key::kSensitivity, 5, file));
    alarms_[c] = batch.GetInt(key::kMotion, key::kRelatedAlarm, 0, file);
    std::array<uint8_t, MDBlock::kSize> bytes{};
    // All fields of a camera are assigned on either path, so a failed read cannot leave cells from
    // an earlier Load.
    if (batch.GetStruct(key::kMotion, key::kMDBlock, bytes.data(), static_cast<UINT>(bytes.size()), file)) {
      blocks_[c] = MDBlock::Unpack(bytes);
    } else {
      // This test only decides whether to log: a key that is absent is normal, one that is there
      // but cannot be read is worth a line.
      if (batch.HasKey(key::kMotion, key::kMDBlock, file))
        DVR_LOG("%s: MDBlock unreadable, no cell is shown and the line is kept", file.c_str());
      blocks_[c] = MDBlock();
    }
    // The copies are taken after the fallbacks, so an unreadable block compares as unchanged and
    // Save does not overwrite its line with empty cells.
    loaded_[c] = blocks_[c];
    loadedSensitivities_[c] = sensitivities_[c];
    loadedAlarms_[c] = alarms_[c];
  }
}

bool KwMotionForm::Save(const std::string& folder) {
  plat::ProfileBatch batch;
  bool ok = true;
  for (int c = 0; c < kCameras; ++c) {
    const std::string file = CameraFilePath(folder, c);
    if (!batch.FileExists(file)) continue;  // not downloaded: never made up
    if (CellsChanged(c)) {
      const auto bytes = blocks_[c].Pack();
      ok &= batch.WriteStruct(key::kMotion, key::kMDBlock, bytes.data(), static_cast<UINT>(bytes.size()), file);
    }
    if (sensitivities_[c] != loadedSensitivities_[c])
      ok &= WriteIntKept(batch, key::kMotion, key::kSensitivity, sensitivities_[c], file);
    if (alarms_[c] != loadedAlarms_[c]) ok &= WriteIntKept(batch, key::kMotion, key::kRelatedAlarm, alarms_[c], file);
  }
  // The copies move forward only after a full success; otherwise the changes still count as
  // unsaved and the next Save writes them again.
  if (!batch.Commit() || !ok) return false;
  loaded_ = blocks_;  // the files hold them now
  loadedSensitivities_ = sensitivities_;
  loadedAlarms_ = alarms_;
  return true;
}

// A result of 0 can also mean that no camera is enabled; Enabled(0) tells the two apart.
int KwMotionForm::FirstEnabled() const {
  for (int c = 0; c < kCameras; ++c)
    if (enabled_[c]) return c;
  return 0;
}

void KwMotionForm::SetCell(int camera, int entry, uint32_t value) {
  if (entry < 0 || entry >= kCells) return;
  blocks_[camera].cell[entry] = value;
}

int KwMotionForm::WatchedCount(int camera) const {
  int n = 0;
  for (uint32_t v : blocks_[camera].cell) n += v != 0 ? 1 : 0;
  return n;
}

KwMotionForm::Method KwMotionForm::MethodOf(int camera) const {
  const int n = WatchedCount(camera);
  if (n == 0) return kNone;
  if (n == kCells) return kFullRegion;
  return kUserRegion;
}

// Choosing kUserRegion clears the cells, so MethodOf reports kNone until a cell is set.
void KwMotionForm::ApplyMethod(int camera, Method method) {
  blocks_[camera].cell.fill(method == kFullRegion ? 1u : 0u);
}

void KwMotionForm::ClearCells(int camera) { blocks_[camera].cell.fill(0); }

// Compares raw values, not watched states: 255 replaced by 1 is a change, while a cell set and
// then put back is not.
bool KwMotionForm::CellsChanged(int camera) const { return blocks_[camera].cell != loaded_[camera].cell; }

void KwMotionForm::SetSensitivityIndex(int camera, int index) {
  if (index < 0 || index >= 3) return;
  sensitivities_[camera] = kSensitivities[index];
}

// With mask 1, switching output 2 on gives 5 and switching it off again gives 1.
void KwMotionForm::SetAlarm(int camera, int output, bool on) {
  if (output < 0 || output >= kAlarms) return;
  const uint32_t bit = 1u << output;
  alarms_[camera] = on ? (alarms_[camera] | bit) : (alarms_[camera] & ~bit);
}

void KwMotionForm::ApplyToAll(int camera) {
  MDBlock cells;
  // Entries are reduced to 0 or 1 here, for the source camera too, so a source cell read as 255
  // becomes 1 and counts as changed.
  for (int i = 0; i < kCells; ++i) cells.cell[i] = blocks_[camera].cell[i] != 0 ? 1u : 0u;
  const int64_t sensitivity = sensitivities_[camera];
  const uint32_t alarms = alarms_[camera];
  for (int c = 0; c < kCameras; ++c) {
    blocks_[c] = cells;
    sensitivities_[c] = sensitivity;
    alarms_[c] = alarms;
  }
}

}  // namespace kw
