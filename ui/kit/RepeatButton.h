// A lean skinned button whose strip comes from a program bitmap resource; it
// repeats every 40 ms while held and ignores the keyboard.
#pragma once
#include <QImage>
#include <string>

#include "platform/WindowMessage.h"
#include "ui/kit/SkinButton.h"

// Program bitmap resources: rsc/res/<id>.bmp below the program folder.
QImage LoadResourceBitmap(UINT resourceId);
std::string ResourceBitmapPath(UINT resourceId);

class CRepeatButton : public plat::CWnd, private IButtonTimers {
  Q_OBJECT
  Q_DISABLE_COPY(CRepeatButton)
  SkinButtonLogic logic_;

 public:
  explicit CRepeatButton(QWidget* parent = nullptr);
  ~CRepeatButton() override;

  BOOL Create(const std::string& caption, bool visible, const SkinRect& rect, QWidget* parent, UINT id);
  // Loads the strip from a program bitmap resource; false when it is missing.
  BOOL LoadBitmap(UINT resourceId);
  void SetStrip(const QImage& strip);
  // Paints the current frame at once.
  void DrawState() { repaint(); }
  UINT GetDlgCtrlID() const { return m_nID; }
  QImage CurrentFace() const;
  SkinButtonLogic& Logic() { return logic_; }

  int& m_bEnabled;
  int& m_bPressed;
  int& m_bAutoRepeat;

  void OnTimer(uintptr_t id) override;

 signals:
  void clicked(UINT id);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override {}
  void keyReleaseEvent(QKeyEvent*) override {}
  void changeEvent(QEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  void Start(UINT id, UINT ms) override { SetTimer(id, ms); }
  void Stop(UINT id) override { KillTimer(id); }
  void Notify(int clicks);

  bool held_ = false;
  QImage m_strip;
  int m_bHasBitmap = 0;
  UINT m_nID = 0;
};
