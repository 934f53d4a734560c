/*
 * Carries the recorder's system settings between a TROZConfigRecord and the dialog controls.
 * LoadConfig has m_form read a copy of the record and fills the controls from its values;
 * SaveConfig reads the controls back, compares the texts with those same values and has m_form
 * write the result into the record. m_form is therefore the reference for what was loaded and must
 * keep its values between the two calls. Create has to come first, since it fills the lists from
 * which LoadConfig selects by position.
 */
#include "config/wnd/troz/FrmTROZSystem.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <memory>
#include <string>

#include "config/core/troz/TrozText.h"
#include "config/wnd/troz/TrozTextValidator.h"
#include "session/ConfigTransfer.h"
#include "session/DvrClientApp.h"

namespace {

// Labels greyed with their field.
constexpr const char* kGreyedLabelLook = " QLabel:disabled { color: #7d8793; }";

using Page = CFrmTROZSystem;

// Our layout of template 353 (dialog units): the recorder's settings in two
// columns, the mail settings framed below.
plat::DlgTemplate SystemTemplate() {
  using plat::DlgItem;
  constexpr DWORD V = plat::WS_VISIBLE;
  constexpr int kLabelX = 24, kValueX = 150, kRowH = 24;
  // Top of row k in both columns: row(0) is 34 and row(3) is 34 + 24 * 3 = 106. Labels add 3 to it
  // so that their text lines up with the taller boxes.
  auto row = [](int k) { return 34 + kRowH * k; };
  plat::DlgTemplate t = CConfigPage::PageTemplate(Page::kTemplateId);
  t.controls = {
      {Page::kTitleId, DlgItem::kStatic, "SYSTEM", 8, 6, 410, 14, V | plat::SS_CENTER},
      {Page::kCameraTypeLabelId, DlgItem::kStatic, "CAMERA TYPE", kLabelX, row(0) + 3, 120, 10, V | plat::WS_DISABLED},
      {Page::kCameraTypeId, DlgItem::kComboBox, "", kValueX, row(0), 80, 60, V | plat::WS_DISABLED},
      {Page::kRemoteIdLabelId, DlgItem::kStatic, "REMOTE CONTROL ID", kLabelX, row(1) + 3, 120, 10, V},
      {Page::kRemoteIdId, DlgItem::kEdit, "", kValueX, row(1), 30, 13, V | plat::ES_NUMBER},
      {Page::kBeepLabelId, DlgItem::kStatic, "MOTION BEEP", kLabelX, row(2) + 3, 120, 10, V},
      {Page::kBeepId, DlgItem::kEdit, "", kValueX, row(2), 30, 13, V | plat::ES_NUMBER},
      {Page::kBeepUnitId, DlgItem::kStatic, "SEC.", kValueX + 36, row(2) + 3, 30, 10, V},
      {Page::kHddLabelId, DlgItem::kStatic, "REMOVABLE HDD TYPE", kLabelX, row(3) + 3, 120, 10, V},
      {Page::kHddId, DlgItem::kComboBox, "", kValueX, row(3), 80, 60, V},
      {Page::kDvrNameLabelId, DlgItem::kStatic, "DVR NAME", 232, row(0) + 3, 80, 10, V | plat::WS_DISABLED},
      {Page::kDvrNameId, DlgItem::kEdit, "", 320, row(0), 80, 13, V | plat::WS_DISABLED},
      {Page::kEmailLabelId, DlgItem::kStatic, "EMAIL ON/OFF", 232, row(1) + 3, 80, 10, V},
      {Page::kEmailId, DlgItem::kComboBox, "", 320, row(1), 80, 60, V},
      {Page::kSpotLabelId, DlgItem::kStatic, "SPOT OUTPUT", 232, row(2) + 3, 80, 10, V},
      {Page::kSpotId, DlgItem::kComboBox, "", 320, row(2), 80, 60, V},
      {0xFFFF, DlgItem::kGroupBox, "", 8, 140, 410, 150, V},
      {Page::kSmtpLabelId, DlgItem::kStatic, "SMTP SERVER ADDRESS", kLabelX, 160, 120, 10, V},
      {Page::kSmtpId, DlgItem::kEdit, "", kValueX, 157, 250, 13, V},
      {Page::kMailLabelId, DlgItem::kStatic, "MAIL ADDRESS LIST", kLabelX, 186, 120, 10, V},
      {Page::kFirstMailId, DlgItem::kEdit, "", kValueX, 183, 250, 13, V},
      {Page::kFirstMailId + 1, DlgItem::kEdit, "", kValueX, 203, 250, 13, V},
      {Page::kFirstMailId + 2, DlgItem::kEdit, "", kValueX, 223, 250, 13, V},
      {Page::kFirstMailId + 3, DlgItem::kEdit, "", kValueX, 243, 250, 13, V},
      {Page::kFirstMailId + 4, DlgItem::kEdit, "", kValueX, 263, 250, 13, V},
  };
  return t;
}

// Each byte becomes the character with the same code, so any stored byte can be shown. The result
// is UTF-8, where byte 0xE9 takes two bytes. The size is passed along so that a zero byte does not
// end the text.
std::string Shown(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<int>(bytes.size())).toStdString();
}
// Reverse of Shown: a character up to U+00FF goes back to its single byte. Characters above that
// have no Latin-1 byte and do not survive.
std::string Stored(const std::string& shown) { return QString::fromStdString(shown).toLatin1().toStdString(); }

}  // namespace

CFrmTROZSystem::CFrmTROZSystem(IConfigPageHost& host) : CConfigPage(host, SystemTemplate()) {
  // Only the greying follows the switch at once; the record stays untouched until SaveConfig.
  OnNotify(kEmailId, plat::CBN_SELCHANGE, [this] { OnEmailOnOffChange(); });
}

BOOL CFrmTROZSystem::Create(const char* className, const char* windowName, DWORD style, const QRect& rect,
                            QWidget* parent, UINT id, void* context) {
  if (!CConfigPage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  if (auto* title = Item<QLabel>(kTitleId)) title->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setStyleSheet(styleSheet() + kGreyedLabelLook);
  // The lists are filled once, in the order of the form's texts, because the loaded and saved
  // choices are item positions in them.
  for (const std::string& t : TrozSystemForm::CameraTypeTexts()) AddItemString(kCameraTypeId, t);
  for (const std::string& t : TrozSystemForm::HddTypeTexts()) AddItemString(kHddId, t);
  for (const std::string& t : TrozSystemForm::EmailTexts()) AddItemString(kEmailId, t);
  for (const std::string& t : TrozSystemForm::SpotTexts()) AddItemString(kSpotId, t);
  // The server type is not looked at here; LoadConfig sets the rules again with the upper-case
  // choice that fits it.
  SetTextRules(false);
  // Focus loss reaches the box as an event of its own, so the page watches it through eventFilter.
  if (QWidget* beep = GetDlgItem(kBeepId)) beep->installEventFilter(this);
  return TRUE;
}

// Runs in Create and again on each successful load, so it has to replace earlier rules. The upper
// flag reaches only the SMTP and mail boxes.
void CFrmTROZSystem::SetTextRules(bool upper) {
  struct Rule {
    UINT id;
    int chars;
    bool upper, digits;
  } const rules[] = {
      {kBeepId, TrozSystemForm::kMotionBeepChars, false, true},
      {kRemoteIdId, TrozSystemForm::kRemoteIdChars, false, true},
      {kDvrNameId, static_cast<int>(troz::kNameChars), false, false},
      {kSmtpId, static_cast<int>(troz::kMailChars), upper, false},
      {kFirstMailId, static_cast<int>(troz::kMailChars), upper, false},
      {kFirstMailId + 1, static_cast<int>(troz::kMailChars), upper, false},
      {kFirstMailId + 2, static_cast<int>(troz::kMailChars), upper, false},
      {kFirstMailId + 3, static_cast<int>(troz::kMailChars), upper, false},
      {kFirstMailId + 4, static_cast<int>(troz::kMailChars), upper, false},
  };
  for (const Rule& r : rules)
    if (auto* e = Item<QLineEdit>(r.id)) {
      // A validator, not a length limit: a stored value longer than the box
      // takes is shown whole.
      delete e->validator();
      // setValidator does not take ownership. The box as parent ends the validator's life with its
      // own, and deleting the former one keeps repeated loads from piling up children.
      e->setValidator(new CTrozTextValidator(r.chars, r.upper, r.digits, e));
    }
}

// The copied record is owned here and freed on return; what lasts is m_form's values. When the
// form refuses the record, the controls keep what they showed.
void CFrmTROZSystem::LoadConfig() {
  const int type = ServerType();
  const std::unique_ptr<TROZConfigRecord> record = App().Transfer().CopyTrozRecord(type);
  if (!m_form.Load(record.get(), type)) return;
  // Comes before the texts are set, so that they meet the rules of the type being loaded and not
  // those of the previous one.
  SetTextRules(troz::UpperCaseTexts(type));
  const TrozSystemValues& v = m_form.Values();
  SetCurSel(kCameraTypeId, v.cameraType);
  SetCurSel(kHddId, v.hddType);
  SetDlgItemText(kBeepId, v.motionBeep);
  SetDlgItemText(kRemoteIdId, v.remoteId);
  SetDlgItemText(kDvrNameId, Shown(v.dvrName));
  for (int n = 0; n < TrozSystemForm::kMailAddresses; ++n)
    SetDlgItemText(kFirstMailId + static_cast<UINT>(n), Shown(v.mail[static_cast<size_t>(n)]));
  SetCurSel(kEmailId, v.email);
  SetDlgItemText(kSmtpId, Shown(v.smtp));
  EnableDlgItem(kEmailId, m_form.EmailAvailable());
  // The mail boxes need both a type that offers e-mail and a switch position that uses it; either
  // one missing greys them.
  EnableMailEdits(m_form.EmailAvailable() && TrozSystemForm::MailEditsEnabled(v.email));
  ShowDlgItem(kSpotLabelId, m_form.SpotShown());
  ShowDlgItem(kSpotId, m_form.SpotShown());
  // Selected even while the list is hidden, because SaveConfig reads it in both cases.
  SetCurSel(kSpotId, v.spot);
}

// Reads greyed and hidden controls as well, and reports success in every case.
bool CFrmTROZSystem::SaveConfig() {
  const int type = ServerType();
  const TrozSystemValues& loaded = m_form.Values();
  // A box left as loaded gives back the very bytes it was loaded from.
  auto text = [this](UINT id, const std::string& loadedBytes) {
    const std::string shown = GetDlgItemText(id);
    return shown == Shown(loadedBytes) ? loadedBytes : Stored(shown);
  };
  TrozSystemValues shown;
  shown.cameraType = GetCurSel(kCameraTypeId);
  shown.hddType = GetCurSel(kHddId);
  shown.motionBeep = GetDlgItemText(kBeepId);
  shown.remoteId = GetDlgItemText(kRemoteIdId);
  shown.dvrName = text(kDvrNameId, loaded.dvrName);
  shown.email = GetCurSel(kEmailId);
  shown.smtp = text(kSmtpId, loaded.smtp);
  for (int n = 0; n < TrozSystemForm::kMailAddresses; ++n)
    shown.mail[static_cast<size_t>(n)] = text(kFirstMailId + static_cast<UINT>(n), loaded.mail[static_cast<size_t>(n)]);
  shown.spot = GetCurSel(kSpotId);
  // The lambda holds the locals by reference, so it is valid only while SaveConfig runs. The same
  // type value picks the record and tells the form how to write it.
  App().Transfer().EditTrozRecord(type, [&](TROZConfigRecord& record) { m_form.Save(shown, &record, type); });
  return true;
}

// Greys the boxes without clearing them, so switching e-mail off and on again keeps the typed
// addresses.
void CFrmTROZSystem::EnableMailEdits(bool enable) {
  EnableDlgItem(kSmtpId, enable);
  for (UINT n = 0; n < TrozSystemForm::kMailAddresses; ++n) EnableDlgItem(kFirstMailId + n, enable);
}

void CFrmTROZSystem::OnEmailOnOffChange() { EnableMailEdits(TrozSystemForm::MailEditsEnabled(GetCurSel(kEmailId))); }

// Writes the box only when the form returns a different text, which leaves an accepted value as it
// was typed.
void CFrmTROZSystem::OnMotionBeepKillFocus() {
  const std::string now = GetDlgItemText(kBeepId);
  const std::string clamped = m_form.MotionBeepOnFocusLoss(now);
  if (clamped != now) SetDlgItemText(kBeepId, clamped);
}

// The event is only observed: the base class decides the result, so the box still gets its own
// focus handling after the clamp.
bool CFrmTROZSystem::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && watched == GetDlgItem(kBeepId)) OnMotionBeepKillFocus();
  return CConfigPage::eventFilter(watched, event);
}
