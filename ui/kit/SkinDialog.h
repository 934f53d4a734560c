// A small message dialog with a fixed face: a 450 x 252 picture (program
// bitmap 359), a dark text panel with one line of green text, an OK button
// (bitmap strip 360) and a title strip by which it can be dragged.
#pragma once
#include <QImage>
#include <QPoint>
#include <QRect>
#include <memory>
#include <string>

#include "platform/wnd/Wnd.h"
#include "ui/kit/RepeatButton.h"

class CSkinDialog : public plat::CDialogWnd {
 public:
  static constexpr UINT kTemplate = 358;
  static constexpr UINT kFaceBitmap = 359;
  static constexpr UINT kOkBitmap = 360;
  static constexpr UINT kOkId = 1;
  static constexpr int kWidth = 450;
  static constexpr int kHeight = 252;
  // The text panel and where the text goes in it.
  static constexpr QRect kPanel{17, 30, 415, 167};
  static constexpr QRect kTextClip{37, 50, 355, 107};

  explicit CSkinDialog(QWidget* parent = nullptr);
  ~CSkinDialog() override;

  // Modeless creation: the dialog's window with its OK button, hidden.
  BOOL Create(QWidget* parent);
  // The OK button (created when missing), the drag strip, the window's place
  // (287, 259) and size 450 x 250.
  BOOL OnInitDialog();
  // Modal run: IDOK when closed with OK.
  int DoModal();

  // Stores the text and draws it at once; painting draws it again.
  void ShowText(const std::string& text);
  const std::string& Text() const { return m_strText; }
  // OK: hides the dialog and ends it as confirmed.
  void OnOK();

  CRepeatButton* OkButton() { return m_pOk.get(); }
  bool Dragging() const { return m_bDragging; }
  // The dialog as it draws itself (face, panel and text).
  QImage Render() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void EnsureOkButton();
  void Draw(QPainter& p) const;

  QImage m_face;
  std::unique_ptr<CRepeatButton> m_pOk;
  std::string m_strText;
  bool m_bDragging = false;
  QPoint m_ptAnchor;       // the press, in screen coordinates
  QPoint m_ptWindowStart;  // the window's place when the drag began
  QRect m_rcDrag{0, 0, 450, 53};
  QRect m_rcWindow{0, 0, 450, 252};
};
