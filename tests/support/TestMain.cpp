// Test entry point: a QApplication exists for every suite, so widget tests and
// queued events work; the platform is offscreen unless the caller chose one.
// The windows Qt draws itself (lists, menus, message boxes) look as in the
// program.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "ui/kit/AppLook.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  kit::InstallAppLook();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
