/*
 * Appends each posted message and each requested text to a list in arrival order, for tests to
 * search afterwards; only the texts are guarded by a lock.
 */
#include "support/sim/SessionRecorders.h"

namespace testsim {

LRESULT RecordingFrame::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  posted.push_back({msg, wParam, lParam});
  return 0;
}

// The result points into posted; a later message or a clear invalidates it.
const Posted* RecordingFrame::Find(UINT msg) const {
  for (const Posted& p : posted)
    if (p.msg == msg) return &p;
  return nullptr;
}

bool RecordingFrame::Got(UINT msg, WPARAM wParam) const {
  for (const Posted& p : posted)
    if (p.msg == msg && p.wParam == wParam) return true;
  return false;
}

void RecordingMessages::ShowMessageKey(const char* key) {
  std::lock_guard<std::mutex> lock(mu);
  texts.push_back(std::string("key:") + key);
}

void RecordingMessages::ShowText(const char* text) {
  std::lock_guard<std::mutex> lock(mu);
  texts.push_back(text);
}

}  // namespace testsim
