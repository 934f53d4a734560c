// Moving a frameless dialog by its caption strip: a left press in the top
// rows starts the drag, the window follows the mouse, and a release or a
// resize ends it.
#pragma once
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

class CaptionDrag {
 public:
  explicit CaptionDrag(int captionHeight) : m_nCaptionHeight(captionHeight) {}

  // True when the press started a drag (the dialog takes the event).
  bool Press(QWidget* window, const QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || e->position().y() >= m_nCaptionHeight) return false;
    m_bDragging = true;
    m_Offset = e->globalPosition().toPoint() - window->frameGeometry().topLeft();
    return true;
  }
  // True when the window followed the mouse.
  bool Move(QWidget* window, const QMouseEvent* e) const {
    if (!m_bDragging) return false;
    window->move(e->globalPosition().toPoint() - m_Offset);
    return true;
  }
  void End() { m_bDragging = false; }

 private:
  int m_nCaptionHeight;
  bool m_bDragging = false;
  QPoint m_Offset;
};
