// The LX weeks over their files: unedited files come back byte for byte
// (comments, blanks, mixed case, LF, a bad checksum, sub-hour and odd
// blocks); presets write their days and counts and nothing else; overlong
// day counts are folded without reading billions of keys; Apply to All and
// Reset; no file is created; the simulator's weeks.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "config/core/lx/LxScheduleTestUtil.h"
#include "config/core/lx/LxSchedule.h"
#include "platform/PrivateProfile.h"
#include "protocol/DvrTypes.h"
#include "protocol/LxConfigKeys.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"

namespace {

using lxtest::Block;
using lxtest::Counts;

// Outputs 0 and 1 with weeks (output 0 a sub-hour block on Monday, a
// reversed and an out-of-day block on Tuesday), output 2 with a bad
// checksum, LF endings, comments, blanks and mixed case.
std::string MainText() {
  std::ostringstream t;
  // The eight counts are Sunday to Saturday and then the holiday. In a block key the first digit
  // after Day is the day index plus one and the rest is the block number from 0, so DO00Day31 is
  // Tuesday's second block. A block is mode, first minute and last minute, both included, so 0 to
  // 1439 is a full day. The DO02 counts are eight ones, whose sum is 08 and not FF.
  t << "; LX main file\n"
    << "[General]\n"
    << "CameraCount=" << plat::ProfileStructText("\x03\0\0\0", 4) << "\n"
    << "\n"
    << "[sensor]\n"
    << "; output weeks\n"
    << "DO00ScheduleNum=" << Counts({1, 1, 2, 0, 0, 0, 0, 1}) << "\n"
    << "do00day10=" << Block(6, 0, 1439) << "\n"
    << "DO00Day20=" << Block(4, 490, 545) << "\n"
    << "DO00Day30=" << Block(2, 900, 600) << "\n"
    << "DO00Day31=" << Block(0x41, 1400, 2000) << "\n"
    << "\n"
    << "DO00Day80=" << Block(2, 0, 1439) << "\n"
    << "DO01ScheduleNum=" << Counts({0, 1, 0, 0, 0, 0, 0, 0}) << "\n"
    << "DO01Day20=" << Block(4, 60, 119) << "\n"
    << "DO02ScheduleNum=0100000001000000010000000100000001000000010000000100000001000000FF\n"
    << "DO02Day10=" << Block(4, 0, 59) << "\n"
    << "[Vendor]\n"
    << "Note = kept as it is\n";
  return t.str();
}

// Unlike the outputs, a camera keeps its counts in [Schedule] and the blocks of each day in a
// section of that day. The lines end in CR LF here, so both kinds of line ending are covered
// between the two sample texts.
std::string CameraText(int camera) {
  char num[8];
  // The camera number is part of the key names and has two digits, as in ScheduleNum01.
  std::snprintf(num, sizeof(num), "%.2d", camera);
  std::ostringstream t;
  t << "[Camera]\r\nCamName=Gate\r\n"
    << "[Schedule]\r\nScheduleNum" << num << "=" << Counts({1, 1, 0, 0, 0, 0, 0, 1}) << "\r\n"
    << "CompressMode=0100000001\r\n"
    << "[Sun]\r\nScheduleBlock" << num << "Day10=" << Block(16, 0, 1439) << "\r\n"
    << "[mon]\r\nscheduleblock" << num << "day20=" << Block(16, 490, 545) << "\r\n"
    << "[Holi]\r\nScheduleBlock" << num << "Day80=" << Block(2, 0, 1439) << "\r\n";
  return t.str();
}

class LxWeeks : public testing::Test {
 protected:
  void Put(const std::string& name, const std::string& text) { testutil::WriteText(dir.file(name), text); }
  std::string Read(const std::string& name) {
    auto b = testutil::ReadBytes(dir.file(name));
    return std::string(b.begin(), b.end());
  }
  // Reads the saved key through the profile functions and not through the schedule classes, so
  // that a mistake made alike in Load and Save cannot hide itself.
  std::string Value(const std::string& section, const std::string& key, const std::string& name) {
    return plat::ReadProfileString(section, key, "-", dir.file(name));
  }
  // The text without the lines that contain any of the marks.
  static std::string Without(const std::string& text, std::initializer_list<const char*> marks) {
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line)) {
      bool drop = false;
      // The search minds the case, so a mark drops only lines spelled the same way.
      for (const char* m : marks) drop |= line.find(m) != std::string::npos;
      // getline splits at LF and leaves a CR in the line, and the LF is put back here. Pass both
      // texts of a comparison through this function, since a last line without an ending gains
      // one.
      if (!drop) out += line + "\n";
    }
    return out;
  }

  testutil::TempDir dir;
};

TEST_F(LxWeeks, UneditedWeeksComeBackByteForByte) {
  Put("DVRConfig.ini", MainText());
  Put("DVRCam01.ini", CameraText(1));
  lx::LxOutputSchedules outputs;
  outputs.Load(dir.path());
  lx::LxCameraSchedules cameras;
  cameras.Load(dir.path());

  // The number of outputs follows CameraCount in [General], which is 3 here.
  EXPECT_EQ(outputs.OutputCount(), 3);
  const lx::LxWeek& o0 = outputs.Week(0);
  ASSERT_EQ(o0.days[1].count, 1);
  EXPECT_EQ(o0.days[1].starts[0], 490) << "kept as read";
  EXPECT_EQ(o0.days[1].stops[0], 545);
  ASSERT_EQ(o0.days[2].count, 2);
  // Tuesday's first block runs backwards, from 900 to 600, and its second ends at 2000, past the
  // last minute of the day. Load must not put either right, or the file would no longer come back
  // unchanged.
  EXPECT_EQ(o0.days[2].starts[0], 900);
  EXPECT_EQ(o0.days[2].types[1], 0x41);
  EXPECT_EQ(o0.days[2].stops[1], 2000);
  // The modes of all blocks are joined bit by bit and cut down to those of the kind of week: 6, 4,
  // 2 and 0x41 join to 0x47, of which an output keeps 6. The camera below joins 16 and 2 to 18.
  EXPECT_EQ(o0.Modes(lx::WeekKind::kOutput), 6u);
  EXPECT_EQ(outputs.Week(2).days[0].count, 0) << "an unreadable count reads as none";
  EXPECT_EQ(cameras.Week(1).days[1].starts[0], 490);
  EXPECT_EQ(cameras.Week(1).Modes(lx::WeekKind::kCamera), 18u);
  EXPECT_EQ(cameras.Week(0).days[0].count, 0) << "no file";

  ASSERT_TRUE(outputs.Save(dir.path()));
  ASSERT_TRUE(cameras.Save(dir.path()));
  EXPECT_EQ(Read("DVRConfig.ini"), MainText());
  EXPECT_EQ(Read("DVRCam01.ini"), CameraText(1));
  // Camera 0 has a week in memory but no file, and saving must not make one.
  EXPECT_FALSE(std::filesystem::exists(dir.file("DVRCam00.ini")));
}

TEST_F(LxWeeks, OutputPresetWritesItsWeekAndNothingElse) {
  Put("DVRConfig.ini", MainText());
  lx::LxOutputSchedules outputs;
  outputs.Load(dir.path());
  // The return value is the mode the preset paints with, and 0 means that there is no such preset.
  EXPECT_EQ(lx::ApplyPreset(outputs.Week(1), lx::WeekKind::kOutput, 4), 6u);
  ASSERT_TRUE(outputs.Save(dir.path()));

  const std::string f = "DVRConfig.ini";
  // 0600 is mode 6, 0000 the start and 1B02 the stop 0x021B = 539, or 08:59; 06 + 1B + 02 gives
  // the sum 23. The next block runs from 0x0438 = 1080 to 0x059F = 1439, which leaves 09:00 to
  // 17:59 free.
  EXPECT_EQ(Value(lxkey::kOutputScheduleSection, LxOutputBlockKey(1, 1, 0), f), "060000001B0223");
  EXPECT_EQ(Value(lxkey::kOutputScheduleSection, LxOutputBlockKey(1, 1, 1), f), "060038049F05E6");
  EXPECT_EQ(Value(lxkey::kOutputScheduleSection, LxOutputBlockKey(1, 6, 0), f), Block(6, 0, 539));
  EXPECT_EQ(Value(lxkey::kOutputScheduleSection, LxOutputBlockKey(1, 6, 1), f), Block(6, 780, 1439));
  EXPECT_EQ(Value(lxkey::kOutputScheduleSection, LxOutputBlockKey(1, 0, 0), f), Block(6, 0, 1439));
  EXPECT_EQ(Value(lxkey::kOutputScheduleSection, LxOutputScheduleNumKey(1), f), Counts({1, 2, 2, 2, 2, 2, 2, 1}));
  // Eight 32-bit counts take 64 hex digits, so the sum starts at position 64. The counts add up to
  // 14, which is 0E.
  EXPECT_EQ(Value(lxkey::kOutputScheduleSection, LxOutputScheduleNumKey(1), f).substr(64), "0E");
  // Every other line as it was.
  EXPECT_EQ(Without(Read(f), {"DO01"}), Without(MainText(), {"DO01"}));
}

TEST_F(LxWeeks, CameraPresetsAsTheGridLeavesThem) {
  Put("DVRCam01.ini", CameraText(1));
  lx::LxCameraSchedules cameras;
  cameras.Load(dir.path());
  EXPECT_EQ(lx::ApplyPreset(cameras.Week(1), lx::WeekKind::kCamera, 3), 4u);
  ASSERT_TRUE(cameras.Save(dir.path()));
  const std::string f = "DVRCam01.ini";
  // 1C02 is 0x021C = 540 and 3704 is 0x0437 = 1079, so Monday has one block from 09:00 to 17:59 in
  // mode 4. Saturday ends at 779, or 12:59.
  EXPECT_EQ(Value(kLxDaySections[1], LxScheduleBlockKey(1, 1, 0), f), "04001C0237045D");
  EXPECT_EQ(Value(kLxDaySections[6], LxScheduleBlockKey(1, 6, 0), f), Block(4, 540, 779));
  EXPECT_EQ(Value(lxkey::kScheduleSection, LxScheduleNumKey(1), f), Counts({0, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(Value(lxkey::kScheduleSection, LxScheduleNumKey(1), f).substr(64), "06");
  EXPECT_EQ(Value(kLxDaySections[0], LxScheduleBlockKey(1, 0, 0), f), Block(16, 0, 1439))
      << "beyond the new count, kept unread";
  // CompressMode shares its section with the counts, and the name sits in another one; neither may
  // change when a week is written.
  EXPECT_EQ(Value(lxkey::kCompressMode.section, lxkey::kCompressMode.key, f), "0100000001");
  EXPECT_EQ(Value(lxkey::kCamName.section, lxkey::kCamName.key, f), "Gate");

  // The other presets, day by day: (day, runs as start-stop, mode).
  struct Case {
    lx::WeekKind kind;
    int preset;
    uint32_t paint;
    int day;
    std::vector<std::pair<int, int>> runs;
  };
  // Camera presets 3 and 5 paint the working hours: preset 3 has its short day on Saturday, preset
  // 5 on Friday with Saturday empty. Presets 4 and 6 paint the hours outside them. The numbers do
  // not mean the same for outputs, where preset 5 still has the short day on Saturday.
  const Case cases[] = {
      {lx::WeekKind::kCamera, 1, 16, 0, {{0, 1439}}},
      {lx::WeekKind::kCamera, 2, 4, 7, {{0, 1439}}},
      {lx::WeekKind::kCamera, 4, 4, 6, {{0, 539}, {780, 1439}}},
      {lx::WeekKind::kCamera, 5, 4, 5, {{540, 779}}},
      {lx::WeekKind::kCamera, 5, 4, 6, {}},
      {lx::WeekKind::kCamera, 6, 4, 5, {{0, 539}, {780, 1439}}},
      {lx::WeekKind::kCamera, 6, 4, 4, {{0, 539}, {1080, 1439}}},
      {lx::WeekKind::kOutput, 1, 6, 3, {{0, 1439}}},
      {lx::WeekKind::kOutput, 2, 4, 7, {{0, 1439}}},
      {lx::WeekKind::kOutput, 3, 2, 0, {{0, 1439}}},
      {lx::WeekKind::kOutput, 5, 4, 6, {{0, 539}, {780, 1439}}},
      {lx::WeekKind::kOutput, 6, 2, 0, {{0, 1439}}},
  };
  for (const Case& c : cases) {
    lx::LxWeek week;
    EXPECT_EQ(lx::ApplyPreset(week, c.kind, c.preset), c.paint) << c.preset;
    const sched::DaySchedule& day = week.days[static_cast<size_t>(c.day)];
    // ASSERT stops here when the count differs, since the loop below would otherwise compare
    // entries that the day does not have.
    ASSERT_EQ(day.count, static_cast<int>(c.runs.size())) << c.preset << " day " << c.day;
    for (size_t k = 0; k < c.runs.size(); ++k) {
      EXPECT_EQ(day.starts[k], c.runs[k].first) << c.preset << " day " << c.day;
      EXPECT_EQ(day.stops[k], c.runs[k].second) << c.preset << " day " << c.day;
      EXPECT_EQ(day.types[k], static_cast<int>(c.paint));
    }
    // A preset marks all eight days as edited, the empty ones too; without the mark the old count
    // of such a day would stay in the file.
    EXPECT_EQ(week.edited, (std::array<bool, 8>{true, true, true, true, true, true, true, true}));
  }
  lx::LxWeek week;
  // An unknown preset leaves the week alone, so a later Save has nothing to write for it.
  EXPECT_EQ(lx::ApplyPreset(week, lx::WeekKind::kCamera, 7), 0u);
  EXPECT_FALSE(week.AnyEdited());
}

TEST_F(LxWeeks, OverlongDaysAreFoldedAndWrittenBack) {
  // Monday claims 1440 blocks of which 120 quarter hours are in the file
  // (the last 24 beyond the day), Tuesday four billion.
  std::ostringstream t;
  t << "[General]\n[Sensor]\n"
    << "DO00ScheduleNum=" << Counts({0, 1440, 4000000000u, 0, 0, 0, 0, 0}) << "\n";
  // Block k covers the minutes 15 * k to 15 * k + 14, so block 96 starts at 1440, the first minute
  // after the day. Modes 2 and 4 take turns so that no two neighbours can be joined into one run.
  for (int k = 0; k < 120; ++k) t << "DO00Day2" << k << "=" << Block(k % 2 ? 4 : 2, 15 * k, 15 * k + 14) << "\n";
  t << "DO00Day30=" << Block(4, 60, 119) << "\n";
  Put("DVRConfig.ini", t.str());

  lx::LxOutputSchedules outputs;
  outputs.Load(dir.path());
  EXPECT_EQ(outputs.OutputCount(), 8) << "no camera count";
  const lx::LxWeek& w = outputs.Week(0);
  // Folding also marks the day as edited, so Save writes the shorter count and its blocks although
  // nobody changed the week. Days with an ordinary count are not marked.
  EXPECT_TRUE(w.folded[1] && w.edited[1] && w.folded[2] && w.edited[2]);
  EXPECT_FALSE(w.edited[0] || w.edited[3]);
  ASSERT_EQ(w.days[1].count, 96) << "one run a quarter hour";
  // Block 95 is the last one within the day: 95 is odd, hence mode 4, and it ends at 95 * 15 + 14
  // = 1439.
  EXPECT_EQ(w.days[1].types[95], 4);
  EXPECT_EQ(w.days[1].stops[95], 1439);
  ASSERT_EQ(w.days[2].count, 1);
  EXPECT_EQ(w.days[2].starts[0], 60);

  ASSERT_TRUE(outputs.Save(dir.path()));
  EXPECT_EQ(Value(lxkey::kOutputScheduleSection, LxOutputScheduleNumKey(0), "DVRConfig.ini"),
            Counts({0, 96, 1, 0, 0, 0, 0, 0}));
  // Block 100 is even, hence mode 2, and starts at 100 * 15 = 1500. Its line stays in the file, as
  // Save removes no blocks past the count.
  EXPECT_EQ(Value(lxkey::kOutputScheduleSection, LxOutputBlockKey(0, 1, 100), "DVRConfig.ini"), Block(2, 1500, 1514))
      << "beyond the count, unread";
  lx::LxOutputSchedules again;
  again.Load(dir.path());
  EXPECT_EQ(again.Week(0).days[1], w.days[1]);
  // The saved count of 96 is read without folding, so loading and saving again would not rewrite
  // the file.
  EXPECT_FALSE(again.Week(0).AnyEdited());
}

TEST_F(LxWeeks, ApplyToAllCopiesBlocksExactlyAndResetClears) {
  Put("DVRConfig.ini", MainText());
  lx::LxOutputSchedules outputs;
  outputs.Load(dir.path());
  // Runs over kOutputs and not over OutputCount, which is 3 for this file. The weeks past the
  // camera count are saved too, as the check of output 7 shows.
  for (int o = 1; o < lx::kOutputs; ++o) outputs.Week(o).CopyFrom(outputs.Week(0));
  ASSERT_TRUE(outputs.Save(dir.path()));
  const std::string f = "DVRConfig.ini";
  EXPECT_EQ(Value(lxkey::kOutputScheduleSection, LxOutputBlockKey(7, 1, 0), f), Block(4, 490, 545))
      << "08:10-09:05 as it was";
  EXPECT_EQ(Value(lxkey::kOutputScheduleSection, LxOutputBlockKey(5, 2, 1), f), Block(0x41, 1400, 2000));
  // Output 2 began with an unreadable count; the copy replaces it with a good one.
  EXPECT_EQ(Value(lxkey::kOutputScheduleSection, LxOutputScheduleNumKey(2), f), Counts({1, 1, 2, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Value(lxkey::kOutputScheduleSection, LxOutputScheduleNumKey(0), f), Counts({1, 1, 2, 0, 0, 0, 0, 1}));

  // A cleared week is written as eight zero counts. Leaving its key out would keep the old counts
  // in the file.
  for (int o = 0; o < lx::kOutputs; ++o) outputs.Week(o).Clear();
  ASSERT_TRUE(outputs.Save(dir.path()));
  for (int o = 0; o < lx::kOutputs; ++o)
    EXPECT_EQ(Value(lxkey::kOutputScheduleSection, LxOutputScheduleNumKey(o), f), Counts({0, 0, 0, 0, 0, 0, 0, 0}))
        << o;
}

TEST_F(LxWeeks, NoFileIsCreated) {
  lx::LxOutputSchedules outputs;
  outputs.Load(dir.path());
  lx::LxCameraSchedules cameras;
  cameras.Load(dir.path());
  lx::ApplyPreset(outputs.Week(0), lx::WeekKind::kOutput, 1);
  lx::ApplyPreset(cameras.Week(3), lx::WeekKind::kCamera, 1);
  // Both calls report success although the edited weeks have no file to go to, so true does not
  // prove that anything was written.
  EXPECT_TRUE(outputs.Save(dir.path()));
  EXPECT_TRUE(cameras.Save(dir.path()));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The simulator's LX weeks as the pages read them.
TEST(LxSimulatorWeeks, CamerasAndOutputs) {
  testutil::TempDir dir;
  simfiles::FileSetOptions o;
  o.serverType = kModelLX;
  o.cameras = 4;
  for (const simfiles::ConfigFile& f : simfiles::BuildFileSet(o)) testutil::WriteBytes(dir.file(f.name), f.bytes);
  lx::LxCameraSchedules cameras;
  cameras.Load(dir.path());
  lx::LxOutputSchedules outputs;
  outputs.Load(dir.path());

  struct Case {
    // A reference, so the rows show the weeks held by the two schedule objects above, which must
    // outlive the table.
    const lx::LxWeek& week;
    int day;
    std::vector<std::array<int, 3>> runs;  // mode, start, stop
  };
  // Mode 20 on camera 2 is 16 and 4 together, so a single run can carry more than one mode. Rows
  // with an empty list check that the day has no block at all.
  const Case cases[] = {
      {cameras.Week(0), 0, {{16, 0, 1439}}},
      {cameras.Week(0), 7, {{16, 0, 1439}}},
      {cameras.Week(1), 0, {{16, 490, 545}}},
      {cameras.Week(1), 3, {{4, 540, 1079}}},
      {cameras.Week(1), 6, {}},
      {cameras.Week(1), 7, {{2, 0, 1439}}},
      {cameras.Week(2), 1, {{16, 0, 479}, {20, 480, 1439}}},  // the disabled camera's old blocks
      {cameras.Week(3), 5, {{4, 0, 1439}}},
      {outputs.Week(0), 2, {{6, 0, 1439}}},
      {outputs.Week(0), 0, {}},
      {outputs.Week(1), 6, {{2, 490, 545}}},
      {outputs.Week(2), 1, {{4, 60, 89}}},
      {outputs.Week(2), 7, {{4, 0, 1439}}},
      {outputs.Week(3), 1, {}},
  };
  for (const Case& c : cases) {
    const sched::DaySchedule& day = c.week.days[static_cast<size_t>(c.day)];
    // The row number is the distance of c from the start of the array, which works only because
    // the loop takes c by reference.
    ASSERT_EQ(day.count, static_cast<int>(c.runs.size())) << &c - cases;
    for (size_t k = 0; k < c.runs.size(); ++k) {
      EXPECT_EQ(day.types[k], c.runs[k][0]) << &c - cases;
      EXPECT_EQ(day.starts[k], c.runs[k][1]) << &c - cases;
      EXPECT_EQ(day.stops[k], c.runs[k][2]) << &c - cases;
    }
  }
  // Matches the 4 cameras asked for in the options, as the number of outputs follows the camera
  // count.
  EXPECT_EQ(outputs.OutputCount(), 4);
}

}  // namespace
