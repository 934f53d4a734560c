/*
 * Builds a fixed-size window with a model list and an OK button and passes the answer back through
 * CSetupaidApp. The list is filled at the end of the constructor, once its widget exists. The
 * privacy value goes to the application at that point, while model type and camera count follow
 * when OnOK runs.
 */
#include "setup/setupaid/ModelDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "setup/common/SetupWidgets.h"
#include "setup/setupaid/SetupaidApp.h"
#include "setup/setupaid/SetupaidTables.h"

CModelDlg::CModelDlg(CSetupaidApp& app, QWidget* parent) : plat::CDialogWnd(parent), m_App(app) {
  setWindowTitle("DVR");
  setWindowIcon(setup::ProgramIcon());
  setFont(setup::DialogFont());
  setFixedSize(280, 104);

  m_pText = new QLabel("DVR MODEL", this);
  m_pText->setObjectName(QString::number(kModelTextId));
  m_pText->setGeometry(16, 14, 248, 18);

  m_pModels = new QComboBox(this);
  m_pModels->setObjectName(QString::number(kModelListId));
  m_pModels->setGeometry(16, 36, 248, 24);

  m_pOk = new QPushButton("OK", this);
  m_pOk->setObjectName(QString::number(kOkId));
  m_pOk->setGeometry(184, 70, 80, 26);
  m_pOk->setDefault(true);
  connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });

  setup::AddAboutEntry(this, "setupaid");
  FillModelList();
}

void CModelDlg::FillModelList() {
  // The application must have set its install folder before it creates this dialog.
  const std::string ini = m_App.Drive().Local(m_App.InstallFolder() + "\\Install.ini");
  const setup::ModelChoice choice = setup::ReadModelChoice(ini);
  m_pModels->clear();
  for (const setup::ModelEntry& e : choice.entries) m_pModels->addItem(QString::fromStdString(e.name), e.serverType);
  m_pModels->setCurrentIndex(m_pModels->count() > 0 ? 0 : -1);
  // Privacy comes from the file and is not a choice of the user, so it does not wait for OK.
  m_App.SetPrivacy(choice.privacy);
}

void CModelDlg::OnOK() {
  const int index = m_pModels->currentIndex();
  // Nothing selected reads as the list's error value -1: 16 cameras.
  const int type = index >= 0 ? m_pModels->itemData(index).toInt() : -1;
  m_App.SetModel(type, setup::CameraCountOfType(type));
  accept();
}
