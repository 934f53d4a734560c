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

class CRepeatButton : public SkinButtonBase {
  Q_OBJECT
  Q_DISABLE_COPY(CRepeatButton)

 public:
  explicit CRepeatButton(QWidget* parent = nullptr);

  BOOL Create(const std::string& caption, bool visible, const SkinRect& rect, QWidget* parent, UINT id);
  // Loads the strip from a program bitmap resource; false when it is missing.
  BOOL LoadBitmap(UINT resourceId);
  // Paints the current frame at once.
  void DrawState() { repaint(); }
  QImage CurrentFace() const;

  int& m_bAutoRepeat;

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent*) override {}
  void keyReleaseEvent(QKeyEvent*) override {}
};
