// Answers the modal dialogs that open while a test waits: each handler takes
// the next modal dialog of its type; one that nobody answers is closed and
// fails the test.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class ModalDriver {
 public:
  ModalDriver() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
  }
  template <class T>
  void On(std::function<void(T*)> fn) {
    handlers_.push_back([fn](QWidget* w) {
      T* t = dynamic_cast<T*>(w);
      if (!t) return false;
      fn(t);
      return true;
    });
  }
  std::vector<std::string> seen;  // class names of modal dialogs met

 private:
  void Tick() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
      waited_ = 0;
      return;
    }
    if (w == last_) return;
    if (!handlers_.empty() && handlers_.front()(w)) {
      seen.push_back(w->metaObject()->className());
      last_ = w;
      handlers_.pop_front();
      waited_ = 0;
      return;
    }
    // A modal dialog nobody answers would hang the test: it is closed.
    if (++waited_ > 500) {
      ADD_FAILURE() << "unexpected modal dialog " << w->metaObject()->className();
      seen.push_back(w->metaObject()->className());
      last_ = w;
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      waited_ = 0;
    }
  }
  QTimer timer_;
  std::deque<std::function<bool(QWidget*)>> handlers_;
  QPointer<QWidget> last_;
  int waited_ = 0;
};
