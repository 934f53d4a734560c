/*
 * Shows sixteen camera rows from m_form and takes back nothing but the names. LoadConfig loads the
 * form, lets SetCameraRow fill each row and then disables the controls that are for information.
 * SaveConfig hands the modified names to the form and has it write the data folder. The check
 * boxes serve as pressed labels whose captions carry the values.
 */
#include "config/wnd/kw/FrmKWCamera.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

#include "config/wnd/kw/KwNameEdit.h"
#include "config/wnd/kw/KwPageKit.h"
#include "ui/kit/RepeatButton.h"

namespace {

constexpr UINT kTitleResource = 138;
constexpr UINT kRowResource = 146;
constexpr const char* kSection = "FORM_CAMERA";

}  // namespace

plat::DlgTemplate CFrmKWCamera::Template() {
  using plat::DlgItem;
  const DWORD shown = plat::WS_VISIBLE;
  const DWORD pushLike = shown | plat::BS_PUSHLIKE;
  plat::DlgTemplate t = kw::RowPageTemplate(kTemplate, kTitlePicture);
  t.controls.push_back({kCameraTypeCaption, DlgItem::kStatic, "CAMERA TYPE", 250, 10, 90, 10, shown | plat::SS_RIGHT});
  t.controls.push_back(
      {kCameraTypeText, DlgItem::kEdit, "", 346, 7, 66, 13, shown | plat::WS_BORDER | plat::ES_READONLY});
  t.controls.push_back({kEnableCaption, DlgItem::kStatic, "ENABLE", 44, 40, 56, 10, shown | plat::SS_CENTER});
  t.controls.push_back({kNameCaption, DlgItem::kStatic, "NAME", 106, 40, 100, 10, shown | plat::SS_CENTER});
  t.controls.push_back({kPtzCaption, DlgItem::kStatic, "PAN/TILT", 212, 40, 80, 10, shown | plat::SS_CENTER});
  t.controls.push_back({kResolutionCaption, DlgItem::kStatic, "RESOLUTION", 298, 40, 60, 10, shown | plat::SS_CENTER});
  t.controls.push_back({kAudioCaption, DlgItem::kStatic, "AUDIO", 364, 40, 48, 10, shown | plat::SS_CENTER});
  for (int i = 0; i < 16; ++i) {
    const int y = kw::kRowTop + kw::kRowStep * i;
    // Only the picture ids can be counted up from a first one; the other controls of a row take
    // theirs from the tables, indexed by the same i.
    kw::AddRowHead(t, kFirstRowPicture + static_cast<UINT>(i), kRowNumbers[i], i, y);
    t.controls.push_back({kEnableButtons[i], DlgItem::kCheckBox, "", 44, y, 56, 13, pushLike});
    t.controls.push_back({kNameEdits[i], DlgItem::kEdit, "", 106, y, 100, 13, shown | plat::WS_BORDER});
    t.controls.push_back({kPtzButtons[i], DlgItem::kCheckBox, "", 212, y, 80, 13, pushLike});
    t.controls.push_back({kResolutionButtons[i], DlgItem::kCheckBox, "", 298, y, 60, 13, pushLike});
    t.controls.push_back({kAudioLists[i], DlgItem::kComboBox, "", 364, y, 48, 40, shown});
  }
  return t;
}

CFrmKWCamera::CFrmKWCamera(IConfigPageHost& host) : CConfigPage(host, Template()) {}

CFrmKWCamera::~CFrmKWCamera() = default;

BOOL CFrmKWCamera::Create(const char* className, const char* windowName, DWORD style, const QRect& rect,
                          QWidget* parent, UINT id, void* context) {
  if (!CConfigPage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  // setStyleSheet replaces the whole sheet, so the new rules are appended to what the page already
  // has.
  setStyleSheet(styleSheet() + kw::kGreyedFieldLook);
  kw::SetRowPagePictures(*this, kTitlePicture, kTitleResource, kRowResource, 16,
                         [](int i) { return kFirstRowPicture + static_cast<UINT>(i); });
  for (int i = 0; i < 16; ++i) {
    kw::LimitNameEdit(*this, kNameEdits[i]);
    // Shown for information only: pressed, greyed, yet readable.
    for (UINT id : {kEnableButtons[i], kPtzButtons[i], kResolutionButtons[i]}) kw::ShowValueOnly(*this, id);
  }
  return TRUE;
}

// The order of the sound texts is the order of the list entries: SetCameraRow adds element 0
// (off), then element 1 (on), and selects by row.audio.
kw::KwCameraForm::Texts CFrmKWCamera::Texts() const {
  kw::KwCameraForm::Texts t;
  t.sizes = {Text(kSection, "CIF", "CIF"), Text(kSection, "HALFVGA", "HALF-VGA"), Text(kSection, "VGA", "VGA")};
  t.audio = {Text(kSection, "AudioOFF", "OFF"), Text(kSection, "AudioON", "ON")};
  return t;
}

void CFrmKWCamera::LoadConfig() {
  // The form is loaded first, because the camera type text and the rows below are read from it.
  m_form.Load(Host().DataFolder());
  kw::SetCaptions(*this, kSection,
                  {{kCameraTypeCaption, "CamType", "CAMERA TYPE"},
                   {kEnableCaption, "Enable", "ENABLE"},
                   {kNameCaption, "Name", "NAME"},
                   {kPtzCaption, "Pan/Tilt", "PAN/TILT"},
                   {kResolutionCaption, "Resolution", "RESOLUTION"},
                   {kAudioCaption, "Audio", "AUDIO"}});
  SetDlgItemText(kCameraTypeText, m_form.CameraTypeText());
  for (int i = 0; i < kw::kCameras; ++i) SetCameraRow(i);
  // Everything but the enabled cameras' names is shown for information.
  for (int i = 0; i < kw::kCameras; ++i) {
    // This must follow the row loop, since SetCameraRow enables these controls again by the
    // camera's state. The name boxes are left out on purpose and keep what row.nameEditable gave
    // them.
    EnableDlgItem(kEnableButtons[i], false);
    EnableDlgItem(kPtzButtons[i], false);
    EnableDlgItem(kResolutionButtons[i], false);
    EnableDlgItem(kAudioLists[i], false);
  }
  EnableDlgItem(kCameraTypeText, false);
}

void CFrmKWCamera::SetCameraRow(int camera) {
  if (camera < 0 || camera >= kw::kCameras) return;
  const kw::KwCameraForm::Texts texts = Texts();
  const kw::KwCameraRow row = m_form.Row(camera, texts);
  // All three are checked for every camera, even an absent one: the check gives the pressed look
  // and says nothing about the camera, whose state is in the caption.
  for (UINT id : {kEnableButtons[camera], kPtzButtons[camera], kResolutionButtons[camera]}) CheckDlgButton(id, 1);
  SetDlgItemText(kEnableButtons[camera], row.enableCaption);
  SetDlgItemText(kPtzButtons[camera], row.model);
  SetDlgItemText(kResolutionButtons[camera], row.resolution);
  // Shown as read; a name the box cannot hold stays in the file unless edited.
  SetDlgItemText(kNameEdits[camera], row.name);
  // Clears the mark after the page's own text, so that SaveConfig does not take it for an edit.
  if (auto* e = Item<QLineEdit>(kNameEdits[camera])) e->setModified(false);
  EnableDlgItem(kNameEdits[camera], row.nameEditable);
  const UINT audio = kAudioLists[camera];
  // Emptied first because a row can be shown more than once; a camera without audioItems keeps an
  // empty list.
  ResetItems(audio);
  if (row.audioItems) {
    AddItemString(audio, texts.audio[0]);
    AddItemString(audio, texts.audio[1]);
  }
  // The selection is an index into the entries just added, so it has to come after them.
  SetCurSel(audio, row.audio);
  // An absent camera gets all four controls disabled, one present but not enabled gets the enable
  // and resolution buttons, and an enabled one gets pan/tilt and audio as well. After a direct
  // call the row stays like this; within LoadConfig the later loop disables them all.
  const bool present = row.state != kw::KwRowState::kAbsent;
  EnableDlgItem(kEnableButtons[camera], present);
  EnableDlgItem(kPtzButtons[camera], row.state == kw::KwRowState::kEnabled);
  EnableDlgItem(kResolutionButtons[camera], present);
  EnableDlgItem(audio, row.state == kw::KwRowState::kEnabled);
}

bool CFrmKWCamera::SaveConfig() {
  for (int i = 0; i < kw::kCameras; ++i) {
    auto* e = Item<QLineEdit>(kNameEdits[i]);
    // Untouched names are not passed on, so the form keeps them as loaded even where the box could
    // not hold the full text.
    if (e && e->isModified()) m_form.SetName(i, e->text().toStdString());
  }
  // The form's result becomes the page's, so the caller learns whether the values were written.
  return m_form.Save(Host().DataFolder());
}

void CFrmKWCamera::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
}
