/*
 * Runs the registry calls against an ini file in a temporary directory. The fixture points
 * DVR_REGISTRY_FILE at that file before a test and unsets it afterwards, so no test sees another's
 * keys.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Registry.h"
#include "support/TestUtil.h"

using plat::Registry;

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  // Only the path is set here; ReadNeverCreatesAKey needs the file to be absent until something is
  // written.
  void SetUp() override { setenv("DVR_REGISTRY_FILE", dir.file("reg.ini").c_str(), 1); }
  void TearDown() override { unsetenv("DVR_REGISTRY_FILE"); }
  testutil::TempDir dir;
};

TEST_F(RegistryTest, ReadNeverCreatesAKey) {
  // The odd starting value shows that a failed read leaves the caller's variable alone.
  DWORD v = 123;
  EXPECT_FALSE(Registry::ReadDword("HKLM\\SOFTWARE\\Morrow\\Client", "Vender", &v));
  EXPECT_EQ(v, 123u);
  EXPECT_FALSE(Registry::KeyExists("HKLM\\SOFTWARE\\Morrow\\Client"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("reg.ini")));
}

TEST_F(RegistryTest, ValuesRoundTripWithTypes) {
  const std::string key = "HKLM\\SOFTWARE\\Morrow\\Client";
  ASSERT_TRUE(Registry::WriteDword(key, "Vender", 3));
  // Leading blanks, =, quotes, ; and the newline are what a line-based ini format could lose or
  // misread.
  ASSERT_TRUE(Registry::WriteString(key, "Version", "  1.0 = \"beta\"; 100%\n"));
  DWORD v = 0;
  std::string s;
  // Key and value names are looked up without regard to case.
  EXPECT_TRUE(Registry::ReadDword("hklm\\software\\morrow\\client", "vender", &v));
  EXPECT_EQ(v, 3u);
  EXPECT_TRUE(Registry::ReadString(key, "Version", &s));
  EXPECT_EQ(s, "  1.0 = \"beta\"; 100%\n");
  // Reading with the wrong type fails rather than guessing.
  EXPECT_FALSE(Registry::ReadDword(key, "Version", &v));
  EXPECT_FALSE(Registry::ReadString(key, "Vender", &s));
  ASSERT_TRUE(Registry::WriteDword(key, "Vender", 0xFFFFFFFFu));
  EXPECT_TRUE(Registry::ReadDword(key, "Vender", &v));
  EXPECT_EQ(v, 0xFFFFFFFFu);
}

TEST_F(RegistryTest, KeysNestAndDeleteWithTheirChildren) {
  ASSERT_TRUE(Registry::WriteString("HKLM\\Uninstall\\A", "DisplayName", "A"));
  // B is never written itself; it exists because Sub lies below it.
  ASSERT_TRUE(Registry::WriteString("HKLM\\Uninstall\\B\\Sub", "x", "1"));
  ASSERT_TRUE(Registry::CreateKey("HKLM\\Uninstall\\C"));
  auto subs = Registry::SubKeys("HKLM\\Uninstall");
  ASSERT_EQ(subs.size(), 3u);
  EXPECT_EQ(subs[0], "A");
  EXPECT_EQ(subs[1], "B");
  EXPECT_EQ(subs[2], "C");
  EXPECT_TRUE(Registry::KeyExists("HKLM\\Uninstall\\B"));
  ASSERT_TRUE(Registry::DeleteKey("HKLM\\Uninstall\\B"));
  EXPECT_FALSE(Registry::KeyExists("HKLM\\Uninstall\\B\\Sub"));
  EXPECT_TRUE(Registry::KeyExists("HKLM\\Uninstall\\A"));
  // A key whose name only starts like another is not below it.
  ASSERT_TRUE(Registry::CreateKey("HKLM\\UninstallX"));
  // A and C remain; matching by bare prefix would count UninstallX too.
  EXPECT_EQ(Registry::SubKeys("HKLM\\Uninstall").size(), 2u);
}

}  // namespace
