/*
 * Edits a camera's name, motion regions and motion sensitivity over its live picture, and shows
 * its enable, audio and size settings. The model holds all cameras; the controls show the one in
 * m_nCamera, or none when that is -1. Create must come first, then LoadConfig, FillControls and
 * RefreshPage, as each uses what the one before made. Edits go to the model at once, so changing
 * the camera loses nothing and SaveConfig only stores the model. While m_bFilling is set, the name
 * and sensitivity handlers ignore changes the page makes itself.
 */
#include "config/wnd/lx/FrmLXCamera.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSlider>
#include <QValidator>
#include <algorithm>

#include "platform/DebugLog.h"
#include "session/DvrClientApp.h"

namespace {

// Typing gives printable ASCII; characters of the name as it was read stay
// allowed so that an old name can still be edited.
class NameValidator : public QValidator {
 public:
  explicit NameValidator(QObject* parent) : QValidator(parent) {}
  void SetKept(const QString& name) { m_kept = name; }
  // Invalid makes the line edit refuse the input. One character outside 0x20 to 0x7E is enough for
  // that, unless the name last read contains it; an empty text is accepted.
  State validate(QString& input, int&) const override {
    for (QChar ch : input) {
      const ushort u = ch.unicode();
      if ((u < 0x20 || u > 0x7E) && !m_kept.contains(ch)) return Invalid;
    }
    return Acceptable;
  }

 private:
  QString m_kept;
};

// The name's bytes as characters one to one, and back.
QString NameText(const std::string& name) { return QString::fromLatin1(name.data(), static_cast<int>(name.size())); }
// Latin-1 maps each byte to the character with the same number, so a name in any encoding comes
// back byte for byte. The validator admits only ASCII and characters that came from NameText, so
// none lies outside Latin-1.
std::string NameBytes(const QString& text) {
  const QByteArray b = text.toLatin1();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

}  // namespace

// Enable, size and audio are made disabled and stay so, since they only show values. WS_GROUP on
// Full Region starts the radio group and WS_GROUP on the Add button ends it, so the group holds
// just the two region choices.
plat::DlgTemplate CFrmLXCamera::Template() {
  using plat::DlgItem;
  plat::DlgTemplate t = CConfigPage::PageTemplate(kTemplate, 10);
  const DWORD shown = plat::WS_VISIBLE;
  const DWORD off = plat::WS_VISIBLE | plat::WS_DISABLED;
  // Dialog units (two pixels each); the picture and its frame are placed in
  // pixels by the page.
  t.controls = {
      {kPageGroup, DlgItem::kGroupBox, "Camera Property", 4, 3, 418, 314, shown},
      {kCameraLabel, DlgItem::kStatic, "Camera", 14, 18, 58, 10, shown},
      {kCameraList, DlgItem::kComboBox, "", 75, 16, 45, 80, shown},
      {kNameLabel, DlgItem::kStatic, "Camera Name", 14, 37, 58, 10, shown},
      {kNameBox, DlgItem::kEdit, "", 75, 35, 105, 12, shown | plat::WS_BORDER},
      {kPropertyGroup, DlgItem::kGroupBox, "", 10, 54, 175, 70, shown},
      {kEnableCheck, DlgItem::kCheckBox, "Camera Enable", 18, 65, 150, 11, off},
      {kSizeLabel, DlgItem::kStatic, "Image Size", 18, 85, 55, 10, off},
      {kSizeList, DlgItem::kComboBox, "", 75, 83, 65, 40, off},
      {kAudioCheck, DlgItem::kCheckBox, "Audio Enable", 18, 104, 150, 11, off},
      {kMotionGroup, DlgItem::kGroupBox, "Method", 10, 131, 175, 175, shown},
      {kMethodLabel, DlgItem::kStatic, "Motion Detect", 18, 145, 150, 10, shown},
      {kFullRegion, DlgItem::kRadio, "Full Region", 18, 159, 78, 11, shown | plat::WS_GROUP},
      {kUserRegion, DlgItem::kRadio, "User Region", 98, 159, 82, 11, shown},
      {kMoveSizeToggle, DlgItem::kButton, "Add", 18, 178, 76, 14, shown | plat::WS_GROUP},
      {kReset, DlgItem::kButton, "Reset", 100, 178, 76, 14, shown},
      {kSensitivityLabel, DlgItem::kStatic, "Sensitivity", 18, 204, 150, 10, shown},
      {kLowLabel, DlgItem::kStatic, "Low", 18, 220, 24, 10, shown},
      {kSensitivitySlider, DlgItem::kSlider, "", 44, 218, 108, 14, shown},
      {kHighLabel, DlgItem::kStatic, "High", 154, 220, 28, 10, shown},
      {kApplyToAll, DlgItem::kButton, "All Camera", 18, 246, 158, 15, shown},
      {kPictureFrame, DlgItem::kCustom, "", 194, 141, 183, 139, shown},
      {kLivePicture, DlgItem::kCustom, "", 195, 142, 181, 137, shown},
  };
  return t;
}

// The handlers are bound here by control id, before Create has made the controls.
CFrmLXCamera::CFrmLXCamera(IConfigPageHost& host) : CConfigPage(host, Template()) {
  OnNotify(kCameraList, plat::CBN_SELCHANGE, [this] { OnCameraSelChange(); });
  OnNotify(kNameBox, plat::EN_CHANGE, [this] { OnNameChange(); });
  OnCommand(kFullRegion, [this] { OnRegionMethod(kFullRegion); });
  OnCommand(kUserRegion, [this] { OnRegionMethod(kUserRegion); });
  OnCommand(kMoveSizeToggle, [this] { OnMoveSize(); });
  OnCommand(kReset, [this] { OnRegionReset(); });
  OnCommand(kApplyToAll, [this] { OnApplyToAll(); });
  OnMessageNumber(plat::WM_HSCROLL, [this](WPARAM w, LPARAM l) { return OnSensitivity(w, l); });
}

BOOL CFrmLXCamera::Create(const char* className, const char* windowName, DWORD style, const QRect& rect,
                          QWidget* parent, UINT id, void* context) {
  DVR_LOG("Create");
  if (!CConfigPage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  // The application's style sheet keeps the page's colours from reaching its
  // controls: each gets them itself.
  // Boxes and round buttons a shade lighter than the face, shown-only
  // controls dimmed.
  QPalette pal = palette();
  pal.setColor(QPalette::Base, QColor(0x2A, 0x31, 0x3B));
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    pal.setColor(QPalette::Disabled, role, QColor(0x8A, 0x94, 0xA0));
  // This runs before the frame, the picture and the region window are made, so those three keep
  // their own colours.
  for (QWidget* child : findChildren<QWidget*>()) child->setPalette(pal);
  m_pFrame = new QFrame;
  m_pFrame->setFrameShape(QFrame::Box);
  m_pFrame->setLineWidth(2);
  ReplaceDlgItem(kPictureFrame, m_pFrame);
  auto* picture = new CLivePictureWnd;
  ReplaceDlgItem(kLivePicture, picture);
  // The geometry is set after the controls are swapped in, so that the pixel rectangles are the
  // ones that hold.
  m_pFrame->setGeometry(FrameRect());
  picture->setGeometry(PictureRect());
  // The region window lies over the picture; the page owns it.
  m_pRegions = new CMDWnd(this);
  m_pRegions->setGeometry(PictureRect());
  m_pRegions->SetPictureWnd(picture);
  // The region window reports through these two calls: a changed list goes to StoreRegions, and
  // reaching the limit to OnRegionLimit. Both use the page, which as the parent outlives the
  // window.
  m_pRegions->SetOwner([this](const std::vector<MDRect>& r) { StoreRegions(r); }, [this] { OnRegionLimit(); });
  m_pRegions->show();
  // The toggle must be checkable, as OnMoveSize reads the mode from its checked state.
  if (auto* toggle = Item<QPushButton>(kMoveSizeToggle)) toggle->setCheckable(true);
  if (auto* box = Item<QLineEdit>(kNameBox)) {
    box->setMaxLength(LxConfigModel::kNameBoxChars);
    // SetNameBox casts the box's validator to NameValidator, so no other kind may be set on this
    // box.
    box->setValidator(new NameValidator(box));
  }
  return TRUE;
}

// Fills the model only and leaves the controls alone. The hardware model comes from the connected
// server's info, which must be there by now.
void CFrmLXCamera::LoadConfig() { m_model.Load(Host().DataFolder(), App().Server().Info()->HardwareModel()); }

bool CFrmLXCamera::SaveConfig() { return m_model.Save(Host().DataFolder()); }

// Sets what does not depend on the chosen camera; SelectCamera does the rest. It needs the loaded
// model for the camera count.
void CFrmLXCamera::FillControls() {
  m_bFilling = true;
  m_pFrame->setGeometry(FrameRect());
  ResetItems(kCameraList);
  ResetItems(kSizeList);
  SetDlgItemText(kPageGroup, Caption("CamAdoProperty", "Camera Property"));
  SetDlgItemText(kCameraLabel, Caption("CameraNumber", "Camera"));
  SetDlgItemText(kNameLabel, Caption("CameraName", "Camera Name"));
  SetDlgItemText(kEnableCheck, Caption("CameraEnable", "Camera Enable"));
  SetDlgItemText(kAudioCheck, Caption("AudioEnable", "Audio Enable"));
  SetDlgItemText(kSizeLabel, Caption("ImageSize", "Image Size"));
  SetDlgItemText(kApplyToAll, Caption("MDAllcamera", "All Camera"));
  SetDlgItemText(kMotionGroup, Caption("Method", "Method"));
  SetDlgItemText(kMethodLabel, Caption("MotionDetect", "Motion Detect"));
  SetDlgItemText(kFullRegion, Caption("FullRegion", "Full Region"));
  SetDlgItemText(kUserRegion, Caption("UserRegion", "User Region"));
  // The toggle's two captions are kept because its text follows the mode; SetToggle puts the right
  // one in, so this must run before a camera is selected.
  m_strAddCaption = Caption("BtnAddROl", "Add");
  m_strMoveCaption = Caption("CheckAddROl", "Move/Size");
  SetDlgItemText(kReset, Caption("MDReset", "Reset"));
  SetDlgItemText(kSensitivityLabel, Caption("Sensitivity", "Sensitivity"));
  SetDlgItemText(kLowLabel, Caption("Low", "Low"));
  SetDlgItemText(kHighLabel, Caption("High", "High"));
  // Entries are numbered from 01 while the model counts from 0, so the list position is the camera
  // index.
  for (int c = 0; c < m_model.CameraCount(); ++c) AddItemString(kCameraList, TwoDigits(c + 1));
  if (auto* slider = Item<QSlider>(kSensitivitySlider)) {
    // The range must be set before SelectCamera sets a value, because a slider clamps its value to
    // the range it has.
    slider->setRange(LxConfigModel::kMinSensitivity, LxConfigModel::kMaxSensitivity);
    slider->setPageStep(1);
  }
  m_bFilling = false;
}

void CFrmLXCamera::RefreshPage() { SelectCamera(0); }

// Enable, size and audio are left out on purpose: they stay greyed whichever camera is shown.
void CFrmLXCamera::EnableControls(bool enable) {
  for (UINT id :
       {kCameraList, kNameBox, kFullRegion, kUserRegion, kMoveSizeToggle, kReset, kSensitivitySlider, kApplyToAll})
    EnableDlgItem(id, enable);
}

void CFrmLXCamera::SetNameBox(const std::string& name) {
  auto* box = Item<QLineEdit>(kNameBox);
  if (!box) return;
  const QString text = NameText(name);
  // A longer name from the file is shown whole; typing is held to 20.
  box->setMaxLength(std::max<int>(LxConfigModel::kNameBoxChars, static_cast<int>(text.size())));
  // The validator gets the kept characters before the text goes in, so a name with characters
  // outside ASCII counts as valid from the start. The limit above comes first as well, since
  // setText cuts to the current maximum.
  static_cast<NameValidator*>(const_cast<QValidator*>(box->validator()))->SetKept(text);
  box->setText(text);
}

// Shows one camera, or the empty state for an index out of range, which is also what RefreshPage
// gets when the model has no cameras. m_bFilling is set throughout and must be cleared on both
// ways out, or later edits would be ignored.
void CFrmLXCamera::SelectCamera(int camera) {
  m_bFilling = true;
  if (camera < 0 || camera >= m_model.CameraCount()) {
    // No camera to show: controls off and no picture asked for.
    m_nCamera = -1;
    SetCurSel(kCameraList, -1);
    SetNameBox("");
    CheckDlgButton(kEnableCheck, 0);
    CheckDlgButton(kAudioCheck, 0);
    ResetItems(kSizeList);
    // An id of 0 matches neither radio button, so both are cleared.
    CheckRadioButton(kFullRegion, kUserRegion, 0);
    m_pRegions->SetRegions({}, m_model.PictureSize());
    m_pRegions->setEnabled(false);
    EnableControls(false);
    SetLiveCamera(-1);
    m_pRegions->ShowPicture(QImage());
    m_bFilling = false;
    return;
  }
  EnableControls(true);
  // Set before ShowRegions, which reads the camera from this member.
  m_nCamera = camera;
  SetCurSel(kCameraList, camera);
  const LxCamera& cam = m_model.Camera(camera);
  SetNameBox(cam.name.value);
  CheckDlgButton(kEnableCheck, cam.enabled.value ? 1 : 0);
  CheckDlgButton(kAudioCheck, cam.audio.value ? 1 : 0);
  ResetItems(kSizeList);
  // The size list gets the camera's own size as its single entry, as it is shown and not chosen.
  AddItemString(kSizeList, m_model.SizeText(camera));
  SetCurSel(kSizeList, 0);
  if (auto* slider = Item<QSlider>(kSensitivitySlider)) slider->setValue(m_model.SliderPosition(camera));
  const LxRegionMethod method = m_model.MethodOf(camera);
  ShowRegions(method);
  // The method decides the radio button and the toggle. Only kAdd and kMoveSize leave the toggle
  // usable; with kTooMany the regions are shown under User Region but cannot be edited until Reset
  // or another method is chosen.
  switch (method) {
    case LxRegionMethod::kFullRegion:
      CheckRadioButton(kFullRegion, kUserRegion, kFullRegion);
      SetToggle(false, false);
      break;
    case LxRegionMethod::kAdd:
      CheckRadioButton(kFullRegion, kUserRegion, kUserRegion);
      SetToggle(true, true);
      break;
    case LxRegionMethod::kMoveSize:
      CheckRadioButton(kFullRegion, kUserRegion, kUserRegion);
      SetToggle(false, true);
      break;
    case LxRegionMethod::kTooMany:
      CheckRadioButton(kFullRegion, kUserRegion, kUserRegion);
      SetToggle(false, false);
      break;
  }
  // The picture of the camera shown before goes until this one's arrives.
  m_pRegions->ShowPicture(QImage());
  SetLiveCamera(camera);
  App().RequestLiveVideo(static_cast<uint8_t>(camera));
  m_bFilling = false;
}

// Needs a valid m_nCamera. A full region is drawn as one rectangle over the camera's whole region
// space, for example {0, 0, 352, 240} for a space of 352 by 240, and cannot be edited. The model
// is not changed here.
void CFrmLXCamera::ShowRegions(LxRegionMethod method) {
  const LxSize space = m_model.RegionSpace(m_nCamera);
  // Either form of a full region shows as the whole picture.
  const std::vector<MDRect> rects = method == LxRegionMethod::kFullRegion
                                        ? std::vector<MDRect>{{0, 0, space.width, space.height}}
                                        : m_model.Camera(m_nCamera).rects;
  m_pRegions->SetRegions(rects, space);
  m_pRegions->setEnabled(method == LxRegionMethod::kAdd || method == LxRegionMethod::kMoveSize);
}

// Called by the region window with its whole list, which replaces the camera's list in the model.
// The count is compared as well as the rectangles, so a camera whose stored count differs from its
// list is still written.
void CFrmLXCamera::StoreRegions(const std::vector<MDRect>& rects) {
  if (m_nCamera < 0) return;
  // A click that changed nothing leaves the camera's list as read.
  if (rects == m_model.Camera(m_nCamera).rects && static_cast<int>(rects.size()) == m_model.RegionCount(m_nCamera))
    return;
  m_model.SetRegions(m_nCamera, rects);
}

void CFrmLXCamera::OnRegionLimit() { Message(Text("MESSAGE", "MDWnd_1")); }

// Keeps the mode in step in four places: the member, the region window, the button's checked state
// and its caption. A checked button means adding and an unchecked one moving or sizing, so change
// the mode only through here.
void CFrmLXCamera::SetToggle(bool add, bool enabled) {
  m_bAddMode = add;
  m_pRegions->SetAddMode(add);
  CheckDlgButton(kMoveSizeToggle, add ? 1 : 0);
  EnableDlgItem(kMoveSizeToggle, enabled);
  SetDlgItemText(kMoveSizeToggle, add ? m_strAddCaption : m_strMoveCaption);
}

void CFrmLXCamera::DrawLiveImage(const QImage& picture) {
  // With no camera selected, a picture that still arrives is dropped and the view stays blank.
  if (m_nCamera < 0) return;
  m_pRegions->ShowPicture(picture);
}

void CFrmLXCamera::OnCameraSelChange() {
  const int sel = GetCurSel(kCameraList);
  // Choosing the camera already shown does nothing, which spares a new video request and a blanked
  // picture.
  if (sel >= 0 && sel != m_nCamera) SelectCamera(sel);
}

// The model returns the name as it stored it, without spaces. If that differs from the typed text,
// the box is corrected: with "AB CD" and the cursor at 3, one space lies before the cursor, so the
// text becomes "ABCD" and the cursor moves to 2. The count works on bytes because NameBytes gives
// one byte for each character.
void CFrmLXCamera::OnNameChange() {
  if (m_bFilling || m_nCamera < 0) return;
  auto* box = Item<QLineEdit>(kNameBox);
  const std::string typed = NameBytes(box->text());
  const std::string name = m_model.SetName(m_nCamera, typed);
  if (name != typed) {
    // Spaces go at once; the cursor stays where it was, less what went before it.
    int cursor = box->cursorPosition();
    const int removed = static_cast<int>(
        std::count(typed.begin(), typed.begin() + std::min<int>(cursor, static_cast<int>(typed.size())), ' '));
    // Setting the text reports a change again; the flag keeps that from running this handler a
    // second time.
    m_bFilling = true;
    box->setText(NameText(name));
    box->setCursorPosition(std::max(0, cursor - removed));
    m_bFilling = false;
  }
}

// Switches between the full region and drawn regions. The page writes nothing to the model itself;
// changes reach it through StoreRegions, which the region window calls.
void CFrmLXCamera::OnRegionMethod(UINT id) {
  if (m_nCamera < 0) return;
  const LxRegionMethod shown = m_model.MethodOf(m_nCamera);
  if (id == kFullRegion) {
    if (shown == LxRegionMethod::kFullRegion) return;  // chosen again: nothing changes
    m_pRegions->SetRegions({}, m_model.RegionSpace(m_nCamera));
    m_pRegions->SetFullRegion();
    m_pRegions->setEnabled(false);
    SetToggle(false, false);
  } else {
    // User Region clicked while it already holds must return here, or the code below would clear
    // the regions the user has drawn. Coming from a full region, the user starts with an empty
    // list in add mode.
    if (shown != LxRegionMethod::kFullRegion) return;
    m_pRegions->ClearRegions();
    m_pRegions->setEnabled(true);
    SetToggle(true, true);
  }
}

void CFrmLXCamera::OnMoveSize() {
  if (m_nCamera < 0) return;
  // The click has already flipped the checkable button, so its state is the new mode and not the
  // old one.
  const bool add = IsDlgButtonChecked(kMoveSizeToggle) != 0;
  SetToggle(add, true);
}

// Empties the list and goes to User Region in add mode, whatever the method was. After kTooMany,
// where the window and the toggle are disabled, this makes drawing possible again.
void CFrmLXCamera::OnRegionReset() {
  if (m_nCamera < 0) return;
  CheckRadioButton(kFullRegion, kUserRegion, kUserRegion);
  m_pRegions->ClearRegions();
  m_pRegions->setEnabled(true);
  SetToggle(true, true);
}

LRESULT CFrmLXCamera::OnSensitivity(WPARAM, LPARAM lParam) {
  // The scroll message carries the control's id in lParam, and other sliders are ignored. The
  // m_bFilling test keeps the value set by SelectCamera from being written back as an edit.
  if (static_cast<UINT>(lParam) != kSensitivitySlider || m_bFilling || m_nCamera < 0) return 0;
  if (auto* slider = Item<QSlider>(kSensitivitySlider)) m_model.SetSensitivity(m_nCamera, slider->value());
  return 0;
}

void CFrmLXCamera::OnApplyToAll() {
  if (m_nCamera < 0) return;
  // The model copies the shown camera's settings and returns how many cameras changed; 0 is only
  // logged. The page needs no redraw for the others, as SelectCamera reads them from the model
  // when they are chosen.
  const int changed = m_model.ApplyToAll(m_nCamera);
  if (changed == 0) DVR_LOG("camera %d: no camera takes its regions", m_nCamera);
}
