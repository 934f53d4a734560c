// The KW alarm page's values without its window: the 8 alarm outputs' names
// and durations and the one contact type of all outputs, read from and
// written to [Alarm00] .. [Alarm07] of KWDVRConfig.ini.
//
// Saving writes only the values the user changed; everything else stays as
// read (or missing): a duration outside the table (shown as "1 TIME"), a
// type other than 0 or 1 (no selection), the Type keys of Alarm01 ..
// Alarm07 (the page shows Alarm00's for all; a changed type is written into
// every section), a name longer than an edit box takes or shown by default.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "protocol/KwConfigFiles.h"

namespace kw {

class KwAlarmForm {
 public:
  static constexpr int kOutputs = kAlarms;
  static constexpr int kDurations = 13;

  // Seconds of a duration list item (0 "1 TIME" .. 12 "CONTINUE"); an item
  // outside the table gives 1.
  static int DurationFromIndex(int index);
  // The item of a duration; one not in the table gives item 0.
  static int IndexOfDuration(int64_t seconds);

  // Reads KWDVRConfig.ini of the folder.
  void Load(const std::string& folder);
  // Writes the changed names and durations and (when it changed to 0 or 1)
  // the shared type; a missing file is never made. False when it is missing
  // or could not be written.
  bool Save(const std::string& folder);

  const std::string& Name(int output) const { return names_[output]; }
  // A name the user typed (printable, at most 19 characters).
  void SetName(int output, const std::string& text);
  int64_t Duration(int output) const { return durations_[output]; }
  void SetDurationIndex(int output, int index) { durations_[output] = DurationFromIndex(index); }
  void SetAllDurationsIndex(int index);
  // 0 normally open, 1 normally closed, anything else as read.
  int64_t Type() const { return type_; }
  // The type lists' selection: -1 for a type they do not offer.
  int TypeIndex() const { return type_ == 0 || type_ == 1 ? static_cast<int>(type_) : -1; }
  void SetType(int type) { type_ = type; }
  // RESET: type 0, every duration 1 ("1 TIME"); names stay.
  void Reset();

 private:
  std::array<std::string, kOutputs> names_{};
  std::array<int64_t, kOutputs> durations_{};
  int64_t type_ = 0;
  // As read.
  std::array<std::string, kOutputs> readNames_{};
  std::array<int64_t, kOutputs> readDurations_{};
  int64_t readType_ = 0;
};

}  // namespace kw
