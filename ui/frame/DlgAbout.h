// The About box: the program's logo, its name with version 1.0 and an OK
// button.
#pragma once
#include <QLabel>
#include <QPushButton>
#include <string>

#include "platform/wnd/Wnd.h"

class CDlgAbout : public plat::CDialogWnd {
  Q_OBJECT

 public:
  static constexpr UINT kTemplate = 100;

  // appName: the application's name ("DVR Client", or the product code name).
  explicit CDlgAbout(const std::string& appName, QWidget* parent = nullptr);
  ~CDlgAbout() override;

  std::string NameLine() const;
  QPushButton* OkButton() { return m_pOk; }
  bool HasLogo() const;

 private:
  QLabel* m_pLogo = nullptr;
  QLabel* m_pName = nullptr;
  QPushButton* m_pOk = nullptr;
};
