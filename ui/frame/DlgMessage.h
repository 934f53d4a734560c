// The modeless message dialog through which the main frame shows server
// results and notices: a text and an OK button that hides the dialog. Enter
// and Escape do not close it.
#pragma once
#include <QLabel>
#include <QPushButton>
#include <string>

#include "platform/wnd/Wnd.h"

class CDlgMessage : public plat::CDialogWnd {
 public:
  static constexpr UINT kTemplate = 462;
  static constexpr UINT kTextId = 1569;
  static constexpr UINT kOkId = 1552;

  explicit CDlgMessage(QWidget* parent = nullptr);
  ~CDlgMessage() override;
  // Creates the dialog with its controls (the text reads "DVR Client Message").
  BOOL Create(QWidget* parent);
  void SetText(const std::string& text);
  std::string Text() const;
  // OK: hides the dialog; it is never destroyed while the frame lives.
  void OnOK();
  QPushButton* OkButton() { return m_pOk; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override {}
  void accept() override {}

 private:
  QLabel* m_pText = nullptr;
  QPushButton* m_pOk = nullptr;
};
