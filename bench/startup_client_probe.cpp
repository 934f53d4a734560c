// The client's start-up as the bench runs it: every message box is answered
// OK at once, as a user would (a machine without sound shows one before the
// main window), so that the time is the program's own.
#include <QCoreApplication>

#include "platform/wnd/MessageBox.h"

namespace {

void AnswerMessageBoxes() {
  plat::SetMessageBoxHandler([](const plat::MessageBoxRequest&) { return plat::IDOK; });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(AnswerMessageBoxes)
