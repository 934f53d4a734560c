// The LX files as the pages read and write them: unedited files come back
// byte for byte (comments, blanks, mixed case, unknown sections, LF endings,
// a bad checksum, a missing key, a stale rectangle); edits change their own
// lines only; sizes, methods, sensitivity and Apply to All.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "config/core/lx/LxConfigModel.h"
#include "platform/PrivateProfile.h"
#include "protocol/LxConfigKeys.h"
#include "support/TestUtil.h"

namespace {

// Checks the LX configuration model against files on disk: a fixture writes a main file and camera
// files into a temporary folder, the model loads that folder, and the tests look at its values or
// save back and compare the text. The fixture remembers what it wrote, so a test that replaces a
// file still has the right text to compare with. Binary values stand as hex, low byte first, then
// one byte holding their sum modulo 256: CameraCount=0300000003 is 3 with the sum 03. The frame
// size parser is tested by itself, without files.
const char* const kMain =
    "; LX main file\n"
    "[general]\n"
    "CameraCount=0300000003\n"
    "cameratype=010001\n"
    "SensorType=010001\n"
    "\n"
    "BeepOnNoVideo=0000000000\n"
    "BeepInterval=030003\n"
    "[Hardware]\n"
    "HWModel=0202\n"
    "[DO]\n"
    "Enable=0000000000\n"
    "LinkedCam=FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF0\n"
    "[Vendor]\n"
    "Note=kept as it is\n";

// NTSC 352x232, two rectangles and a stale third one.
const char* const kCam00 =
    "[Camera]\n"
    "CamName=Loading Bay\n"
    "CamEnable=0100000001\n"
    "RXType=NONE\n"
    "; audio follows\n"
    "[Audio]\n"
    "AudioEnable=0000000000\n"
    "Volume=050005\n"
    "[Image]\n"
    "FrameSize=352x232\n"
    "[motion]\n"
    "Area Count=020002\n"
    "rect00=0A00000014000000320000003C0000008C\n"
    "rect01=64000000320000002C010000C80000008B\n"
    "rect02=010000000200000003000000040000000A\n"
    "Motion Sensitivity=050005\n"
    "[Unknown]\n"
    "x = 1\n";

// No CamEnable, a volume with a bad checksum, a full region of 704x464.
const char* const kCam01 =
    "[camera]\n"
    "camname=Gate\n"
    "[Audio]\n"
    "Volume=0500FF\n"
    "[Image]\n"
    "FrameSize=704x464\n"
    "[Motion]\n"
    "Area Count=010001\n"
    "rect00=0000000000000000C0020000D001000093\n"
    "Motion Sensitivity=0C000C\n";

// A long name with a byte outside ASCII, a frame size that is not one, a
// negative count.
const char* const kCam02 =
    "[Camera]\n"
    "CamName=A very long camera name \xC7\xD1 indeed\n"
    "CamEnable=0000000000\n"
    "[Image]\n"
    "FrameSize=abcx2x0\n"
    "[Motion]\n"
    "Area Count=FDFFFC\n";

class LxModel : public testing::Test {
 protected:
  void SetUp() override {
    Put("DVRConfig.ini", kMain);
    Put("DVRCam00.ini", kCam00);
    Put("dvrcam01.ini", kCam01);  // names match without regard to case
    Put("DVRCam02.ini", kCam02);
  }
  // Writes a file and records its text under the same name. Going around it with a direct write
  // would leave the old text in the map, and ExpectUnchanged would then compare with the wrong
  // one.
  void Put(const std::string& name, const std::string& text) {
    testutil::WriteText(dir.file(name), text);
    written[name] = text;
  }
  std::string Read(const std::string& name) {
    auto b = testutil::ReadBytes(dir.file(name));
    return std::string(b.begin(), b.end());
  }
  // The file as written with one line replaced.
  std::string With(const std::string& name, const std::string& from, const std::string& to) {
    std::string t = written[name];
    const size_t at = t.find(from);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so compile only
    // in void functions.
    EXPECT_NE(at, std::string::npos) << from;
    return t.replace(at, from.size(), to);
  }
  // Reads under the names used for writing, so the second camera is looked up as dvrcam01.ini, in
  // lower case.
  void ExpectUnchanged() {
    for (auto& [name, text] : written) EXPECT_EQ(Read(name), text) << name;
  }

  testutil::TempDir dir;
  std::map<std::string, std::string> written;
  LxConfigModel m;
};

TEST_F(LxModel, UneditedFilesComeBackByteForByte) {
  m.Load(dir.path(), 2);
  ASSERT_EQ(m.CameraCount(), 3);
  ASSERT_TRUE(m.Save(dir.path()));
  ExpectUnchanged();
  // Three cameras are numbered 0 to 2, so a file numbered 03 would mean that Save ran past the
  // count.
  EXPECT_FALSE(std::filesystem::exists(dir.file("DVRCam03.ini")));
}

TEST_F(LxModel, ValuesAndHowTheyWereRead) {
  m.Load(dir.path(), 2);
  EXPECT_TRUE(m.IsNtsc());
  EXPECT_EQ(m.outputLinkedCameras.state, LxRead::kRead);
  // LinkedCam holds sixteen bytes, that is eight 16-bit values, and index 7 is the last of them.
  // The sum 16 * 255 = 4080 = 0xFF0 gives the closing F0.
  EXPECT_EQ(m.outputLinkedCameras.value[7], 65535);
  EXPECT_EQ(m.outputPresets.state, LxRead::kMissing);
  // A key that is absent still leaves a usable default in the value; only the state tells it from
  // one that was read.
  EXPECT_EQ(m.outputPresets.value[0], 1);

  const LxCamera& c0 = m.Camera(0);
  EXPECT_EQ(c0.name.value, "Loading Bay");
  EXPECT_EQ(c0.enabled.value, 1u);
  EXPECT_EQ(c0.volume.value, 5);
  EXPECT_EQ(c0.sensitivity.value, 5);
  ASSERT_EQ(c0.rects.size(), 2u) << "the stale third rectangle is not one of them";
  // The rectangle is four 32-bit numbers in the order left, top, right, bottom: 64000000 is 100,
  // 32000000 is 50, 2C010000 is 300 and C8000000 is 200.
  EXPECT_EQ(c0.rects[1], (MDRect{100, 50, 300, 200}));

  const LxCamera& c1 = m.Camera(1);
  EXPECT_EQ(c1.enabled.state, LxRead::kMissing);
  // 0500FF has the bytes 05 and 00, whose sum is 05 and not FF, so the value is refused and reads
  // as 0 instead of 5.
  EXPECT_EQ(c1.volume.state, LxRead::kUnreadable);
  EXPECT_EQ(c1.volume.value, 0);
  EXPECT_EQ(c1.name.value, "Gate");

  const LxCamera& c2 = m.Camera(2);
  // The name is neither shortened nor converted on reading; the two bytes outside ASCII come
  // through as they are.
  EXPECT_EQ(c2.name.value, "A very long camera name \xC7\xD1 indeed");
  EXPECT_EQ(c2.width, 0);
  EXPECT_EQ(c2.height, 0);
  EXPECT_EQ(m.RegionCount(2), 0) << "a negative count is none";
  EXPECT_FALSE(m.Camera(3).loaded);
}

TEST_F(LxModel, EditsChangeTheirOwnLinesOnly) {
  m.Load(dir.path(), 2);
  // SetName drops the space and returns the name it really stored, which is also the one expected
  // in the file below.
  EXPECT_EQ(m.SetName(0, "Front Door"), "FrontDoor");
  m.SetSensitivity(0, 7);
  // A rectangle drawn from (100, 80) to (40, 30) in the 362 x 274 window.
  const LxSize space = m.RegionSpace(0);
  // Window points scale to the camera's 352 x 232 space and lose their fractions: 40 * 352 / 362
  // gives 38 (0x26), 30 * 232 / 274 gives 25 (0x19), 100 gives 97 (0x61) and 80 gives 67 (0x43).
  // Their sum 227 is the E3 at the end of the expected line.
  m.SetRegions(0, {MDScaleBetween({40, 30, 100, 80}, 362, 274, space.width, space.height)});
  ASSERT_TRUE(m.Save(dir.path()));

  std::string cam00 = With("DVRCam00.ini", "CamName=Loading Bay", "CamName=FrontDoor");
  // The lengths passed to replace are those of the old text: 17 characters here, 41 for the
  // rectangle and 25 for the sensitivity. They must follow when the sample text changes.
  cam00.replace(cam00.find("Area Count=020002"), 17, "Area Count=010001");
  cam00.replace(cam00.find("rect00=0A00000014000000320000003C0000008C"), 41,
                "rect00=26000000190000006100000043000000E3");
  cam00.replace(cam00.find("Motion Sensitivity=050005"), 25, "Motion Sensitivity=070007");
  EXPECT_EQ(Read("DVRCam00.ini"), cam00) << "rect01 and rect02 stay beyond the count";
  for (const char* name : {"DVRConfig.ini", "dvrcam01.ini", "DVRCam02.ini"}) EXPECT_EQ(Read(name), written[name]);
}

TEST_F(LxModel, CameraCountFromTheMainFile) {
  struct Case {
    const char* line;
    int count;
  } cases[] = {
      {"", 8},                           // missing
      {"CameraCount=0300000004\n", 8},   // bad checksum
      {"CameraCount=1000000010\n", 16},  // 16
      {"CameraCount=2800000028\n", 16},  // 40
      {"CameraCount=FFFFFFFFFC\n", 0},   // -1
      {"CameraCount=00000000\n", 8},     // wrong width
  };
  // A missing, damaged or wrongly sized value falls back to 8, while a readable one is limited to
  // 0 to 16: 40 becomes 16 and -1 becomes 0. The last case has only three bytes before its sum.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Put("DVRConfig.ini", std::string("[General]\n") + c.line);
    m.Load(dir.path(), 2);
    EXPECT_EQ(m.CameraCount(), c.count);
    // Loaded means below the camera count, not that a file was found: with a count of 8, cameras 3
    // to 7 are loaded although the folder has no files for them.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.Camera(i).loaded, i < c.count);
  }
}

TEST_F(LxModel, NoFileIsCreated) {
  Put("DVRConfig.ini", "[General]\nCameraCount=0500000005\n");
  m.Load(dir.path(), 2);
  ASSERT_EQ(m.CameraCount(), 5);
  EXPECT_FALSE(m.Camera(4).fileExists);
  // The edit to a camera without a file is accepted in memory, and Save still reports success, but
  // nothing reaches the disk for it. The edit to camera 0 shows that the same Save does write
  // where a file exists.
  m.SetName(4, "Yard");
  m.SetName(0, "Hall");
  EXPECT_TRUE(m.Save(dir.path()));
  EXPECT_FALSE(std::filesystem::exists(dir.file("DVRCam04.ini")));
  EXPECT_NE(Read("DVRCam00.ini").find("CamName=Hall\n"), std::string::npos);
}

TEST(LxFrameSize, PartsOfThreeDigits) {
  struct Case {
    const char* text;
    int w, h;
    bool usable;
  } cases[] = {{"352x240", 352, 240, true}, {"704x464", 704, 464, true}, {"", 0, 0, false},
               {"352x", 0, 0, false},       {"abcx240", 0, 240, false},  {"352x2a0", 352, 0, false},
               {"000x000", 0, 0, false},    {"35x240", 0, 0, false}};
  // Both outputs start at -1 to prove that they are set even when the text is refused. A bad part
  // of a full-length text leaves the other readable, as 352x2a0 gives 352 and 0, but a text that
  // is too short gives 0 for both.
  for (const Case& c : cases) {
    int w = -1, h = -1;
    EXPECT_EQ(ParseLxFrameSize(c.text, &w, &h), c.usable) << c.text;
    EXPECT_EQ(w, c.w) << c.text;
    EXPECT_EQ(h, c.h) << c.text;
  }
}

// A camera file of one frame size and rectangle list.
std::string CameraText(const std::string& size, const std::vector<MDRect>& rects, int declared = -1) {
  std::string t = "[Image]\nFrameSize=" + size + "\n[Motion]\n";
  const int16_t n = static_cast<int16_t>(declared >= 0 ? declared : static_cast<int>(rects.size()));
  t += "Area Count=" + plat::ProfileStructText(&n, 2) + "\n";
  for (size_t k = 0; k < rects.size(); ++k) {
    const MDRect& r = rects[k];
    // Copied into four 32-bit numbers so that the 16 bytes turned into hex have the layout of the
    // file, whatever the layout of MDRect.
    const int32_t v[4] = {r.left, r.top, r.right, r.bottom};
    t += LxRectKey(static_cast<int>(k)) + "=" + plat::ProfileStructText(v, 16) + "\n";
  }
  return t;
}

TEST_F(LxModel, MethodSizeTextAndSliderOfACamera) {
  struct Case {
    int hw;
    int standard;
    std::string size;
    std::vector<MDRect> rects;
    int declared;
    LxRegionMethod method;
    const char* text;
    LxSize space;
  } cases[] = {
      {2, 1, "352x232", {}, -1, LxRegionMethod::kAdd, "352x240", {352, 232}},
      {2, 1, "704x464", {{0, 0, 704, 464}}, -1, LxRegionMethod::kFullRegion, "704x480", {704, 464}},
      {2, 1, "704x464", {{0, 0, 352, 232}}, -1, LxRegionMethod::kFullRegion, "704x480", {704, 464}},
      {2, 1, "704x232", {{0, 0, 704, 233}}, -1, LxRegionMethod::kMoveSize, "704x240", {704, 232}},
      {2, 3, "336x280", {{1, 1, 2, 2}, {3, 3, 4, 4}}, -1, LxRegionMethod::kMoveSize, "352x280", {336, 280}},
      {2,
       3,
       "672x560",
       std::vector<MDRect>(5, MDRect{0, 0, 10, 10}),
       -1,
       LxRegionMethod::kMoveSize,
       "704x560",
       {672, 560}},
      {2,
       3,
       "672x280",
       std::vector<MDRect>(7, MDRect{0, 0, 10, 10}),
       -1,
       LxRegionMethod::kMoveSize,
       "704x280",
       {672, 280}},
      {2,
       3,
       "672x280",
       std::vector<MDRect>(51, MDRect{0, 0, 10, 10}),
       -1,
       LxRegionMethod::kTooMany,
       "704x280",
       {672, 280}},
      {255, 1, "640x480", {}, -1, LxRegionMethod::kAdd, "640x480", {640, 480}},
      {255, 1, "bad", {{0, 0, 320, 240}}, -1, LxRegionMethod::kFullRegion, "bad", {320, 240}},
      {2, 1, "bad", {}, -1, LxRegionMethod::kAdd, "0x0", {352, 232}},
      {2, 3, "bad", {{0, 0, 336, 280}}, -1, LxRegionMethod::kFullRegion, "0x0", {336, 280}},
  };
  // One rectangle from the origin over the whole space is the full region, and 352x232 inside
  // 704x464 counts as well, but a bottom of 233 in a height of 232 makes it kMoveSize. Hardware 2
  // shows rounded sizes such as 704x480 for 704x464, while 255 shows the text as it stands. An
  // unusable size falls back to a space chosen by hardware and camera type.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size + " " + std::to_string(c.rects.size()));
    const uint16_t standard = static_cast<uint16_t>(c.standard);
    Put("DVRConfig.ini", "[General]\nCameraCount=0100000001\nCameraType=" + plat::ProfileStructText(&standard, 2));
    Put("DVRCam00.ini", CameraText(c.size, c.rects, c.declared));
    m.Load(dir.path(), static_cast<uint8_t>(c.hw));
    EXPECT_EQ(m.MethodOf(0), c.method);
    EXPECT_EQ(m.SizeText(0), c.text);
    EXPECT_EQ(m.RegionSpace(0), c.space);
    // The list stops at kMaxRegions, so its length alone cannot show that the file declares more.
    EXPECT_EQ(m.Camera(0).rects.size(), std::min<size_t>(c.rects.size(), LxConfigModel::kMaxRegions));
  }
}

TEST_F(LxModel, OverFiftyRectanglesAreKeptUnlessTheMethodChanges) {
  Put("DVRConfig.ini", "[General]\nCameraCount=0100000001\n");
  Put("DVRCam00.ini", CameraText("352x232", std::vector<MDRect>(60, MDRect{1, 2, 3, 4})));
  m.Load(dir.path(), 2);
  // RegionCount gives the declared 60, not the length of the shortened list, and that is how
  // kTooMany is recognised.
  EXPECT_EQ(m.RegionCount(0), 60);
  EXPECT_EQ(m.MethodOf(0), LxRegionMethod::kTooMany);
  ASSERT_TRUE(m.Save(dir.path()));
  ExpectUnchanged();
  m.SetFullRegion(0);
  ASSERT_TRUE(m.Save(dir.path()));
  // A second model reads the folder afresh, so the result comes from the saved file and not from
  // what the first one holds in memory.
  LxConfigModel again;
  again.Load(dir.path(), 2);
  EXPECT_EQ(again.MethodOf(0), LxRegionMethod::kFullRegion);
  EXPECT_EQ(again.Camera(0).rects, (std::vector<MDRect>{{0, 0, 352, 232}}));
}

TEST_F(LxModel, SensitivityOnTheSliderAndBack) {
  struct Case {
    const char* value;
    int slider;
  } cases[] = {{"", 1}, {"000000", 1}, {"050005", 5}, {"0A000A", 10}, {"0C000C", 10}, {"FFFFFE", 10}};
  // Positions run from 1 to 10, and values outside are pulled to the nearer end: 0 goes to 1 and
  // 12 (0C000C) to 10. FFFF goes to 10 because it counts as 65535 and not as -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Put("DVRCam00.ini", std::string("[Motion]\nMotion Sensitivity=") + c.value + "\n");
    m.Load(dir.path(), 2);
    EXPECT_EQ(m.SliderPosition(0), c.slider);
    ASSERT_TRUE(m.Save(dir.path()));
    EXPECT_EQ(Read("DVRCam00.ini"), written["DVRCam00.ini"]) << "kept unless moved";
  }
}

TEST_F(LxModel, ApplyToAllScalesByFrameSizes) {
  Put("DVRConfig.ini", "[General]\nCameraCount=0400000004\n");
  // CameraText ends inside the [Motion] section, so the appended sensitivity line belongs to it.
  Put("DVRCam00.ini", CameraText("352x240", {{0, 0, 176, 120}}) + "Motion Sensitivity=070007\n");
  Put("dvrcam01.ini", CameraText("704x480", {{5, 5, 6, 6}, {7, 7, 8, 8}}));
  Put("DVRCam02.ini", CameraText("bad", {{5, 5, 6, 6}}));
  Put("DVRCam03.ini", CameraText("176x120", {}));
  m.Load(dir.path(), 2);
  // Two cameras are changed: the source is not counted and camera 2 has no usable size. The right
  // edge 176 becomes 176 * 704 / 352 = 352 on camera 1 and 176 * 176 / 352 = 88 on camera 3, and
  // the two old rectangles of camera 1 are replaced, not added to.
  EXPECT_EQ(m.ApplyToAll(0), 2);
  EXPECT_EQ(m.Camera(1).rects, (std::vector<MDRect>{{0, 0, 352, 240}}));
  EXPECT_EQ(m.Camera(1).sensitivity.value, 7);
  EXPECT_EQ(m.Camera(3).rects, (std::vector<MDRect>{{0, 0, 88, 60}}));
  EXPECT_EQ(m.Camera(2).rects, (std::vector<MDRect>{{5, 5, 6, 6}})) << "no usable size: left alone";
  EXPECT_FALSE(m.Camera(2).regionsEdited);
  // From a camera without a usable size nothing is divided or copied.
  EXPECT_EQ(m.ApplyToAll(2), 0);
  EXPECT_EQ(m.Camera(1).rects, (std::vector<MDRect>{{0, 0, 352, 240}}));
  // Huge rectangles scale in 64 bits.
  m.SetRegions(0, {{-2000000000, 0, 2000000000, 2000000000}});
  m.ApplyToAll(0);
  // Doubling gives -4000000000 and 4000000000, which are held at the ends of the 32-bit range
  // instead of wrapping. The lowest value is written as a subtraction because 2147483648 does not
  // fit an int.
  EXPECT_EQ(m.Camera(1).rects[0], (MDRect{-2147483647 - 1, 0, 2147483647, 2147483647}));
}

}  // namespace
