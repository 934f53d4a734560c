/*
 * Turns the sensor and output link masks of each camera row into buttons and back. Load keeps the
 * full 32-bit masks beside the buttons, edits change the buttons and mark the row, and Save builds
 * new masks from the two and compares them with those read. The server's type and camera count
 * shift which sensor bits the buttons stand for, so SetServer belongs before Load, and the shift
 * must stay the same until Save.
 */
#include "config/core/zn/ZnSensorModel.h"

#include "config/core/zn/ZnFiles.h"
#include "platform/PrivateProfile.h"
#include "protocol/ModelTraits.h"
#include "protocol/ZnConfigKeys.h"

namespace zn {

// With sixteen inputs, row 10 starts at bit 8, so its column 2 is bit 10, input 11. Row 8 of nine
// cameras starts at bit 1 instead. For other types each row starts at bit 0.
int SensorBaseBit(int serverType, int row, int cameraCount) {
  if (!ModelTraitsOf(serverType).sixteenSensorInputs) return 0;
  if (row < 8) return 0;
  if (row == 8 && cameraCount == 9) return 1;
  return 8;
}

void ZnSensorModel::SetServer(int serverType, int cameraCount) {
  serverType_ = serverType;
  cameraCount_ = cameraCount;
}

void ZnSensorModel::Load(const std::string& folder) {
  plat::ProfileBatch b;
  const std::string main = MainFile(folder);
  // A missing key counts as 1; any stored value other than 1 selects radio 0.
  sensorTypeRadio = static_cast<int32_t>(b.GetInt(key::kSensor, key::kType, 1, main)) == 1 ? 1 : 0;
  outputTypeRadio = static_cast<int32_t>(b.GetInt(key::kSensor, key::kDOType, 1, main)) == 1 ? 1 : 0;
  readSensorRadio_ = sensorTypeRadio;
  readOutputRadio_ = outputTypeRadio;
  for (int r = 0; r < kRows; ++r) {
    const std::string file = CameraFile(folder, r);
    const size_t i = static_cast<size_t>(r);
    const bool enabled = static_cast<int32_t>(b.GetInt(key::kGeneral, key::kEnable, 0, file)) != 0;
    readSensor_[i] = b.GetInt(key::kLink, key::kSensor, 0, file);
    readOutput_[i] = b.GetInt(key::kLink, key::kDO, 0, file);
    // The buttons see the low 16 bits only; the bits above survive in readSensor_ and readOutput_.
    FillRow(r, enabled, readSensor_[i] & 0xFFFF, readOutput_[i] & 0xFFFF);
  }
}

void ZnSensorModel::SavedMasks(int row, uint32_t* sensorMask, uint32_t* outputMask) const {
  const size_t i = static_cast<size_t>(row);
  *sensorMask = readSensor_[i];
  *outputMask = readOutput_[i];
  if (!rows[i].enabled) return;
  uint16_t s = 0, o = 0;
  RowMasks(row, &s, &o);
  if (rows[i].edited) {
    *sensorMask = s;
    *outputMask = o;
    return;
  }
  // Example with base 8: 0x00010302 read gives shown 0xFF00, leaving 0x00010002, and the buttons
  // add 0x0300, which restores 0x00010302. An unedited row therefore compares equal and is not
  // written.
  const uint32_t shown = 0xFFu << BaseBit(row);
  *sensorMask = (readSensor_[i] & ~shown) | s;
  *outputMask = (readOutput_[i] & ~0xFFu) | o;
}

bool ZnSensorModel::Save(const std::string& folder) {
  plat::ProfileBatch b;
  const std::string main = MainFile(folder);
  bool ok = true;
  if (sensorTypeRadio != readSensorRadio_)
    ok = b.WriteString(key::kSensor, key::kType, sensorTypeRadio == 1 ? "1" : "2", main);
  if (outputTypeRadio != readOutputRadio_)
    ok = b.WriteString(key::kSensor, key::kDOType, outputTypeRadio == 1 ? "1" : "2", main) && ok;
  // Start as the masks read, so disabled rows pass through unchanged. They replace the members
  // only after a successful commit; after a failure a later Save still sees the differences.
  std::array<uint32_t, kRows> sensors = readSensor_, outputs = readOutput_;
  for (int r = 0; r < kRows; ++r) {
    const size_t i = static_cast<size_t>(r);
    if (!rows[i].enabled) continue;
    SavedMasks(r, &sensors[i], &outputs[i]);
    const std::string file = CameraFile(folder, r);
    // Stored as signed 32-bit "%d", as read.
    ok = WriteChanged(b, key::kLink, key::kDO, static_cast<int32_t>(outputs[i]), static_cast<int32_t>(readOutput_[i]),
                      file) &&
         ok;
    ok = WriteChanged(b, key::kLink, key::kSensor, static_cast<int32_t>(sensors[i]),
                      static_cast<int32_t>(readSensor_[i]), file) &&
         ok;
  }
  if (!b.Commit() || !ok) return false;
  readSensorRadio_ = sensorTypeRadio;
  readOutputRadio_ = outputTypeRadio;
  readSensor_ = sensors;
  readOutput_ = outputs;
  for (Row& r : rows) r.edited = false;
  return true;
}

void ZnSensorModel::FillRow(int row, bool enabled, uint32_t sensorMask, uint32_t outputMask) {
  Row& r = rows[static_cast<size_t>(row)];
  // Clears the buttons and the edited mark, so a disabled row shows everything off.
  r = Row{};
  r.enabled = enabled;
  if (!enabled) return;
  const int base = BaseBit(row);
  for (int c = 0; c < kColumns; ++c) {
    r.on[kSensor][static_cast<size_t>(c)] = (sensorMask >> (base + c)) & 1u;
    r.on[kOutput][static_cast<size_t>(c)] = (outputMask >> c) & 1u;
  }
}

void ZnSensorModel::RowMasks(int row, uint16_t* sensorMask, uint16_t* outputMask) const {
  const Row& r = rows[static_cast<size_t>(row)];
  uint32_t s = 0, o = 0;
  if (r.enabled) {
    const int base = BaseBit(row);
    for (int c = 0; c < kColumns; ++c) {
      // The highest bit is 8 + 7 = 15, so the mask fits the 16-bit result.
      if (r.on[kSensor][static_cast<size_t>(c)]) s |= 1u << (base + c);
      if (r.on[kOutput][static_cast<size_t>(c)]) o |= 1u << c;
    }
  }
  *sensorMask = static_cast<uint16_t>(s);
  *outputMask = static_cast<uint16_t>(o);
}

void ZnSensorModel::SetButton(Kind kind, int row, int column, bool on) {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
  Row& r = rows[static_cast<size_t>(row)];
  if (!r.enabled) return;
  r.on[kind][static_cast<size_t>(column)] = on;
  r.edited = true;
}

void ZnSensorModel::Default() {
  // Counts enabled rows only: with rows 0, 2 and 3 enabled, they get columns 0, 1 and 2. The ninth
  // enabled row starts again at column 0.
  int n = 0;
  for (Row& r : rows) {
    r.on = {};
    if (!r.enabled) continue;
    r.on[kSensor][static_cast<size_t>(n)] = true;
    r.on[kOutput][static_cast<size_t>(n)] = true;
    r.edited = true;
    n = (n + 1) % kColumns;
  }
}

void ZnSensorModel::Reset() {
  for (Row& r : rows) {
    r.on = {};
    // Disabled rows are cleared on screen but not marked, and Save skips them.
    if (r.enabled) r.edited = true;
  }
}

void ZnSensorModel::ClickOne(Kind kind, int row, int column) {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
  Row& r = rows[static_cast<size_t>(row)];
  auto& buttons = r.on[kind];
  // Read before the row is cleared, or a click on a lit button could not turn it off.
  const bool was = buttons[static_cast<size_t>(column)];
  buttons = {};
  if (!was) buttons[static_cast<size_t>(column)] = true;
  if (r.enabled) r.edited = true;
}

}  // namespace zn
