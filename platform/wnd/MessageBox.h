// Message boxes behind a replaceable handler, so tests can answer them.
//
// Called on the GUI thread, MessageBox runs the handler (by default a modal
// QMessageBox) and returns its answer. Called on any other thread it queues
// the box for the GUI thread and returns IDOK at once: a worker never waits
// for the user.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/WinTypes.h"

class QMessageBox;
class QWidget;

namespace plat {

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct MessageBoxRequest {
  std::string text;
  std::string caption;
  UINT flags = MB_OK;
  bool belowParent = false;  // shown under the parent's window, clear of it
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Installs a handler; an empty one restores the default.
void SetMessageBoxHandler(MessageBoxHandler handler);

int MessageBox(QWidget* parent, const std::string& text, const std::string& caption = std::string(),
               UINT flags = MB_OK);
// The same box placed under the parent's window (above it when the screen
// ends first), so that what the window shows stays in sight.
int MessageBoxBelow(QWidget* parent, const std::string& text, const std::string& caption = std::string(),
                    UINT flags = MB_OK);

// The box the default handler runs, built but not shown: its text, caption
// ("DVR Client" when none), icon and buttons come from the request.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const MessageBoxRequest& request);

}  // namespace plat
