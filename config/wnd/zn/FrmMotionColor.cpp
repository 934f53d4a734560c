/*
 * Edits the picture values, signal delays and motion regions of one camera at a time, with
 * m_nCamera choosing the model entry that Cam() hands out. Create swaps the slider placeholders
 * for real sliders and opens the edition's skin; OnInitialUpdate then adds the region window and
 * loads the data, so that order matters. Slider, delay and region changes land in the model as
 * they happen, and colour and delay changes also go out through SendColor. ShowCamera runs the
 * other way, refilling the controls from the model after a load or a camera change. Disk is
 * written in SaveConfig.
 */
#include "config/wnd/zn/FrmMotionColor.h"

#include <QPainter>
#include <algorithm>

#include "config/wnd/Slider.h"
#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "session/DvrClientApp.h"
#include "ui/kit/Language.h"
#include "ui/kit/RepeatButton.h"

namespace {

using plat::DlgItem;
constexpr DWORD kShown = plat::WS_VISIBLE;
const char* const kSection = "FORM_MOTIONCOLOR";

// The kCustom entries are mere placeholders that give the sliders their place and size until
// Create replaces them. WS_GROUP on the first radio of a set starts a new set, which keeps the
// board choice apart from the method choice.
plat::DlgTemplate MotionTemplate() {
  using C = CFrmMotionColor;
  plat::DlgTemplate t = CConfigPage::PageTemplate(C::kTemplate);
  t.controls = {
      {C::kTitle, DlgItem::kPicture, "", 146, 10, 135, 21, kShown},
      {C::kIcon, DlgItem::kPicture, "", 8, 12, 7, 7, kShown},
      {8243, DlgItem::kGroupBox, " Adjust Colour and Camera Alignment", 5, 66, 416, 66, kShown},
      {8245, DlgItem::kStatic, "Brightness", 12, 78, 55, 10, kShown},
      {8247, DlgItem::kStatic, "Contrast", 12, 91, 55, 10, kShown},
      {8246, DlgItem::kStatic, "Hue", 12, 104, 55, 10, kShown},
      {8248, DlgItem::kStatic, "Saturation", 12, 117, 55, 10, kShown},
      {C::kBrightness, DlgItem::kCustom, "", 68, 77, 150, 11, kShown},
      {C::kContrast, DlgItem::kCustom, "", 68, 90, 150, 11, kShown},
      {C::kHue, DlgItem::kCustom, "", 68, 103, 150, 11, kShown},
      {C::kSaturation, DlgItem::kCustom, "", 68, 116, 150, 11, kShown},
      {C::kDefault, DlgItem::kButton, "Default", 226, 77, 56, 14, kShown},
      {C::kCaptureBoard, DlgItem::kRadio, "Capture B/D", 226, 97, 70, 11, kShown | plat::WS_GROUP},
      {C::kDisplayBoard, DlgItem::kRadio, "Display B/D", 226, 111, 70, 11, kShown},
      {8244, DlgItem::kGroupBox, "Motion Detection", 5, 136, 190, 176, kShown},
      {8249, DlgItem::kStatic, "Method", 12, 148, 60, 10, kShown},
      {C::kFullRegion, DlgItem::kRadio, "Full Region", 12, 160, 85, 11, kShown | plat::WS_GROUP},
      {C::kUserRegion, DlgItem::kRadio, "User Defined", 100, 160, 85, 11, kShown},
      {C::kAddMode, DlgItem::kCheckBox, "Move / Size", 12, 178, 85, 14, kShown | plat::BS_PUSHLIKE},
      {C::kAdd, DlgItem::kButton, "Add", 100, 178, 40, 14, 0},
      {C::kReset, DlgItem::kButton, "Reset", 100, 178, 85, 14, kShown},
      {8250, DlgItem::kStatic, "Sensitivity", 12, 204, 120, 10, kShown},
      {8251, DlgItem::kStatic, "Low", 12, 218, 22, 10, kShown},
      {C::kSensitivity, DlgItem::kCustom, "", 36, 217, 120, 11, kShown},
      {8252, DlgItem::kStatic, "High", 160, 218, 30, 10, kShown},
      {C::kApplyAll, DlgItem::kButton, "Apply to All Camera", 12, 240, 173, 14, kShown},
      {C::kFrame, DlgItem::kStatic, "", 202, 159, 183, 139, kShown | plat::WS_BORDER},
  };
  // Two rows of eight: i = 9 gives the label "10" at x = 12 + 25 * 1 = 37 and y = 36 + 14 * 1 =
  // 50. Labels below 10 get a leading zero.
  for (int i = 0; i < 16; ++i)
    t.controls.push_back({C::kCameraFirst + static_cast<UINT>(i), DlgItem::kRadio,
                          (i < 9 ? "0" : "") + std::to_string(i + 1), 12 + 25 * (i % 8), 36 + 14 * (i / 8), 22, 12,
                          kShown | plat::BS_PUSHLIKE | (i == 0 ? plat::WS_GROUP : 0)});
  return t;
}

// Narrows to the 16-bit fields of the model. The slider ranges set in Create, at most 0 to 255,
// fit without loss.
int16_t Short(long v) { return static_cast<int16_t>(v); }

}  // namespace

CFrmMotionColor::CFrmMotionColor(IConfigPageHost& host) : CConfigPage(host, MotionTemplate()) {
  // The button's offset in the range is the camera index, so 1641 selects camera 2, counted from
  // 0.
  OnCommandRange(kCameraFirst, kCameraFirst + 15,
                 [this](UINT id) { SelectCamera(static_cast<int>(id - kCameraFirst)); });
  // The skinned camera buttons have a range of their own but end in the same handler.
  OnCommandRange(kSkinCameraFirst, kSkinCameraFirst + 15,
                 [this](UINT id) { SelectCamera(static_cast<int>(id - kSkinCameraFirst)); });
  OnCommand(kDefault, [this] {
    // 128 is the middle of the 0 to 255 range. Model and server are updated here explicitly, so
    // the result does not hang on whether SetValue reports back through onValue. The sending loop
    // counts from kItemBrightness to kItemHue and so needs the four colour items to be numbered in
    // one unbroken run.
    for (UINT id : {kBrightness, kContrast, kHue, kSaturation}) Slider(id)->SetValue(128);
    zn::PictureValues& v = Cam().capture;
    v.bright = v.contrast = v.hue = v.saturation = 128;
    // The live picture shows what will be saved.
    for (int item = zn::kItemBrightness; item <= zn::kItemHue; ++item) SendColor(item, 128);
  });
  OnCommand(kDelayReset, [this] { OnDelayReset(); });
  // The first argument picks the direction, 1 for horizontal and 0 for vertical; the second is the
  // signed step.
  OnCommand(kHorUp, [this] { OnDelay(1, 2); });
  OnCommand(kVertUp, [this] { OnDelay(0, 2); });
  OnCommand(kHorDown, [this] { OnDelay(1, -2); });
  OnCommand(kVertDown, [this] { OnDelay(0, -2); });
  OnCommand(kCaptureBoard, [this] { OnBoard(0); });
  OnCommand(kDisplayBoard, [this] { OnBoard(1); });
  OnCommand(kFullRegion, [this] { OnFullRegion(); });
  OnCommand(kUserRegion, [this] { OnUserRegion(); });
  OnCommand(kReset, [this] { OnRegionReset(); });
  OnCommand(kAddMode, [this] { OnAddMode(); });
  // Add acts as if the toggle had been pushed in. The check must be set first, because OnAddMode
  // takes the new state from the button.
  OnCommand(kAdd, [this] {
    CheckDlgButton(kAddMode, 1);
    OnAddMode();
  });
  OnCommand(kApplyAll, [this] { OnApplyToAll(); });
}

CFrmMotionColor::~CFrmMotionColor() = default;

// Gives null for a control that is not a CSlider, which is also the case for the placeholders
// before Create has replaced them. Code that uses the result directly must therefore run after
// Create.
CSlider* CFrmMotionColor::Slider(UINT id) const { return dynamic_cast<CSlider*>(GetDlgItem(id)); }

BOOL CFrmMotionColor::Create(const char* className, const char* windowName, DWORD style, const QRect& rect,
                             QWidget* parent, UINT id, void* context) {
  if (!CConfigPage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  // Item 0 marks the sensitivity slider, whose value is kept in the model and not sent live. A
  // colour item must therefore never have the number 0.
  const struct {
    UINT id;
    int lo, hi;
    int item;
  } sliders[] = {{kBrightness, 0, 255, zn::kItemBrightness},
                 {kContrast, 0, 255, zn::kItemContrast},
                 {kHue, 0, 255, zn::kItemHue},
                 {kSaturation, 0, 255, zn::kItemSaturation},
                 {kSensitivity, 1, 10, 0}};
  for (const auto& s : sliders) {
    auto* slider = new CSlider;
    slider->SetRange(s.lo, s.hi);
    // Copied into a local so that the lambda holds its own value; the table is gone once Create
    // returns, while the slider lives on.
    const int item = s.item;
    slider->onValue = [this, item](long v) {
      if (item == 0)
        Cam().sensitivity = Short(v);
      else
        OnColorSlider(item, v);
    };
    ReplaceDlgItem(s.id, slider);
  }
  // A button that is pushed in shows it plainly.
  setStyleSheet(styleSheet() + "QPushButton:checked { background: #2F8FE8; color: white; }");
  SetDlgItemImage(kTitle, LoadResourceBitmap(324));
  SetDlgItemImage(kIcon, LoadResourceBitmap(146));
  // The edition decides which kind of button the page gets. The backup edition builds skinned
  // camera and delay buttons here and hides the plain camera buttons; the others load two bitmaps
  // and get their repeat buttons in OnInitialUpdate. For a given index only one of m_pDelay and
  // m_skinDelay is ever filled.
  if (VendorCode() != kEditionBackup) {
    m_skin.Open(plat::ProgramFolder(), "Data06", this);
    m_skin.LoadBitmap(15, m_background);
    m_skin.LoadBitmap(8, m_second);
  } else {
    for (UINT i = 0; i < 16; ++i) ShowDlgItem(kCameraFirst + i, false);
    m_skin.Open(plat::ProgramFolder(), "Data28", this);
    // The IDs from kDelayReset on follow the order reset, horizontal up, vertical up, horizontal
    // down, vertical down. DelayButton and the tip table use the same order, so change them
    // together.
    for (DWORD e = 0; e < 5; ++e) {
      m_skinDelay[e] = std::make_unique<CSkinButton>();
      m_skin.CreateButton("", e, 0, 1, *m_skinDelay[e], kDelayReset + e);
    }
    m_skin.LoadBitmap(6, m_background);
    m_skin.LoadBitmap(7, m_second);
    m_skin.LoadBitmap(24, m_bitmap24);
    for (DWORD i = 0; i < 16; ++i) {
      m_skinCameras[i] = std::make_unique<CSkinButton>();
      m_skin.CreateButton("", 8 + i, 0, 0, *m_skinCameras[i], kSkinCameraFirst + i);
    }
  }
  return TRUE;
}

void CFrmMotionColor::OnInitialUpdate() {
  CConfigPage::OnInitialUpdate();
  MoveDlgItem(kFrame, QRect(405, 318, 366, 278));
  if (VendorCode() != kEditionBackup) {
    const struct {
      UINT id;
      QRect r;
      UINT res;
    } buttons[] = {{kDelayReset, QRect(670, 180, 42, 42), 325},
                   {kHorUp, QRect(642, 167, 30, 70), 326},
                   {kVertUp, QRect(657, 152, 71, 30), 329},
                   {kHorDown, QRect(709, 166, 32, 70), 330},
                   {kVertDown, QRect(656, 219, 70, 32), 331}};
    for (size_t i = 0; i < 5; ++i) {
      auto* b = new CRepeatButton;
      const QRect& r = buttons[i].r;
      // QRect::right() and bottom() name the last pixel inside, while SkinRect is given the edge
      // after it: a left of 670 and a width of 42 make right() 711, passed on as 712.
      b->Create("", true, SkinRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, this, buttons[i].id);
      b->LoadBitmap(buttons[i].res);
      // Reset sets fixed values, so repeating it would gain nothing; the other four add a step
      // each time.
      b->m_bAutoRepeat = buttons[i].id == kDelayReset ? 0 : 1;
      m_pDelay[i] = b;
    }
  }
  static const char* const kDelayTips[5][2] = {{"TipDelayReset", "Delay back to its start"},
                                               {"TipHorDelayUp", "Horizontal delay +2"},
                                               {"TipVertDelayUp", "Vertical delay +2"},
                                               {"TipHorDelayDown", "Horizontal delay -2"},
                                               {"TipVertDelayDown", "Vertical delay -2"}};
  m_delayTips.Create(this);
  // Going through DelayButton puts the tips on whichever kind of button this edition has.
  for (int i = 0; i < 5; ++i)
    if (QWidget* b = DelayButton(i))
      m_delayTips.AddTool(b, Text("FORM_MOTIONCOLOR", kDelayTips[i][0], kDelayTips[i][1]));
  // The window has to exist before LoadConfig runs, since ShowCamera skips the regions while the
  // pointer is null. As its owner, this page receives the edited regions in StoreRegions.
  m_pRegionWnd = new CMDWnd20(this);
  m_pRegionWnd->setGeometry(kPictureX, kPictureY, 769 - kPictureX, 594 - kPictureY);
  m_pRegionWnd->SetOwner(this);
  m_pRegionWnd->PlacePicture(QRect(kPictureX, kPictureY, kPictureW, kPictureH));
  m_pRegionWnd->show();
  m_pRegionWnd->raise();
  // LoadConfig settles which camera comes first; SelectCamera then shows it again and, unlike
  // LoadConfig, also requests its live video.
  LoadConfig();
  SelectCamera(m_nCamera);
}

// Returns null for an index outside 0 to 4 and for a button that has not been created yet.
QWidget* CFrmMotionColor::DelayButton(int i) const {
  if (i < 0 || i >= 5) return nullptr;
  if (m_pDelay[static_cast<size_t>(i)]) return m_pDelay[static_cast<size_t>(i)];
  return m_skinDelay[static_cast<size_t>(i)].get();
}

void CFrmMotionColor::LoadConfig() {
  const DWORD vendor = VendorCode();
  const bool pictures = vendor == 0 || vendor == kEditionProduct || vendor == kEditionCompact;
  ShowDlgItem(kTitle, pictures);
  ShowDlgItem(kIcon, pictures);
  m_model.Load(Host().DataFolder());
  m_nCamera = 0;
  // The first enabled camera is shown. If none is enabled the index stays 0, which keeps Cam()
  // inside the array.
  for (int c = 0; c < zn::ZnMotionModel::kCameras; ++c)
    if (m_model.cameras[static_cast<size_t>(c)].enabled) {
      m_nCamera = c;
      break;
    }
  CheckRadioButton(kCameraFirst, kCameraFirst + 15, kCameraFirst + static_cast<UINT>(m_nCamera));
  // A button is usable only if its camera lies below camNum and is enabled. With camNum at 4, the
  // buttons from the fifth on are greyed whatever their enabled flag says.
  for (int c = 0; c < zn::ZnMotionModel::kCameras; ++c)
    EnableDlgItem(kCameraFirst + static_cast<UINT>(c),
                  c < m_model.camNum && m_model.cameras[static_cast<size_t>(c)].enabled);
  ShowCamera();
  SetCaptions();
  SetLiveCamera(m_nCamera);
}

// Nothing is collected from the controls here, because the handlers have already put each edit
// into the model. The result of the write is passed on to the caller.
bool CFrmMotionColor::SaveConfig() { return m_model.Save(Host().DataFolder()); }

void CFrmMotionColor::SetCaptions() {
  const struct {
    UINT id;
    const char* key;
  } captions[] = {{8243, "GroupBox1"},
                  {8244, "GroupBox2"},
                  {8245, "Brightness"},
                  {8247, "Contrast"},
                  {8246, "Hue"},
                  {8248, "Saturation"},
                  {kCaptureBoard, "RadioCapture"},
                  {kDisplayBoard, "RadioDisplay"},
                  {kDefault, "Default"},
                  {8249, "Method"},
                  {kFullRegion, "FullRegion"},
                  {kUserRegion, "UserRegion"},
                  {kAdd, "BtnAddROl"},
                  {kReset, "MDReset"},
                  {8250, "Sensitivity"},
                  {8251, "Low"},
                  {8252, "High"},
                  {kApplyAll, "MDAllcamera"}};
  for (const auto& c : captions) SetDlgItemText(c.id, Text(kSection, c.key));
  // This caption depends on whether the button is pushed in, so it cannot be part of the fixed
  // table.
  SetAddModeCaption(IsDlgButtonChecked(kAddMode) != 0);
}

// While pushed in, the toggle carries the same text as the Add button; released, it has its own.
void CFrmMotionColor::SetAddModeCaption(bool on) {
  SetDlgItemText(kAddMode, Text(kSection, on ? "BtnAddROl" : "CheckAddROl"));
}

// Ignores an index outside the camera array but does not ask whether the camera is enabled.
// m_nCamera must change before ShowCamera is called, because Cam() reads it.
void CFrmMotionColor::SelectCamera(int camera) {
  if (camera < 0 || camera >= zn::ZnMotionModel::kCameras) return;
  m_nCamera = camera;
  CheckRadioButton(kCameraFirst, kCameraFirst + 15, kCameraFirst + static_cast<UINT>(camera));
  // An empty image clears the previous camera's picture, which would otherwise stay under the new
  // camera's regions until a new one arrives.
  if (m_pRegionWnd) m_pRegionWnd->ShowPicture(QImage());
  ShowCamera();
  SetLiveCamera(camera);
  App().RequestLiveVideo(static_cast<uint8_t>(camera));
  // The skinned buttons do not form a radio set, so the pressed state is moved by hand. In the
  // other editions the pointers are null and the loop does nothing.
  for (size_t i = 0; i < m_skinCameras.size(); ++i)
    if (m_skinCameras[i]) {
      m_skinCameras[i]->m_bPressed = static_cast<int>(i) == camera ? 1 : 0;
      m_skinCameras[i]->Redraw();
    }
}

void CFrmMotionColor::ShowCamera() {
  // Holding the shared pointer keeps this server information alive while both sizes are read from
  // it.
  const std::shared_ptr<const CServerInfo> info = App().Server().Info();
  m_nPictureW = info->Camera(m_nCamera).Width();
  m_nPictureH = info->Camera(m_nCamera).Height();
  EnableDlgItem(kDisplayBoard, false);
  m_nBoard = 0;
  CheckRadioButton(kCaptureBoard, kDisplayBoard, kCaptureBoard);
  const zn::MotionCamera& cam = Cam();
  Slider(kBrightness)->SetValue(cam.capture.bright);
  Slider(kContrast)->SetValue(cam.capture.contrast);
  Slider(kHue)->SetValue(cam.capture.hue);
  Slider(kSaturation)->SetValue(cam.capture.saturation);
  Slider(kSensitivity)->SetValue(cam.sensitivity);
  if (m_pRegionWnd) {
    // The window gets at most kMaxRegions rectangles, the first ones in the list; this cut leaves
    // the camera's own list as it is.
    const size_t shown = std::min<size_t>(cam.regions.size(), CMDRegionModel::kMaxRegions);
    m_pRegionWnd->SetRegions(std::vector<MDRect>(cam.regions.begin(), cam.regions.begin() + static_cast<long>(shown)),
                             m_nPictureW, m_nPictureH);
    m_pRegionWnd->SetAddMode(false);
  }
  CheckDlgButton(kAddMode, 0);
  SetAddModeCaption(false);
  // Editing is first allowed only while there is room for another region. A full region then
  // overrules that and switches editing off. The method is not stored as such but worked out from
  // the regions and the picture size, so the size has to be read before this point.
  EnableRegionEditing(cam.regions.size() < static_cast<size_t>(CMDRegionModel::kMaxRegions));
  if (zn::ZnMotionModel::IsFullRegion(cam.regions, m_nPictureW, m_nPictureH)) {
    m_nMethod = 0;
    EnableRegionEditing(false);
  } else {
    m_nMethod = 1;
  }
  CheckRadioButton(kFullRegion, kUserRegion, m_nMethod == 0 ? kFullRegion : kUserRegion);
}

void CFrmMotionColor::EnableRegionEditing(bool on) {
  EnableDlgItem(kAddMode, on);
  EnableDlgItem(kAdd, on);
  if (m_pRegionWnd) m_pRegionWnd->setEnabled(on);
  // Switching off also leaves add mode, so that button, caption and window agree. Switching on
  // does not enter add mode by itself.
  if (!on) {
    CheckDlgButton(kAddMode, 0);
    SetAddModeCaption(false);
    if (m_pRegionWnd) m_pRegionWnd->SetAddMode(false);
  }
}

// The value is cut to 16 bits and then widened with its sign, so a delay of -2 is sent as
// 0xFFFFFFFE.
void CFrmMotionColor::SendColor(int item, int value) {
  const int32_t v = static_cast<int16_t>(value);
  App().SendLiveColor(static_cast<uint8_t>(m_nCamera), static_cast<uint32_t>(item), static_cast<uint32_t>(v));
}

// An unknown item changes neither the model nor the live picture. Stored and sent value come from
// the same slider position.
void CFrmMotionColor::OnColorSlider(int item, long value) {
  zn::PictureValues& v = Cam().capture;
  switch (item) {
    case zn::kItemBrightness:
      v.bright = Short(value);
      break;
    case zn::kItemContrast:
      v.contrast = Short(value);
      break;
    case zn::kItemSaturation:
      v.saturation = Short(value);
      break;
    case zn::kItemHue:
      v.hue = Short(value);
      break;
    default:
      return;
  }
  SendColor(item, static_cast<int>(value));
}

// StepDelay decides both the resulting value and whether it is worth sending. The result is stored
// through the reference even when nothing is sent.
void CFrmMotionColor::OnDelay(int horizontal, int step) {
  int& value = horizontal ? Cam().capture.horDelay : Cam().capture.vertDelay;
  const zn::DelayStep s = zn::StepDelay(value, step);
  value = s.value;
  if (s.send) SendColor(horizontal ? zn::kItemHorDelay : zn::kItemVertDelay, s.value);
}

// The starting point is 12 horizontally and 0 vertically. Both are stored and sent, whatever they
// were before.
void CFrmMotionColor::OnDelayReset() {
  Cam().capture.horDelay = 12;
  Cam().capture.vertDelay = 0;
  SendColor(zn::kItemHorDelay, 12);
  SendColor(zn::kItemVertDelay, 0);
}

void CFrmMotionColor::OnBoard(int board) {
  for (CRepeatButton* b : m_pDelay)
    if (b) b->setEnabled(board == 0);
  for (auto& b : m_skinDelay)
    if (b) b->EnableWindow(board == 0);
  m_nBoard = board;
  ShowCamera();
}

// The window makes the full region before it is disabled. In this page it is StoreRegions that
// writes regions to the camera, not this handler.
void CFrmMotionColor::OnFullRegion() {
  m_nMethod = 0;
  if (m_pRegionWnd) m_pRegionWnd->SetFullRegion();
  EnableRegionEditing(false);
}

// User regions begin with an empty list, so choosing this method drops what was there, a full
// region included.
void CFrmMotionColor::OnUserRegion() {
  m_nMethod = 1;
  if (m_pRegionWnd) m_pRegionWnd->ClearRegions();
  EnableRegionEditing(true);
}

// Reset also leads out of the full region method. No radio button was clicked in that case, so the
// choice has to be moved here and the editing controls enabled again.
void CFrmMotionColor::OnRegionReset() {
  m_nMethod = 1;
  CheckRadioButton(kFullRegion, kUserRegion, kUserRegion);
  if (m_pRegionWnd) m_pRegionWnd->ClearRegions();
  EnableDlgItem(kAdd, true);
  if (m_pRegionWnd) m_pRegionWnd->setEnabled(true);
  CheckDlgButton(kAddMode, 0);
  SetAddModeCaption(false);
  EnableDlgItem(kAddMode, true);
  if (m_pRegionWnd) m_pRegionWnd->SetAddMode(false);
}

void CFrmMotionColor::OnAddMode() {
  const bool on = IsDlgButtonChecked(kAddMode) != 0;
  SetAddModeCaption(on);
  if (m_pRegionWnd) m_pRegionWnd->SetAddMode(on);
}

// Changes the model alone: nothing is sent to the server or saved yet. The controls need no
// refresh, since the camera on show is the source.
void CFrmMotionColor::OnApplyToAll() { m_model.ApplyToAll(m_nCamera); }

// Replaces the whole list of the camera that is current at the time of the call.
void CFrmMotionColor::StoreRegions(const std::vector<MDRect>& regions) { Cam().regions = regions; }

void CFrmMotionColor::OnRegionLimit() { Message(Text("MESSAGE", "MDWnd_2")); }

// Pictures that come in before OnInitialUpdate has made the region window are dropped.
void CFrmMotionColor::DrawLiveImage(const QImage& picture) {
  if (m_pRegionWnd) m_pRegionWnd->ShowPicture(picture);
}

// Later layers cover earlier ones, so the plain fill comes first, then the background, then what
// the edition adds.
void CFrmMotionColor::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  m_background.Draw(p);
  const DWORD vendor = VendorCode();
  if (vendor == kEditionLamps) {
    const bool japanese = GetLanguageIndex() == 3;
    // The shift is made on a copy. Moving m_second itself would push the bitmap another 7 left and
    // 24 up with every repaint.
    CSkinBitmap second = m_second;
    second.m_rect.left -= japanese ? 7 : 0;
    second.m_rect.top -= japanese ? 24 : 0;
    second.Draw(p);
  } else if (vendor == kEditionBackup) {
    m_second.Draw(p);
    m_bitmap24.Draw(p);
  }
}
