// Client records whose layout has been in doubt, checked byte for byte
// against bytes written out by hand from the record table, not from our
// builders: a change of a builder's layout fails here.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/CommandRecords.h"

namespace {

TEST(CommandRecordLayout, Mp4SearchStartHasFivePlainWordsFromByteNine) {
  // word 99, search id 0x1234, channel 7, flag 1, 2026-03-14 13:05.
  const std::vector<uint8_t> want = {
      36,   0,                 // code, 0
      99,   0,                 // 2: word
      0x34, 0x12,              // 4: search id
      7,    0,                 // 6: channel
      1,                       // 8: flag
      0xEA, 0x07,              // 9: year
      3,    0,                 // 11: month
      14,   0,                 // 13: day
      13,   0,                 // 15: hour
      5,    0,                 // 17: minute
      0,    0,    0, 0, 0, 0,  // 19-24: zero
  };
  ASSERT_EQ(want.size(), 25u);
  EXPECT_EQ(cmd::Mp4SearchStart(99, 0x1234, 7, 1, 2026, 3, 14, 13, 5), want);
}

}  // namespace
