/*
 * Edits eight rows of name, contact type and duration through m_form, which LoadConfig fills from
 * the host's data folder and SaveConfig writes back. Picks in the lists reach the form at once,
 * while names wait in their boxes until SaveConfig collects the modified ones. The form holds a
 * single type, so a pick in one row is copied to all eight lists. LoadConfig fills the lists
 * before ShowAlarmRow selects in them by index.
 */
#include "config/wnd/kw/FrmKWAlarm.h"

#include <QLineEdit>
#include <QPainter>

#include "config/wnd/kw/KwNameEdit.h"
#include "config/wnd/kw/KwPageKit.h"
#include "ui/kit/RepeatButton.h"

namespace {

constexpr UINT kTitleResource = 485;
constexpr UINT kRowResource = 146;
constexpr const char* kSection = "FORM_SENSOR/DO";
constexpr int kRowStep = 20;  // the alarm rows lie wider apart

// Turns the first id of a run into the id of row i, for example 1637 and 3 into 1640; this works
// only while the ids of a run are consecutive.
UINT Row(UINT first, int i) { return first + static_cast<UINT>(i); }

}  // namespace

plat::DlgTemplate CFrmKWAlarm::Template() {
  using plat::DlgItem;
  const DWORD shown = plat::WS_VISIBLE;
  plat::DlgTemplate t = kw::RowPageTemplate(kTemplate, kTitlePicture);
  t.controls.push_back({kNameCaption, DlgItem::kStatic, "ALARM NAME", 60, 40, 110, 10, shown | plat::SS_CENTER});
  t.controls.push_back({kTypeCaption, DlgItem::kStatic, "ALARM TYPE", 184, 40, 100, 10, shown | plat::SS_CENTER});
  t.controls.push_back({kDurationCaption, DlgItem::kStatic, "DURATION", 298, 40, 100, 10, shown | plat::SS_CENTER});
  for (int i = 0; i < 8; ++i) {
    const int y = kw::kRowTop + kRowStep * i;
    kw::AddRowHead(t, Row(kFirstRowPicture, i), Row(kFirstRowNumber, i), i, y, {24, 36, 16});
    t.controls.push_back({Row(kFirstNameEdit, i), DlgItem::kEdit, "", 60, y, 110, 13, shown | plat::WS_BORDER});
    t.controls.push_back({Row(kFirstTypeList, i), DlgItem::kComboBox, "", 184, y, 100, 60, shown});
    t.controls.push_back({Row(kFirstDurationList, i), DlgItem::kComboBox, "", 298, y, 100, 120, shown});
  }
  // The eight rows take 160 units, so the common duration list stands 166 units below kRowTop and
  // the two buttons 24 units below that.
  const int bottom = kw::kRowTop + kRowStep * 8 + 6;
  t.controls.push_back({kAllDurations, DlgItem::kComboBox, "", 298, bottom, 100, 120, shown});
  t.controls.push_back({kDefault, DlgItem::kButton, "DEFAULT", 60, bottom + 24, 64, 15, shown});
  t.controls.push_back({kReset, DlgItem::kButton, "RESET", 130, bottom + 24, 64, 15, shown});
  return t;
}

CFrmKWAlarm::CFrmKWAlarm(IConfigPageHost& host) : CConfigPage(host, Template()) {
  // Each handler captures i by value and so keeps its own row number after the loop ends.
  for (int i = 0; i < 8; ++i) {
    // The user's picks only: a list the page sets back calls nothing.
    OnNotify(Row(kFirstTypeList, i), plat::CBN_SELCHANGE, [this, i] { OnTypeChanged(i); });
    OnNotify(Row(kFirstDurationList, i), plat::CBN_SELCHANGE, [this, i] { OnDurationChanged(i); });
  }
  OnNotify(kAllDurations, plat::CBN_SELCHANGE, [this] { OnAllDurations(); });
  OnCommand(kDefault, [this] { OnDefault(); });
  OnCommand(kReset, [this] { OnReset(); });
}

CFrmKWAlarm::~CFrmKWAlarm() = default;

BOOL CFrmKWAlarm::Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent,
                         UINT id, void* context) {
  // The steps below work on the page's controls, so a failed creation leaves before they are
  // touched.
  if (!CConfigPage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  kw::SetRowPagePictures(*this, kTitlePicture, kTitleResource, kRowResource, 8,
                         [](int i) { return Row(kFirstRowPicture, i); });
  for (int i = 0; i < 8; ++i) kw::LimitNameEdit(*this, Row(kFirstNameEdit, i));
  return TRUE;
}

// The position in this list is the index exchanged with the form, so the order must match the
// form's duration table: 0 is one time, 1 to 6 the seconds, 7 to 11 the minutes and 12 continuous.
// Index 7, for instance, is one minute.
std::vector<std::string> CFrmKWAlarm::DurationTexts() const {
  const std::string sec = Text(kSection, "Alarm_Second", "SEC");
  const std::string min = Text(kSection, "Alarm_Minute", "MIN");
  std::vector<std::string> out;
  out.push_back(Text(kSection, "Alarm_1_Time", "1 TIME"));
  for (int s : {5, 10, 15, 20, 30, 45}) out.push_back(std::to_string(s) + " " + sec);
  for (int m : {1, 2, 3, 5, 10}) out.push_back(std::to_string(m) + " " + min);
  out.push_back(Text(kSection, "Alarm_Continue", "CONTINUE"));
  return out;
}

void CFrmKWAlarm::LoadConfig() {
  m_form.Load(Host().DataFolder());
  kw::SetCaptions(*this, kSection,
                  {{kNameCaption, "Alarmname", "ALARM NAME"},
                   {kTypeCaption, "Alarmtype", "ALARM TYPE"},
                   {kDurationCaption, "Duration", "DURATION"},
                   {kDefault, "SensorDef", "DEFAULT"},
                   {kReset, "SensorReset", "RESET"}});
  const std::string open = Text(kSection, "Dono", "Normal Open");
  const std::string closed = Text(kSection, "Doco", "Normal Close");
  const std::vector<std::string> durations = DurationTexts();
  for (int i = 0; i < 8; ++i) {
    // OnDefault runs LoadConfig again, and without emptying the lists first their entries would
    // pile up.
    ResetItems(Row(kFirstTypeList, i));
    AddItemString(Row(kFirstTypeList, i), open);
    AddItemString(Row(kFirstTypeList, i), closed);
    ResetItems(Row(kFirstDurationList, i));
    for (const std::string& d : durations) AddItemString(Row(kFirstDurationList, i), d);
  }
  ResetItems(kAllDurations);
  for (const std::string& d : durations) AddItemString(kAllDurations, d);
  for (int i = 0; i < 8; ++i) ShowAlarmRow(i);
  // The common list stands for an action and not for a stored value, so it starts with nothing
  // selected.
  SetCurSel(kAllDurations, -1);
  for (int i = 0; i < 8; ++i) {
    EnableDlgItem(Row(kFirstTypeList, i), true);
    EnableDlgItem(Row(kFirstDurationList, i), true);
  }
  EnableDlgItem(kDefault, true);
  EnableDlgItem(kReset, true);
}

void CFrmKWAlarm::ShowAlarmRow(int output) {
  if (output < 0 || output >= kw::kAlarms) return;
  // Shown as read; a name the box cannot hold stays in the file unless edited.
  SetDlgItemText(Row(kFirstNameEdit, output), m_form.Name(output));
  // SaveConfig takes only names marked as modified, so text set by the page itself must not carry
  // the mark.
  if (auto* e = Item<QLineEdit>(Row(kFirstNameEdit, output))) e->setModified(false);
  SetCurSel(Row(kFirstDurationList, output), kw::KwAlarmForm::IndexOfDuration(m_form.Duration(output)));
  // TypeIndex takes no output number: every row shows the same type.
  SetCurSel(Row(kFirstTypeList, output), m_form.TypeIndex());
}

void CFrmKWAlarm::SetAllTypes(int type) {
  for (int i = 0; i < 8; ++i) SetCurSel(Row(kFirstTypeList, i), type);
}

bool CFrmKWAlarm::SaveConfig() {
  for (int i = 0; i < 8; ++i) {
    auto* e = Item<QLineEdit>(Row(kFirstNameEdit, i));
    // The mark is not cleared here, so a later save passes the same edited name again until the
    // row is shown anew.
    if (e && e->isModified()) m_form.SetName(i, e->text().toStdString());
  }
  return m_form.Save(Host().DataFolder());
}

void CFrmKWAlarm::OnTypeChanged(int output) {
  if (output < 0 || output >= kw::kAlarms) return;
  const int sel = GetCurSel(Row(kFirstTypeList, output));
  if (sel < 0) return;
  m_form.SetType(sel);
  // Brings the other seven lists into line with the one type just stored in the form.
  SetAllTypes(sel);
}

void CFrmKWAlarm::OnDurationChanged(int output) {
  if (output < 0 || output >= kw::kAlarms) return;
  const int sel = GetCurSel(Row(kFirstDurationList, output));
  if (sel >= 0) m_form.SetDurationIndex(output, sel);
}

void CFrmKWAlarm::OnAllDurations() {
  const int sel = GetCurSel(kAllDurations);
  if (sel < 0) return;
  // The form and the eight visible lists are set separately, and both steps are needed to keep
  // them in agreement. The common list is then blanked, as the rows may differ again after the
  // next single pick.
  m_form.SetAllDurationsIndex(sel);
  for (int i = 0; i < 8; ++i) SetCurSel(Row(kFirstDurationList, i), sel);
  SetCurSel(kAllDurations, -1);
}

// Loads the data folder again, so names and picks not yet saved give way to what is read from
// there.
void CFrmKWAlarm::OnDefault() { LoadConfig(); }

// Selects entry 0 in both lists of each row, which is normally open and one time. The name boxes
// are left as they stand.
void CFrmKWAlarm::OnReset() {
  m_form.Reset();
  for (int i = 0; i < 8; ++i) {
    SetCurSel(Row(kFirstTypeList, i), 0);
    SetCurSel(Row(kFirstDurationList, i), 0);
  }
}

void CFrmKWAlarm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
}
