/*
 * Keeps the session's links to the layers above and delivers messages through them. Each helper
 * copies its atomic link once, so a link cleared after the test can't become null before the call.
 */
#include "session/ClientLinks.h"

#include <mutex>

#include "platform/DebugLog.h"
#include "platform/WindowMessage.h"

void CClientLinks::SetConnectDialog(ISessionMessageSink* dialog) {
  std::unique_lock<std::shared_mutex> lock(m_csConnectDialog);
  m_pConnectDialog = dialog;
}

void CClientLinks::PostToFrame(UINT msg, WPARAM wParam) const {
  IFrameLink* f = m_pFrame;
  plat::HWND hwnd = f ? f->MainHwnd() : 0;
  if (hwnd) plat::PostMessage(hwnd, msg, wParam, 0);
}

void CClientLinks::ShowKey(const char* key) const {
  if (IUserMessages* m = m_pMessages)
    m->ShowMessageKey(key);
  else
    DVR_LOG("Message %s (no window to show it)", key);
}

void CClientLinks::ShowText(const char* text) const {
  if (IUserMessages* m = m_pMessages) m->ShowText(text);
}

void CClientLinks::ForwardToConnectDialog(void* context, DWORD type, void* message) {
  IFrameLink* f = m_pFrame;
  if (f && f->ExitRequested()) return;
  // The shared lock is held during the call, which makes SetConnectDialog wait; OnSessionMessage
  // must therefore not call SetConnectDialog.
  std::shared_lock<std::shared_mutex> lock(m_csConnectDialog);
  if (m_pConnectDialog) m_pConnectDialog->OnSessionMessage(context, type, message);
}
