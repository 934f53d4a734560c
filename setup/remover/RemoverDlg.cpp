/*
 * Runs the removal as a chain of timers, where each step shows its check mark and the next timer
 * is set once the step is done. ProductRemoval does the deleting and WindowCloser the waiting for
 * open windows, so the dialog itself decides just order and display. The first timer id, taken
 * from the product's texts, selects one of two chains: 1, 3, 4, 5 or the shorter 11, 12, 13. Both
 * finish in RemoveProgram and then kEndTimer, which closes the dialog.
 */
#include "setup/remover/RemoverDlg.h"

#include <QLabel>

#include "platform/wnd/MessageBox.h"
#include "setup/common/SetupWidgets.h"
#include "setup/remover/RemoverApp.h"

namespace {

setup::SetupJournal JournalOf(const CRemoverApp& app) {
  return setup::SetupJournal(app.Env().root, "remover " + app.Switch());
}

constexpr int kWidth = 360;
constexpr int kRowHeight = 36;
constexpr int kTop = 14;

}  // namespace

CRemoverDlg::CRemoverDlg(CRemoverApp& app, QWidget* parent)
    : plat::CDialogWnd(parent),
      m_App(app),
      m_Texts(setup::RemoverTextsOf(app.Mode(), app.Description().dispAppName)),
      m_Removal(app.Env(), app.Mode(), app.Description(), JournalOf(app)),
      m_Closer(app.Env().closeRetryMs, app.Env().closeGiveUpMs, JournalOf(app)) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowIcon(setup::ProgramIcon());
  setFont(setup::DialogFont());
  setWindowTitle(QString::fromStdString(m_Texts.caption));
  setFixedSize(kWidth, kTop * 2 + 5 * kRowHeight);

  // Row i starts at 14 + 36 * i, so the fifth row is at y = 158 in a dialog 208 high. Check marks
  // start hidden, and a row with an empty text shows no line.
  for (int i = 0; i < 5; ++i) {
    const int y = kTop + i * kRowHeight;
    QLabel* check = new QLabel(this);
    check->setObjectName(QString::number(kFirstCheckId + i));
    check->setPixmap(setup::CheckMarkPixmap());
    check->setGeometry(16, y, 32, 32);
    check->hide();
    m_Checks[static_cast<size_t>(i)] = check;

    QLabel* line = new QLabel(this);
    line->setObjectName(QString::number(kFirstLineId + i));
    line->setGeometry(58, y, kWidth - 58 - 12, 32);
    line->setText(QString::fromStdString(m_Texts.lines[i]));
    line->setVisible(!m_Texts.lines[i].empty());
    m_Lines[static_cast<size_t>(i)] = line;
  }
  setup::AddAboutEntry(this, "remover");
  if (m_Texts.firstTimer)
    SetTimer(static_cast<uintptr_t>(m_Texts.firstTimer), static_cast<UINT>(app.Env().firstStepMs));
}

void CRemoverDlg::OnTimer(uintptr_t id) {
  // Killed before the step runs, so that the same id cannot fire again while the step works or its
  // message box is open.
  KillTimer(id);
  const UINT step = static_cast<UINT>(m_App.Env().stepMs);
  switch (id) {
    case 1:
      ClosePrograms([this, step] { SetTimer(3, step); });
      break;
    case 3:
      RemoveSystemFiles();
      SetTimer(4, step);
      break;
    case 4:
      RemoveRegistry();
      SetTimer(5, step);
      break;
    // The chain from 11 has no RemoveSystemFiles step, so the check mark of row 1 stays hidden.
    case 11:
      ClosePrograms([this, step] { SetTimer(12, step); });
      break;
    case 12:
      RemoveRegistry();
      SetTimer(13, step);
      break;
    case 5:
    case 13:
      RemoveProgram([this] { SetTimer(kEndTimer, static_cast<UINT>(m_App.Env().endWaitMs)); });
      break;
    case kEndTimer:
      accept();
      break;
    default:
      break;
  }
}

void CRemoverDlg::ShowCheck(int index) { m_Checks[static_cast<size_t>(index)]->show(); }

// The check mark also appears when a window was given up, since the closer reports the end of its
// list and not success.
void CRemoverDlg::ClosePrograms(std::function<void()> then) {
  m_Closer.Start(m_Removal.WindowTitles(), [this, then] {
    ShowCheck(0);
    if (then) then();
  });
}

void CRemoverDlg::RemoveSystemFiles() {
  m_Removal.RemoveSystemFiles();
  ShowCheck(1);
}

void CRemoverDlg::RemoveRegistry() {
  m_Removal.RemoveRegistry();
  ShowCheck(2);
}

void CRemoverDlg::RemoveProgram(std::function<void()> then) {
  // A server still has its shell window to close before its files can go; that reuses m_Closer,
  // whose earlier run ended before this timer was set.
  if (!m_Removal.IsServer()) {
    FinishRemoveProgram();
    if (then) then();
    return;
  }
  m_Closer.Start({m_Removal.ShellWindowTitle()}, [this, then] {
    FinishRemoveProgram();
    if (then) then();
  });
}

void CRemoverDlg::FinishRemoveProgram() {
  m_Removal.RemoveProgramFiles();
  ShowCheck(m_Removal.IsServer() ? 3 : 4);
  // Under the dialog: every step and its check mark stay in sight.
  plat::MessageBoxBelow(this, m_Texts.doneText, m_Texts.doneCaption, plat::MB_OK | plat::MB_ICONINFORMATION);
  // The restart is requested after the files are gone and the closing message has been shown.
  if (m_Removal.IsServer()) m_Removal.RestartWindows();
}
