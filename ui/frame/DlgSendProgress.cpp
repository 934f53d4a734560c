/*
 * Shows a title over a progress bar and hides itself at the end of the count. After Create,
 * SetRange starts a run and StepIt advances it; the last step posts WM_CLOSE, which OnMessage
 * answers by hiding the window, so the dialog can be used for another run.
 */
#include "ui/frame/DlgSendProgress.h"

#include "ui/frame/DlgStyle.h"

CDlgSendProgress::CDlgSendProgress(QWidget* parent) : plat::CDialogWnd(parent) {}

CDlgSendProgress::~CDlgSendProgress() = default;

BOOL CDlgSendProgress::Create(QWidget* parent, QWidget* centreOn) {
  setParent(parent, Qt::Dialog | Qt::FramelessWindowHint);
  setModal(false);
  framestyle::ApplyDialogLook(this);
  setFixedSize(360, 78);
  setStyleSheet(styleSheet() + " CDlgSendProgress { border: 1px solid #2F8FE8; }");
  m_pTitle = new QLabel(this);
  m_pTitle->setGeometry(16, 10, 328, 20);
  QFont f = m_pTitle->font();
  f.setBold(true);
  m_pTitle->setFont(f);
  m_progress.Create(true, SkinRect{16, 38, 344, 60}, this, 0);
  // Without centreOn the window is not moved. A 1024 pixel wide frame at x = 0 puts the 360 pixel
  // dialog at (1024 - 360) / 2 = 332.
  if (centreOn) {
    const QRect r = centreOn->frameGeometry();
    move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
  }
  return TRUE;
}

void CDlgSendProgress::SetRange(int upper, int step, int textMode) {
  m_nUpper = upper;
  m_progress.SetShowText(textMode);
  m_progress.SetRange(0, upper);
  m_progress.SetStep(step);
  m_progress.SetPos(0);
}

void CDlgSendProgress::StepIt() {
  // The bar never reaches its upper bound: the step that would, closes.
  const int pos = m_progress.GetPos();
  // Moves by 1 whatever step was given to the bar. With an upper bound of 3 the calls give 1, 2
  // and then the close message, with the bar still at 2.
  if (pos + 1 < m_nUpper)
    m_progress.SetPos(pos + 1);
  else if (pos + 1 == m_nUpper)
    Post(plat::WM_CLOSE);
}

void CDlgSendProgress::SetTitle(const std::string& text) {
  setWindowTitle(QString::fromStdString(text));
  if (m_pTitle) m_pTitle->setText(QString::fromStdString(text));
}

std::string CDlgSendProgress::Title() const { return windowTitle().toStdString(); }

LRESULT CDlgSendProgress::OnMessage(UINT msg, WPARAM, LPARAM) {
  if (msg == plat::WM_CLOSE) hide();
  return 0;
}
