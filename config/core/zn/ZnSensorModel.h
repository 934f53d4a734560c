// The ZN sensor and digital-output page's values without a window: per
// camera row the eight sensor buttons and eight output buttons, the contact
// types, and the files they come from (zndvrconf.ini [Sensor] Type and
// DOType; zncam%.2d.ini [General] Enable, [Link] Sensor and DO).
//
// Sensor button column c of row r stands for input b(r) + c + 1, mask bit
// b(r) + c; output column c for output c + 1, bit c. The buttons show 16-bit
// masks.
//
// Saving writes only what the page changed; a contact type only when its
// radio moved. A row the user did not edit keeps its masks as read, bits no
// button shows included. A row the user edited (a click, RESET, DEFAULT) is
// written with the bits its buttons show and no others, so that a link the
// row shows as off is off. Disabled rows and missing files are left alone.
// The page is saved each time it is left: after a save, what it wrote counts
// as read.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace zn {

// b(r): the first sensor bit a camera row offers. A type with sixteen
// inputs (ModelTypeTraits::sixteenSensorInputs): rows 8-15 offer inputs
// 9-16, row 8 inputs 2-9 on a server of exactly nine cameras.
int SensorBaseBit(int serverType, int row, int cameraCount);

class ZnSensorModel {
 public:
  static constexpr int kRows = 16;
  static constexpr int kColumns = 8;
  enum Kind { kSensor = 0, kOutput = 1 };

  struct Row {
    bool enabled = false;
    std::array<std::array<bool, kColumns>, 2> on{};  // [kind][column]
    bool edited = false;                             // touched since the last load or save
  };

  // The server's model type and camera count decide b(r).
  void SetServer(int serverType, int cameraCount);
  int BaseBit(int row) const { return SensorBaseBit(serverType_, row, cameraCount_); }
  // The input number a sensor button shows.
  int SensorNumber(int row, int column) const { return BaseBit(row) + column + 1; }

  void Load(const std::string& folder);
  // False when a file could not be written; after a save that succeeded,
  // the masks and types written are what later saves compare with.
  bool Save(const std::string& folder);

  // A row from its masks, and its masks (0 and 0 for a disabled row).
  void FillRow(int row, bool enabled, uint32_t sensorMask, uint32_t outputMask);
  void RowMasks(int row, uint16_t* sensorMask, uint16_t* outputMask) const;

  // The user's edits; each marks the rows it touches edited.
  // A button of an enabled row set on or off (a click of the plain look).
  void SetButton(Kind kind, int row, int column, bool on);
  // DEFAULT: the k-th enabled row gets column k mod 8 of both kinds.
  void Default();
  // RESET: every button off.
  void Reset();
  // A click of the skinned look: the row's buttons of that kind off, the
  // clicked one on unless it was on.
  void ClickOne(Kind kind, int row, int column);

  // The masks a save gives a row: a disabled row the masks read; an edited
  // row its buttons' bits alone; any other its buttons' bits over the bits
  // read that no button shows.
  void SavedMasks(int row, uint32_t* sensorMask, uint32_t* outputMask) const;

  std::array<Row, kRows> rows{};
  int sensorTypeRadio = 0;  // 1: the second radio ("Normal Close"), written "1"; 0 written "2"
  int outputTypeRadio = 0;

 private:
  int serverType_ = 1;
  int cameraCount_ = 16;
  // As read: the radios, and each row's whole [Link] masks.
  int readSensorRadio_ = 0;
  int readOutputRadio_ = 0;
  std::array<uint32_t, kRows> readSensor_{};
  std::array<uint32_t, kRows> readOutput_{};
};

}  // namespace zn
