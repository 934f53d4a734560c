/*
 * Gives a dialog its dark palette, font and button style.
 */
#include "ui/frame/DlgStyle.h"

#include <QFont>
#include <QPalette>

namespace framestyle {

// Children inherit the palette and font, so controls may be created after this call.
void ApplyDialogLook(QWidget* w) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, QColor(0x1F, 0x25, 0x2E));
  pal.setColor(QPalette::WindowText, QColor(0xE6, 0xEA, 0xEF));
  pal.setColor(QPalette::Button, QColor(0x2C, 0x34, 0x40));
  pal.setColor(QPalette::ButtonText, QColor(0xE6, 0xEA, 0xEF));
  pal.setColor(QPalette::Highlight, QColor(0x2F, 0x8F, 0xE8));
  w->setPalette(pal);
  w->setAutoFillBackground(true);
  QFont f("DejaVu Sans");
  f.setPixelSize(12);
  w->setFont(f);
  // Replaces the widget's existing style sheet, so a caller's own rules have to be appended
  // afterwards. The sheet styles push buttons; the palette covers the rest.
  w->setStyleSheet(
      "QPushButton { background: #2C3440; color: #E6EAEF; border: 1px solid #44505F; border-radius: 3px;"
      " padding: 4px 18px; font-weight: bold; }"
      "QPushButton:hover { background: #35404E; }"
      "QPushButton:pressed { background: #2F8FE8; }");
}

}  // namespace framestyle
