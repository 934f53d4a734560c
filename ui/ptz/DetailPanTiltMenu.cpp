/*
 * Runs the detailed panel's buttons, texts and tooltips on top of the control state shared with
 * the pan/tilt panel. Clicks arrive as WM_COMMAND and drive presets, modes and the tour; presses
 * and releases arrive earlier through the event filter, which starts and ends camera moves. The
 * control decides which steps go to the camera, and the buttons are then redrawn from its state.
 * OnCreate has to run before the skin's images and labels can be used.
 */
#include "ui/ptz/DetailPanTiltMenu.h"

#include <QFont>
#include <QPainter>

#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "session/DvrClientApp.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"
#include "ui/ptz/PanTiltMenu.h"
#include "ui/ptz/PtzPanelKit.h"

using namespace ptz;

namespace {

// Ties a button to its skin element, its command id and its tooltip key. The table is indexed by
// DetailButton, so a new button needs its row at the matching place.
struct FunctionButton {
  DWORD element;
  UINT id;
  const char* tip;  // [TT_PanTilt]
};
// In DetailButton order.
constexpr FunctionButton kFunctions[kDetailButtons] = {
    {14, CDetailPanTiltMenu::kSetCommand, "Set"},   {15, CDetailPanTiltMenu::kClearCommand, "Clear"},
    {16, CDetailPanTiltMenu::kMoveCommand, "Move"}, {17, CDetailPanTiltMenu::kTourCommand, "PresetTour"},
    {18, CPanTiltMenu::kTiltUpCommand, "TiltUp"},   {19, CPanTiltMenu::kTiltDownCommand, "TiltDown"},
    {20, CPanTiltMenu::kPanLeftCommand, "PanLeft"}, {21, CPanTiltMenu::kPanRightCommand, "PanRight"},
    {22, CPanTiltMenu::kZoomInCommand, "ZoomIn"},   {23, CPanTiltMenu::kZoomOutCommand, "ZoomOut"},
};

// The buttons whose press the panel looks at first.
bool WatchesPress(DetailButton b) { return b != kDetTour; }

void SetPressed(CSkinButton& b, bool on) {
  const int pressed = on ? 1 : 0;
  // ShowState passes over all its buttons after each change, so one that already looks right is
  // not redrawn.
  if (b.m_bPressed == pressed) return;
  b.m_bPressed = pressed;
  b.Redraw();
}

}  // namespace

// The frame is read through m_pShared because the parameter is empty after the move; m_pShared
// must therefore stay declared before m_frame.
CDetailPanTiltMenu::CDetailPanTiltMenu(std::shared_ptr<PtzPanelsShared> shared)
    : m_pShared(std::move(shared)), m_frame(m_pShared->frame) {
  // Qt no longer clears the background for this widget, so paintEvent has to fill the whole area
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The pan/tilt panel finds this one through the shared pointer, and the destructor sets it back
  // to null.
  m_pShared->detail = this;
}

CDetailPanTiltMenu::~CDetailPanTiltMenu() {
  // The buttons are members and outlive the destructor's body, so the filter is taken off while
  // this object is still complete.
  for (CSkinButton& b : m_buttons) b.removeEventFilter(this);
  m_pShared->detail = nullptr;
}

int CDetailPanTiltMenu::OnCreate() {
  // The skin must be open before its elements are made. Presets use elements 0 to 11, the function
  // buttons 14 to 23, the bitmaps 24 and 25, and the labels 26 to 28.
  m_skin.Open(plat::ProgramFolder(), "Data11", this);
  for (int i = 0; i < kPresets; ++i)
    m_skin.CreateButton("", static_cast<DWORD>(i), 0, 0, m_presets[i], kFirstPresetCommand + static_cast<UINT>(i));
  for (int b = 0; b < kDetailButtons; ++b)
    m_skin.CreateButton("", kFunctions[b].element, 0, 0, m_buttons[b], kFunctions[b].id);
  m_skin.LoadBitmap(24, m_bitmapTop);
  m_skin.LoadBitmap(25, m_bitmapBottom);
  m_tooltip.Create(this);
  const std::string point = m_frame.Text("DetailPanTilt", "Point");
  // The index counts from 0 but the user sees 1 to 12, so index 0 is shown with the number 1.
  for (int i = 0; i < kPresets; ++i) m_tooltip.AddTool(&m_presets[i], point + " : " + std::to_string(i + 1));
  for (int b = 0; b < kDetailButtons; ++b)
    m_tooltip.AddTool(&m_buttons[b], m_frame.Text("TT_PanTilt", kFunctions[b].tip));
  m_skin.CreateLabel(26, m_labelDwell);
  m_skin.CreateLabel(27, m_labelNumber);
  m_skin.CreateLabel(28, m_labelModel);
  for (int b = 0; b < kDetailButtons; ++b)
    if (WatchesPress(static_cast<DetailButton>(b))) m_buttons[b].installEventFilter(this);
  // Comes after the labels are made, because it chooses between setting the label and repainting
  // by whether the label exists.
  DrawDwellTime();
  return 0;
}

// ---- painting ----

void CDetailPanTiltMenu::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
  m_bitmapTop.Draw(p);
  ptzkit::DrawFromColumn80(p, m_bitmapBottom);
  const DWORD vendor = m_frame.VendorCode();
  // If either label is missing, both texts are painted; SetCameraTexts uses the same test, so the
  // two must change together.
  if (!m_labelNumber.m_bCreated || !m_labelModel.m_bCreated)
    ptzkit::DrawCameraTexts(p, vendor, m_strNumber, m_strModel);
  if (m_labelDwell.m_bCreated) return;
  const QString text = QString::fromStdString(DwellText());
  QFont f("DejaVu Sans");
  f.setWeight(QFont::Bold);
  if (TraitsOf(vendor).remoteBackup) {
    // A QRect built from two points includes both corners, so this box is 50 pixels wide and 14
    // high.
    p.fillRect(QRect(QPoint(49, 81), QPoint(98, 94)), QColor(143, 255, 175));
    f.setPixelSize(17);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 80, 99, 20), Qt::AlignRight | Qt::AlignTop, text);
  } else {
    p.fillRect(QRect(QPoint(27, 180), QPoint(112, 199)), Qt::black);
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 182, 140, 20), Qt::AlignHCenter | Qt::AlignTop, text);
  }
}

std::string CDetailPanTiltMenu::DwellText() const { return ptz::DwellText(m_pShared->control.Dwell()); }

void CDetailPanTiltMenu::DrawDwellTime() {
  if (m_labelDwell.m_bCreated)
    m_labelDwell.SetText(DwellText());
  else
    update();
}

void CDetailPanTiltMenu::SetCameraTexts(const std::string& number, const std::string& model) {
  // Stored before the labels are tried, because paintEvent draws from these copies when a label is
  // missing.
  m_strNumber = number;
  m_strModel = model;
  if (m_labelNumber.m_bCreated && m_labelModel.m_bCreated) {
    m_labelNumber.SetText(number);
    m_labelModel.SetText(model);
  } else {
    update();
  }
}

// ---- state ----

void CDetailPanTiltMenu::UpdateForModel() {
  const std::string model = m_pShared->Model(m_pShared->CurrentCamera());
  // Preset buttons take the mask bits from 0 up and function buttons the bits named by DetailBit.
  // A mask of 5 would enable only presets 1 and 3.
  const uint32_t mask = DetailEnabledButtons(model);
  auto apply = [](CSkinButton& b, bool on) {
    // Both Qt's enabled state and the button's own flag are compared, so a button is also
    // corrected when only one of them is out of step.
    if (b.isEnabled() != on || (b.m_bEnabled != 0) != on) b.EnableWindow(on);
  };
  for (int i = 0; i < kPresets; ++i) apply(m_presets[i], (mask >> i) & 1);
  for (int b = 0; b < kDetailButtons; ++b) apply(m_buttons[b], mask & DetailBit(static_cast<DetailButton>(b)));
}

void CDetailPanTiltMenu::ShowState() {
  const PtzControl& c = m_pShared->control;
  // ShownPreset is compared with the index from 0, so a value outside 0 to 11 leaves every preset
  // button up.
  for (int i = 0; i < kPresets; ++i) SetPressed(m_presets[i], c.ShownPreset() == i);
  SetPressed(m_buttons[kDetSet], c.Mode() == kModeSet);
  SetPressed(m_buttons[kDetClear], c.Mode() == kModeClear);
  SetPressed(m_buttons[kDetMove], c.Mode() == kModeMove);
  SetPressed(m_buttons[kDetTour], c.TourFlag());
}

void CDetailPanTiltMenu::ShowTourPreset(uint8_t index) {
  Control().ShowTourPreset(index);
  ShowState();
}

void CDetailPanTiltMenu::ShowBoth() {
  ShowState();
  // The pan/tilt panel may not exist, and its pointer is then null.
  if (CPanTiltMenu* p = m_pShared->panTilt) p->ShowStates();
}

// ---- commands ----

LRESULT CDetailPanTiltMenu::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
  if (msg != plat::WM_COMMAND) return 0;
  const UINT id = static_cast<UINT>(wParam & 0xFFFF);
  if (id >= kFirstPresetCommand && id < kFirstPresetCommand + kPresets) {
    // The command id gives the preset number from 1: id 8132 is 8132 - 8130 + 1 = 3.
    OnPreset(static_cast<int>(id - kFirstPresetCommand) + 1);
    return 0;
  }
  switch (id) {
    case kSetCommand:
      OnMode(kModeSet);
      break;
    case kClearCommand:
      OnMode(kModeClear);
      break;
    case kMoveCommand:
      OnMode(kModeMove);
      break;
    case kTourCommand:
      OnTour();
      break;
    default:  // the move and zoom buttons act on press and release
      break;
  }
  return 0;
}

void CDetailPanTiltMenu::OnPreset(int preset) {
  // The control turns the click into steps according to its current mode and camera; the buttons
  // are redrawn afterwards to show what the click left behind.
  m_pShared->Send(Control().PresetClicked(m_pShared->CurrentCamera(), preset));
  ShowState();
}

void CDetailPanTiltMenu::OnMode(PresetMode mode) {
  // Choosing a mode sends nothing to the camera; it only changes the shared state that later
  // preset clicks are judged by.
  Control().ModeClicked(mode, m_pShared->Model(m_pShared->CurrentCamera()));
  ShowState();
}

void CDetailPanTiltMenu::OnTour() {
  m_pShared->Send(Control().TourClicked(m_pShared->CurrentCamera()));
  ShowState();
}

// ---- presses ----

bool CDetailPanTiltMenu::eventFilter(QObject* watched, QEvent* e) {
  int index = -1;
  for (int b = 0; b < kDetailButtons; ++b)
    if (watched == &m_buttons[b]) index = b;
  if (index < 0) return false;
  const auto b = static_cast<DetailButton>(index);
  CSkinButton& button = m_buttons[index];
  if (ptzkit::StartsHold(button, e)) {
    m_pShared->Send(Control().DetailPress(m_pShared->CurrentCamera(), b));
    // Each watched button reports its press, but only one with a move code is remembered as held.
    // Releasing Set, Clear or Move therefore does not send the end of a hold.
    if (MoveCode(b)) m_pHeld = &button;
    ShowBoth();
  } else if (m_pHeld == &button && ptzkit::EndsHold(button, e)) {
    // Cleared before sending, so a second ending event for the same button does not end the hold
    // twice.
    m_pHeld = nullptr;
    m_pShared->Send(Control().EndHold());
  }
  // The event is passed on, so the button still handles its own press and sends its click command.
  return false;
}
