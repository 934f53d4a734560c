// The services of the layers above that the session reaches: the main
// window (FrameLink.h), the services its record handlers call
// (ServiceInterfaces.h), the user's message boxes and the connect flow's share
// of the session messages. The window and media layers plug themselves in
// here; an empty link means "nobody there" and is skipped.
//
// Threads: set links on the GUI thread before the session can come up, or
// clear them after it went down. Reading them and the helpers below is safe
// from any thread; clearing the connect flow waits until no message is
// being handed to the old one.
#pragma once
#include <atomic>
#include <shared_mutex>

#include "platform/WinTypes.h"
#include "session/FrameLink.h"
#include "session/ServiceInterfaces.h"

class CClientLinks {
 public:
  void SetFrameLink(IFrameLink* frame) { m_pFrame = frame; }
  IFrameLink* Frame() const { return m_pFrame; }
  void SetFrameDecoder(IFrameDecoder* p) { m_pDecoder = p; }
  IFrameDecoder* Decoder() const { return m_pDecoder; }
  void SetSearchViews(ISearchViews* p) { m_pSearchViews = p; }
  ISearchViews* SearchViews() const { return m_pSearchViews; }
  void SetRemoteBackupDialog(IRemoteBackupDialog* p) { m_pBackupDialog = p; }
  IRemoteBackupDialog* BackupDialog() const { return m_pBackupDialog; }
  void SetUploadView(IConfigUploadView* p) { m_pUploadView = p; }
  IConfigUploadView* UploadView() const { return m_pUploadView; }
  void SetPanTiltPanels(IPanTiltPanels* p) { m_pPanTilt = p; }
  IPanTiltPanels* PanTilt() const { return m_pPanTilt; }
  void SetAudioLink(IAudioLink* p) { m_pAudio = p; }
  IAudioLink* Audio() const { return m_pAudio; }
  void SetMp4LiveLink(IMp4LiveLink* p) { m_pMp4Live = p; }
  IMp4LiveLink* Mp4Live() const { return m_pMp4Live; }
  void SetMp4SearchLink(IMp4SearchLink* p) { m_pMp4Search = p; }
  IMp4SearchLink* Mp4Search() const { return m_pMp4Search; }
  void SetUserMessages(IUserMessages* p) { m_pMessages = p; }
  IUserMessages* Messages() const { return m_pMessages; }
  // The connect flow (session/ConnectFlow.h) that gets its share of the
  // session messages (its OnSessionMessage must not wait for the GUI thread).
  void SetConnectDialog(ISessionMessageSink* dialog);

  // Posts a message to the main window, when there is one.
  void PostToFrame(UINT msg, WPARAM wParam) const;
  // The language file's text of key in section MESSAGE, or a log line
  // without a window to show it.
  void ShowKey(const char* key) const;
  // A text that is not in the language file.
  void ShowText(const char* text) const;
  // Hands a session message to the connect flow, unless the user asked to
  // leave the program.
  void ForwardToConnectDialog(void* context, DWORD type, void* message);

 private:
  std::atomic<IFrameLink*> m_pFrame{nullptr};
  std::atomic<IFrameDecoder*> m_pDecoder{nullptr};
  std::atomic<ISearchViews*> m_pSearchViews{nullptr};
  std::atomic<IRemoteBackupDialog*> m_pBackupDialog{nullptr};
  std::atomic<IConfigUploadView*> m_pUploadView{nullptr};
  std::atomic<IPanTiltPanels*> m_pPanTilt{nullptr};
  std::atomic<IAudioLink*> m_pAudio{nullptr};
  std::atomic<IMp4LiveLink*> m_pMp4Live{nullptr};
  std::atomic<IMp4SearchLink*> m_pMp4Search{nullptr};
  std::atomic<IUserMessages*> m_pMessages{nullptr};
  std::shared_mutex m_csConnectDialog;
  ISessionMessageSink* m_pConnectDialog = nullptr;
};
