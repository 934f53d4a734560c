// The small modeless progress dialog of the configuration upload and of the
// right panel's busy pop-up: a title and a text progress bar that closes the
// dialog when it reaches its upper bound.
#pragma once
#include <QLabel>
#include <string>

#include "platform/wnd/Wnd.h"
#include "ui/kit/TextProgressCtrl.h"

class CDlgSendProgress : public plat::CDialogWnd {
 public:
  static constexpr UINT kTemplate = 381;

  explicit CDlgSendProgress(QWidget* parent = nullptr);
  ~CDlgSendProgress() override;
  // Creates the window, centred on the main frame when one is given.
  BOOL Create(QWidget* parent, QWidget* centreOn = nullptr);
  // Text mode of the bar, range 0 to upper, the step and position 0.
  void SetRange(int upper, int step, int textMode);
  // One step while the position stays below the upper bound; reaching it
  // posts WM_CLOSE to the dialog instead.
  void StepIt();
  void SetTitle(const std::string& text);
  std::string Title() const;
  int Pos() const { return m_progress.GetPos(); }
  int Upper() const { return m_nUpper; }
  CTextProgressCtrl& Progress() { return m_progress; }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  void reject() override {}

 private:
  QLabel* m_pTitle = nullptr;
  CTextProgressCtrl m_progress;
  int m_nUpper = 100;
};
