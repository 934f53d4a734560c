// The TROZ display page without its window: the camera list (channel, active,
// name, pan/tilt model), the rotation time and the border line, read from and
// written to the record of the server's model type.
//
// Load gives the values the page shows; Save takes the values the page shows
// then and writes back only what the page owns, and of that only what can
// have changed: a name slot, an active flag or a pan/tilt model is
// rewritten only when its text differs from the loaded one, a list without
// a selection and a value the page cannot name (pan/tilt index above 20)
// leave the record's byte as it was.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/TrozConfigRecord.h"

// One row of the camera list, as the list shows it.
struct TrozDisplayRow {
  int camera = 0;       // 0-based; the row's item data
  std::string channel;  // camera + 1
  std::string active;   // "ON" or "OFF"
  std::string name;     // the slot's characters (code-page bytes), or "--"
  std::string ptz;      // pan/tilt model name; an index outside the table as its number; or "--"
};

struct TrozDisplayValues {
  std::vector<TrozDisplayRow> rows;  // by channel
  int rotation = -1;                 // entry of the rotation list (n seconds); -1 none
  int borderLine = -1;               // 0 OFF, 1 ON; -1 none
};

class TrozDisplayForm {
 public:
  static constexpr int kRotationEntries = 11;
  // "0", "1", ... "10": entry n is n seconds, in that order.
  static std::vector<std::string> RotationTexts();
  // "OFF", "ON".
  static std::vector<std::string> BorderLineTexts();

  // Reads the record of the server's model type. A missing record, or one of
  // another type, leaves the values empty and gives false.
  bool Load(const TROZConfigRecord* record, int serverType);
  // The values as loaded.
  const TrozDisplayValues& Values() const { return loaded_; }
  // Writes the shown values into the record of the server's model type; false
  // (nothing written) when the last Load found no record of that type.
  bool Save(const TrozDisplayValues& shown, TROZConfigRecord* record, int serverType) const;

  // Active flags from the list's column 1 texts of rows 0-15 ("ON": 1; a
  // missing row: 0).
  void CollectActiveFlags(const std::vector<std::string>& activeColumn);
  // The flag of camera 0-15; 0 for any other index.
  int IsCameraActive(int camera) const;
  // Sort order of the camera lists: the channel texts read as integers,
  // smallest first (<0, 0, >0).
  static int CompareChannels(const std::string& channelA, const std::string& channelB);

  uint32_t GroupCount() const { return groupCount_; }
  uint32_t CamerasPerGroup() const { return camerasPerGroup_; }
  int CameraCount() const { return cameraCount_; }

 private:
  void Clear();

  int type_ = -1;  // model type of the loaded record; -1: none
  uint32_t groupCount_ = 0, camerasPerGroup_ = 0;
  int cameraCount_ = 0;
  uint8_t active_[TROZConfigRecord::kMaxCameras] = {};
  TrozDisplayValues loaded_;
};
