// Recording stand-ins of what the main window gives the session: the frame
// link with its message handle, the user's message boxes and the
// configuration page bar.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/WindowMessage.h"
#include "session/FrameLink.h"
#include "session/ServiceInterfaces.h"

namespace testsim {

struct Posted {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// The main frame as far as the session posts to it: every message that
// arrives, in order (GUI thread only).
class RecordingFrame : public IFrameLink, public plat::MessageTarget {
 public:
  RecordingFrame() : port_(this) {}
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  plat::HWND MainHwnd() const override { return port_.hwnd(); }
  void SetWaitingForRecordMap() override {}

  // The first message msg, or null.
  const Posted* Find(UINT msg) const;
  bool Got(UINT msg) const { return Find(msg) != nullptr; }
  bool Got(UINT msg, WPARAM wParam) const;

  std::vector<Posted> posted;

 private:
  plat::MessagePort port_;
};

// The message boxes the session asks for: language keys as "key:<key>",
// other texts as they are (any thread).
struct RecordingMessages : IUserMessages {
  void ShowMessageKey(const char* key) override;
  void ShowText(const char* text) override;

  std::mutex mu;
  std::vector<std::string> texts;
};

// The window side of a configuration upload, counting what it is told.
struct RecordingUploadView : IConfigUploadView {
  void AbortUpload() override { ++aborted; }
  void StepUploadProgress() override { ++steps; }
  void EndUpload() override { ++ended; }

  std::atomic<int> aborted{0}, steps{0}, ended{0};
};

}  // namespace testsim
