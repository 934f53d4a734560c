// Driving the TROZ display page's camera list as a user does: a cell's
// centre, a double click on it, typing into the editor it opened.
#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QtTest/QTest>
#include <string>

#include "config/wnd/troz/FrmTROZDisplay.h"

namespace troztest {

inline QPoint CellCentre(CEditListCtrl& list, int row, int column) {
  return list.visualRect(list.model()->index(row, column)).center();
}

// A click on the cell (making its row current), then a double click: the
// editor the list opened for it, or null.
inline QLineEdit* OpenEditor(CEditListCtrl& list, int row, int column) {
  const QPoint p = CellCentre(list, row, column);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, p);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, p);
  return qobject_cast<QLineEdit*>(list.Editor());
}

// Types over the name of a row (the editor opens with it selected) and
// presses Enter; false when no editor opened.
inline bool TypeName(CFrmTROZDisplay& page, int row, const std::string& typed) {
  QLineEdit* edit = OpenEditor(*page.List(), row, 2);
  if (!edit) return false;
  edit->selectAll();
  QTest::keyClicks(edit, QString::fromStdString(typed));
  QTest::keyClick(edit, Qt::Key_Return);
  // The list takes the text and closes the editor from its event queue.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return true;
}

// Replaces a line edit's text as typed keys.
inline void Retype(QLineEdit* edit, const std::string& typed) {
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, QString::fromStdString(typed));
}

}  // namespace troztest
