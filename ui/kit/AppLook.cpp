/*
 * Gives combo box lists, menus and message boxes one dark look through the application-wide style
 * sheet. The rules are one constant string, and InstallAppLook appends it to whatever sheet the
 * application already has.
 */
#include "ui/kit/AppLook.h"

#include <QApplication>
#include <QString>

namespace kit {

// The adjacent literals join into one string with nothing between them, so a declaration that
// continues on the next piece needs its semicolon before the break.
const char* AppLookStyleSheet() {
  return
      // Popup lists of combo boxes: every row light on dark, the current one
      // in the accent colour.
      "QComboBox QAbstractItemView { background: #20252c; color: #e8ecf1; border: 1px solid #4a5562;"
      "  selection-background-color: #3d6f9e; selection-color: #ffffff; outline: none;"
      "  font: 9pt 'DejaVu Sans'; }"
      "QComboBox QAbstractItemView::item { min-height: 20px; padding: 0px 6px; color: #e8ecf1;"
      "  background: #20252c; }"
      "QComboBox QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:hover {"
      "  background: #3d6f9e; color: #ffffff; }"
      "QComboBox QAbstractItemView::item:disabled { color: #8a94a0; }"
      // Context menus.
      "QMenu { background: #20252c; color: #e8ecf1; border: 1px solid #4a5562; padding: 3px 0px;"
      "  font: 9pt 'DejaVu Sans'; }"
      "QMenu::item { padding: 4px 24px 4px 14px; background: transparent; color: #e8ecf1; }"
      "QMenu::item:selected { background: #3d6f9e; color: #ffffff; }"
      "QMenu::item:disabled { color: #8a94a0; }"
      "QMenu::separator { height: 1px; background: #4a5562; margin: 3px 6px; }"
      // Message boxes.
      "QMessageBox { background: #1f252e; }"
      "QMessageBox QLabel { color: #e6eaef; font: 9pt 'DejaVu Sans'; }"
      "QMessageBox QPushButton { background: #2c3440; color: #e6eaef; border: 1px solid #4a5562;"
      "  border-radius: 3px; padding: 4px 16px; min-width: 60px; font: bold 9pt 'DejaVu Sans'; }"
      "QMessageBox QPushButton:hover, QMessageBox QPushButton:focus { border-color: #2f8fe8; }"
      "QMessageBox QPushButton:pressed { background: #2f8fe8; }";
}

void InstallAppLook() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  // Without a QApplication, or with only a QCoreApplication, there is no style sheet to set.
  if (!app) return;
  const QString rules = QString::fromLatin1(AppLookStyleSheet());
  QString sheet = app->styleSheet();
  // Makes a second call harmless: the rules are already in the sheet and are not added twice.
  if (sheet.contains(rules)) return;
  if (!sheet.isEmpty()) sheet += '\n';
  // The existing sheet is kept and these rules go last, so they win over earlier ones of equal
  // specificity.
  app->setStyleSheet(sheet + rules);
}

}  // namespace kit
