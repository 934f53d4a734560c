// The KW camera and speed pages' values without their windows: the rows as
// the pages show them, the post-alarm table, the edits, what a save writes,
// and the simulator's files as the pages read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/core/kw/KwSimFilesTestUtil.h"
#include "config/core/kw/KwCameraForm.h"
#include "config/core/kw/KwSpeedForm.h"
#include "platform/PrivateProfile.h"
#include "protocol/KwConfigFiles.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"

namespace fs = std::filesystem;
using namespace kw;

namespace {

// A folder with a main file and camera files (camera index, text).
void WriteFolder(const testutil::TempDir& dir, const std::string& main,
                 const std::vector<std::pair<int, std::string>>& cameras) {
  // Only the cameras in the list get a file, so a test makes a camera without a file by leaving it
  // out.
  testutil::WriteText(ConfigFilePath(dir.path()), main);
  for (const auto& [c, text] : cameras) testutil::WriteText(CameraFilePath(dir.path(), c), text);
}

// Camera indexes count from 0 while captions count from 1, so camera 2 without a name shows as
// "Camera #3". Image Size belongs to the chip section of the camera: 1, 2 and 3 show as CIF,
// HALF-VGA and VGA, while 0, 4 or a missing key shows nothing. A disabled camera shows no name,
// model NONE and CIF whatever the files say, but keeps its audio value.
TEST(KwCameraRows, AsTheRowsShowThem) {
  struct Case {
    const char* what;
    std::string main;
    std::string cameraFile;  // of camera `camera`
    int camera;
    KwRowState state;
    std::string enable, name, model, resolution;
    bool audioItems;
    int audio;
  } cases[] = {
      {"past CamNum", "[General]\nCamNum=1\n[Chip0]\nImage Size=2\n", "[General]\nEnable=1\nName=Gate\n", 1,
       KwRowState::kAbsent, "NONE", "", "", "", false, -1},
      {"enabled", "[General]\nCamNum=16\n[Chip0]\nImage Size=2\n",
       "[General]\nEnable=1\nName=Gate\nAudio Enable=1\n[PTZ]\nModel=PELCO-D\n", 1, KwRowState::kEnabled, "Enabled",
       "Gate", "PELCO-D", "HALF-VGA", true, 1},
      {"disabled", "[General]\n[Chip0]\nImage Size=3\n",
       "[General]\nEnable=0\nName=Gate\nAudio Enable=1\n[PTZ]\nModel=PELCO-D\n", 0, KwRowState::kDisabled, "Disabled",
       "", "NONE", "CIF", true, 1},
      {"no PTZ Model", "[General]\n[Chip1]\nImage Size=3\n", "[General]\nEnable=1\nName=Yard\n[PTZ]\nModelInfo=1\n", 2,
       KwRowState::kEnabled, "Enabled", "Yard", "", "VGA", true, 0},
      {"Image Size 0", "[Chip1]\nImage Size=0\n", "[General]\nEnable=1\nName=A\n", 3, KwRowState::kEnabled, "Enabled",
       "A", "", "", true, 0},
      {"Image Size 4", "[Chip1]\nImage Size=4\n", "[General]\nEnable=1\nName=A\n", 3, KwRowState::kEnabled, "Enabled",
       "A", "", "", true, 0},
      {"Image Size missing", "[Chip0]\nImage Size=1\n", "[General]\nEnable=1\nName=A\n", 10, KwRowState::kEnabled,
       "Enabled", "A", "", "", true, 0},  // camera 10 sits on Chip1
      {"Image Size of camera 9", "[Chip0]\nImage Size=1\n", "[General]\nEnable=7\nName=A\n", 9, KwRowState::kEnabled,
       "Enabled", "A", "", "CIF", true, 0},
      {"empty name", "", "[General]\nEnable=1\nName=\nAudio Enable=2\n", 2, KwRowState::kEnabled, "Enabled",
       "Camera #3", "", "", true, -1},
      {"no Name key", "", "[General]\nEnable=1\n", 15, KwRowState::kEnabled, "Enabled", "Camera #16", "", "", true, 0},
      {"no file", "", "", -1, KwRowState::kDisabled, "Disabled", "", "NONE", "CIF", true, 0},
  };
  // Each case gets a fresh folder, since a camera file left by an earlier case would change what a
  // later one reads.
  for (const Case& c : cases) {
    testutil::TempDir dir;
    // A camera of -1 in the table means that no camera file is written. The row of camera 4 is
    // checked then, and it must come out as disabled rather than absent.
    const int camera = c.camera < 0 ? 4 : c.camera;
    WriteFolder(dir, c.main, {});
    if (c.camera >= 0) testutil::WriteText(CameraFilePath(dir.path(), camera), c.cameraFile);
    KwCameraForm form;
    form.Load(dir.path());
    const KwCameraRow row = form.Row(camera, KwCameraForm::Texts());
    EXPECT_EQ(row.state, c.state) << c.what;
    EXPECT_EQ(row.enableCaption, c.enable) << c.what;
    EXPECT_EQ(row.name, c.name) << c.what;
    EXPECT_EQ(row.model, c.model) << c.what;
    EXPECT_EQ(row.resolution, c.resolution) << c.what;
    EXPECT_EQ(row.audioItems, c.audioItems) << c.what;
    EXPECT_EQ(row.audio, c.audio) << c.what;
    // Only an enabled camera's name can be edited; the name boxes of disabled and absent cameras
    // must refuse typing.
    EXPECT_EQ(row.nameEditable, c.state == KwRowState::kEnabled) << c.what;
  }
}

// CameraType 1 and 2 both read as PAL, 0 and a missing key as NTSC. CamNum is held to 0..16: -3
// becomes 0, 40 becomes 16, and a missing key also gives 16. Both forms have to agree on the
// count, because each reads the main file for itself.
TEST(KwCameraRows, StandardAndCameraCount) {
  struct Case {
    std::string main;
    std::string standard;
    int count;
  } cases[] = {
      {"[General]\nCameraType=2\nCamNum=4\n", "PAL", 4},
      {"[General]\nCameraType=1\n", "PAL", 16},
      {"[General]\nCameraType=0\nCamNum=-3\n", "NTSC", 0},
      {"[General]\nCamNum=40\n", "NTSC", 16},
      {"", "NTSC", 16},
  };
  for (const Case& c : cases) {
    testutil::TempDir dir;
    // The first and the last camera are both enabled in their files, so what Enabled returns below
    // depends on CamNum alone.
    WriteFolder(dir, c.main, {{0, "[General]\nEnable=1\n"}, {15, "[General]\nEnable=1\n"}});
    KwCameraForm cameras;
    cameras.Load(dir.path());
    KwSpeedForm speed;
    speed.Load(dir.path());
    EXPECT_EQ(cameras.CameraTypeText(), c.standard) << c.main;
    EXPECT_EQ(cameras.CameraCount(), c.count) << c.main;
    EXPECT_EQ(speed.CameraCount(), c.count) << c.main;
    // CamNum wins over the camera's own file: with CamNum=4 camera 15 counts as off although its
    // file says Enable=1.
    EXPECT_EQ(cameras.Enabled(15), c.count == 16) << c.main;
    EXPECT_EQ(speed.Enabled(0), c.count > 0) << c.main;
  }
}

// Names: an enabled camera's typed name (cut to what a box takes), or the
// "Camera #n" it was shown with when it has no name; a disabled camera and
// one past CamNum keep their stored names, a name left alone keeps its line,
// and only files that exist are written.
TEST(KwCameraSave, NamesOfEnabledCamerasOnly) {
  testutil::TempDir dir;
  const std::string disabled = "[General]\nEnable=0\nName=Parking\n";
  const std::string spaced = "[General]\nEnable=1\nName = Yard \n";
  const std::string past = "[General]\nEnable=1\nName=Spare\n";
  // CamNum=7 leaves cameras 0 to 6 in use, so camera 7 is the first one past the count although it
  // has an enabled file.
  WriteFolder(
      dir, "[General]\nCamNum=7\n",
      {{0, "[General]\nEnable=1\nName=Gate\n"}, {1, disabled}, {3, spaced}, {4, "[General]\nEnable=1\n"}, {7, past}});
  KwCameraForm form;
  form.Load(dir.path());
  // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
  // "cdef" would become part of it. The control character is dropped and the 26 letters are cut to
  // 19, which ends the saved name at "s".
  form.SetName(0,
               "Ab\x01"
               "cdefghijklmnopqrstuvwxyz");
  form.SetName(1, "Typed over a disabled camera");
  form.SetName(7, "Typed past CamNum");
  ASSERT_TRUE(form.Save(dir.path()));
  plat::ProfileBatch b;
  EXPECT_EQ(b.GetString(kw::key::kGeneral, kw::key::kName, "", CameraFilePath(dir.path(), 0)), "Abcdefghijklmnopqrs");
  EXPECT_EQ(testutil::ReadText(CameraFilePath(dir.path(), 1)), disabled);
  // The spaces around "=" and after the name survive only because the line is not written again.
  // Reading and rewriting an unchanged name would lose them.
  EXPECT_EQ(testutil::ReadText(CameraFilePath(dir.path(), 3)), spaced);
  // This camera had no Name key, so the save adds one with the caption that the row showed.
  EXPECT_EQ(testutil::ReadText(CameraFilePath(dir.path(), 4)), "[General]\nEnable=1\nName=Camera #5\n");
  EXPECT_EQ(testutil::ReadText(CameraFilePath(dir.path(), 7)), past);
  // Cameras 2, 5 and 6 are within CamNum but have no file, while 8 and 15 are past it; a save must
  // not create a file for either kind.
  for (int c : {2, 5, 6, 8, 15}) EXPECT_FALSE(fs::exists(CameraFilePath(dir.path(), c))) << c;
}

// The list position and the stored seconds are converted by one table, so both directions are
// checked on all seven entries.
TEST(KwSpeedTable, PostAlarmBothWays) {
  const int seconds[] = {10, 15, 20, 30, 45, 60, 300};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(KwSpeedForm::SecondsFromIndex(i), seconds[i]);
    EXPECT_EQ(KwSpeedForm::IndexOfSeconds(seconds[i]), i);
  }
  EXPECT_EQ(KwSpeedForm::SecondsFromIndex(-1), -1) << "no selection is no time";
  // Index 7 is one past the last entry and comes back as the number itself, not as a time from the
  // table.
  EXPECT_EQ(KwSpeedForm::SecondsFromIndex(7), 7);
  // Seconds that the table does not hold select entry 0, so a stored 12 is shown as 10 SEC. This
  // is for display only; the save test below shows that 12 stays in the file.
  for (int64_t off : {int64_t{12}, int64_t{0}, int64_t{-10}, int64_t{600}, int64_t{4294967306}})
    EXPECT_EQ(KwSpeedForm::IndexOfSeconds(off), 0) << off;
  // The captions must stand in the same order as the seconds above, since the page passes only the
  // position: 60 is entry 5, "1 MIN".
  EXPECT_EQ(KwSpeedForm::PostItems(KwSpeedForm::Texts()),
            (std::vector<std::string>{"10 SEC", "15 SEC", "20 SEC", "30 SEC", "45 SEC", "1 MIN", "5 MIN"}));
}

// FPS 0 to 5 become STEP1 to STEP6, and 6 or -1 gives an empty caption. Quality is matched
// exactly, so 80, between HIGH at 90 and NORMAL at 70, is blank, while a missing key counts as
// BEST. The two alarm lists treat unlisted values differently: PreAlarm 5 leaves no selection
// (-1), PostAlarm 12 selects entry 0.
TEST(KwSpeedRows, CaptionsAndSelections) {
  struct Case {
    std::string chip;    // [Chip0] of cameras 0 and 1
    std::string camera;  // [General] of camera 1
    std::string quality, step;
    int pre, post;
  } cases[] = {
      {"FPS=0", "Enable=1\nQuality=100\nPreAlarm=0\nPostAlarm=10", "BEST", "STEP1(MAX)", 0, 0},
      {"FPS=5", "Enable=1\nQuality=90\nPreAlarm=3\nPostAlarm=300", "HIGH", "STEP6(MIN)", 3, 6},
      {"FPS=2", "Enable=1\nQuality=70\nPreAlarm=1\nPostAlarm=60", "NORMAL", "STEP3", 1, 5},
      {"FPS=1", "Enable=1\nQuality=60\nPreAlarm=2\nPostAlarm=45", "LOW", "STEP2", 2, 4},
      {"FPS=4", "Enable=1\nQuality=50", "LOWEST", "STEP5", 0, 0},
      {"FPS=6", "Enable=1\nQuality=80\nPreAlarm=5\nPostAlarm=12", "", "", -1, 0},
      {"FPS=-1", "Enable=1\nPreAlarm=-1\nPostAlarm=-1", "BEST", "", -1, 0},
      {"", "Enable=1", "BEST", "STEP1(MAX)", 0, 0},  // the defaults
  };
  for (const Case& c : cases) {
    testutil::TempDir dir;
    // CamNum=2 gives all three states at once: camera 1 enabled, camera 0 without a file and so
    // disabled, camera 2 absent.
    WriteFolder(dir, "[General]\nCamNum=2\n[Chip0]\n" + c.chip + "\n", {{1, "[General]\n" + c.camera + "\n"}});
    KwSpeedForm form;
    form.Load(dir.path());
    const KwSpeedRow row = form.Row(1, KwSpeedForm::Texts());
    EXPECT_EQ(row.state, KwRowState::kEnabled) << c.camera;
    EXPECT_EQ(row.quality, c.quality) << c.camera;
    EXPECT_EQ(row.step, c.step) << c.chip;
    EXPECT_EQ(row.pre, c.pre) << c.camera;
    EXPECT_EQ(row.post, c.post) << c.camera;
    // Camera 0 has no file: there, but off.
    EXPECT_EQ(form.Row(0, KwSpeedForm::Texts()).state, KwRowState::kDisabled);
    const KwSpeedRow absent = form.Row(2, KwSpeedForm::Texts());
    EXPECT_EQ(absent.state, KwRowState::kAbsent);
    EXPECT_EQ(absent.quality, "");
    EXPECT_EQ(absent.step, "");
    EXPECT_EQ(absent.pre, -1);
    EXPECT_EQ(absent.post, -1);
  }
}

// No selection (-1) is no choice: nothing changes, nothing "-1" is written.
// Values the lists cannot show go back as read; only enabled cameras are
// written, and no file is made.
TEST(KwSpeedSave, PicksAndValuesAsRead) {
  // Camera 0 holds values that the lists do not offer, camera 1 is disabled, camera 2 spells its
  // numbers in unusual ways and camera 3 has no alarm keys.
  testutil::TempDir dir;
  WriteFolder(dir, "[General]\nCamNum=16\n",
              {{0, "[General]\nEnable=1\nPreAlarm=5\nPostAlarm=12\n"},
               {1, "[General]\nEnable=0\nPreAlarm=0\nPostAlarm=10\n"},
               {2, "[General]\nEnable=1\nPreAlarm=07\nPostAlarm=0x0C\n"},
               {3, "[General]\nEnable=1\n"}});
  KwSpeedForm form;
  form.Load(dir.path());
  // In the first argument -1 means all cameras, in the second it means no selection. Neither call
  // may change a value, whether for all cameras or for one.
  form.SetPreIndex(-1, -1);
  form.SetPostIndex(-1, -1);
  form.SetPreIndex(0, -1);
  form.SetPostIndex(0, -1);
  // Index 4 is past the pre-alarm list and index 7 is past the seven post-alarm times. Both are
  // ignored, so the stored 5 and 12 stay.
  form.SetPreIndex(0, 4);
  form.SetPostIndex(0, 7);
  EXPECT_EQ(form.PreAlarm(0), 5);
  EXPECT_EQ(form.PostAlarm(0), 12);
  ASSERT_TRUE(form.Save(dir.path()));
  EXPECT_EQ(testutil::ReadText(CameraFilePath(dir.path(), 0)), "[General]\nEnable=1\nPreAlarm=5\nPostAlarm=12\n");
  // "07" and "0x0C" must keep their spelling. Writing the parsed numbers back would change the
  // text without any edit.
  EXPECT_EQ(testutil::ReadText(CameraFilePath(dir.path(), 2)), "[General]\nEnable=1\nPreAlarm=07\nPostAlarm=0x0C\n");
  EXPECT_EQ(testutil::ReadText(CameraFilePath(dir.path(), 3)), "[General]\nEnable=1\n") << "no key made";

  form.SetPostIndex(-1, 6);  // all cameras, the disabled one too
  form.SetPreIndex(2, 3);
  // The pick reaches the value of every camera in the form, disabled ones and those without a file
  // included. Which of them get to disk is decided in Save.
  for (int c = 0; c < kCameras; ++c) EXPECT_EQ(form.PostAlarm(c), 300) << c;
  ASSERT_TRUE(form.Save(dir.path()));
  plat::ProfileBatch b;
  EXPECT_EQ(b.GetString(kw::key::kGeneral, kw::key::kPostAlarm, "", CameraFilePath(dir.path(), 0)), "300");
  // Picking a post-alarm time does not touch the pre-alarm value next to it, even one that the
  // list cannot show.
  EXPECT_EQ(b.GetString(kw::key::kGeneral, kw::key::kPreAlarm, "", CameraFilePath(dir.path(), 0)), "5");
  EXPECT_EQ(b.GetString(kw::key::kGeneral, kw::key::kPreAlarm, "", CameraFilePath(dir.path(), 2)), "3");
  EXPECT_EQ(b.GetString(kw::key::kGeneral, kw::key::kPostAlarm, "", CameraFilePath(dir.path(), 1)), "10") << "disabled";
  // A picked value adds the missing key, but PreAlarm was never picked for camera 3 and is still
  // not written.
  EXPECT_EQ(testutil::ReadText(CameraFilePath(dir.path(), 3)), "[General]\nEnable=1\nPostAlarm=300\n");
  for (int c = 4; c < kCameras; ++c) EXPECT_FALSE(fs::exists(CameraFilePath(dir.path(), c))) << c;
}

// The simulator's files for eight cameras, read through both forms. Camera 2 is disabled, and
// camera 8 is the first one past the count.
TEST(KwSimulatorFiles, CameraAndSpeedValues) {
  testutil::TempDir dir;
  kwtest::WriteSimulatorFiles(dir, 8);
  KwCameraForm cameras;
  cameras.Load(dir.path());
  const KwCameraForm::Texts ct;
  const char* const sizes[] = {"CIF", "CIF", "HALF-VGA", "HALF-VGA", "VGA", "VGA", "CIF", "CIF"};
  for (int c = 0; c < 8; ++c) {
    // A disabled row shows CIF whatever its chip says, so the chip's size cannot be checked on it.
    if (c == 2) continue;  // disabled
    EXPECT_EQ(cameras.Row(c, ct).resolution, sizes[c]) << c;
  }
  EXPECT_EQ(cameras.Row(1, ct).name, "Camera #2");
  EXPECT_EQ(cameras.Row(1, ct).model, "");
  EXPECT_EQ(cameras.Row(0, ct).model, "PELCO-D");
  EXPECT_EQ(cameras.Row(2, ct).state, KwRowState::kDisabled);
  EXPECT_EQ(cameras.Row(8, ct).state, KwRowState::kAbsent);

  KwSpeedForm speed;
  speed.Load(dir.path());
  const KwSpeedForm::Texts st;
  const char* const steps[] = {"STEP1(MAX)", "STEP3", "STEP4", "STEP6(MIN)"};
  // Unlike the resolution, the step is expected from the chip for the disabled camera 2 as well,
  // so no camera is skipped here.
  for (int c = 0; c < 8; ++c) EXPECT_EQ(speed.Row(c, st).step, steps[CameraChip(c)]) << c;
  EXPECT_EQ(speed.Row(0, st).quality, "BEST");
  // The texts after << in these three lines are the stored values that the lists do not offer.
  EXPECT_EQ(speed.Row(1, st).quality, "") << "80";
  EXPECT_EQ(speed.Row(1, st).pre, -1) << "5";
  EXPECT_EQ(speed.Row(1, st).post, 0) << "12";
  EXPECT_EQ(speed.Row(3, st).pre, 3);
  EXPECT_EQ(speed.Row(3, st).post, 5);
  EXPECT_EQ(speed.Row(2, st).post, 6);
}

}  // namespace
