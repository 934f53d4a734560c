/*
 * Checks that a lock sees an earlier holder of the same name but not of another name, with the
 * locks kept in a temporary directory.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/SingleInstance.h"
#include "support/TestUtil.h"

TEST(SingleInstance, SecondHolderSeesTheFirstUntilItEnds) {
  testutil::TempDir dir;
  setenv("DVR_LOCK_DIR", dir.path().c_str(), 1);
  {
    plat::SingleInstanceLock first("Single ZNClient Instance");
    EXPECT_FALSE(first.AlreadyExists());
    plat::SingleInstanceLock second("Single ZNClient Instance");
    EXPECT_TRUE(second.AlreadyExists());
    plat::SingleInstanceLock other("Another");
    EXPECT_FALSE(other.AlreadyExists());
  }
  // The inner scope has destroyed both holders, so the name is free again.
  plat::SingleInstanceLock again("Single ZNClient Instance");
  EXPECT_FALSE(again.AlreadyExists());
  unsetenv("DVR_LOCK_DIR");
}
