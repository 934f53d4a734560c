/*
 * Tests the stores that load recording and output schedules from ini files, hold them as day lists
 * per camera or output, and write them back. A test loads a folder, edits the day lists through
 * Slot, saves, and compares the files with hand-written expected ones or reads keys back. An
 * additional bulk slot is merged into the others when Save is told to cover them all. Days that
 * were not edited must stay as stored, even where the loaded form differs because values were cut,
 * damaged or folded. The recording store notices edits itself, while direct edits in the output
 * store are announced with MarkEdited before Save.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config/core/schedule/ScheduleEditModel.h"
#include "config/core/zn/ZnScheduleStores.h"
#include "platform/PrivateProfile.h"
#include "protocol/DvrTypes.h"
#include "protocol/ZnConfigKeys.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"

namespace fs = std::filesystem;
using namespace zn;

namespace {

// Falls back to the current directory when DVR_SOURCE_DIR is not set. The folders below this path
// are "in" for the input and one for each expected result.
std::string DataDir() {
  const char* src = std::getenv("DVR_SOURCE_DIR");
  return std::string(src ? src : ".") + "/tests/config/core/zn/data";
}

// There is no zncam03.ini in this list on purpose of the tests below: camera 3 is the case of a
// camera without a file, and a save must not create one.
const char* const kFiles[] = {"zndvrconf.ini", "zncam00.ini", "zncam01.ini", "zncam02.ini"};

// The golden input files in a folder of their own.
class GoldenFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : kFiles) fs::copy_file(DataDir() + "/in/" + f, dir.file(f));
  }
  std::string File(const char* name) const { return dir.file(name); }
  std::string Expected(const std::string& sub, const char* name) const {
    return testutil::ReadText(DataDir() + "/" + sub + "/" + name);
  }
  testutil::TempDir dir;
};

// What the page's grid does with a day: show it in a row, paint cells
// first..last with a mode, and read the row back.
void Paint(sched::DaySchedule& day, int cellsPerRow, int first, int last, uint32_t mode) {
  sched::ScheduleEditModel grid(7);
  grid.SetCellsPerRow(cellsPerRow);
  grid.SetRow(1, day.starts.data(), day.stops.data(), day.types.data(), day.count);
  grid.m_nPaintMode = mode;
  grid.Press(1, first, nullptr);
  grid.Move(last, nullptr);
  ASSERT_EQ(grid.Release(nullptr), 1);
  day.count = grid.GetRow(1, day.starts.data(), day.stops.data(), day.types.data());
}

// Saves of the recording schedule against files written by hand: only the
// days an edit changed differ, every other line, ending and spelling stays
// (a type of 272, a reversed block, a disabled camera's blocks, a day
// without a section).
TEST_F(GoldenFolder, RecordScheduleSavesChangeOnlyWhatTheyMust) {
  struct Case {
    const char* what;
    std::function<void(ZnRecordScheduleStore&)> edit;
    bool allCameras;
    const char* expected[4];  // folder of the expected file, one per kFiles
  } cases[] = {
      {"no edit", [](ZnRecordScheduleStore&) {}, false, {"in", "in", "in", "in"}},
      {"ALL CAMERAS with nothing painted", [](ZnRecordScheduleStore&) {}, true, {"in", "in", "in", "in"}},
      {"Monday 08:00-09:00 MOTION on camera 1",
       [](ZnRecordScheduleStore& s) { Paint(s.Slot(0)[1], 96, 32, 35, 4); },
       false,
       {"in", "drag", "in", "in"}},
      {"ALL CAMERAS: Sunday 00:00-01:00 AUDIO, Monday 08:00-09:00 MOTION",
       [](ZnRecordScheduleStore& s) {
         // Add takes type, first minute and last minute, and day 0 is Sunday. The blocks go into
         // the bulk slot and reach cameras 0 and 1 when Save runs with allCameras set.
         s.Slot(ZnRecordScheduleStore::kBulk)[0].Add(1, 0, 59);
         s.Slot(ZnRecordScheduleStore::kBulk)[1].Add(4, 480, 539);
       },
       true,
       {"in", "merge", "merge", "in"}},
      {"RESET", [](ZnRecordScheduleStore& s) { s.ResetEnabled(); }, false, {"in", "reset", "reset", "in"}},
  };
  for (const Case& c : cases) {
    // The loop reuses one folder, so the files are put back before each case; otherwise the
    // expected files would have to include the earlier edits.
    for (const char* f : kFiles) fs::copy_file(DataDir() + "/in/" + f, File(f), fs::copy_options::overwrite_existing);
    ZnRecordScheduleStore store;
    store.Load(dir.path());
    c.edit(store);
    ASSERT_TRUE(store.Save(dir.path(), c.allCameras)) << c.what;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(testutil::ReadText(File(kFiles[i])), Expected(c.expected[i], kFiles[i])) << c.what << ": " << kFiles[i];
    EXPECT_FALSE(fs::exists(File("zncam03.ini"))) << c.what << ": a missing camera file is never made";
  }
}

TEST_F(GoldenFolder, RecordScheduleLoadsBlocksAsStored) {
  ZnRecordScheduleStore store;
  store.Load(dir.path());
  EXPECT_EQ(store.FirstEnabled(), 0);
  EXPECT_TRUE(store.Enabled(1));
  EXPECT_FALSE(store.Enabled(2));  // Enable=0
  EXPECT_FALSE(store.Enabled(3));  // no file
  EXPECT_EQ(store.Slot(2)[1].count, 0) << "a disabled camera's blocks are not read";
  const sched::DaySchedule& thu = store.Slot(0)[4];
  ASSERT_EQ(thu.count, 1);
  EXPECT_EQ(thu.types[0], 16) << "272 keeps its low 8 bits";
  // Sorting or dropping the reversed pair on loading would make the day look edited and change the
  // file on the next save.
  EXPECT_EQ(thu.starts[0], 600) << "reversed blocks are held as read";
  EXPECT_EQ(thu.stops[0], 300);
  const sched::DaySchedule& mon = store.Slot(1)[1];
  ASSERT_EQ(mon.count, 2);
  EXPECT_EQ(mon.types[1], 4);
  EXPECT_EQ(mon.starts[1], 480);
  EXPECT_EQ(mon.stops[1], 1439);
  EXPECT_FALSE(store.reboot.on);
  // While the reboot is off the combos show zeros, but the stored time is kept apart in read, so
  // that a save can tell a time the user chose from one that was merely not shown.
  EXPECT_EQ(store.reboot.item, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(store.reboot.read, (std::array<int, 3>{3, 4, 30}));
}

// Day lists the server (or a damaged file) wrote: counts that are negative,
// huge or beyond the day list, values beyond their width.
TEST(ZnRecordScheduleBadInput, CountsAndValuesFromTheFile) {
  struct Case {
    const char* what;
    std::string monday;  // lines of [Mon]
    std::vector<std::array<int, 3>> want;
    bool folded;
  } cases[] = {
      {"negative count", "BlockNum=-5\nType000=16\nStart000=0\nStop000=59\n", {}, false},
      {"four billion", "BlockNum=4000000000\nType000=16\nStart000=0\nStop000=59\n", {}, false},
      {"count beyond the keys",
       "BlockNum=100000\nType000=16\nStart000=0\nStop000=59\nType001=4\nStart001=60\nStop001=119\n",
       {{16, 0, 59}, {4, 60, 119}},
       true},
      {"16-bit minutes", "BlockNum=1\nType000=-1\nStart000=70000\nStop000=65536\n", {{255, 4464, 0}}, false},
  };
  for (const Case& c : cases) {
    testutil::TempDir dir;
    testutil::WriteText(dir.file("zncam00.ini"), "[General]\nEnable=1\n[Mon]\n" + c.monday);
    ZnRecordScheduleStore store;
    store.Load(dir.path());
    const sched::DaySchedule& mon = store.Slot(0)[1];
    std::vector<std::array<int, 3>> got;
    for (int i = 0; i < mon.count; ++i) got.push_back({mon.types[i], mon.starts[i], mon.stops[i]});
    EXPECT_EQ(got, c.want) << c.what;
    // Folded tells that the day list is not a copy of what the file holds, which matters because
    // such a day must not be written back unless it is edited.
    EXPECT_EQ(store.Folded(0, 1), c.folded) << c.what;
  }

  // A 120-block day: hours over quarters, folded into 24 runs; kept as
  // stored until the day is edited, then saved as the folded runs.
  testutil::TempDir dir;
  std::string text = "[General]\r\nEnable=1\r\n[Tue]\r\nBlockNum=120\r\n";
  char line[64];
  for (int n = 0; n < 120; ++n) {
    // Blocks 0 to 95 are quarter hours alternating between 16 and 4. Blocks 96 to 119 are whole
    // hours alternating between 2 and 16 and cover the same day again. Later blocks win, so the
    // quarters vanish and one run an hour remains. Block 97, for example, is 60 to 119 with type
    // 16.
    const int type = n < 96 ? (n % 2 ? 4 : 16) : ((n - 96) % 2 ? 16 : 2);
    const int start = n < 96 ? 15 * n : 60 * (n - 96), stop = n < 96 ? start + 14 : start + 59;
    std::snprintf(line, sizeof(line), "Type%.3d=%d\r\nStart%.3d=%d\r\nStop%.3d=%d\r\n", n, type, n, start, n, stop);
    text += line;
  }
  testutil::WriteText(dir.file("zncam00.ini"), text);
  ZnRecordScheduleStore store;
  store.Load(dir.path());
  EXPECT_TRUE(store.Folded(0, 2));
  ASSERT_EQ(store.Slot(0)[2].count, 24);
  ASSERT_TRUE(store.Save(dir.path(), false));
  EXPECT_EQ(testutil::ReadText(dir.file("zncam00.ini")), text) << "not edited";
  // The cell replaces the first quarter of the hour from 0 to 59. That hour splits into 0 to 14
  // and 15 to 59, so 24 runs become 25. Block 0 now stops at 14, and the last run, number 24,
  // covers 1380 to 1439.
  Paint(store.Slot(0)[2], 96, 0, 0, 16);  // 00:00-00:15 FULL over the sensor hour
  ASSERT_TRUE(store.Save(dir.path(), false));
  EXPECT_EQ(plat::GetPrivateProfileInt(zn::key::kDaySections[2], zn::key::kBlockNum, 0, dir.file("zncam00.ini")), 25u);
  EXPECT_EQ(plat::GetPrivateProfileInt(zn::key::kDaySections[2], zn::key::BlockStopKey(0).c_str(), 0,
                                       dir.file("zncam00.ini")),
            14u);
  EXPECT_EQ(plat::GetPrivateProfileInt(zn::key::kDaySections[2], zn::key::BlockStartKey(24).c_str(), 0,
                                       dir.file("zncam00.ini")),
            1380u);
  EXPECT_EQ(plat::GetPrivateProfileInt(zn::key::kDaySections[2], zn::key::BlockStopKey(24).c_str(), 0,
                                       dir.file("zncam00.ini")),
            1439u);
  // Block 119 lies far beyond the new count of 25. Its hour is 119 - 96 = 23, an odd one, so the
  // type still found there is the 16 written above.
  EXPECT_EQ(plat::GetPrivateProfileInt(zn::key::kDaySections[2], zn::key::BlockTypeKey(119).c_str(), 0,
                                       dir.file("zncam00.ini")),
            16u)
      << "old keys stay";
}

// The reboot keys: written only where the page changed them; off, the
// combos show item 0 and the time stays as stored.
TEST(ZnRecordScheduleReboot, KeysChangeOnlyWithThePage) {
  struct Case {
    const char* what;
    const char* etc;
    bool on;
    std::array<int, 3> items;
    std::function<void(RebootChoice&)> edit;  // what the page did
    // Each case gives the keys as stored, what the page should show, the user's action and the
    // keys afterwards. Values outside the combos show as -1, meaning no choice, and must still be
    // saved as stored. Turning the reboot on writes the zeros then shown over the stored time;
    // turning it off writes AutoReboot alone and keeps the time.
    std::array<int, 4> written;               // AutoReboot, RebootWeek, RebootHour, RebootMin (77: no key)
  } cases[] = {
      {"off with a time stored",
       "AutoReboot=0\nRebootWeek=3\nRebootHour=4\nRebootMin=30\n",
       false,
       {0, 0, 0},
       [](RebootChoice&) {},
       {0, 3, 4, 30}},
      {"on",
       "AutoReboot=1\nRebootWeek=2\nRebootHour=23\nRebootMin=59\n",
       true,
       {2, 23, 59},
       [](RebootChoice&) {},
       {1, 2, 23, 59}},
      {"outside the combos",
       "AutoReboot=1\nRebootWeek=9\nRebootHour=30\nRebootMin=-1\n",
       true,
       {-1, -1, -1},
       [](RebootChoice&) {},
       {1, 9, 30, -1}},
      {"any non-zero switches it on",
       "AutoReboot=5\nRebootWeek=1\nRebootHour=1\nRebootMin=1\n",
       true,
       {1, 1, 1},
       [](RebootChoice&) {},
       {5, 1, 1, 1}},
      {"missing keys", "", false, {0, 0, 0}, [](RebootChoice&) {}, {77, 77, 77, 77}},
      {"turned on: the time shown",
       "AutoReboot=0\nRebootWeek=3\nRebootHour=4\nRebootMin=30\n",
       false,
       {0, 0, 0},
       [](RebootChoice& r) { r.on = true; },
       {1, 0, 0, 0}},
      {"turned off: the time kept",
       "AutoReboot=1\nRebootWeek=2\nRebootHour=23\nRebootMin=59\n",
       true,
       {2, 23, 59},
       [](RebootChoice& r) {
         r.on = false;
         // The page clears its combos when the reboot is switched off. These zeros must not be
         // taken for a chosen time, so the stored 2, 23 and 59 are expected to survive.
         r.item = {0, 0, 0};
       },
       {0, 2, 23, 59}},
      {"the hour chosen",
       "AutoReboot=1\nRebootWeek=2\nRebootHour=3\nRebootMin=30\n",
       true,
       {2, 3, 30},
       [](RebootChoice& r) { r.item[1] = 5; },
       {1, 2, 5, 30}},
  };
  for (const Case& c : cases) {
    testutil::TempDir dir;
    const std::string main = dir.file("zndvrconf.ini");
    testutil::WriteText(main, std::string("[ETC]\n") + c.etc);
    ZnRecordScheduleStore store;
    store.Load(dir.path());
    EXPECT_EQ(store.reboot.on, c.on) << c.what;
    EXPECT_EQ(store.reboot.item, c.items) << c.what;
    c.edit(store.reboot);
    ASSERT_TRUE(store.Save(dir.path(), false)) << c.what;
    const char* keys[4] = {zn::key::kAutoReboot, zn::key::kRebootWeek, zn::key::kRebootHour, zn::key::kRebootMin};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(static_cast<int>(plat::GetPrivateProfileInt(zn::key::kEtc, keys[i], 77, main)), c.written[i])
          << c.what << ": " << keys[i];
  }
}

TEST_F(GoldenFolder, FailedWritesFailTheSave) {
  // The file has to go first, because a directory cannot be created under a name that is taken.
  fs::remove(File("zndvrconf.ini"));
  fs::create_directory(File("zndvrconf.ini"));  // there, but no file to read or write
  ZnRecordScheduleStore store;
  store.Load(dir.path());
  EXPECT_TRUE(store.Save(dir.path(), false)) << "nothing to write";
  // The reboot switch belongs to the main file, which cannot be written, and the painted block to
  // camera 0's file, which can. Save has to report the failure without giving up on the camera
  // files.
  store.reboot.on = true;
  Paint(store.Slot(0)[1], 96, 32, 35, 4);
  EXPECT_FALSE(store.Save(dir.path(), false));
  EXPECT_EQ(testutil::ReadText(File("zncam00.ini")), Expected("drag", "zncam00.ini")) << "the other files are saved";
  ZnOutputScheduleStore outputs;
  outputs.Load(File("zndvrconf.ini"));
  outputs.Slot(0)[1].Add(1, 480, 539);
  // The mark makes the store try to write output 0. With nothing to write, a save can succeed even
  // on an unusable file, as the recording store showed above.
  outputs.MarkEdited(0);
  EXPECT_FALSE(outputs.Save(File("zndvrconf.ini"), false));
}

// The output schedules in zndvrconf.ini [Sensor].
TEST_F(GoldenFolder, OutputScheduleSavesOnlyEditedOutputs) {
  ZnOutputScheduleStore store;
  store.Load(File("zndvrconf.ini"));
  const sched::DaySchedule& out1mon = store.Slot(0)[1];
  ASSERT_EQ(out1mon.count, 1);
  EXPECT_EQ(out1mon.types[0], 1);
  EXPECT_EQ(out1mon.starts[0], 480);
  EXPECT_EQ(out1mon.stops[0], 599);
  EXPECT_EQ(store.Slot(2)[0].count, 0) << "a damaged count reads as zero";
  ASSERT_EQ(store.Slot(3)[0].count, 1) << "hex digits of either case";
  EXPECT_EQ(store.Slot(3)[0].types[0], 3);

  ASSERT_TRUE(store.Save(File("zndvrconf.ini"), false));
  EXPECT_EQ(testutil::ReadText(File("zndvrconf.ini")), Expected("in", "zndvrconf.ini")) << "nothing edited";

  // Output 2, Monday 08:00-10:00 MOTION.
  Paint(store.Slot(1)[1], 24, 8, 9, 1);
  store.MarkEdited(1);
  ASSERT_TRUE(store.Save(File("zndvrconf.ini"), false));
  EXPECT_EQ(testutil::ReadText(File("zndvrconf.ini")), Expected("output", "zndvrconf.ini"));
}

TEST_F(GoldenFolder, OutputScheduleBulkAndReset) {
  // ALL D/O: Sunday 00:00-01:00 SENSOR into every output.
  ZnOutputScheduleStore store;
  store.Load(File("zndvrconf.ini"));
  // Output types are bits that are combined where blocks overlap. Adding 2 to an output that
  // already has 3 for the whole day leaves 3, so its block stays one run to minute 1439. The bulk
  // slot needs no MarkEdited.
  store.Slot(ZnOutputScheduleStore::kBulk)[0].Add(2, 0, 59);
  ASSERT_TRUE(store.Save(File("zndvrconf.ini"), true));
  // A second store reads the file afresh, so the checks see what was written and not what the
  // first store still holds in memory.
  ZnOutputScheduleStore back;
  back.Load(File("zndvrconf.ini"));
  for (int o = 0; o < 8; ++o) {
    ASSERT_EQ(back.Slot(o)[0].count, 1) << o;
    // Output 4 had both all Sunday: the sensor bit changes nothing.
    EXPECT_EQ(back.Slot(o)[0].types[0], 2 | (o == 3 ? 3 : 0)) << o;
    EXPECT_EQ(back.Slot(o)[0].stops[0], o == 3 ? 1439 : 59) << o;
  }
  EXPECT_EQ(back.Slot(0)[1].count, 1) << "Monday of output 1 stays";

  // RESET: seven zero counts for every output, the damaged one included.
  back.ResetAll();
  ASSERT_TRUE(back.Save(File("zndvrconf.ini"), false));
  for (int o = 0; o < 8; ++o) {
    // Seven counts of four bytes each. The read has to succeed for every output, which shows that
    // the damaged count of output index 2 was replaced by a valid one.
    uint8_t counts[28];
    const std::string key = zn::key::OutputScheduleNumKey(o);
    ASSERT_TRUE(plat::GetPrivateProfileStruct(zn::key::kSensor, key.c_str(), counts, 28, File("zndvrconf.ini"))) << o;
    for (uint8_t b : counts) EXPECT_EQ(b, 0) << o;
  }
}

TEST(ZnOutputScheduleBadInput, CountsAndBlocks) {
  // Builds the stored text of a count list: seven 32-bit numbers, Sunday first, 28 bytes in all.
  auto counts = [](std::array<uint32_t, 7> c) { return plat::ProfileStructText(c.data(), 28); };
  // One block is six bytes: the type, a zero byte, then start and stop with the low byte first.
  // Minute 480 is 0x01E0 and goes in as E0 01.
  auto block = [](int type, int16_t start, int16_t stop) {
    uint8_t b[6] = {static_cast<uint8_t>(type),  0,
                    static_cast<uint8_t>(start), static_cast<uint8_t>(start >> 8),
                    static_cast<uint8_t>(stop),  static_cast<uint8_t>(stop >> 8)};
    return plat::ProfileStructText(b, 6);
  };
  testutil::TempDir dir;
  std::string text = "[Sensor]\n";
  // As signed numbers both large counts are negative, and each must give an empty day. Monday's 2
  // between them has to load as usual.
  text += "DO00ScheduleNum=" + counts({0xFFFFFFFFu, 2, 0, 0, 0, 0, 4000000000u}) + "\n";
  // The digit after "Day" counts days from 1 and the rest is the block number, so Day20 is block 0
  // of Monday, which is index 1 in Slot.
  text += "DO00Day20=" + block(1, 0, 59) + "\n";
  text += "DO00Day21=0100E00157023C\n";  // checksum off by one: a zero block
  // Output 2: 200 blocks stored, the day list folds them.
  text += "DO01ScheduleNum=" + counts({200, 0, 0, 0, 0, 0, 0}) + "\n";
  // The blocks run through the day about eight times. Blocks 24 apart cover the same hour and have
  // the same parity, hence the same type, so repeats change nothing. Neighbouring hours differ in
  // type, which keeps them from joining and leaves 24 runs.
  for (int n = 0; n < 200; ++n)
    text += "DO01Day1" + std::to_string(n) + "=" +
            block(n % 2 ? 2 : 1, static_cast<int16_t>(60 * (n % 24)), static_cast<int16_t>(60 * (n % 24) + 59)) + "\n";
  testutil::WriteText(dir.file("zndvrconf.ini"), text);

  ZnOutputScheduleStore store;
  store.Load(dir.file("zndvrconf.ini"));
  EXPECT_EQ(store.Slot(0)[0].count, 0) << "a negative count is none";
  EXPECT_EQ(store.Slot(0)[6].count, 0) << "four billion is none";
  ASSERT_EQ(store.Slot(0)[1].count, 2);
  EXPECT_EQ(store.Slot(0)[1].types[1], 0) << "a damaged block reads as zero";
  EXPECT_FALSE(store.Edited(0));
  // An edit flag set by folding would make the next save replace the 200 stored blocks with 24.
  EXPECT_FALSE(store.Edited(1)) << "folded, not edited";
  // 200 blocks over the 24 hours fold into one run an hour.
  ASSERT_EQ(store.Slot(1)[0].count, 24);
  for (int h = 0; h < 24; ++h) EXPECT_EQ(store.Slot(1)[0].types[h], h % 2 ? 2 : 1) << h;
  // Saved without an edit: counts, damaged block and folded day as stored.
  ASSERT_TRUE(store.Save(dir.file("zndvrconf.ini"), false));
  EXPECT_EQ(testutil::ReadText(dir.file("zndvrconf.ini")), text);
  // Output 2's Monday edited: its counts get Monday's, Sunday keeps 200.
  store.Slot(1)[1].Add(4, 0, 59);
  store.MarkEdited(1);
  ASSERT_TRUE(store.Save(dir.file("zndvrconf.ini"), false));
  uint32_t saved[7] = {};
  ASSERT_TRUE(plat::GetPrivateProfileStruct(zn::key::kSensor, zn::key::OutputScheduleNumKey(1).c_str(), saved, 28,
                                            dir.file("zndvrconf.ini")));
  EXPECT_EQ(saved[0], 200u);
  EXPECT_EQ(saved[1], 1u);
  // Block 199 is the last of Sunday's. Its text is 14 characters long: two for each of the six
  // bytes and two for the checksum.
  EXPECT_EQ(plat::ReadProfileString(zn::key::kSensor, zn::key::OutputBlockKey(1, 0, 199), "", dir.file("zndvrconf.ini"))
                .size(),
            14u)
      << "Sunday's blocks stay";
}

}  // namespace

namespace {

// The simulator's ZN files as the stores read them, and a save without an
// edit leaves every file of an enabled camera and the main file as served.
TEST(ZnSimulatorSchedules, ReadAsServedAndSavedUnchanged) {
  testutil::TempDir dir;
  simfiles::FileSetOptions o;
  o.serverType = kModelZN;
  o.cameras = 4;
  // The files are written as bytes, so the line endings the simulator serves reach the stores
  // unchanged.
  for (const auto& f : simfiles::BuildFileSet(o)) testutil::WriteBytes(dir.file(f.name), f.bytes);
  ZnRecordScheduleStore rec;
  rec.Load(dir.path());
  EXPECT_EQ(rec.FirstEnabled(), 0);
  EXPECT_FALSE(rec.Enabled(2));
  ASSERT_EQ(rec.Slot(0)[3].count, 1);
  EXPECT_EQ(rec.Slot(0)[3].stops[0], 1439);
  ASSERT_EQ(rec.Slot(1)[1].count, 3);
  EXPECT_EQ(rec.Slot(1)[1].types[1], 4);
  ASSERT_EQ(rec.Slot(3)[0].count, 1);
  EXPECT_EQ(rec.Slot(3)[0].stops[0], 1438);
  EXPECT_EQ(rec.Slot(3)[3].count, 2);
  // The stored time 2, 3, 30 stays in read while item shows zeros, as with the hand-written files.
  EXPECT_FALSE(rec.reboot.on) << "a time stored, the reboot off";
  EXPECT_EQ(rec.reboot.item, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(rec.reboot.read, (std::array<int, 3>{2, 3, 30}));

  ZnOutputScheduleStore out;
  out.Load(ZnRecordScheduleStore::MainFile(dir.path()));
  ASSERT_EQ(out.Slot(0)[1].count, 1);
  EXPECT_EQ(out.Slot(0)[1].stops[0], 1079);
  EXPECT_EQ(out.Slot(0)[0].count, 0);
  ASSERT_EQ(out.Slot(2)[6].count, 1);
  EXPECT_EQ(out.Slot(2)[6].types[0], 3);
  EXPECT_EQ(out.Slot(3)[4].count, 2);

  // The disabled camera's blocks, the reboot time: a save without an edit
  // leaves every file as served and makes none.
  std::vector<std::string> kept = {"zndvrconf.ini", "zncam00.ini", "zncam01.ini", "zncam02.ini", "zncam03.ini"};
  // The texts are taken before either store saves. Both stores write to the main file, so
  // comparing after both saves also shows that neither disturbs the other's keys.
  std::vector<std::string> before;
  for (const auto& f : kept) before.push_back(testutil::ReadText(dir.file(f)));
  ASSERT_TRUE(rec.Save(dir.path(), false));
  ASSERT_TRUE(out.Save(ZnRecordScheduleStore::MainFile(dir.path()), false));
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(testutil::ReadText(dir.file(kept[i])), before[i]) << kept[i];
  // Camera 2 is disabled and its blocks are not loaded, so a save that wrote its empty day lists
  // would show up as 0 here. The default of 9 tells a lost key from the stored 3.
  EXPECT_EQ(plat::GetPrivateProfileInt(zn::key::kDaySections[1], zn::key::kBlockNum, 9, dir.file("zncam02.ini")), 3u);
  EXPECT_FALSE(fs::exists(dir.file("zncam04.ini")));
}

}  // namespace
