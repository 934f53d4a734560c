// The command byte of CMD_PTZ {40, 0, camera from 1, command, parameter,
// extra}, and the bits of SVR_PTZ_INFO's function word.
#pragma once
#include <cstdint>

enum PtzCommand : uint8_t {
  PTZ_PAN_LEFT = 1,  // moves: parameter = speed
  PTZ_PAN_RIGHT = 2,
  PTZ_TILT_UP = 3,
  PTZ_TILT_DOWN = 4,
  PTZ_ZOOM_IN = 9,
  PTZ_ZOOM_OUT = 10,
  PTZ_FOCUS_IN = 11,
  PTZ_FOCUS_OUT = 12,
  PTZ_STOP = 15,        // parameter 0
  PTZ_SET_PRESET = 16,  // presets: parameter = preset 1..12
  PTZ_MOVE_PRESET = 17,
  PTZ_CLEAR_PRESET = 18,
  PTZ_PRESET_TOUR = 19,  // parameter 1 starts the tour, 0 ends it
  PTZ_AUTO_RUN = 20,     // functions: parameter 1 on, 0 off
  PTZ_EXTRA = 21,
  PTZ_LIGHT = 22,
  PTZ_WIPER = 23,
  PTZ_LEAVE = 25,  // the client leaves its pan/tilt screen (camera 1, parameter 0)
};

constexpr int kPtzPresets = 12;
// SVR_PTZ_INFO's tour value while no tour runs.
constexpr uint8_t kPtzNoTourPreset = 255;

// SVR_PTZ_INFO function bits (the word at byte 4).
constexpr uint16_t kPtzBitExtra = 1u << 0;
constexpr uint16_t kPtzBitLight = 1u << 1;
constexpr uint16_t kPtzBitWiper = 1u << 2;
constexpr uint16_t kPtzBitAutoRun = 1u << 3;
constexpr uint16_t kPtzBitTour = 1u << 5;  // dwell and tour value are valid

constexpr bool IsPtzMove(int command) {
  return (command >= PTZ_PAN_LEFT && command <= PTZ_TILT_DOWN) || (command >= PTZ_ZOOM_IN && command <= PTZ_FOCUS_OUT);
}
