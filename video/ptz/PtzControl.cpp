/*
 * Turns button presses on two pan/tilt panels into lists of camera commands and tracks what the
 * panels show. The free functions translate model names, capability bits and buttons into masks
 * and codes; the class methods return steps and leave the sending to the caller. Both panels share
 * one hold, one tour flag and one set of shown toggles, so a press may first have to end what is
 * running. Cameras count from 1, so the tables are indexed with camera - 1.
 */
#include "video/ptz/PtzControl.h"

#include <algorithm>
#include <cstdio>

#include "platform/DebugLog.h"

namespace ptz {

namespace {

uint8_t FunctionCode(Function f) {
  switch (f) {
    case Function::kExtra:
      return PTZ_EXTRA;
    case Function::kLight:
      return PTZ_LIGHT;
    case Function::kWiper:
      return PTZ_WIPER;
    case Function::kAutoRun:
      return PTZ_AUTO_RUN;
  }
  return 0;
}

// A code of 0 marks a button that is no move, so no move command may use 0.
bool IsDetailMove(DetailButton b) { return MoveCode(b) != 0; }

}  // namespace

bool HasPtz(const std::string& model) { return !model.empty() && model != kNoModel; }

// Zoom, focus, tilt and pan are on for every model with a head; capability decides the rest. 0x24,
// for example, adds the extra function (0x04) and AutoRun (0x20). The VC-C50i returns early, so
// its capability byte is ignored.
uint32_t EnabledButtons(const std::string& model, uint8_t capability) {
  if (!HasPtz(model)) return 0;
  uint32_t mask = 0;
  for (int b :
       {kBtnZoomIn, kBtnZoomOut, kBtnFocusIn, kBtnFocusOut, kBtnTiltUp, kBtnTiltDown, kBtnPanLeft, kBtnPanRight})
    mask |= 1u << b;
  if (model == kModelVCC50i) return mask | 1u << kBtnPreset | 1u << kBtnExtra | 1u << kBtnLight;
  // Capability bits 0, 2, 3, 4, 5: Preset, extra, Light, Wiper, AutoRun.
  static const struct {
    uint8_t bit;
    PanTiltButton button;
  } kCaps[] = {{0x01, kBtnPreset}, {0x04, kBtnExtra}, {0x08, kBtnLight}, {0x10, kBtnWiper}, {0x20, kBtnAutoRun}};
  for (const auto& c : kCaps)
    if (capability & c.bit) mask |= 1u << c.button;
  return mask;
}

uint32_t DetailEnabledButtons(const std::string& model) {
  if (!HasPtz(model)) return 0;
  // Sets one low bit per preset and function button: with 12 presets and 10 buttons, (1 << 22) -
  // 1. The VC-C50i then loses bits 13 and 15.
  uint32_t mask = (1u << (kPresets + kDetailButtons)) - 1;
  if (model == kModelVCC50i) mask &= ~(DetailBit(kDetClear) | DetailBit(kDetTour));
  return mask;
}

uint8_t MoveCode(PanTiltButton b) {
  switch (b) {
    case kBtnZoomIn:
      return PTZ_ZOOM_IN;
    case kBtnZoomOut:
      return PTZ_ZOOM_OUT;
    case kBtnFocusIn:
      return PTZ_FOCUS_IN;
    case kBtnFocusOut:
      return PTZ_FOCUS_OUT;
    case kBtnTiltUp:
      return PTZ_TILT_UP;
    case kBtnTiltDown:
      return PTZ_TILT_DOWN;
    case kBtnPanLeft:
      return PTZ_PAN_LEFT;
    case kBtnPanRight:
      return PTZ_PAN_RIGHT;
    default:
      return 0;
  }
}

uint8_t MoveCode(DetailButton b) {
  switch (b) {
    case kDetTiltUp:
      return PTZ_TILT_UP;
    case kDetTiltDown:
      return PTZ_TILT_DOWN;
    case kDetPanLeft:
      return PTZ_PAN_LEFT;
    case kDetPanRight:
      return PTZ_PAN_RIGHT;
    case kDetZoomIn:
      return PTZ_ZOOM_IN;
    case kDetZoomOut:
      return PTZ_ZOOM_OUT;
    default:
      return 0;
  }
}

// The step is clamped before it is doubled, so slider speeds stay within 0..20: step 6 gives 12,
// step 14 gives 20.
int MoveSpeed(bool hasSlider, int sliderStep) {
  return hasSlider ? 2 * std::clamp(sliderStep, 0, kSliderSteps) : kFixedSpeed;
}

std::string DwellText(int seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%3d Sec", seconds);
  return text;
}

std::string CameraNumberText(int camera, const std::string& model) {
  return HasPtz(model) ? std::to_string(camera) : "X";
}

// ---- the pan/tilt panel ----

void PtzControl::EnableForModel(int camera, const std::string& model, uint8_t capability) {
  m_nEnabled = EnabledButtons(model, capability);
  if (model == kModelVCC50i && ValidCamera(camera)) {
    m_bTable[Index(Function::kExtra)][camera - 1] = true;
    m_bShown[Index(Function::kExtra)] = true;
  }
}

void PtzControl::RefreshPanTilt(int camera) {
  m_nShownPreset = -1;
  for (int f = 0; f < 4; ++f) m_bShown[f] = ValidCamera(camera) && m_bTable[f][camera - 1];
  m_bActive = true;
}

bool PtzControl::State(int camera, Function f) const { return ValidCamera(camera) && m_bTable[Index(f)][camera - 1]; }

// Spends the incoming gap on its own record, then raises it so that the next record waits kGapMs.
// The table entry is cleared too, or the next RefreshPanTilt would show auto-run on again.
void PtzControl::AutoRunOff(int camera, Steps* out, int* gap) {
  if (ValidCamera(camera)) m_bTable[Index(Function::kAutoRun)][camera - 1] = false;
  m_bShown[Index(Function::kAutoRun)] = false;
  out->push_back({*gap, camera, PTZ_AUTO_RUN, 0});
  *gap = kGapMs;
}

void PtzControl::EndTour(int camera, Steps* out, int* gap) {
  m_bTour = false;
  out->push_back({*gap, camera, PTZ_PRESET_TOUR, 0});
  DVR_LOG("tour off");
  *gap = kGapMs;
}

// Remembers the camera because the panel may show another one by the time EndHold sends the stop.
// Speed is clamped to fit the one-byte parameter; 300 would otherwise wrap to 44.
Steps PtzControl::BeginHold(int camera, uint8_t code, int speed, Steps out, int gap) {
  out.push_back({gap, camera, code, static_cast<uint8_t>(std::clamp(speed, 0, 255))});
  m_bHolding = true;
  m_nHoldCamera = camera;
  return out;
}

Steps PtzControl::PressMove(int camera, PanTiltButton b, int speed) {
  const uint8_t code = MoveCode(b);
  if (!code) return {};
  // The old hold stops first, on its own camera. A press for camera 3 during a tour, while camera
  // 2 still moves, gives a stop for 2 at gap 0, tour off for 3 at gap 0, then the move at gap 50.
  Steps out = EndHold();
  int gap = 0;
  // The auto-run command, which the running tour blocks.
  if (Shown(Function::kAutoRun) && !m_bTour) AutoRunOff(camera, &out, &gap);
  if (m_bTour) EndTour(camera, &out, &gap);
  return BeginHold(camera, code, speed, std::move(out), gap);
}

Steps PtzControl::EndHold() {
  if (!m_bHolding) return {};
  m_bHolding = false;
  return {{0, m_nHoldCamera, PTZ_STOP, 0}};
}

Steps PtzControl::ToggleFunction(int camera, Function f) {
  if (!ValidCamera(camera)) return {};
  if (f == Function::kAutoRun && m_bTour) return {};
  bool& on = m_bTable[Index(f)][camera - 1];
  on = !on;
  m_bShown[Index(f)] = on;
  return {{0, camera, FunctionCode(f), static_cast<uint8_t>(on ? 1 : 0)}};
}

void PtzControl::SetFunctionStates(bool extra, bool light, bool wiper, bool autoRun, bool tourValid,
                                   uint8_t tourPreset) {
  m_bShown[Index(Function::kExtra)] = extra;
  m_bShown[Index(Function::kLight)] = light;
  m_bShown[Index(Function::kWiper)] = wiper;
  m_bShown[Index(Function::kAutoRun)] = autoRun;
  // Going through ShowTourPreset changes the tour flag and the shown preset together; without a
  // valid tour, tourPreset is ignored.
  ShowTourPreset(tourValid ? tourPreset : kPtzNoTourPreset);
  m_bActive = true;
}

Steps PtzControl::ExitPtzControl(int value) {
  if (!m_bActive) return {};
  m_bActive = false;
  Step s;
  s.camera = value;
  s.exit = true;
  return {s};
}

// ---- the detailed panel ----

void PtzControl::RefreshDetail() {
  m_bTour = false;
  m_nShownPreset = -1;
  m_bActive = true;
}

Steps PtzControl::DetailPress(int camera, DetailButton b) {
  const bool move = IsDetailMove(b);
  Steps out;
  if (move) out = EndHold();
  int gap = 0;
  // Both endings can apply here, unlike in PressMove: auto-run off goes at gap 0, tour off at 50
  // and the move at 50. For kDetMove only the endings are returned; the mode itself changes in
  // ModeClicked.
  if ((move || b == kDetMove) && Shown(Function::kAutoRun)) AutoRunOff(camera, &out, &gap);
  if ((move || b == kDetMove || b == kDetClear || b == kDetSet) && m_bTour) EndTour(camera, &out, &gap);
  if (!move) return out;
  return BeginHold(camera, MoveCode(b), kFixedSpeed, std::move(out), gap);
}

void PtzControl::ModeClicked(PresetMode mode, const std::string& model) {
  if (m_bTour || mode == kModeNone) return;
  if ((mode == kModeSet || mode == kModeClear) && model == kModelLXH717) return;
  // Clicking the active mode again switches it off.
  m_nMode = m_nMode == mode ? kModeNone : mode;
}

// The mode stays active afterwards, so several presets can be clicked in turn. Presets count from
// 1 here and in the record, but from 0 in ShowTourPreset.
Steps PtzControl::PresetClicked(int camera, int preset) {
  if (preset < 1 || preset > kPresets) return {};
  uint8_t code = 0;
  switch (m_nMode) {
    case kModeMove:
      code = PTZ_MOVE_PRESET;
      break;
    case kModeSet:
      code = PTZ_SET_PRESET;
      break;
    case kModeClear:
      code = PTZ_CLEAR_PRESET;
      break;
    case kModeNone:
      return {};
  }
  return {{0, camera, code, static_cast<uint8_t>(preset)}};
}

Steps PtzControl::TourClicked(int camera) {
  if (Shown(Function::kAutoRun)) return {};
  m_bTour = !m_bTour;
  DVR_LOG(m_bTour ? "tour on" : "tour off");
  return {{0, camera, PTZ_PRESET_TOUR, static_cast<uint8_t>(m_bTour ? 1 : 0)}};
}

void PtzControl::ShowTourPreset(uint8_t index) {
  // Cleared first, so that the end of the tour and an out-of-range index both leave no preset
  // shown.
  m_nShownPreset = -1;
  if (index == kPtzNoTourPreset) {
    m_bTour = false;
    return;
  }
  m_bTour = true;
  if (index < kPresets)
    m_nShownPreset = index;
  else
    DVR_LOG("Tour preset %u out of range: none shown", static_cast<unsigned>(index));
}

}  // namespace ptz
