/*
 * Checks how a server's configuration becomes a CServerInfo and how CServerState hands it to
 * readers. Most cases take the same path: simfiles builds the files or the TROZ record of one
 * server type, the files go into a temporary folder, LoadServerConfig reads them over an earlier
 * configuration, and the Expect helpers compare the result. Load passes in the configuration
 * loaded last, so leftovers would show, while LoadFresh starts from a default one. The last tests
 * leave the loaders aside and use CServerInfoBuilder directly, for index limits and for publishing
 * while other threads read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/PrivateProfile.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/LxConfigKeys.h"
#include "protocol/TrozConfigRecord.h"
#include "protocol/ZnConfigKeys.h"
#include "session/ConfigLoaders.h"
#include "session/ServerState.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"

namespace {

void WriteSet(const testutil::TempDir& dir, const std::vector<simfiles::ConfigFile>& files) {
  for (const simfiles::ConfigFile& f : files) testutil::WriteBytes(dir.file(f.name), f.bytes);
}

// Each test gets its own folder, which also holds the registry file. The folder is a member, so
// its path exists before SetUp puts it into the environment, and TearDown removes the variable
// before the folder goes away.
class ServerInfoLoad : public ::testing::Test {
 protected:
  void SetUp() override { setenv("DVR_REGISTRY_FILE", dir.file("reg.ini").c_str(), 1); }
  void TearDown() override { unsetenv("DVR_REGISTRY_FILE"); }
  // Loads over the configuration loaded last, as the client does.
  void Load(int type, const TROZConfigRecord* troz = nullptr) {
    // The old object is only read here; the pointer is replaced after the load has returned, so
    // the base stays alive for the whole call.
    info = LoadServerConfig(*info, type, dir.path(), troz);
  }
  testutil::TempDir dir;
  // Starts as a default object because Load dereferences it on the first call too.
  std::shared_ptr<const CServerInfo> info = std::make_shared<const CServerInfo>();
};

// A load of one server from the configuration before any load.
std::shared_ptr<const CServerInfo> LoadFresh(int type, const std::string& folder,
                                             const TROZConfigRecord* troz = nullptr) {
  // The temporary base lives until the end of this full expression, which covers the load; nothing
  // from an earlier call in the same test can reach the result.
  return LoadServerConfig(CServerInfo(), type, folder, troz);
}

// What one camera should read as; cam is the index asked for and may lie beyond the loaded count,
// to check the defaults of an unused slot.
struct CameraExpect {
  int cam;
  uint32_t present;
  const char* name;
  int w, h;
  const char* ptz;
  int ptzInfo;
};

// Checks only the cameras listed, so a test can name just the ones that matter to it.
void ExpectCameras(const CServerInfo& info, const std::vector<CameraExpect>& cams) {
  for (const CameraExpect& c : cams) {
    SCOPED_TRACE(c.cam);
    const CCameraInfo& ci = info.Camera(c.cam);
    // Compares presence as yes or no, so any non-zero flag counts as present.
    EXPECT_EQ(ci.Present() != 0, c.present != 0);
    EXPECT_EQ(ci.Name(), c.name);
    EXPECT_EQ(ci.Width(), c.w);
    EXPECT_EQ(ci.Height(), c.h);
    EXPECT_EQ(ci.PtzModel(), c.ptz);
    EXPECT_EQ(ci.PtzModelInfo(), c.ptzInfo);
  }
}

// What one user should read as; the position in the list is the user's index.
struct UserExpect {
  const char* name;
  uint32_t rights;
  uint32_t mask;
};

void ExpectUsers(const CServerInfo& info, const std::vector<UserExpect>& users) {
  // The list must name every user the configuration counts. A fatal failure leaves this helper
  // only, and the calling test goes on.
  ASSERT_EQ(info.UserCount(), static_cast<int>(users.size()));
  for (size_t u = 0; u < users.size(); ++u) {
    SCOPED_TRACE(u);
    const int user = static_cast<int>(u);
    EXPECT_EQ(info.UserName(user), users[u].name);
    EXPECT_EQ(info.UserRights(user), users[u].rights);
    EXPECT_EQ(info.UserCameraMask(user), users[u].mask);
  }
}

}  // namespace

// The zone counts minutes west of UTC and is subtracted: -540 turns midnight into 9:00, and a
// positive daylight flag makes it 10:00. For 1700000000, which is 22:13:20 UTC on 14 November,
// zone -60 and daylight add two hours and the date moves to the 15th. A refused time must leave
// zero in the fields, as the last two rows expect.
TEST(ServerTime, ConvertsWithZoneAndDaylight) {
  struct Case {
    uint64_t secs;
    int zone, daylight;
    bool ok;
    int y, mo, d, h, mi, s;
  } cases[] = {
      {0, -540, 0, true, 1970, 1, 1, 9, 0, 0},
      {0, -540, 1, true, 1970, 1, 1, 10, 0, 0},
      {0, -540, -1, true, 1970, 1, 1, 9, 0, 0},       // only a positive flag adds the hour
      {3600, 60, 0, true, 1970, 1, 1, 0, 0, 0},       // an hour west of UTC
      {951782400, 0, 0, true, 2000, 2, 29, 0, 0, 0},  // leap day
      {1700000000, -60, 1, true, 2023, 11, 15, 0, 13, 20},
      {0, 65536 - 540, 0, true, 1970, 1, 1, 9, 0, 0},  // the zone is a signed 16-bit value
      {0, 60, 0, false, 0, 0, 0, 0, 0, 0},             // before 1970
      {~0ull, 0, 0, false, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secs);
    SYSTEMTIME t;
    // Non-zero values beforehand show that the conversion writes these two fields itself. The
    // weekday comes out as 0 for every row, although 1 January 1970 was a Thursday, so it is not
    // computed from the date.
    t.wDayOfWeek = 5;
    t.wMilliseconds = 7;
    EXPECT_EQ(ConvertServerTime(&t, c.secs, c.zone, c.daylight), c.ok);
    EXPECT_EQ(t.wYear, c.y);
    EXPECT_EQ(t.wMonth, c.mo);
    EXPECT_EQ(t.wDay, c.d);
    EXPECT_EQ(t.wHour, c.h);
    EXPECT_EQ(t.wMinute, c.mi);
    EXPECT_EQ(t.wSecond, c.s);
    EXPECT_EQ(t.wDayOfWeek, 0);
    EXPECT_EQ(t.wMilliseconds, 0);
  }
}

TEST_F(ServerInfoLoad, ZnFamily) {
  // These four types share one file layout and must give the same values, apart from the type
  // itself.
  for (int type : {1, 4, 5, 6}) {
    SCOPED_TRACE(type);
    // A folder for each type keeps the files of one round from being read in the next.
    testutil::TempDir d;
    simfiles::FileSetOptions o;
    o.serverType = type;
    o.cameras = 4;
    o.disabledCamera = 2;
    for (const auto& f : simfiles::BuildFileSet(o)) testutil::WriteBytes(d.file(f.name), f.bytes);
    const std::shared_ptr<const CServerInfo> si = LoadFresh(type, d.path());
    EXPECT_TRUE(si->Loaded());
    EXPECT_EQ(si->CameraCount(), 4);
    EXPECT_EQ(si->DvrType(), type);
    EXPECT_EQ(si->RotationInterval(), 5);
    EXPECT_EQ(si->AudioEnable(0), 1u);
    EXPECT_EQ(si->AudioEnable(2), 0u);
    // Camera 2 is disabled but keeps its name and size. Camera 4 lies beyond the count of 4 and
    // shows an untouched slot: no name, 320x240 and a pan/tilt info of 0, where a loaded camera
    // with model NONE has -1.
    ExpectCameras(*si, {{0, 1, "Entrance", 320, 240, "PELCO-D", 1},
                        {1, 1, "Lobby", 640, 480, "NONE", -1},
                        {2, 0, "Parking", 640, 240, "NONE", -1},
                        {3, 1, "Warehouse", 320, 240, "SCC-641", -1},
                        {4, 0, "", 320, 240, "NONE", 0}});
    // Seven users are counted even though only four have names in the files; the others get a name
    // made from their index and no rights.
    ExpectUsers(*si, {{"Administrator", 15, 65535},
                      {"Operator", 10, 15},
                      {"Guard", 0, 3},
                      {"Viewer", 2, 1},
                      {"USER04", 0, 0},
                      {"USER05", 0, 0},
                      {"USER06", 0, 0}});
  }
}

TEST_F(ServerInfoLoad, OlderZnFamily) {
  simfiles::FileSetOptions o;
  o.serverType = 2;
  o.cameras = 3;
  WriteSet(dir, simfiles::BuildFileSet(o));
  // The older family keeps the size for codes above 3, and Enable defaults to 1.
  plat::WriteProfileString(zn::key::kFrame, zn::key::kSize, "5", dir.file("zncam01.ini"));
  // The key is removed rather than set to 0, since only an absent key brings the default into
  // play. Camera 2 must then still be present.
  plat::IniDocument doc = plat::IniDocument::Load(dir.file("zncam02.ini"));
  doc.RemoveKey(zn::key::kGeneral, zn::key::kEnable);
  doc.Save(dir.file("zncam02.ini"));
  Load(2);
  EXPECT_EQ(info->CameraCount(), 3);
  // Camera 1 would be 640x480 in the newer family's set; with size code 5 it stays at the default
  // 320x240.
  ExpectCameras(*info, {{0, 1, "Entrance", 320, 240, "PELCO-D", 1},
                        {1, 1, "Lobby", 320, 240, "NONE", -1},
                        {2, 1, "Parking", 640, 240, "NONE", -1}});
  ExpectUsers(*info, {{"Administrator", 15, 65535}, {"Search User", 2, 65535}, {"Client User", 0, 65535}});
}

TEST_F(ServerInfoLoad, KwFamily) {
  simfiles::FileSetOptions o;
  o.serverType = 9;
  o.cameras = 5;
  o.disabledCamera = 4;
  WriteSet(dir, simfiles::BuildFileSet(o));
  Load(9);
  EXPECT_EQ(info->CameraCount(), 5);
  EXPECT_EQ(info->DvrType(), 9);
  EXPECT_EQ(info->RotationInterval(), 7);
  ExpectCameras(*info, {{0, 1, "Entrance", 320, 240, "PELCO-D", 1},
                        {3, 1, "Warehouse", 320, 240, "SCC-641", -1},
                        {4, 0, "Office", 320, 240, "NONE", -1}});
  EXPECT_EQ(info->AudioEnable(1), 1u);
  EXPECT_EQ(info->AudioEnable(2), 0u);
  // The count is always eight here, and a user without a name reads "Unknown", not a name built
  // from the index as in the ZN family. Each mask is 65535, even for users with no rights.
  ExpectUsers(*info, {{"Administrator", 15, 65535},
                      {"Operator", 10, 65535},
                      {"Guard", 0, 65535},
                      {"Unknown", 0, 65535},
                      {"Unknown", 0, 65535},
                      {"Unknown", 0, 65535},
                      {"Unknown", 0, 65535},
                      {"Unknown", 0, 65535}});
}

TEST_F(ServerInfoLoad, LxFamily) {
  simfiles::FileSetOptions o;
  o.serverType = 0;
  o.cameras = 10;
  o.disabledCamera = 9;
  WriteSet(dir, simfiles::BuildFileSet(o));
  Load(0);
  EXPECT_EQ(info->CameraCount(), 10);
  EXPECT_EQ(info->DvrType(), 0);
  EXPECT_EQ(info->RotationInterval(), 6);
  EXPECT_EQ(info->HardwareModel(), 2);
  ExpectCameras(*info, {{0, 1, "Entrance", 352, 232, "PELCO-D", 1},
                        {1, 1, "Lobby", 704, 232, "NONE", -1},
                        {2, 1, "Parking", 704, 464, "NONE", -1},
                        {9, 0, "Garden", 352, 232, "NONE", -1}});
  EXPECT_EQ(info->AudioEnable(0), 0u) << "a known hardware model has no audio";
  // Ten cameras with number 9 disabled leave nine enabled, counted in two parts: 8 in the low one
  // and 1 in the high one.
  EXPECT_EQ(info->EnabledCamerasLow(), 8);
  EXPECT_EQ(info->EnabledCamerasHigh(), 1);
  ExpectUsers(*info, {{"Administrator", 15, 0xFFFF}, {"Operator", 10, 0x000F}, {"Guard", 0, 0x0003}});
  // The id comes from the user table and is not the index: user 1 has id 101.
  EXPECT_EQ(info->UserId(1), 101);
  EXPECT_EQ(info->GuestCameraMask(), 1u);
  EXPECT_EQ(info->GuestRights(), 0u);
}

// The pixel size depends on the video standard and on whether the hardware model is known, not on
// the camera's size code alone. The three cameras have different codes, so one load covers a whole
// row of the table.
TEST_F(ServerInfoLoad, LxFrameSizesOfEachStandard) {
  struct Row {
    int hardwareModel;
    bool pal;
    int sizes[3][2];
  } rows[] = {{2, true, {{336, 280}, {672, 280}, {672, 560}}},
              {-1, false, {{320, 240}, {640, 480}, {320, 240}}},
              {4, false, {{352, 232}, {704, 232}, {704, 464}}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.hardwareModel);
    simfiles::FileSetOptions o;
    o.serverType = 0;
    o.cameras = 3;
    o.hardwareModel = r.hardwareModel;
    o.pal = r.pal;
    WriteSet(dir, simfiles::BuildFileSet(o));
    const std::shared_ptr<const CServerInfo> loaded = LoadFresh(0, dir.path());
    // A model of -1 in the options stands for unknown hardware, which reads back as 255. In that
    // row the third size falls back to 320x240.
    EXPECT_EQ(loaded->HardwareModel(), r.hardwareModel < 0 ? 255 : r.hardwareModel);
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(loaded->Camera(c).Width(), r.sizes[c][0]) << c;
      EXPECT_EQ(loaded->Camera(c).Height(), r.sizes[c][1]) << c;
    }
  }
}

// This load also writes: without a user table the loader makes one with a single guest and stores
// it in DVRConfig.ini, so the test checks both the result and the file.
TEST_F(ServerInfoLoad, LxWithoutUserTableWritesTheGuestTable) {
  simfiles::FileSetOptions o;
  o.serverType = 0;
  o.cameras = 4;
  WriteSet(dir, simfiles::BuildFileSet(o));
  const std::string main = dir.file("DVRConfig.ini");
  plat::IniDocument doc = plat::IniDocument::Load(main);
  doc.RemoveSection("User");
  // Without this section the model is unknown, and that changes the audio result below, because a
  // known model turns audio off.
  doc.RemoveSection("Hardware");
  doc.Save(main);
  Load(0);
  ExpectUsers(*info, {{"Guest", 0x000F, 0x000F}});
  EXPECT_EQ(info->HardwareModel(), 255);
  EXPECT_EQ(info->AudioEnable(0), 1u) << "unknown hardware: audio as the camera file says";
  // The number of users is stored as a 16-bit binary value, so the buffer must have exactly this
  // size.
  int16_t users = 0;
  EXPECT_TRUE(
      plat::GetPrivateProfileStruct(lxkey::kUserNumber.section, lxkey::kUserNumber.key, &users, sizeof(users), main));
  EXPECT_EQ(users, 1);
  EXPECT_EQ(plat::ReadProfileString(lxkey::kUserSection, LxUserNameKey(0), "", main), "Guest");
  // Loading again reads the written table and finds the same.
  const std::shared_ptr<const CServerInfo> again = LoadFresh(0, dir.path());
  ExpectUsers(*again, {{"Guest", 0x000F, 0x000F}});
}

// This family takes its configuration from a record in memory, so the folder holds no camera
// files. Types 3 and 7 give the same values; type 8 differs in users, sizes and the case of names.
TEST_F(ServerInfoLoad, TrozFamily) {
  struct Case {
    int type;
    std::vector<UserExpect> users;
    int w0, h0, w1, h1, w2, h2;
  } cases[] = {
      {3, {{"Administrator", 15, 65535}}, 320, 240, 640, 240, 320, 240},
      {7, {{"Administrator", 15, 65535}}, 320, 240, 640, 240, 320, 240},
      {8, {{"Administrator", 15, 65535}, {"Search", 10, 65535}, {"Display", 0, 65535}}, 704, 464, 352, 232, 704, 232},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto rec = simfiles::BuildTrozRecord(c.type, 8, 2);
    // The record stays owned by rec, which outlives the call; the loader gets a plain pointer.
    const std::shared_ptr<const CServerInfo> si = LoadFresh(c.type, dir.path(), rec.get());
    EXPECT_EQ(si->CameraCount(), 8);
    EXPECT_EQ(si->RotationInterval(), 7);
    // The type reads 0 for each of the three, not the type that was passed to the load.
    EXPECT_EQ(si->DvrType(), 0);
    ExpectUsers(*si, c.users);
    // Type 8 stores its names in upper case.
    const bool upper = c.type == 8;
    ExpectCameras(*si, {{0, 1, upper ? "ENTRANCE" : "Entrance", c.w0, c.h0, "PELCO-D", -1},
                        {1, 1, upper ? "LOBBY" : "Lobby", c.w1, c.h1, "NONE", -1},
                        {2, 0, upper ? "PARKING" : "Parking", c.w2, c.h2, "NONE", -1},
                        {3, 1, upper ? "STORE" : "Store", c.w1, c.h1, "SCC-641", -1},
                        {8, 0, "", 320, 240, "NONE", 0}});
    // Audio is off for all 16 cameras, beyond the loaded count of 8 as well.
    for (int cam = 0; cam < 16; ++cam) EXPECT_EQ(si->AudioEnable(cam), 0u);
  }
}

TEST_F(ServerInfoLoad, BadValuesAreClamped) {
  // ZN camera counts outside 0..16.
  simfiles::FileSetOptions o;
  o.serverType = 1;
  o.cameras = 16;
  WriteSet(dir, simfiles::BuildFileSet(o));
  // A count of 40 is cut to 16 and -3 is raised to 0. The second load runs over a configuration
  // with 16 cameras, so camera 0 must be cleared even though its file is still in the folder.
  plat::WriteProfileString(zn::key::kGeneral, zn::key::kCamNum, "40", dir.file("zndvrconf.ini"));
  Load(1);
  EXPECT_EQ(info->CameraCount(), 16);
  plat::WriteProfileString(zn::key::kGeneral, zn::key::kCamNum, "-3", dir.file("zndvrconf.ini"));
  Load(1);
  EXPECT_EQ(info->CameraCount(), 0);
  EXPECT_EQ(info->Camera(0).Present(), 0u);

  // TROZ: pan/tilt index beyond the table, resolution beyond the table,
  // name length beyond its slot, camera count product above 16.
  auto rec = simfiles::BuildTrozRecord(8, 4, -1);
  rec->Set(TrozField::PtzModel, 1, 21);
  rec->Set(TrozField::PtzModel, 2, 255);
  rec->Set(TrozField::Resolution, 3, 9);
  // The first byte of a name is its length. With 40 in it the loader must stop at the end of the
  // slot, which leaves 8 characters.
  rec->Element(TrozField::CameraName, 0)[0] = 40;
  // The camera count is the product of both fields, here 1000 x 1000, and is limited to 16.
  rec->Set(TrozField::GroupCount, 0, 1000);
  rec->Set(TrozField::CamerasPerGroup, 0, 1000);
  const std::shared_ptr<const CServerInfo> troz = LoadFresh(8, dir.path(), rec.get());
  EXPECT_EQ(troz->CameraCount(), 16);
  EXPECT_EQ(troz->Camera(1).PtzModel(), "NONE");
  EXPECT_EQ(troz->Camera(2).PtzModel(), "NONE");
  EXPECT_EQ(troz->Camera(3).Width(), 320);
  EXPECT_EQ(troz->Camera(0).Name().size(), 8u);

  // A record of another type than the server's is not read.
  const std::shared_ptr<const CServerInfo> wrong = LoadFresh(7, dir.path(), rec.get());
  EXPECT_EQ(wrong->Camera(0).Present(), 0u);
}

// Loads a small TROZ server over a full ZN one. Load, not LoadFresh, is needed here, since only it
// passes in the old configuration whose values could survive.
TEST_F(ServerInfoLoad, NothingOfThePreviousServerRemains) {
  simfiles::FileSetOptions o;
  o.serverType = 1;
  o.cameras = 16;
  o.disabledCamera = -1;
  WriteSet(dir, simfiles::BuildFileSet(o));
  Load(1);
  // If camera 12 were absent already, its absence after the second load would prove nothing.
  ASSERT_EQ(info->Camera(12).Present(), 1u);
  auto rec = simfiles::BuildTrozRecord(3, 4, -1);
  Load(3, rec.get());
  EXPECT_EQ(info->CameraCount(), 4);
  EXPECT_EQ(info->Camera(12).Present(), 0u);
  EXPECT_EQ(info->Camera(12).Name(), "");
  EXPECT_EQ(info->UserName(3), "") << "ZN user names are gone";
  EXPECT_EQ(info->AudioEnable(0), 0u);
}

TEST_F(ServerInfoLoad, MissingFilesTakeDefaults) {
  // The folder has no configuration files at this point, so every value below is a default of the
  // family.
  Load(9);
  EXPECT_EQ(info->CameraCount(), 16);
  EXPECT_EQ(info->Camera(5).Present(), 1u) << "KW Enable defaults to 1";
  EXPECT_EQ(info->UserName(7), "Unknown");
  // Loaded over the KW result, in which camera 5 was present, so a 0 here also shows that the old
  // flag was not kept.
  Load(1);
  EXPECT_EQ(info->Camera(5).Present(), 0u) << "ZN Enable defaults to 0";
  EXPECT_EQ(info->UserName(3), "USER03") << "a missing name is the section's";
  EXPECT_EQ(info->Camera(5).Width(), 320);
}

// The load links the alarm outputs the family's camera files name, for the
// cameras below the count only, and a reload takes them afresh; the upload's
// file count follows the loaded family and camera count.
TEST_F(ServerInfoLoad, LinkedOutputsAndUploadFileCount) {
  simfiles::FileSetOptions o;
  o.serverType = 1;
  o.cameras = 4;
  WriteSet(dir, simfiles::BuildFileSet(o));                             // camera c links output c
  testutil::WriteText(dir.file("zncam05.ini"), "[Link]\r\nDO=32\r\n");  // beyond the count
  Load(1);
  // DO is a bit mask with bit b for output b. Cameras 0 to 3 give outputs 0 to 3; the file of
  // camera 5 names 32, which is output 5, but is ignored because the count is 4.
  for (int b = 0; b < CServerInfo::kOutputs; ++b) EXPECT_EQ(info->OutputLinked(b), b < 4) << b;
  EXPECT_FALSE(info->OutputLinked(-1));
  EXPECT_FALSE(info->OutputLinked(8));
  // One file for each camera and three more for the server.
  EXPECT_EQ(info->UploadFileCount(), 4 + 3);

  plat::WriteProfileString("Link", "DO", "0", dir.file("zncam02.ini"));
  plat::WriteProfileString("Link", "DO", "128", dir.file("zncam01.ini"));
  Load(1);
  // The masks are now 1, 128, 0 and 8 for cameras 0 to 3, so outputs 0, 7 and 3 are linked. Output
  // 2, linked by the earlier load, must be gone.
  for (int b = 0; b < CServerInfo::kOutputs; ++b) EXPECT_EQ(info->OutputLinked(b), b == 0 || b == 3 || b == 7) << b;

  auto rec = simfiles::BuildTrozRecord(8, 8, 2);
  Load(8, rec.get());
  EXPECT_EQ(info->UploadFileCount(), 1) << "a TROZ server takes one record";

  // Before any load, and with a count outside 0..16: the set of the clamped count.
  EXPECT_EQ(CServerInfo().UploadFileCount(), 16 + 3);
  // 200 is clamped to 16 and gives 16 + 3 = 19 files; -4 is clamped to 0 and leaves the 3 server
  // files.
  for (const auto& [count, files] : {std::pair{200, 19}, std::pair{-4, 3}}) {
    CServerInfoBuilder b;
    b.SetCameraCount(count);
    EXPECT_EQ(b.Build()->UploadFileCount(), files) << count;
  }
}

// Cameras, users and outputs outside their tables read as nothing, and the
// builder writes nothing there.
TEST(ServerInfo, IndicesOutsideTheTables) {
  CServerInfoBuilder b;
  // The index just before the table and the one just after it are where an off-by-one check would
  // let a write through.
  for (int c : {-1, CServerInfo::kCameras}) {
    b.SetCameraName(c, "beyond");
    b.SetCameraPresent(c, 1);
    b.SetAudioEnable(c, 1);
  }
  for (int u : {-1, CServerInfo::kMaxUsers}) {
    b.SetUserName(u, "beyond");
    b.SetUserRights(u, 15);
    b.SetUserCameraMask(u, 0xFFFF);
  }
  // Sets bits 8 to 11 only, so none of the outputs asked for below may read as linked.
  b.SetLinkedOutputs(0xF00);
  const std::shared_ptr<const CServerInfo> info = b.Build();
  for (int c : {-1, CServerInfo::kCameras, 1000}) {
    EXPECT_EQ(info->Camera(c).Name(), "") << c;
    EXPECT_EQ(info->Camera(c).Present(), 0u) << c;
    EXPECT_EQ(info->AudioEnable(c), 0u) << c;
  }
  for (int u : {-1, CServerInfo::kMaxUsers}) {
    EXPECT_EQ(info->UserName(u), "") << u;
    EXPECT_EQ(info->UserRights(u), 0u) << u;
    EXPECT_EQ(info->UserCameraMask(u), 0u) << u;
  }
  for (int o = 0; o < CServerInfo::kOutputs; ++o) EXPECT_FALSE(info->OutputLinked(o)) << o;
}

// A reader keeps the configuration it took while another is published: what
// it holds never changes, and its next Info() gives the new one.
TEST(ServerState, ReadersKeepTheirSnapshotWhileALoadPublishes) {
  CServerState server;
  // Info() gives a usable default configuration before anything is published, so readers need no
  // null check.
  EXPECT_FALSE(server.Info()->Loaded());
  EXPECT_EQ(server.CameraCount(), 16);
  CServerInfoBuilder first;
  first.SetCameraCount(4);
  first.SetCameraName(0, "Entrance");
  server.SetInfo(first.Build());
  const std::shared_ptr<const CServerInfo> held = server.Info();
  server.SetDownloadedCameraCount(9);
  server.SetInfo(nullptr);  // nothing to publish: the configuration stays
  // The new count reaches the server's current configuration but not the one taken before it.
  EXPECT_EQ(held->CameraCount(), 4);
  EXPECT_EQ(server.Info()->CameraCount(), 9);
  EXPECT_EQ(server.Info()->Camera(0).Name(), "Entrance") << "the download changes the count only";

  // Every configuration published below names each camera after its count.
  auto publish = [&server](int n) {
    // The count is kept as given, even far above 16, so each round can have a number of its own; a
    // name that differs from the count then reveals a mixture of two rounds.
    CServerInfoBuilder next;
    next.SetCameraCount(n);
    for (int c = 0; c < CServerInfo::kCameras; ++c) next.SetCameraName(c, std::to_string(n));
    server.SetInfo(next.Build());
  };
  // Must come before the readers start: the configuration so far has count 9 and a camera named
  // "Entrance", which they would report as mixed.
  publish(0);
  std::atomic<bool> stop{false};
  std::atomic<int> mixed{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t)
    readers.emplace_back([&] {
      while (!stop) {
        // Taken once per pass. Asking again inside the loop could return a newer configuration and
        // make the comparison fail without any fault in the snapshot.
        const std::shared_ptr<const CServerInfo> info = server.Info();
        const std::string name = std::to_string(info->CameraCount());
        for (int c = 0; c < CServerInfo::kCameras; ++c)
          if (info->Camera(c).Name() != name) ++mixed;
      }
    });
  for (int n = 1; n <= 2000; ++n) publish(n);
  // The readers loop until this is set, so joining them first would never return. The mixed count
  // is read after the join, when it can no longer change.
  stop = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(mixed.load(), 0);
  EXPECT_EQ(server.Info()->CameraCount(), 2000);
}
