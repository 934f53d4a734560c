/*
 * Checks the values behind the KW alarm, schedule and sensor pages and the pop-up choices by
 * loading files, editing and saving them. The golden tests copy hand-written files into a
 * temporary folder, run the three forms over them in page order and compare the result byte for
 * byte with expected files. The schedule tests build small files whose counts, day groups or
 * blocks do not fit the grid, and check that they stay as read until someone edits them. The
 * remaining tests cover captions, bit masks, value tables and the files that the simulator writes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config/core/kw/KwSimFilesTestUtil.h"
#include "config/core/kw/KwAlarmForm.h"
#include "config/core/kw/KwCheckChoice.h"
#include "config/core/kw/KwProfileHelpers.h"
#include "config/core/kw/KwScheduleForm.h"
#include "config/core/kw/KwSensorForm.h"
#include "config/core/schedule/GroupScheduleRuns.h"
#include "platform/PrivateProfile.h"
#include "protocol/KwConfigFiles.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"

namespace fs = std::filesystem;
using namespace kw;

namespace {

// Without DVR_SOURCE_DIR the path is relative to the working directory, so the tests then have to
// be run from the top of the source tree.
std::string DataDir() {
  const char* src = std::getenv("DVR_SOURCE_DIR");
  return std::string(src ? src : ".") + "/tests/config/core/kw/data";
}

// The order matters: the expected folders in the golden test's case table are matched to these
// names by position.
const char* const kFiles[] = {"KWDVRConfig.ini", "KWDVRCam01.ini", "KWDVRCam02.ini"};

// Gives the text that a profile file holds for a packed struct, so a test can write it into a file
// or compare it with what was saved.
template <size_t N>
std::string StructText(const std::array<uint8_t, N>& bytes) {
  return plat::ProfileStructText(bytes.data(), static_cast<UINT>(N));
}
// Start and stop are minutes of the day kept in signed 16 bits, so the tests can also store times
// such as -200 or 1500.
std::string BlockText(int mode, int start, int stop) {
  ScheduleBlock b;
  b.mode = static_cast<uint8_t>(mode);
  b.start = static_cast<int16_t>(start);
  b.stop = static_cast<int16_t>(stop);
  return StructText(b.Pack());
}
// The counts are one number of blocks per day, Sunday first and the holiday last.
std::string CountText(std::array<uint32_t, kDays> counts) {
  ScheduleNum n;
  n.count = counts;
  return StructText(n.Pack());
}

// The golden input files (KWDVRConfig.ini, an enabled camera 1 and a disabled
// camera 2; cameras 0 and 3-15 have no file) in a folder of their own.
class KwGolden : public ::testing::Test {
 protected:
  void SetUp() override { CopyIn(); }
  // Overwriting lets a test call this again to get the input back after a save has changed the
  // copies.
  void CopyIn() {
    for (const char* f : kFiles)
      fs::copy_file(DataDir() + "/in/" + f, dir.file(f), fs::copy_options::overwrite_existing);
  }
  std::string File(const char* name) const { return dir.file(name); }
  // Compares a saved file with its expected text; a mismatch leaves the file
  // in the test output folder.
  void ExpectFile(const std::string& what, const char* sub, const char* name) {
    // The comparison is of whole texts, so a changed line ending, space or key order is a mismatch
    // too. EXPECT lets the other files still be compared after one differs.
    const std::string got = testutil::ReadText(File(name));
    const std::string want = testutil::ReadText(DataDir() + "/" + sub + "/" + name);
    EXPECT_EQ(got, want) << what << ": " << name << " (as " << sub << ")";
    if (got != want) testutil::WriteText(testutil::OutputDir() + "/kw-" + what + "-" + name, got);
  }
  testutil::TempDir dir;
};

// What the schedule page's grid does with a row: shows it in 12 cells,
// paints cells first..last with a mode and reads the row back.
void Paint(KwRow& row, int first, int last, int mode) {
  uint32_t cells[12] = {};
  sched::RunsToRowExclusive(cells, 12, row.starts.data(), row.stops.data(), row.modes.data(), row.count);
  for (int c = first; c <= last; ++c) cells[c] = static_cast<uint32_t>(mode);
  // The runs go into a new row that replaces the old one whole, so no block of the longer old row
  // is left behind.
  KwRow out;
  out.count = sched::RowToRunsExclusive(cells, 12, out.starts.data(), out.stops.data(), out.modes.data(), 12);
  row = out;
}

// The pages that write KWDVRConfig.ini, in the page bar's order, each saving
// (and committing) before the next one loads its batch.
struct KwPages {
  KwAlarmForm alarm;
  KwScheduleForm schedule;
  KwSensorForm sensor;
  void Load(const std::string& folder) {
    alarm.Load(folder);
    schedule.Load(folder);
    sensor.Load(folder);
  }
  bool Save(const std::string& folder, bool allCameras) {
    // The results are joined with &= and not with &&, so a page that fails does not keep the later
    // ones from saving.
    bool ok = alarm.Save(folder);
    ok &= schedule.Save(folder, allCameras);
    ok &= sensor.Save(folder);
    return ok;
  }
};

// Saves against files written by hand (comments, blank lines, " = ", mixed
// case, unknown sections, LF endings): only what the edit changed differs,
// every other byte stays.
TEST_F(KwGolden, SavesChangeOnlyWhatThePagesWrite) {
  struct Case {
    const char* what;
    std::function<void(KwScheduleForm&)> edit;
    bool allCameras;
    const char* expected[3];  // folder of the expected file, one per kFiles
  } cases[] = {
      // Nothing edited: every byte as read. Alarm00's and Sensor00's types
      // stay out of the other sections, no DayinGroup is added, Tuesday keeps
      // its blocks unlike Monday's and the holiday its own unlike Sunday's,
      // the disabled camera keeps its counts.
      {"noedit", [](KwScheduleForm&) {}, false, {"in", "in", "in"}},
      // WEEKDAY painted: Monday to Friday take the row, the other days stay.
      {"drag",
       [](KwScheduleForm& s) {
         // The row is edited as a copy and handed back with SetRow, which is what marks the camera
         // as edited.
         KwRow row = s.Row(1, 0);
         Paint(row, 0, 1, 2);  // WEEKDAY 00:00-04:00 SENSOR
         s.SetRow(1, 0, row);
       },
       false,
       {"in", "drag", "in"}},
      // Sunday joins WEEKEND: DayinGroup is written, Sunday takes Saturday's
      // blocks, its count stays 1.
      {"weekend",
       [](KwScheduleForm& s) {
         std::array<bool, kDays> days = s.DaysOf(1);
         days[0] = true;  // Sunday
         // The empty name keeps the group's name, so only the days change.
         s.SetGroup(1, "", days);
       },
       false,
       {"weekend", "weekend", "in"}},
      {"reset", [](KwScheduleForm& s) { s.Reset(); }, false, {"in", "reset", "in"}},
      {"allcameras",
       [](KwScheduleForm& s) {
         KwRow row;
         Paint(row, 4, 8, 16);  // WEEKDAY 08:00-18:00 NORMAL
         // The row goes into the ALL CAMERAS slot and not into a camera. This is the one case that
         // saves with allCameras set.
         s.SetRow(KwScheduleForm::kAllCameras, 0, row);
       },
       true,
       {"in", "allcameras", "in"}},
  };
  for (const Case& c : cases) {
    // Each case starts again from the input files, since the case before has saved over them.
    CopyIn();
    KwPages pages;
    pages.Load(dir.path());
    c.edit(pages.schedule);
    ASSERT_TRUE(pages.Save(dir.path(), c.allCameras)) << c.what;
    for (int i = 0; i < 3; ++i) ExpectFile(c.what, c.expected[i], kFiles[i]);
    // These cameras have no input file, and no edit, not even the one for all cameras, may create
    // one.
    for (int cam : {0, 3, 15})
      EXPECT_FALSE(fs::exists(CameraFilePath(dir.path(), cam))) << c.what << ": camera file " << cam << " made up";
  }
}

// A group's row shows the blocks of its first day in the order Sunday, Monday to Saturday,
// holiday. The default grouping has Monday to Friday in group 0 and Sunday with the holiday in
// group 2, so those rows come from Monday and from Sunday.
TEST_F(KwGolden, ScheduleLoadsTheFirstDayOfEachGroup) {
  KwScheduleForm s;
  s.Load(dir.path());
  EXPECT_EQ(s.FirstEnabled(), 1);
  EXPECT_FALSE(s.Enabled(0)) << "no file";
  EXPECT_FALSE(s.Enabled(2)) << "Enable=0";
  EXPECT_EQ(s.DaysOf(0), (std::array<bool, kDays>{false, true, true, true, true, true, false, false}))
      << "no DayinGroup: the default grouping";
  EXPECT_EQ(s.DaysOf(2), (std::array<bool, kDays>{true, false, false, false, false, false, false, true}));
  EXPECT_EQ(s.GroupName(1), "WEEKEND");
  const KwRow& weekday = s.Row(1, 0);
  ASSERT_EQ(weekday.count, 4) << "Monday's blocks, not Tuesday's";
  EXPECT_EQ(weekday.starts[0], 30);
  EXPECT_EQ(weekday.stops[0], 100);
  EXPECT_EQ(weekday.stops[3], 1440);
  ASSERT_EQ(s.Row(1, 2).count, 1) << "Sunday's, not the holiday's";
  EXPECT_EQ(s.Row(1, 2).stops[0], 1439);
  EXPECT_EQ(s.Row(2, 0).count, 0) << "a disabled camera's blocks are not read";
}

// Each form needs something to write here, because the failure has to come from the write itself.
TEST_F(KwGolden, FailedOrMissingFilesFailTheSave) {
  KwPages pages;
  pages.Load(dir.path());
  // Each page has a value to write.
  pages.alarm.SetName(0, "Horn");
  pages.sensor.SetName(0, "Gate");
  // The days are passed back as they are, so the new name is the only change.
  pages.schedule.SetGroup(2, "HOLIDAYS", pages.schedule.DaysOf(2));
  // The file goes away between load and save. A save must report this and must not start a new
  // file that would hold only the edited keys.
  fs::remove(File("KWDVRConfig.ini"));
  EXPECT_FALSE(pages.alarm.Save(dir.path()));
  EXPECT_FALSE(pages.sensor.Save(dir.path()));
  EXPECT_FALSE(pages.schedule.Save(dir.path(), false));
  EXPECT_FALSE(fs::exists(File("KWDVRConfig.ini"))) << "never made";

  // A folder of that name makes the path exist while it cannot be opened as a file, which tests a
  // failure other than a missing file.
  fs::create_directory(File("KWDVRConfig.ini"));  // there, but neither readable nor writable
  EXPECT_FALSE(pages.alarm.Save(dir.path()));
  EXPECT_FALSE(pages.sensor.Save(dir.path()));
  EXPECT_FALSE(pages.schedule.Save(dir.path(), false));
}

// The KW files are named as the set spells them; a stale or hand-made file
// of the other spelling is never split from them.
TEST(KwFileNames, BothSpellingsAndOnlyLowerCase) {
  testutil::TempDir dir;
  testutil::WriteText(dir.file("KWDVRConfig.ini"), "[Alarm00]\nName=Upper\nType=0\nDuration=5\n");
  testutil::WriteText(dir.file("kwdvrconfig.ini"), "[Alarm00]\nName=Lower\nType=0\nDuration=5\n");
  KwAlarmForm a;
  a.Load(dir.path());
  EXPECT_EQ(a.Name(0), "Upper");
  a.SetName(0, "Edited");
  ASSERT_TRUE(a.Save(dir.path()));
  EXPECT_EQ(plat::ReadProfileString(kw::AlarmSection(0), kw::key::kName, "", dir.file("KWDVRConfig.ini")), "Edited");
  // The other file must not change by a byte; otherwise the edit would be spread over two files.
  EXPECT_EQ(testutil::ReadText(dir.file("kwdvrconfig.ini")), "[Alarm00]\nName=Lower\nType=0\nDuration=5\n");

  testutil::TempDir only;
  testutil::WriteText(only.file("kwdvrconfig.ini"), "[Alarm00]\nName=Lower\nType=0\nDuration=5\n");
  KwAlarmForm b;
  b.Load(only.path());
  EXPECT_EQ(b.Name(0), "Lower");
  b.SetName(0, "Edited");
  ASSERT_TRUE(b.Save(only.path()));
  EXPECT_FALSE(fs::exists(only.file("KWDVRConfig.ini"))) << "the lower-case file is edited in place";
  EXPECT_EQ(plat::ReadProfileString(kw::AlarmSection(0), kw::key::kName, "", only.file("kwdvrconfig.ini")), "Edited");
  // The path is built in the usual spelling even where only the lower-case file exists, so
  // matching the other spelling is not done by this function.
  EXPECT_EQ(ConfigFilePath(only.path()), only.path() + "/KWDVRConfig.ini");
}

// ---- schedule: what the files may hold --------------------------------------

// A folder with KWDVRConfig.ini and camera 0's file from lines of text.
struct ScheduleFiles {
  testutil::TempDir dir;
  ScheduleFiles(const std::string& config, const std::string& camera) {
    testutil::WriteText(dir.file("KWDVRConfig.ini"), config);
    testutil::WriteText(dir.file("KWDVRCam00.ini"), "[General]\nEnable=1\n" + camera);
  }
  std::string Camera() const { return testutil::ReadText(dir.file("KWDVRCam00.ini")); }
};

// Each block is given as mode, start, stop. The keys are those of camera 0 and day 1, numbered
// from 0 in the order given.
std::string MondayBlocks(const std::vector<std::array<int, 3>>& blocks) {
  std::string s = "[Mon]\n";
  for (size_t k = 0; k < blocks.size(); ++k)
    s += ScheduleBlockKey(0, 1, static_cast<int>(k)) + "=" + BlockText(blocks[k][0], blocks[k][1], blocks[k][2]) + "\n";
  return s;
}

// A row holds 12 blocks, so a count of 13 is the smallest that cannot be shown whole. Such a
// camera is marked as kept: an unedited save leaves its file alone, because writing only the
// blocks shown would lose the others.
TEST(KwScheduleBadInput, CountsThatCannotBeShownKeepTheCamerasKeys) {
  const std::vector<std::array<int, 3>> thirteen = [] {
    std::vector<std::array<int, 3>> b;
    // The last of the 13 blocks runs from 1200 to 1250, so all of them lie within the day and only
    // their number is out of range.
    for (int k = 0; k < 13; ++k) b.push_back({16, 100 * k, 100 * k + 50});
    return b;
  }();
  // Only Monday in a group, so no other day takes Monday's blocks.
  DayinGroup onlyMonday;
  // A group of -1 means that the day belongs to no row. Monday alone is in row 0.
  onlyMonday.group = {-1, 0, -1, -1, -1, -1, -1, -1};
  const std::string config = "[Schedule]\nDayinGroup=" + StructText(onlyMonday.Pack()) + "\n";
  struct Case {
    const char* what;
    std::string num;
    int shown;  // Monday's blocks shown
  } cases[] = {
      {"count 13", CountText({0, 13, 0, 0, 0, 0, 0, 0}), 12},
      {"four billion", CountText({0, 0xFFFFFFFFu, 0, 0, 0, 0, 0, 0}), 12},
      {"four billion on a day nobody shows", CountText({0xFFFFFFFFu, 2, 0, 0, 0, 0, 0, 0}), 2},
      {"bad checksum", CountText({0, 13, 0, 0, 0, 0, 0, 0}).substr(0, 64) + "00", 0},
      {"no count table", "", 0},
  };
  for (const Case& c : cases) {
    const std::string camera =
        (c.num.empty() ? std::string() : "[Schedule]\nScheduleNum00=" + c.num + "\n") + MondayBlocks(thirteen);
    ScheduleFiles files(config, camera);
    KwScheduleForm s;
    const auto t0 = std::chrono::steady_clock::now();
    s.Load(files.dir.path());
    // The count comes from the file, so reading one key per counted block would run four billion
    // times. The time limit catches a loop that is not held to what a row can take.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2)) << c.what;
    EXPECT_TRUE(s.Kept(0)) << c.what;
    EXPECT_EQ(s.Row(0, 0).count, c.shown) << c.what;
    ASSERT_TRUE(s.Save(files.dir.path(), false)) << c.what;
    EXPECT_EQ(files.Camera(), "[General]\nEnable=1\n" + camera) << c.what << ": unedited, kept as it is";

    KwRow row = s.Row(0, 0);
    // Painting cell 11 makes the row an edit, and from then on the camera is written even though
    // it was marked as kept.
    Paint(row, 11, 11, 4);
    s.SetRow(0, 0, row);
    ASSERT_TRUE(s.Save(files.dir.path(), false)) << c.what;
    ScheduleNum saved;
    std::array<uint8_t, ScheduleNum::kSize> bytes{};
    // The read fails unless size and checksum match, so this also shows that a damaged or missing
    // count table was replaced by a valid one.
    ASSERT_TRUE(plat::GetPrivateProfileStruct(kw::key::kSchedule, kw::ScheduleNumKey(0).c_str(), bytes.data(), 32,
                                              files.dir.file("KWDVRCam00.ini")))
        << c.what;
    saved = ScheduleNum::Unpack(bytes);
    // The count written must be that of the painted row. With the old 13 still there, a reader
    // would pick up blocks that are no longer part of the schedule.
    EXPECT_EQ(saved.count[1], static_cast<uint32_t>(row.count)) << c.what << ": edited, written";
  }
}

// Only groups 0 to 2 have a row. Days with the group 5 or -7 are shown nowhere, and a save must
// leave their group numbers, counts and blocks as they were.
TEST(KwScheduleBadInput, DayGroupsOutsideTheRows) {
  DayinGroup groups;
  groups.group = {2, 0, 0, 5, 0, 0, 1, -7};  // Wednesday 5, holiday -7
  const std::string config = "[Schedule]\nDayinGroup=" + StructText(groups.Pack()) + "\n";
  const std::string camera = "[Schedule]\nScheduleNum00=" + CountText({0, 1, 1, 3, 1, 1, 0, 2}) + "\n" +
                             MondayBlocks({{16, 0, 1440}}) + "[Wed]\n" + ScheduleBlockKey(0, 3, 0) + "=" +
                             BlockText(4, 0, 120) + "\n";
  ScheduleFiles files(config, camera);
  KwScheduleForm s;
  s.Load(files.dir.path());
  // ShownGroup turns the stored 5 into -1 for display, while the stored number itself is kept for
  // the save below.
  EXPECT_EQ(s.ShownGroup(3), -1);
  for (int g = 0; g < kGroups; ++g) {
    EXPECT_FALSE(s.DaysOf(g)[3]) << "group " << g;
    EXPECT_FALSE(s.DaysOf(g)[7]) << "group " << g;
  }
  ASSERT_TRUE(s.Save(files.dir.path(), false));
  EXPECT_EQ(plat::ReadProfileString(kw::key::kSchedule, kw::key::kDayinGroup, "", files.dir.file("KWDVRConfig.ini")),
            StructText(groups.Pack()))
      << "written back as read";
  std::array<uint8_t, 32> bytes{};
  ASSERT_TRUE(plat::GetPrivateProfileStruct(kw::key::kSchedule, kw::ScheduleNumKey(0).c_str(), bytes.data(), 32,
                                            files.dir.file("KWDVRCam00.ini")));
  // Tuesday, Thursday and Friday share Monday's row and its one block. Wednesday keeps 3 and the
  // holiday keeps 2, since no row speaks for them.
  EXPECT_EQ(ScheduleNum::Unpack(bytes).count, (std::array<uint32_t, kDays>{0, 1, 1, 3, 1, 1, 0, 2}))
      << "the days outside the groups keep their counts";
  EXPECT_EQ(plat::ReadProfileString(kw::DaySection(3), ScheduleBlockKey(0, 3, 0), "", files.dir.file("KWDVRCam00.ini")),
            BlockText(4, 0, 120));

  // SET puts Wednesday into WEEKDAY: it takes Monday's blocks.
  std::array<bool, kDays> days = s.DaysOf(0);
  // Once Wednesday is in a row it follows the row's first day: its count goes from 3 to 1 and its
  // block from mode 4, 0-120 to Monday's mode 16, 0-1440. The holiday is still in no row and keeps
  // its 2.
  days[3] = true;
  s.SetGroup(0, "", days);
  ASSERT_TRUE(s.Save(files.dir.path(), false));
  ASSERT_TRUE(plat::GetPrivateProfileStruct(kw::key::kSchedule, kw::ScheduleNumKey(0).c_str(), bytes.data(), 32,
                                            files.dir.file("KWDVRCam00.ini")));
  EXPECT_EQ(ScheduleNum::Unpack(bytes).count, (std::array<uint32_t, kDays>{0, 1, 1, 1, 1, 1, 0, 2}));
  EXPECT_EQ(plat::ReadProfileString(kw::DaySection(3), ScheduleBlockKey(0, 3, 0), "", files.dir.file("KWDVRCam00.ini")),
            BlockText(16, 0, 1440));
}

TEST(KwScheduleBadInput, BlocksOffTheCellsStayUntilTheirRowIsPainted) {
  // These are a start before the day, a stop before its start, a stop past 1440, and times that
  // lie inside one cell. None of them would survive a trip through the 12 cells.
  const std::vector<std::array<int, 3>> odd = {{16, -200, 100}, {4, 900, 600}, {2, 1300, 1500}, {6, 30, 100}};
  DayinGroup groups;
  // Monday is alone in group 0 and all other days are in group 1, so one row can be painted
  // without touching Monday's blocks.
  groups.group = {1, 0, 1, 1, 1, 1, 1, 1};
  const std::string config = "[Schedule]\nDayinGroup=" + StructText(groups.Pack()) + "\n";
  const std::string camera = "[Schedule]\nScheduleNum00=" + CountText({1, 4, 1, 1, 1, 1, 1, 1}) + "\n" +
                             MondayBlocks(odd) + "[Sun]\n" + ScheduleBlockKey(0, 0, 0) + "=" + BlockText(16, 0, 1439) +
                             "\n";
  ScheduleFiles files(config, camera);
  KwScheduleForm s;
  s.Load(files.dir.path());
  // Loading keeps the times as they are in the file and does not force them into the day, because
  // the save has to write the same values back.
  ASSERT_EQ(s.Row(0, 0).count, 4);
  EXPECT_EQ(s.Row(0, 0).starts[0], -200);
  EXPECT_EQ(s.Row(0, 0).stops[2], 1500);

  // The WEEKEND row (Sunday's 0-1439) is painted; the WEEKDAY row is not.
  KwRow weekend = s.Row(0, 1);
  Paint(weekend, 0, 0, 4);
  s.SetRow(0, 1, weekend);
  ASSERT_TRUE(s.Save(files.dir.path(), false));
  // The camera is written because its other row was edited, so this shows that keeping blocks
  // works per row and not only for an untouched file.
  for (size_t k = 0; k < odd.size(); ++k)
    EXPECT_EQ(plat::ReadProfileString(kw::DaySection(1), ScheduleBlockKey(0, 1, static_cast<int>(k)), "",
                                      files.dir.file("KWDVRCam00.ini")),
              BlockText(odd[k][0], odd[k][1], odd[k][2]))
        << "block " << k << " as read";
  EXPECT_EQ(plat::ReadProfileString(kw::DaySection(0), ScheduleBlockKey(0, 0, 0), "", files.dir.file("KWDVRCam00.ini")),
            BlockText(4, 0, 120));
  // Cell 11 covers 1320 to 1440, and a block that stops at 1439 does not fill it. The cell reads
  // back as empty, and the block ends at 1320.
  EXPECT_EQ(plat::ReadProfileString(kw::DaySection(0), ScheduleBlockKey(0, 0, 1), "", files.dir.file("KWDVRCam00.ini")),
            BlockText(16, 120, 1320))
      << "a painted row takes the grid's runs: 0-1439 loses its last cell";
}

// Nothing is loaded, so this works on the names and groups a new form starts with.
TEST(KwScheduleGroups, SetRenamesAndRegroups) {
  KwScheduleForm s;
  std::array<bool, kDays> days{};
  days[0] = days[6] = true;
  s.SetGroup(1, "", days);
  EXPECT_EQ(s.GroupName(1), "WEEKEND") << "an empty name keeps the group's name";
  EXPECT_EQ(s.DayGroup(0), 1);
  // Only Saturday is passed, so Sunday leaves the group. The tab is dropped first and the rest is
  // cut to 19 characters. The holiday is false in this list too, but it belongs to group 2 and so
  // is not released.
  s.SetGroup(1, "Sat\t+ Sun and a name far too long", {false, false, false, false, false, false, true, false});
  EXPECT_EQ(s.GroupName(1), "Sat+ Sun and a name") << "printable, 19 characters";
  EXPECT_EQ(s.DayGroup(0), -1) << "released: no group";
  EXPECT_EQ(s.DayGroup(7), 2) << "a day of another group stays";
}

TEST(KwScheduleEdits, AllCamerasAndResetReachEveryEnabledCamera) {
  testutil::TempDir dir;
  kwtest::WriteSimulatorFiles(dir, 4);
  KwScheduleForm s;
  s.Load(dir.path());
  EXPECT_EQ(s.GroupName(1), "SAT+SUN");
  ASSERT_EQ(s.Row(2, 0).count, 0) << "the disabled camera";
  // Pressing ALL CAMERAS and releasing it: the empty slot clears every enabled camera.
  s.ApplyAllCameras();
  for (int c : {0, 1, 3}) {
    for (int g = 0; g < kGroups; ++g) EXPECT_EQ(s.Row(c, g).count, 0) << c << " " << g;
    EXPECT_TRUE(s.Edited(c));
  }
  EXPECT_FALSE(s.Edited(2));

  // Loading again drops the edits above and brings the blocks back, so that Reset has something to
  // clear.
  s.Load(dir.path());
  KwRow row;
  Paint(row, 2, 3, 6);
  s.SetRow(KwScheduleForm::kAllCameras, 2, row);
  s.Reset();
  for (int c : {0, 1, 3})
    for (int g = 0; g < kGroups; ++g) EXPECT_EQ(s.Row(c, g).count, 0) << "RESET clears every enabled camera";
  EXPECT_EQ(s.Row(KwScheduleForm::kAllCameras, 2).count, 0) << "and the ALL CAMERAS slot";
}

// ---- sensor page ------------------------------------------------------------

TEST(KwSensorCaptions, FromTheMasks) {
  const LinkTexts texts;
  struct Case {
    uint32_t mask;
    const char* camera;
    const char* alarm;
  } cases[] = {
      {0, "NONE", "NONE"},     {5, "1,3", "1,3"},         {0x15, "1,3,5", "1,3,5"},    {0xFF, "1,2,3,4,5,6,7,8", "ALL"},
      {0xFFFF, "ALL", "NONE"}, {0x10000, "NONE", "NONE"}, {0x1FFFF, "ALL", "NONE"},    {0x8001, "1,16", "NONE"},
      {256, "9", "NONE"},      {0x80, "8", "8"},          {0xFFFFFFFF, "ALL", "NONE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KwSensorForm::CameraCaptionOfMask(c.mask, texts), c.camera) << std::hex << c.mask;
    EXPECT_EQ(KwSensorForm::AlarmCaptionOfMask(c.mask, texts), c.alarm) << std::hex << c.mask;
  }
  // The ALL text comes first and the NONE text second; swapping them would turn the captions into
  // their opposites.
  LinkTexts own{"TOUT", "AUCUN"};
  EXPECT_EQ(KwSensorForm::CameraCaptionOfMask(0, own), "AUCUN");
  EXPECT_EQ(KwSensorForm::AlarmCaptionOfMask(255, own), "TOUT");
}

// The numbers in a pop-up's result count from 1 up to the limit. Anything else in the list is
// skipped without spoiling the rest: of "9,17,0,x,,-1,123" only the 9 counts, giving bit 8 or
// 0x100.
TEST(KwSensorChoices, PopUpResults) {
  struct Case {
    const char* result;
    int limit;
    uint32_t mask;
  } cases[] = {
      {"", 16, 0},
      {"1,3,5", 8, 0x15},
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", 16, 0xFFFF},
      {"9,17,0,x,,-1,123", 16, 0x100},
      {"9", 8, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(KwSensorForm::MaskOfChoice(c.result, c.limit), c.mask) << c.result;

  KwSensorForm f;
  f.ApplyCameraChoice(3, "2,4");
  EXPECT_EQ(f.CameraMask(3), 0xAu);
  EXPECT_EQ(f.CameraMask(2), 0u);
  // Sensor -1 applies the choice to all sensors, and an empty choice, as below, clears them all.
  f.ApplyAlarmChoice(-1, "1,2,3,4,5,6,7,8");
  for (int i = 0; i < kSensors; ++i) EXPECT_EQ(f.AlarmCaption(i, LinkTexts()), "ALL");
  f.ApplyCameraChoice(-1, "");
  for (int i = 0; i < kSensors; ++i) EXPECT_EQ(f.CameraCaption(i, LinkTexts()), "NONE");
}

// A sensor takes the camera of its own number or the nearest enabled one below it. When there is
// none below, the search goes on from the top.
TEST(KwSensorDefault, LinksTheNearestEnabledCameraBelow) {
  std::array<bool, kCameras> on{};
  on[2] = on[6] = true;
  KwSensorForm f;
  f.ApplyAlarmChoice(-1, "2,4");
  for (int round = 0; round < 2; ++round) {  // DEFAULT twice gives the same
    f.Default(on);
    for (int i = 0; i < kSensors; ++i) {
      // With cameras 2 and 6 on, sensors 2 to 5 get camera 2 and those from 6 up get camera 6.
      // Sensors 0 and 1 have nothing below them and wrap round to camera 6.
      const int camera = i >= 2 && i <= 5 ? 2 : 6;
      EXPECT_EQ(f.CameraMask(i), 1u << camera) << "sensor " << i;
      // The first eight sensors get the alarm of their own number. Later ones have no such alarm
      // and keep what they had, here 0xA from the choice "2,4".
      EXPECT_EQ(f.AlarmMask(i), i < 8 ? 1u << i : 0xAu) << "sensor " << i;
    }
    EXPECT_EQ(f.TypeIndex(), 1);
  }
  f.Default({});
  for (int i = 0; i < kSensors; ++i) EXPECT_EQ(f.CameraMask(i), 1u << i) << "none enabled: its own camera";
  f.Reset();
  EXPECT_EQ(f.TypeIndex(), 0);
  EXPECT_EQ(f.CameraMask(5), 0u);
  EXPECT_EQ(f.AlarmMask(5), 0u);
}

TEST_F(KwGolden, SensorValuesAsReadAndEdited) {
  KwSensorForm f;
  f.Load(dir.path());
  EXPECT_EQ(f.Type(), 1) << "Sensor00's type for all";
  EXPECT_EQ(f.CameraCaption(0, LinkTexts()), "1,3");
  EXPECT_EQ(f.AlarmCaption(0, LinkTexts()), "1,3,5") << "0x15";
  EXPECT_EQ(f.CameraCaption(1, LinkTexts()), "ALL");
  EXPECT_EQ(f.AlarmCaption(1, LinkTexts()), "NONE") << "256";
  EXPECT_EQ(f.CameraCaption(2, LinkTexts()), "NONE") << "0x10000";
  EXPECT_EQ(f.Name(1), "A very long sensor name beyond nineteen") << "whole unless edited";

  // The stored name is longer than 19 characters and is shown whole, but a typed one loses its
  // control character and is cut to 19.
  f.SetName(1, "Back\x01 Door with a long name");
  f.ApplyAlarmChoice(1, "2");
  f.SetType(0);
  ASSERT_TRUE(f.Save(dir.path()));
  const std::string file = File("KWDVRConfig.ini");
  EXPECT_EQ(plat::ReadProfileString(kw::SensorSection(1), kw::key::kName, "", file), "Back Door with a lo");
  EXPECT_EQ(plat::ReadProfileString(kw::SensorSection(1), kw::key::kRelatedAlarm, "", file), "2");
  // The mask 0x10000 shows as NONE, but nobody edited it, so the save must not replace it with 0.
  EXPECT_EQ(plat::ReadProfileString(kw::SensorSection(2), kw::key::kRecordCam, "", file), "65536") << "kept";
  for (int i = 0; i < kSensors; ++i)
    EXPECT_EQ(plat::ReadProfileString(SensorSection(i), kw::key::kType, "", file), "0") << "sensor " << i;

  // A type the lists do not offer: no selection, every Type key as it is.
  plat::WriteProfileString(kw::SensorSection(0), kw::key::kType, "2", file);
  // Sensor 5 gets a type unlike sensor 0's. A save that passed the first sensor's type on to all
  // of them would show up here.
  plat::WriteProfileString(kw::SensorSection(5), kw::key::kType, "1", file);
  f.Load(dir.path());
  EXPECT_EQ(f.TypeIndex(), -1);
  ASSERT_TRUE(f.Save(dir.path()));
  EXPECT_EQ(plat::ReadProfileString(kw::SensorSection(0), kw::key::kType, "", file), "2");
  EXPECT_EQ(plat::ReadProfileString(kw::SensorSection(5), kw::key::kType, "", file), "1");
}

// ---- alarm page -------------------------------------------------------------

TEST(KwAlarmDurations, TableBothWays) {
  const int seconds[] = {1, 5, 10, 15, 20, 30, 45, 60, 120, 180, 300, 600, 3600};
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(KwAlarmForm::DurationFromIndex(i), seconds[i]);
    EXPECT_EQ(KwAlarmForm::IndexOfDuration(seconds[i]), i);
  }
  for (int bad : {-1, 13, 1000}) EXPECT_EQ(KwAlarmForm::DurationFromIndex(bad), 1) << bad;
  for (int64_t bad : std::initializer_list<int64_t>{0, 7, -5, 3601, 4294967295LL})
    EXPECT_EQ(KwAlarmForm::IndexOfDuration(bad), 0) << bad;
}

// A duration outside the list, such as 7, shows as the first entry but is still held as 7. Showing
// it must not count as choosing it.
TEST_F(KwGolden, AlarmValuesAsReadAndEdited) {
  KwAlarmForm f;
  f.Load(dir.path());
  EXPECT_EQ(f.Type(), 1);
  EXPECT_EQ(f.Name(1), "Door Lock") << "sections and keys of any case";
  EXPECT_EQ(f.Duration(0), 7);
  EXPECT_EQ(KwAlarmForm::IndexOfDuration(f.Duration(0)), 0) << "7 shows as 1 TIME";
  EXPECT_EQ(f.Duration(4), 0);

  f.SetDurationIndex(3, 12);  // CONTINUE
  ASSERT_TRUE(f.Save(dir.path()));
  const std::string file = File("KWDVRConfig.ini");
  EXPECT_EQ(plat::ReadProfileString(kw::AlarmSection(0), kw::key::kDuration, "", file), "7") << "unedited: kept";
  // The text "05" equals 5 as a number, so a save that wrote every value would turn it into "5".
  EXPECT_EQ(plat::ReadProfileString(kw::AlarmSection(2), kw::key::kDuration, "", file), "05")
      << "unchanged: its own text";
  EXPECT_EQ(plat::ReadProfileString(kw::AlarmSection(3), kw::key::kDuration, "", file), "3600");

  f.SetAllDurationsIndex(2);
  f.SetType(0);
  ASSERT_TRUE(f.Save(dir.path()));
  for (int i = 0; i < kAlarms; ++i) {
    EXPECT_EQ(plat::ReadProfileString(AlarmSection(i), kw::key::kDuration, "", file), "10") << i;
    // The default of 7 makes a missing Type key fail the check; with a default of 0 it would pass
    // unnoticed.
    EXPECT_EQ(plat::GetPrivateProfileInt(AlarmSection(i).c_str(), kw::key::kType, 7, file), 0u) << i;
  }
  // Reset sets durations and type back to their first entries but leaves the names, which the user
  // typed.
  f.Reset();
  EXPECT_EQ(f.Duration(5), 1);
  EXPECT_EQ(f.TypeIndex(), 0);
  EXPECT_EQ(f.Name(5), "Output 6") << "names stay";
}

// ---- pop-ups ----------------------------------------------------------------

TEST(KwCheckChoices, OpenAllResetAndResult) {
  KwCheckChoice alarms(8);
  alarms.Open(0x15);
  EXPECT_TRUE(alarms.Checked(0) && alarms.Checked(2) && alarms.Checked(4));
  EXPECT_EQ(alarms.Result(), "1,3,5");
  alarms.UncheckAll();
  EXPECT_EQ(alarms.Result(), "") << "nothing checked";
  // Every bit set here is above the eight boxes, so none of them is checked and none may appear in
  // the result.
  alarms.Open(0xFFFFFF00u);
  EXPECT_EQ(alarms.Result(), "") << "bits past the boxes";

  std::vector<bool> on(16, true);
  on[2] = false;
  KwCheckChoice cameras(16);
  // The mask 0x7 asks for the first three cameras, but the third is disabled, which leaves "1,2".
  cameras.Open(0x7, on);
  EXPECT_FALSE(cameras.Checked(2)) << "a disabled camera opens unchecked";
  EXPECT_FALSE(cameras.Enabled(2));
  cameras.Toggle(2);
  EXPECT_FALSE(cameras.Checked(2)) << "and cannot be toggled by hand";
  EXPECT_EQ(cameras.Result(), "1,2");
  // The All button does not ask whether a box is enabled, so camera 3 is in the result although it
  // can be neither opened checked nor toggled.
  cameras.CheckAll();
  EXPECT_EQ(cameras.Result(), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16") << "All checks it";
}

// ---- simulator files --------------------------------------------------------

TEST(KwSimulatorFiles, ReadAsServed) {
  testutil::TempDir dir;
  kwtest::WriteSimulatorFiles(dir, 4);
  KwPages pages;
  pages.Load(dir.path());
  EXPECT_EQ(pages.schedule.DaysOf(1), (std::array<bool, kDays>{true, false, false, false, false, false, true, false}));
  const KwRow& weekday = pages.schedule.Row(1, 0);
  ASSERT_EQ(weekday.count, 4) << "Monday's, not Tuesday's";
  EXPECT_EQ(weekday.starts[0], 30);
  EXPECT_EQ(weekday.stops[0], 100);
  EXPECT_FALSE(pages.schedule.Enabled(2));
  EXPECT_EQ(pages.alarm.Duration(1), 7);
  EXPECT_EQ(pages.alarm.Duration(3), 3600);
  EXPECT_EQ(pages.alarm.Type(), 1);
  EXPECT_EQ(pages.sensor.CameraCaption(1, LinkTexts()), "1,3");
  EXPECT_EQ(pages.sensor.CameraCaption(2, LinkTexts()), "ALL");
  EXPECT_EQ(pages.sensor.AlarmCaption(1, LinkTexts()), "1,3,5");
  EXPECT_EQ(pages.sensor.AlarmCaption(3, LinkTexts()), "NONE");
  std::array<bool, kCameras> on = ReadCameraEnables(dir.path());
  // The flags add up as numbers. Of the first five cameras 0, 1 and 3 are on, 2 is disabled, and 4
  // is past the four cameras that were written.
  EXPECT_EQ(on[0] + on[1] + on[2] + on[3] + on[4], 3);
}

}  // namespace
