#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/FileReplace.h"
#include "support/TestUtil.h"

namespace {

unsigned Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

size_t FilesIn(const std::string& folder) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.is_regular_file() ? 1 : 0;
  return n;
}

// An exact mode holds whatever the process's mask says; the default follows
// the mask as a plain new file does.
TEST(FileReplace, ExactModeAndTheMaskDefault) {
  testutil::TempDir dir;
  const mode_t old = ::umask(077);
  EXPECT_TRUE(plat::ReplaceFileContents(dir.file("shared"), "abc", 3, 0644));
  EXPECT_TRUE(plat::ReplaceFileContents(dir.file("masked"), "abc", 3));
  ::umask(022);
  EXPECT_TRUE(plat::ReplaceFileContents(dir.file("owner"), "abc", 3, 0600));
  EXPECT_TRUE(plat::ReplaceFileContents(dir.file("plain"), "", 0));
  ::umask(old);
  EXPECT_EQ(Mode(dir.file("shared")), 0644u);
  EXPECT_EQ(Mode(dir.file("masked")), 0600u);
  EXPECT_EQ(Mode(dir.file("owner")), 0600u);
  EXPECT_EQ(Mode(dir.file("plain")), 0644u);
  EXPECT_EQ(testutil::ReadText(dir.file("owner")), "abc");
  EXPECT_EQ(testutil::ReadText(dir.file("plain")), "");
}

// A replace takes the new contents and mode whole; a write that cannot
// happen leaves the old file and no temporary file.
TEST(FileReplace, ReplacesWholeOrNotAtAll) {
  testutil::TempDir dir;
  const std::string path = dir.file("pass.pqd");
  ASSERT_TRUE(plat::ReplaceFileContents(path, "old contents", 12, 0644));
  ASSERT_TRUE(plat::ReplaceFileContents(path, "new", 3, 0600));
  EXPECT_EQ(testutil::ReadText(path), "new");
  EXPECT_EQ(Mode(path), 0600u);
  EXPECT_EQ(FilesIn(dir.path()), 1u);
  EXPECT_FALSE(plat::ReplaceFileContents(dir.file("missing/folder/x"), "abc", 3, 0600));
  EXPECT_EQ(FilesIn(dir.path()), 1u);
  EXPECT_EQ(testutil::ReadText(path), "new");
}

}  // namespace
