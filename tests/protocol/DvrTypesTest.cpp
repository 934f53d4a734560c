#include <gtest/gtest.h>

#include "platform/PrivateProfile.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelFamily.h"
#include "protocol/TrozConfigRecord.h"
#include "support/TestUtil.h"

namespace {

// Every model type byte falls into the family the server table gives it, and
// the family decides the file set and the TROZ record alike.
TEST(DvrTypes, FamilyOfEveryModelType) {
  for (int type = 0; type < 256; ++type) {
    SCOPED_TRACE(type);
    ServerFamily want = ServerFamily::kNone;
    if (type == 0) want = ServerFamily::kLX;
    if (type == 1 || type == 4 || type == 5 || type == 6) want = ServerFamily::kZN;
    if (type == 2) want = ServerFamily::kOlderZN;
    if (type == 3 || type == 7 || type == 8) want = ServerFamily::kTROZ;
    if (type == 9) want = ServerFamily::kKW;
    EXPECT_EQ(FamilyOf(type), want);
    EXPECT_EQ(IsZnFamily(type), want == ServerFamily::kZN || want == ServerFamily::kOlderZN);
    EXPECT_EQ(TROZConfigRecord::IsTrozType(type), want == ServerFamily::kTROZ);
    EXPECT_EQ(FileSetForServerType(type) != nullptr, want != ServerFamily::kTROZ && want != ServerFamily::kNone);
    EXPECT_EQ(IsKnownModel(type), type <= 9);
    EXPECT_EQ(StreamsMpeg4(type), type == 9);
  }
  EXPECT_EQ(FamilyOf(-1), ServerFamily::kNone);
}

// Each family's descriptor is found under its own key, and the record and
// the file set exclude each other.
TEST(DvrTypes, OneDescriptorPerFamily) {
  for (ServerFamily key : {ServerFamily::kLX, ServerFamily::kZN, ServerFamily::kOlderZN, ServerFamily::kTROZ,
                           ServerFamily::kKW, ServerFamily::kNone}) {
    const ModelFamily& f = ModelFamilyOf(key);
    SCOPED_TRACE(f.name);
    EXPECT_EQ(f.key, key);
    EXPECT_EQ(f.record, key == ServerFamily::kTROZ);
    EXPECT_EQ(f.files != nullptr, !f.record && key != ServerFamily::kNone);
    EXPECT_NE(f.linkedOutputs, nullptr);
    EXPECT_NE(f.checkLogin, nullptr);
    EXPECT_NE(f.verifyAdmin, nullptr);
    EXPECT_EQ(f.downloadDefaultPasswords > 0, key == ServerFamily::kZN || key == ServerFamily::kOlderZN);
  }
  EXPECT_EQ(&ModelFamilyOf(kModelZN5), &ModelFamilyOf(ServerFamily::kZN));
  EXPECT_EQ(&ModelFamilyOf(200), &ModelFamilyOf(ServerFamily::kNone));
}

// The alarm outputs a configuration links, each family from its own files
// or record: LX a structure in its DVRCam files, ZN the [Link] DO number of
// its zncam files, KW the cameras' motion alarms and the sensors' (a sensor
// mask above 255 links nothing), TROZ type 8 the output its cameras 1-8 name
// for motion and sensor (a byte that names no single output links nothing);
// TROZ types 3 and 7, whose alarms name no output, link every output. Only
// the cameras below the count are read.
TEST(DvrTypes, LinkedOutputsFromEachFamilysConfiguration) {
  testutil::TempDir dir;
  const uint32_t lxMask = 0x81;
  ASSERT_TRUE(plat::WritePrivateProfileStruct("DO", "LinkedDO", &lxMask, sizeof lxMask, dir.file("DVRCam02.ini")));
  testutil::WriteText(dir.file("zncam02.ini"), "[Link]\r\nDO=6\r\n");
  testutil::WriteText(dir.file("zncam05.ini"), "[Link]\r\nDO=264\r\n");  // 256 + 8
  testutil::WriteText(dir.file("KWDVRCam01.ini"), "[Motion]\r\nRelatedAlarm=5\r\n");
  testutil::WriteText(dir.file("KWDVRCam06.ini"), "[Motion]\r\nRelatedAlarm=64\r\n");
  testutil::WriteText(dir.file("KWDVRConfig.ini"),
                      "[Sensor00]\r\nRelatedAlarm=16\r\n[Sensor03]\r\nRelatedAlarm=256\r\n"
                      "[Sensor15]\r\nRelatedAlarm=2\r\n");
  TROZConfigRecord troz8(kModelTroz8);
  troz8.Set(TrozField::MotionAlarmOutput, 0, 1u << 2);  // output 3
  troz8.Set(TrozField::SensorAlarmOutput, 1, 1u << 6);  // output 7
  troz8.Set(TrozField::MotionAlarmOutput, 2, 3u);       // two outputs: none
  troz8.Set(TrozField::SensorAlarmOutput, 3, 1u << 7);  // beyond output 7: none
  troz8.Set(TrozField::MotionAlarmOutput, 8, 1u << 0);  // camera 9 has no alarms
  TROZConfigRecord troz7(kModelTroz7), troz3(kModelTroz3);

  const struct {
    int type;
    int cameras;
    const TROZConfigRecord* record;
    uint32_t outputs;
  } cases[] = {
      {kModelLX, 16, nullptr, 0x81},    {kModelLX, 2, nullptr, 0},
      {kModelZN, 16, nullptr, 0x0E},    {kModelOlderZN, 3, nullptr, 0x06},
      {kModelZN, 2, nullptr, 0},        {kModelZN, 40, nullptr, 0x0E},
      {kModelKW, 16, nullptr, 0x57},    {kModelKW, 2, nullptr, 0x17},
      {kModelKW, 0, nullptr, 0x12},     {kModelTroz8, 16, &troz8, 0x44},
      {kModelTroz8, 1, &troz8, 0x04},   {kModelTroz8, 16, nullptr, 0},
      {kModelTroz7, 16, &troz7, 0xFF},  {kModelTroz3, 4, &troz3, 0xFF},
      {kModelTroz3, 16, nullptr, 0xFF}, {200, 16, nullptr, 0},
  };
  for (const auto& c : cases) {
    OutputLinkSource source;
    source.modelType = c.type;
    source.dataFolder = dir.path();
    source.cameras = c.cameras;
    source.record = c.record;
    EXPECT_EQ(ModelFamilyOf(c.type).linkedOutputs(source), c.outputs) << c.type << " " << c.cameras;
  }
}

TEST(DvrTypes, EditionTraits) {
  const struct {
    uint32_t code;
    bool remoteBackup, singleInstance, productCode, fixedLayout, compactBottomBar;
  } cases[] = {
      {0, false, false, false, true, false}, {1, false, false, false, false, false},
      {3, true, false, false, false, false}, {5, false, true, true, true, true},
      {6, false, true, false, true, true},   {7, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const EditionTraits t = TraitsOf(c.code);
    EXPECT_EQ(t.remoteBackup, c.remoteBackup);
    EXPECT_EQ(t.singleInstance, c.singleInstance);
    EXPECT_EQ(t.productCode, c.productCode);
    EXPECT_EQ(t.fixedLayout, c.fixedLayout);
    EXPECT_EQ(t.compactBottomBar, c.compactBottomBar);
    EXPECT_EQ(t.alarmPrograms, c.compactBottomBar);
    EXPECT_EQ(t.formPictures, c.fixedLayout);
    EXPECT_EQ(t.calendarByWeeks, c.code == 5 || c.code == 6);
    EXPECT_EQ(t.calendarLabels, c.code == 1 || c.code == 7);
    EXPECT_FALSE(t.lightSearchBoxes);
  }
  EXPECT_TRUE(TraitsOf(2).lightSearchBoxes);
  EXPECT_TRUE(TraitsOf(2).calendarLabels);
}

}  // namespace
