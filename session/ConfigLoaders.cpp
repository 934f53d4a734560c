/*
 * Builds a new CServerInfo from the configuration files in a data folder or from a configuration
 * record in memory. LoadServerConfig starts a builder from the previous information, resets its
 * cameras and users, and lets the reader chosen by server family fill it. The linked alarm outputs
 * are worked out last, since they need the camera count the reader has set. Values that are absent
 * mostly fall back to defaults, so an incomplete configuration still gives a usable result.
 */
#include "session/ConfigLoaders.h"

#include <time.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/DebugLog.h"
#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "platform/SystemTime.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/KwConfigFiles.h"
#include "protocol/LxConfigKeys.h"
#include "protocol/ModelFamily.h"
#include "protocol/ModelTraits.h"
#include "protocol/OptionNames.h"
#include "protocol/TrozConfigRecord.h"
#include "protocol/ZnConfigKeys.h"

namespace {

constexpr uint32_t kAllCameras = 65535;
constexpr size_t kStringChars = 500;

// In the file sets used here, index 0 is the main file and the camera files start at index 3, so
// camera 2 is read from index 5.
std::string FilePath(const std::string& folder, const ConfigFileSet& set, int index) {
  return plat::JoinPath(folder, set[index]);
}

// Every value of the files is read through one batch: each file is read
// once, however many values it gives, with the profile functions' rules.
int ReadInt(plat::ProfileBatch& files, const char* section, const char* key, int def, const std::string& path) {
  return static_cast<int>(files.GetInt(section, key, def, path));
}

// At most maxChars bytes, as the 500-character buffer of the profile read gives them.
std::string ReadString(plat::ProfileBatch& files, const char* section, const char* key, const char* def,
                       const std::string& path, size_t maxChars = kStringChars) {
  std::string value = files.GetString(section, key, def, path);
  if (value.size() > maxChars) value.resize(maxChars);
  return value;
}

template <class T>
bool ReadStruct(plat::ProfileBatch& files, const char* section, const char* key, T* value, const std::string& path) {
  // The value is read into a zeroed local and copied only on success, so a failed read leaves the
  // caller's variable as it was.
  T v{};
  if (!files.GetStruct(section, key, &v, sizeof(v), path)) return false;
  *value = v;
  return true;
}

// The result is used as a loop bound and camera index limit, so a count from a file must pass
// through here first: -1 gives 0 and 40 gives kCameras.
int ClampCameraCount(long count, const char* what) {
  if (count < 0 || count > CServerInfo::kCameras) {
    long clamped = count < 0 ? 0 : CServerInfo::kCameras;
    DVR_LOG("%s: camera count %ld outside 0..16, using %ld", what, count, clamped);
    return static_cast<int>(clamped);
  }
  return static_cast<int>(count);
}

// One bit per camera from bit 0 up: 4 cameras give 0xF. Counts of 32 and more are handled apart
// because shifting a 32-bit value by 32 is undefined in C++.
uint32_t CameraBits(int count) { return count <= 0 ? 0u : (count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1u); }

// Picture size of the ZN [Frame] Size code.
void ZnFrameSize(int code, bool older, int camera, CServerInfoBuilder& info) {
  static const int kSizes[7][2] = {{160, 120}, {320, 240}, {640, 240}, {640, 480}, {352, 232}, {704, 232}, {704, 464}};
  if (older && (code < 0 || code > 3)) return;  // the older family keeps its size
  // For the newer family, code 6 and any code outside the table use the last entry: code 1 gives
  // 320x240, while 9 and -1 both give 704x464.
  int i = (code >= 0 && code <= 5) ? code : 6;
  info.SetCameraSize(camera, kSizes[i][0], kSizes[i][1]);
}

void LocalTimeZone(int16_t* zoneMinutes, int16_t* daylight) {
  int west = 0, dst = 0;
  plat::StandardTimeZone(time(nullptr), &west, &dst);
  *zoneMinutes = static_cast<int16_t>(west);
  *daylight = static_cast<int16_t>(dst);
}

}  // namespace

namespace loaders {

// Serves both ZN families. They share keys and file layout here but differ in file set, users, the
// default of the camera enable key and the treatment of unknown picture sizes.
void LoadZn(CServerInfoBuilder& info, int serverType, const std::string& dataFolder, const TROZConfigRecord*) {
  plat::ProfileBatch files;
  const bool older = FamilyOf(serverType) == ServerFamily::kOlderZN;
  const ConfigFileSet& set = older ? OlderZnFileSet() : ZnFileSet();
  const std::string main = FilePath(dataFolder, set, 0);
  info.SetDvrType(ReadInt(files, zn::key::kGeneral, zn::key::kDvrType, 0, main));
  const int cameras =
      ClampCameraCount(static_cast<int>(files.GetInt(zn::key::kGeneral, zn::key::kCamNum, 16, main)), set[0].c_str());
  info.SetCameraCount(cameras);
  info.SetRotationInterval(ReadInt(files, zn::key::kLayout, zn::key::kRotInterval, 5, main));
  // These eight switches are in the main file and are read whatever the camera count is.
  for (int c = 0; c < 8; ++c) {
    const std::string key = zn::key::AudioEnableKey(c);
    info.SetAudioEnable(c, static_cast<uint32_t>(ReadInt(files, zn::key::kAudio, key.c_str(), 0, main)));
  }
  // The older family's users aren't read from its files: three fixed roles are set, and each may
  // see all cameras.
  if (older) {
    info.SetUserCount(3);
    info.SetUserName(0, "Administrator");
    info.SetUserRights(0, 15);
    info.SetUserName(1, "Search User");
    info.SetUserRights(1, 2);
    info.SetUserName(2, "Client User");
    info.SetUserRights(2, 0);
    for (int u = 0; u < 3; ++u) info.SetUserCameraMask(u, kAllCameras);
  } else {
    info.SetUserCount(7);
    for (int u = 0; u < 7; ++u) {
      const std::string userSection = zn::key::UserSection(u);
      const char* section = userSection.c_str();
      // The section name doubles as the default, so a user without a stored name appears under the
      // name of its section.
      info.SetUserName(u, ReadString(files, section, zn::key::kUserName, section, main));
      // User 0 gets all cameras without a look at the file; another user without the key gets
      // none.
      info.SetUserCameraMask(
          u, u == 0 ? kAllCameras : static_cast<uint32_t>(ReadInt(files, section, zn::key::kUserCamera, 0, main)));
      // The rights are a sum of bits: 8 for pan/tilt, 4 for backup, 2 for search and 1 for user 0
      // alone. A user with search and backup gets 6, and user 0 with all three gets 15, the same
      // value as the fixed administrator above.
      uint32_t rights = 0;
      if (ReadInt(files, section, zn::key::kUserPtz, 0, main)) rights = 8;
      if (ReadInt(files, section, zn::key::kUserBackup, 0, main)) rights |= 4;
      if (ReadInt(files, section, zn::key::kUserSearch, 0, main)) rights |= 2;
      if (u == 0) rights |= 1;
      info.SetUserRights(u, rights);
    }
  }
  for (int c = 0; c < cameras; ++c) {
    const std::string file = FilePath(dataFolder, set, 3 + c);
    info.SetCameraPresent(
        c, static_cast<uint32_t>(ReadInt(files, zn::key::kGeneral, zn::key::kEnable, older ? 1 : 0, file)));
    info.SetCameraName(c, ReadString(files, zn::key::kGeneral, zn::key::kName, "", file));
    ZnFrameSize(ReadInt(files, zn::key::kFrame, zn::key::kSize, 1, file), older, c, info);
    info.SetCameraPtzModel(c, ReadString(files, zn::key::kRx, zn::key::kModel, "NONE", file));
    info.SetCameraPtzModelInfo(c, ReadInt(files, zn::key::kRx, zn::key::kModelInfo, -1, file));
  }
}

// Takes everything from the record in memory and ignores the data folder. The fixed users are set
// before the record is checked, so they exist even when there is no record to read.
void LoadTroz(CServerInfoBuilder& info, int serverType, const std::string&, const TROZConfigRecord* troz) {
  info.SetDvrType(0);
  if (ModelTraitsOf(serverType).roleLogin) {
    info.SetUserCount(3);
    info.SetUserName(0, "Administrator");
    info.SetUserRights(0, 15);
    info.SetUserName(1, "Search");
    info.SetUserRights(1, 10);
    info.SetUserName(2, "Display");
    info.SetUserRights(2, 0);
  } else {
    info.SetUserCount(1);
    info.SetUserName(0, "Administrator");
    info.SetUserRights(0, 15);
  }
  for (int u = 0; u < info.Info().UserCount(); ++u) info.SetUserCameraMask(u, kAllCameras);
  // A record of another server type is refused as well; the cameras then stay as the builder had
  // them.
  if (!troz || troz->Type() != serverType) {
    DVR_LOG("no configuration record of type %d to load", serverType);
    return;
  }
  const int cameras = troz->CameraCount();
  info.SetCameraCount(cameras);
  // Clearing the top bit keeps the interval from becoming negative as an int: 0x80000005 gives 5.
  info.SetRotationInterval(static_cast<int>(troz->Get(TrozField::Rotation) & 0x7FFFFFFF));
  for (int c = 0; c < cameras; ++c) {
    info.SetCameraPresent(c, troz->Get(TrozField::CameraActive, c));
    info.SetCameraName(c, troz->CameraName(c));
    int w = 0, h = 0;
    if (troz->PictureSize(c, &w, &h))
      info.SetCameraSize(c, w, h);
    else
      DVR_LOG("camera %d: resolution code %u outside the table", c, troz->Get(TrozField::Resolution, c));
    uint32_t model = troz->Get(TrozField::PtzModel, c);
    const char* name = PtzModelName(static_cast<int>(model));
    // An index beyond the name table gives null, so the first table entry takes its place before
    // the name is stored.
    if (!name) {
      DVR_LOG("camera %d: pan/tilt model index %u beyond the table, using NONE", c, model);
      name = PtzModelNames[0];
    }
    info.SetCameraPtzModel(c, name);
    // The record gives no model info here, so -1 is stored, the same value the file readers use
    // when the key is absent.
    info.SetCameraPtzModelInfo(c, -1);
  }
}

// Fills eight users and the cameras from the KW files. The rights are stored as the file's number,
// without the bit by bit assembly of LoadZn, and every user may see all cameras. Picture sizes
// aren't set here.
void LoadKw(CServerInfoBuilder& info, int, const std::string& dataFolder, const TROZConfigRecord*) {
  plat::ProfileBatch files;
  const ConfigFileSet& set = KwFileSet();
  const std::string main = FilePath(dataFolder, set, 0);
  info.SetDvrType(ReadInt(files, kw::key::kGeneral, kw::key::kDvrType, 0, main));
  const int cameras =
      ClampCameraCount(static_cast<int>(files.GetInt(kw::key::kGeneral, kw::key::kCamNum, 16, main)), set[0].c_str());
  info.SetCameraCount(cameras);
  info.SetRotationInterval(ReadInt(files, kw::key::kLayout, kw::key::kRotateInterval, 5, main));
  info.SetUserCount(8);
  for (int u = 0; u < 8; ++u) {
    const std::string section = kw::UserSection(u);
    info.SetUserName(u, ReadString(files, section.c_str(), kw::key::kName, "Unknown", main));
    info.SetUserRights(u, static_cast<uint32_t>(ReadInt(files, section.c_str(), kw::key::kAuthority, 0, main)));
    info.SetUserCameraMask(u, kAllCameras);
  }
  for (int c = 0; c < cameras; ++c) {
    const std::string file = FilePath(dataFolder, set, 3 + c);
    info.SetCameraPresent(c, static_cast<uint32_t>(ReadInt(files, kw::key::kGeneral, kw::key::kEnable, 1, file)));
    info.SetCameraName(c, ReadString(files, kw::key::kGeneral, kw::key::kName, "", file));
    // Here the audio switch is in the camera's own file and defaults to on, while LoadZn reads it
    // from the main file and defaults to off.
    info.SetAudioEnable(c, static_cast<uint32_t>(ReadInt(files, kw::key::kGeneral, kw::key::kAudioEnable, 1, file)));
    info.SetCameraPtzModel(c, ReadString(files, kw::key::kPtz, kw::key::kModel, "NONE", file));
    info.SetCameraPtzModelInfo(c, ReadInt(files, kw::key::kPtz, kw::key::kModelInfo, -1, file));
  }
}

// Reads the LX files, where numbers are stored as fixed-size structures. The variable passed to
// each ReadStruct call therefore has to keep its exact integer width, as its size is what is asked
// for.
void LoadLx(CServerInfoBuilder& info, int, const std::string& dataFolder, const TROZConfigRecord*) {
  plat::ProfileBatch files;
  // Every value but names is a profile structure.
  const ConfigFileSet& set = LxFileSet();
  const std::string main = FilePath(dataFolder, set, 0);
  info.SetDvrType(0);
  int32_t count = 0;
  if (ReadStruct(files, lxkey::kCameraCount.section, lxkey::kCameraCount.key, &count, main))
    info.SetCameraCount(ClampCameraCount(count, set[0].c_str()));
  // Without the key the count stays as it was (the download's).
  const int cameras = info.Info().CameraCount();
  int32_t rot = 5;
  info.SetRotationInterval(ReadStruct(files, lxkey::kRotTime.section, lxkey::kRotTime.key, &rot, main) ? rot : 5);

  int16_t users = 0;
  if (!ReadStruct(files, lxkey::kUserNumber.section, lxkey::kUserNumber.key, &users, main)) {
    // No user table: a single guest user that sees and may do everything
    // the cameras allow is written into the local file.
    uint32_t bits = CameraBits(cameras);
    int16_t one = 1;
    uint32_t guestRights = 0;
    // The writes are gathered in the batch and go out with Commit. If that fails, loading goes on
    // with one user, for whom the loop below has its own defaults.
    files.WriteStruct(lxkey::kUserNumber.section, lxkey::kUserNumber.key, &one, sizeof(one), main);
    files.WriteString(lxkey::kUserSection, LxUserNameKey(0).c_str(), info.Info().GuestName(), main);
    files.WriteStruct(lxkey::kGuestCamAuthor.section, lxkey::kGuestCamAuthor.key, &bits, sizeof(bits), main);
    files.WriteStruct(lxkey::kGuestAuthor.section, lxkey::kGuestAuthor.key, &guestRights, sizeof(guestRights), main);
    files.WriteStruct(lxkey::kUserSection, LxUserCamAuthorityKey(0).c_str(), &bits, sizeof(bits), main);
    files.WriteStruct(lxkey::kUserSection, LxUserAuthorityKey(0).c_str(), &bits, sizeof(bits), main);
    if (!files.Commit()) DVR_LOG("%s: the guest user cannot be written", set[0].c_str());
    users = 1;
  }
  // The count bounds the user loop below, so it is brought into range before it is stored.
  if (users < 0 || users > CServerInfo::kMaxUsers) {
    DVR_LOG("%s: user count %d outside 0..%d", set[0].c_str(), users, CServerInfo::kMaxUsers);
    users = static_cast<int16_t>(users < 0 ? 0 : CServerInfo::kMaxUsers);
  }
  info.SetUserCount(users);
  uint8_t hw = 255;
  // 255 means that no hardware model could be read; the audio step in the camera loop depends on
  // this.
  const uint8_t hardware = ReadStruct(files, lxkey::kHWModel.section, lxkey::kHWModel.key, &hw, main) ? hw : 255;
  info.SetHardwareModel(hardware);
  uint32_t guestMask = kAllCameras, guestRights = 0;
  info.SetGuestCameraMask(
      ReadStruct(files, lxkey::kGuestCamAuthor.section, lxkey::kGuestCamAuthor.key, &guestMask, main) ? guestMask
                                                                                                      : kAllCameras);
  info.SetGuestRights(
      ReadStruct(files, lxkey::kGuestAuthor.section, lxkey::kGuestAuthor.key, &guestRights, main) ? guestRights : 0);
  for (int u = 0; u < users; ++u) {
    info.SetUserName(u, ReadString(files, lxkey::kUserSection, LxUserNameKey(u).c_str(), "", main, 255));
    uint32_t mask = 0, rights = 0;
    uint16_t id = 0;
    // Without stored values, user 0 gets all cameras and rights 15, and the others get neither.
    // This keeps one full user when the table is incomplete.
    info.SetUserCameraMask(u, ReadStruct(files, lxkey::kUserSection, LxUserCamAuthorityKey(u).c_str(), &mask, main)
                                  ? mask
                                  : (u == 0 ? kAllCameras : 0));
    info.SetUserRights(u, ReadStruct(files, lxkey::kUserSection, LxUserAuthorityKey(u).c_str(), &rights, main)
                              ? rights
                              : (u == 0 ? 15u : 0u));
    info.SetUserId(u, ReadStruct(files, lxkey::kUserSection, LxUserIdKey(u).c_str(), &id, main) ? id : 0);
  }
  int enabledLow = 0, enabledHigh = 0;
  for (int c = 0; c < cameras; ++c) {
    const std::string file = FilePath(dataFolder, set, 3 + c);
    uint32_t enable = 0;
    const uint32_t present =
        ReadStruct(files, lxkey::kCamEnable.section, lxkey::kCamEnable.key, &enable, file) ? enable : 0;
    info.SetCameraPresent(c, present);
    info.SetCameraName(c, ReadString(files, lxkey::kCamName.section, lxkey::kCamName.key, "", file));
    std::string size = ReadString(files, lxkey::kFrameSize.section, lxkey::kFrameSize.key, "", file);
    int w = 0, h = 0;
    // Only a text that can be parsed changes the size. An empty one is passed over silently, as it
    // is also what an absent key gives; any other is logged.
    if (ParseLxFrameSize(size, &w, &h)) {
      info.SetCameraSize(c, w, h);
    } else if (!size.empty()) {
      DVR_LOG("camera %d: frame size text not understood", c);
    }
    info.SetCameraPtzModel(c, ReadString(files, lxkey::kRxType.section, lxkey::kRxType.key, "NONE", file));
    info.SetCameraPtzModelInfo(c, ReadInt(files, lxkey::kModelInfo.section, lxkey::kModelInfo.key, -1, file));
    uint32_t audio = 0;
    const uint32_t audioEnable =
        ReadStruct(files, lxkey::kAudioEnable.section, lxkey::kAudioEnable.key, &audio, file) ? audio : 0;
    // With a known hardware model, audio is switched off for every camera, whatever the camera
    // file says.
    info.SetAudioEnable(c, hardware != 255 ? 0 : audioEnable);
    // Enabled cameras are counted in two groups, 0 to 7 and 8 upwards: with cameras 0, 1 and 9
    // enabled, the counts are 2 and 1.
    if (present) (c < 8 ? enabledLow : enabledHigh) += 1;
  }
  info.SetEnabledCameras(enabledLow, enabledHigh);
}

}  // namespace loaders

ConfigLoader ConfigLoaderOf(int serverType) {
  // In the order of ServerFamily.
  static constexpr ConfigLoader kLoaders[] = {loaders::LoadLx,   loaders::LoadZn, loaders::LoadZn,
                                              loaders::LoadTroz, loaders::LoadKw, nullptr};
  // This checks the number of entries, not their order, so a reordered ServerFamily would still
  // compile and pick the wrong reader.
  static_assert(static_cast<size_t>(ServerFamily::kNone) == std::size(kLoaders) - 1);
  // A type without a family reaches the last entry, null, which callers must test before calling.
  return kLoaders[static_cast<size_t>(FamilyOf(serverType))];
}

// Gives the outputs as bits, or 0 for a model family that has no function for them. It needs the
// information after the reader has run, because the camera count goes into the source.
uint32_t LinkedOutputsOf(const CServerInfo& info, int serverType, const std::string& dataFolder,
                         const TROZConfigRecord* troz) {
  const ModelFamily& family = ModelFamilyOf(serverType);
  if (!family.linkedOutputs) return 0;
  OutputLinkSource source;
  source.modelType = serverType;
  source.dataFolder = dataFolder;
  source.cameras = info.ClampedCameraCount();
  source.record = troz;
  // The mask drops any bit that doesn't belong to an output.
  return family.linkedOutputs(source) & kAllOutputs;
}

std::shared_ptr<const CServerInfo> LoadServerConfig(const CServerInfo& previous, int serverType,
                                                    const std::string& dataFolder, const TROZConfigRecord* troz) {
  // Starting from the previous information lets values survive that a reader doesn't find, such as
  // the LX camera count. The previous object itself is const and isn't changed.
  CServerInfoBuilder info(previous);
  // 1. The client's own time zone.
  int16_t zone = 0, daylight = 0;
  LocalTimeZone(&zone, &daylight);
  info.SetLocalTimeZone(zone, daylight);
  // This must come before the reader, or it would wipe out the cameras and users just read.
  info.ResetCamerasAndUsers();

  // 2. The family's reader.
  if (const ConfigLoader load = ConfigLoaderOf(serverType))
    load(info, serverType, dataFolder, troz);
  else
    DVR_LOG("no configuration to load for server type %d", serverType);

  // 3. The alarm outputs the configuration links (the alarm bar's lamps).
  info.SetLinkedOutputs(LinkedOutputsOf(info.Info(), serverType, dataFolder, troz));
  // The Motion JPEG codec's settings follow in CDvrClientApp::LoadServerInfo,
  // which shows what went wrong there.
  info.SetLoaded(serverType);
  // The result is handed out as a shared pointer to const, so its holders can't change it; new
  // settings take another load.
  return info.Build();
}
