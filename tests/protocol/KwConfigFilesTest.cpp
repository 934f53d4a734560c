/*
 * Pins the file names, section and key texts and byte layouts of the KW configuration. The first
 * two tests compare built names with literal spellings, including the empty string for an index
 * out of range. The last test packs structures, checks chosen bytes against literals and unpacks
 * them again, so a mistake shared by both directions still shows.
 */
#include <gtest/gtest.h>

#include "platform/PrivateProfile.h"
#include "protocol/KwConfigFiles.h"

using namespace kw;

TEST(KwConfigFiles, PathsInTheSetsSpelling) {
  EXPECT_EQ(ConfigFilePath("/data"), "/data/KWDVRConfig.ini");
  EXPECT_EQ(CameraFilePath("/data", 3), "/data/KWDVRCam03.ini");
  EXPECT_EQ(CameraFilePath("/data/", 15), "/data/KWDVRCam15.ini");
  EXPECT_EQ(FilePath("/data", 1), "/data/kwdvrholiday.lst");
  EXPECT_EQ(CameraFilePath("/data", 16), "");
  EXPECT_EQ(CameraFilePath("/data", -1), "");
  EXPECT_EQ(FilePath("/data", 19), "");
}

TEST(KwConfigFiles, SectionsKeysAndChips) {
  EXPECT_EQ(ScheduleNumKey(3), "ScheduleNum03");
  // The day is written one-based and the block zero-based, both unpadded: day 0, block 0 gives
  // Day10, and day 7, block 11 gives Day811.
  EXPECT_EQ(ScheduleBlockKey(3, 0, 0), "ScheduleBlock03Day10");
  EXPECT_EQ(ScheduleBlockKey(12, 7, 11), "ScheduleBlock12Day811");
  EXPECT_EQ(AlarmSection(7), "Alarm07");
  EXPECT_EQ(SensorSection(15), "Sensor15");
  EXPECT_EQ(GroupNameKey(2), "GroupName2");
  EXPECT_EQ(ChipSection(3), "Chip3");
  const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thur", "Fri", "Sat", "Holi"};
  for (int d = 0; d < kDays; ++d) EXPECT_STREQ(DaySection(d), days[d]);
  EXPECT_STREQ(DaySection(8), "");
  const int chips[16] = {0, 0, 1, 1, 2, 2, 3, 3, 0, 0, 1, 1, 2, 2, 3, 3};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(CameraChip(c), chips[c]) << c;
}

TEST(KwConfigFiles, StructuresFieldByField) {
  ScheduleBlock b;
  b.mode = 6;
  // Start and stop are 16-bit values stored low byte first: -200 is 0xFF38 and 1440 is 0x05A0.
  b.start = -200;
  b.stop = 1440;
  const auto bytes = b.Pack();
  EXPECT_EQ(bytes, (std::array<uint8_t, 6>{6, 0, 0x38, 0xFF, 0xA0, 0x05}));
  EXPECT_EQ(ScheduleBlock::Unpack(bytes), b);
  // The text ends in a checksum, the low byte of the sum: 6 + 0x38 + 0xFF + 0xA0 + 5 is 0x1E2,
  // hence E2.
  EXPECT_EQ(plat::ProfileStructText(bytes.data(), 6), "060038FFA005E2");
  EXPECT_EQ(ScheduleBlock::Unpack({16, 0xAB, 0, 0, 0xFF, 0x7F}).stop, 32767) << "the reserved byte is not read";

  DayinGroup g = DayinGroup::Default();
  EXPECT_EQ(g.group, (std::array<int32_t, 8>{2, 0, 0, 0, 0, 0, 1, 2}));
  g.group[3] = -1;
  const auto gb = g.Pack();
  EXPECT_EQ(gb[0], 2);
  EXPECT_EQ(gb[12], 0xFF);
  EXPECT_EQ(gb[15], 0xFF);
  EXPECT_EQ(DayinGroup::Unpack(gb).group, g.group);

  ScheduleNum n;
  n.count = {1, 2, 3, 4, 5, 6, 7, 0xFFFFFFFFu};
  EXPECT_EQ(ScheduleNum::Unpack(n.Pack()).count, n.count);
  EXPECT_EQ(n.Pack()[4], 2);

  MDBlock m;
  // Cells run row by row, 12 to a row, so this is cell 107, which fills the last four bytes, 428
  // to 431.
  m.cell[12 * 8 + 11] = 1;  // last row, last column
  m.cell[1] = 0x01020304;
  const auto mb = m.Pack();
  EXPECT_EQ(mb.size(), 432u);
  EXPECT_EQ(mb[4 * 107], 1);
  EXPECT_EQ(mb[4], 4);
  EXPECT_EQ(mb[7], 1);
  EXPECT_EQ(MDBlock::Unpack(mb).cell, m.cell);
}
