// A check that window code runs on the thread its window lives on. A call
// from elsewhere is reported as a Qt warning, which tests turn into failures.
#pragma once
#include <QObject>
#include <QThread>
#include <QtGlobal>

inline void CheckWindowThread(const QObject* window, const char* where) {
  if (QThread::currentThread() != window->thread()) qWarning("%s: called off the window's thread", where);
}
