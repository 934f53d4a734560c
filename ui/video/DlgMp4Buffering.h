// The small modeless dialog shown while the first MPEG-4 groups of a live
// stream or a search arrive: a caption, a progress bar and CANCEL. The main
// window is disabled while it is up; the dialog is a window of its own, placed
// over the main window's centre. Enter and Escape do nothing.
#pragma once
#include <QLabel>
#include <QPushButton>
#include <string>

#include "platform/wnd/Wnd.h"
#include "ui/kit/TextProgressCtrl.h"

class IFrameServices;
class CMp4Streams;

class CDlgMp4Buffering : public plat::CDialogWnd {
 public:
  static constexpr UINT kTemplate = 336;
  enum : int { kModeLive = 0, kModeSearch = 1 };

  CDlgMp4Buffering(IFrameServices& frame, CMp4Streams& streams);
  ~CDlgMp4Buffering() override;

  // Caption, mode and the bar from 0 to upper at 0; the dialog is shown and
  // the main window disabled (GUI thread).
  void Start(const std::string& caption, int mode, int upper);
  void StepIt();
  // Hides the dialog and enables the main window.
  void Finish();
  void OnCancel();

  int Mode() const { return m_nMode; }
  std::string Caption() const;
  CTextProgressCtrl& Progress() { return m_progress; }
  QPushButton* CancelButton() { return m_pCancel; }

 protected:
  void reject() override {}
  void keyPressEvent(QKeyEvent* e) override;

 private:
  IFrameServices& m_frame;
  CMp4Streams& m_streams;
  int m_nMode = kModeSearch;
  QLabel* m_pCaption = nullptr;
  QPushButton* m_pCancel = nullptr;
  CTextProgressCtrl m_progress;
};
