/*
 * Shows a text in a dialog that is hidden and reused rather than closed. Create builds the
 * controls and has to run once before SetText has an effect; after that the OK button and the
 * window's close button both end in hide.
 */
#include "ui/frame/DlgMessage.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "ui/frame/DlgStyle.h"

CDlgMessage::CDlgMessage(QWidget* parent) : plat::CDialogWnd(parent) {}

CDlgMessage::~CDlgMessage() = default;

BOOL CDlgMessage::Create(QWidget* parent) {
  // setParent replaces the window flags, so Qt::Dialog is passed again; without it the dialog
  // would become a child widget inside the parent.
  if (parent) setParent(parent, Qt::Dialog);
  setWindowTitle("Message");
  setModal(false);
  framestyle::ApplyDialogLook(this);
  m_pText = new QLabel("DVR Client Message", this);
  m_pText->setWordWrap(true);
  m_pText->setAlignment(Qt::AlignCenter);
  m_pOk = new QPushButton("OK", this);
  // Buttons in a QDialog are auto-default, which would let Enter press OK.
  m_pOk->setAutoDefault(false);
  m_pOk->setDefault(false);
  connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(14, 12, 14, 10);
  v->addWidget(m_pText, 1);
  auto* h = new QHBoxLayout();
  h->addStretch(1);
  h->addWidget(m_pOk);
  h->addStretch(1);
  v->addLayout(h);
  return TRUE;
}

void CDlgMessage::SetText(const std::string& text) {
  if (m_pText) m_pText->setText(QString::fromStdString(text));
}

std::string CDlgMessage::Text() const { return m_pText ? m_pText->text().toStdString() : std::string(); }

void CDlgMessage::OnOK() { hide(); }

void CDlgMessage::keyPressEvent(QKeyEvent* e) {
  // Enter and Escape neither close the dialog nor press a default button.
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      e->accept();
      return;
    default:
      plat::CDialogWnd::keyPressEvent(e);
  }
}

void CDlgMessage::closeEvent(QCloseEvent* e) {
  e->ignore();
  // The close event is refused and the window hidden instead, so the controls and text remain for
  // the next message.
  hide();
}
