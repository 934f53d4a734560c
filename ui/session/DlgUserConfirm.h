// The login dialog (skin "Data16"): the user picks a name from the server's
// user list and types a numeric password of at most 12 digits on the keypad or
// with the digit keys (BackSpace takes the last one back); OK checks it
// against the password store of the server's family.
#pragma once
#include <QDialog>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/WinTypes.h"
#include "platform/wnd/Wnd.h"
#include "protocol/PasswordStores.h"
#include "ui/kit/CaptionDrag.h"
#include "ui/kit/Skin.h"
#include "ui/kit/SkinBitmap.h"
#include "ui/kit/SkinButton.h"
#include "ui/kit/ToolTipWnd.h"

class CServerInfo;
class CDvrClientApp;
class QComboBox;
class QLineEdit;

// What the login reads and sets.
struct LoginTarget {
  int serverType = kModelUnknown;
  DWORD vendor = 0;
  std::string dataFolder;
  std::shared_ptr<const CServerInfo> serverInfo;  // users and rights
  std::shared_ptr<const TROZConfigRecord> troz;   // a copy of the record of the server's type (TROZ)
  // Sets the configuration and search rights (rights bits 1 and 2).
  std::function<void(bool configRight, bool searchRight)> setRights;
  // Sets the logged-in user (-1: none).
  std::function<void(int user)> setCurrentUser;
  DefaultPasswordSource defaults;  // empty: the settings
};

class CDlgUserConfirm : public plat::CDialogWnd {
 public:
  static constexpr int kMaxDigits = 12;
  static constexpr int kDefaultWidth = 256;
  static constexpr int kDefaultHeight = 365;
  static constexpr int kCaptionHeight = 53;
  // Control ids of the keypad: digit d is 7001 + d; Reset is 7011.
  static constexpr int kFirstDigitId = 7001;
  static constexpr int kResetId = 7011;

  explicit CDlgUserConfirm(const LoginTarget& target, QWidget* parent = nullptr);
  // The login of the application's connected server: its model type, vendor
  // code, data folder, server information, TROZ record and rights flags.
  static LoginTarget TargetFor(CDvrClientApp& app);

  // The logged-in user's index, -1 until a password was accepted.
  int Result() const { return m_nResult; }
  // The list's first row is this user (1 on a type-8 server under vendor code 5).
  int FirstListedUser() const { return m_nFirstUser; }

  void OnDigit(int digit);
  void OnReset();
  // BackSpace: the last digit goes.
  void OnBackspace();
  void OnOK();
  void OnCancel();
  // Nonzero when the password is right for the user of a list row.
  int CheckPassword(const std::string& password, int row);
  // Stores a user's password in the data folder's password records.
  bool StorePassword(uint32_t userNumber, const std::string& password);

  QComboBox* UserList() const { return m_pUsers; }
  CSkinButton* Button(int id);
  int PasswordLength() const { return static_cast<int>(m_strPassword.size()); }

  // Texts of the language file (section, key), empty when missing; tests
  // replace it, an empty function restores the language file.
  using TextSource = std::function<std::string(const std::string&, const std::string&)>;
  static void SetTextSource(TextSource source);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void reject() override;

 private:
  void BuildControls();
  void FillUserList();
  void ShowPassword();
  bool DigitKey(QEvent* event);

  LoginTarget m_Target;
  std::string m_strPassword;
  int m_nResult = -1;
  int m_nFirstUser = 0;
  QComboBox* m_pUsers = nullptr;
  QLineEdit* m_pPassword = nullptr;
  CSkin m_Skin;
  CSkinBitmap m_Background;
  CToolTipWnd m_ToolTip;
  // OK, Cancel, digits 1-9, 0, Reset: skin elements 0 to 12.
  std::array<CSkinButton, 13> m_Buttons;
  CaptionDrag m_Drag{kCaptionHeight};
};
