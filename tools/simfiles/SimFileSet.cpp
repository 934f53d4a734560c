#include "tools/simfiles/SimFileSet.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

#include "platform/ByteIO.h"
#include "platform/PrivateProfile.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/HolidayList.h"
#include "protocol/KwConfigFiles.h"
#include "protocol/LxConfigKeys.h"
#include "protocol/ModelFamily.h"
#include "protocol/ModelTraits.h"
#include "protocol/PasswordStores.h"
#include "protocol/ZnConfigKeys.h"

namespace fs = std::filesystem;

namespace simfiles {
namespace {

const char* const kCameraNames[16] = {"Entrance", "Lobby",       "Parking",   "Warehouse", "Office",    "Corridor",
                                      "Gate",     "Loading Bay", "Stairs",    "Garden",    "Reception", "Server Room",
                                      "Roof",     "Cashier",     "Back Door", "Yard"};

// The record holds at most 8 characters a name.
const char* const kShortCameraNames[16] = {"Entrance", "Lobby",   "Parking",  "Store",  "Office", "Corridor",
                                           "Gate",     "Dock",    "Stairs",   "Garden", "Desk",   "Servers",
                                           "Roof",     "Cashier", "BackDoor", "Yard"};

std::vector<uint8_t> TextBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<uint8_t> IniBytes(const plat::IniDocument& doc) { return TextBytes(doc.Text()); }

// A folder for files that must pass through the client's own file writers
// (profile structures); removed with the object.
class Scratch {
 public:
  Scratch() {
    std::string tmpl = (fs::temp_directory_path() / "dvrsimfiles-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("cannot create a scratch folder");
    path_ = buf.data();
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  static std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};

template <class T>
void PutStruct(const std::string& path, const char* section, const std::string& key, T value) {
  plat::WritePrivateProfileStruct(section, key.c_str(), &value, sizeof(value), path);
}

// An LX value of its key's width.
template <class T>
void PutStruct(const std::string& path, const LxKey& key, T value) {
  if (sizeof(T) != key.width) throw std::logic_error(std::string("LX key of another width: ") + key.key);
  PutStruct(path, key.section, key.key, value);
}

std::string Key(const char* format, int n) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), format, n);
  return buf;
}

// The demo holiday list: New Year and Christmas every year, the 15th of every
// month and one date.
std::vector<uint8_t> HolidayFile() {
  HolidayList list;
  list.Add(HolidayEntry::Yearly(1, 1));
  list.Add(HolidayEntry::Yearly(12, 25));
  list.Add(HolidayEntry::Monthly(15));
  list.Add(HolidayEntry::Date(2030, 5, 10));
  return list.ToBytes();
}

bool Enabled(const FileSetOptions& o, int c) { return c != o.disabledCamera; }
// The camera count a KW or LX main file states.
int CountedCameras(const FileSetOptions& o) {
  return o.countedCameras >= 0 ? std::min(o.countedCameras, o.cameras) : o.cameras;
}
bool HasSound(const FileSetOptions& o, int c) { return (o.audioCameras >> c) & 1; }

// The demo's pan/tilt receivers: camera 0 PELCO-D, camera 3 SCC-641.
const char* PtzModel(int c) { return c == 0 ? "PELCO-D" : c == 3 ? "SCC-641" : "NONE"; }
// TROZ records: the same two receivers, and the others spread over the whole
// table, its last entry included.
int TrozPtzModelIndex(int c) {
  static const int kIndex[16] = {5, 0, 0, 3, 20, 11, 1, 16, 7, 19, 0, 13, 2, 18, 9, 14};
  return c >= 0 && c < 16 ? kIndex[c] : 0;
}

std::vector<uint8_t> RecordStore(int users) {
  PasswordRecordMap records;
  for (int u = 0; u < users; ++u)
    records[static_cast<uint32_t>(u)] = PasswordRecord::Make(static_cast<uint32_t>(u), DemoPassword(u));
  return EncodePasswordRecords(records);
}

std::vector<uint8_t> ZnStore(int entries) {
  std::vector<ZnPasswordEntry> list;
  for (int u = 0; u < entries; ++u) {
    ZnPasswordEntry e;
    ScrambleDigits(DemoPassword(u), static_cast<uint32_t>(u), &e.words);
    list.push_back(e);
  }
  return EncodeZnPasswordEntries(list);
}

// The ZN recording schedule of a demo camera on a day (0 Sunday): whole days
// of normal recording, motion runs on working days, a stop one minute short
// of the day and overlapping blocks as servers write them.
struct DemoBlock {
  int type, start, stop;
};
std::vector<DemoBlock> DemoRecordDay(int camera, int day) {
  const bool workday = day >= 1 && day <= 5;
  switch (camera % 4) {
    case 0:
      return {{16, 0, 1439}};
    case 1:
      if (workday) return {{16, 0, 479}, {4, 480, 1079}, {16, 1080, 1439}};
      return {{4, 0, 1439}};
    case 2:
      return {{16, 0, 479}, {20, 480, 1079}, {2, 1080, 1439}};
    default:
      if (day == 0) return {{16, 0, 1438}};
      if (day == 3) return {{16, 0, 59}, {2, 30, 89}};
      return {{17, 360, 1259}};
  }
}

// Output schedules (type 1 motion, 2 sensor, 3 both): output 1 motion in
// working hours, output 3 both at weekends, output 4 sensor at night.
std::vector<DemoBlock> DemoOutputDay(int output, int day) {
  switch (output) {
    case 0:
      if (day >= 1 && day <= 5) return {{1, 480, 1079}};
      return {};
    case 2:
      if (day == 0 || day == 6) return {{3, 0, 1439}};
      return {};
    case 3:
      return {{2, 0, 359}, {2, 1320, 1439}};
    default:
      return {};
  }
}

// One 6-byte output block: type, zero, i16 start, i16 stop.
std::string OutputBlockText(const DemoBlock& b) {
  plat::RecordWriter w(6);
  w.u8(0, static_cast<uint8_t>(b.type))
      .u8(1, 0)
      .u16(2, static_cast<uint16_t>(b.start))
      .u16(4, static_cast<uint16_t>(b.stop));
  std::vector<uint8_t> bytes = w.take();
  return plat::ProfileStructText(bytes.data(), static_cast<UINT>(bytes.size()));
}

std::vector<ConfigFile> ZnFiles(const FileSetOptions& o) {
  const bool older = FamilyOf(o.serverType) == ServerFamily::kOlderZN;
  const ConfigFileSet& set = older ? OlderZnFileSet() : ZnFileSet();
  std::vector<ConfigFile> files;

  plat::IniDocument main;
  main.Set(zn::key::kGeneral, zn::key::kDvrType, std::to_string(o.serverType));
  main.Set(zn::key::kGeneral, zn::key::kCamType, "1");
  main.Set(zn::key::kGeneral, zn::key::kCamNum, std::to_string(o.cameras));
  main.Set(zn::key::kGeneral, zn::key::kVender, "0");
  main.Set(zn::key::kLayout, zn::key::kRotInterval, "5");
  for (int c = 0; c < 8; ++c) main.Set(zn::key::kAudio, zn::key::AudioEnableKey(c), HasSound(o, c) ? "1" : "0");
  // Record speed: quality, compression, durations, the record group of each
  // hour (group 2 at night, 3 at weekends' noon hours), the capture chips.
  main.Set(zn::key::kArchive, zn::key::kCompRate, "70");
  main.Set(zn::key::kArchive, zn::key::kArchMode, "1");
  main.Set(zn::key::kArchive, zn::key::kMDRecDuration, "5");
  main.Set(zn::key::kArchive, zn::key::kSensorRecDuration, "10");
  main.Set(zn::key::kArchive, zn::key::kAudioRecDuration, "3");
  for (int h = 0; h < 24; ++h)
    main.Set(zn::key::kTimeSchedule, zn::key::HourKey(h), h < 6 || h >= 22 ? "1" : h == 12 ? "2" : "0");
  main.Set(zn::key::kHardware, zn::key::kChipNum, "4");
  // Contact types the page's radios have no value of their own for (both
  // show "Normal Open").
  main.Set(zn::key::kSensor, zn::key::kType, "3");
  main.Set(zn::key::kSensor, zn::key::kDOType, "0");
  std::vector<DemoUser> users = DemoUsers(o.serverType);
  if (!older) {
    for (size_t u = 0; u < users.size(); ++u) {
      std::string section = zn::key::UserSection(static_cast<int>(u));
      main.Set(section, zn::key::kUserName, users[u].name);
      main.Set(section, zn::key::kUserCamera, std::to_string(users[u].cameraMask));
      main.Set(section, zn::key::kUserPtz, (users[u].rights & 8) ? "1" : "0");
      main.Set(section, zn::key::kUserBackup, (users[u].rights & 4) ? "1" : "0");
      main.Set(section, zn::key::kUserSearch, (users[u].rights & 2) ? "1" : "0");
    }
  }
  // A reboot time, Mondays at 03:30, with the automatic reboot off.
  main.Set(zn::key::kEtc, zn::key::kAutoReboot, "0");
  main.Set(zn::key::kEtc, zn::key::kRebootWeek, "2");
  main.Set(zn::key::kEtc, zn::key::kRebootHour, "3");
  main.Set(zn::key::kEtc, zn::key::kRebootMin, "30");
  for (int out = 0; out < 8; ++out) {
    plat::RecordWriter counts(28);
    for (int d = 0; d < 7; ++d) {
      const std::vector<DemoBlock> blocks = DemoOutputDay(out, d);
      counts.u32(static_cast<size_t>(4 * d), static_cast<uint32_t>(blocks.size()));
      for (size_t n = 0; n < blocks.size(); ++n) {
        main.Set(zn::key::kSensor, zn::key::OutputBlockKey(out, d, static_cast<int>(n)), OutputBlockText(blocks[n]));
      }
    }
    std::vector<uint8_t> bytes = counts.take();
    main.Set(zn::key::kSensor, zn::key::OutputScheduleNumKey(out), plat::ProfileStructText(bytes.data(), 28));
  }
  files.push_back({set[0], IniBytes(main)});
  files.push_back({set[1], HolidayFile()});
  files.push_back({set[2], o.emptyPasswordFile ? std::vector<uint8_t>()
                                               : ZnStore(older ? kOlderZnPasswordEntries : kZnPasswordEntries)});

  static const int kSizes[4] = {1, 3, 2, 1};
  for (int c = 0; c < o.cameras; ++c) {
    plat::IniDocument cam;
    cam.Set(zn::key::kGeneral, zn::key::kEnable, Enabled(o, c) ? "1" : "0");
    cam.Set(zn::key::kGeneral, zn::key::kName, kCameraNames[c]);
    cam.Set(zn::key::kFrame, zn::key::kSize, std::to_string(kSizes[c % 4]));
    cam.Set(zn::key::kFrame, zn::key::kRate, "15");
    cam.Set(zn::key::kRx, zn::key::kModel, PtzModel(c));
    cam.Set(zn::key::kRx, zn::key::kModelInfo, c == 0 ? "1" : "-1");
    cam.Set(zn::key::kRx, zn::key::kAddress, std::to_string(c + 1));
    cam.Set(zn::key::kMotion, zn::key::kSensitivity, "5");
    // Picture adjustment of the capture and display boards.
    for (const char* board : {zn::key::kVideo, zn::key::kDisplayCard}) {
      cam.Set(board, zn::key::kBright, c == 1 ? "150" : "128");
      cam.Set(board, zn::key::kContrast, "128");
      cam.Set(board, zn::key::kHue, "128");
      cam.Set(board, zn::key::kSaturation, c == 3 ? "100" : "128");
      cam.Set(board, zn::key::kHorDelay, c == 1 ? "14" : "12");
      cam.Set(board, zn::key::kVertDelay, "0");
    }
    // Motion regions in the camera's picture: three on camera 0, one over
    // the whole picture on the others.
    const int width = kSizes[c % 4] == 3 ? 640 : kSizes[c % 4] == 2 ? 640 : 320;
    const int height = kSizes[c % 4] == 3 ? 480 : 240;
    std::vector<std::array<int, 4>> regions = {{0, 0, width, height}};
    if (c == 0) regions = {{20, 20, 140, 110}, {170, 40, 300, 200}, {40, 150, 120, 230}};
    cam.Set(zn::key::kMD, zn::key::kSensitivity, std::to_string(4 + c % 5));
    cam.Set(zn::key::kMD, zn::key::kROINum, std::to_string(regions.size()));
    for (size_t j = 0; j < regions.size(); ++j) {
      const zn::key::RegionKeyNames k = zn::key::RegionKeys(static_cast<int>(j));
      cam.Set(zn::key::kMD, k.left, std::to_string(regions[j][0]));
      cam.Set(zn::key::kMD, k.top, std::to_string(regions[j][1]));
      cam.Set(zn::key::kMD, k.right, std::to_string(regions[j][2]));
      cam.Set(zn::key::kMD, k.bottom, std::to_string(regions[j][3]));
    }
    // Camera c linked to sensor c + 1 and output c % 8 + 1; camera 0 also
    // to sensor 12 and output 10, which no button of its row shows.
    cam.Set(zn::key::kLink, zn::key::kSensor, std::to_string((1u << (c % 16)) | (c == 0 ? 1u << 11 : 0u)));
    cam.Set(zn::key::kLink, zn::key::kDO, std::to_string((1u << (c % 8)) | (c == 0 ? 1u << 9 : 0u)));
    // Frame intervals of the four record groups: camera 0 records normally
    // at 25 fps (40 ms), the others at 10, 5, 2 and 1 fps by group; two
    // intervals no rate gives back: camera 1's group 3 sensor 70 ms (14 fps,
    // 71 ms), camera 3's group 4 audio 1500 ms (shown as 1 fps).
    static const int kIntervals[4] = {100, 200, 500, 1000};
    for (int g = 0; g < 4; ++g)
      for (int m = 0; m < 4; ++m) {
        int interval = kIntervals[(g + m) % 4];
        if (c == 0 && g == 0 && m == 0) interval = 40;
        if (c == 1 && g == 2 && m == 2) interval = 70;
        if (c == 3 && g == 3 && m == 3) interval = 1500;
        cam.Set(zn::key::RecordGroupSection(g), zn::key::kRecordModeKeys[m], std::to_string(interval));
      }
    // Pre-alarm 0-3 by camera, 7 (beyond the slider's 5) on every fourth.
    cam.Set(zn::key::kRecord, zn::key::kPreAlarm, std::to_string(c % 4 == 3 ? 7 : c % 4));
    // Every camera has its schedule, the disabled one its old blocks.
    for (int d = 0; d < zn::key::kDays; ++d) {
      const char* day = zn::key::kDaySections[d];
      const std::vector<DemoBlock> blocks = DemoRecordDay(c, d);
      cam.Set(day, zn::key::kBlockNum, std::to_string(blocks.size()));
      for (size_t n = 0; n < blocks.size(); ++n) {
        const int k = static_cast<int>(n);
        cam.Set(day, zn::key::BlockTypeKey(k), std::to_string(blocks[n].type));
        cam.Set(day, zn::key::BlockStartKey(k), std::to_string(blocks[n].start));
        cam.Set(day, zn::key::BlockStopKey(k), std::to_string(blocks[n].stop));
      }
    }
    files.push_back({set[3 + c], IniBytes(cam)});
  }
  return files;
}

kw::DayinGroup KwDemoDayGroups() {
  kw::DayinGroup g;
  g.group = {1, 0, 0, 0, 0, 0, 1, 2};
  return g;
}

// A KW camera's blocks on a day (0 Sunday .. 7 holiday), stops exclusive:
// each day the blocks of its group, except camera 1's Tuesday. Camera 1 has a
// block inside the first two hours (30-100); runs end at 1440 at midnight.
std::vector<DemoBlock> KwDemoDay(int camera, int day) {
  if (camera == 1 && day == 2) return {{6, 0, 1440}};
  switch (KwDemoDayGroups().group[day]) {
    case 0:
      switch (camera % 4) {
        case 0:
          return {{16, 0, 1440}};
        case 1:
          return {{2, 30, 100}, {16, 120, 480}, {4, 480, 1080}, {16, 1080, 1440}};
        case 2:
          return {{16, 0, 480}, {6, 480, 1080}, {2, 1080, 1440}};
        default:
          return {{4, 360, 1260}};
      }
    case 1:
      return camera % 4 == 3 ? std::vector<DemoBlock>{{16, 600, 1440}} : std::vector<DemoBlock>{{4, 0, 1440}};
    case 2:
      return {{16, 0, 1440}};
    default:
      return {};
  }
}

// KW camera and speed pages: picture sizes 1-3 and frame-rate steps 0-5 by
// chip; per camera a quality, a pre-alarm term and a post-alarm time, with
// one of each the lists cannot show (quality 80, term 5, 12 s) on camera 1,
// which also has no name and no pan/tilt model.
int KwDemoImageSize(int chip) { return chip % 3 + 1; }
int KwDemoFps(int chip) {
  static const int kSteps[kw::kChips] = {0, 2, 3, 5};
  return kSteps[chip % kw::kChips];
}
int KwDemoQuality(int camera) {
  static const int kQuality[5] = {100, 80, 90, 70, 60};
  return kQuality[camera % 5];
}
int KwDemoPreAlarm(int camera) {
  static const int kTerms[5] = {1, 5, 2, 3, 0};
  return kTerms[camera % 5];
}
int KwDemoPostAlarm(int camera) {
  static const int kSeconds[8] = {30, 12, 300, 60, 10, 15, 20, 45};
  return kSeconds[camera % 8];
}
bool KwDemoNameless(int camera) { return camera == 1; }

// A KW camera's motion values, by camera number modulo 4: every cell, three
// cells (one of them entry 27, row 2 column 3), none, or no MDBlock line;
// sensitivities 1, 5, 10 and 7 (no list item). Camera 1 drives outputs 1
// and 3.
void KwDemoMotion(plat::IniDocument& cam, int camera) {
  static const int kSensitivities[4] = {1, 5, 10, 7};
  cam.Set(kw::key::kMotion, kw::key::kSensitivity, std::to_string(kSensitivities[camera % 4]));
  if (camera == 1) cam.Set(kw::key::kMotion, kw::key::kRelatedAlarm, "5");
  if (camera % 4 == 3) return;
  kw::MDBlock block;
  if (camera % 4 == 0) block.cell.fill(1);
  if (camera % 4 == 1) block.cell[0] = block.cell[27] = block.cell[107] = 1;
  const auto bytes = block.Pack();
  cam.Set(kw::key::kMotion, kw::key::kMDBlock, plat::ProfileStructText(bytes.data(), kw::MDBlock::kSize));
}

std::vector<ConfigFile> KwFiles(const FileSetOptions& o) {
  const ConfigFileSet& set = KwFileSet();
  std::vector<ConfigFile> files;
  plat::IniDocument main;
  main.Set(kw::key::kGeneral, kw::key::kCameraType, "0");
  main.Set(kw::key::kGeneral, kw::key::kDvrType, "9");
  main.Set(kw::key::kGeneral, kw::key::kCamNum, std::to_string(CountedCameras(o)));
  main.Set(kw::key::kLayout, kw::key::kRotateInterval, "7");
  for (int chip = 0; chip < 4; ++chip) {
    std::string section = kw::ChipSection(chip);
    main.Set(section, kw::key::kImageSize, std::to_string(KwDemoImageSize(chip)));
    main.Set(section, kw::key::kFps, std::to_string(KwDemoFps(chip)));
  }
  std::vector<DemoUser> users = DemoUsers(9);
  for (size_t u = 0; u < users.size(); ++u) {
    std::string section = kw::UserSection(static_cast<int>(u));
    main.Set(section, kw::key::kName, users[u].name);
    main.Set(section, kw::key::kAuthority, std::to_string(users[u].rights));
  }
  // Outputs and sensors: the shared type 1 only in the first section, as
  // servers leave it (0 in the others, 3 in the last, which no list shows);
  // durations and link masks the pages show in their own ways (7 s is no
  // list item, 256 no alarm set); the last sensor has no name and sensors
  // 13-16 no alarm key.
  static const int kDurations[kw::kAlarms] = {5, 7, 10, 3600, 30, 60, 1, 600};
  for (int a = 0; a < kw::kAlarms; ++a) {
    const std::string section = kw::AlarmSection(a);
    main.Set(section, kw::key::kName, Key("Output %d", a + 1));
    main.Set(section, kw::key::kType, a == 0 ? "1" : a == kw::kAlarms - 1 ? "3" : "0");
    main.Set(section, kw::key::kDuration, std::to_string(kDurations[a]));
  }
  for (int s = 0; s < kw::kSensors; ++s) {
    const std::string section = kw::SensorSection(s);
    const uint32_t cameras = s == 1 ? 5u : s == 2 ? 0xFFFFu : 1u << s;
    const uint32_t alarms = s == 1 ? 0x15u : s == 3 ? 256u : s < kw::kAlarms ? 1u << s : 0u;
    if (s < kw::kSensors - 1) main.Set(section, kw::key::kName, Key("Sensor %d", s + 1));
    main.Set(section, kw::key::kType, s == 0 ? "1" : s == kw::kSensors - 1 ? "3" : "0");
    main.Set(section, kw::key::kRecordCam, std::to_string(cameras));
    if (s < 12) main.Set(section, kw::key::kRelatedAlarm, std::to_string(alarms));
  }
  // Day groups: Sunday with Saturday in group 1, renamed.
  kw::DayinGroup groups = KwDemoDayGroups();
  const auto groupBytes = groups.Pack();
  main.Set(kw::key::kSchedule, kw::key::kDayinGroup, plat::ProfileStructText(groupBytes.data(), kw::DayinGroup::kSize));
  main.Set(kw::key::kSchedule, kw::GroupNameKey(0), "WEEKDAY");
  main.Set(kw::key::kSchedule, kw::GroupNameKey(1), "SAT+SUN");
  main.Set(kw::key::kSchedule, kw::GroupNameKey(2), "HOLIDAY");
  files.push_back({set[0], IniBytes(main)});
  files.push_back({set[1], HolidayFile()});
  files.push_back({set[2], o.emptyPasswordFile ? std::vector<uint8_t>() : RecordStore(static_cast<int>(users.size()))});
  for (int c = 0; c < o.cameras; ++c) {
    plat::IniDocument cam;
    cam.Set(kw::key::kGeneral, kw::key::kEnable, Enabled(o, c) ? "1" : "0");
    cam.Set(kw::key::kGeneral, kw::key::kName, KwDemoNameless(c) ? "" : kCameraNames[c]);
    cam.Set(kw::key::kGeneral, kw::key::kAudioEnable, HasSound(o, c) ? "1" : "0");
    cam.Set(kw::key::kGeneral, kw::key::kQuality, std::to_string(KwDemoQuality(c)));
    cam.Set(kw::key::kGeneral, kw::key::kPreAlarm, std::to_string(KwDemoPreAlarm(c)));
    if (c != 5)
      cam.Set(kw::key::kGeneral, kw::key::kPostAlarm, std::to_string(KwDemoPostAlarm(c)));  // 5: none (10 s shown)
    if (!KwDemoNameless(c)) cam.Set(kw::key::kPtz, kw::key::kModel, PtzModel(c));
    cam.Set(kw::key::kPtz, kw::key::kModelInfo, c == 0 ? "1" : "-1");
    cam.Set(kw::key::kMotion, kw::key::kSensitivity, "5");
    cam.Set(kw::key::kMotion, kw::key::kRelatedAlarm, "0");
    KwDemoMotion(cam, c);
    // Every camera has its schedule, the disabled one its old blocks too.
    kw::ScheduleNum counts;
    for (int d = 0; d < kw::kDays; ++d) {
      const std::vector<DemoBlock> blocks = KwDemoDay(c, d);
      counts.count[d] = static_cast<uint32_t>(blocks.size());
      for (size_t n = 0; n < blocks.size(); ++n) {
        kw::ScheduleBlock b;
        b.mode = static_cast<uint8_t>(blocks[n].type);
        b.start = static_cast<int16_t>(blocks[n].start);
        b.stop = static_cast<int16_t>(blocks[n].stop);
        const auto bytes = b.Pack();
        cam.Set(kw::DaySection(d), kw::ScheduleBlockKey(c, d, static_cast<int>(n)),
                plat::ProfileStructText(bytes.data(), kw::ScheduleBlock::kSize));
      }
    }
    const auto countBytes = counts.Pack();
    cam.Set(kw::key::kSchedule, kw::ScheduleNumKey(c),
            plat::ProfileStructText(countBytes.data(), kw::ScheduleNum::kSize));
    files.push_back({set[3 + c], IniBytes(cam)});
  }
  return files;
}

// LX demo weeks, day 0 Sunday .. 7 holiday: camera 0 records all day
// (normal), camera 1 motion on weekdays, 08:10-09:05 on Sunday and sensor on
// holidays, the disabled camera keeps old blocks, the others motion all week.
std::vector<DemoBlock> LxDemoCameraDay(int camera, int day) {
  const bool workday = day >= 1 && day <= 5;
  switch (camera % 4) {
    case 0:
      return {{16, 0, 1439}};
    case 1:
      if (workday) return {{4, 540, 1079}};
      if (day == 0) return {{16, 490, 545}};
      if (day == 7) return {{2, 0, 1439}};
      return {};
    case 2:
      return day == 1 ? std::vector<DemoBlock>{{16, 0, 479}, {20, 480, 1439}} : std::vector<DemoBlock>{};
    default:
      return {{4, 0, 1439}};
  }
}

// Outputs 0-2: output 0 follows motion and sensors on weekdays, output 1 a
// sensor on Saturday 08:10-09:05, output 2 motion on holidays and Monday
// 01:00-01:29.
std::vector<DemoBlock> LxDemoOutputDay(int output, int day) {
  switch (output) {
    case 0:
      return day >= 1 && day <= 5 ? std::vector<DemoBlock>{{6, 0, 1439}} : std::vector<DemoBlock>{};
    case 1:
      return day == 6 ? std::vector<DemoBlock>{{2, 490, 545}} : std::vector<DemoBlock>{};
    case 2:
      if (day == 7) return {{4, 0, 1439}};
      if (day == 1) return {{4, 60, 89}};
      return {};
    default:
      return {};
  }
}

// A week's blocks and counts as profile structures.
void PutLxWeek(plat::ProfileBatch& batch, const std::string& path,
               const std::vector<DemoBlock> (&days)[kLxScheduleDays], const std::string& countSection,
               const std::string& countKey,
               const std::function<std::pair<std::string, std::string>(int day, int block)>& blockKey) {
  LxScheduleNum counts;
  for (int d = 0; d < kLxScheduleDays; ++d) {
    counts.count[static_cast<size_t>(d)] = static_cast<uint32_t>(days[d].size());
    for (size_t k = 0; k < days[d].size(); ++k) {
      LxScheduleBlock b;
      b.mode = static_cast<uint8_t>(days[d][k].type);
      b.start = static_cast<uint16_t>(days[d][k].start);
      b.stop = static_cast<uint16_t>(days[d][k].stop);
      const auto bytes = b.Pack();
      const auto [section, key] = blockKey(d, static_cast<int>(k));
      batch.WriteStruct(section, key, bytes.data(), LxScheduleBlock::kSize, path);
    }
  }
  const auto bytes = counts.Pack();
  batch.WriteStruct(countSection, countKey, bytes.data(), LxScheduleNum::kSize, path);
}

void PutLxCameraWeek(const std::string& path, int camera) {
  std::vector<DemoBlock> days[kLxScheduleDays];
  for (int d = 0; d < kLxScheduleDays; ++d) days[d] = LxDemoCameraDay(camera, d);
  plat::ProfileBatch batch;
  PutLxWeek(batch, path, days, lxkey::kScheduleSection, LxScheduleNumKey(camera), [camera](int d, int k) {
    return std::make_pair(std::string(kLxDaySections[d]), LxScheduleBlockKey(camera, d, k));
  });
  batch.Commit();
}

void PutLxOutputWeeks(const std::string& path) {
  plat::ProfileBatch batch;
  for (int o = 0; o < 3; ++o) {
    std::vector<DemoBlock> days[kLxScheduleDays];
    for (int d = 0; d < kLxScheduleDays; ++d) days[d] = LxDemoOutputDay(o, d);
    PutLxWeek(batch, path, days, lxkey::kOutputScheduleSection, LxOutputScheduleNumKey(o), [o](int d, int k) {
      return std::make_pair(std::string(lxkey::kOutputScheduleSection), LxOutputBlockKey(o, d, k));
    });
  }
  batch.Commit();
}

// A camera's recording values: camera 0 at 14 fps (interval 67), the
// 704x464 cameras at 15 fps (over their ceiling once enabled), compression
// off and on in turn.
void PutLxSpeed(const std::string& path, int c, int width, int height) {
  const bool big = width == 704 && height == 464;
  PutStruct<uint16_t>(path, lxkey::kImageQuality, static_cast<uint16_t>(60 + 10 * (c % 4)));
  PutStruct<uint16_t>(path, lxkey::kNormalFps, static_cast<uint16_t>(c == 0 ? 67 : (big ? 66 : 200)));
  PutStruct<uint16_t>(path, lxkey::kMotionFps, 200);
  PutStruct<uint16_t>(path, lxkey::kSensorFps, 250);
  PutStruct<uint16_t>(path, lxkey::kPreAlarm, 500);
  PutStruct<uint16_t>(path, lxkey::kPreDuration, 3);
  PutStruct<uint16_t>(path, lxkey::kPostDuration, 10);
  PutStruct<uint32_t>(path, lxkey::kCompressMode, static_cast<uint32_t>(c % 2));
}

std::vector<ConfigFile> LxFiles(const FileSetOptions& o) {
  const ConfigFileSet& set = LxFileSet();
  Scratch scratch;
  std::vector<ConfigFile> files;

  // Names are plain strings; every other value is a profile structure.
  const std::string mainPath = scratch.File(set[0]);
  std::vector<DemoUser> users = DemoUsers(0);
  plat::IniDocument main;
  for (size_t u = 0; u < users.size(); ++u)
    main.Set(lxkey::kUserSection, LxUserNameKey(static_cast<int>(u)), users[u].name);
  main.Save(mainPath);
  PutStruct<int32_t>(mainPath, lxkey::kCameraCount, CountedCameras(o));
  PutStruct<int32_t>(mainPath, lxkey::kRotTime, 6);
  PutStruct<uint16_t>(mainPath, lxkey::kCameraType, o.pal ? 3 : 1);
  PutStruct<uint16_t>(mainPath, lxkey::kSensorType, 1);
  PutStruct<uint32_t>(mainPath, lxkey::kBeepOnNoVideo, 0);
  PutStruct<uint16_t>(mainPath, lxkey::kBeepInterval, 3);
  if (o.hardwareModel >= 0) PutStruct<uint8_t>(mainPath, lxkey::kHWModel, static_cast<uint8_t>(o.hardwareModel));
  PutStruct<int16_t>(mainPath, lxkey::kUserNumber, static_cast<int16_t>(users.size()));
  PutStruct<uint32_t>(mainPath, lxkey::kGuestCamAuthor, 0x0001);
  PutStruct<uint32_t>(mainPath, lxkey::kGuestAuthor, 0);
  for (size_t u = 0; u < users.size(); ++u) {
    int n = static_cast<int>(u);
    PutStruct<uint32_t>(mainPath, lxkey::kUserSection, LxUserCamAuthorityKey(n), users[u].cameraMask);
    PutStruct<uint32_t>(mainPath, lxkey::kUserSection, LxUserAuthorityKey(n), users[u].rights);
    PutStruct<uint16_t>(mainPath, lxkey::kUserSection, LxUserIdKey(n), static_cast<uint16_t>(100 + n));
  }
  PutStruct<uint32_t>(mainPath, lxkey::kDoEnable, 0);
  PutLxOutputWeeks(mainPath);
  files.push_back({set[0], Scratch::Read(mainPath)});
  files.push_back({set[1], HolidayFile()});
  files.push_back({set[2], o.emptyPasswordFile ? std::vector<uint8_t>() : RecordStore(static_cast<int>(users.size()))});

  for (int c = 0; c < o.cameras; ++c) {
    const std::string path = scratch.File(set[3 + c]);
    int w = 0, h = 0;
    LxDemoFrameSize(o, c, &w, &h);
    char size[32];
    std::snprintf(size, sizeof(size), "%dx%d", w, h);
    plat::IniDocument cam;
    cam.Set(lxkey::kCamName.section, lxkey::kCamName.key, kCameraNames[c]);
    cam.Set(lxkey::kRxType.section, lxkey::kRxType.key, PtzModel(c));
    cam.Set(lxkey::kFrameSize.section, lxkey::kFrameSize.key, size);
    cam.Set(lxkey::kModelInfo.section, lxkey::kModelInfo.key, c == 0 ? "1" : "-1");
    cam.Save(path);
    PutStruct<uint32_t>(path, lxkey::kCamEnable, Enabled(o, c) ? 1 : 0);
    PutStruct<uint32_t>(path, lxkey::kAudioEnable, HasSound(o, c) ? 1 : 0);
    PutStruct<uint16_t>(path, lxkey::kVolume, 5);
    PutStruct<uint16_t>(path, lxkey::kPresetDuration, 5);
    // Camera c drives output c mod 4 + 1: outputs 5-8 are linked to none.
    PutStruct<uint32_t>(path, lxkey::kLinkedDO, 1u << (c % 4));
    // Camera 3 above the slider's 10 (shown at 10, kept as read).
    PutStruct<uint16_t>(path, lxkey::kSensitivity, c == 3 ? 12 : 5);
    // Camera 0 watches its whole picture, camera 1 two rectangles (and a
    // third one left over beyond the count), the others nothing.
    std::vector<std::array<int32_t, 4>> rects;
    if (c == 0) rects = {{0, 0, w, h}};
    if (c == 1) rects = {{w / 8, h / 8, w / 2, h / 2}, {w / 2, h / 3, w - w / 8, h - h / 8}, {1, 2, 3, 4}};
    const int16_t areas = static_cast<int16_t>(c == 1 ? 2 : rects.size());
    PutStruct<int16_t>(path, lxkey::kAreaCount, areas);
    for (size_t k = 0; k < rects.size(); ++k)
      plat::WritePrivateProfileStruct(lxkey::kMotionSection, LxRectKey(static_cast<int>(k)).c_str(), rects[k].data(),
                                      lxkey::kRectWidth, path);
    PutLxCameraWeek(path, c);
    PutLxSpeed(path, c, w, h);
    files.push_back({set[3 + c], Scratch::Read(path)});
  }
  return files;
}

}  // namespace

std::string DemoPassword(int user) {
  std::string p;
  for (int i = 0; i < 4; ++i) p.push_back(static_cast<char>('0' + (user + 1 + i) % 10));
  return p;
}

void LxDemoFrameSize(const FileSetOptions& o, int camera, int* width, int* height) {
  static const int kNtsc[3][2] = {{352, 232}, {704, 232}, {704, 464}};
  static const int kPal[3][2] = {{336, 280}, {672, 280}, {672, 560}};
  static const int kNoModel[2][2] = {{320, 240}, {640, 480}};
  const int c = camera < 0 ? 0 : camera;
  const int* size = o.hardwareModel < 0 ? kNoModel[c % 2] : (o.pal ? kPal[c % 3] : kNtsc[c % 3]);
  *width = size[0];
  *height = size[1];
}

std::string DemoCameraName(int camera) { return camera >= 0 && camera < 16 ? kCameraNames[camera] : std::string(); }

bool DemoCameraHasPtz(int serverType, int camera) {
  if (camera < 0 || camera >= 16) return false;
  if (ModelFamilyOf(serverType).record) return TrozPtzModelIndex(camera) != 0;
  return std::string(PtzModel(camera)) != "NONE";
}

namespace {

std::vector<DemoUser> LxUsers(int) {
  return {{"Administrator", 15, 0xFFFF}, {"Operator", 10, 0x000F}, {"Guard", 0, 0x0003}};
}

std::vector<DemoUser> ZnUsers(int) {
  return {{"Administrator", 15, 0xFFFF},
          {"Operator", 10, 0x000F},
          {"Guard", 0, 0x0003},
          {"Viewer", 2, 0x0001},
          {"USER04", 0, 0},
          {"USER05", 0, 0},
          {"USER06", 0, 0}};
}

std::vector<DemoUser> OlderZnUsers(int) {
  return {{"Administrator", 15, 0xFFFF}, {"Search User", 2, 0xFFFF}, {"Client User", 0, 0xFFFF}};
}

std::vector<DemoUser> KwUsers(int) {
  return {{"Administrator", 15, 0xFFFF}, {"Operator", 10, 0xFFFF}, {"Guard", 0, 0xFFFF}};
}

std::vector<DemoUser> TrozUsers(int serverType) {
  if (ModelTraitsOf(serverType).roleLogin)
    return {{"Administrator", 15, 0xFFFF}, {"Search", 10, 0xFFFF}, {"Display", 0, 0xFFFF}};
  return {{"Administrator", 15, 0xFFFF}};
}

// The simulator's part of each model family's descriptor
// (protocol/ModelFamily.h): its demo users and its demo file set.
struct DemoFamily {
  std::vector<DemoUser> (*users)(int serverType) = nullptr;
  std::vector<ConfigFile> (*files)(const FileSetOptions& o) = nullptr;  // null: a record, or no configuration
};

const DemoFamily& DemoFamilyOf(int serverType) {
  // In the order of ServerFamily.
  static const DemoFamily kFamilies[] = {{LxUsers, LxFiles},   {ZnUsers, ZnFiles}, {OlderZnUsers, ZnFiles},
                                         {TrozUsers, nullptr}, {KwUsers, KwFiles}, {nullptr, nullptr}};
  static_assert(static_cast<size_t>(ServerFamily::kNone) == std::size(kFamilies) - 1);
  return kFamilies[static_cast<size_t>(FamilyOf(serverType))];
}

}  // namespace

std::vector<DemoUser> DemoUsers(int serverType) {
  const DemoFamily& family = DemoFamilyOf(serverType);
  return family.users ? family.users(serverType) : std::vector<DemoUser>{};
}

std::vector<ConfigFile> BuildFileSet(const FileSetOptions& options) {
  FileSetOptions o = options;
  if (o.cameras < 0) o.cameras = 0;
  if (o.cameras > 16) o.cameras = 16;
  const DemoFamily& family = DemoFamilyOf(o.serverType);
  return family.files ? family.files(o) : std::vector<ConfigFile>{};
}

uint8_t TrozReservedByte(int type, int offset) {
  // A small multiplicative hash of type and offset; zero is moved to 0xA5.
  uint32_t h = (static_cast<uint32_t>(offset) + 1u) * 2654435761u ^ static_cast<uint32_t>(type) * 40503u;
  uint8_t b = static_cast<uint8_t>(h >> 24);
  return b ? b : 0xA5;
}

std::unique_ptr<TROZConfigRecord> BuildTrozRecord(int type, int cameras, int disabledCamera) {
  TrozRecordOptions o;
  o.cameras = cameras;
  o.disabledCamera = disabledCamera;
  return BuildTrozRecord(type, o);
}

std::unique_ptr<TROZConfigRecord> BuildTrozRecord(int type, const TrozRecordOptions& options) {
  if (!TROZConfigRecord::IsTrozType(type)) return nullptr;
  const int cameras = std::clamp(options.cameras, 0, 16);
  const ModelTypeTraits& traits = ModelTraitsOf(type);
  const bool upper = traits.troz.upperCaseTexts;
  auto text = [upper](std::string t) {
    if (upper)
      for (char& ch : t)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return t;
  };
  auto rec = std::make_unique<TROZConfigRecord>(type);
  TROZConfigRecord& r = *rec;
  for (const TrozReserved& z : TROZConfigRecord::ReservedStretches(type))
    for (int i = z.offset; i < z.offset + z.length; ++i) r.Data()[i] = TrozReservedByte(type, i);

  uint32_t groups = cameras == 0 ? 0 : static_cast<uint32_t>(cameras < 4 ? cameras : 4);
  uint32_t perGroup = groups == 0 ? 0 : static_cast<uint32_t>((cameras + 3) / 4);
  if (groups * perGroup != static_cast<uint32_t>(cameras)) {  // 4 x n fits only multiples of four
    groups = static_cast<uint32_t>(cameras);
    perGroup = cameras ? 1 : 0;
  }
  r.Set(TrozField::GroupCount, 0, groups);
  r.Set(TrozField::CamerasPerGroup, 0, perGroup);
  r.Set(TrozField::VideoStandard, 0, options.pal ? 3 : 1);
  r.Set(TrozField::BorderLine, 0, 1);
  r.Set(TrozField::RemoteControlId, 0, 1);
  r.Set(TrozField::RemovableHddType, 0, 1);
  r.SetText(TrozField::DvrName, 0, "DEMO-DVR");
  r.Set(TrozField::EmailOnOff, 0, 1);
  r.SetText(TrozField::SmtpServer, 0, text("mail.example.com"));
  static const char* const kMail[5] = {"operator@example.com", "guard@example.com", "night.shift@example.com",
                                       "owner@example.org", "alarm-desk@example.net"};
  for (int m = 0; m < 5; ++m) r.SetText(TrozField::MailAddress, m, text(kMail[m]));
  r.Set(TrozField::SpotOutput, 0, 1);
  r.Set(TrozField::EmailFunction, 0, options.email ? 1 : 0);
  r.Set(TrozField::Rotation, 0, 7);
  r.Set(TrozField::MotionSensitivity, 0, 1);
  r.Set(TrozField::MotionDuration, 0, 3);
  r.Set(TrozField::SensorDuration, 0, 3);
  r.Set(TrozField::MotionBeep, 0, 2);
  r.Set(TrozField::ImageQuality, 0, 14);
  for (int c = 0; c < 16; ++c) {
    // Camera 5's active byte is 2, which reads as active.
    r.Set(TrozField::CameraActive, c, c < cameras && c != options.disabledCamera ? (c == 5 ? 2 : 1) : 0);
    r.SetCameraName(c, c < cameras ? text(kShortCameraNames[c]) : "");
    r.Set(TrozField::PtzModel, c, static_cast<uint32_t>(TrozPtzModelIndex(c)));
    r.Set(TrozField::RecordRate, c, 15);
    // Type 8: FULL, QUAD, HALF, QUAD, in the PAL form on a PAL server.
    const uint32_t pal = options.pal ? 1u : 0u;
    static const uint32_t kType8Codes[4] = {4, 2, 6, 2};
    r.Set(TrozField::Resolution, c, traits.troz.sizeCodes ? kType8Codes[c % 4] + pal : (c % 2 ? 1u : 0u));
    if (traits.troz.sizeCodes && c == options.resolutionErrorCamera) r.Set(TrozField::Resolution, c, 0);
    r.Set(TrozField::RecordSchedule, c, c == 1 ? 0x0003FF00u : c == 3 ? 0u : 0x00FFFFFFu);
    r.Set(TrozField::PreAlarm, c, c == 1 ? 5 : c == 6 ? 12 : 2);  // 12: no list entry
    r.Set(TrozField::SensorType, c, 1);
    r.Set(TrozField::MotionRecording, c, 1);
    r.Set(TrozField::SensorRecording, c, c % 2);
    r.Set(TrozField::AudioRecording, c, c < 2 ? 1 : 0);
    // Motion cells on cameras 0 and 1 (bits of the type's grid), Full
    // elsewhere; camera 0's word also has a bit past the grid, camera 3 the
    // region mode 2 (shown as Full).
    uint64_t area = 0;
    if (c == 0)
      area =
          type == kModelTroz8 ? 0x201u | uint64_t{1} << 30 : 0x400801u | uint64_t{1} << 52;  // cells 0, 9 / 0, 11, 22
    if (c == 1) area = type == kModelTroz8 ? 0x800000u : (uint64_t{1} << 45 | uint64_t{1} << 49);  // 23 / 45, 49
    r.Set(TrozField::MotionRegionMode, c, area ? 1 : c == 3 ? 2 : 0);
    if (uint8_t* p = r.Element(TrozField::MotionArea, c))
      for (int b = 0; b < 8; ++b) p[b] = static_cast<uint8_t>(area >> (8 * b));
    // Alarm outputs: type 3 on/off; type 7 on/off per event; type 8 the output's bit.
    const bool alarm = c == 0 || c == 1 || c == 3;
    if (traits.troz.oneAlarmSwitch) {
      r.Set(TrozField::AlarmOutput, c, alarm ? 1 : 0);
    } else if (traits.troz.alarmOutputChoice) {
      // Camera 4's byte names two outputs, which the list cannot show.
      r.Set(TrozField::MotionAlarmOutput, c, c == 0 ? 1u << 2 : c == 3 ? 1u << 6 : c == 4 ? 3u : 0u);
      r.Set(TrozField::SensorAlarmOutput, c, c == 1 ? 1u << 4 : 0u);
    } else {
      r.Set(TrozField::MotionAlarmOutput, c, c == 0 || c == 3 ? 1 : 0);
      r.Set(TrozField::SensorAlarmOutput, c, c == 1 ? 1 : 0);
    }
    if (!traits.troz.oneAlarmSwitch) r.Set(TrozField::EmailOnEvent, c, c < 2 ? 1 : 0);
  }
  const int users = traits.roleLogin ? 3 : 1;
  for (int u = 0; u < users; ++u) r.SetPassword(u, DemoPassword(u));
  return rec;
}

std::vector<uint8_t> TrozMessageData(const TROZConfigRecord& record) {
  std::vector<uint8_t> data = record.Bytes();
  if (const size_t bytes = ModelTraitsOf(record.Type()).troz.messageBytes) data.resize(bytes, 0);
  return data;
}

}  // namespace simfiles
