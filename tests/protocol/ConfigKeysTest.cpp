// The keys of the families' files that are made from a number: the
// spellings the servers' files have.
#include <gtest/gtest.h>

#include <string>

#include "protocol/KwConfigFiles.h"
#include "protocol/LxConfigKeys.h"
#include "protocol/ZnConfigKeys.h"

namespace {

TEST(ConfigKeys, NumberedNamesAsTheFilesSpellThem) {
  namespace zk = zn::key;
  // The four names are joined into one row of the table, which checks each side's letter and the
  // two-digit number together.
  const zk::RegionKeyNames region = zk::RegionKeys(7);
  // The padding depends on the key: hours have none, users two digits, block types three. Output
  // blocks write the output in two digits, then the day counted from 1, then the block unpadded,
  // so output 1, day 0, block 199 gives "DO01Day1199". Changing a width would make keys that the
  // servers' files do not have.
  const struct {
    std::string made, spelled;
  } cases[] = {
      {zk::AudioEnableKey(3), "Enable03"},
      {zk::UserSection(6), "USER06"},
      {zk::HourKey(0), "0"},
      {zk::HourKey(23), "23"},
      {zk::RecordGroupSection(2), "Record2"},
      {zk::BlockTypeKey(7), "Type007"},
      {zk::BlockStartKey(12), "Start012"},
      {zk::BlockStopKey(199), "Stop199"},
      {region.left + region.top + region.right + region.bottom, "L07T07R07B07"},
      {zk::RegionKeys(59).left, "L59"},
      {zk::OutputScheduleNumKey(1), "DO01ScheduleNum"},
      {zk::OutputBlockKey(1, 0, 199), "DO01Day1199"},  // day 0 written 1
      {zk::OutputBlockKey(7, 6, 0), "DO07Day70"},
      {kw::UserSection(7), "User07"},
      {LxUserNameKey(0), "User00 Name"},
      {LxUserCamAuthorityKey(12), "User12 CamAuthority"},
      {LxUserAuthorityKey(3), "User03 Authority"},
      {LxUserIdKey(3), "User03 UserID"},
      {LxOutputBlockKey(0, 1, 100), "DO00Day2100"},  // day 1 written 2
      {LxOutputScheduleNumKey(2), "DO02ScheduleNum"},
      {LxScheduleBlockKey(1, 6, 0), "ScheduleBlock01Day70"},
      {LxScheduleNumKey(1), "ScheduleNum01"},
      {LxRectKey(4), "rect04"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.made, c.spelled);
  EXPECT_STREQ(zk::kDaySections[0], "Sun");
  // The last valid index is kDays - 1, which ties the constant to a week that runs from Sunday to
  // Saturday.
  EXPECT_STREQ(zk::kDaySections[zk::kDays - 1], "Sat");
  EXPECT_STREQ(zk::kRecordModeKeys[1], zk::kMD);
}

}  // namespace
