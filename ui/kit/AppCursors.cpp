/*
 * Hands out four shared cursors, built together at the first call, which needs a running
 * QApplication; the references stay valid until exit.
 */
#include "ui/kit/AppCursors.h"

namespace kit {

const QCursor& AppCursor(int id) {
  static const QCursor zoom(Qt::SizeHorCursor);
  static const QCursor pick(Qt::CrossCursor);
  static const QCursor hand(Qt::PointingHandCursor);
  static const QCursor arrow(Qt::ArrowCursor);
  switch (id) {
    case kCursorZoom:
      return zoom;
    case kCursorPick:
      return pick;
    case kCursorHand:
      return hand;
    default:
      return arrow;
  }
}

}  // namespace kit
