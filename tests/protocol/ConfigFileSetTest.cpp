/*
 * Looks up the table of configuration file names for a server type and checks its ends, and that
 * types without such files get a null pointer.
 */
#include <gtest/gtest.h>

#include "protocol/ConfigFileSet.h"

TEST(ConfigFileSet, TablesByServerType) {
  struct Case {
    int type;
    const char* main;
    const char* holiday;
    const char* password;
    const char* cam0;
    const char* cam15;
  } cases[] = {
      {0, "DVRConfig.ini", "znholiday.lst", "tavrosumle.pqd", "DVRCam00.ini", "DVRCam15.ini"},
      {1, "zndvrconf.ini", "znholiday.lst", "gamvelt20.oiz", "zncam00.ini", "zncam15.ini"},
      {2, "zndvrconf.ini", "znholiday.lst", "gamvelt.oiz", "zncam00.ini", "zncam15.ini"},
      {6, "zndvrconf.ini", "znholiday.lst", "gamvelt20.oiz", "zncam00.ini", "zncam15.ini"},
      {9, "KWDVRConfig.ini", "kwdvrholiday.lst", "tavrosumle.pqd", "KWDVRCam00.ini", "KWDVRCam15.ini"},
  };
  for (const Case& c : cases) {
    const ConfigFileSet* set = FileSetForServerType(c.type);
    // The lines below dereference the pointer, so a missing table has to end the test here.
    ASSERT_NE(set, nullptr) << c.type;
    EXPECT_EQ((*set)[0], c.main);
    EXPECT_EQ((*set)[1], c.holiday);
    EXPECT_EQ((*set)[2], c.password);
    EXPECT_EQ((*set)[3], c.cam0);
    // Camera files start at index 3, so camera 15 is at 3 + 15 = 18. Index 19 exists but is empty.
    EXPECT_EQ((*set)[18], c.cam15);
    EXPECT_TRUE((*set)[19].empty());
  }
  for (int troz : {3, 7, 8, 10, 255}) EXPECT_EQ(FileSetForServerType(troz), nullptr) << troz;
}
