/*
 * Edits recording rates per camera, mode and group, along with alarm durations, pre-alarm times,
 * image quality, layout interval and the hours' groups. Create swaps the placeholders for sliders
 * and gives them handlers, OnInitialUpdate sets their ranges, and LoadConfig fills m_model and the
 * controls; the order matters because each step uses the one before. Slider moves go straight into
 * the model, so SaveConfig has little left to collect. m_nMode and m_nGroup select which rates the
 * rows, the total and the handlers work on. The two ALL CAMERA boxes differ: the rate box
 * overwrites the cameras' rates, the pre-alarm box leaves their own values alone.
 */
#include "config/wnd/zn/FrmSpeed.h"

#include <QPainter>
#include <algorithm>

#include "config/wnd/Slider.h"
#include "config/core/zn/ZnFiles.h"
#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelTraits.h"
#include "protocol/ZnConfigKeys.h"
#include "session/DvrClientApp.h"
#include "ui/dialogs/DlgConfigGroup.h"
#include "ui/kit/Language.h"
#include "ui/kit/RepeatButton.h"

namespace {

using plat::DlgItem;
constexpr DWORD kShown = plat::WS_VISIBLE;
constexpr DWORD kReadOnly = kShown | plat::ES_READONLY | plat::WS_BORDER;
const char* const kSection = "FORM_SPEED";
// The position in this array is the mode number used for m_nMode, the rates and the durations, so
// the order must not change.
const UINT kModeIds[4] = {CFrmSpeed::kModeNormal, CFrmSpeed::kModeMotion, CFrmSpeed::kModeSensor,
                          CFrmSpeed::kModeAudio};

std::string Fps(int v) { return std::to_string(v) + " fps"; }

plat::DlgTemplate SpeedTemplate() {
  using C = CFrmSpeed;
  plat::DlgTemplate t = CConfigPage::PageTemplate(C::kTemplate);
  // The kCustom entries are placeholders that Create replaces with sliders. The edits are
  // read-only, so a value changes through its slider and needs no text parsing. 8272 and 8271 are
  // hidden twins of 8267 and 8269, which LayoutSkinVariant shows instead.
  t.controls = {
      {C::kTitle, DlgItem::kPicture, "", 146, 6, 135, 21, kShown},
      {8265, DlgItem::kGroupBox, "RECORD GROUP", 5, 32, 205, 46, kShown},
      {C::kGroupSetup, DlgItem::kButton, "Group Setup", 12, 60, 80, 13, kShown},
      {8266, DlgItem::kGroupBox, "RECORD MODE && FRAME RATE (fps)", 5, 82, 205, 234, kShown},
      {C::kRateAll, DlgItem::kCheckBox, "ALL CAMERA", 12, 108, 62, 11, kShown},
      {C::kRateAllSlider, DlgItem::kCustom, "", 76, 108, 78, 11, kShown},
      {C::kRateAllEdit, DlgItem::kEdit, "", 158, 107, 45, 12, kReadOnly},
      {C::kDurationCaption, DlgItem::kStatic, "Motion Duration", 12, 123, 62, 10, kShown},
      {C::kDurationSlider, DlgItem::kCustom, "", 76, 122, 78, 11, kShown},
      {C::kDurationEdit, DlgItem::kEdit, "", 158, 121, 45, 12, kReadOnly},
      {C::kTotal, DlgItem::kEdit, "", 158, 299, 45, 12, kReadOnly},
      {8267, DlgItem::kStatic, "LAYOUT SWITCH INTERVAL", 218, 34, 200, 10, kShown},
      {8272, DlgItem::kStatic, "LAYOUT SWITCH INTERVAL", 218, 34, 200, 10, 0},
      {C::kIntervalSlider, DlgItem::kCustom, "", 218, 46, 110, 11, kShown},
      {C::kIntervalEdit, DlgItem::kEdit, "", 332, 45, 30, 12, kReadOnly},
      {8623, DlgItem::kStatic, "sec", 366, 46, 30, 10, kShown},
      {8269, DlgItem::kStatic, "IMAGE QUALITY", 218, 62, 200, 10, kShown},
      {8271, DlgItem::kStatic, "IMAGE QUALITY", 218, 62, 200, 10, 0},
      {C::kQualitySlider, DlgItem::kCustom, "", 218, 74, 110, 11, kShown},
      {C::kQualityEdit, DlgItem::kEdit, "", 332, 73, 30, 12, kReadOnly},
      {8624, DlgItem::kStatic, "%", 366, 74, 30, 10, kShown},
      {8268, DlgItem::kStatic, "COMPRESSION MODE", 218, 92, 88, 10, kShown},
      {C::kNormal, DlgItem::kRadio, "NORMAL", 308, 91, 50, 11, kShown | plat::WS_GROUP},
      {C::kEnhanced, DlgItem::kRadio, "ENHANCED", 360, 91, 58, 11, kShown},
      {8270, DlgItem::kGroupBox, "PRE ALARM DURATION (sec)", 215, 108, 206, 208, kShown},
      {C::kPreAll, DlgItem::kCheckBox, "ALL CAMERA", 222, 121, 70, 11, kShown},
      {C::kPreAllSlider, DlgItem::kCustom, "", 294, 121, 80, 11, kShown},
      {C::kPreAllEdit, DlgItem::kEdit, "", 377, 120, 38, 12, kReadOnly},
  };
  // WS_GROUP on the first radio alone makes the four one group. The mode radios below start their
  // own, so choosing a mode leaves the group choice as it is.
  for (int g = 0; g < 4; ++g)
    t.controls.push_back({C::kGroupFirst + static_cast<UINT>(g), DlgItem::kRadio, "GROUP " + std::to_string(g + 1),
                          12 + 48 * g, 44, 46, 11, kShown | (g == 0 ? plat::WS_GROUP : 0)});
  const char* const modes[4] = {"Normal", "Motion", "Sensor", "Audio"};
  for (int m = 0; m < 4; ++m)
    t.controls.push_back(
        {kModeIds[m], DlgItem::kRadio, modes[m], 12 + 48 * m, 94, 46, 11, kShown | (m == 0 ? plat::WS_GROUP : 0)});
  for (int c = 0; c < 16; ++c) {
    const std::string number = (c < 9 ? "0" : "") + std::to_string(c + 1);
    // Cameras 1-8 fill the left column and 9-16 the right. Camera 11 (c = 10) gets col 1 and y =
    // 140 + 38 = 178, with its rate row at x = 110 and its pre-alarm row at x = 322.
    const int col = c / 8, y = 140 + 19 * (c % 8);
    const int rx = 12 + 98 * col, px = 222 + 100 * col;
    t.controls.push_back({C::RateLabel(c), DlgItem::kStatic, number, rx, y + 1, 12, 10, kShown});
    t.controls.push_back({C::RateSlider(c), DlgItem::kCustom, "", rx + 13, y, 46, 11, kShown});
    t.controls.push_back({C::RateEdit(c), DlgItem::kEdit, "", rx + 60, y - 1, 33, 12, kReadOnly});
    t.controls.push_back({C::PreLabel(c), DlgItem::kStatic, number, px, y + 1, 12, 10, kShown});
    t.controls.push_back({C::PreSlider(c), DlgItem::kCustom, "", px + 13, y, 46, 11, kShown});
    t.controls.push_back({C::PreEdit(c), DlgItem::kEdit, "", px + 60, y - 1, 33, 12, kReadOnly});
  }
  return t;
}

// The Portuguese captions are longer: the layout interval, image quality and
// compression rows move right and widen.
void LayoutPortuguese(CFrmSpeed& page) {
  using C = CFrmSpeed;
  page.MoveDlgItem(8267, QRect(470, 67, 300, 15));
  page.MoveDlgItem(C::kIntervalSlider, QRect(478, 87, 104, 20));
  page.MoveDlgItem(C::kIntervalEdit, QRect(590, 87, 25, 20));
  page.MoveDlgItem(8623, QRect(620, 87, 25, 20));
  page.MoveDlgItem(8269, QRect(470, 122, 300, 15));
  page.MoveDlgItem(C::kQualitySlider, QRect(478, 142, 104, 20));
  page.MoveDlgItem(C::kQualityEdit, QRect(590, 142, 25, 15));
  page.MoveDlgItem(8624, QRect(620, 142, 25, 15));
  page.MoveDlgItem(8268, QRect(470, 169, 190, 15));
  page.MoveDlgItem(C::kNormal, QRect(660, 169, 90, 15));
  page.MoveDlgItem(C::kEnhanced, QRect(760, 169, 90, 15));
  // Narrow places: a smaller face keeps "100" whole in the 25-pixel boxes
  // and the longer Portuguese words in the 90-pixel radios.
  for (UINT id : {C::kIntervalEdit, C::kQualityEdit, C::kNormal, C::kEnhanced}) {
    if (QWidget* w = page.GetDlgItem(id)) {
      QFont f = w->font();
      f.setPixelSize(10);
      w->setFont(f);
    }
  }
}

}  // namespace

CFrmSpeed::CFrmSpeed(IConfigPageHost& host) : CConfigPage(host, SpeedTemplate()) {
  OnCommand(kGroupSetup, [this] { OnGroupSetup(); });
  for (UINT id : kModeIds) OnCommand(id, [this] { OnModeOrGroup(); });
  OnCommandRange(kGroupFirst, kGroupFirst + 3, [this](UINT) { OnModeOrGroup(); });
  // The flag is stored before ApplyFpsCeiling, which works out the ceilings from the model.
  OnCommand(kNormal, [this] {
    m_model.enhanced = false;
    ApplyFpsCeiling();
  });
  OnCommand(kEnhanced, [this] {
    m_model.enhanced = true;
    ApplyFpsCeiling();
  });
  OnCommand(kRateAll, [this] { OnRateAllCamera(); });
  OnCommand(kPreAll, [this] { OnPrealarmAllCamera(); });
}

CFrmSpeed::~CFrmSpeed() = default;

// Gives null for an id that holds no CSlider. The callers use the result unchecked, so they may
// run only after Create has swapped the placeholders.
CSlider* CFrmSpeed::Slider(UINT id) const { return dynamic_cast<CSlider*>(GetDlgItem(id)); }

BOOL CFrmSpeed::Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent,
                       UINT id, void* context) {
  if (!CConfigPage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  // Has to come before the layout and handler code below: the handlers are attached to these new
  // sliders, and the moves should act on them.
  for (const plat::DlgControl& c : Template().controls)
    if (c.kind == DlgItem::kCustom) ReplaceDlgItem(c.id, new CSlider);
  SetDlgItemImage(kTitle, LoadResourceBitmap(150));
  if (VendorCode() != kEditionBackup) {
    m_skin.Open(plat::ProgramFolder(), "Data06", this);
    m_skin.LoadBitmap(14, m_background);
    // Applied to the plain look alone; the skin look sets its own positions for the same controls
    // in LayoutSkinVariant.
    if (GetLanguageIndex() == kLangPortuguese) LayoutPortuguese(*this);
  } else {
    m_skin.Open(plat::ProgramFolder(), "Data27", this);
    m_skin.LoadBitmap(0, m_background);
    LayoutSkinVariant();
  }

  for (int c = 0; c < zn::ZnSpeedModel::kCameras; ++c) {
    Slider(RateSlider(c))->onValue = [this, c](long v) { TakeRate(c, v); };
    // While ALL CAMERA is ticked the row shows the common value, so nothing is stored. preAlarm
    // keeps the camera's own value for when the box is cleared.
    Slider(PreSlider(c))->onValue = [this, c](long v) {
      if (IsDlgButtonChecked(kPreAll) || !m_model.enabled[static_cast<size_t>(c)]) return;
      m_model.preAlarm[static_cast<size_t>(c)] = static_cast<int>(v);
      SetDlgItemText(PreEdit(c), Unit(static_cast<int>(v)));
    };
  }
  // Writes the common rate into the current mode and group of each enabled camera. The camera rows
  // are not refreshed here; they show the stored rates once the box is cleared.
  Slider(kRateAllSlider)->onValue = [this](long v) {
    if (!IsDlgButtonChecked(kRateAll)) return;
    SetDlgItemText(kRateAllEdit, Fps(static_cast<int>(v)));
    for (int c = 0; c < zn::ZnSpeedModel::kCameras; ++c)
      if (m_model.enabled[static_cast<size_t>(c)]) m_model.SetRate(c, m_nMode, m_nGroup, static_cast<int>(v));
    UpdateTotalFps();
  };
  // Unlike the common rate, this value is kept apart in commonPreAlarm. The rows display it, but
  // the cameras' own preAlarm entries are not touched.
  Slider(kPreAllSlider)->onValue = [this](long v) {
    if (!IsDlgButtonChecked(kPreAll)) return;
    m_model.commonPreAlarm = static_cast<int>(v);
    SetDlgItemText(kPreAllEdit, Unit(m_model.commonPreAlarm));
    for (int c = 0; c < zn::ZnSpeedModel::kCameras; ++c)
      if (m_model.enabled[static_cast<size_t>(c)]) ShowPrealarmRow(c, m_model.commonPreAlarm);
  };
  Slider(kQualitySlider)->onValue = [this](long v) {
    m_model.imageQuality = static_cast<int>(v);
    SetDlgItemInt(kQualityEdit, m_model.imageQuality);
  };
  Slider(kIntervalSlider)->onValue = [this](long v) {
    m_model.layoutInterval = static_cast<int>(v);
    SetDlgItemInt(kIntervalEdit, m_model.layoutInterval);
  };
  // Older record settings have one duration for motion, sensor and audio, so all three entries get
  // the value. Otherwise the current mode's entry changes; mode 0 has no duration and stores
  // nothing.
  Slider(kDurationSlider)->onValue = [this](long v) {
    if (ModelTraitsOf(ServerType()).olderRecordSettings)
      m_model.duration[1] = m_model.duration[2] = m_model.duration[3] = static_cast<int>(v);
    else if (m_nMode > 0)
      m_model.duration[static_cast<size_t>(m_nMode)] = static_cast<int>(v);
    SetDlgItemText(kDurationEdit, Unit(static_cast<int>(v)));
  };
  return TRUE;
}

void CFrmSpeed::LayoutSkinVariant() {
  // Each camera has four pictures, numbered 1 + 16 * k + c: camera 6 (c = 5) has 6, 22, 38 and 54.
  // paintEvent draws two of them, depending on whether the camera is enabled.
  for (int c = 0; c < 16; ++c) {
    for (int k = 0; k < 4; ++k)
      m_skin.LoadBitmap(static_cast<DWORD>(1 + 16 * k + c), m_rows[static_cast<size_t>(c)][static_cast<size_t>(k)]);
    ShowDlgItem(RateLabel(c), false);
    ShowDlgItem(PreLabel(c), false);
  }
  MoveDlgItem(8265, QRect(14, 74, 430, 552));
  MoveDlgItem(8266, QRect(14, 152, 430, 474));
  MoveDlgItem(8270, QRect(448, 192, 420, 434));
  for (int i = 0; i < 4; ++i) {
    MoveDlgItem(kGroupFirst + static_cast<UINT>(i), QRect(30 + 100 * i, 100, 95, 20));
    MoveDlgItem(kModeIds[i], QRect(30 + 100 * i, 180, 95, 20));
  }
  MoveDlgItem(kGroupSetup, QRect(280, 124, 156, 24));
  MoveDlgItem(kTotal, QRect(380, 207, 60, 20));
  // Rate rows step by 44 pixels and pre-alarm rows by 46, to follow the background: for k = 3, y1
  // is 410 and y2 is 402. Cameras k and k + 8 share a line.
  for (int k = 0; k < 8; ++k) {
    const int y1 = 278 + 44 * k, y2 = 264 + 46 * k;
    MoveDlgItem(RateSlider(k), QRect(94, y1, 76, 20));
    MoveDlgItem(RateSlider(k + 8), QRect(310, y1, 76, 20));
    MoveDlgItem(PreSlider(k), QRect(528, y2, 76, 20));
    MoveDlgItem(PreSlider(k + 8), QRect(736, y2, 76, 20));
    MoveDlgItem(RateEdit(k), QRect(170, y1, 40, 20));
    MoveDlgItem(RateEdit(k + 8), QRect(386, y1, 40, 20));
    MoveDlgItem(PreEdit(k), QRect(604, y2, 40, 20));
    MoveDlgItem(PreEdit(k + 8), QRect(812, y2, 40, 20));
  }
  ShowDlgItem(8267, false);
  ShowDlgItem(8272, true);
  MoveDlgItem(8272, QRect(464, 67, 300, 15));
  MoveDlgItem(kIntervalSlider, QRect(478, 87, 104, 20));
  MoveDlgItem(kIntervalEdit, QRect(590, 87, 25, 20));
  MoveDlgItem(8623, QRect(620, 87, 25, 20));
  ShowDlgItem(8269, false);
  ShowDlgItem(8271, true);
  MoveDlgItem(8271, QRect(464, 122, 300, 15));
  MoveDlgItem(kQualitySlider, QRect(478, 142, 104, 20));
  MoveDlgItem(kQualityEdit, QRect(590, 142, 25, 15));
  MoveDlgItem(8624, QRect(620, 142, 25, 15));
  // With the compression radios hidden nobody can click them, so m_model.enhanced stays as loaded
  // and is saved that way.
  for (UINT id : {8268u, static_cast<UINT>(kNormal), static_cast<UINT>(kEnhanced)}) ShowDlgItem(id, false);
  MoveDlgItem(kRateAll, QRect(25, 207, 150, 20));
  MoveDlgItem(kRateAllSlider, QRect(185, 207, 100, 20));
  MoveDlgItem(kRateAllEdit, QRect(295, 207, 50, 20));
  MoveDlgItem(kPreAll, QRect(465, 220, 150, 20));
  MoveDlgItem(kPreAllSlider, QRect(620, 220, 100, 20));
  MoveDlgItem(kPreAllEdit, QRect(730, 220, 50, 20));
  // The duration row sits under the mode radios.
  MoveDlgItem(kDurationCaption, QRect(25, 237, 150, 20));
  MoveDlgItem(kDurationSlider, QRect(185, 237, 100, 20));
  MoveDlgItem(kDurationEdit, QRect(295, 237, 50, 20));
}

void CFrmSpeed::OnInitialUpdate() {
  CConfigPage::OnInitialUpdate();
  // Starts from a blank model. Values arrive with LoadConfig, so the ranges below have to be in
  // place before it moves the sliders.
  m_model = zn::ZnSpeedModel();
  m_model.duration = {0, 0, 0, 0};
  Slider(kQualitySlider)->SetRange(10, 100);
  Slider(kIntervalSlider)->SetRange(1, ModelTraitsOf(ServerType()).olderRecordSettings ? 20 : 60);
  Slider(kDurationSlider)->SetRange(1, 180);
  Slider(kRateAllSlider)->SetRange(1, 30);
  Slider(kPreAllSlider)->SetRange(0, 5);
  // 1 to 30 is a starting range for the rates; ApplyFpsCeiling replaces the upper end for enabled
  // cameras.
  for (int c = 0; c < 16; ++c) {
    Slider(RateSlider(c))->SetRange(1, 30);
    Slider(PreSlider(c))->SetRange(0, 5);
  }
}

void CFrmSpeed::SetCaptions() {
  const struct {
    UINT id;
    const char* key;
  } captions[] = {{8265, "Recordgroup"},
                  {kGroupFirst, "RadioGroup1"},
                  {kGroupFirst + 1, "RadioGroup2"},
                  {kGroupFirst + 2, "RadioGroup3"},
                  {kGroupFirst + 3, "RadioGroup4"},
                  {kGroupSetup, "ConfigGroup"},
                  {8266, "Framerate"},
                  {kModeNormal, "RadioMode1"},
                  {kModeMotion, "RadioMode2"},
                  {kModeSensor, "RadioMode3"},
                  {kModeAudio, "RadioMode4"},
                  {kRateAll, "SpeedAllCam"},
                  {8267, "Layout"},
                  {8272, "Layout"},
                  {8269, "Image"},
                  {8271, "Image"},
                  {kNormal, "Normal"},
                  {kEnhanced, "Enhanced"},
                  {8270, "Prealarm"},
                  {kPreAll, "PrealarmButton"},
                  {8623, "sec"}};
  // Both twins of the layout and image captions get the same text, so either look can show its own
  // without further work.
  for (const auto& c : captions) SetDlgItemText(c.id, Text(kSection, c.key));
  SetDlgItemText(8268, Text(kSection, "Compression", "COMPRESSION MODE"));
  m_strUnit = Text(kSection, "sec");
}

void CFrmSpeed::LoadConfig() {
  const DWORD vendor = VendorCode();
  ShowDlgItem(kTitle, vendor == 0 || vendor == kEditionProduct || vendor == kEditionCompact);
  SetCaptions();
  const std::string folder = Host().DataFolder();
  m_model.Load(folder);
  Slider(kQualitySlider)->SetValue(m_model.imageQuality);
  SetDlgItemInt(kQualityEdit, m_model.imageQuality);
  Slider(kIntervalSlider)->SetValue(m_model.layoutInterval);
  SetDlgItemInt(kIntervalEdit, m_model.layoutInterval);
  CheckRadioButton(kNormal, kEnhanced, m_model.enhanced ? kEnhanced : kNormal);
  for (int c = 0; c < 16; ++c) ShowPrealarmRow(c, m_model.preAlarm[static_cast<size_t>(c)]);
  // The common pre-alarm starts at 0 with its box cleared after each load, whatever Load put in
  // these two fields. The cameras' own values are what the rows show.
  m_model.commonPreAlarm = 0;
  m_model.preAlarmAll = false;
  m_nGroup = 0;
  CheckRadioButton(kGroupFirst, kGroupFirst + 3, kGroupFirst);
  // Needs the group reset above, since the ceilings are applied to m_nGroup. It runs before
  // ShowRecordMode so that the sliders have their new ranges when the rates are shown.
  ApplyFpsCeiling();
  Slider(kPreAllSlider)->SetValue(0);
  SetDlgItemText(kPreAllEdit, Unit(0));
  CheckDlgButton(kPreAll, 0);
  EnableDlgItem(kPreAllSlider, false);
  EnableDlgItem(kPreAllEdit, false);
  CheckRadioButton(kModeNormal, kModeAudio, kModeNormal);
  // Also clears the rate ALL CAMERA box and returns m_nMode to 0, which may still hold the mode
  // chosen before a reload.
  ShowRecordMode(0);

  plat::ProfileBatch b;
  const std::string main = zn::MainFile(folder);
  const int dvrType = static_cast<int32_t>(b.GetInt(zn::key::kGeneral, zn::key::kDvrType, 0, main));
  const int chips = static_cast<int32_t>(b.GetInt(zn::key::kHardware, zn::key::kChipNum, 4, main));
  const bool scale = App().Server().ScaleSupport();
  const bool older = ModelTraitsOf(ServerType()).olderRecordSettings;
  // Older record settings do without groups: the radios are disabled with group 1 checked, so
  // m_nGroup stays 0.
  EnableDlgItem(kGroupSetup, !older);
  for (UINT i = 0; i < 4; ++i) EnableDlgItem(kGroupFirst + i, !older);
  // Decides whether NORMAL can be chosen; the checked radio is not changed. Without scale support
  // it can be. With it, older settings need at least 8 chips and the others a DVR type of 0, 2 or
  // 6. If the keys are missing, the defaults apply: 4 chips disables NORMAL on an older unit, type
  // 0 enables it on the others.
  EnableDlgItem(kNormal, older ? (!scale || chips >= 8) : (!scale || dvrType == 0 || dvrType == 2 || dvrType == 6));
}

bool CFrmSpeed::SaveConfig() {
  // The other settings are already in the model, put there by the handlers as they changed.
  m_model.preAlarmAll = IsDlgButtonChecked(kPreAll) != 0;
  return m_model.Save(Host().DataFolder());
}

// Gathered afresh from the data folder and the server at each call, so a change in either is
// picked up without a cache to clear. The cast is there just to reach App() from a const method;
// the server is held by const reference.
zn::CeilingInputs CFrmSpeed::Ceilings() const {
  const CServerState& server = const_cast<CFrmSpeed*>(this)->App().Server();
  return m_model.ReadCeilingInputs(Host().DataFolder(), server.ScaleSupport(), server.Info()->CameraCount());
}

int CFrmSpeed::GetFpsCeiling(int camera) const { return zn::FpsCeiling(Ceilings(), camera); }

// Fits the current group to the ceilings, then shows the rates as the model holds them after that.
// Runs on load and whenever the compression mode changes.
void CFrmSpeed::ApplyFpsCeiling() {
  std::array<int, 16> ceilings{};
  const int smallest = m_model.ApplyCeilings(Ceilings(), m_nGroup, &ceilings);
  for (int c = 0; c < 16; ++c) {
    // ShowRateRow looks after disabled cameras: their rows have a fixed display and take no rate.
    if (!m_model.enabled[static_cast<size_t>(c)]) continue;
    CSlider* s = Slider(RateSlider(c));
    s->SetRange(1, ceilings[static_cast<size_t>(c)]);
    // With ALL CAMERA ticked the rows are locked and keep their display. Their ranges are still
    // updated, ready for when the box is cleared.
    if (!IsDlgButtonChecked(kRateAll)) {
      s->SetValue(m_model.Rate(c, m_nMode, m_nGroup));
      SetDlgItemText(RateEdit(c), Fps(m_model.Rate(c, m_nMode, m_nGroup)));
    }
  }
  // Limited to the smallest ceiling, because one value from this slider goes to several cameras.
  Slider(kRateAllSlider)->SetRange(1, smallest);
  UpdateTotalFps();
}

// The mode is stored first because the rows, the total and the slider handlers all pick their
// model entries by m_nMode.
void CFrmSpeed::ShowRecordMode(int mode) {
  m_nMode = mode;
  const bool duration = mode > 0;
  for (UINT id :
       {static_cast<UINT>(kDurationCaption), static_cast<UINT>(kDurationSlider), static_cast<UINT>(kDurationEdit)})
    ShowDlgItem(id, duration);
  if (duration) {
    const char* const keys[4] = {"", "Motion", "Sensor", "Audio"};
    SetDlgItemText(kDurationCaption, Text(kSection, keys[mode]));
    const int d = m_model.duration[static_cast<size_t>(mode)];
    SetDlgItemText(kDurationEdit, Unit(d));
    Slider(kDurationSlider)->SetValue(d);
  }
  // A common rate belongs to one mode and group, so a switch ends it. The box is cleared before
  // the slider goes back to 1: the slider's handler ignores values while the box is clear, so the
  // reset cannot write 1 into the rates.
  CheckDlgButton(kRateAll, 0);
  EnableDlgItem(kRateAllSlider, false);
  EnableDlgItem(kRateAllEdit, false);
  Slider(kRateAllSlider)->SetValue(1);
  SetDlgItemText(kRateAllEdit, Fps(1));
  for (int c = 0; c < 16; ++c) ShowRateRow(c);
  UpdateTotalFps();
}

void CFrmSpeed::ShowRateRow(int camera) {
  const bool on = m_model.enabled[static_cast<size_t>(camera)];
  for (UINT id : {RateLabel(camera), RateSlider(camera), RateEdit(camera)}) EnableDlgItem(id, on);
  const int rate = on ? m_model.Rate(camera, m_nMode, m_nGroup) : 1;
  Slider(RateSlider(camera))->SetValue(rate);
  // A disabled camera reads "0 fps", although its slider rests at 1, the lowest value of its
  // range.
  SetDlgItemText(RateEdit(camera), Fps(on ? rate : 0));
}

void CFrmSpeed::ShowPrealarmRow(int camera, int value) {
  const bool on = m_model.enabled[static_cast<size_t>(camera)];
  for (UINT id : {PreLabel(camera), PreSlider(camera), PreEdit(camera)}) EnableDlgItem(id, on);
  // Showing 0 for a disabled camera does not lose its stored value, since the slider's handler
  // drops values for cameras that are not enabled.
  Slider(PreSlider(camera))->SetValue(on ? value : 0);
  SetDlgItemText(PreEdit(camera), Unit(on ? value : 0));
}

void CFrmSpeed::UpdateTotalFps() { SetDlgItemText(kTotal, Fps(m_model.TotalRate(m_nMode, m_nGroup))); }

// The per-camera slider handler. It ignores the row while ALL CAMERA sets the rates, which keeps
// the 1 that OnRateAllCamera shows there from replacing a common rate.
void CFrmSpeed::TakeRate(int camera, long value) {
  if (IsDlgButtonChecked(kRateAll) || !m_model.enabled[static_cast<size_t>(camera)]) return;
  m_model.SetRate(camera, m_nMode, m_nGroup, static_cast<int>(value));
  SetDlgItemText(RateEdit(camera), Fps(static_cast<int>(value)));
  UpdateTotalFps();
}

// Serves the mode and the group radios alike by reading both sets. If a set has nothing checked,
// its old index stays. The page is then rebuilt even when just the group changed, because the
// rates depend on both.
void CFrmSpeed::OnModeOrGroup() {
  for (int m = 0; m < 4; ++m)
    if (IsDlgButtonChecked(kModeIds[m])) m_nMode = m;
  for (int g = 0; g < 4; ++g)
    if (IsDlgButtonChecked(kGroupFirst + static_cast<UINT>(g))) m_nGroup = g;
  ShowRecordMode(m_nMode);
}

void CFrmSpeed::OnRateAllCamera() {
  const bool on = IsDlgButtonChecked(kRateAll) != 0;
  EnableDlgItem(kRateAllSlider, on);
  EnableDlgItem(kRateAllEdit, on);
  if (on) {
    Slider(kRateAllSlider)->SetValue(1);
    SetDlgItemText(kRateAllEdit, Fps(1));
    for (int c = 0; c < 16; ++c) {
      EnableDlgItem(RateSlider(c), false);
      EnableDlgItem(RateEdit(c), false);
      Slider(RateSlider(c))->SetValue(1);
      SetDlgItemText(RateEdit(c), Fps(1));
      // Ticking the box puts 1 into the model at once. The earlier rates of this mode and group
      // are gone, so clearing the box brings back the last common rate and not the old values.
      if (m_model.enabled[static_cast<size_t>(c)]) m_model.SetRate(c, m_nMode, m_nGroup, 1);
    }
  } else {
    // ShowRateRow both enables the row again and loads the stored rate into it.
    for (int c = 0; c < 16; ++c)
      if (m_model.enabled[static_cast<size_t>(c)]) ShowRateRow(c);
  }
  UpdateTotalFps();
}

// Switches the rows between the common value and each camera's own. No preAlarm entry is written,
// so ticking and clearing the box brings the old values back.
void CFrmSpeed::OnPrealarmAllCamera() {
  const bool on = IsDlgButtonChecked(kPreAll) != 0;
  m_model.preAlarmAll = on;
  EnableDlgItem(kPreAllSlider, on);
  EnableDlgItem(kPreAllEdit, on);
  for (int c = 0; c < 16; ++c) {
    if (!m_model.enabled[static_cast<size_t>(c)]) continue;
    // Switched off, the rows show the values each camera will be saved with.
    ShowPrealarmRow(c, on ? m_model.commonPreAlarm : m_model.preAlarm[static_cast<size_t>(c)]);
    // Must follow ShowPrealarmRow, which enables the slider of an enabled camera and would undo
    // the lock.
    EnableDlgItem(PreSlider(c), !on);
  }
}

// The dialog works on a copy of the hour table. Cancel leaves the model as it was; OK copies the
// table back, and it reaches the files with the next SaveConfig. This page displays nothing by
// hour, so no refresh is needed.
void CFrmSpeed::OnGroupSetup() {
  CDlgConfigGroup dlg(Host().MainWindow());
  CDlgConfigGroup::Groups groups{};
  for (size_t h = 0; h < groups.size(); ++h) groups[h] = static_cast<int16_t>(m_model.hourGroup[h]);
  dlg.SetHourGroups(groups);
  if (dlg.DoModal() != plat::IDOK) return;
  for (size_t h = 0; h < groups.size(); ++h) m_model.hourGroup[h] = dlg.HourGroups()[h];
}

void CFrmSpeed::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  m_background.Draw(p);
  if (VendorCode() == kEditionBackup)
    for (int c = 0; c < 16; ++c) {
      const auto& rows = m_rows[static_cast<size_t>(c)];
      const bool on = m_model.enabled[static_cast<size_t>(c)];
      // Pictures 0 and 2 are the pair for an enabled camera, 1 and 3 the pair for a disabled one.
      // They stand in for the number labels that LayoutSkinVariant hides.
      rows[on ? 0 : 1].Draw(p);
      rows[on ? 2 : 3].Draw(p);
    }
}
