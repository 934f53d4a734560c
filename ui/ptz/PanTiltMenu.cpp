/*
 * Runs the main pan/tilt panel: buttons, camera texts and, in some editions, a speed slider. A
 * held button is caught by the event filter, turned into steps by the shared control and sent; the
 * release sends the end of the hold. Toggles and the Preset button come as WM_COMMAND, while the
 * session reports dwell time and function states through the link that OnCreate registers. Refresh
 * brings the panel in line with the current camera and screen mode, and the detailed panel is
 * updated wherever the shared state concerns it.
 */
#include "ui/ptz/PanTiltMenu.h"

#include <QEvent>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>

#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "session/DvrClientApp.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"
#include "ui/ptz/DetailPanTiltMenu.h"
#include "ui/ptz/PtzPanelKit.h"

using namespace ptz;

namespace {

// Indexed by PanTiltButton. The same index is also the skin element, the tooltip key's place and
// the bit in the enabled mask, so the orders must stay equal.
constexpr UINT kButtonIds[kPanTiltButtons] = {
    CPanTiltMenu::kZoomInCommand,   CPanTiltMenu::kZoomOutCommand,  CPanTiltMenu::kFocusInCommand,
    CPanTiltMenu::kFocusOutCommand, CPanTiltMenu::kPresetCommand,   CPanTiltMenu::kExtraCommand,
    CPanTiltMenu::kLightCommand,    CPanTiltMenu::kWiperCommand,    CPanTiltMenu::kAutoRunCommand,
    CPanTiltMenu::kTiltUpCommand,   CPanTiltMenu::kTiltDownCommand, CPanTiltMenu::kPanLeftCommand,
    CPanTiltMenu::kPanRightCommand};

// Tooltip keys of [TT_PanTilt]; the extra function has none.
constexpr const char* kTipKeys[kPanTiltButtons] = {"ZoomIn",   "ZoomOut", "FocusIn", "FocusOut", "Preset",
                                                   nullptr,    "Light",   "Wiper",   "AutoRun",  "TiltUp",
                                                   "TiltDown", "PanLeft", "PanRight"};

// Pairs by position with the functions in the next array; ShowStates walks both with one index, so
// an entry added to one needs its partner in the other and a longer loop.
constexpr PanTiltButton kToggleButtons[] = {kBtnExtra, kBtnLight, kBtnWiper, kBtnAutoRun};
constexpr Function kToggleFunctions[] = {Function::kExtra, Function::kLight, Function::kWiper, Function::kAutoRun};

}  // namespace

CPanTiltMenu::CPanTiltMenu(std::shared_ptr<PtzPanelsShared> shared)
    : m_pShared(std::move(shared)), m_frame(m_pShared->frame) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_pShared->panTilt = this;
}

CPanTiltMenu::~CPanTiltMenu() {
  for (CSkinButton& b : m_buttons) b.removeEventFilter(this);
  CDvrClientApp& app = m_frame.App();
  // The link is cleared only if it still points here, so a panel registered since then is not cut
  // off.
  if (app.Links().PanTilt() == static_cast<IPanTiltPanels*>(this)) app.Links().SetPanTiltPanels(nullptr);
  m_pShared->panTilt = nullptr;
}

int CPanTiltMenu::OnCreate() {
  m_skin.Open(plat::ProgramFolder(), "Data12", this);
  for (int b = 0; b < kPanTiltButtons; ++b)
    m_skin.CreateButton("", static_cast<DWORD>(b), 0, 0, m_buttons[b], kButtonIds[b]);
  m_skin.LoadBitmap(13, m_bitmapTop);
  m_skin.LoadBitmap(14, m_bitmapBottom);
  // Labels and the speed slider by edition.
  const DWORD vendor = m_frame.VendorCode();
  // Zero means that the part is not made. By default there are labels at 15 and 16 and no slider.
  // Vendor 2 adds a slider from 17 and 18, the standard edition uses 15 and 16 for the slider and
  // has no labels, and the product edition has neither.
  DWORD labels = 15, track = 0;
  if (vendor == 2) {
    track = 17;
  } else if (vendor == kEditionStandard) {
    labels = 0;
    track = 15;
  } else if (vendor == kEditionProduct) {
    labels = 0;
  }
  if (labels) {
    m_skin.CreateLabel(labels, m_labelNumber);
    m_skin.CreateLabel(labels + 1, m_labelModel);
    // One label alone does not count: unless both exist, paintEvent draws the two texts.
    m_bHasLabels = m_labelNumber.m_bCreated && m_labelModel.m_bCreated;
  }
  if (track) {
    m_skin.LoadSlider(track, track + 1, 0, m_slider);
    // The range comes first because SetPos works out the thumb's place from the number of steps.
    m_slider.SetRange(0, kSliderSteps);
    m_slider.SetPos(kSliderStart);
    m_bHasSlider = true;
  }
  m_tooltip.Create(this);
  for (int b = 0; b < kPanTiltButtons; ++b)
    if (kTipKeys[b]) m_tooltip.AddTool(&m_buttons[b], m_frame.Text("TT_PanTilt", kTipKeys[b]));
  if (m_bHasSlider) m_tooltip.AddTool(&m_slider, m_frame.Text("TT_PanTilt", "Speed"));
  // Only buttons with a move code need press and release; the others work through their click
  // command.
  for (int b = 0; b < kPanTiltButtons; ++b)
    if (MoveCode(static_cast<PanTiltButton>(b))) m_buttons[b].installEventFilter(this);
  // Registered last, so that calls from the session find the buttons, labels and slider already
  // set up.
  m_frame.App().Links().SetPanTiltPanels(this);
  return 0;
}

// ---- painting ----

void CPanTiltMenu::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The widget is marked as opaque, so this fill has to cover everything the bitmaps leave free.
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
  m_bitmapTop.Draw(p);
  ptzkit::DrawFromColumn80(p, m_bitmapBottom);
  const DWORD vendor = m_frame.VendorCode();
  if (!m_bHasLabels) ptzkit::DrawCameraTexts(p, vendor, m_strNumber, m_strModel);
  if (vendor == kEditionStandard) ptzkit::DrawSpeedWord(p);
}

// ---- the main window's view ----

int CPanTiltMenu::GetCurrentCamera() const { return m_pShared->CurrentCamera(); }

void CPanTiltMenu::Refresh() {
  PtzControl& c = Control();
  CDetailPanTiltMenu* detail = m_pShared->detail;
  // The shown preset is dropped on each refresh, whatever the screen mode, and the detailed
  // panel's buttons are redrawn at the end to match.
  c.ClearShownPreset();
  const int camera = GetCurrentCamera();
  const std::string model = m_pShared->Model(camera);
  const int mode = m_frame.App().ScreenMode();
  if (mode == kScreenPanTilt) {
    c.RefreshPanTilt(camera);
    ShowStates();
    // The texts are kept even when labels show them, because without labels paintEvent reads these
    // copies.
    m_strNumber = CameraNumberText(camera, model);
    m_strModel = model;
    if (m_bHasLabels) {
      m_labelNumber.SetText(m_strNumber);
      m_labelModel.SetText(m_strModel);
    } else {
      update();
    }
    EnableForModel(model, m_pShared->Capability(camera));
  } else if (mode == kScreenDetailPanTilt) {
    c.RefreshDetail();
    if (detail) {
      detail->SetCameraTexts(CameraNumberText(camera, model), model);
      detail->UpdateForModel();
    }
  }
  if (detail) detail->ShowState();
}

void CPanTiltMenu::EnableForModel(const std::string& model, int capability) {
  const int camera = GetCurrentCamera();
  // Without a session or a present camera nothing may be steered.
  const std::string usable = m_pShared->Model(camera).empty() ? std::string() : model;
  // An empty model stands for a camera that cannot be steered. The control works out the mask from
  // it, so this call must come before EnabledMask is read.
  Control().EnableForModel(camera, usable, static_cast<uint8_t>(capability));
  const uint32_t mask = Control().EnabledMask();
  for (int b = 0; b < kPanTiltButtons; ++b) {
    // Bit b belongs to button b: a mask of 3 would enable only zoom in and zoom out.
    const bool on = (mask >> b) & 1;
    if (m_buttons[b].isEnabled() != on || (m_buttons[b].m_bEnabled != 0) != on) m_buttons[b].EnableWindow(on);
  }
  ShowStates();
}

void CPanTiltMenu::ShowStates() {
  for (int i = 0; i < 4; ++i) {
    CSkinButton& b = m_buttons[kToggleButtons[i]];
    // The look comes from the control and not from the click, so a toggle shows pressed only while
    // the control says so.
    const int pressed = Control().Shown(kToggleFunctions[i]) ? 1 : 0;
    if (b.m_bPressed != pressed) {
      b.m_bPressed = pressed;
      b.Redraw();
    }
  }
}

void CPanTiltMenu::ExitPtzControl(int value) { m_pShared->Send(Control().ExitPtzControl(value)); }

void CPanTiltMenu::SendPTZCommand(int camera, int command, int parameter, int extra) {
  // The step is built directly and does not pass through the control, so the shared state does not
  // follow it. Each value is cut to one byte: a parameter of 300 is sent as 44.
  Step s;
  s.camera = camera;
  s.command = static_cast<uint8_t>(command);
  s.parameter = static_cast<uint8_t>(parameter);
  s.extra = static_cast<uint8_t>(extra);
  m_pShared->Send({s});
}

// ---- the session's link ----

void CPanTiltMenu::SetDwellTime(int seconds, int) {
  // The state and the widgets are touched on the window's thread. The seconds are captured by
  // value, and the detailed panel is looked up inside the task, so that its pointer is tested when
  // the task runs.
  RunOnWindowThread([this, seconds] {
    Control().SetDwell(seconds);
    if (CDetailPanTiltMenu* d = m_pShared->detail) d->DrawDwellTime();
  });
}

void CPanTiltMenu::SetFunctionStates(uint8_t, bool extra, bool light, bool wiper, bool autoRun, bool tourValid,
                                     uint8_t tourValue) {
  RunOnWindowThread([=] {
    // The state is stored first, then both panels are redrawn from it; the camera argument is not
    // used.
    Control().SetFunctionStates(extra, light, wiper, autoRun, tourValid, tourValue);
    ShowStates();
    if (CDetailPanTiltMenu* d = m_pShared->detail) d->ShowState();
  });
}

// ---- commands ----

LRESULT CPanTiltMenu::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
  if (msg != plat::WM_COMMAND) return 0;
  // The low word holds the command id. Zoom, focus and direction ids match no case here.
  switch (static_cast<UINT>(wParam & 0xFFFF)) {
    case kPresetCommand:
      OnPreset();
      break;
    case kAutoRunCommand:
      OnToggle(Function::kAutoRun);
      break;
    case kLightCommand:
      OnToggle(Function::kLight);
      break;
    case kWiperCommand:
      OnToggle(Function::kWiper);
      break;
    case kExtraCommand:
      OnToggle(Function::kExtra);
      break;
    default:
      break;
  }
  return 0;
}

void CPanTiltMenu::OnPreset() {
  // The mode is changed first because Refresh reads the screen mode to decide which panel to bring
  // up to date.
  m_frame.EnterScreenMode(kScreenDetailPanTilt);
  Refresh();
}

void CPanTiltMenu::OnToggle(Function f) {
  m_pShared->Send(Control().ToggleFunction(GetCurrentCamera(), f));
  ShowStates();
}

// ---- holding a move button ----

int CPanTiltMenu::SliderStep() const {
  if (!m_bHasSlider) return 0;
  // The cast is needed because the slider offers its model only through a non-const method;
  // nothing is changed through it here.
  CTrackSlider& s = const_cast<CTrackSlider&>(m_slider);
  const TrackSliderModel& m = s.Model();
  const int steps = m.steps > 0 ? m.steps : 1;
  const int w = m.clientW / steps;
  // More steps than pixels give a width of zero, which could not be divided by below.
  if (w <= 0) return 0;
  // Painting pulls the last step back to the end of the track.
  if (m.thumbX >= m.trackW - m.thumbW) return steps;
  // Adding half a step rounds to the nearest one: at 29 pixels per step, x = 43 gives 1 and x = 44
  // gives 2. The clamp catches the dropped remainder: 295 pixels in 30 steps give a width of 9,
  // and x = 280 would come out as 31.
  return std::clamp((m.thumbX + w / 2) / w, 0, steps);
}

void CPanTiltMenu::OnMovePress(PanTiltButton b) {
  // Without a slider the step is 0, and MoveSpeed is told so through its first argument.
  const int speed = MoveSpeed(m_bHasSlider, SliderStep());
  m_pShared->Send(Control().PressMove(GetCurrentCamera(), b, speed));
  ShowStates();
  // Both panels show the same control, so a press here can change what the detailed panel has to
  // display.
  if (CDetailPanTiltMenu* d = m_pShared->detail) d->ShowState();
}

void CPanTiltMenu::EndHold() { m_pShared->Send(Control().EndHold()); }

bool CPanTiltMenu::eventFilter(QObject* watched, QEvent* e) {
  // The cast gives null for an object that is not a skin button, and such events pass through
  // untouched.
  auto* button = qobject_cast<CSkinButton*>(watched);
  if (!button) return false;
  int index = -1;
  for (int b = 0; b < kPanTiltButtons; ++b)
    if (&m_buttons[b] == button) index = b;
  if (index < 0) return false;
  if (ptzkit::StartsHold(*button, e)) {
    m_pHeld = button;
    OnMovePress(static_cast<PanTiltButton>(index));
  } else if (m_pHeld == button && ptzkit::EndsHold(*button, e)) {
    // Only the remembered button can end the hold, and forgetting it first keeps a repeated ending
    // event from sending the end again.
    m_pHeld = nullptr;
    EndHold();
  }
  return false;
}
