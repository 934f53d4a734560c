/*
 * Collects digits from the skin's keys or the keyboard in m_strPassword and has OnOK check them
 * with VerifyAdminPassword. The constructor ties command ids to the handlers and Create gives the
 * key buttons the same ids, so a click and a key press end in the same OnDigit, OnClear or OnOK.
 * The host supplies the edition, the texts, the data folder and the application. The outcome is
 * either the accepted callback and m_bUnlocked, or one message box and another try.
 */
#include "config/wnd/FrmPassword.h"

#include <QLineEdit>
#include <QPainter>
#include <memory>

#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "protocol/PasswordStores.h"
#include "session/DvrClientApp.h"
#include "ui/kit/Language.h"
#include "ui/kit/RepeatButton.h"

namespace {

constexpr UINT kPictureResource = 159;

}  // namespace

// The two variants differ in the form's size and in the row the box and its label share, 88 or 94.
// The ids given here are the ones the later calls use to find the controls.
plat::DlgTemplate CFrmPassword::Template(bool japanese) {
  using plat::DlgItem;
  plat::DlgTemplate t;
  t.id = kTemplate;
  t.cx = japanese ? 415 : 426;
  t.cy = japanese ? 281 : 320;
  t.font = "System";
  t.pointSize = 12;
  const int row = japanese ? 88 : 94;
  const DWORD shown = plat::WS_VISIBLE;
  t.controls = {
      {kPicture, DlgItem::kPicture, "", 146, 10, 135, 21, shown},
      {kPasswordBox, DlgItem::kEdit, "", 170, row, 95, 12,
       shown | plat::WS_BORDER | plat::ES_PASSWORD | plat::ES_READONLY},
      {kLabel, DlgItem::kStatic, "PASSWORD", 99, row, 59, 12, shown | plat::SS_CENTER},
      // The template's other controls stay hidden and have no handler;
      // 8623 is the label of the wide layout.
      {1494, DlgItem::kEdit, "", 170, 120, 95, 12, 0},
      {1495, DlgItem::kStatic, "OLD PASSWORD", 99, 120, 70, 12, 0},
      {1496, DlgItem::kStatic, "Administrator", 99, 140, 70, 12, 0},
      {1497, DlgItem::kStatic, "Search User", 99, 155, 70, 12, 0},
      {1498, DlgItem::kStatic, "Client User", 99, 170, 70, 12, 0},
      {1501, DlgItem::kEdit, "", 170, 140, 95, 12, 0},
      {1502, DlgItem::kStatic, "CONFIRM", 99, 185, 70, 12, 0},
      {kWideLabel, DlgItem::kStatic, "PASSWORD", 27, 120, 59, 12, 0},
  };
  return t;
}

// Language index 3 selects the Japanese template. The template is fixed at construction, so a
// later language change does not alter the layout.
CFrmPassword::CFrmPassword(IConfigPageHost& host, std::function<void()> accepted)
    : plat::CFormView(Template(GetLanguageIndex() == 3)), m_host(host), m_accepted(std::move(accepted)) {
  OnCommandRange(kDigitZero, kDigitZero + 9, [this](UINT id) { OnDigit(id); });
  OnCommand(kClear, [this] { OnClear(); });
  OnCommand(kOK, [this] { OnOK(); });
}

CFrmPassword::~CFrmPassword() { ForgetTyped(); }

BOOL CFrmPassword::Create(const char* className, const char* windowName, DWORD style, const QRect& rect,
                          QWidget* parent, UINT id, void* context) {
  if (!plat::CFormView::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, QColor(0xE6, 0xEA, 0xEF));
  pal.setColor(QPalette::Text, QColor(0xE6, 0xEA, 0xEF));
  pal.setColor(QPalette::Base, QColor(0x10, 0x14, 0x19));
  setPalette(pal);
  // Under the application's style sheet the template's labels keep their own
  // dark text: they are set light here, as on the other pages.
  setStyleSheet(QStringLiteral("QLabel { color: #E6EAEF; }"));
  // The skin has to be open before the background and the keys are taken from it.
  m_skin.Open(plat::ProgramFolder(), "Data19", this);
  m_skin.LoadBitmap(12, m_background);
  for (DWORD element = 0; element < 12; ++element) {
    // Elements 0-8 are the digits 1-9, 9 is zero, 10 clears and 11 is OK. Element 4 gives 7001 + 1
    // + 4 = 7006, which OnDigit turns into '5'.
    UINT command = element < 9 ? kDigitZero + 1 + element : element == 9 ? kDigitZero : element == 10 ? kClear : kOK;
    m_skin.CreateButton("", element, 0, 0, m_keys[element], command);
  }
  SetDlgItemImage(kPicture, LoadResourceBitmap(kPictureResource));
  if (m_host.VendorCode() == kEditionBackup) ApplyWideLayout();
  return TRUE;
}

void CFrmPassword::OnInitialUpdate() {
  plat::CFormView::OnInitialUpdate();
  const DWORD vendor = m_host.VendorCode();
  if (vendor == 1 || vendor == kEditionBackup) ShowDlgItem(kPicture, false);
}

// The label is swapped for the hidden wide one, but the password box is the same control moved, so
// ShowTyped works in both layouts.
void CFrmPassword::ApplyWideLayout() {
  ShowDlgItem(kLabel, false);
  MoveDlgItem(kWideLabel, QRect(374, 180, 190, 24));
  ShowDlgItem(kWideLabel, true);
  MoveDlgItem(kPasswordBox, QRect(374, 210, 190, 24));
}

void CFrmPassword::ShowTyped() {
  // The box shows one mask character a digit; the digits stay here.
  SetDlgItemText(kPasswordBox, std::string(m_strPassword.size(), '0'));
}

void CFrmPassword::ForgetTyped() {
  // clear() only sets the length to zero and can leave the characters in the buffer, so they are
  // overwritten first.
  std::fill(m_strPassword.begin(), m_strPassword.end(), '\0');
  m_strPassword.clear();
}

void CFrmPassword::OnDigit(UINT id) {
  if (id < kDigitZero || id > kDigitZero + 9) return;
  // A thirteenth digit is dropped without a message; the box keeps showing twelve.
  if (static_cast<int>(m_strPassword.size()) >= kMaxDigits) return;
  // Id 7001 gives '0' and 7010 gives '9'; the range check above keeps the result a digit.
  m_strPassword.push_back(static_cast<char>('0' + (id - kDigitZero)));
  ShowTyped();
}

void CFrmPassword::OnClear() {
  ForgetTyped();
  ShowTyped();
}

void CFrmPassword::OnOK() {
  CDvrClientApp& app = m_host.App();
  PasswordContext ctx;
  ctx.serverType = app.Server().Type();
  ctx.dataFolder = m_host.DataFolder();
  // The copy belongs to this function; ctx.troz only borrows it, so ctx must not outlive the call.
  const std::unique_ptr<TROZConfigRecord> record = app.Transfer().CopyTrozRecord(ctx.serverType);
  ctx.troz = record.get();
  // The digits leave the member and the box before the check, so whatever the result, the next try
  // starts empty.
  const std::string typed = m_strPassword;
  ForgetTyped();
  ShowTyped();
  const AdminCheck result = VerifyAdminPassword(ctx, typed, app.Server().CurrentUser());
  if (result == AdminCheck::Accepted) {
    // The callback runs before the flag is set: code it calls still reads m_bUnlocked as FALSE.
    if (m_accepted) m_accepted();
    m_bUnlocked = TRUE;
    return;
  }
  // One box: the reason the check gives.
  const char* key = result == AdminCheck::ZnFileMissing      ? "FrmPassword_2"
                    : result == AdminCheck::NotAdministrator ? "FrmPassword_3"
                                                             : "FrmPassword_1";
  // Refusals without a text of their own share FrmPassword_1.
  plat::MessageBox(m_host.MainWindow(), m_host.Text("MESSAGE", key), "Halvery", plat::MB_OK);
  // The message box took the focus; the form takes it back so that the next digits reach it.
  setFocus();
}

// TRUE marks a key as used up, so it goes no further; other messages go on to the base class.
// Numpad 7 is VK_NUMPAD0 + 7, which becomes id 7008 and the digit '7'.
BOOL CFrmPassword::PreTranslateMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == plat::WM_KEYDOWN) {
    const UINT key = static_cast<UINT>(wParam);
    if (key >= plat::VK_0 && key <= plat::VK_0 + 9) {
      OnDigit(kDigitZero + (key - plat::VK_0));
      return TRUE;
    }
    if (key >= plat::VK_NUMPAD0 && key <= plat::VK_NUMPAD0 + 9) {
      OnDigit(kDigitZero + (key - plat::VK_NUMPAD0));
      return TRUE;
    }
    if (key == plat::VK_RETURN) {
      OnOK();
      return TRUE;
    }
  }
  return plat::CFormView::PreTranslateMessage(msg, wParam, lParam);
}

void CFrmPassword::paintEvent(QPaintEvent*) {
  // The caption goes to whichever label the edition shows, and is read again at each repaint.
  SetDlgItemText(m_host.VendorCode() == kEditionBackup ? kWideLabel : kLabel, m_host.Text("FORM_PASSWORD", "Password"));
  QPainter p(this);
  // The fill comes first and stays visible wherever the background bitmap does not cover the form.
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
  m_background.Draw(p);
}
