// The client's application object: owns the session with the DVR server and
// everything that lives as long as the program, runs start-up and shut-down,
// and carries the protocol's senders and the paced request queue.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "platform/ByteIO.h"
#include "platform/DirectPlay8.h"
#include "platform/SingleInstance.h"
#include "platform/WinTypes.h"
#include "protocol/DvrTypes.h"
#include "protocol/QueuedRequest.h"
#include "protocol/RecordCodes.h"
#include "protocol/TrozConfigRecord.h"
#include "session/AppVideoLinks.h"
#include "session/IpServerClient.h"
#include "session/ServerInfo.h"
#include "session/SessionLinks.h"
#include "session/WaitUserGradeThread.h"

class IFrameLink;

// Window messages the session posts to the main frame.
constexpr UINT WM_SERVER_DISCONNECT = 0x785;
constexpr UINT WM_SERVER_CONFIG_CHANGED = 0x786;
constexpr UINT WM_SERVER_RESULT = 0x787;
constexpr UINT WM_WAIT_USER_GRADE = 0x789;
constexpr UINT WM_USER_GRADE_RESULT = 0x78A;
constexpr UINT WM_SESSION_TERMINATED = 0x78B;
constexpr UINT WM_SESSION_LOST = 0x78C;
constexpr UINT WM_BACKUP_RESULT = 0x590;

// {8238679F-D7FF-4B9A-A25D-2E224AEF08E9}
constexpr GUID DVR_APP_GUID = {0x8238679F, 0xD7FF, 0x4B9A, {0xA2, 0x5D, 0x2E, 0x22, 0x4A, 0xEF, 0x08, 0xE9}};

class CDvrClientApp {
 public:
  static constexpr size_t kFrameBufferSize = 403200;
  static constexpr int kChannels = 16;

  // What start-up needs from the program around it.
  struct Startup {
    std::string currentDir;   // the data folder
    std::string exePath;      // the executable's path
    std::string commandLine;  // everything after the program's name
    // Creates the main window; false ends start-up.
    std::function<bool(CDvrClientApp&)> createMainWindow;
    std::function<void()> showMainWindow;
  };

  CDvrClientApp();
  ~CDvrClientApp();
  CDvrClientApp(const CDvrClientApp&) = delete;
  CDvrClientApp& operator=(const CDvrClientApp&) = delete;

  // The one application object of the process (the latest constructed).
  static CDvrClientApp* Get();

  BOOL InitInstance(const Startup& startup);
  int ExitInstance();

  // ---- the session object ----
  // Creates the session object through the factory (the real transport when
  // none is set) and initialises it with the message callback. Failure leaves
  // no session object.
  HRESULT CreateSession();
  // Ends the session: marks it down, closes and drops the object, creates a
  // fresh one ready for the next connect.
  void CloseAndRecreateSession();
  plat::dp::ClientPtr Session() const;
  using SessionFactory = std::function<plat::dp::ClientPtr()>;
  static void SetSessionFactory(SessionFactory factory);
  // The message callback of the session object (runs on the transport's
  // threads): session lost and terminated go to the main frame, received
  // records to DispatchPacket while the session is up, and every message not
  // dropped to the connect dialog.
  HRESULT DirectPlayMessageHandler(void* context, DWORD type, void* message);
  // Hands one received record to its handler by its first byte. Records are
  // read with their size known; short, oversized or out-of-range ones are
  // dropped with a log line.
  void DispatchPacket(const BYTE* data, size_t size);
  // Posts WM_SERVER_DISCONNECT with wParam to the main frame.
  void PostServerDisconnect(WPARAM wParam);
  // Guaranteed send of a prepared record; nothing without a session object.
  void SendPacket(const uint8_t* data, size_t length);
  void SendPacket(const std::vector<uint8_t>& record) { SendPacket(record.data(), record.size()); }

  // ---- client records ----
  void SendSessionStart();
  void RequestConfigFile(uint16_t fileIndex);
  void RequestUserGrade(uint32_t grade);
  void SendAudioSelect(uint8_t channel, uint8_t value);
  void SendAudioStop(uint8_t value);
  void OpenSearch(int a, int b);
  void RequestMonthMap(int a, int b, uint16_t searchId, uint16_t year, uint16_t month);
  void RequestDayMap(int a, int b, uint16_t searchId, uint32_t camera, uint16_t year, uint16_t month, uint16_t day);
  void SendSearchCancel(int a, int b, uint16_t searchId, uint32_t camera, uint16_t year, uint16_t month, uint16_t day);
  void OpenSearchKW(int a, int b, uint16_t value);
  void RequestCameraDayMaps(int a, int b, uint16_t searchId, int unused, uint16_t year, uint16_t month, uint16_t day);
  void RequestMp4Gop(int a, int b, uint16_t searchId, uint8_t direction, uint16_t channel, uint8_t speed, uint8_t flag);
  void SendPtzCommand(uint8_t camera, uint8_t command, uint8_t parameter, uint8_t extra);
  void SendPtzExit(uint8_t camera);
  void SendLiveColor(uint8_t camera, uint32_t item, uint32_t value);
  void SendAlarmOutputOff(uint8_t output, uint32_t value);
  void SendConfigData(uint8_t subCode, uint16_t fileCode, uint32_t n, const uint8_t* data);
  void RequestBackupInfo();
  void SendBackupRange(const SYSTEMTIME& from, const SYSTEMTIME& to);
  void SendBackupStart();
  void SendBackupCancel();
  void RequestMp4Live(uint8_t channel);
  void SelectMp4LiveChannel(int channel);

  // ---- paced request queue ----
  void RequestLiveVideo(uint8_t channel);
  void QueuePlaybackRequest(int a, int b, uint16_t searchId, int mode, uint32_t cameraMask, uint8_t speed,
                            uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute);
  // Sends the queue's head record; the main frame calls it every 10 ms.
  void SendQueuedRequest();
  size_t QueuedCount() const;
  // Modem rotation: a live frame arrived (set by every live frame; 1 at start
  // and after every disconnect).
  void SetLiveFrameArrived(bool arrived) { m_bLiveFrameArrived = arrived; }
  bool LiveFrameArrived() const { return m_bLiveFrameArrived; }
  // Modem rotation back to its start: no channel wanted, rotation index 0, a
  // live frame counts as arrived.
  void ResetModemLiveState();
  // Modem rotation: drops the wanted marks of the channels not in keepMask
  // (bit c = channel c).
  void ClearLiveWanted(uint32_t keepMask);

  // The main window, as the session sees it (null before it exists).
  void SetFrameLink(IFrameLink* frame) { m_pFrame = frame; }
  IFrameLink* FrameLink() const { return m_pFrame; }

  // Services of other layers that the record handlers call (null: none).
  // Set them on the GUI thread before the session can come up, or clear them
  // after it went down.
  void SetFrameDecoder(IFrameDecoder* p) { m_pDecoder = p; }
  void SetSearchViews(ISearchViews* p) { m_pSearchViews = p; }
  void SetRemoteBackupDialog(IRemoteBackupDialog* p) { m_pBackupDialog = p; }
  void SetConfigPageBar(IConfigPageBar* p) { m_pPageBar = p; }
  void SetPanTiltPanels(IPanTiltPanels* p) { m_pPanTilt = p; }
  void SetAudioLink(IAudioLink* p) { m_pAudio = p; }
  void SetMp4LiveLink(IMp4LiveLink* p) { m_pMp4Live = p; }
  void SetMp4SearchLink(IMp4SearchLink* p) { m_pMp4Search = p; }
  void SetUserMessages(IUserMessages* p) { m_pMessages = p; }
  // The connect dialog that gets its share of the session messages. Clearing
  // it waits until no message is being handed to the old one, so the dialog
  // may be deleted right after (its OnSessionMessage must not wait for the
  // GUI thread).
  void SetConnectDialog(ISessionMessageSink* dialog);

  // ---- configuration download and upload (ConfigTransfer.cpp) ----
  // The TROZ record of model type 3, 7 or 8 last received, or null. The
  // record stays valid until a download brings the next one of its type; the
  // TROZ pages edit it in place.
  TROZConfigRecord* TrozRecord(int type) const;
  // Index byte of the last record stored for the type (the upload's code word).
  uint8_t TrozRecordIndex(int type) const;
  // Replaces the record of its type (download; tests).
  void StoreTrozRecord(std::unique_ptr<TROZConfigRecord> record, uint8_t index);
  // Reads the downloaded configuration of the connected server (its type, the
  // data folder, its TROZ record) into m_ServerInfo. GUI thread.
  int LoadServerInfo();

  // ---- user-grade wait ----
  // Asks the server for a grade with a wait thread that posts
  // WM_USER_GRADE_RESULT to the main frame (5 s, no limit on a modem
  // session). False (nothing sent) while another wait exists.
  bool StartUserGradeWait(uint32_t grade);
  // The main frame's WM_USER_GRADE_RESULT handler ends the wait.
  void EndUserGradeWait();

  // ---- members other parts use ----
  CServerInfo m_ServerInfo;
  std::unique_ptr<uint8_t[]> m_pFrameBuffer;
  std::atomic<bool> m_bDecoding{false};
  std::atomic<int> m_bSessionUp{0};
  std::atomic<uint32_t> m_nConfigFileIndex{0};
  std::atomic<uint32_t> m_nConfigFileCount{0};
  std::string m_strExeName = "DVR Client";
  std::string m_strAppName = "DVR Client";
  std::atomic<uint8_t> m_nServerType{0};
  std::atomic<int> m_nUserGrade{kGradeUnanswered};
  DWORD m_nVendor = 0;
  BOOL m_bDebugMode = 0;
  std::atomic<uint16_t> m_nSearchId{16};
  std::atomic<int> m_bModem{0};
  std::atomic<int> m_nPendingLive[kChannels] = {};
  std::string m_szDataFolder;
  std::string m_strCommandLine;  // after start-up: a server address, or empty
  std::atomic<uint8_t> m_nServerInfoByte1{0}, m_nServerVersionHi{0}, m_nServerVersionLo{0};
  std::atomic<int> m_bScaleSupport{0};
  SYSTEMTIME m_LiveFrameTime[kChannels] = {};
  std::atomic<int> m_bSearchStep{0};  // set by SVR_SEARCH_STATUS, cleared by every queued playback request
  std::atomic<int> m_bConfigRight{0};
  std::atomic<int> m_bSearchRight{0};
  std::atomic<int> m_bSearchUserLogin{0};
  std::atomic<int> m_bCmdLineConnectDone{0};
  std::string m_strServerName = "DVR";
  // Channel that streams MPEG-4 live, -1 for none.
  std::atomic<int> m_nMp4LiveChannel{-1};
  // The camera day-map reply counter.
  std::atomic<int> m_nCameraDayMapReplies{0};
  // The application's screen mode (0 live, 2 search, 3 detail search, 4 and 5
  // pan/tilt, 8 configuration) and layout number 1-9; the window layer keeps
  // them current.
  std::atomic<int> m_nScreenMode{kScreenLive};
  std::atomic<int> m_nLayout{2};
  // Set by a type-8 search frame with flag bit 3; read and cleared by the
  // decoder.
  std::atomic<int> m_bBlueFrame{0};
  // SVR_SEARCH_STATUS records since the last shown search frame.
  std::atomic<int> m_nSearchStatusCount{0};

  // The running user-grade wait (one at a time).
  CUserGradeWait m_UserGradeWait;

  // The video decode manager: the live and search frame handlers decode
  // through it (the default frame decoder); its pictures go to the output
  // the window layer sets with m_VideoDecoder.SetOutput.
  CVideoDecodeMgr m_VideoDecoder;

  // The directory-server client, for the whole run (GUI thread).
  CIpServerClient m_IpServer;

 private:
  void QueueRecord(const QueuedRequest& req);

  static SessionFactory& Factory();

  // Record handlers (ServerRecords.cpp); each gets the whole record.
  void OnNotice(const BYTE* rec, size_t n);
  void OnServerInfo(const BYTE* rec, size_t n);
  void OnConfigFile(const BYTE* rec, size_t n);
  void OnUserGrade(const BYTE* rec, size_t n);
  void OnLiveFrame(const BYTE* rec, size_t n);
  void OnAudioReset(const BYTE* rec, size_t n);
  void OnAudioData(const BYTE* rec, size_t n);
  void OnSearchOpened(const BYTE* rec, size_t n);
  void OnMonthMap(const BYTE* rec, size_t n);
  void OnDayMap(const BYTE* rec, size_t n);
  void OnSearchFrame(const BYTE* rec, size_t n);
  void OnSearchStatus(const BYTE* rec, size_t n);
  void OnCameraDayMap(const BYTE* rec, size_t n);
  void OnMp4GopFirst(const BYTE* rec, size_t n);
  void OnMp4GopNext(const BYTE* rec, size_t n);
  void OnMp4Buffering(const BYTE* rec, size_t n);
  void OnRequestResult(const BYTE* rec, size_t n);
  void OnPtzInfo(const BYTE* rec, size_t n);
  void OnAlarmOutputs(const BYTE* rec, size_t n);
  void OnConfigApplyResult(const BYTE* rec, size_t n);
  void OnBackupInfo(const BYTE* rec, size_t n);
  void OnBackupSize(const BYTE* rec, size_t n);
  void OnBackupGo(const BYTE* rec, size_t n);
  void OnBackupResult(const BYTE* rec, size_t n);
  void OnMp4LiveReply(const BYTE* rec, size_t n);
  void OnMp4LiveHeader(const BYTE* rec, size_t n);
  void OnMp4LiveData(const BYTE* rec, size_t n);
  void OnMp4LiveEnd(const BYTE* rec, size_t n);
  // Configuration transfer helpers.
  void OnTrozRecord(const plat::RecordReader& r, const BYTE* data, uint32_t len);
  void EndConfigUpload();
  void EndDownloadWithMessage(const char* text);

  // Helpers of the handlers.
  void PostToFrame(UINT msg, WPARAM wParam);
  void ShowKey(const char* key);
  void EndUserActivity(bool withAudio);
  void FinishRecordMap();
  bool TakeFrameBuffer();
  void ReleaseFrameBuffer();

  mutable std::mutex m_csSession;
  plat::dp::ClientPtr m_pDPClient;

  mutable std::mutex m_csRequests;
  std::list<QueuedRequest> m_listRequests;
  std::atomic<bool> m_bLiveFrameArrived{true};
  bool m_bLiveWanted[kChannels] = {};
  int m_nRotationIndex = 0;
  std::mutex m_csRotation;

  AppFrameDecoder m_DecoderLink{m_VideoDecoder};
  AppVideoSession m_VideoSessionLink{*this};

  IFrameLink* m_pFrame = nullptr;
  std::atomic<IFrameDecoder*> m_pDecoder{nullptr};
  std::atomic<ISearchViews*> m_pSearchViews{nullptr};
  std::atomic<IRemoteBackupDialog*> m_pBackupDialog{nullptr};
  std::atomic<IConfigPageBar*> m_pPageBar{nullptr};
  std::atomic<IPanTiltPanels*> m_pPanTilt{nullptr};
  std::atomic<IAudioLink*> m_pAudio{nullptr};
  std::atomic<IMp4LiveLink*> m_pMp4Live{nullptr};
  std::atomic<IMp4SearchLink*> m_pMp4Search{nullptr};
  std::atomic<IUserMessages*> m_pMessages{nullptr};
  std::shared_mutex m_csConnectDialog;
  ISessionMessageSink* m_pConnectDialog = nullptr;
  std::unique_ptr<plat::SingleInstanceLock> m_pInstanceLock;
  // The TROZ records of types 3, 7 and 8 and their index bytes.
  mutable std::mutex m_csTroz;
  std::unique_ptr<TROZConfigRecord> m_pTrozConfig[3];
  uint8_t m_nTrozRecordIndex[3] = {};
};
