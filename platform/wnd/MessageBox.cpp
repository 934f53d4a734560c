/*
 * Shows a message box and turns the button pressed into an ID code. MessageBox and MessageBoxBelow
 * pack their arguments into a request, and on the GUI thread RunBox gives it to the installed
 * handler or else to DefaultBox, which builds the box with MakeMessageBox and blocks in exec. The
 * handler is shared state guarded by a mutex.
 */
#include "platform/wnd/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QScreen>
#include <QThread>
#include <mutex>

namespace plat {
namespace {

std::mutex g_mu;
MessageBoxHandler g_handler;

// Moves a shown box under the parent's window, or above it when the screen
// ends first.
void PlaceBelow(QMessageBox& box, QWidget* parent) {
  const QRect owner = parent->window()->frameGeometry();
  const QRect own = box.frameGeometry();
  // QRect::bottom is the last row inside the rectangle, so + 9 leaves 8 rows free. With an owner
  // at rows 400 to 899, a 200 high box gets top 908 and bottom 1107; on a screen ending at 1079 it
  // moves to top 400 - 9 - 200 = 191.
  QRect place(QPoint(owner.center().x() - own.width() / 2, owner.bottom() + 9), own.size());
  if (const QScreen* screen = parent->window()->screen()) {
    const QRect area = screen->availableGeometry();
    if (place.bottom() > area.bottom()) place.moveTop(owner.top() - 9 - own.height());
    // The qMax keeps the upper bound from falling below the lower one when the box is wider than
    // the screen; its left edge then stays in sight.
    place.moveLeft(qBound(area.left(), place.left(), qMax(area.left(), area.right() + 1 - own.width())));
  }
  box.move(place.topLeft());
}

int DefaultBox(QWidget* parent, const MessageBoxRequest& req) {
  std::unique_ptr<QMessageBox> box = MakeMessageBox(parent, req);
  if (req.belowParent && parent) {
    // The frame size that PlaceBelow measures is only known once the box is shown, and exec
    // blocks, so showing and placing come first.
    box->show();
    PlaceBelow(*box, parent);
  }
  switch (box->exec()) {
    case QMessageBox::Cancel:
      return IDCANCEL;
    case QMessageBox::Yes:
      return IDYES;
    case QMessageBox::No:
      return IDNO;
    default:
      return IDOK;
  }
}

int RunBox(QWidget* parent, const MessageBoxRequest& req) {
  MessageBoxHandler handler;
  {
    // Only the copy is made under the lock. The handler runs after it is released, so it may
    // itself call SetMessageBoxHandler without deadlock.
    std::lock_guard<std::mutex> lock(g_mu);
    handler = g_handler;
  }
  if (handler) return handler(req);
  return DefaultBox(parent, req);
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const MessageBoxRequest& req) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setText(QString::fromStdString(req.text));
  box->setWindowTitle(QString::fromStdString(req.caption.empty() ? "DVR Client" : req.caption));
  // The icon is a value in the second hex digit, the buttons one in the lowest: 0x24 gives the
  // question icon with Yes and No.
  switch (req.flags & 0xF0) {
    case MB_ICONSTOP:
      box->setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box->setIcon(QMessageBox::Question);
      break;
    case MB_ICONEXCLAMATION:
      box->setIcon(QMessageBox::Warning);
      break;
    case MB_ICONINFORMATION:
      box->setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  switch (req.flags & 0xF) {
    case MB_OKCANCEL:
      box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case MB_YESNO:
      box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    default:
      box->setStandardButtons(QMessageBox::Ok);
      break;
  }
  return box;
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_handler = std::move(handler);
}

int MessageBoxBelow(QWidget* parent, const std::string& text, const std::string& caption, UINT flags) {
  MessageBoxRequest req{text, caption, flags, true};
  QCoreApplication* app = QCoreApplication::instance();
  // Off the GUI thread the placement is given up, since the queued box has no parent to be placed
  // under.
  if (!app || QThread::currentThread() != app->thread()) return MessageBox(parent, text, caption, flags);
  return RunBox(parent, req);
}

int MessageBox(QWidget* parent, const std::string& text, const std::string& caption, UINT flags) {
  MessageBoxRequest req{text, caption, flags};
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return IDOK;
  if (QThread::currentThread() == app->thread()) return RunBox(parent, req);
  // The parent may not be touched from this thread: the queued box has none.
  QMetaObject::invokeMethod(
      app, [req]() { RunBox(nullptr, req); }, Qt::QueuedConnection);
  // This is not the user's answer: a worker that asks a Yes/No question gets neither IDYES nor
  // IDNO.
  return IDOK;
}

}  // namespace plat
