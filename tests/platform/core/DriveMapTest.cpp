/*
 * Checks how Windows-style drive paths are normalized, mapped to host paths below a root folder,
 * and then used to copy, delete and list files there. The mapping tests build a fresh Drive,
 * prepare files directly through host paths from At, call the map with Windows paths, and look at
 * the host files again to see what really changed. Link tests add a second temporary folder that
 * must survive untouched. The last tests cover the default root taken from environment variables
 * and the file replacement helper, neither of which needs a Drive.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/DriveMap.h"
#include "platform/FileReplace.h"
#include "support/TestUtil.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// A root with C/WINDOWS/system32 and C/LXDVR/Lang.
struct Drive {
  // Members initialize in declaration order: root is built from dir, and map from root, so these
  // three must stay in this order.
  testutil::TempDir dir;
  std::string root = dir.path() + "/root";
  DriveMap map{root};
  Drive() {
    fs::create_directories(root + "/C/WINDOWS/system32");
    fs::create_directories(root + "/C/LXDVR/Lang");
  }
  // Takes a path with forward slashes relative to the root, drive letter first and without its
  // colon, such as "C/WINDOWS".
  std::string At(const std::string& rel) const { return root + "/" + rel; }
};

// Looks at the owner's write bit only. A path that does not exist yields false, because its
// permissions come back as perms::unknown, which has that bit set.
bool ReadOnly(const std::string& path) {
  return (fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none;
}

// Clears all three write bits and leaves the read and execute bits as they were.
void MakeReadOnly(const std::string& path) {
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

}  // namespace

TEST(DriveMap, NormalizesWindowsPaths) {
  struct Case {
    const char* in;
    const char* out;  // nullptr: not a drive path
  } cases[] = {
      {"C:\\a\\b", "C:\\a\\b"},
      {"c:/a/./b\\..\\c\\", "C:\\a\\c"},
      {"C:\\", "C:\\"},
      {"C:\\..\\..\\x", "C:\\x"},
      {"C:\\a\\..\\..", "C:\\"},
      {"d:\\Data\\\\x", "D:\\Data\\x"},
      {"C:", nullptr},
      {"C:name", nullptr},
      {"\\\\server\\share", nullptr},
      {"/etc/passwd", nullptr},
      {"relative\\x", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    std::string out;
    // The second row shows most rules at once: "c:/a/./b\..\c\" gets an upper-case letter and
    // backslashes, loses ".", lets ".." cancel b, and drops the trailing separator, giving
    // "C:\a\c".
    EXPECT_EQ(DriveMap::Normalize(c.in, &out), c.out != nullptr) << c.in;
    if (c.out) {
      EXPECT_EQ(out, c.out) << c.in;
    }
  }
  // The ".." cancels "windows", so the path is judged after normalizing, not by its spelling.
  EXPECT_TRUE(DriveMap::IsDriveRoot("c:\\windows\\.."));
  EXPECT_FALSE(DriveMap::IsDriveRoot("C:\\WINDOWS"));
}

TEST(DriveMap, MapsBelowTheRootMatchingExistingNamesWithoutCase) {
  Drive d;
  // LXDVR and Lang exist and take their spelling from the disk; new.ini does not exist, so it
  // keeps the spelling given.
  EXPECT_EQ(d.map.Local("C:\\LxDVR\\lang\\new.ini"), d.At("C/LXDVR/Lang/new.ini"));
  EXPECT_EQ(d.map.Local("c:\\windows\\SYSTEM32"), d.At("C/WINDOWS/system32"));
  EXPECT_EQ(d.map.Local("C:\\..\\..\\WINDOWS"), d.At("C/WINDOWS"));
  EXPECT_EQ(d.map.Local("C:\\New\\Sub"), d.At("C/New/Sub"));
  EXPECT_EQ(d.map.Local("\\\\server\\share\\x"), "");
  EXPECT_EQ(d.map.Local("/tmp"), "");
  // An empty root maps nothing, even for a valid drive path.
  EXPECT_EQ(DriveMap("").Local("C:\\x"), "");
  EXPECT_EQ(DriveMap::WindowsFolder(), "C:\\WINDOWS");
  EXPECT_EQ(DriveMap::SystemFolder(), "C:\\WINDOWS\\system32");
}

TEST(DriveMap, LinksOutOfTheDriveAreNotFollowed) {
  Drive d;
  testutil::TempDir outside;
  testutil::WriteText(outside.file("keep.txt"), "x");
  fs::create_directory_symlink(outside.path(), d.At("C/Out"));
  fs::create_directory_symlink(d.At("C/WINDOWS"), d.At("C/In"));
  // Here the drive folder itself is the link, so the check has to cover the first component below
  // the root too.
  fs::create_directory_symlink(outside.path(), d.At("D"));

  EXPECT_EQ(d.map.Local("C:\\Out"), "");
  EXPECT_EQ(d.map.Local("C:\\Out\\keep.txt"), "");
  EXPECT_EQ(d.map.Local("D:\\keep.txt"), "");
  EXPECT_FALSE(d.map.DeleteTree("C:\\Out"));
  // The link is named in another case, so matching without case must not get around the link
  // check.
  EXPECT_FALSE(d.map.DeleteFile("C:\\out\\keep.txt"));
  EXPECT_TRUE(fs::exists(outside.file("keep.txt")));

  // A link that stays inside works; deleting it removes the link only.
  EXPECT_EQ(d.map.Local("C:\\in\\system32"), d.At("C/In/system32"));
  // The two paths share no prefix as text; the answer is true only because In is resolved to
  // WINDOWS.
  EXPECT_TRUE(d.map.IsSameOrInside("C:\\In\\system32", "C:\\WINDOWS"));
  EXPECT_TRUE(d.map.DeleteTree("C:\\In"));
  EXPECT_FALSE(fs::exists(d.At("C/In")));
  EXPECT_TRUE(fs::is_directory(d.At("C/WINDOWS/system32")));
}

TEST(DriveMap, ReadOnlyFilesNeedNormalAttributesFirst) {
  Drive d;
  testutil::WriteText(d.At("C/WINDOWS/old.ini"), "old");
  testutil::WriteText(d.At("C/LXDVR/new.ini"), "new");
  MakeReadOnly(d.At("C/WINDOWS/old.ini"));
  ASSERT_TRUE(d.map.IsReadOnly("C:\\windows\\OLD.INI"));

  EXPECT_FALSE(d.map.CopyFile("C:\\LXDVR\\new.ini", "C:\\WINDOWS\\old.ini"));
  EXPECT_FALSE(d.map.DeleteFile("C:\\WINDOWS\\old.ini"));
  // Both refused calls must leave the contents alone, so this runs before the attributes are
  // reset.
  EXPECT_EQ(testutil::ReadText(d.At("C/WINDOWS/old.ini")), "old");

  EXPECT_TRUE(d.map.SetNormalAttributes("C:\\WINDOWS\\old.ini"));
  EXPECT_TRUE(d.map.CopyFile("C:\\LXDVR\\new.ini", "C:\\WINDOWS\\old.ini"));
  EXPECT_EQ(testutil::ReadText(d.At("C/WINDOWS/old.ini")), "new");
  EXPECT_TRUE(d.map.DeleteFile("C:\\WINDOWS\\old.ini"));
  // The file went with the previous call, so deleting a missing file reports failure.
  EXPECT_FALSE(d.map.DeleteFile("C:\\WINDOWS\\old.ini"));
  EXPECT_FALSE(d.map.DeleteFile("C:\\WINDOWS"));  // a folder is no file
}

TEST(DriveMap, CopyKeepsTheOldFileWhenItCannotCopy) {
  Drive d;
  testutil::WriteText(d.At("C/WINDOWS/znlang.ini"), "old");
  EXPECT_FALSE(d.map.CopyFile("C:\\LXDVR\\missing.ini", "C:\\WINDOWS\\znlang.ini"));
  EXPECT_FALSE(d.map.CopyFile("C:\\LXDVR\\Lang", "C:\\WINDOWS\\znlang.ini"));  // a folder
  EXPECT_FALSE(d.map.CopyFile("C:\\WINDOWS\\znlang.ini", "C:\\NoFolder\\x.ini"));
  EXPECT_EQ(testutil::ReadText(d.At("C/WINDOWS/znlang.ini")), "old");
  // The two entries are system32, made by Drive, and znlang.ini.
  EXPECT_EQ(d.map.List("C:\\WINDOWS").size(), 2u);  // no temporary file left

  // The copy takes the source's read-only bit, as Windows copies attributes.
  testutil::WriteText(d.At("C/LXDVR/ro.sys"), "sys");
  MakeReadOnly(d.At("C/LXDVR/ro.sys"));
  EXPECT_TRUE(d.map.CopyFile("C:\\LXDVR\\ro.sys", "C:\\WINDOWS\\ro.sys"));
  EXPECT_TRUE(ReadOnly(d.At("C/WINDOWS/ro.sys")));
}

TEST(DriveMap, FoldersAndTrees) {
  Drive d;
  testutil::WriteText(d.At("C/LXDVR/Lang/a.ini"), "a");
  EXPECT_FALSE(d.map.RemoveFolder("C:\\LXDVR"));  // not empty
  // Each ".." removes one folder, so this names C:\WINDOWS\system32, which is empty and can go.
  EXPECT_TRUE(d.map.RemoveFolder("C:\\LXDVR\\Lang\\..\\..\\WINDOWS\\system32"));
  EXPECT_TRUE(d.map.DeleteTree("C:\\lxdvr"));
  EXPECT_FALSE(fs::exists(d.At("C/LXDVR")));
  // The tree is already gone, and a missing tree counts as failure.
  EXPECT_FALSE(d.map.DeleteTree("C:\\LXDVR"));
  EXPECT_TRUE(fs::exists(d.At("C/WINDOWS")));
}

TEST(DriveMap, DefaultRootFromTheEnvironment) {
  setenv("DVR_SETUP_ROOT", "/some/root", 1);
  EXPECT_EQ(DriveMap::DefaultRoot(), "/some/root");
  // Cleared first so that the next lookup falls through to XDG_DATA_HOME, where a subfolder is
  // appended; the setup root above is used as it stands.
  unsetenv("DVR_SETUP_ROOT");
  setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(DriveMap::DefaultRoot(), "/data/dvrclient/drive");
  unsetenv("XDG_DATA_HOME");
}

TEST(FileReplace, CopyReplacesWholeOrNotAtAll) {
  testutil::TempDir dir;
  testutil::WriteText(dir.file("to"), "old");
  EXPECT_FALSE(CopyFileReplacing(dir.file("missing"), dir.file("to")));
  EXPECT_EQ(testutil::ReadText(dir.file("to")), "old");
  testutil::WriteText(dir.file("from"), std::string(100000, 'n'));
  EXPECT_TRUE(CopyFileReplacing(dir.file("from"), dir.file("to")));
  EXPECT_EQ(testutil::ReadText(dir.file("to")), std::string(100000, 'n'));
  // Only "from" and "to" may remain; a leftover temporary file would make the count 3.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}
