/*
 * Runs a modal login in which the user picks a name and enters a numeric password by skin button
 * or key. Both inputs end in OnDigit, OnBackspace or OnReset, which edit m_strPassword and then
 * redraw the field through ShowPassword. OnOK hands the digits and the selected row to
 * CheckPassword and reports the user and the rights through the callbacks in m_Target. TargetFor
 * fills that target from the application, and the rest of the dialog works on the target alone.
 * m_nResult holds the accepted user, or -1 after a refusal or a cancel.
 */
#include "ui/session/DlgUserConfirm.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "protocol/ModelTraits.h"
#include "session/DvrClientApp.h"
#include "session/ServerInfo.h"
#include "ui/kit/Language.h"

namespace {

// The local static is built on first use and shared by all instances of the dialog.
CDlgUserConfirm::TextSource& Texts() {
  static CDlgUserConfirm::TextSource source;
  return source;
}

// With no source installed, the text comes from the language table.
std::string Text(const char* section, const char* key) {
  return Texts() ? Texts()(section, key) : GetLangString(section, key);
}

// Skin elements and button slots: 0 OK, 1 Cancel, 2..10 digits 1..9, 11
// digit 0, 12 Reset, 13 background, 14 user list, 15 password.
constexpr int kOkSlot = 0, kCancelSlot = 1, kZeroSlot = 11, kResetSlot = 12;
constexpr DWORD kBackground = 13, kUserListRect = 14, kPasswordRect = 15;

// Digit 0 comes after 9 in the skin, so 7 gives slot 8 but 0 gives slot 11.
int SlotOfDigit(int d) { return d == 0 ? kZeroSlot : 1 + d; }

const char* const kFieldStyle =
    "QComboBox, QLineEdit { background: #20252c; color: #e8ecf1; border: 1px solid #4a5562;"
    "  border-radius: 2px; padding: 0px 6px; font: 10pt 'DejaVu Sans'; }"
    "QLineEdit { font: bold 11pt 'DejaVu Sans'; }";

}  // namespace

// The two callbacks keep a reference to the application's server state, so the application must
// outlive the target and any dialog holding a copy of it.
LoginTarget CDlgUserConfirm::TargetFor(CDvrClientApp& app) {
  LoginTarget t;
  t.serverType = app.Server().Type();
  t.vendor = app.Vendor();
  t.dataFolder = app.DataFolder();
  t.serverInfo = app.Server().Info();
  t.troz = app.Transfer().CopyTrozRecord(t.serverType);
  CServerState& server = app.Server();
  t.setCurrentUser = [&server](int user) { server.SetCurrentUser(user); };
  t.setRights = [&server](bool config, bool search) {
    server.SetConfigRight(config);
    server.SetSearchRight(search);
  };
  return t;
}

// Tooltips are read while the dialog is built, so a source set later changes only the refusal
// message of a dialog that already exists.
void CDlgUserConfirm::SetTextSource(TextSource source) { Texts() = std::move(source); }

// BuildControls has to run first: it creates the combo box and password field that the next two
// calls fill, and it fixes the size that the centring below divides by two.
CDlgUserConfirm::CDlgUserConfirm(const LoginTarget& target, QWidget* parent)
    : plat::CDialogWnd(parent), m_Target(target) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setModal(true);
  setWindowTitle("DVR Client");
  BuildControls();
  FillUserList();
  ShowPassword();
  // Centred on the program's 1024 x 768 screen, or on the parent.
  QPoint centre = parent ? parent->mapToGlobal(parent->rect().center()) : QPoint(512, 384);
  move(centre.x() - width() / 2, centre.y() - height() / 2);
}

void CDlgUserConfirm::BuildControls() {
  int w = kDefaultWidth, h = kDefaultHeight;
  m_Skin.Open(plat::ProgramFolder(), "Data16", this);
  for (int slot = 0; slot < 13; ++slot) {
    // Ids 1 and 2 are the usual OK and Cancel ids. Digit ids count from kFirstDigitId by digit,
    // not by slot: slot 2 gives kFirstDigitId + 1 for digit 1, and slot 11 gives kFirstDigitId
    // itself for digit 0.
    UINT id = slot == kOkSlot       ? 1
              : slot == kCancelSlot ? 2
              : slot == kResetSlot  ? kResetId
              : slot == kZeroSlot   ? kFirstDigitId
                                    : static_cast<UINT>(kFirstDigitId + slot - 1);
    m_Skin.CreateButton("", static_cast<DWORD>(slot), 0, 0, m_Buttons[static_cast<size_t>(slot)], id);
  }
  m_Skin.LoadBitmap(kBackground, m_Background);
  // Without a usable background picture the default size stays.
  if (m_Background.m_nWidth > 0 && m_Background.m_nHeight > 0) {
    w = m_Background.m_nWidth;
    h = m_Background.m_nHeight;
  }
  setFixedSize(w, h);

  m_pUsers = new QComboBox(this);
  m_pUsers->setObjectName("users");
  m_pUsers->setStyleSheet(kFieldStyle);
  m_pPassword = new QLineEdit(this);
  m_pPassword->setObjectName("password");
  m_pPassword->setStyleSheet(kFieldStyle);
  m_pPassword->setReadOnly(true);
  m_pPassword->setEchoMode(QLineEdit::Password);
  m_pPassword->setMaxLength(kMaxDigits);
  // Without focus or editing, the field changes only through ShowPassword.
  m_pPassword->setFocusPolicy(Qt::NoFocus);
  SkinRect r;
  m_Skin.GetRect(kUserListRect, r);
  m_pUsers->setGeometry(r.IsEmpty() ? QRect(28, 70, 200, 22) : r.ToQRect());
  m_Skin.GetRect(kPasswordRect, r);
  m_pPassword->setGeometry(r.IsEmpty() ? QRect(28, 104, 200, 22) : r.ToQRect());

  for (int d = 0; d <= 9; ++d)
    connect(&m_Buttons[static_cast<size_t>(SlotOfDigit(d))], &CSkinButton::clicked, this, [this, d] { OnDigit(d); });
  connect(&m_Buttons[kOkSlot], &CSkinButton::clicked, this, [this] { OnOK(); });
  connect(&m_Buttons[kCancelSlot], &CSkinButton::clicked, this, [this] { OnCancel(); });
  connect(&m_Buttons[kResetSlot], &CSkinButton::clicked, this, [this] { OnReset(); });

  // Tooltips: each digit shows its digit.
  m_ToolTip.Create(this);
  for (int d = 0; d <= 9; ++d) m_ToolTip.AddTool(&m_Buttons[static_cast<size_t>(SlotOfDigit(d))], std::to_string(d));
  m_ToolTip.AddTool(&m_Buttons[kOkSlot], Text("TT_ETC", "UserOK"));
  m_ToolTip.AddTool(&m_Buttons[kCancelSlot], Text("TT_ETC", "UserCancel"));
  m_ToolTip.AddTool(&m_Buttons[kResetSlot], Text("TT_ETC", "UserReset"));

  // Digit keys (and BackSpace) act on the password whichever control has the focus.
  for (QObject* child : children())
    if (child->isWidgetType()) child->installEventFilter(this);
}

// Rows count from m_nFirstUser, not from user 0. With a first user of 1 and 4 users, rows 0 to 2
// show users 1 to 3, and an Administrator row would be row 3. Without server information, only the
// Administrator row can appear.
void CDlgUserConfirm::FillUserList() {
  m_pUsers->clear();
  const ModelTypeTraits& traits = ModelTraitsOf(m_Target.serverType);
  m_nFirstUser = TraitsOf(m_Target.vendor).productCode ? traits.productFirstUser : 0;
  if (const CServerInfo* info = m_Target.serverInfo.get()) {
    int count = info->UserCount();
    if (count > CServerInfo::kMaxUsers) count = CServerInfo::kMaxUsers;
    for (int u = m_nFirstUser; u < count; ++u) m_pUsers->addItem(QString::fromStdString(info->UserName(u)));
  }
  if (traits.administratorLogin) m_pUsers->addItem("Administrator");
  if (m_pUsers->count() > 0) m_pUsers->setCurrentIndex(0);
}

CSkinButton* CDlgUserConfirm::Button(int id) {
  if (id == 1) return &m_Buttons[kOkSlot];
  if (id == 2) return &m_Buttons[kCancelSlot];
  if (id >= kFirstDigitId && id <= kFirstDigitId + 9)
    return &m_Buttons[static_cast<size_t>(SlotOfDigit(id - kFirstDigitId))];
  if (id == kResetId) return &m_Buttons[kResetSlot];
  return nullptr;
}

// The field receives one '0' per digit entered, so the widget never holds the password itself; it
// stays in m_strPassword.
void CDlgUserConfirm::ShowPassword() {
  m_pPassword->setText(QString(static_cast<int>(m_strPassword.size()), QChar('0')));
}

void CDlgUserConfirm::OnDigit(int digit) {
  if (digit < 0 || digit > 9) return;
  // Digits beyond kMaxDigits are dropped silently.
  if (m_strPassword.size() < static_cast<size_t>(kMaxDigits)) m_strPassword.push_back(static_cast<char>('0' + digit));
  ShowPassword();
}

void CDlgUserConfirm::OnBackspace() {
  if (!m_strPassword.empty()) m_strPassword.pop_back();
  ShowPassword();
}

void CDlgUserConfirm::OnReset() {
  m_strPassword.clear();
  ShowPassword();
}

// Returns 1 when the password fits, otherwise 0, also when no row is selected. For role login
// models the row is turned back into a user number, and m_nResult and the current user are set
// before the check; the caller must undo both on failure, as OnOK does. For other models the row
// itself is checked and OnOK records the user.
int CDlgUserConfirm::CheckPassword(const std::string& password, int row) {
  PasswordContext ctx;
  ctx.serverType = m_Target.serverType;
  ctx.dataFolder = m_Target.dataFolder;
  ctx.troz = m_Target.troz.get();
  ctx.defaults = m_Target.defaults;
  if (row < 0) return 0;
  int user = row;
  if (ModelTraitsOf(ctx.serverType).roleLogin) {
    user = row + m_nFirstUser;
    m_nResult = user;
    if (m_Target.setCurrentUser) m_Target.setCurrentUser(user);
  }
  LoginGrant grant;
  bool ok = CheckLoginPassword(ctx, password, user, &grant);
  if (ok && grant.rightsSet && m_Target.setRights) m_Target.setRights(grant.configRight, grant.searchRight);
  return ok ? 1 : 0;
}

bool CDlgUserConfirm::StorePassword(uint32_t userNumber, const std::string& password) {
  return StoreUserPassword(m_Target.dataFolder, userNumber, password);
}

// Role login models were already handled inside CheckPassword; the inner block does the same work
// for the others.
void CDlgUserConfirm::OnOK() {
  int row = m_pUsers->currentIndex();
  if (CheckPassword(m_strPassword, row)) {
    const ModelTypeTraits& traits = ModelTraitsOf(m_Target.serverType);
    if (!traits.roleLogin) {
      m_nResult = row;
      const CServerInfo* info = m_Target.serverInfo.get();
      if (m_Target.setCurrentUser) m_Target.setCurrentUser(row);
      uint32_t rights = (info && row < CServerInfo::kMaxUsers) ? info->UserRights(row) : 0;
      const bool both = traits.administratorLogin;
      // Bit 0 grants configuration and bit 1 grants search: a value of 2 allows search only.
      // Models with an administrator login get both whatever the bits say, and missing server
      // information counts as 0.
      if (m_Target.setRights) m_Target.setRights(both || (rights & 1), both || (rights & 2));
    }
    m_strPassword.clear();
    QDialog::accept();
    return;
  }
  // Takes back the user that CheckPassword may already have set, before the message box opens. The
  // dialog then stays open with an empty password.
  m_nResult = -1;
  if (m_Target.setCurrentUser) m_Target.setCurrentUser(-1);
  plat::MessageBox(this, Text("MESSAGE", "DlgUserConfirm_1"), "DVR Client");
  OnReset();
}

void CDlgUserConfirm::OnCancel() {
  m_nResult = -1;
  m_strPassword.clear();
  QDialog::reject();
}

// Closing by Escape arrives here, so it also sets the result to -1 and clears the digits. OnCancel
// names QDialog::reject explicitly, since a plain reject() would call itself again.
void CDlgUserConfirm::reject() { OnCancel(); }

// Returns true when the key was used up, which tells both callers to pass it no further.
bool CDlgUserConfirm::DigitKey(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  int k = key->key();
  if (k == Qt::Key_Backspace) {
    OnBackspace();
    return true;
  }
  // Qt numbers the digit keys consecutively, so subtracting Key_0 from Key_7 gives 7.
  if (k < Qt::Key_0 || k > Qt::Key_9) return false;
  OnDigit(k - Qt::Key_0);  // top row and numeric keypad alike
  return true;
}

// Sees keys before the child controls do; without it the focused combo box would take a digit as a
// search for a user name.
bool CDlgUserConfirm::eventFilter(QObject* watched, QEvent* event) {
  if (DigitKey(event)) return true;
  return QDialog::eventFilter(watched, event);
}

void CDlgUserConfirm::keyPressEvent(QKeyEvent* e) {
  if (DigitKey(e)) return;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    OnOK();
    return;
  }
  QDialog::keyPressEvent(e);
}

void CDlgUserConfirm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (m_Background.IsEmpty())
    p.fillRect(rect(), QColor(0x1d, 0x21, 0x27));
  else
    p.drawImage(0, 0, m_Background.m_bitmap);
}

// The window has no frame, so m_Drag moves it; presses it does not take go on to the base class.
void CDlgUserConfirm::mousePressEvent(QMouseEvent* e) {
  if (!m_Drag.Press(this, e)) QDialog::mousePressEvent(e);
}

void CDlgUserConfirm::mouseMoveEvent(QMouseEvent* e) {
  if (!m_Drag.Move(this, e)) QDialog::mouseMoveEvent(e);
}

void CDlgUserConfirm::mouseReleaseEvent(QMouseEvent* e) {
  m_Drag.End();
  QDialog::mouseReleaseEvent(e);
}
