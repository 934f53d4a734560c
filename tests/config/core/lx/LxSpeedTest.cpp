// The recording values of the LX files: frame-rate ceilings by hardware
// model, standard, picture size, compression and enabled cameras; the
// pre-alarm limit; the camera list's cell texts; [Speed] read and written
// back with only the values that changed (rates over the ceiling, edits).
#include <gtest/gtest.h>

#include <filesystem>

#include "config/core/lx/LxConfigModel.h"
#include "config/core/lx/LxSpeed.h"
#include "platform/PrivateProfile.h"
#include "support/TestUtil.h"

namespace {

// In the case names A is low and B is high, the enabled-camera counts of two groups. On model 2,
// camera 1 is shared out by A and camera 9 by B: the "B = 0" row leaves A at 4 and still expects
// an undivided 19.
struct CeilingCase {
  const char* what;
  int model;
  bool ntsc;
  int camera;
  int width, height;
  bool compressed;
  int low, high;
  int ceiling;
};

// Model 2, compressed, with A = 4 starts from 22.5, so 90 before the division. 704x464 keeps a
// quarter of that, 5.625, and 6 is expected, so the fraction is not cut off. With A = 0 the 90
// stays whole, 704x232 halves it to 45, and the NTSC maximum of 30 caps it.
TEST(LxSpeed, CeilingTable) {
  const CeilingCase cases[] = {
      {"704x464 on model 2, A = 4: 22.5 x 0.25", 2, true, 1, 704, 464, true, 4, 0, 6},
      {"model 2 without compression", 2, true, 1, 704, 464, false, 4, 0, 8},
      {"camera 0 on model 3, NTSC", 3, true, 0, 352, 240, true, 7, 5, 30},
      {"camera 0 on model 3, PAL", 3, false, 0, 352, 240, true, 1, 0, 25},
      {"model 3, other camera of class 4: / 16", 3, true, 5, 352, 232, true, 6, 0, 8},
      {"model 4, class 6: / (A + B)", 4, false, 9, 704, 464, false, 2, 3, 5},
      {"model 3, width 320: 0.75 and / A", 3, true, 2, 320, 240, true, 4, 0, 23},
      {"model 1 compressed", 1, true, 3, 352, 232, true, 3, 0, 11},
      {"model 1 plain, capped", 1, true, 3, 352, 232, false, 3, 0, 30},
      {"no model (255), NTSC", 255, true, 3, 352, 232, true, 3, 0, 23},
      {"no model (255), PAL", 255, false, 3, 352, 232, true, 3, 0, 19},
      {"class 5 halves", 2, true, 1, 704, 232, false, 3, 0, 20},
      {"class 8 halves, PAL", 2, false, 1, 672, 280, true, 2, 0, 19},
      {"width 640 halves", 2, true, 1, 640, 480, false, 2, 0, 30},
      {"A = 0 divides nothing", 2, true, 1, 704, 232, true, 0, 0, 30},
      {"B = 0 divides nothing", 2, false, 9, 672, 560, true, 4, 0, 19},
      {"a model the table does not know: no ceiling", 7, true, 1, 352, 232, true, 3, 0, 0},
      {"model 0: no ceiling", 0, false, 0, 704, 464, true, 3, 0, 0},
  };
  for (const CeilingCase& c : cases) {
    LxCeilingInput in;
    in.hardwareModel = c.model;
    in.ntsc = c.ntsc;
    in.camera = c.camera;
    in.width = c.width;
    in.height = c.height;
    in.compressed = c.compressed;
    in.enabledLow = c.low;
    in.enabledHigh = c.high;
    EXPECT_EQ(GetFpsCeiling(in), c.ceiling) << c.what;
  }
  // A ceiling of 0 means "no ceiling", not "no frames", so a rate list falls back to the
  // standard's maximum, 30 for NTSC and 25 for PAL. A real ceiling passes through.
  EXPECT_EQ(LxListCeiling(0, true), 30);
  EXPECT_EQ(LxListCeiling(0, false), 25);
  EXPECT_EQ(LxListCeiling(7, false), 7);
}

// Both arguments matter to the limit. At 30 fps the picture size alone takes it from 10 down to 5
// and 2, and at 352x232 the rate alone takes it from 10 down to 3 and 1.
TEST(LxSpeed, PreAlarmLimitAndCells) {
  EXPECT_EQ(LxPreAlarmLimit(704, 464, 6), 2);
  EXPECT_EQ(LxPreAlarmLimit(704, 232, 30), 5);
  EXPECT_EQ(LxPreAlarmLimit(672, 280, 30), 5);
  EXPECT_EQ(LxPreAlarmLimit(672, 560, 30), 2);
  EXPECT_EQ(LxPreAlarmLimit(352, 232, 7), 3);
  EXPECT_EQ(LxPreAlarmLimit(352, 232, 30), 10);
  EXPECT_EQ(LxPreAlarmLimit(352, 232, 1), 1);

  // The second argument is the unit's first letter, and the space before it is optional. Text
  // without digits, or with a number too large for the result, gives -1, so 0 stays a readable
  // value.
  EXPECT_EQ(LxCellNumber("80 %", '%'), 80);
  EXPECT_EQ(LxCellNumber("12 fps", 'f'), 12);
  EXPECT_EQ(LxCellNumber("180 sec", 's'), 180);
  EXPECT_EQ(LxCellNumber("7fps", 'f'), 7);
  EXPECT_EQ(LxCellNumber("fps", 'f'), -1);
  EXPECT_EQ(LxCellNumber("", 's'), -1);
  EXPECT_EQ(LxCellNumber("99999999999 fps", 'f'), -1);

  // Files hold milliseconds between frames, the pages show frames per second. 1000 / 67 is 14.9
  // and is cut to 14. An interval of 0 means unbounded, and 2000 ms, half a frame per second, is
  // lifted to 1.
  EXPECT_EQ(LxRateOf(67), 14);
  EXPECT_EQ(LxRateOf(0), kLxUnboundedRate);
  EXPECT_EQ(LxRateOf(2000), 1);
  // 1000 / 12 is cut to 83. Rate 0 has no quotient and gives 1000, one frame per second.
  EXPECT_EQ(LxIntervalOf(12), 83);
  EXPECT_EQ(LxIntervalOf(0), 1000);
}

// Passes the value's own memory, so the text holds its bytes in host order. The literal 530053
// expected further down is 83 with the low byte first.
std::string Line(const char* key, uint16_t v) { return std::string(key) + "=" + plat::ProfileStructText(&v, 2); }
std::string Line32(const char* key, uint32_t v) { return std::string(key) + "=" + plat::ProfileStructText(&v, 4); }

// Four NTSC cameras on model 2, camera 2 disabled (A = 3).
class LxSpeedFiles : public testing::Test {
 protected:
  // Each camera file covers a different state. The odd spellings in camera 0 ([speed], motionfps),
  // its comment line and its blank line are deliberate: a save has to find the keys regardless of
  // case and keep the text around them.
  void SetUp() override {
    Write("DVRConfig.ini", "[General]\nCameraCount=0400000004\nCameraType=010001\n[Hardware]\nHWModel=0202\n");
    // 14 fps (interval 67) without compression: below its ceiling of 15.
    // Motion unbounded (0), sensor 2000 ms, quality 65535.
    cam[0] = "; camera 0\n[Camera]\nCamEnable=0100000001\n[Image]\nFrameSize=352x232\n[speed]\n" +
             Line("NormalFps", 67) + "\n" + Line("motionfps", 0) + "\n" + Line("SensorFps", 2000) + "\n" +
             Line("ImageQuality", 65535) + "\n\n[Schedule]\n" + Line32("CompressMode", 0) + "\n";
    // 15 fps on 704x464, compressed: ceiling 8; pre-alarm 10 fps, limit 2.
    cam[1] = "[Camera]\nCamEnable=0100000001\n[Image]\nFrameSize=704x464\n[Speed]\n" + Line("NormalFps", 66) + "\n" +
             Line("PreAlarm", 100) + "\n" + Line("PostDuration", 900) + "\n[Schedule]\n" + Line32("CompressMode", 1) +
             "\n";
    // Disabled: kept as it is.
    cam[2] = "[Camera]\nCamEnable=0000000000\n[Image]\nFrameSize=704x464\n[Speed]\n" + Line("NormalFps", 66) +
             "\nMotionFps=4200FF\n";
    // Enhanced compression written as 2, no [Speed].
    cam[3] =
        "[Camera]\nCamEnable=0100000001\n[Image]\nFrameSize=352x232\n[Schedule]\n" + Line32("CompressMode", 2) + "\n";
    // cam[] stays in memory as the exact text written, so that the tests can compare whole files
    // after a save.
    for (int c = 0; c < 4; ++c) Write("DVRCam0" + std::to_string(c) + ".ini", cam[c]);
  }
  void Write(const std::string& name, const std::string& text) {
    testutil::WriteBytes(dir.file(name), std::vector<uint8_t>(text.begin(), text.end()));
  }
  std::string Read(const std::string& name) {
    const auto b = testutil::ReadBytes(dir.file(name));
    return std::string(b.begin(), b.end());
  }
  // The enabled counts are handed over after loading, because the ceilings divide by them. 3 is A,
  // as camera 2 is disabled, and 0 is B.
  void Load() {
    model.Load(dir.path(), 2);
    model.SetEnabledCounts(3, 0);
  }
  // Builds the expected file by changing the first match only. A missing match fails the test,
  // since otherwise an unchanged text could pass as the expected one.
  static std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
  }

  testutil::TempDir dir;
  std::string cam[4];
  LxConfigModel model;
};

TEST_F(LxSpeedFiles, ReadAsStoredAndShownWithinTheCeiling) {
  Load();
  EXPECT_EQ(model.Speed(0, LxSpeedField::kNormal), 67u);
  EXPECT_EQ(model.ShownRate(0, LxSpeedField::kNormal), 14);
  EXPECT_EQ(model.ShownRate(0, LxSpeedField::kMotion), 15) << "unbounded shows the list ceiling";
  EXPECT_EQ(model.ShownRate(0, LxSpeedField::kSensor), 1);
  EXPECT_EQ(model.Speed(0, LxSpeedField::kQuality), 65535u);
  EXPECT_EQ(model.Speed(3, LxSpeedField::kCompress), 2u);
  EXPECT_EQ(model.Speed(3, LxSpeedField::kPostDuration), 5u) << "missing: the default";
  // Model 2 compressed starts from 90: divided by 3 cameras and quartered for 704x464 that is 7.5,
  // shown as 8.
  EXPECT_EQ(model.FpsCeiling(1), 8);
  EXPECT_EQ(model.PreAlarmLimit(1), 2);
  EXPECT_EQ(model.FpsCeiling(3), 11);

  // Rates above the ceiling show the ceiling; what is stored stays as read.
  auto bit = [](LxSpeedField f) { return 1u << static_cast<int>(f); };
  // Stored intervals 66 and 100 mean 15 and 10 fps, above the limits of 8 and 2. ClampedRates
  // reports one bit per field, at the position of its enum value.
  EXPECT_EQ(model.ShownRate(1, LxSpeedField::kNormal), 8);
  EXPECT_EQ(model.ShownRate(1, LxSpeedField::kPreAlarm), 2);
  EXPECT_EQ(model.ClampedRates(1), bit(LxSpeedField::kNormal) | bit(LxSpeedField::kPreAlarm));
  EXPECT_EQ(model.ClampedRates(0), bit(LxSpeedField::kMotion)) << "unbounded";
  EXPECT_EQ(model.Speed(0, LxSpeedField::kMotion), 0u);
  EXPECT_EQ(model.Speed(1, LxSpeedField::kNormal), 66u);
  EXPECT_EQ(model.Speed(1, LxSpeedField::kPreAlarm), 100u);
  EXPECT_EQ(model.ShownRate(2, LxSpeedField::kNormal), 15) << "disabled: no ceiling shown";
  EXPECT_EQ(model.ClampedRates(2), 0u);
  EXPECT_EQ(model.ClampedRates(3), 0u);
}

// Compared byte for byte, so this also covers the disabled camera's MotionFps=4200FF, whose last
// byte does not match its data, and the rates above camera 1's ceiling.
TEST_F(LxSpeedFiles, UneditedRoundTripChangesNothing) {
  Load();
  ASSERT_TRUE(model.Save(dir.path()));
  for (int c = 0; c < 4; ++c) EXPECT_EQ(Read("DVRCam0" + std::to_string(c) + ".ini"), cam[c]) << c;
}

TEST_F(LxSpeedFiles, EditsWriteTheirOwnKeys) {
  Load();
  // 12 fps as the motion rate: camera 0 (ceiling 15) takes it, camera 1
  // (ceiling 8) is held to 8.
  EXPECT_TRUE(model.ChooseRate(0, LxSpeedField::kMotion, 12));
  // A picked rate replaces the unbounded 0, so the motion bit disappears.
  EXPECT_EQ(model.ClampedRates(0), 0u);
  EXPECT_TRUE(model.ChooseRate(1, LxSpeedField::kMotion, 12));
  // 12 is held to 8 before it is converted, and 1000 / 8 is 125. Picking 9 next is held to 8 as
  // well and yields the same 125, hence no edit.
  EXPECT_EQ(model.Speed(1, LxSpeedField::kMotion), 125u);
  EXPECT_FALSE(model.ChooseRate(1, LxSpeedField::kMotion, 9)) << "8 again: no change";
  EXPECT_FALSE(model.SetSpeed(3, LxSpeedField::kCompress, 2)) << "the same value is no edit";
  EXPECT_TRUE(model.SetSpeed(3, LxSpeedField::kQuality, 50));
  ASSERT_TRUE(model.Save(dir.path()));
  // 12 fps is stored as 83, hex 53. The key keeps the lower-case spelling of the file.
  EXPECT_EQ(Read("DVRCam00.ini"), Replace(cam[0], Line("motionfps", 0), "motionfps=530053"));
  // Camera 1 has no MotionFps yet. The new line belongs at the end of [Speed], after PostDuration
  // and before [Schedule].
  const std::string post = Line("PostDuration", 900) + "\n";
  EXPECT_EQ(Read("DVRCam01.ini"), Replace(cam[1], post, post + Line("MotionFps", 125) + "\n"))
      << "the rates over the ceiling nobody picked stay";
  // This file had no [Speed] section, so the test only asks that the new value is there and the
  // compression value is still 2, without fixing where the section goes.
  const std::string three = Read("DVRCam03.ini");
  EXPECT_NE(three.find(Line32("CompressMode", 2)), std::string::npos);
  EXPECT_NE(three.find(Line("ImageQuality", 50)), std::string::npos) << three;
}

TEST_F(LxSpeedFiles, NoCeilingWithoutAKnownModelAndNoFileCreated) {
  std::filesystem::remove(dir.file("DVRCam03.ini"));
  model.Load(dir.path(), 2);
  // Set after Load, so that the HWModel in DVRConfig.ini does not decide the model.
  model.hardwareModel = 9;
  model.SetEnabledCounts(3, 0);
  EXPECT_EQ(model.FpsCeiling(1), 0);
  EXPECT_EQ(model.ListCeiling(1), 30);
  EXPECT_EQ(model.ShownRate(1, LxSpeedField::kNormal), 15) << "no ceiling to show";
  EXPECT_EQ(model.ShownRate(0, LxSpeedField::kMotion), 30) << "unbounded: the standard's maximum";
  EXPECT_EQ(model.ClampedRates(1), 0u);
  // The edit is accepted in memory for a camera without a file. Save still succeeds and must not
  // create the file.
  model.SetSpeed(3, LxSpeedField::kQuality, 40);
  ASSERT_TRUE(model.Save(dir.path()));
  EXPECT_FALSE(std::filesystem::exists(dir.file("DVRCam03.ini")));
  EXPECT_EQ(Read("DVRCam01.ini"), cam[1]);
}

}  // namespace
