// The administrator password page in front of the configuration pages: a
// ten-digit keypad (skin "Data19"), the masked password box, and OK, which
// has the password checked against the server's store and, when it passes,
// unlocks the pages. Created once by the page bar; lives until the program
// ends. The digits typed are kept only until the next OK or clear, never
// written to the box (it shows as many mask characters) and never logged.
#pragma once
#include <functional>
#include <string>

#include "config/wnd/ConfigPage.h"
#include "platform/wnd/FormView.h"
#include "ui/kit/Skin.h"

class CFrmPassword : public plat::CFormView {
 public:
  static constexpr UINT kTemplate = 109;
  static constexpr UINT kPasswordBox = 1499;
  static constexpr UINT kLabel = 1500;
  static constexpr UINT kPicture = 8301;
  static constexpr UINT kWideLabel = 8623;
  static constexpr UINT kDigitZero = 7001;  // 7002-7010: digits 1-9
  static constexpr UINT kClear = 7011;
  static constexpr UINT kOK = 7012;
  static constexpr int kMaxDigits = 12;

  // Template 109; the Japanese variant is smaller and has the box and its
  // label higher up.
  static plat::DlgTemplate Template(bool japanese);

  // accepted: what the page bar does once the password has passed.
  CFrmPassword(IConfigPageHost& host, std::function<void()> accepted);
  ~CFrmPassword() override;

  // The form, then the skin, its background and the keypad; the wide layout
  // in edition 3.
  BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id,
              void* context = nullptr) override;
  // Editions 1 and 3 have no picture.
  void OnInitialUpdate() override;
  void ApplyWideLayout();

  void OnDigit(UINT id);  // 7001-7010
  void OnClear();
  void OnOK();
  // Digits of both keyboards type, Enter is OK.
  BOOL PreTranslateMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  // Set once the administrator password was accepted; the configuration is
  // saved and sent only while it is set.
  BOOL m_bUnlocked = FALSE;

  int TypedDigits() const { return static_cast<int>(m_strPassword.size()); }
  CSkinButton& Key(int element) { return m_keys[element]; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void ShowTyped();
  void ForgetTyped();

  IConfigPageHost& m_host;
  std::function<void()> m_accepted;
  std::string m_strPassword;
  CSkin m_skin;
  CSkinBitmap m_background;
  CSkinButton m_keys[12];
};
