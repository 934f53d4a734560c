// What the motion-region windows share as windows (CMDWnd20, CMDWnd,
// CMDAreaWnd, CMDGridWnd): a transparent child laid over a camera's live
// picture that draws only its regions or cells, so the picture shows through;
// the live picture under it, handed over by the page; the frame of a region
// in its styles; the sizing cursors of the handles; and the mouse kept by the
// window while a drag lasts. The editing itself is plain C++
// (config/core/MDRegionModel.h).
#pragma once
#include <QPointer>
#include <QWidget>
#include <optional>

#include "config/wnd/LivePictureWnd.h"
#include "config/core/MDRegionModel.h"

class QPainter;

class CMDOverlayWnd : public QWidget {
 public:
  // The live picture under the window: a picture window of the same parent
  // that lies below all the parent's other children, as the page's own
  // painting would, and shows black until the first picture. PlacePicture
  // makes one at rect of the parent; SetPictureWnd takes one the page placed.
  CLivePictureWnd* PlacePicture(const QRect& rect);
  void SetPictureWnd(CLivePictureWnd* picture) { m_pPicture = picture; }
  CLivePictureWnd* PictureWnd() const { return m_pPicture; }
  // A live picture handed over (a null one: black until the next); the
  // window is drawn again over it.
  void ShowPicture(const QImage& picture);
  // The picture shown; null when none (also for no window).
  const QImage& Picture() const;
  static const QImage& PictureOf(const CMDOverlayWnd* wnd);

  // A region's frame: its outline and both diagonals. kNormal: 3-pixel red
  // outline, dotted diagonals; kCover (a frame under change): 5-pixel outline
  // and 3-pixel diagonals in a dark red; kCell and kCellCover: the same
  // colours with a 1-pixel outline one pixel inside the cell.
  enum class Frame { kNormal, kCover, kCell, kCellCover };
  static void DrawFrame(QPainter& p, const MDRect& r, Frame frame);

 protected:
  // trackMouse: the cursor follows the handles under the mouse.
  CMDOverlayWnd(QWidget* parent, bool trackMouse);

  // The sizing cursor of a corner or an edge; on the centre the cursor stays
  // as it is, or becomes centre where given; elsewhere the default cursor.
  void ShowHandleCursor(int handle, std::optional<Qt::CursorShape> centre = std::nullopt);
  // The window keeps the mouse from a grab to the button's release.
  void CaptureMouse();
  void ReleaseCapture();

 private:
  QPointer<CLivePictureWnd> m_pPicture;
  bool m_bCaptured = false;
};
