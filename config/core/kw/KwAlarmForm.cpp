/*
 * Holds the alarm page's values next to a copy of them as last read or saved. Load fills both, the
 * setters change only the first, and Save writes what differs between them, then brings the copy
 * up to date.
 */
#include "config/core/kw/KwAlarmForm.h"

#include "config/core/kw/KwProfileHelpers.h"
#include "platform/DebugLog.h"

namespace kw {
namespace {

constexpr int kSeconds[KwAlarmForm::kDurations] = {1, 5, 10, 15, 20, 30, 45, 60, 120, 180, 300, 600, 3600};

}  // namespace

int KwAlarmForm::DurationFromIndex(int index) { return index >= 0 && index < kDurations ? kSeconds[index] : 1; }

// 45 gives item 6; 7 is not in the table and gives 0, yet the stored duration stays 7.
int KwAlarmForm::IndexOfDuration(int64_t seconds) {
  for (int i = 0; i < kDurations; ++i)
    if (kSeconds[i] == seconds) return i;
  return 0;
}

void KwAlarmForm::Load(const std::string& folder) {
  plat::ProfileBatch batch;
  const std::string file = ConfigFilePath(folder);
  type_ = static_cast<int32_t>(batch.GetInt(AlarmSection(0), key::kType, 0, file));
  for (int i = 0; i < kOutputs; ++i) {
    const std::string section = AlarmSection(i);
    // The section's own name is the default for a missing name.
    names_[i] = batch.GetString(section, key::kName, section, file);
    durations_[i] = static_cast<int32_t>(batch.GetInt(section, key::kDuration, 0, file));
  }
  readNames_ = names_;
  readDurations_ = durations_;
  readType_ = type_;
}

bool KwAlarmForm::Save(const std::string& folder) {
  plat::ProfileBatch batch;
  const std::string file = ConfigFilePath(folder);
  if (!batch.FileExists(file)) {
    DVR_LOG("%s is missing: the alarm outputs are not saved", file.c_str());
    return false;
  }
  bool ok = true;
  // A type the lists do not offer is never written, even if it differs from the one read.
  const bool typeChanged = type_ != readType_ && TypeIndex() >= 0;
  for (int i = 0; i < kOutputs; ++i) {
    const std::string section = AlarmSection(i);
    if (names_[i] != readNames_[i]) ok &= batch.WriteString(section, key::kName, names_[i], file);
    if (typeChanged) ok &= WriteIntKept(batch, section, key::kType, type_, file);
    if (durations_[i] != readDurations_[i]) ok &= WriteIntKept(batch, section, key::kDuration, durations_[i], file);
  }
  // On failure the copies stay as they were, so the next Save tries the same changes again.
  if (!batch.Commit() || !ok) return false;
  // The file holds them now.
  readNames_ = names_;
  readDurations_ = durations_;
  if (typeChanged) readType_ = type_;
  return true;
}

void KwAlarmForm::SetName(int output, const std::string& text) { names_[output] = EditableName(text); }

void KwAlarmForm::SetAllDurationsIndex(int index) {
  for (auto& d : durations_) d = DurationFromIndex(index);
}

// The copies are left alone, so a later Save writes only values that differ from the file's.
void KwAlarmForm::Reset() {
  type_ = 0;
  durations_.fill(1);
}

}  // namespace kw
