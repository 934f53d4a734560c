/*
 * Builds one constant descriptor per server family and finds it by family or model type. Each
 * builder starts from a common base whose hooks link no output and give no login, then puts in the
 * family's own files, flags and functions. The linkedOutputs readers take an OutputLinkSource, go
 * through its cameras, sensors or record, and merge what they find into one mask of bits 0-7. The
 * table is indexed by the family key, so its order is part of the contract.
 */
#include "protocol/ModelFamily.h"

#include <iterator>

#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/KwConfigFiles.h"
#include "protocol/ModelTraits.h"
#include "protocol/PasswordStores.h"
#include "protocol/TrozConfigRecord.h"

namespace {

// Camera files start at entry 3 of the set, so camera 0 is entry 3 and camera 15 is entry 18.
std::string CameraFile(const std::string& dataFolder, const ConfigFileSet& set, int camera) {
  return plat::ResolveCaseInsensitive(plat::JoinPath(dataFolder, set[3 + camera]));
}

// Bounds the camera loops below: -1 gives 0 cameras and 20 gives 16, which keeps the index into
// the file set within its camera entries.
int Cameras(const OutputLinkSource& s) { return s.cameras < 0 ? 0 : s.cameras > 16 ? 16 : s.cameras; }

// LX: a profile structure in each camera's DVRCam file.
uint32_t LxLinkedOutputs(const OutputLinkSource& s) {
  uint32_t outputs = 0;
  for (int c = 0; c < Cameras(s); ++c) {
    // Declared inside the loop so that each camera starts from 0; a mask counts only when its
    // structure was read.
    uint32_t value = 0;
    if (plat::GetPrivateProfileStruct("DO", "LinkedDO", &value, sizeof value, CameraFile(s.dataFolder, LxFileSet(), c)))
      outputs |= value;
  }
  // Bits above the eight outputs are dropped here: 0x105 becomes 0x05.
  return outputs & kAllOutputs;
}

// ZN: the [Link] DO number of each camera's zncam file.
uint32_t ZnLinkedOutputs(const OutputLinkSource& s) {
  uint32_t outputs = 0;
  // A camera without the value reads as the default 0 and so adds no output.
  for (int c = 0; c < Cameras(s); ++c)
    outputs |= plat::GetPrivateProfileInt("Link", "DO", 0, CameraFile(s.dataFolder, ZnFileSet(), c));
  return outputs & kAllOutputs;
}

// KW: each camera's motion alarms and each sensor's (bit j: output j + 1).
// A sensor's mask above 255 links nothing (its page shows NONE).
uint32_t KwLinkedOutputs(const OutputLinkSource& s) {
  uint32_t outputs = 0;
  for (int c = 0; c < Cameras(s); ++c)
    outputs |= plat::GetPrivateProfileInt(kw::key::kMotion, kw::key::kRelatedAlarm, 0,
                                          plat::ResolveCaseInsensitive(kw::CameraFilePath(s.dataFolder, c)));
  // The sensors share the main file, so its path is resolved once before the loop.
  const std::string main = plat::ResolveCaseInsensitive(kw::ConfigFilePath(s.dataFolder));
  for (int i = 0; i < kw::kSensors; ++i) {
    const uint32_t mask = plat::GetPrivateProfileInt(kw::SensorSection(i).c_str(), kw::key::kRelatedAlarm, 0, main);
    // The mask is tested whole, not trimmed: 0x101 from a sensor adds nothing, while 0x101 from a
    // camera above still links output 1 after the final mask.
    if (mask <= kAllOutputs) outputs |= mask;
  }
  return outputs & kAllOutputs;
}

// TROZ: type 8's motion and sensor alarms name an output each (cameras 1-8
// have alarm settings); the other types only switch a camera's alarm on or
// off, which links every output.
uint32_t TrozLinkedOutputs(const OutputLinkSource& s) {
  // This comes before the record test, so a type with plain alarm switches links all outputs even
  // when no record is given.
  if (!ModelTraitsOf(s.modelType).troz.alarmOutputChoice) return kAllOutputs;
  // With an output choice but no record there is nothing to read, and no output counts as linked.
  if (!s.record) return 0;
  uint32_t outputs = 0;
  const int cameras = Cameras(s) < 8 ? Cameras(s) : 8;
  // Output n is bit n - 1, so a byte naming output 3 adds 4; 0 means no output and is skipped. No
  // mask follows, so the numbers must stay within 1-8.
  for (int c = 0; c < cameras; ++c)
    for (TrozField f : {TrozField::MotionAlarmOutput, TrozField::SensorAlarmOutput})
      if (const int n = TROZConfigRecord::AlarmOutputOfByte(s.record->Get(f, c))) outputs |= 1u << (n - 1);
  return outputs;
}

// Lets callers use the pointer without a null test for a family that has no links.
uint32_t NoLinkedOutputs(const OutputLinkSource&) { return 0; }

// Gives all three function pointers a value, so a family builder replaces just what differs.
// Without files the holiday list keeps the default name from the struct.
ModelFamily Make(ServerFamily key, const char* name, const ConfigFileSet* files = nullptr) {
  ModelFamily f;
  f.key = key;
  f.name = name;
  f.files = files;
  // The descriptor keeps a bare pointer into the set's own string, so the set must outlive it.
  if (files) f.holidayList = (*files)[1].c_str();
  f.linkedOutputs = NoLinkedOutputs;
  f.checkLogin = passwords::NoLogin;
  f.verifyAdmin = passwords::NoAdmin;
  return f;
}

ModelFamily MakeLX() {
  ModelFamily f = Make(ServerFamily::kLX, "LX", &LxFileSet());
  f.linkedOutputs = LxLinkedOutputs;
  f.checkLogin = passwords::RecordLogin;
  f.verifyAdmin = passwords::RecordAdmin;
  return f;
}

ModelFamily MakeZN() {
  ModelFamily f = Make(ServerFamily::kZN, "ZN", &ZnFileSet());
  f.downloadDefaultPasswords = kZnDownloadDefaultEntries;
  f.linkedOutputs = ZnLinkedOutputs;
  f.checkLogin = passwords::ZnLogin;
  f.verifyAdmin = passwords::ZnAdmin;
  return f;
}

// Shares the link reader with ZN; the file set, the number of default passwords and both password
// checks are its own.
ModelFamily MakeOlderZN() {
  ModelFamily f = Make(ServerFamily::kOlderZN, "older ZN", &OlderZnFileSet());
  f.downloadDefaultPasswords = kOlderZnDownloadDefaultEntries;
  f.linkedOutputs = ZnLinkedOutputs;
  f.checkLogin = passwords::OlderZnLogin;
  f.verifyAdmin = passwords::OlderZnAdmin;
  return f;
}

// Passes no file set, so files stays null and record tells callers where the configuration is.
ModelFamily MakeTROZ() {
  ModelFamily f = Make(ServerFamily::kTROZ, "TROZ");
  f.record = true;
  f.linkedOutputs = TrozLinkedOutputs;
  f.checkLogin = passwords::TrozLogin;
  f.verifyAdmin = passwords::TrozAdmin;
  return f;
}

// The login check is KW's own, while the administrator check is the one LX uses.
ModelFamily MakeKW() {
  ModelFamily f = Make(ServerFamily::kKW, "KW", &KwFileSet());
  f.searchOpenWithValue = true;
  f.linkedOutputs = KwLinkedOutputs;
  f.checkLogin = passwords::KwLogin;
  f.verifyAdmin = passwords::RecordAdmin;
  return f;
}

}  // namespace

const ModelFamily& ModelFamilyOf(ServerFamily key) {
  // In the order of ServerFamily.
  static const ModelFamily kFamilies[] = {MakeLX(),   MakeZN(), MakeOlderZN(),
                                          MakeTROZ(), MakeKW(), Make(ServerFamily::kNone, "")};
  // Catches a family added without a row, or a row without a family. It compares counts, not
  // order, so a swapped pair of rows would still compile.
  static_assert(static_cast<size_t>(ServerFamily::kNone) == std::size(kFamilies) - 1);
  const size_t i = static_cast<size_t>(key);
  // A key outside the table gets the last row, kNone. A negative key becomes a huge size_t and
  // takes the same path.
  return i < std::size(kFamilies) ? kFamilies[i] : kFamilies[std::size(kFamilies) - 1];
}

const ModelFamily& ModelFamilyOf(int modelType) { return ModelFamilyOf(FamilyOf(modelType)); }
