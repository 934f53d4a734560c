/*
 * Shows 16 sensors as rows with a name, linked cameras, linked alarms and a contact type. A link
 * button opens a modal picker; its answer goes into m_form, and the caption is then built again
 * from the form, so the form stays the source of what is shown. The type is one value shared by
 * all rows. Names take another path: they stay in the edit boxes until SaveConfig collects the
 * edited ones.
 */
#include "config/wnd/kw/FrmKWSensor.h"

#include <QLineEdit>
#include <QPainter>

#include "config/wnd/kw/CheckPopups.h"
#include "config/wnd/kw/KwNameEdit.h"
#include "config/wnd/kw/KwPageKit.h"
#include "config/core/kw/KwProfileHelpers.h"
#include "platform/wnd/MessageBox.h"
#include "ui/kit/RepeatButton.h"

namespace {

constexpr UINT kTitleResource = 484;
constexpr UINT kRowResource = 333;
constexpr const char* kSection = "FORM_SENSOR/DO";

}  // namespace

plat::DlgTemplate CFrmKWSensor::Template() {
  using plat::DlgItem;
  const DWORD shown = plat::WS_VISIBLE;
  plat::DlgTemplate t = kw::RowPageTemplate(kTemplate, kTitlePicture);
  t.controls.push_back({kNameCaption, DlgItem::kStatic, "SENSOR NAME", 44, 30, 100, 10, shown | plat::SS_CENTER});
  t.controls.push_back({kCameraCaption, DlgItem::kStatic, "LINKED CAMERA", 150, 30, 124, 10, shown | plat::SS_CENTER});
  t.controls.push_back({kAlarmCaption, DlgItem::kStatic, "LINKED ALARM", 280, 30, 70, 10, shown | plat::SS_CENTER});
  t.controls.push_back({kTypeCaption, DlgItem::kStatic, "TYPE", 356, 30, 56, 10, shown | plat::SS_CENTER});
  t.controls.push_back({kAllCameras, DlgItem::kButton, "ALL", 150, 41, 124, 12, shown});
  t.controls.push_back({kAllAlarms, DlgItem::kButton, "ALL", 280, 41, 70, 12, shown});
  for (int i = 0; i < 16; ++i) {
    // Everything in a row shares this y, so the row's head, box, buttons and list move together if
    // the step changes.
    const int y = kw::kRowTop + kw::kRowStep * i;
    kw::AddRowHead(t, kFirstRowPicture + static_cast<UINT>(i), kFirstRowNumber + static_cast<UINT>(i), i, y);
    t.controls.push_back({kNameEdits[i], DlgItem::kEdit, "", 44, y, 100, 13, shown | plat::WS_BORDER});
    t.controls.push_back({kCameraButtons[i], DlgItem::kButton, "", 150, y, 124, 13, shown});
    t.controls.push_back({kAlarmButtons[i], DlgItem::kButton, "", 280, y, 70, 13, shown});
    t.controls.push_back({kTypeLists[i], DlgItem::kComboBox, "", 356, y, 56, 60, shown});
  }
  t.controls.push_back({kDefault, DlgItem::kButton, "DEFAULT", 280, 300, 64, 15, shown});
  t.controls.push_back({kReset, DlgItem::kButton, "RESET", 348, 300, 64, 15, shown});
  return t;
}

CFrmKWSensor::CFrmKWSensor(IConfigPageHost& host) : CConfigPage(host, Template()) {
  // Each row's handlers keep their own copy of i, since the control ids are looked up in tables
  // and do not give the row.
  for (int i = 0; i < 16; ++i) {
    OnCommand(kCameraButtons[i], [this, i] { OnLinkedCamera(i); });
    OnCommand(kAlarmButtons[i], [this, i] { OnLinkedAlarm(i); });
    // The user's pick only: a list set back by the page calls nothing.
    OnNotify(kTypeLists[i], plat::CBN_SELCHANGE, [this, i] { OnTypeChanged(i); });
  }
  OnCommand(kAllCameras, [this] { OnAllCameras(); });
  OnCommand(kAllAlarms, [this] { OnAllAlarms(); });
  OnCommand(kDefault, [this] { OnDefault(); });
  OnCommand(kReset, [this] { OnReset(); });
}

CFrmKWSensor::~CFrmKWSensor() = default;

BOOL CFrmKWSensor::Create(const char* className, const char* windowName, DWORD style, const QRect& rect,
                          QWidget* parent, UINT id, void* context) {
  if (!CConfigPage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  kw::SetRowPagePictures(*this, kTitlePicture, kTitleResource, kRowResource, 16,
                         [](int i) { return kFirstRowPicture + static_cast<UINT>(i); });
  for (UINT edit : kNameEdits) kw::LimitNameEdit(*this, edit);
  return TRUE;
}

// Looked up anew on each call, with English words as defaults, so captions follow the texts in
// force at that moment.
kw::LinkTexts CFrmKWSensor::Texts() const {
  kw::LinkTexts t;
  t.all = Text(kSection, "All", "ALL");
  t.none = Text(kSection, "None", "NONE");
  return t;
}

void CFrmKWSensor::LoadConfig() {
  kw::SetCaptions(*this, kSection,
                  {{kTypeCaption, "Type", "TYPE"},
                   {kNameCaption, "Sensorname", "SENSOR NAME"},
                   {kCameraCaption, "Linkedcam", "LINKED CAMERA"},
                   {kAlarmCaption, "Linkedalarm", "LINKED ALARM"}});
  const kw::LinkTexts texts = Texts();
  SetDlgItemText(kAllCameras, texts.all);
  SetDlgItemText(kAllAlarms, texts.all);
  // Must run before the loop, which takes every caption, type and name from the form.
  m_form.Load(Host().DataFolder());
  for (int i = 0; i < kw::kSensors; ++i) {
    UpdateLinkCaptions(i);
    // Shown as read; the file keeps a name the box cannot hold unless it is edited.
    SetDlgItemText(kNameEdits[i], m_form.Name(i));
    // SaveConfig stores a name only if this flag is set, so filling the box must not count as an
    // edit.
    if (auto* e = Item<QLineEdit>(kNameEdits[i])) e->setModified(false);
    EnableDlgItem(kCameraButtons[i], true);
    EnableDlgItem(kAlarmButtons[i], true);
  }
}

// Refreshes the row's type list as well as its two captions.
void CFrmKWSensor::UpdateLinkCaptions(int sensor) {
  if (sensor < 0 || sensor >= kw::kSensors) return;
  const kw::LinkTexts texts = Texts();
  SetDlgItemText(kCameraButtons[sensor], m_form.CameraCaption(sensor, texts));
  SetDlgItemText(kAlarmButtons[sensor], m_form.AlarmCaption(sensor, texts));
  // Emptied first because this runs again on each load and default, and would otherwise add the
  // two items once more. Index 0 is NO and index 1 is NC.
  ResetItems(kTypeLists[sensor]);
  AddItemString(kTypeLists[sensor], "NO");
  AddItemString(kTypeLists[sensor], "NC");
  // TypeIndex takes no sensor: there is one type for all, and each row shows the same selection.
  SetCurSel(kTypeLists[sensor], m_form.TypeIndex());
}

void CFrmKWSensor::SetAllTypes(int type) {
  for (UINT id : kTypeLists) SetCurSel(id, type);
}

bool CFrmKWSensor::SaveConfig() {
  for (int i = 0; i < kw::kSensors; ++i) {
    auto* e = Item<QLineEdit>(kNameEdits[i]);
    // Qt sets isModified when the user edits the text, so untouched names are not written back to
    // the form.
    if (e && e->isModified()) m_form.SetName(i, e->text().toStdString());
  }
  return m_form.Save(Host().DataFolder());
}

void CFrmKWSensor::OnLinkedCamera(int sensor) {
  if (sensor < 0 || sensor >= kw::kSensors) return;
  CPopCamera pop(Host().DataFolder(), Host().MainWindow());
  // The picker starts from the sensor's present links. Leaving it with anything but OK returns
  // before the form is touched.
  pop.m_nMask = m_form.CameraMask(sensor);
  if (pop.DoModal() != plat::IDOK) return;
  m_form.ApplyCameraChoice(sensor, pop.m_strResult);
  SetDlgItemText(kCameraButtons[sensor], m_form.CameraCaption(sensor, Texts()));
}

void CFrmKWSensor::OnLinkedAlarm(int sensor) {
  if (sensor < 0 || sensor >= kw::kSensors) return;
  CPopAlarm pop(Host().MainWindow());
  pop.m_nMask = m_form.AlarmMask(sensor);
  if (pop.DoModal() != plat::IDOK) return;
  m_form.ApplyAlarmChoice(sensor, pop.m_strResult);
  SetDlgItemText(kAlarmButtons[sensor], m_form.AlarmCaption(sensor, Texts()));
}

void CFrmKWSensor::OnAllCameras() {
  CPopCamera pop(Host().DataFolder(), Host().MainWindow());
  // The rows may have different links, so the picker opens with nothing chosen and the answer
  // replaces a common start, not one row's mask.
  pop.m_nMask = 0;
  if (pop.DoModal() != plat::IDOK) return;
  // The index -1 addresses all sensors instead of one, which is why every caption is built again
  // below.
  m_form.ApplyCameraChoice(-1, pop.m_strResult);
  const kw::LinkTexts texts = Texts();
  for (int i = 0; i < kw::kSensors; ++i) SetDlgItemText(kCameraButtons[i], m_form.CameraCaption(i, texts));
}

void CFrmKWSensor::OnAllAlarms() {
  CPopAlarm pop(Host().MainWindow());
  pop.m_nMask = 0;
  if (pop.DoModal() != plat::IDOK) return;
  // As with the cameras, -1 applies the choice to all sensors.
  m_form.ApplyAlarmChoice(-1, pop.m_strResult);
  const kw::LinkTexts texts = Texts();
  for (int i = 0; i < kw::kSensors; ++i) SetDlgItemText(kAlarmButtons[i], m_form.AlarmCaption(i, texts));
}

void CFrmKWSensor::OnTypeChanged(int sensor) {
  if (sensor < 0 || sensor >= kw::kSensors) return;
  const int sel = GetCurSel(kTypeLists[sensor]);
  // A negative index means that nothing is selected, and the stored type then stays.
  if (sel < 0) return;
  m_form.SetType(sel);
  // A pick in one row changes the shared type, so the other lists have to follow. Setting them
  // here does not call this handler again.
  SetAllTypes(sel);
}

void CFrmKWSensor::OnDefault() {
  // The camera enables are read from the data folder at each press, so the defaults follow the
  // enables stored at that moment. The name boxes are left as they are.
  m_form.Default(kw::ReadCameraEnables(Host().DataFolder()));
  for (int i = 0; i < kw::kSensors; ++i) UpdateLinkCaptions(i);
  SetAllTypes(m_form.TypeIndex());
}

void CFrmKWSensor::OnReset() {
  m_form.Reset();
  // Index 0 selects NO in every row.
  SetAllTypes(0);
  const kw::LinkTexts texts = Texts();
  for (int i = 0; i < kw::kSensors; ++i) {
    // After a reset no sensor has links, so the "none" text is written directly instead of asking
    // the form for each caption.
    SetDlgItemText(kCameraButtons[i], texts.none);
    SetDlgItemText(kAlarmButtons[i], texts.none);
  }
}

void CFrmKWSensor::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
}
