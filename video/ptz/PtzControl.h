// What the pan/tilt panel and the detailed pan/tilt panel decide, free of any
// window: which buttons a camera's model allows, the per-camera function
// toggles, holding and letting go of the move buttons, the presets and the
// preset tour, and the records each action sends. Records come out as steps
// with the gap the server expects before each; the panels send them in order
// without blocking.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/PtzCommands.h"

namespace ptz {

constexpr int kCameras = 16;
constexpr int kPresets = kPtzPresets;
constexpr int kGapMs = 50;        // between ending the auto-run or the tour and the next record
constexpr int kFixedSpeed = 80;   // moves of editions without a speed slider, and of the detailed panel
constexpr int kSliderSteps = 10;  // the speed slider's range 0..10
constexpr int kSliderStart = 6;

// Model names with rules of their own.
constexpr const char* kNoModel = "NONE";
constexpr const char* kModelVCC50i = "VC-C50i";  // no wiper, auto-run, clear or tour; extra function always on
constexpr const char* kModelLXH717 = "LXH-717";  // presets cannot be set or cleared

// One record to send, gapMs after the one before it.
struct Step {
  int gapMs = 0;
  int camera = 0;  // from 1 (an exit record: the value as given)
  uint8_t command = 0;
  uint8_t parameter = 0;
  bool exit = false;  // CMD_PTZ_EXIT instead of CMD_PTZ
  uint8_t extra = 0;

  bool operator==(const Step& o) const {
    return gapMs == o.gapMs && camera == o.camera && command == o.command && parameter == o.parameter &&
           exit == o.exit && extra == o.extra;
  }
};
using Steps = std::vector<Step>;

// The pan/tilt panel's thirteen buttons in skin element order.
enum PanTiltButton : int {
  kBtnZoomIn = 0,
  kBtnZoomOut,
  kBtnFocusIn,
  kBtnFocusOut,
  kBtnPreset,
  kBtnExtra,
  kBtnLight,
  kBtnWiper,
  kBtnAutoRun,
  kBtnTiltUp,
  kBtnTiltDown,
  kBtnPanLeft,
  kBtnPanRight,
  kPanTiltButtons
};

// The detailed panel's ten function buttons (its twelve preset buttons come
// before them in the skin).
enum DetailButton : int {
  kDetSet = 0,
  kDetClear,
  kDetMove,
  kDetTour,
  kDetTiltUp,
  kDetTiltDown,
  kDetPanLeft,
  kDetPanRight,
  kDetZoomIn,
  kDetZoomOut,
  kDetailButtons
};

enum PresetMode : int { kModeNone = 0, kModeSet = 1, kModeClear = 2, kModeMove = 3 };

// The functions with a per-camera on/off table.
enum class Function { kExtra, kLight, kWiper, kAutoRun };

// A model name that stands for a pan/tilt head ("NONE" and "" do not).
bool HasPtz(const std::string& model);
// The pan/tilt panel's enabled buttons, bit n for button n.
uint32_t EnabledButtons(const std::string& model, uint8_t capability);
// The detailed panel's enabled buttons: bit n for preset n (0..11), bit
// 12 + b for function button b.
uint32_t DetailEnabledButtons(const std::string& model);
constexpr uint32_t DetailBit(DetailButton b) { return 1u << (kPresets + b); }
// The move code of a pan/tilt panel button or a detailed panel button; 0 for the others.
uint8_t MoveCode(PanTiltButton b);
uint8_t MoveCode(DetailButton b);
// The speed of the pan/tilt panel's moves: twice the slider's step where the
// edition has the slider, else the fixed speed.
int MoveSpeed(bool hasSlider, int sliderStep);
// The dwell time as shown ("%3d Sec"; wider numbers widen the text).
std::string DwellText(int seconds);
// The camera number as the panels show it: "X" without a head, else "%d".
std::string CameraNumberText(int camera, const std::string& model);

class PtzControl {
 public:
  // ---- the pan/tilt panel ----

  // Enables the buttons for the model; a "VC-C50i" camera's extra function
  // is switched on in the panel (no record).
  void EnableForModel(int camera, const std::string& model, uint8_t capability);
  uint32_t EnabledMask() const { return m_nEnabled; }
  // The panel is shown afresh for a camera: the toggles show its tables,
  // no preset is shown, PTZ active.
  void RefreshPanTilt(int camera);
  // A move button goes down: the auto-run or the tour ends first where they
  // run, then the move at speed; the hold begins.
  Steps PressMove(int camera, PanTiltButton b, int speed);
  // The held button is let go, left, or its window loses the focus: one
  // stop for the camera that moved; nothing when no hold runs.
  Steps EndHold();
  bool Holding() const { return m_bHolding; }
  // The AutoRun, Light, Wiper and extra commands.
  Steps ToggleFunction(int camera, Function f);
  // SVR_PTZ_INFO: what the toggles show (their tables stay) and the tour.
  void SetFunctionStates(bool extra, bool light, bool wiper, bool autoRun, bool tourValid, uint8_t tourPreset);
  // The exit record, once until PTZ is active again.
  Steps ExitPtzControl(int value);
  bool PtzActive() const { return m_bActive; }
  bool Shown(Function f) const { return m_bShown[Index(f)]; }
  bool State(int camera, Function f) const;

  // ---- the detailed panel ----

  // Shown afresh in the detailed screen: no tour, no preset shown, PTZ active.
  void RefreshDetail();
  // A left-button press on a function button: the auto-run and the tour end
  // where the button needs it, and the six move buttons start a hold at the
  // fixed speed.
  Steps DetailPress(int camera, DetailButton b);
  // Set, Clear and Move.
  void ModeClicked(PresetMode mode, const std::string& model);
  // Preset 1..12: the active mode's record for it.
  Steps PresetClicked(int camera, int preset);
  Steps TourClicked(int camera);
  // The server's current tour preset: 0..11 shows that preset, 255 ends the
  // tour; any other value keeps the tour running with no preset shown.
  void ShowTourPreset(uint8_t index);
  void SetDwell(int seconds) { m_nDwell = seconds; }
  int Dwell() const { return m_nDwell; }
  bool TourFlag() const { return m_bTour; }
  PresetMode Mode() const { return m_nMode; }
  int ShownPreset() const { return m_nShownPreset; }  // 0..11, -1 none
  void ClearShownPreset() { m_nShownPreset = -1; }

 private:
  static int Index(Function f) { return static_cast<int>(f); }
  static bool ValidCamera(int camera) { return camera >= 1 && camera <= kCameras; }
  // Switches a shown auto-run off; appends its record.
  void AutoRunOff(int camera, Steps* out, int* gap);
  void EndTour(int camera, Steps* out, int* gap);
  Steps BeginHold(int camera, uint8_t code, int speed, Steps out, int gap);

  bool m_bTable[4][kCameras] = {};  // per function, per camera
  bool m_bShown[4] = {};
  bool m_bActive = true;
  uint32_t m_nEnabled = 0;
  bool m_bHolding = false;
  int m_nHoldCamera = 0;

  bool m_bTour = false;
  PresetMode m_nMode = kModeNone;
  int m_nShownPreset = -1;
  int m_nDwell = 3;
};

}  // namespace ptz
