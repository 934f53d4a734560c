#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/PrivateProfile.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/TrozConfigRecord.h"
#include "session/ServerInfo.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"

namespace {

void WriteSet(const testutil::TempDir& dir, const std::vector<simfiles::ConfigFile>& files) {
  for (const simfiles::ConfigFile& f : files) testutil::WriteBytes(dir.file(f.name), f.bytes);
}

class ServerInfoLoad : public ::testing::Test {
 protected:
  void SetUp() override { setenv("DVR_REGISTRY_FILE", dir.file("reg.ini").c_str(), 1); }
  void TearDown() override { unsetenv("DVR_REGISTRY_FILE"); }
  testutil::TempDir dir;
  CServerInfo info;
};

struct CameraExpect {
  int cam;
  uint32_t present;
  const char* name;
  int w, h;
  const char* ptz;
  int ptzInfo;
};

void ExpectCameras(const CServerInfo& info, const std::vector<CameraExpect>& cams) {
  for (const CameraExpect& c : cams) {
    SCOPED_TRACE(c.cam);
    const CCameraInfo& ci = info.m_Camera[c.cam];
    EXPECT_EQ(ci.m_bPresent != 0, c.present != 0);
    EXPECT_EQ(ci.m_strName, c.name);
    EXPECT_EQ(ci.m_nWidth, c.w);
    EXPECT_EQ(ci.m_nHeight, c.h);
    EXPECT_EQ(ci.m_strPtzModel, c.ptz);
    EXPECT_EQ(ci.m_nPtzModelInfo, c.ptzInfo);
  }
}

struct UserExpect {
  const char* name;
  uint32_t rights;
  uint32_t mask;
};

void ExpectUsers(const CServerInfo& info, const std::vector<UserExpect>& users) {
  ASSERT_EQ(info.m_nUserCount, static_cast<int>(users.size()));
  for (size_t u = 0; u < users.size(); ++u) {
    SCOPED_TRACE(u);
    EXPECT_EQ(info.m_strUserName[u], users[u].name);
    EXPECT_EQ(info.m_nUserRights[u], users[u].rights);
    EXPECT_EQ(info.m_nUserCameraMask[u], users[u].mask);
  }
}

}  // namespace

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

TEST(ServerInfo, HasRecordOnDay) {
  CServerInfo info;
  info.SetDayFlags((1u << 30) | 1u);  // bit 30 of the month map: day 31
  EXPECT_EQ(info.HasRecordOnDay(2024, 4, 31), 1) << "a 30-day month still answers for day 31";
  EXPECT_EQ(info.HasRecordOnDay(0, 0, 1), 1);
  EXPECT_EQ(info.HasRecordOnDay(2024, 4, 2), 0);
  EXPECT_EQ(info.HasRecordOnDay(2024, 4, 0), 0);
  EXPECT_EQ(info.HasRecordOnDay(2024, 4, 32), 0);
}

TEST_F(ServerInfoLoad, ZnFamily) {
  for (int type : {1, 4, 5, 6}) {
    SCOPED_TRACE(type);
    testutil::TempDir d;
    simfiles::FileSetOptions o;
    o.serverType = type;
    o.cameras = 4;
    o.disabledCamera = 2;
    for (const auto& f : simfiles::BuildFileSet(o)) testutil::WriteBytes(d.file(f.name), f.bytes);
    CServerInfo si;
    ASSERT_EQ(si.LoadConfigFiles(type, d.path(), nullptr), 1);
    EXPECT_EQ(si.m_bLoaded, 1);
    EXPECT_EQ(si.m_nCameraCount, 4);
    EXPECT_EQ(si.m_nDvrType, type);
    EXPECT_EQ(si.m_nRotationInterval, 5);
    EXPECT_EQ(si.m_bAudioEnable[0], 1u);
    EXPECT_EQ(si.m_bAudioEnable[2], 0u);
    ExpectCameras(si, {{0, 1, "Entrance", 320, 240, "PELCO-D", 1},
                       {1, 1, "Lobby", 640, 480, "NONE", -1},
                       {2, 0, "Parking", 640, 240, "NONE", -1},
                       {3, 1, "Warehouse", 320, 240, "SCC-641", -1},
                       {4, 0, "", 320, 240, "NONE", 0}});
    ExpectUsers(si, {{"Administrator", 15, 65535},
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
  plat::WriteProfileString("Frame", "Size", "5", dir.file("zncam01.ini"));
  plat::IniDocument doc = plat::IniDocument::Load(dir.file("zncam02.ini"));
  doc.RemoveKey("General", "Enable");
  doc.Save(dir.file("zncam02.ini"));
  info.LoadConfigFiles(2, dir.path(), nullptr);
  EXPECT_EQ(info.m_nCameraCount, 3);
  ExpectCameras(info, {{0, 1, "Entrance", 320, 240, "PELCO-D", 1},
                       {1, 1, "Lobby", 320, 240, "NONE", -1},
                       {2, 1, "Parking", 640, 240, "NONE", -1}});
  ExpectUsers(info, {{"Administrator", 15, 65535}, {"Search User", 2, 65535}, {"Client User", 0, 65535}});
}

TEST_F(ServerInfoLoad, KwFamily) {
  simfiles::FileSetOptions o;
  o.serverType = 9;
  o.cameras = 5;
  o.disabledCamera = 4;
  WriteSet(dir, simfiles::BuildFileSet(o));
  info.LoadConfigFiles(9, dir.path(), nullptr);
  EXPECT_EQ(info.m_nCameraCount, 5);
  EXPECT_EQ(info.m_nDvrType, 9);
  EXPECT_EQ(info.m_nRotationInterval, 7);
  ExpectCameras(info, {{0, 1, "Entrance", 320, 240, "PELCO-D", 1},
                       {3, 1, "Warehouse", 320, 240, "SCC-641", -1},
                       {4, 0, "Office", 320, 240, "NONE", -1}});
  EXPECT_EQ(info.m_bAudioEnable[1], 1u);
  EXPECT_EQ(info.m_bAudioEnable[2], 0u);
  ExpectUsers(info, {{"Administrator", 15, 65535},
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
  info.LoadConfigFiles(0, dir.path(), nullptr);
  EXPECT_EQ(info.m_nCameraCount, 10);
  EXPECT_EQ(info.m_nDvrType, 0);
  EXPECT_EQ(info.m_nRotationInterval, 6);
  EXPECT_EQ(info.m_nHardwareModel, 2);
  ExpectCameras(info, {{0, 1, "Entrance", 352, 232, "PELCO-D", 1},
                       {1, 1, "Lobby", 704, 232, "NONE", -1},
                       {2, 1, "Parking", 704, 464, "NONE", -1},
                       {9, 0, "Garden", 352, 232, "NONE", -1}});
  EXPECT_EQ(info.m_bAudioEnable[0], 0u) << "a known hardware model has no audio";
  EXPECT_EQ(info.m_nEnabledCamerasLow, 8);
  EXPECT_EQ(info.m_nEnabledCamerasHigh, 1);
  ExpectUsers(info, {{"Administrator", 15, 0xFFFF}, {"Operator", 10, 0x000F}, {"Guard", 0, 0x0003}});
  EXPECT_EQ(info.m_nUserId[1], 101);
  EXPECT_EQ(info.m_nGuestCameraMask, 1u);
  EXPECT_EQ(info.m_nGuestRights, 0u);
}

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
    CServerInfo loaded;
    loaded.LoadConfigFiles(0, dir.path(), nullptr);
    EXPECT_EQ(loaded.m_nHardwareModel, r.hardwareModel < 0 ? 255 : r.hardwareModel);
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(loaded.m_Camera[c].m_nWidth, r.sizes[c][0]) << c;
      EXPECT_EQ(loaded.m_Camera[c].m_nHeight, r.sizes[c][1]) << c;
    }
  }
}

TEST_F(ServerInfoLoad, LxWithoutUserTableWritesTheGuestTable) {
  simfiles::FileSetOptions o;
  o.serverType = 0;
  o.cameras = 4;
  WriteSet(dir, simfiles::BuildFileSet(o));
  const std::string main = dir.file("DVRConfig.ini");
  plat::IniDocument doc = plat::IniDocument::Load(main);
  doc.RemoveSection("User");
  doc.RemoveSection("Hardware");
  doc.Save(main);
  info.LoadConfigFiles(0, dir.path(), nullptr);
  ExpectUsers(info, {{"Guest", 0x000F, 0x000F}});
  EXPECT_EQ(info.m_nHardwareModel, 255);
  EXPECT_EQ(info.m_bAudioEnable[0], 1u) << "unknown hardware: audio as the camera file says";
  int16_t users = 0;
  EXPECT_TRUE(plat::GetPrivateProfileStruct("User", "UserNumber", &users, sizeof(users), main));
  EXPECT_EQ(users, 1);
  EXPECT_EQ(plat::ReadProfileString("User", "User00 Name", "", main), "Guest");
  // Loading again reads the written table and finds the same.
  CServerInfo again;
  again.LoadConfigFiles(0, dir.path(), nullptr);
  ExpectUsers(again, {{"Guest", 0x000F, 0x000F}});
}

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
    CServerInfo si;
    si.LoadConfigFiles(c.type, dir.path(), rec.get());
    EXPECT_EQ(si.m_nCameraCount, 8);
    EXPECT_EQ(si.m_nRotationInterval, 7);
    EXPECT_EQ(si.m_nDvrType, 0);
    ExpectUsers(si, c.users);
    // Type 8 stores its names in upper case.
    const bool upper = c.type == 8;
    ExpectCameras(si, {{0, 1, upper ? "ENTRANCE" : "Entrance", c.w0, c.h0, "PELCO-D", -1},
                       {1, 1, upper ? "LOBBY" : "Lobby", c.w1, c.h1, "NONE", -1},
                       {2, 0, upper ? "PARKING" : "Parking", c.w2, c.h2, "NONE", -1},
                       {3, 1, upper ? "STORE" : "Store", c.w1, c.h1, "SCC-641", -1},
                       {8, 0, "", 320, 240, "NONE", 0}});
    for (int cam = 0; cam < 16; ++cam) EXPECT_EQ(si.m_bAudioEnable[cam], 0u);
  }
}

TEST_F(ServerInfoLoad, BadValuesAreClamped) {
  // ZN camera counts outside 0..16.
  simfiles::FileSetOptions o;
  o.serverType = 1;
  o.cameras = 16;
  WriteSet(dir, simfiles::BuildFileSet(o));
  plat::WriteProfileString("General", "CamNum", "40", dir.file("zndvrconf.ini"));
  info.LoadConfigFiles(1, dir.path(), nullptr);
  EXPECT_EQ(info.m_nCameraCount, 16);
  plat::WriteProfileString("General", "CamNum", "-3", dir.file("zndvrconf.ini"));
  info.LoadConfigFiles(1, dir.path(), nullptr);
  EXPECT_EQ(info.m_nCameraCount, 0);
  EXPECT_EQ(info.m_Camera[0].m_bPresent, 0u);

  // TROZ: pan/tilt index beyond the table, resolution beyond the table,
  // name length beyond its slot, camera count product above 16.
  auto rec = simfiles::BuildTrozRecord(8, 4, -1);
  rec->Set(TrozField::PtzModel, 1, 21);
  rec->Set(TrozField::PtzModel, 2, 255);
  rec->Set(TrozField::Resolution, 3, 9);
  rec->Element(TrozField::CameraName, 0)[0] = 40;
  rec->Set(TrozField::GroupCount, 0, 1000);
  rec->Set(TrozField::CamerasPerGroup, 0, 1000);
  CServerInfo troz;
  troz.LoadConfigFiles(8, dir.path(), rec.get());
  EXPECT_EQ(troz.m_nCameraCount, 16);
  EXPECT_EQ(troz.m_Camera[1].m_strPtzModel, "NONE");
  EXPECT_EQ(troz.m_Camera[2].m_strPtzModel, "NONE");
  EXPECT_EQ(troz.m_Camera[3].m_nWidth, 320);
  EXPECT_EQ(troz.m_Camera[0].m_strName.size(), 8u);

  // A record of another type than the server's is not read.
  CServerInfo wrong;
  wrong.LoadConfigFiles(7, dir.path(), rec.get());
  EXPECT_EQ(wrong.m_Camera[0].m_bPresent, 0u);
}

TEST_F(ServerInfoLoad, NothingOfThePreviousServerRemains) {
  simfiles::FileSetOptions o;
  o.serverType = 1;
  o.cameras = 16;
  o.disabledCamera = -1;
  WriteSet(dir, simfiles::BuildFileSet(o));
  info.LoadConfigFiles(1, dir.path(), nullptr);
  ASSERT_EQ(info.m_Camera[12].m_bPresent, 1u);
  auto rec = simfiles::BuildTrozRecord(3, 4, -1);
  info.LoadConfigFiles(3, dir.path(), rec.get());
  EXPECT_EQ(info.m_nCameraCount, 4);
  EXPECT_EQ(info.m_Camera[12].m_bPresent, 0u);
  EXPECT_EQ(info.m_Camera[12].m_strName, "");
  EXPECT_EQ(info.m_strUserName[3], "") << "ZN user names are gone";
  EXPECT_EQ(info.m_bAudioEnable[0], 0u);
}

TEST_F(ServerInfoLoad, MissingFilesTakeDefaults) {
  info.LoadConfigFiles(9, dir.path(), nullptr);
  EXPECT_EQ(info.m_nCameraCount, 16);
  EXPECT_EQ(info.m_Camera[5].m_bPresent, 1u) << "KW Enable defaults to 1";
  EXPECT_EQ(info.m_strUserName[7], "Unknown");
  info.LoadConfigFiles(1, dir.path(), nullptr);
  EXPECT_EQ(info.m_Camera[5].m_bPresent, 0u) << "ZN Enable defaults to 0";
  EXPECT_EQ(info.m_strUserName[3], "USER03") << "a missing name is the section's";
  EXPECT_EQ(info.m_Camera[5].m_nWidth, 320);
}
