/*
 * Builds a modal box with a logo from the skin folder beside the application name, a fixed version
 * text and an OK button. Everything is created in the constructor; NameLine and HasLogo read back
 * what the labels hold.
 */
#include "ui/frame/DlgAbout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/Paths.h"
#include "ui/frame/DlgStyle.h"
#include "ui/kit/Skin.h"
#include "ui/kit/SkinBitmap.h"

namespace {
constexpr DWORD kLogoElement = 0;  // the logo window's picture (skin "Data22")
}

CDlgAbout::CDlgAbout(const std::string& appName, QWidget* parent) : plat::CDialogWnd(parent) {
  setWindowTitle(QString::fromStdString("About " + appName));
  setModal(true);
  framestyle::ApplyDialogLook(this);
  m_pLogo = new QLabel(this);
  CSkin skin;
  skin.Open(plat::ProgramFolder(), "Data22", this);
  CSkinBitmap logo;
  skin.LoadBitmap(kLogoElement, logo);
  // Without a loaded picture the label stays empty, the box still opens and HasLogo returns false.
  if (!logo.m_bitmap.isNull()) m_pLogo->setPixmap(QPixmap::fromImage(logo.m_bitmap));
  m_pName = new QLabel(QString::fromStdString(appName + " Version 1.0"), this);
  m_pOk = new QPushButton("OK", this);
  // Makes Enter press OK, which ends the dialog through accept.
  m_pOk->setDefault(true);
  connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
  auto* text = new QVBoxLayout();
  text->addStretch(1);
  text->addWidget(m_pName);
  text->addStretch(1);
  auto* ok = new QHBoxLayout();
  ok->addStretch(1);
  ok->addWidget(m_pOk);
  text->addLayout(ok);
  // Passing this installs the row as the dialog's layout; the nested layouts get their owner when
  // they are added.
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 14, 14, 12);
  row->setSpacing(18);
  row->addWidget(m_pLogo);
  row->addLayout(text, 1);
  setMinimumWidth(420);
}

CDlgAbout::~CDlgAbout() = default;

std::string CDlgAbout::NameLine() const { return m_pName->text().toStdString(); }

bool CDlgAbout::HasLogo() const { return !m_pLogo->pixmap().isNull(); }
