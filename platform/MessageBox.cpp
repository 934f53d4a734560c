/*
 * Shows Windows-style message boxes through Qt and gives back Windows button ids. On the
 * application's thread, RunBox asks the installed handler or, without one, shows the box built by
 * MakeMessageBox and waits for the answer; a call from another thread only queues the box. The
 * handler is shared between threads and guarded by g_mu.
 */
#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <mutex>

namespace plat {
namespace {

std::mutex g_mu;
MessageBoxHandler g_handler;

int DefaultBox(QWidget* parent, const MessageBoxRequest& req) {
  std::unique_ptr<QMessageBox> box = MakeMessageBox(parent, req);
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
    // The handler is copied under the lock and called after its release, so a handler may itself
    // call MessageBox or SetMessageBoxHandler without a deadlock.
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
  // Bits 4 to 7 choose the icon and the low four bits the buttons: flags of 0x24 give 0x20 here
  // and 0x4 below.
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

int MessageBox(QWidget* parent, const std::string& text, const std::string& caption, UINT flags) {
  MessageBoxRequest req{text, caption, flags};
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application no box can be shown, and the handler is not asked either.
  if (!app) return IDOK;
  if (QThread::currentThread() == app->thread()) return RunBox(parent, req);
  // The parent may not be touched from this thread: the queued box has none.
  QMetaObject::invokeMethod(
      app, [req]() { RunBox(nullptr, req); }, Qt::QueuedConnection);
  // The queued box is not answered yet, so this IDOK says nothing about the user's choice; a
  // caller that needs the answer must be on the application's thread.
  return IDOK;
}

}  // namespace plat
