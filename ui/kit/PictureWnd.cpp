/*
 * Shows one picture through a back buffer. LoadPicture, Scroll and a resize all end in
 * DrawPicture, which redraws m_back from m_picture at the scroll offsets and asks for a repaint;
 * paintEvent then only copies or stretches that buffer. Create gives just a grey buffer, so a
 * picture appears after LoadPicture.
 */
#include "ui/kit/PictureWnd.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "ui/kit/KitWnd.h"

namespace {

const QColor kGrey(128, 128, 128);

// A file named .bmp is read by Qt's own bitmap reader alone: the automatic
// detection would load every image format plug-in first. Anything that
// reader does not take goes through the detection as before.
QImage ReadPicture(const QString& path) {
  if (path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) {
    QImageReader bmp(path, "bmp");
    // Without this the reader could still probe other formats in spite of the one named above.
    bmp.setAutoDetectImageFormat(false);
    QImage img;
    if (bmp.read(&img)) return img;
  }
  return QImage(path);
}

}  // namespace

CPictureWnd::CPictureWnd(QWidget* parent) : plat::CWnd(parent) {}

BOOL CPictureWnd::Create(bool visible, const SkinRect& rect, QWidget* parent) {
  kit::PlaceChild(this, parent, rect, visible);
  m_back = QImage(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
  m_back.fill(kGrey);
  return TRUE;
}

BOOL CPictureWnd::LoadPicture(const std::string& path) {
  // The old picture is dropped first, so a failed load shows the message and not the previous
  // picture.
  m_picture = QImage();
  const std::string p = plat::ResolveCaseInsensitive(plat::NormalizeSeparators(path));
  const QImage img = ReadPicture(QString::fromStdString(p));
  if (!img.isNull()) m_picture = img.convertToFormat(QImage::Format_RGB32);
  m_nScrollX = m_nScrollY = 0;
  DrawPicture();
  return m_picture.isNull() ? FALSE : TRUE;
}

void CPictureWnd::DrawPicture() {
  // At least 1x1, because a QImage with a zero side is null and cannot be painted on.
  if (m_back.size() != QSize(qMax(1, width()), qMax(1, height())))
    m_back = QImage(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
  m_back.fill(kGrey);
  QPainter p(&m_back);
  if (!m_picture.isNull()) {
    p.drawImage(-m_nScrollX, -m_nScrollY, m_picture);
  } else {
    QFont f("DejaVu Sans");
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(0, QFontMetrics(f).ascent(), "File not found.");
  }
  update();
}

void CPictureWnd::Scroll(bool horizontal, int code, int pos) {
  int& off = horizontal ? m_nScrollX : m_nScrollY;
  const int picture = horizontal ? m_picture.width() : m_picture.height();
  const int client = horizontal ? width() : height();
  switch (code) {
    case 0:  // line up / left
    case 6:  // to the start
      off -= 1;
      break;
    case 1:  // line down / right
    case 7:  // to the end
      off += 1;
      break;
    case 2:
      off -= 20;
      break;
    case 3:
      off += 20;
      break;
    case 4:
    case 5:
      off = pos;
      break;
    default:
      return;
  }
  // Keeps the view inside the picture: 500 pixels in a 300 pixel window allow offsets 0 to 200, so
  // a page step from 190 ends at 200. A picture smaller than the window stays at 0.
  off = qBound(0, off, qMax(0, picture - client));
  DrawPicture();
}

void CPictureWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (m_picture.isNull()) {
    p.drawImage(0, 0, m_back);
    return;
  }
  // The picture's area of the back buffer, stretched onto the client area.
  const QRect src(0, 0, qMin(m_back.width(), m_picture.width()), qMin(m_back.height(), m_picture.height()));
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // A 100x50 picture in a 200x100 window is doubled in size; one larger than the window fills the
  // buffer and is drawn unscaled.
  p.drawImage(rect(), m_back, src);
}

void CPictureWnd::mousePressEvent(QMouseEvent* e) {
  if (m_bVersionBox && e->button() == Qt::LeftButton) {
    const std::string ver =
        plat::ReadProfileString("PLOX", "VER", "Unknown", plat::JoinPath(plat::ProgramFolder(), "verInfo.ini"))
            .substr(0, 255);
    plat::MessageBox(this, " Backup Viewer Version " + ver, "Version Info", plat::MB_ICONINFORMATION);
  }
  plat::CWnd::mousePressEvent(e);
}

void CPictureWnd::resizeEvent(QResizeEvent* e) {
  plat::CWnd::resizeEvent(e);
  DrawPicture();
}
