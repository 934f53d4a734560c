// The KW motion page's values without its window: per camera the 12 x 9
// motion cells ([Motion] MDBlock, entry 12 x row + column), the sensitivity
// (1 Low, 5 Middle, 10 High) and the linked alarm outputs (bit b = output
// b + 1), read from and written to KWDVRCam00.ini .. KWDVRCam15.ini.
//
// What the page cannot show stays as read until the user changes it: an
// unreadable or missing MDBlock shows no cell and its line is left alone
// unless the camera's cells change; entries other than 0 and 1 show as
// watched and are written back as read; a sensitivity other than 1, 5 or 10
// shows as Low; alarm bits above output 8. A value is written only when it
// changed, so an unedited save adds no line (a missing Sensitivity or
// RelatedAlarm means the defaults 5 and 0 to both sides).
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "protocol/KwConfigFiles.h"

namespace kw {

class KwMotionForm {
 public:
  static constexpr int kColumns = MDBlock::kColumns;
  static constexpr int kRows = MDBlock::kRows;
  static constexpr int kCells = MDBlock::kCells;

  // The items of the method list.
  enum Method { kFullRegion = 0, kUserRegion = 1, kNone = 2 };

  static constexpr int kSensitivities[3] = {1, 5, 10};
  // The list item of a sensitivity: 0 for 1 and for anything unknown, 1 for
  // 5, 2 for 10.
  static int SensitivityIndex(int64_t sensitivity);

  void Load(const std::string& folder);
  // Writes into every camera file there is (missing ones are never made)
  // the cells, the sensitivity and the alarm outputs that changed since
  // loading. False when a file could not be written.
  bool Save(const std::string& folder);

  bool Enabled(int camera) const { return enabled_[camera]; }
  // The first enabled camera, 0 when none is.
  int FirstEnabled() const;

  const MDBlock& Block(int camera) const { return blocks_[camera]; }
  uint32_t Cell(int camera, int entry) const { return blocks_[camera].cell[entry]; }
  // Entry 0..107 of the camera's cells; others are ignored.
  void SetCell(int camera, int entry, uint32_t value);
  // Entries that are not 0.
  int WatchedCount(int camera) const;
  // The method a camera's cells show: none watched None, all 108 FullRegion,
  // else UserRegion.
  Method MethodOf(int camera) const;
  // A method chosen: FullRegion every cell on, UserRegion and None every
  // cell off.
  void ApplyMethod(int camera, Method method);
  // RESET: every cell off.
  void ClearCells(int camera);
  // Whether the camera's cells differ from those loaded.
  bool CellsChanged(int camera) const;

  int64_t Sensitivity(int camera) const { return sensitivities_[camera]; }
  void SetSensitivityIndex(int camera, int index);

  uint32_t AlarmMask(int camera) const { return alarms_[camera]; }
  // Output 0..7 linked or not; the other bits stay.
  void SetAlarm(int camera, int output, bool on);

  // Apply to All Camera: every camera takes the camera's watched cells (as
  // 1), its sensitivity and its alarm outputs.
  void ApplyToAll(int camera);

 private:
  std::array<bool, kCameras> enabled_{};
  std::array<MDBlock, kCameras> blocks_{};
  std::array<MDBlock, kCameras> loaded_{};
  std::array<int64_t, kCameras> sensitivities_{};
  std::array<int64_t, kCameras> loadedSensitivities_{};
  std::array<uint32_t, kCameras> alarms_{};
  std::array<uint32_t, kCameras> loadedAlarms_{};
};

}  // namespace kw
