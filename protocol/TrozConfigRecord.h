// The packed configuration record of a TROZ server (model types 3, 7 and 8),
// exchanged whole with the server and edited in place by the TROZ pages.
//
// One byte buffer per record, with typed access to every field through one
// layout table per type. Little-endian, packed, unsigned. Per-camera fields
// have 16 elements, camera 0 first. Every access is checked against the
// layout and the record's size; bytes that no field names (reserved
// stretches) are never touched.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/DvrTypes.h"

enum class TrozField : int {
  GroupCount,        // A: number of camera groups
  CamerasPerGroup,   // B: cameras per group; A x B cameras
  VideoStandard,     // 1 NTSC, 3 PAL
  BorderLine,        // 0 OFF, 1 ON
  Password,          // length byte + 8 characters; type 8: users 0, 1, 2
  RemoteControlId,   // 0-99
  RemovableHddType,  // 0 BACKUP, 1 RECORD
  DvrName,           // 9 bytes, zero-terminated
  EmailOnOff,
  SmtpServer,         // 41 bytes, zero-terminated
  MailAddress,        // 5 x 41 bytes, zero-terminated
  SpotOutput,         // types 7, 8: 0 ROTATION, 1 EVENT
  EmailFunction,      // type 8: 0 = the server has no e-mail function
  CameraActive,       // 16 x 1
  CameraName,         // 16 x 9: length byte + 8 characters
  PtzModel,           // 16 x 1: index into PtzModelNames
  Rotation,           // seconds, 4 bytes
  RecordRate,         // 16 x 2
  SensorRecording,    // 16 x 1
  AlarmOutput,        // type 3: 16 x 1
  MotionAlarmOutput,  // types 7, 8: 16 x 1
  SensorAlarmOutput,  // types 7, 8: 16 x 1
  RecordSchedule,     // types 3, 7: 16 x 4, bit k = hour k
  PreAlarm,           // 16 x 2
  SensorType,         // 16 x 1
  Resolution,         // 16 x 1
  MotionRegionMode,   // 16 x 1
  MotionRecording,    // 16 x 1
  MotionArea,         // 16 x 8 bytes of cell bits
  MotionSensitivity,
  MotionDuration,
  SensorDuration,
  MotionBeep,
  AudioRecording,  // 16 x 1
  ImageQuality,    // 4 bytes
  EmailOnEvent,    // types 7, 8: 16 x 1
  kCount
};

// Where a field lies in one type's layout. offset < 0: the type has no such field.
struct TrozFieldSpec {
  int offset = -1;
  int width = 0;  // bytes of one element
  int count = 0;  // elements
};

struct TrozReserved {
  int offset;
  int length;
};

// Video standard byte: 3 is PAL; 1 and every other value count as NTSC.
constexpr bool IsPal(uint32_t videoStandard) { return videoStandard == 3; }
// The standard byte a page writes back: 3 for PAL, 1 for NTSC.
constexpr uint8_t VideoStandardByte(bool pal) { return pal ? 3 : 1; }
// Frames per second of a camera at its video standard: PAL 25, NTSC 30.
constexpr int BaseFrameRate(uint32_t videoStandard) { return IsPal(videoStandard) ? 25 : 30; }

class TROZConfigRecord {
 public:
  static constexpr size_t kType3Size = 2048;
  static constexpr size_t kType7Size = 2081;
  static constexpr size_t kType8Size = 2132;
  // A type-3 server's record message carries exactly this many data bytes.
  static constexpr size_t kType3MessageBytes = 2264;
  static constexpr int kMaxCameras = 16;
  static constexpr int kNameChars = 8;
  static constexpr int kPasswordChars = 8;

  static bool IsTrozType(int type) { return IsTrozModel(type); }
  // 2048, 2081 or 2132; 0 for a type that is not TROZ.
  static size_t SizeForType(int type);
  static TrozFieldSpec Spec(int type, TrozField field);
  static std::vector<TrozReserved> ReservedStretches(int type);

  // A zero-filled record of a TROZ type (any other type gives an empty record).
  explicit TROZConfigRecord(int type);
  // The first SizeForType(type) bytes of received data; null when the type is
  // not TROZ or the data is shorter than the record.
  static std::unique_ptr<TROZConfigRecord> FromBytes(int type, const uint8_t* data, size_t n);

  int Type() const { return type_; }
  size_t Size() const { return bytes_.size(); }
  const uint8_t* Data() const { return bytes_.data(); }
  uint8_t* Data() { return bytes_.data(); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

  bool Has(TrozField field) const;
  // Integer element (width 1, 2 or 4); 0 when the field or element does not exist.
  uint32_t Get(TrozField field, int index = 0) const;
  // False when the field or element does not exist (nothing is written).
  bool Set(TrozField field, int index, uint32_t value);
  // Raw bytes of one element, or null when it does not exist.
  const uint8_t* Element(TrozField field, int index) const;
  uint8_t* Element(TrozField field, int index);

  // Zero-terminated text fields (DVR name, SMTP server, mail addresses): the
  // characters up to the first zero, at most width - 1.
  std::string GetText(TrozField field, int index = 0) const;
  // Cut to width - 1 characters, the rest of the element zero-filled.
  bool SetText(TrozField field, int index, const std::string& text);

  // Camera count A x B, clamped to 0..16 (a larger product is logged).
  int CameraCount() const;
  // Camera name from its slot; a length byte above 8 is logged and read as 8.
  std::string CameraName(int cam) const;
  // Cut to 8 characters; a shorter name is followed by zero bytes in its slot.
  bool SetCameraName(int cam, const std::string& name);
  // Password of a user (types 3 and 7: user 0 only; type 8: users 0 to 2).
  // False when there is no such slot or its length byte is beyond the field.
  bool Password(int user, std::string* out) const;
  bool SetPassword(int user, const std::string& password);
  // Picture size of a camera's resolution code (types 3 and 7: 0 is 320 x 240,
  // any other 640 x 240; type 8: codes 0-7). False for a type-8 code above 7
  // (the caller keeps its default).
  bool PictureSize(int cam, int* width, int* height) const;
  static bool PictureSizeForCode(int type, uint32_t code, int* width, int* height);
  // A type-8 motion or sensor alarm-output byte: the single bit 1 << (n - 1)
  // names output n (1-7); any other byte names none (0, Off).
  static int AlarmOutputOfByte(uint32_t value);

 private:
  int type_;
  std::vector<uint8_t> bytes_;
};
