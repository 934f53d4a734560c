/*
 * Exercises the models behind the settings pages for frame rates, sensors and outputs, motion and
 * colour, and camera names. The rule tests feed plain values to free functions or to a model
 * filled by hand. The fixture tests copy a folder of hand-written ini files, run Load, an edit and
 * Save on the copy, and compare the result with the untouched originals. The rule they guard
 * throughout is that a save writes what the user changed and leaves the rest as read, including
 * odd or out-of-range values that the page shows differently. A model is kept between saves, so
 * later saves must work from what was last written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/core/zn/ZnCameraModel.h"
#include "config/core/zn/ZnMotionModel.h"
#include "config/core/zn/ZnSensorModel.h"
#include "config/core/zn/ZnSpeedModel.h"
#include "support/TestUtil.h"

namespace fs = std::filesystem;
using namespace zn;

namespace {

// Without DVR_SOURCE_DIR the path is relative to the working directory, so the tests then have to
// be started from the top of the source tree.
std::string DataDir() {
  const char* src = std::getenv("DVR_SOURCE_DIR");
  return std::string(src ? src : ".") + "/tests/config/core/zn/data/pages/in";
}

// Drops a trailing carriage return so that files with either line ending split into the same
// lines. A change of line ending is therefore invisible to Diff; ExpectUnchanged compares the raw
// text and does see it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// Lines of b that a lacks, each prefixed "+", and lines of a that b lacks,
// prefixed "-".
std::set<std::string> Diff(const std::string& a, const std::string& b) {
  const std::vector<std::string> la = Lines(a), lb = Lines(b);
  // Lines are looked up by their text alone, so order and repeats are lost. A value changed to a
  // line that stands elsewhere in the file gives the "-" entry without a "+" one, and a reordered
  // file gives an empty set.
  std::set<std::string> out;
  for (const auto& l : lb)
    if (std::find(la.begin(), la.end(), l) == la.end()) out.insert("+" + l);
  for (const auto& l : la)
    if (std::find(lb.begin(), lb.end(), l) == lb.end()) out.insert("-" + l);
  return out;
}

// The hand-written files in a folder of their own.
class PageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // copy_file without options fails when the target exists. That suits a fresh folder; tests
    // that restore the files in a loop have to pass overwrite_existing instead.
    for (const auto& e : fs::directory_iterator(DataDir())) fs::copy_file(e.path(), dir.file(e.path().filename()));
  }
  std::string Original(const std::string& name) const { return testutil::ReadText(DataDir() + "/" + name); }
  // Every file of the folder as read, byte for byte, and no file added.
  void ExpectUnchanged(const std::string& what) const {
    size_t files = 0;
    // The loop runs over the working folder, so a file that vanished would not be compared here.
    // The count after the loop catches that as well as a file that was added.
    for (const auto& e : fs::directory_iterator(dir.path())) {
      ++files;
      const std::string name = e.path().filename().string();
      EXPECT_EQ(Saved(name), Original(name)) << what << ": " << name;
    }
    EXPECT_EQ(files, static_cast<size_t>(std::distance(fs::directory_iterator(DataDir()), fs::directory_iterator())))
        << what << ": a file was made";
  }
  std::string Saved(const std::string& name) const { return testutil::ReadText(dir.file(name)); }
  // The comparison is with the data folder and not with the previous save, so the changes of
  // several saves in one test add up.
  std::set<std::string> Changes(const std::string& name) const { return Diff(Original(name), Saved(name)); }
  testutil::TempDir dir;
};

// ---- frame rates ----

TEST(ZnSpeedRules, CeilingTable) {
  // The shared starting point: 16 enabled cameras on 4 chips. Four cameras then share a chip, and
  // 30 / 4 in whole numbers gives the 7 of the first case. The later inputs are copies that alter
  // a few fields, so each case shows the effect of those fields.
  CeilingInputs all;
  all.enabled.fill(true);
  struct Case {
    const char* what;
    CeilingInputs in;
    int camera;
    int expected;
  };
  std::vector<Case> cases;
  cases.push_back({"16 cameras on 4 chips, NORMAL", all, 0, 7});
  CeilingInputs enh = all;
  // The budget does not bite here: 200 / 4 chips / 4 cameras is 12, which is above 30 / 4 = 7, so
  // the smaller value stays 7.
  enh.enhanced = true;
  cases.push_back({"ENHANCED, budget 200", enh, 5, 7});
  CeilingInputs few = all;
  few.enhanced = true;
  few.cameraCount = 8;
  few.camNum = 8;
  few.enabled.fill(false);
  // Cameras 0 and 4 fall on the same one of the 4 chips, so both limits are divided by two: 30 / 2
  // = 15 and 90 / 4 / 2 = 11. The lower one, 11, is expected.
  few.enabled[0] = few.enabled[4] = true;
  cases.push_back({"CamNum 8: budget 90, two on the chip", few, 0, std::min(30 / 2, 90 / 4 / 2)});
  CeilingInputs big = all;
  // Halving drops the fraction at each step: 7 becomes 3 and then 1. At 640 x 240 it stops after
  // the first step, at 3. The size belongs to camera 3 alone, which is the camera asked for.
  big.size[3] = SpeedPictureSize(3);
  cases.push_back({"640 x 480: 7 halved twice", big, 3, 1});
  big.size[3] = SpeedPictureSize(2);
  cases.push_back({"640 x 240: halved once", big, 3, 3});
  CeilingInputs one = all;
  one.enabled.fill(false);
  one.enabled[2] = true;
  // With no neighbour on the chip the full 30 is left, and halving it twice gives 15 and then 7.
  // The two cases below start from this one, so they too have camera 2 alone.
  one.size[2] = SpeedPictureSize(3);
  cases.push_back({"alone on its chip, 640 x 480", one, 2, 7});
  CeilingInputs pal = one;
  pal.camType = 3;
  pal.size[2] = {};
  cases.push_back({"CamType 3: base 25", pal, 2, 25});
  CeilingInputs v7 = one;
  v7.vender = 7;
  cases.push_back({"Vender 7", v7, 2, 10});
  CeilingInputs chip0 = all;
  // A chip count of zero must not reach a division. Taken as 1, it puts the 16 cameras on one
  // chip: 30 / 16 = 1.
  chip0.chipNum = 0;
  cases.push_back({"ChipNum 0 taken as 1: all 16 on one chip", chip0, 9, 1});
  CeilingInputs scale = all;
  scale.enhanced = true;
  scale.scaleSupport = true;
  // 180 / 8 = 22 for the one enabled camera, below the 30 it could have without a budget, so here
  // the budget decides.
  scale.chipNum = 8;
  scale.enabled.fill(false);
  scale.enabled[1] = true;
  cases.push_back({"scale support: budget 180 over 8 chips", scale, 1, 22});
  CeilingInputs huge = all;
  // The per-camera arrays are sized for 16 cameras. A count of 400 has to be held to that size,
  // and the last camera then gets the same 7 as in the first case.
  huge.cameraCount = 400;
  cases.push_back({"camera count past 16 stays in the arrays", huge, 15, 7});
  for (const Case& c : cases) EXPECT_EQ(FpsCeiling(c.in, c.camera), c.expected) << c.what;
}

TEST(ZnSpeedRules, RatesAndIntervals) {
  // The rate is 1000 / interval in whole numbers, never below 1: 1000 / 33 = 30, while 1000 / 1500
  // = 0 is raised to 1. Zero and negative intervals also give 1, so there is no division by zero.
  const int table[][2] = {{40, 25}, {33, 30}, {1000, 1}, {1, 1000}, {0, 1}, {1500, 1}, {-5, 1}};
  for (const auto& t : table) EXPECT_EQ(RateFromInterval(t[0]), t[1]) << t[0];
  EXPECT_EQ(IntervalFromRate(25), 40);
  // 1000 / 30 is 33, and 33 reads back as 30, so a common rate survives a save and a load even
  // though the division is not exact.
  EXPECT_EQ(IntervalFromRate(30), 33);
  EXPECT_EQ(IntervalFromRate(0), 1000);
}

// Intervals 40, 0 and 1500, a rate lowered to its ceiling, ArchMode 2, a
// pre-alarm beyond the slider, keys the files lack: a save without an edit
// writes nothing.
TEST_F(PageFiles, SpeedSaveWithoutEditWritesNothing) {
  ZnSpeedModel m;
  m.Load(dir.path());
  EXPECT_EQ(m.Rate(0, 0, 0), 25);
  EXPECT_EQ(m.Rate(0, 1, 0), 1) << "interval 0 shows 1 fps";
  EXPECT_EQ(m.Rate(0, 2, 0), 1) << "interval 1500 shows 1 fps";
  EXPECT_EQ(m.Rate(1, 3, 1), 30);
  EXPECT_EQ(m.Rate(2, 0, 0), 1) << "disabled: not read";
  EXPECT_TRUE(m.enhanced);
  CeilingInputs in = m.ReadCeilingInputs(dir.path(), false, 3);
  // Lowering the shown rate from 25 to 7 must not count as an edit. If it did, opening the page
  // and leaving it would overwrite the stored interval of 40.
  m.ApplyCeilings(in, 0);
  EXPECT_EQ(m.Rate(0, 0, 0), 7) << "shown at the ceiling of a 640 x 480 camera";
  ASSERT_TRUE(m.Save(dir.path()));
  ExpectUnchanged("no edit");
}

TEST_F(PageFiles, SpeedEditsWriteTheirIntervals) {
  ZnSpeedModel m;
  m.Load(dir.path());
  m.SetRate(0, 0, 0, 30);
  // The arguments are camera, mode, group and rate. Mode 1 of group 2 ends up as key MD in
  // [Record2], holding 1000 / 7 = 142.
  m.SetRate(1, 1, 2, 7);
  // The common pre-alarm goes into the camera files. The main file's change set further down holds
  // just the hour's group, so the check box itself leaves no trace there.
  m.preAlarmAll = true;
  m.commonPreAlarm = 4;
  m.hourGroup[7] = 2;
  ASSERT_TRUE(m.Save(dir.path()));
  const std::string c0 = Saved("zncam00.ini"), c1 = Saved("zncam01.ini");
  EXPECT_NE(c0.find("Normal=33"), std::string::npos);
  EXPECT_NE(c0.find("PreAlarm=4"), std::string::npos);
  EXPECT_NE(c1.find("[Record2]\nMD=142\n"), std::string::npos) << c1;
  EXPECT_EQ(c1.find("Normal="), std::string::npos) << "rates not set are not written";
  EXPECT_NE(Saved("zndvrconf.ini").find("7=2"), std::string::npos);
  EXPECT_EQ(Changes("zndvrconf.ini"), (std::set<std::string>{"+7=2"}));
  EXPECT_EQ(Saved("zncam02.ini"), Original("zncam02.ini")) << "disabled: kept whatever the check";
}

// The main file's values, each changed by itself: that key only, and
// SwitchDuration only where the file has it.
TEST_F(PageFiles, SpeedMainFileEdits) {
  struct Case {
    const char* what;
    std::function<void(ZnSpeedModel&)> edit;
    std::set<std::string> changes;
  };
  // An expected set with a "+" line and no "-" line, as for the audio duration, means that the
  // file had no such key and the save added it.
  const Case cases[] = {
      {"layout interval", [](ZnSpeedModel& m) { m.layoutInterval = 12; }, {"-RotInterval=9", "+RotInterval=12"}},
      {"image quality", [](ZnSpeedModel& m) { m.imageQuality = 55; }, {"-CompRate=5", "+CompRate=55"}},
      {"NORMAL", [](ZnSpeedModel& m) { m.enhanced = false; }, {"-ArchMode=2", "+ArchMode=0"}},
      {"audio duration", [](ZnSpeedModel& m) { m.duration[3] = 9; }, {"+AudioRecDuration=9"}},
  };
  for (const Case& c : cases) {
    // Each case starts from the original files again, since the save of the case before has
    // changed the main file and the expected sets name one edit each.
    for (const auto& e : fs::directory_iterator(DataDir()))
      fs::copy_file(e.path(), dir.file(e.path().filename()), fs::copy_options::overwrite_existing);
    ZnSpeedModel m;
    m.Load(dir.path());
    c.edit(m);
    ASSERT_TRUE(m.Save(dir.path()));
    EXPECT_EQ(Changes("zndvrconf.ini"), c.changes) << c.what;
  }
  // The data file has no SwitchDuration, so the first case above could not show it being written.
  // Here the key exists, and both keys must take the new interval, 6, although they held different
  // values before.
  testutil::WriteText(dir.file("zndvrconf.ini"), "[Layout]\nRotInterval=9\nSwitchDuration=4\n");
  ZnSpeedModel m;
  m.Load(dir.path());
  m.layoutInterval = 6;
  ASSERT_TRUE(m.Save(dir.path()));
  EXPECT_EQ(Saved("zndvrconf.ini"), "[Layout]\nRotInterval=6\nSwitchDuration=6\n");
}

TEST(ZnSpeedModel, CeilingsClampTheShownGroupOnly) {
  ZnSpeedModel m;
  m.enabled.fill(false);
  m.enabled[0] = m.enabled[1] = true;
  for (int mode = 0; mode < 4; ++mode) {
    m.SetRate(0, mode, 0, 30);
    m.SetRate(0, mode, 1, 30);
  }
  CeilingInputs in;
  in.enabled = m.enabled;
  // Cameras 0 and 1 are on different chips, so camera 0 has 30 to itself, and its 640 x 480
  // picture halves that twice to 7.
  in.size[0] = SpeedPictureSize(3);
  std::array<int, 16> ceilings{};
  EXPECT_EQ(m.ApplyCeilings(in, 0, &ceilings), 7);
  EXPECT_EQ(ceilings[0], 7);
  EXPECT_EQ(m.Rate(0, 3, 0), 7);
  // Group 1 is not the one shown, so its rate stays 30 although the same camera and mode were
  // lowered in group 0.
  EXPECT_EQ(m.Rate(0, 3, 1), 30);
  ZnSpeedModel none;
  EXPECT_EQ(none.ApplyCeilings(CeilingInputs{}, 0), 50);
}

// ---- sensors and outputs ----

TEST(ZnSensorRules, BaseBitByTypeRowAndCount) {
  struct Case {
    int type, row, count, base;
  };
  // Types 2 and 4 move the buttons of the rows from 8 on to higher inputs; types 0, 1 and 5 start
  // at bit 0 here. With 16 inputs the upper rows start at bit 8. With 9 inputs row 8 starts at bit
  // 1, so its first button is input 2, while row 9 starts at bit 8.
  const Case cases[] = {{1, 0, 16, 0}, {1, 12, 16, 0}, {5, 8, 9, 0}, {2, 7, 16, 0},  {2, 8, 16, 8},
                        {2, 8, 9, 1},  {4, 8, 9, 1},   {4, 9, 9, 8}, {4, 15, 16, 8}, {0, 8, 9, 0}};
  for (const Case& c : cases) EXPECT_EQ(SensorBaseBit(c.type, c.row, c.count), c.base) << c.type << "/" << c.row;
}

TEST(ZnSensorModel, ButtonsAndMasks) {
  ZnSensorModel m;
  m.SetServer(2, 16);
  m.FillRow(12, true, 0, 0);
  // Row 12 has base bit 8 with 16 inputs, so column 2 is bit 10: mask 1024, input 11 when counted
  // from one.
  m.rows[12].on[ZnSensorModel::kSensor][2] = true;
  uint16_t s = 0, o = 0;
  m.RowMasks(12, &s, &o);
  EXPECT_EQ(s, 1024) << "camera 12, third column: input 11";
  EXPECT_EQ(m.SensorNumber(12, 2), 11);
  m.SetServer(2, 9);
  EXPECT_EQ(m.SensorNumber(8, 0), 2);
  // Bits no button shows are dropped; masks keep 16 bits.
  m.SetServer(1, 16);
  // With type 1 the row starts at bit 0 and shows the lowest eight. 0x1FF01 has bits 0 and 8 to 16
  // set, which leaves 1; 0x1F0 loses bit 8 and leaves 0xF0.
  m.FillRow(3, true, 0x1FF01, 0x1F0);
  m.RowMasks(3, &s, &o);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(o, 0xF0);
  // A disabled row takes no links from the masks it is given.
  m.FillRow(4, false, 0xFF, 0xFF);
  m.RowMasks(4, &s, &o);
  EXPECT_EQ(s | o, 0);
}

TEST(ZnSensorModel, DefaultResetAndSkinnedClicks) {
  ZnSensorModel m;
  m.SetServer(4, 16);
  for (int r = 0; r < 16; ++r) m.FillRow(r, r != 3, 0xFFFF, 0xFF);
  m.Default();
  // Enabled rows 0-2, 4-15: the 9th enabled camera (row 9) is back at column 0.
  uint16_t s = 0, o = 0;
  m.RowMasks(9, &s, &o);
  EXPECT_EQ(s, 1 << 8) << "input 9 on rows 8-15 of a 16-input server";
  EXPECT_EQ(o, 1);
  // Row 3 is disabled and uses up no column, so row 8 is the eighth enabled row and gets column 7.
  m.RowMasks(8, &s, &o);
  EXPECT_EQ(o, 1 << 7);
  m.RowMasks(3, &s, &o);
  EXPECT_EQ(s | o, 0);
  EXPECT_FALSE(m.rows[3].enabled);

  // Unlike SetButton, which changes one button, ClickOne treats the row as a single choice:
  // lighting column 2 puts out column 7, set by Default.
  m.ClickOne(ZnSensorModel::kOutput, 8, 2);
  m.RowMasks(8, &s, &o);
  EXPECT_EQ(o, 1 << 2) << "the link moves";
  m.ClickOne(ZnSensorModel::kOutput, 8, 2);
  m.RowMasks(8, &s, &o);
  EXPECT_EQ(o, 0) << "the lit one clicked: no link";
  // Reset removes the links but leaves the rows enabled, as the last check shows.
  m.Reset();
  m.RowMasks(0, &s, &o);
  EXPECT_EQ(s | o, 0);
  EXPECT_TRUE(m.rows[0].enabled);
}

// A type kept while its radio stays; the radio moved writes "1" or "2".
TEST_F(PageFiles, SensorTypesAndSave) {
  struct Case {
    const char* value;  // nullptr: no key
    int radio;
    const char* moved;  // the file after the other radio was chosen
  };
  // Radio 1 stands for "1" and a missing key; the values 0, 2 and 3 share radio 0. The radio
  // cannot tell those apart, so an untouched save has to keep the stored text. The missing key
  // also covers line endings: an empty file gets CRLF, while a file using plain newlines keeps
  // them.
  const Case cases[] = {{"0", 0, "[Sensor]\nType=1\n"},
                        {"2", 0, "[Sensor]\nType=1\n"},
                        {"3", 0, "[Sensor]\nType=1\n"},
                        {"1", 1, "[Sensor]\nType=2\n"},
                        {nullptr, 1, "[Sensor]\r\nType=2\r\n"}};
  for (const Case& c : cases) {
    testutil::TempDir d;
    const std::string text = c.value ? std::string("[Sensor]\nType=") + c.value + "\n" : "";
    testutil::WriteText(d.file("zndvrconf.ini"), text);
    ZnSensorModel m;
    m.Load(d.path());
    EXPECT_EQ(m.sensorTypeRadio, c.radio) << (c.value ? c.value : "missing");
    ASSERT_TRUE(m.Save(d.path()));
    EXPECT_EQ(testutil::ReadText(d.file("zndvrconf.ini")), text) << "kept";
    // Flips the radio between 0 and 1. The save before it wrote nothing, so the comparison that
    // follows sees this one change.
    m.sensorTypeRadio = 1 - m.sensorTypeRadio;
    ASSERT_TRUE(m.Save(d.path()));
    EXPECT_EQ(testutil::ReadText(d.file("zndvrconf.ini")), c.moved) << (c.value ? c.value : "missing");
  }

  // DOType 7, link bits no button shows, a disabled camera: nothing written.
  ZnSensorModel m;
  m.SetServer(1, 3);
  m.Load(dir.path());
  ASSERT_TRUE(m.Save(dir.path()));
  ExpectUnchanged("no edit");

  // Camera 1's output 3: that bit changes; camera 0, not edited, keeps the
  // bits no button shows.
  m.SetButton(ZnSensorModel::kOutput, 1, 2, true);
  m.SetButton(ZnSensorModel::kOutput, 2, 0, true);  // disabled: never saved
  ASSERT_TRUE(m.Save(dir.path()));
  EXPECT_TRUE(Changes("zncam00.ini").empty());
  // The third output is bit 2, hence 4. No "-" line is expected because this camera had no DO key.
  EXPECT_EQ(Changes("zncam01.ini"), (std::set<std::string>{"+DO=4"}));
  EXPECT_TRUE(Changes("zncam02.ini").empty());
  EXPECT_TRUE(Changes("zndvrconf.ini").empty());
}

// Camera 0 links inputs 1, 9 and 17 (Sensor=65793: 9 and 17 on no button of
// its row) and outputs 1 and 2. Untouched, the row keeps every bit; a click,
// RESET or DEFAULT makes it the bits its buttons show, and no others.
TEST_F(PageFiles, SensorRowsEditedKeepOnlyTheBitsTheyShow) {
  struct Case {
    const char* what;
    std::function<void(ZnSensorModel&)> edit;
    std::set<std::string> changes;
  };
  using M = ZnSensorModel;
  // 65793 is 65536 + 256 + 1, that is bits 16, 8 and 0. Once the row is edited, bits 16 and 8 go,
  // which leaves Sensor=1. This happens even when the click was on an output, as both masks of the
  // row are written together.
  const Case cases[] = {
      {"untouched", [](M&) {}, {}},
      {"output 3 clicked on",
       [](M& m) { m.SetButton(M::kOutput, 0, 2, true); },
       {"-Sensor=65793", "+Sensor=1", "-DO=3", "+DO=7"}},
      {"output 3 clicked on and off again",
       [](M& m) {
         // The outputs end as they began, so DO=3 stays, yet the row counts as edited and Sensor
         // still loses its hidden bits.
         m.SetButton(M::kOutput, 0, 2, true);
         m.SetButton(M::kOutput, 0, 2, false);
       },
       {"-Sensor=65793", "+Sensor=1"}},
      {"input 1 clicked off", [](M& m) { m.SetButton(M::kSensor, 0, 0, false); }, {"-Sensor=65793", "+Sensor=0"}},
      {"RESET", [](M& m) { m.Reset(); }, {"-Sensor=65793", "+Sensor=0", "-DO=3", "+DO=0"}},
      {"DEFAULT", [](M& m) { m.Default(); }, {"-Sensor=65793", "+Sensor=1", "-DO=3", "+DO=1"}},
      {"the lit input clicked in the skinned look",
       [](M& m) { m.ClickOne(M::kSensor, 0, 0); },
       {"-Sensor=65793", "+Sensor=0"}},
  };
  for (const Case& c : cases) {
    for (const auto& e : fs::directory_iterator(DataDir()))
      fs::copy_file(e.path(), dir.file(e.path().filename()), fs::copy_options::overwrite_existing);
    ZnSensorModel m;
    m.SetServer(1, 3);
    m.Load(dir.path());
    c.edit(m);
    ASSERT_TRUE(m.Save(dir.path()));
    EXPECT_EQ(Changes("zncam00.ini"), c.changes) << c.what;
    EXPECT_EQ(Saved("zncam02.ini"), Original("zncam02.ini")) << c.what << ": the disabled camera keeps its links";
  }
}

// Each page is saved when the user leaves it and may be edited again on a
// later visit: after a save without an edit, an edit saved, then undone and
// saved again, gives the files back as that first save left them (1 -> 3 ->
// 1 is written 1, not left 3).
TEST_F(PageFiles, AnEditUndoneAfterASaveIsWritten) {
  struct Case {
    const char* what;
    // Step 0: load; 1: the edit; 2: the edit undone. Each step then saves.
    std::function<bool(const std::string& folder, int step)> step;
  };
  // These models live through the three steps of their case. A Save that compared with the values
  // first loaded would see no difference in step 2 and leave step 1's value in the file.
  ZnCameraModel camera;
  std::array<std::string, 16> names;
  ZnSensorModel sensor;
  ZnSpeedModel speed;
  ZnMotionModel motion;
  const Case cases[] = {
      {"camera 1's name",
       [&](const std::string& folder, int step) {
         if (step == 0) {
           camera.Load(folder);
           for (size_t c = 0; c < names.size(); ++c) names[c] = camera.cameras[c].name;
         }
         // Step 0 sets the same name that was just loaded, so that step changes nothing for camera
         // 1.
         names[0] = step == 1 ? "Front" : "Front door of the big warehouse";
         return camera.Save(folder, names);
       }},
      {"camera 2's input 2",
       [&](const std::string& folder, int step) {
         if (step == 0) {
           sensor.SetServer(1, 3);
           sensor.Load(folder);
         } else {
           // The link is on in the file as loaded, so step 1 switches it off and step 2 brings it
           // back. The values restored by the two cases below likewise have to match the data
           // files: 5 and 25, then 7 and 10.
           sensor.SetButton(ZnSensorModel::kSensor, 1, 1, step == 2);
         }
         return sensor.Save(folder);
       }},
      {"image quality and camera 1's rate",
       [&](const std::string& folder, int step) {
         if (step == 0) {
           speed.Load(folder);
         } else {
           speed.imageQuality = step == 1 ? 80 : 5;
           speed.SetRate(0, 0, 0, step == 1 ? 30 : 25);
         }
         return speed.Save(folder);
       }},
      {"camera 1's sensitivity and a region",
       [&](const std::string& folder, int step) {
         if (step == 0) {
           motion.Load(folder);
         } else {
           motion.cameras[0].sensitivity = step == 1 ? 3 : 7;
           motion.cameras[0].regions[0].left = step == 1 ? 50 : 10;
         }
         return motion.Save(folder);
       }},
  };
  // Keyed by file name, so two snapshots differ when a file appears or vanishes as well as when
  // its text changes.
  auto folder = [this] {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path()))
      out[e.path().filename().string()] = testutil::ReadText(e.path().string());
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(DataDir()))
      fs::copy_file(e.path(), dir.file(e.path().filename()), fs::copy_options::overwrite_existing);
    ASSERT_TRUE(c.step(dir.path(), 0));
    // The reference is the folder after the first save and not the data files, because that save
    // may already write something: the camera page stores the default name it shows for a camera
    // without one.
    const auto saved = folder();
    ASSERT_TRUE(c.step(dir.path(), 1));
    // Without this check, a model that never saved the edit would pass the final comparison.
    ASSERT_NE(folder(), saved) << "the edit was saved";
    ASSERT_TRUE(c.step(dir.path(), 2));
    EXPECT_EQ(folder(), saved);
  }
}

// ---- motion and colour ----

TEST(ZnMotionRules, DelayStepsAndSizes) {
  struct Case {
    int from, step, to;
    bool send;
  };
  // The delay is held to the range -12 to 36, and send is true only when the whole step fitted.
  // From 35 a step of 2 would reach 37, so the value becomes 36 but is not sent, although it
  // moved.
  const Case cases[] = {{34, 2, 36, true},    {36, 2, 36, false},    {35, 2, 36, false},
                        {-10, -2, -12, true}, {-12, -2, -12, false}, {12, -2, 10, true}};
  for (const Case& c : cases) {
    const DelayStep s = StepDelay(c.from, c.step);
    EXPECT_EQ(s.value, c.to) << c.from;
    EXPECT_EQ(s.send, c.send) << c.from;
  }
  EXPECT_EQ(MotionPictureSize(3), (PictureSize{640, 480}));
  EXPECT_EQ(MotionPictureSize(6), (PictureSize{704, 464}));
  // The two pages disagree on an unknown size code: for -1 the motion page takes 704 x 464 and the
  // speed page 320 x 240. They must not be merged into one table without keeping that.
  EXPECT_EQ(MotionPictureSize(-1), (PictureSize{704, 464}));
  EXPECT_EQ(SpeedPictureSize(6), (PictureSize{704, 464}));
  EXPECT_EQ(SpeedPictureSize(-1), (PictureSize{320, 240}));
}

TEST(ZnMotionModel, ApplyToAllScalesBySizeCode) {
  ZnMotionModel m;
  m.camNum = 4;
  for (auto& c : m.cameras) c.enabled = true;
  m.cameras[2].enabled = false;
  m.cameras[0].sizeCode = 1;
  // Camera 1's picture is twice as wide and twice as high as camera 0's, so each side of the
  // region doubles: 10, 20, 110, 220 become 20, 40, 220, 440. The sensitivity is copied as it is.
  m.cameras[0].regions = {{10, 20, 110, 220}};
  m.cameras[0].sensitivity = 9;
  m.cameras[1].sizeCode = 3;
  m.ApplyToAll(0);
  EXPECT_EQ(m.cameras[1].regions, (std::vector<MDRect>{{20, 40, 220, 440}}));
  EXPECT_EQ(m.cameras[1].sensitivity, 9);
  EXPECT_EQ(m.cameras[2].sensitivity, 5) << "disabled cameras keep theirs";
  EXPECT_EQ(m.cameras[4].sensitivity, 5) << "beyond CamNum";
  EXPECT_TRUE(ZnMotionModel::IsFullRegion({{0, 0, 320, 240}}, 320, 240));
  EXPECT_FALSE(ZnMotionModel::IsFullRegion({{0, 0, 320, 240}}, 640, 480));
}

TEST_F(PageFiles, MotionSaveWithoutEdit) {
  ZnMotionModel m;
  m.Load(dir.path());
  ASSERT_EQ(m.camNum, 3);
  EXPECT_EQ(m.cameras[0].regions.size(), 3u);
  EXPECT_EQ(m.cameras[0].regions[1], (MDRect{0, 0, 640, 480}));
  // This camera's file has no region at all. The model shows one covering the whole picture, and
  // the save below must not write that default.
  EXPECT_EQ(m.cameras[1].regions, (std::vector<MDRect>{{0, 0, 320, 240}}));
  ASSERT_TRUE(m.Save(dir.path()));
  ExpectUnchanged("no edit");

  // Fewer regions: ROINum 1, the keys past it stay.
  m.cameras[0].regions.resize(1);
  ASSERT_TRUE(m.Save(dir.path()));
  EXPECT_EQ(Changes("zncam00.ini"), (std::set<std::string>{"-ROINum=3", "+ROINum=1"}));

  // Values the file lacks are written once changed; a region moved writes
  // its changed sides, a new one all four.
  m.cameras[1].display.hue = 100;
  // The first region differs from the default just in its bottom edge, so B00 is the one key
  // written for it, even though the file has no other side of that region.
  m.cameras[1].regions = {{0, 0, 320, 200}, {5, 6, 7, 8}};
  m.cameras[2].sensitivity = 9;  // disabled, below CamNum: saved
  ASSERT_TRUE(m.Save(dir.path()));
  EXPECT_EQ(Changes("zncam01.ini"), (std::set<std::string>{"+[DisplayCard]", "+Hue=100", "+[MD]", "+ROINum=2",
                                                           "+B00=200", "+L01=5", "+T01=6", "+R01=7", "+B01=8"}));
  EXPECT_EQ(Changes("zncam02.ini"), (std::set<std::string>{"+[MD]", "+Sensitivity=9"}));
  EXPECT_FALSE(fs::exists(dir.file("zncam03.ini")));
}

TEST(ZnMotionModel, RegionCountsOutsideTheWindow) {
  struct Case {
    int roi;
    size_t read;
  };
  // A negative count reads as none and 5000 is cut to 1000, but the file keeps the number it had
  // as long as the regions are not edited.
  const Case cases[] = {{-3, 0}, {0, 0}, {60, 60}, {5000, 1000}};
  for (const Case& c : cases) {
    testutil::TempDir d;
    const std::string text = "[MD]\nROINum=" + std::to_string(c.roi) + "\n";
    testutil::WriteText(d.file("zncam00.ini"), text);
    ZnMotionModel m;
    m.Load(d.path());
    EXPECT_EQ(m.cameras[0].regions.size(), c.read) << c.roi;
    ASSERT_TRUE(m.Save(d.path()));
    EXPECT_EQ(testutil::ReadText(d.file("zncam00.ini")), text) << "not edited: kept";
  }
  testutil::TempDir d;
  testutil::WriteText(d.file("zndvrconf.ini"), "[General]\nCamNum=40\n");
  // The camera count is held to 1 to 16, so callers can use it as a bound for the 16 camera slots.
  EXPECT_EQ(ZnMotionModel::ReadCamNum(d.path()), 16);
  testutil::WriteText(d.file("zndvrconf.ini"), "[General]\nCamNum=-2\n");
  EXPECT_EQ(ZnMotionModel::ReadCamNum(d.path()), 1);
}

// ---- camera names ----

TEST(ZnCameraRules, ResolutionItems) {
  // Several sizes share an item: 3, 4 and 7 all give item 2. An item therefore cannot be turned
  // back into the stored size. Sizes 0 and 10 have no item and give -1.
  const int items[] = {-1, 0, 1, 2, 2, 3, 4, 2, 3, 4, -1};  // Size 0 .. 10
  for (int size = 0; size <= 10; ++size) EXPECT_EQ(ResolutionItemOfSize(size), items[size]) << size;
  EXPECT_STREQ(ResolutionText(1, 3), "672X280");
  EXPECT_STREQ(ResolutionText(0, 3), "704X240");
}

TEST_F(PageFiles, CameraNamesOnly) {
  ZnCameraModel m;
  m.Load(dir.path());
  EXPECT_EQ(m.standard, 0);
  EXPECT_EQ(m.cameras[0].name, "Front door of the big warehouse") << "longer than 19: whole";
  EXPECT_EQ(m.cameras[0].sizeItem, 2);
  EXPECT_EQ(m.cameras[0].model, "PELCO-D");
  EXPECT_EQ(m.cameras[1].name, "Camera #2");
  EXPECT_TRUE(m.cameras[2].name.empty());
  EXPECT_TRUE(m.cameras[5].absent);
  std::array<std::string, 16> names;
  // The names are passed to Save separately, as the page would hand over its edit fields. Passing
  // them back as loaded stands for a visit without typing.
  for (int c = 0; c < 16; ++c) names[static_cast<size_t>(c)] = m.cameras[static_cast<size_t>(c)].name;
  ASSERT_TRUE(m.Save(dir.path(), names));
  EXPECT_TRUE(Changes("zncam00.ini").empty());
  EXPECT_EQ(Changes("zncam01.ini"), (std::set<std::string>{"+Name=Camera #2"})) << "the default name shown";
  EXPECT_TRUE(Changes("zncam02.ini").empty()) << "a disabled camera keeps its name";
  EXPECT_TRUE(Changes("zndvrconf.ini").empty());
  EXPECT_FALSE(fs::exists(dir.file("zncam09.ini"))) << "absent cameras get no file";

  // An absent camera whose file is there keeps it as it is; an edited name
  // goes into its own file only.
  testutil::WriteText(dir.file("zncam05.ini"), "[General]\nEnable=1\nName=Spare\n");
  m.Load(dir.path());
  names[0] = "Front";
  // The file now exists and says Enable=1, but the camera lies beyond the 3 the main file counts,
  // so a name typed for it must not be saved.
  names[5] = "Typed";
  ASSERT_TRUE(m.Save(dir.path(), names));
  EXPECT_EQ(Changes("zncam00.ini"), (std::set<std::string>{"-Name=Front door of the big warehouse", "+Name=Front"}));
  EXPECT_EQ(Saved("zncam05.ini"), "[General]\nEnable=1\nName=Spare\n");
}

}  // namespace
