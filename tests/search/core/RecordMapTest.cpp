// The day record map: rows stored whole or as "no data", out-of-range
// cameras ignored, the received mark, and a copy that readers can keep.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "search/core/RecordMap.h"

namespace {

TEST(RecordMapTest, RowsNoDataAndReceived) {
  RecordMap map;
  std::vector<uint8_t> row(RecordMap::kMinutes);
  for (int m = 0; m < RecordMap::kMinutes; ++m) row[static_cast<size_t>(m)] = static_cast<uint8_t>(m % 7);
  map.StoreCamera(3, row.data());
  map.StoreCamera(4, nullptr);
  map.StoreCamera(16, row.data());
  map.StoreCamera(-1, row.data());
  EXPECT_EQ(map.At(3, 13), 6);
  EXPECT_EQ(map.At(4, 0), RecordMap::kNoData);
  EXPECT_EQ(map.At(5, 0), 0);
  EXPECT_EQ(map.At(3, 1440), 0);
  EXPECT_EQ(map.At(16, 0), 0);
  EXPECT_FALSE(map.Received());
  const uint32_t g = map.Generation();
  map.MarkReceived();
  EXPECT_TRUE(map.Received());
  EXPECT_NE(map.Generation(), g);
  const RecordMap::Bytes copy = map.Snapshot();
  map.Clear();
  EXPECT_FALSE(map.Received());
  EXPECT_EQ(map.At(3, 13), 0);
  EXPECT_EQ(copy[3 * 1440 + 13], 6);
}

TEST(RecordMapTest, WritersAndReadersOnTwoThreads) {
  RecordMap map;
  std::vector<uint8_t> a(RecordMap::kMinutes, 16), b(RecordMap::kMinutes, 4);
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) map.StoreCamera(i % 16, (i & 1) ? a.data() : b.data());
  });
  for (int i = 0; i < 2000; ++i) {
    std::array<uint8_t, RecordMap::kMinutes> row;
    ASSERT_TRUE(map.CopyRow(i % 16, &row));
    // A row is always one writer's whole row.
    EXPECT_EQ(row.front(), row.back());
  }
  writer.join();
}

}  // namespace
