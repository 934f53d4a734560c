/*
 * Draws a button from a strip of frames that is loaded by resource number. LoadBitmap has to
 * succeed before anything is painted; pressing and repeating are left to SkinButtonBase, whose
 * autoRepeat setting m_bAutoRepeat refers to directly.
 */
#include "ui/kit/RepeatButton.h"

#include <QPainter>

#include "platform/Paths.h"
#include "ui/kit/SkinFile.h"

std::string ResourceBitmapPath(UINT resourceId) {
  return plat::JoinPath(plat::ProgramFolder(), "rsc/res/" + std::to_string(resourceId) + ".bmp");
}

QImage LoadResourceBitmap(UINT resourceId) {
  QImage img;
  ReadSkinBitmapFile(ResourceBitmapPath(resourceId), 0, &img);
  return img;
}

CRepeatButton::CRepeatButton(QWidget* parent) : SkinButtonBase(parent, 40, false), m_bAutoRepeat(logic_.autoRepeat) {
  setCursor(Qt::PointingHandCursor);
}

BOOL CRepeatButton::Create(const std::string&, bool visible, const SkinRect& rect, QWidget* parent, UINT id) {
  Place(visible, rect, parent, id);
  return TRUE;
}

BOOL CRepeatButton::LoadBitmap(UINT resourceId) {
  QImage img = LoadResourceBitmap(resourceId);
  // Returning here keeps the strip loaded before.
  if (img.isNull()) return FALSE;
  SetStrip(img);
  return TRUE;
}

QImage CRepeatButton::CurrentFace() const {
  QImage img(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
  img.fill(Qt::black);
  if (m_bHasBitmap) {
    QPainter p(&img);
    // Frames lie side by side, each as wide as the button: at width 30, frame 2 starts at x = 60.
    p.drawImage(0, 0, m_strip.Image(), FaceFrame() * width(), 0, width(), height());
  }
  return img;
}

void CRepeatButton::paintEvent(QPaintEvent*) {
  if (!m_bHasBitmap) return;
  QPainter p(this);
  p.drawImage(0, 0, CurrentFace());
}
