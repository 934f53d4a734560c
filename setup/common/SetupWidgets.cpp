/*
 * Draws the setup programs' pictures in code, so no image files are needed, and supplies their
 * dialogs' font and About entry. Pixmaps need a running QGuiApplication, so the picture functions
 * can't be called before it exists.
 */
#include "setup/common/SetupWidgets.h"

#include <QAction>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "platform/wnd/MessageBox.h"

namespace setup {

QIcon ProgramIcon() {
  QPixmap pm(32, 32);
  // A new pixmap holds undefined pixels until it is filled.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x20, 0x30, 0x48), 2));
  p.setBrush(QColor(0x2F, 0x8F, 0xE8));
  p.drawRoundedRect(QRectF(3, 6, 26, 20), 3, 3);
  p.setBrush(QColor(0xE6, 0xEA, 0xEF));
  p.drawEllipse(QPointF(16, 16), 6, 6);
  p.setBrush(QColor(0x20, 0x30, 0x48));
  p.drawEllipse(QPointF(16, 16), 2.5, 2.5);
  return QIcon(pm);
}

QPixmap CheckMarkPixmap() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath tick;
  tick.moveTo(7, 17);
  tick.lineTo(13, 23);
  tick.lineTo(25, 9);
  p.setPen(QPen(QColor(0x1E, 0x8C, 0x3A), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(tick);
  return pm;
}

QFont DialogFont() {
  QFont f("DejaVu Sans");
  // A size in pixels doesn't follow the screen's DPI, unlike one in points.
  f.setPixelSize(12);
  return f;
}

void AddAboutEntry(QWidget* dialog, const QString& program) {
  auto* about = new QAction(QString("&About %1...").arg(program), dialog);
  about->setObjectName("about");
  // The dialog as context object ends the connection when it is destroyed, so the captured pointer
  // can't outlive it.
  QObject::connect(about, &QAction::triggered, dialog, [dialog, program] {
    plat::MessageBox(dialog, program.toStdString() + " Version 1.0", "About " + program.toStdString(),
                     plat::MB_OK | plat::MB_ICONINFORMATION);
  });
  dialog->addAction(about);
  // With this policy Qt builds the context menu from the widget's own actions, hence addAction
  // before.
  dialog->setContextMenuPolicy(Qt::ActionsContextMenu);
}

}  // namespace setup
