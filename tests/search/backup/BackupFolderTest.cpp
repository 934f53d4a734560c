// The backup folder: joining, dated names that never overwrite, Backup.ini.
#include <gtest/gtest.h>

#include <filesystem>

#include "search/backup/BackupFolder.h"
#include "tests/support/TestUtil.h"

// Any number of trailing separators ends up as one, and the root keeps its own: "/" gives "/N",
// neither "N" nor "//N".
TEST(BackupFolder, JoinsWithOneSeparator) {
  struct {
    const char* folder;
    const char* joined;
  } cases[] = {{"/home/u/", "/home/u/N"}, {"/home/u", "/home/u/N"}, {"/home/u//", "/home/u/N"}, {"/", "/N"}};
  for (const auto& c : cases) EXPECT_EQ(backup::JoinFolder(c.folder, "N"), c.joined) << c.folder;
}

TEST(BackupFolder, DatedFolderIsNewEveryTime) {
  testutil::TempDir dir;
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so 126 and 2 stand for March 2026, as the
  // expected name shows.
  t.tm_year = 126;
  t.tm_mon = 2;
  t.tm_mday = 4;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  EXPECT_EQ(backup::DatedName(t), "20260304-090507");
  // The first takes the name; two more in the same second get -2 and -3, and
  // a file left in the first is untouched.
  const std::string first = backup::CreateBackupFolder(dir.path() + "/", t);
  EXPECT_EQ(first, dir.file("20260304-090507"));
  testutil::WriteText(first + "/0001.ddf", "kept");
  EXPECT_EQ(backup::CreateBackupFolder(dir.path(), t), dir.file("20260304-090507-2"));
  EXPECT_EQ(backup::CreateBackupFolder(dir.path(), t), dir.file("20260304-090507-3"));
  EXPECT_EQ(testutil::ReadText(first + "/0001.ddf"), "kept");
  // Missing parent folders are not created; the empty string reports the failure.
  EXPECT_EQ(backup::CreateBackupFolder(dir.file("missing/deeper"), t), "");
  EXPECT_EQ(backup::EntryFileName(3), "0003.ddf");
  // Four digits are a minimum width, not a limit: 12345 keeps all five.
  EXPECT_EQ(backup::EntryFileName(12345), "12345.ddf");
}

TEST(BackupFolder, BackupIniNamesTheCameras) {
  testutil::TempDir dir;
  // Control characters are dropped because a line break inside a name would start a new line in
  // the file, where the rest could read as a key or section. Brackets within a name stay.
  ASSERT_TRUE(backup::WriteBackupIni(dir.path(), {"Entrance", "Lob\nby\x01", "Park\r[ing]"}));
  EXPECT_EQ(testutil::ReadText(dir.file("Backup.ini")),
            "[Camera]\r\nNumber=3\r\n[CamName]\r\nCam00=Entrance\r\nCam01=Lobby\r\nCam02=Park[ing]\r\n");
  EXPECT_FALSE(backup::WriteBackupIni(dir.file("missing"), {"A"}));
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}
