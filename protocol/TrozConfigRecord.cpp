/*
 * Reads and writes the packed TROZ record through one table that gives each field's width, count
 * and offset per server type. Spec turns a type and field into a place, Element adds the index and
 * checks the bounds, and the getters and setters work on the pointer it returns. A field that a
 * type lacks therefore surfaces as a null element, which they turn into 0, an empty string or
 * false. The record's type is set at construction and fixes the buffer size. Text comes in two
 * forms, zero-terminated and length-prefixed, each with its own accessors.
 */
#include "protocol/TrozConfigRecord.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteIO.h"
#include "platform/DebugLog.h"

namespace {

// kCount must stay the last enumerator for this to be the number of fields.
constexpr int kFieldCount = static_cast<int>(TrozField::kCount);

// Width and count hold for all three types; only the offsets differ. The one exception, the
// password slots of type 8, is made in Spec.
struct Row {
  TrozField field;
  int width;
  int count;
  int off3, off7, off8;  // -1: no such field in that type
};

// Offsets of every field, per type.
constexpr Row kRows[] = {
    {TrozField::GroupCount, 4, 1, 0, 0, 246},
    {TrozField::CamerasPerGroup, 4, 1, 4, 4, 250},
    {TrozField::VideoStandard, 1, 1, 16, 16, 262},
    {TrozField::BorderLine, 1, 1, 21, 21, 267},
    {TrozField::Password, 9, 1, 280, 280, 590},  // type 8 has three slots, below
    {TrozField::RemoteControlId, 4, 1, 289, 289, 617},
    {TrozField::RemovableHddType, 1, 1, 642, 642, 970},
    {TrozField::DvrName, 9, 1, 911, 911, 1256},
    {TrozField::EmailOnOff, 1, 1, 1176, 1176, 1521},
    {TrozField::SmtpServer, 41, 1, 1177, 1177, 1522},
    {TrozField::MailAddress, 41, 5, 1218, 1218, 1563},
    {TrozField::SpotOutput, 1, 1, -1, 1423, 1768},
    {TrozField::EmailFunction, 4, 1, -1, -1, 1769},
    {TrozField::CameraActive, 1, 16, 1455, 1456, 32},
    {TrozField::CameraName, 9, 16, 1471, 1472, 48},
    {TrozField::PtzModel, 1, 16, 1969, 1986, 192},
    {TrozField::Rotation, 4, 1, 2044, 2061, 210},
    {TrozField::RecordRate, 2, 16, 1615, 1616, 1785},
    {TrozField::SensorRecording, 1, 16, 1647, 1648, 1817},
    {TrozField::AlarmOutput, 1, 16, 1663, -1, -1},
    {TrozField::MotionAlarmOutput, 1, 16, -1, 1664, 1833},
    {TrozField::SensorAlarmOutput, 1, 16, -1, 1680, 1849},
    {TrozField::RecordSchedule, 4, 16, 1679, 1696, -1},
    {TrozField::PreAlarm, 2, 16, 1743, 1760, 1865},
    {TrozField::SensorType, 1, 16, 1775, 1792, 1897},
    {TrozField::Resolution, 1, 16, 1793, 1810, 1913},
    {TrozField::MotionRegionMode, 1, 16, 1809, 1826, 1929},
    {TrozField::MotionRecording, 1, 16, 1825, 1842, 1945},
    {TrozField::MotionArea, 8, 16, 1841, 1858, 1961},
    {TrozField::MotionSensitivity, 1, 1, 1985, 2002, 2089},
    {TrozField::MotionDuration, 2, 1, 1986, 2003, 2090},
    {TrozField::SensorDuration, 2, 1, 1988, 2005, 2092},
    {TrozField::MotionBeep, 2, 1, 1990, 2007, 2094},
    {TrozField::AudioRecording, 1, 16, 2024, 2041, 2116},
    {TrozField::ImageQuality, 4, 1, 2040, 2057, 2096},
    {TrozField::EmailOnEvent, 1, 16, -1, 2065, 2100},
};
// This compares only the number of rows. Each field still needs a row of its own, because a field
// without one would be reported as absent from every type.
static_assert(sizeof(kRows) / sizeof(kRows[0]) == kFieldCount, "one row per field");

// Searches by the field value, so the rows need not follow the order of the enum.
const Row* FindRow(TrozField field) {
  for (const Row& r : kRows)
    if (r.field == field) return &r;
  return nullptr;
}

}  // namespace

size_t TROZConfigRecord::SizeForType(int type) {
  switch (type) {
    case kModelTroz3:
      return kType3Size;
    case kModelTroz7:
      return kType7Size;
    case kModelTroz8:
      return kType8Size;
    default:
      return 0;
  }
}

// The default spec, offset -1 and count 0, is the answer for an unknown type and for a field the
// type lacks. CameraName on type 8 gives offset 48, width 9 and count 16, while AlarmOutput exists
// on type 3 only.
TrozFieldSpec TROZConfigRecord::Spec(int type, TrozField field) {
  TrozFieldSpec spec;
  const Row* row = FindRow(field);
  if (!row || !IsTrozType(type)) return spec;
  int off = type == kModelTroz3 ? row->off3 : type == kModelTroz7 ? row->off7 : row->off8;
  if (off < 0) return spec;
  spec.offset = off;
  spec.width = row->width;
  spec.count = row->count;
  // Three slots of 9 bytes from 590 end at 617, exactly where RemoteControlId begins on type 8.
  if (field == TrozField::Password && IsTroz8(type)) spec.count = 3;
  return spec;
}

// Together with the fields of the table these stretches cover each byte of the record exactly
// once. On type 3, for example, MailAddress ends at 1218 + 5 x 41 = 1423, the stretch runs 32
// bytes to 1455, and CameraActive starts there. A field moved or added in the table needs the
// matching change here.
std::vector<TrozReserved> TROZConfigRecord::ReservedStretches(int type) {
  switch (type) {
    case kModelTroz3:
      return {{8, 8}, {17, 4}, {22, 258}, {293, 349}, {643, 268}, {920, 256}, {1423, 32}, {1791, 2}, {1992, 32}};
    case kModelTroz7:
      return {{8, 8}, {17, 4}, {22, 258}, {293, 349}, {643, 268}, {920, 256}, {1424, 32}, {1808, 2}, {2009, 32}};
    case kModelTroz8:
      return {{0, 32},    {208, 2},   {214, 32},  {254, 8},    {263, 4},
              {268, 322}, {621, 349}, {971, 285}, {1265, 256}, {1773, 12}};
    default:
      return {};
  }
}

TROZConfigRecord::TROZConfigRecord(int type) : type_(type), bytes_(SizeForType(type), 0) {}

// Longer data are accepted and the surplus is dropped: of the 2264 data bytes of a type-3 message
// the first 2048 are kept. The bytes are copied, so the caller's buffer may go afterwards.
std::unique_ptr<TROZConfigRecord> TROZConfigRecord::FromBytes(int type, const uint8_t* data, size_t n) {
  size_t size = SizeForType(type);
  if (size == 0 || !data || n < size) return nullptr;
  auto rec = std::make_unique<TROZConfigRecord>(type);
  std::memcpy(rec->bytes_.data(), data, size);
  return rec;
}

bool TROZConfigRecord::Has(TrozField field) const { return Spec(type_, field).offset >= 0; }

// The pointer leads into the record's own buffer and is good for one element of the field's width.
// Element 2 of MailAddress on type 8 lies at 1563 + 2 x 41 = 1645.
const uint8_t* TROZConfigRecord::Element(TrozField field, int index) const {
  TrozFieldSpec s = Spec(type_, field);
  if (s.offset < 0 || index < 0 || index >= s.count) return nullptr;
  size_t off = static_cast<size_t>(s.offset) + static_cast<size_t>(index) * static_cast<size_t>(s.width);
  // Holds the table against the real buffer, so an offset wrongly entered in a row gives null
  // instead of an access past the end.
  if (off + static_cast<size_t>(s.width) > bytes_.size()) return nullptr;
  return bytes_.data() + off;
}

// Reuses the checks of the const overload; casting const away is allowed because this object is
// not const here.
uint8_t* TROZConfigRecord::Element(TrozField field, int index) {
  return const_cast<uint8_t*>(static_cast<const TROZConfigRecord*>(this)->Element(field, index));
}

// A result of 0 can be a stored zero, a missing element or a field of width 8, 9 or 41; Has tells
// whether the type has the field at all.
uint32_t TROZConfigRecord::Get(TrozField field, int index) const {
  const uint8_t* p = Element(field, index);
  if (!p) return 0;
  switch (Spec(type_, field).width) {
    case 1:
      return p[0];
    case 2:
      return plat::GetU16(p);
    case 4:
      return plat::GetU32(p);
    default:
      return 0;  // not an integer field
  }
}

// The value is not checked against the field's range. A one-byte field keeps the low 8 bits, so
// 300 is stored as 44.
bool TROZConfigRecord::Set(TrozField field, int index, uint32_t value) {
  uint8_t* p = Element(field, index);
  if (!p) return false;
  switch (Spec(type_, field).width) {
    case 1:
      p[0] = static_cast<uint8_t>(value);
      return true;
    case 2:
      plat::PutU16(p, value);
      return true;
    case 4:
      plat::PutU32(p, value);
      return true;
    default:
      return false;
  }
}

// The last byte of the element is never returned, even when no zero was found, so a 9-byte DvrName
// yields at most 8 characters.
std::string TROZConfigRecord::GetText(TrozField field, int index) const {
  const uint8_t* p = Element(field, index);
  if (!p) return std::string();
  size_t width = static_cast<size_t>(Spec(type_, field).width);
  size_t n = 0;
  while (n + 1 < width && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

bool TROZConfigRecord::SetText(TrozField field, int index, const std::string& text) {
  uint8_t* p = Element(field, index);
  if (!p) return false;
  size_t width = static_cast<size_t>(Spec(type_, field).width);
  size_t n = std::min(text.size(), width - 1);
  // Clearing the whole element first removes the tail of a longer old text and leaves at least one
  // zero as terminator. The cut counts bytes, so it can fall inside a multi-byte character.
  std::memset(p, 0, width);
  std::memcpy(p, text.data(), n);
  return true;
}

int TROZConfigRecord::CameraCount() const {
  // The product is formed in 64 bits because both factors come from the record: 65536 x 65536
  // would wrap to 0 in 32 bits and slip under the limit.
  uint64_t product = static_cast<uint64_t>(Get(TrozField::GroupCount)) * Get(TrozField::CamerasPerGroup);
  if (product > static_cast<uint64_t>(kMaxCameras)) {
    DVR_LOG("TROZ record: camera count %llu above %d, using %d", static_cast<unsigned long long>(product), kMaxCameras,
            kMaxCameras);
    return kMaxCameras;
  }
  return static_cast<int>(product);
}

// The length byte alone decides where the name ends; zero bytes within that length stay in the
// result.
std::string TROZConfigRecord::CameraName(int cam) const {
  const uint8_t* slot = Element(TrozField::CameraName, cam);
  if (!slot) return std::string();
  size_t len = slot[0];
  if (len > static_cast<size_t>(kNameChars)) {
    DVR_LOG("TROZ record: camera %d name length %u beyond its field, read as %d", cam, slot[0], kNameChars);
    len = kNameChars;
  }
  return std::string(reinterpret_cast<const char*>(slot + 1), len);
}

bool TROZConfigRecord::SetCameraName(int cam, const std::string& name) {
  uint8_t* slot = Element(TrozField::CameraName, cam);
  if (!slot) return false;
  size_t len = std::min(name.size(), static_cast<size_t>(kNameChars));
  // All 9 bytes are cleared so that nothing of a longer previous name remains behind the new one.
  std::memset(slot, 0, 1 + kNameChars);
  slot[0] = static_cast<uint8_t>(len);
  std::memcpy(slot + 1, name.data(), len);
  return true;
}

// Unlike a camera name, a password with a bad length byte is refused rather than cut, and out is
// then left as it was. A null out just asks whether a readable password is there.
bool TROZConfigRecord::Password(int user, std::string* out) const {
  const uint8_t* slot = Element(TrozField::Password, user);
  if (!slot) return false;
  if (slot[0] > kPasswordChars) {
    DVR_LOG("TROZ record: password length of user %d beyond its field; refused", user);
    return false;
  }
  if (out) out->assign(reinterpret_cast<const char*>(slot + 1), slot[0]);
  return true;
}

// A password over 8 bytes is refused before anything is written, because a silently shortened one
// would no longer match what the user typed.
bool TROZConfigRecord::SetPassword(int user, const std::string& password) {
  uint8_t* slot = Element(TrozField::Password, user);
  if (!slot || password.size() > static_cast<size_t>(kPasswordChars)) return false;
  std::memset(slot, 0, 1 + kPasswordChars);
  slot[0] = static_cast<uint8_t>(password.size());
  std::memcpy(slot + 1, password.data(), password.size());
  return true;
}

// On false neither output is written, so the caller's defaults survive; either pointer may be
// null. Type 8 takes the size from the table, where code 3 is 352 x 288.
bool TROZConfigRecord::PictureSizeForCode(int type, uint32_t code, int* width, int* height) {
  int w = 0, h = 0;
  if (type == kModelTroz3 || type == kModelTroz7) {
    w = code == 0 ? 320 : 640;  // any non-zero code is the wide picture
    h = 240;
  } else if (IsTroz8(type)) {
    static const int kSizes[8][2] = {{320, 240}, {640, 240}, {352, 232}, {352, 288},
                                     {704, 464}, {704, 576}, {704, 232}, {704, 288}};
    // Must come before the table is indexed, which has rows 0 to 7 only.
    if (code > 7) return false;
    w = kSizes[code][0];
    h = kSizes[code][1];
  } else {
    return false;
  }
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

bool TROZConfigRecord::PictureSize(int cam, int* width, int* height) const {
  // Get returns 0 for a camera that does not exist, and 0 is a valid code for 320 x 240, so the
  // element is checked first.
  if (!Element(TrozField::Resolution, cam)) return false;
  return PictureSizeForCode(type_, Get(TrozField::Resolution, cam), width, height);
}

// Compares with each single bit in turn: 4 gives output 3, while 5 has two bits set and gives 0.
// The loop stops at 7, so 128 gives 0 too.
int TROZConfigRecord::AlarmOutputOfByte(uint32_t value) {
  for (int n = 1; n <= 7; ++n)
    if (value == (1u << (n - 1))) return n;
  return 0;
}
