/*
 * Builds the paths, section names and keys of the KW configuration files, and converts their
 * profile structures to and from fixed-size byte arrays. The path helpers all end in FilePath,
 * which takes the spelling from KwFileSet. Each Pack fills a RecordWriter at fixed offsets and
 * copies it out through Bytes; the matching Unpack reads the same offsets, so the two must change
 * together.
 */
#include "protocol/KwConfigFiles.h"

#include "platform/ByteIO.h"
#include "platform/Paths.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/KeyFormat.h"

namespace kw {
namespace {

// Copies at most N bytes and leaves zeros where the writer holds fewer, so the result has its full
// size either way.
template <size_t N>
std::array<uint8_t, N> Bytes(const plat::RecordWriter& w) {
  std::array<uint8_t, N> out{};
  const std::vector<uint8_t>& d = w.data();
  for (size_t i = 0; i < N && i < d.size(); ++i) out[i] = d[i];
  return out;
}

}  // namespace

const char* const kDefaultGroupNames[kGroups] = {"WEEKDAY", "WEEKEND", "HOLIDAY"};

std::string FilePath(const std::string& folder, int setIndex) {
  const ConfigFileSet& set = KwFileSet();
  if (setIndex < 0 || setIndex >= ConfigFileSet::kUsed) return std::string();
  return plat::JoinPath(folder, set[setIndex]);
}

std::string ConfigFilePath(const std::string& folder) { return FilePath(folder, 0); }

// The camera is checked here because FilePath cannot tell: camera -1 would become index 2, a valid
// index of another file.
std::string CameraFilePath(const std::string& folder, int camera) {
  if (camera < 0 || camera >= kCameras) return std::string();
  return FilePath(folder, 3 + camera);
}

std::string ChipSection(int chip) { return FormatKey("Chip%d", chip); }
std::string AlarmSection(int alarm) { return FormatKey("Alarm%.2d", alarm); }
std::string SensorSection(int sensor) { return FormatKey("Sensor%.2d", sensor); }
std::string GroupNameKey(int group) { return FormatKey("GroupName%d", group); }
std::string UserSection(int user) { return FormatKey("User%02d", user); }

const char* DaySection(int day) {
  static const char* const kNames[kDays] = {"Sun", "Mon", "Tue", "Wed", "Thur", "Fri", "Sat", "Holi"};
  return day >= 0 && day < kDays ? kNames[day] : "";
}

std::string ScheduleNumKey(int camera) { return FormatKey("ScheduleNum%.2d", camera); }

// Camera 3, day 0, block 2 gives "ScheduleBlock03Day12". The day is a single digit, 1 to 8, so a
// two-digit block stays unambiguous: "Day110" is day 1, block 10.
std::string ScheduleBlockKey(int camera, int day, int block) {
  return FormatKey("ScheduleBlock%.2dDay%d%d", camera, day + 1, block);
}

// Neighbouring cameras share a chip and the pattern repeats after eight: 0 and 1 give 0, 6 and 7
// give 3, and 13 gives 5 / 2 = 2.
int CameraChip(int camera) { return (camera % 8) / 2; }

// ---- structures --------------------------------------------------------------

std::array<uint8_t, ScheduleBlock::kSize> ScheduleBlock::Pack() const {
  plat::RecordWriter w(kSize);
  w.u8(0, mode).u8(1, 0).u16(2, static_cast<uint16_t>(start)).u16(4, static_cast<uint16_t>(stop));
  return Bytes<kSize>(w);
}

ScheduleBlock ScheduleBlock::Unpack(const std::array<uint8_t, kSize>& bytes) {
  plat::RecordReader r(bytes.data(), bytes.size());
  ScheduleBlock b;
  // Byte 1 is not read, so whatever it held becomes 0 when the block is packed again.
  b.mode = r.u8(0);
  b.start = static_cast<int16_t>(r.u16(2));
  b.stop = static_cast<int16_t>(r.u16(4));
  return b;
}

DayinGroup DayinGroup::Default() {
  DayinGroup d;
  d.group = {2, 0, 0, 0, 0, 0, 1, 2};
  return d;
}

std::array<uint8_t, DayinGroup::kSize> DayinGroup::Pack() const {
  plat::RecordWriter w(kSize);
  // The value -1 is stored as 0xFFFFFFFF, and the cast in Unpack turns it back into -1.
  for (int d = 0; d < kDays; ++d) w.u32(static_cast<size_t>(4 * d), static_cast<uint32_t>(group[d]));
  return Bytes<kSize>(w);
}

DayinGroup DayinGroup::Unpack(const std::array<uint8_t, kSize>& bytes) {
  plat::RecordReader r(bytes.data(), bytes.size());
  DayinGroup g;
  for (int d = 0; d < kDays; ++d) g.group[d] = static_cast<int32_t>(r.u32(static_cast<size_t>(4 * d)));
  return g;
}

std::array<uint8_t, ScheduleNum::kSize> ScheduleNum::Pack() const {
  plat::RecordWriter w(kSize);
  for (int d = 0; d < kDays; ++d) w.u32(static_cast<size_t>(4 * d), count[d]);
  return Bytes<kSize>(w);
}

ScheduleNum ScheduleNum::Unpack(const std::array<uint8_t, kSize>& bytes) {
  plat::RecordReader r(bytes.data(), bytes.size());
  ScheduleNum n;
  for (int d = 0; d < kDays; ++d) n.count[d] = r.u32(static_cast<size_t>(4 * d));
  return n;
}

std::array<uint8_t, MDBlock::kSize> MDBlock::Pack() const {
  plat::RecordWriter w(kSize);
  // Each cell takes four bytes: row 2, column 5 is cell 29, at offset 116 of 432.
  for (int i = 0; i < kCells; ++i) w.u32(static_cast<size_t>(4 * i), cell[i]);
  return Bytes<kSize>(w);
}

MDBlock MDBlock::Unpack(const std::array<uint8_t, kSize>& bytes) {
  plat::RecordReader r(bytes.data(), bytes.size());
  MDBlock m;
  for (int i = 0; i < kCells; ++i) m.cell[i] = r.u32(static_cast<size_t>(4 * i));
  return m;
}

}  // namespace kw
