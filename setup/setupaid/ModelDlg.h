// The model dialog of setupaid (caption "DVR"): the user picks the DVR model
// of the server being installed and confirms with OK. There is no way out but
// OK: Escape and the close command do nothing.
#pragma once
#include <QDialog>

#include "platform/wnd/Wnd.h"

class CSetupaidApp;
class QComboBox;
class QLabel;
class QPushButton;

class CModelDlg : public plat::CDialogWnd {
 public:
  // Control ids of the template.
  static constexpr int kModelListId = 1000;
  static constexpr int kModelTextId = 1001;
  static constexpr int kOkId = 1;

  explicit CModelDlg(CSetupaidApp& app, QWidget* parent = nullptr);

  // Entries from the install folder's Install.ini (or the built-in models),
  // each with its server model type as item data; selects the first.
  void FillModelList();
  // The chosen model's type and camera count go to the application.
  void OnOK();

  QComboBox* ModelList() const { return m_pModels; }
  QPushButton* OkButton() const { return m_pOk; }

 protected:
  void reject() override {}

 private:
  CSetupaidApp& m_App;
  QLabel* m_pText = nullptr;
  QComboBox* m_pModels = nullptr;
  QPushButton* m_pOk = nullptr;
};
