/*
 * Checks how a typed file name becomes the path a snapshot is saved under. PlanSave looks at the
 * folder on disk, so the tests work in a temporary folder and create files between calls to change
 * the next answer. A plan carries either a refusal or a format and target, plus a flag for the
 * placeholder name, whose real name is made later. FreePath is checked for the same rule that an
 * existing file is not chosen.
 */
#include "video/image/SnapshotNaming.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TestUtil.h"

using namespace snapshot;

namespace {
// The temporary stream is closed at the end of the statement, so the file is on disk before the
// next plan counts the folder.
void Touch(const std::string& path) { std::ofstream(path) << "x"; }
}  // namespace

TEST(SnapshotNaming, TypedNameIsNumberedByRecountingTheFolder) {
  testutil::TempDir dir;
  const std::string folder = dir.path() + "/";
  for (const char* expected : {"snap_00.bmp", "snap_01.bmp", "snap_02.bmp"}) {
    const SavePlan p = PlanSave(folder + "snap.bmp");
    ASSERT_EQ(p.refusal, SaveRefusal::None);
    EXPECT_EQ(p.format, SaveFormat::Bmp);
    EXPECT_FALSE(p.placeholder);
    EXPECT_EQ(p.target, folder + expected);
    Touch(p.target);
  }
  // Other names, folders and files that begin otherwise are not counted.
  Touch(folder + "snapshot_00.bmp");
  std::filesystem::create_directory(folder + "snap_dir");
  // The count covers the typed name with either extension: three .bmp files make the first .jpg
  // number 03.
  EXPECT_EQ(PlanSave(folder + "snap.jpg").target, folder + "snap_03.jpg");
  EXPECT_EQ(PlanSave(folder + "other.jpeg").target, folder + "other_00.jpeg");
}

TEST(SnapshotNaming, AnExistingFileIsNeverChosen) {
  testutil::TempDir dir;
  const std::string folder = dir.path() + "/";
  // A gap in earlier numbering: one file counted, and it is number 01.
  Touch(folder + "snap_01.bmp");
  // The count of one proposes snap_01, which is taken, so the number moves on to 02.
  EXPECT_EQ(PlanSave(folder + "snap.bmp").target, folder + "snap_02.bmp");
  // A typed name with an underscore never matches its own count.
  Touch(folder + "my_pic_00.bmp");
  EXPECT_EQ(PlanSave(folder + "my_pic.bmp").target, folder + "my_pic_01.bmp");

  Touch(folder + "a.bmp");
  // FreePath adds a number only when the plain name is taken.
  EXPECT_EQ(FreePath(folder + "a.bmp"), folder + "a_00.bmp");
  EXPECT_EQ(FreePath(folder + "b.bmp"), folder + "b.bmp");
}

// Extensions must be in lower case. A name is refused when its path contains two dots in a row, as
// in "..bmp", or when nothing stands before the extension.
TEST(SnapshotNaming, ExtensionsAndNamesThatAreRefused) {
  struct Case {
    const char* file;
    SaveRefusal refusal;
  } cases[] = {
      {"/tmp/x/SNAP.BMP", SaveRefusal::Extension}, {"/tmp/x/snap.Jpg", SaveRefusal::Extension},
      {"/tmp/x/snap.png", SaveRefusal::Extension}, {"/tmp/x/snap", SaveRefusal::Extension},
      {"/tmp/x/../y/snap.bmp", SaveRefusal::Name}, {"../snap.bmp", SaveRefusal::Name},
      {"/tmp/x/..bmp", SaveRefusal::Name},         {"/tmp/x/.bmp", SaveRefusal::Name},
  };
  for (const Case& c : cases) EXPECT_EQ(PlanSave(c.file).refusal, c.refusal) << c.file;
}

TEST(SnapshotNaming, PlaceholderLeavesTheNameToTheWriterAndUnsafeCharactersAreReplaced) {
  testutil::TempDir dir;
  const std::string folder = dir.path() + "/";
  SavePlan p = PlanSave(folder + "DvrName_CamName_Date_Time.bmp");
  EXPECT_TRUE(p.placeholder);
  // For BMP the extension is dropped from the target; the two JPEG forms keep theirs, and no
  // number is added to any of the three.
  EXPECT_EQ(p.target, folder + "DvrName_CamName_Date_Time");
  p = PlanSave(folder + "DvrName_CamName_Date_Time.jpg");
  EXPECT_EQ(p.format, SaveFormat::Jpg);
  EXPECT_EQ(p.target, folder + "DvrName_CamName_Date_Time.jpg");
  p = PlanSave(folder + "DvrName_CamName_Date_Time.jpeg");
  EXPECT_EQ(p.format, SaveFormat::Jpeg);
  EXPECT_EQ(p.target, folder + "DvrName_CamName_Date_Time.jpeg");

  p = PlanSave(folder + "a:b?*\"<>|\\c.jpg");
  ASSERT_EQ(p.refusal, SaveRefusal::None);
  // Each refused character becomes one underscore: the colon gives one, and the seven between b
  // and c give seven. The number is added afterwards.
  EXPECT_EQ(p.target, folder + "a_b_______c_00.jpg");
}
