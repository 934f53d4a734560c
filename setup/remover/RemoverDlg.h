// The step dialog of remover: up to five step lines with a check mark left of
// each, filled in as the steps run one after the other from timers, so the
// dialog paints between them. It has no button and no close box; it closes
// itself a moment after the last step.
#pragma once
#include <QDialog>
#include <array>

#include "platform/wnd/Wnd.h"
#include "setup/remover/ProductRemoval.h"
#include "setup/remover/WindowCloser.h"

class CRemoverApp;
class QLabel;

class CRemoverDlg : public plat::CDialogWnd {
 public:
  // Control ids: the step lines 1005..1009, their check marks 1000..1004.
  static constexpr int kFirstLineId = 1005;
  static constexpr int kFirstCheckId = 1000;
  // Timers of the step chain, and the end of the dialog.
  static constexpr uintptr_t kEndTimer = 20;

  explicit CRemoverDlg(CRemoverApp& app, QWidget* parent = nullptr);

  void OnTimer(uintptr_t id) override;

  // The steps; the asynchronous ones run then when done.
  void ClosePrograms(std::function<void()> then);
  void RemoveSystemFiles();
  void RemoveRegistry();
  void RemoveProgram(std::function<void()> then);
  bool DeleteTree(const std::string& folder) { return m_Removal.DeleteTree(folder); }

  QLabel* Line(int index) const { return m_Lines[static_cast<size_t>(index)]; }
  QLabel* CheckMark(int index) const { return m_Checks[static_cast<size_t>(index)]; }
  const setup::ProductRemoval& Removal() const { return m_Removal; }

 protected:
  void reject() override {}

 private:
  void ShowCheck(int index);
  void FinishRemoveProgram();

  CRemoverApp& m_App;
  setup::RemoverTexts m_Texts;
  setup::ProductRemoval m_Removal;
  setup::WindowCloser m_Closer;
  std::array<QLabel*, 5> m_Lines{};
  std::array<QLabel*, 5> m_Checks{};
};
