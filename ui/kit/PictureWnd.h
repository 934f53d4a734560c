// A window that shows one picture file (the logo picture); a click can show
// the version of the companion backup viewer.
#pragma once
#include <QImage>
#include <string>

#include "platform/wnd/Wnd.h"
#include "ui/kit/SkinTypes.h"

class CPictureWnd : public plat::CWnd {
  Q_OBJECT
  Q_DISABLE_COPY(CPictureWnd)
 public:
  explicit CPictureWnd(QWidget* parent = nullptr);

  BOOL Create(bool visible, const SkinRect& rect, QWidget* parent);
  // Loads a BMP file and shows it; "File not found." when it cannot be read.
  BOOL LoadPicture(const std::string& path);
  // Scroll-bar actions (SB_LINEUP 0 ... SB_ENDSCROLL 8) on one axis.
  void Scroll(bool horizontal, int code, int pos);

  QImage BackBuffer() const { return m_back; }
  bool HasPicture() const { return !m_picture.isNull(); }
  int ScrollX() const { return m_nScrollX; }
  int ScrollY() const { return m_nScrollY; }

  int m_bVersionBox = 0;  // set by the skin

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void DrawPicture();

  QImage m_picture;
  QImage m_back;
  int m_nScrollX = 0;
  int m_nScrollY = 0;
};
