/*
 * Checks the path helpers: joining, taking a base name, making a name fit for a file, and finding
 * an existing file whatever its case. Only the last needs real files.
 */
#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "support/TestUtil.h"

using namespace plat;

TEST(Paths, JoinAndNames) {
  EXPECT_EQ(JoinPath("/data", "zncam00.ini"), "/data/zncam00.ini");
  // The trailing slash is not doubled, and the backslash becomes a slash.
  EXPECT_EQ(JoinPath("/data/", "sub\\x.ini"), "/data/sub/x.ini");
  EXPECT_EQ(JoinPath("", "x.ini"), "x.ini");
  EXPECT_EQ(BaseNameWithoutExtension("C:\\Program\\QT58HN.exe"), "QT58HN");
  EXPECT_EQ(BaseNameWithoutExtension("/opt/dvr/client"), "client");
  EXPECT_EQ(BaseNameWithoutExtension("a.b.c"), "a.b");
}

TEST(Paths, SanitizeFileName) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Front Door", "Front Door"},
      {"../../etc/passwd", ".__.__etc_passwd"},
      {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
      {"..", "._"},
      {"...", "._."},
      {"", "_"},
      {"tab\there", "tab_here"},
  };
  for (const Case& c : cases) {
    std::string s = SanitizeFileName(c.in);
    EXPECT_EQ(s, c.out) << c.in;
    // No ".." may survive: in "../../etc/passwd" the second dot of each pair and each slash become
    // "_", giving ".__.__etc_passwd".
    EXPECT_EQ(s.find(".."), std::string::npos);
    EXPECT_EQ(s.find('/'), std::string::npos);
  }
}

TEST(Paths, ResolvesExistingFileWithoutRegardToCase) {
  testutil::TempDir dir;
  testutil::WriteText(dir.file("KWDVRCam03.ini"), "x");
  EXPECT_EQ(ResolveCaseInsensitive(dir.file("kwdvrcam03.ini")), dir.file("KWDVRCam03.ini"));
  // Without a match the path comes back unchanged.
  EXPECT_EQ(ResolveCaseInsensitive(dir.file("none.ini")), dir.file("none.ini"));
}
