// Pictures and the About entry shared by the dialogs of the setup programs.
#pragma once
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QWidget;

namespace setup {

// The programs' icon (icon 128).
QIcon ProgramIcon();
// The check mark of a finished step (icon 129), 32 x 32.
QPixmap CheckMarkPixmap();
// The dialogs' font.
QFont DialogFont();

// The About entry of a dialog's window menu (command 0x10): here the dialog's
// context menu, opening the About box of the program.
void AddAboutEntry(QWidget* dialog, const QString& program);

}  // namespace setup
