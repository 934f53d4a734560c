// The pan/tilt panels' decisions without windows: the buttons a model
// allows, the records of every button with the gaps between them, the tour
// and the auto-run blocking each other, and the server's reports.
#include <gtest/gtest.h>

#include <string>

#include "video/ptz/PtzControl.h"

using namespace ptz;

namespace {

// Checks the pan/tilt logic purely through return values: each press, toggle or click gives back
// the list of records to send, and the tests compare that list whole, gaps and order included. One
// PtzControl carries state from call to call, namely the held move, the tour flag, the preset
// mode, the function flags on show and a table of them for each camera. Many tests therefore build
// on what their earlier lines left behind, and moving a line changes what the later ones prove.
// Server reports are played in through ShowTourPreset and SetFunctionStates.
constexpr uint32_t kMoves = 1u << kBtnZoomIn | 1u << kBtnZoomOut | 1u << kBtnFocusIn | 1u << kBtnFocusOut |
                            1u << kBtnTiltUp | 1u << kBtnTiltDown | 1u << kBtnPanLeft | 1u << kBtnPanRight;

// The gap belongs before the record that carries it: the first record of a list has 0, a following
// one kGapMs. The exit mark keeps its default.
Step Rec(int gap, int camera, uint8_t command, uint8_t parameter) { return {gap, camera, command, parameter}; }

// VC-C50i gets the same mask for 0xFF and 0x00, so its capability byte plays no part. For PELCO-D
// each useful bit adds one button to the moves, as 0x04 adds Extra, while 0xC0 adds none.
TEST(PtzEnable, ButtonsByModelAndCapability) {
  struct Case {
    const char* model;
    uint8_t capability;
    uint32_t expect;
  } cases[] = {
      {"NONE", 0xFF, 0},
      {"", 0xFF, 0},
      // Wiper and AutoRun stay off whatever the capability says.
      {"VC-C50i", 0xFF, kMoves | 1u << kBtnPreset | 1u << kBtnExtra | 1u << kBtnLight},
      {"VC-C50i", 0x00, kMoves | 1u << kBtnPreset | 1u << kBtnExtra | 1u << kBtnLight},
      {"PELCO-D", 0x00, kMoves},
      {"PELCO-D", 0x01, kMoves | 1u << kBtnPreset},
      {"PELCO-D", 0x02, kMoves},  // bit 1 means nothing
      {"PELCO-D", 0x04, kMoves | 1u << kBtnExtra},
      {"PELCO-D", 0x08, kMoves | 1u << kBtnLight},
      {"PELCO-D", 0x10, kMoves | 1u << kBtnWiper},
      {"PELCO-D", 0x20, kMoves | 1u << kBtnAutoRun},
      {"PELCO-D", 0xC0, kMoves},
      {"SCC-641", 0xFF, (1u << kPanTiltButtons) - 1},
  };
  // Each row is checked twice, through the free function and through a control, so the two cannot
  // drift apart.
  for (const Case& c : cases) {
    EXPECT_EQ(EnabledButtons(c.model, c.capability), c.expect) << c.model << " " << int(c.capability);
    PtzControl control;
    control.EnableForModel(3, c.model, c.capability);
    EXPECT_EQ(control.EnabledMask(), c.expect) << c.model;
  }
}

// EnableForModel returns no records, yet it sets both the flag on show and camera 2's own table.
// That is why the first toggle sends 0 and not 1.
TEST(PtzEnable, VCC50iSwitchesTheExtraFunctionOnWithoutARecord) {
  PtzControl c;
  c.RefreshPanTilt(2);
  c.EnableForModel(2, "VC-C50i", 0);
  EXPECT_TRUE(c.Shown(Function::kExtra));
  EXPECT_TRUE(c.State(2, Function::kExtra));
  EXPECT_FALSE(c.State(1, Function::kExtra));
  // Its toggle then switches it off.
  EXPECT_EQ(c.ToggleFunction(2, Function::kExtra), Steps({Rec(0, 2, PTZ_EXTRA, 0)}));
}

TEST(PtzEnable, DetailedPanelByModel) {
  // One bit for each preset and each detail button, the full panel.
  const uint32_t all = (1u << (kPresets + kDetailButtons)) - 1;
  EXPECT_EQ(DetailEnabledButtons("NONE"), 0u);
  EXPECT_EQ(DetailEnabledButtons(""), 0u);
  EXPECT_EQ(DetailEnabledButtons("PELCO-D"), all);
  EXPECT_EQ(DetailEnabledButtons("VC-C50i"), all & ~(DetailBit(kDetClear) | DetailBit(kDetTour)));
}

TEST(PtzRecords, MoveButtonsSendTheirCodeOnPressAndOneStopOnRelease) {
  const struct {
    PanTiltButton button;
    uint8_t code;
  } table[] = {{kBtnZoomIn, 9}, {kBtnZoomOut, 10}, {kBtnFocusIn, 11}, {kBtnFocusOut, 12},
               {kBtnTiltUp, 3}, {kBtnTiltDown, 4}, {kBtnPanLeft, 1},  {kBtnPanRight, 2}};
  for (const auto& t : table) {
    PtzControl c;
    EXPECT_EQ(c.PressMove(4, t.button, 12), Steps({Rec(0, 4, t.code, 12)})) << int(t.code);
    EXPECT_TRUE(c.Holding());
    // EndHold takes no camera; the 4 in the stop record has to be remembered from the press.
    EXPECT_EQ(c.EndHold(), Steps({Rec(0, 4, PTZ_STOP, 0)}));
    EXPECT_TRUE(c.EndHold().empty()) << "a second let-go sends nothing";
  }
  // Buttons that are not moves start no hold, so no stop record falls due later.
  PtzControl c;
  EXPECT_TRUE(c.PressMove(1, kBtnPreset, 80).empty());
  EXPECT_TRUE(c.PressMove(1, kBtnLight, 80).empty());
  EXPECT_FALSE(c.Holding());
}

// Only the tour's end and the move are sent, with the gap on the move. The let-go then sends a
// lone stop, because the tour flag is already down.
TEST(PtzRecords, PressDuringTheTourEndsItFirstWithTheGap) {
  PtzControl c;
  c.ShowTourPreset(2);  // the server reports a running tour
  ASSERT_TRUE(c.TourFlag());
  EXPECT_EQ(c.PressMove(1, kBtnTiltUp, 80), Steps({Rec(0, 1, PTZ_PRESET_TOUR, 0), Rec(kGapMs, 1, PTZ_TILT_UP, 80)}));
  EXPECT_FALSE(c.TourFlag());
  EXPECT_EQ(c.EndHold(), Steps({Rec(0, 1, PTZ_STOP, 0)}));
}

TEST(PtzRecords, PressDuringTheAutoRunSwitchesItOffFirst) {
  PtzControl c;
  c.RefreshPanTilt(5);
  c.ToggleFunction(5, Function::kAutoRun);
  ASSERT_TRUE(c.Shown(Function::kAutoRun));
  EXPECT_EQ(c.PressMove(5, kBtnPanLeft, 12), Steps({Rec(0, 5, PTZ_AUTO_RUN, 0), Rec(kGapMs, 5, PTZ_PAN_LEFT, 12)}));
  EXPECT_FALSE(c.Shown(Function::kAutoRun));
  EXPECT_FALSE(c.State(5, Function::kAutoRun));

  // Shown on by the server while the camera's table says off: still off.
  c.SetFunctionStates(false, false, false, true, false, 255);
  // Lets go of the earlier press; its stop record is not compared here.
  c.EndHold();
  EXPECT_EQ(c.PressMove(5, kBtnPanLeft, 12), Steps({Rec(0, 5, PTZ_AUTO_RUN, 0), Rec(kGapMs, 5, PTZ_PAN_LEFT, 12)}));
}

// A toggle flips the camera's own table entry and sends the new state as the parameter. Camera 7's
// light goes on with 1, survives the visit to camera 8, and goes off with 0 on return.
TEST(PtzRecords, FunctionTogglesPerCamera) {
  PtzControl c;
  const struct {
    Function f;
    uint8_t code;
  } table[] = {{Function::kExtra, 21}, {Function::kLight, 22}, {Function::kWiper, 23}, {Function::kAutoRun, 20}};
  for (const auto& t : table) {
    EXPECT_EQ(c.ToggleFunction(7, t.f), Steps({Rec(0, 7, t.code, 1)}));
    EXPECT_TRUE(c.Shown(t.f));
  }
  // Another camera has tables of its own; coming back shows camera 7's.
  c.RefreshPanTilt(8);
  EXPECT_FALSE(c.Shown(Function::kLight));
  EXPECT_EQ(c.ToggleFunction(8, Function::kLight), Steps({Rec(0, 8, PTZ_LIGHT, 1)}));
  c.RefreshPanTilt(7);
  EXPECT_TRUE(c.Shown(Function::kWiper));
  EXPECT_EQ(c.ToggleFunction(7, Function::kLight), Steps({Rec(0, 7, PTZ_LIGHT, 0)}));
  // Cameras 0 and 17 have no table, so the toggle gives no record.
  EXPECT_TRUE(c.ToggleFunction(0, Function::kLight).empty());
  EXPECT_TRUE(c.ToggleFunction(17, Function::kLight).empty());
}

TEST(PtzRecords, TourAndAutoRunBlockEachOther) {
  PtzControl c;
  c.RefreshPanTilt(1);
  EXPECT_EQ(c.TourClicked(1), Steps({Rec(0, 1, PTZ_PRESET_TOUR, 1)}));
  EXPECT_TRUE(c.ToggleFunction(1, Function::kAutoRun).empty()) << "auto-run ignored while the tour runs";
  EXPECT_FALSE(c.Shown(Function::kAutoRun));
  EXPECT_EQ(c.TourClicked(1), Steps({Rec(0, 1, PTZ_PRESET_TOUR, 0)}));
  // Leaves the auto-run on, which both the refused tour click and the last press below depend on.
  EXPECT_EQ(c.ToggleFunction(1, Function::kAutoRun), Steps({Rec(0, 1, PTZ_AUTO_RUN, 1)}));
  EXPECT_TRUE(c.TourClicked(1).empty()) << "the tour ignored while the auto-run is on";
  EXPECT_FALSE(c.TourFlag());
  // While the tour runs, a move press leaves a shown auto-run alone.
  c.ShowTourPreset(0);
  // With tour and auto-run both on, the list has no PTZ_AUTO_RUN record; DetailPress differs here
  // and ends both.
  EXPECT_EQ(c.PressMove(1, kBtnZoomIn, 80), Steps({Rec(0, 1, PTZ_PRESET_TOUR, 0), Rec(kGapMs, 1, PTZ_ZOOM_IN, 80)}));
}

// The mode decides which command a preset click sends, and it stays until another mode button is
// clicked or the same one again. Clicking a different mode switches directly, as from Move to Set.
TEST(PtzRecords, PresetsByMode) {
  PtzControl c;
  EXPECT_TRUE(c.PresetClicked(1, 5).empty()) << "no mode: nothing";
  c.ModeClicked(kModeMove, "PELCO-D");
  EXPECT_EQ(c.PresetClicked(1, 5), Steps({Rec(0, 1, PTZ_MOVE_PRESET, 5)}));
  EXPECT_EQ(c.Mode(), kModeMove) << "the mode stays";
  c.ModeClicked(kModeSet, "PELCO-D");
  EXPECT_EQ(c.PresetClicked(2, 1), Steps({Rec(0, 2, PTZ_SET_PRESET, 1)}));
  c.ModeClicked(kModeClear, "PELCO-D");
  EXPECT_EQ(c.PresetClicked(2, 12), Steps({Rec(0, 2, PTZ_CLEAR_PRESET, 12)}));
  // Clear mode is still active here, so the empty lists come from the range check: presets run
  // from 1 to 12.
  EXPECT_TRUE(c.PresetClicked(2, 0).empty());
  EXPECT_TRUE(c.PresetClicked(2, 13).empty());
  c.ModeClicked(kModeClear, "PELCO-D");
  EXPECT_EQ(c.Mode(), kModeNone) << "the active mode's button again: no mode";
  c.ModeClicked(kModeSet, "PELCO-D");
  c.ModeClicked(kModeSet, "PELCO-D");
  EXPECT_EQ(c.Mode(), kModeNone) << "Set twice";

  // An LXH-717 keeps its presets: Set and Clear do nothing, Move works.
  c.ModeClicked(kModeSet, "LXH-717");
  c.ModeClicked(kModeClear, "LXH-717");
  EXPECT_EQ(c.Mode(), kModeNone);
  c.ModeClicked(kModeMove, "LXH-717");
  EXPECT_EQ(c.Mode(), kModeMove);

  // Modes wait while the tour runs.
  c.ShowTourPreset(1);
  c.ModeClicked(kModeSet, "PELCO-D");
  // Still Move from the LXH-717 click above, which shows that the Set click was dropped.
  EXPECT_EQ(c.Mode(), kModeMove);
}

// The detailed panel takes no speed; its moves go out at 80. Whatever is running is ended first,
// auto-run before tour, and each record after the first waits kGapMs.
TEST(PtzRecords, DetailedPanelPresses) {
  PtzControl c;
  c.RefreshPanTilt(3);
  c.ToggleFunction(3, Function::kAutoRun);
  c.ShowTourPreset(4);
  // TiltUp with both running: auto-run off, the tour off, then the move at 80.
  EXPECT_EQ(c.DetailPress(3, kDetTiltUp),
            Steps({Rec(0, 3, PTZ_AUTO_RUN, 0), Rec(kGapMs, 3, PTZ_PRESET_TOUR, 0), Rec(kGapMs, 3, PTZ_TILT_UP, 80)}));
  EXPECT_EQ(c.EndHold(), Steps({Rec(0, 3, PTZ_STOP, 0)}));
  // Set and Clear end the tour but not the auto-run; Move ends both.
  c.ToggleFunction(3, Function::kAutoRun);
  c.ShowTourPreset(4);
  EXPECT_EQ(c.DetailPress(3, kDetSet), Steps({Rec(0, 3, PTZ_PRESET_TOUR, 0)}));
  EXPECT_TRUE(c.Shown(Function::kAutoRun));
  // The tour already ended with the Set press, so only the auto-run is left to switch off.
  EXPECT_EQ(c.DetailPress(3, kDetMove), Steps({Rec(0, 3, PTZ_AUTO_RUN, 0)}));
  EXPECT_FALSE(c.Holding());
  const struct {
    DetailButton b;
    uint8_t code;
  } moves[] = {{kDetPanLeft, 1},  {kDetPanRight, 2}, {kDetTiltUp, 3},
               {kDetTiltDown, 4}, {kDetZoomIn, 9},   {kDetZoomOut, 10}};
  // Tour and auto-run are both off by now, so each move is sent without records ahead of it.
  for (const auto& m : moves) {
    EXPECT_EQ(c.DetailPress(3, m.b), Steps({Rec(0, 3, m.code, 80)}));
    EXPECT_EQ(c.EndHold(), Steps({Rec(0, 3, PTZ_STOP, 0)}));
  }
}

TEST(PtzReports, TourPresetShownWithinTheTwelveButtons) {
  PtzControl c;
  c.ShowTourPreset(4);
  EXPECT_EQ(c.ShownPreset(), 4);
  EXPECT_TRUE(c.TourFlag());
  c.ShowTourPreset(255);
  EXPECT_EQ(c.ShownPreset(), -1);
  EXPECT_FALSE(c.TourFlag());
  // Here 12 is already out of range, although PresetClicked accepts it. Such a value still means a
  // running tour, only with no button to mark; 255 alone means no tour.
  for (int bad : {12, 100, 254}) {
    c.ShowTourPreset(static_cast<uint8_t>(bad));
    EXPECT_EQ(c.ShownPreset(), -1) << bad;
    EXPECT_TRUE(c.TourFlag()) << bad;
  }
  // Without tour information the value is ignored.
  c.SetFunctionStates(true, false, true, false, false, 3);
  // The loop left the flag set, so a report without tour information also clears it, and its
  // preset 3 is not shown.
  EXPECT_FALSE(c.TourFlag());
  EXPECT_EQ(c.ShownPreset(), -1);
  EXPECT_TRUE(c.Shown(Function::kExtra));
  EXPECT_TRUE(c.Shown(Function::kWiper));
  // A server report changes only the flags on show; the cameras' tables change through toggles and
  // EnableForModel.
  EXPECT_FALSE(c.State(1, Function::kExtra)) << "the tables stay";
}

// Leaving gives one exit step and then nothing, so a repeated call does not send it again. Either
// a function report or a RefreshPanTilt makes the next exit count once more.
TEST(PtzReports, ExitOnceUntilActiveAgain) {
  PtzControl c;
  Step exit;
  exit.camera = 2;
  exit.exit = true;
  EXPECT_EQ(c.ExitPtzControl(2), Steps({exit}));
  EXPECT_TRUE(c.ExitPtzControl(2).empty());
  c.SetFunctionStates(false, false, false, false, false, 255);
  EXPECT_EQ(c.ExitPtzControl(2), Steps({exit}));
  c.RefreshPanTilt(1);
  EXPECT_EQ(c.ExitPtzControl(2).size(), 1u);
}

// The dwell number is padded to three places and grows beyond that, as 1000 shows. With true,
// MoveSpeed doubles its value up to 20, so 6 gives 12 and 99 gives 20; with false, 6 gives 80.
TEST(PtzTexts, DwellSpeedAndCameraNumber) {
  EXPECT_EQ(DwellText(7), "  7 Sec");
  EXPECT_EQ(DwellText(0), "  0 Sec");
  EXPECT_EQ(DwellText(255), "255 Sec");
  EXPECT_EQ(DwellText(1000), "1000 Sec");
  EXPECT_EQ(DwellText(-5), " -5 Sec");
  EXPECT_EQ(MoveSpeed(true, 6), 12);
  EXPECT_EQ(MoveSpeed(true, 10), 20);
  EXPECT_EQ(MoveSpeed(true, 99), 20);
  EXPECT_EQ(MoveSpeed(false, 6), 80);
  EXPECT_EQ(CameraNumberText(3, "PELCO-D"), "3");
  EXPECT_EQ(CameraNumberText(3, "NONE"), "X");
  EXPECT_EQ(CameraNumberText(3, ""), "X");
}

}  // namespace
