// The client's application object: runs start-up and shut-down, owns the
// session with the DVR server and everything that lives as long as the
// program, and offers the protocol's operations (the senders of the client
// records and the paced requests) to every window.
//
// Its state lives in parts with interfaces of their own:
//   Link()      the session object, its guaranteed send, "session up", modem
//   Pacer()     the paced request queue and the live requests outstanding
//   Transfer()  the configuration download and upload, the TROZ records
//   Server()    what is known of the connected server: type, configuration,
//               user, grade and rights
//   Settings()  the client's own settings (search step, live scale and
//               quality, external programs)
//   Search()    the server's search session: id, step, reply counters
//   Streams()   the video decoder and the other stream services
//   Shown()     the cameras the display shows (written by the display)
//   Links()     the windows and services of the layers above
// A window reads the state through these and asks for records through the
// operations below; the receive thread's handlers (RecordHandlers.cpp) write
// the state and reach the windows only through Links().
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DevMode.h"
#include "platform/DirectPlay8.h"
#include "platform/SingleInstance.h"
#include "platform/WinTypes.h"
#include "protocol/DvrTypes.h"
#include "protocol/RecordCodes.h"
#include "session/AudioLinks.h"
#include "session/ClientLinks.h"
#include "session/ClientSettings.h"
#include "session/ConfigTransfer.h"
#include "session/DecoderLinks.h"
#include "session/IpServerClient.h"
#include "session/RequestPacer.h"
#include "session/SearchState.h"
#include "session/ServerState.h"
#include "session/SessionLink.h"
#include "session/StreamServices.h"
#include "session/WaitUserGradeThread.h"
#include "video/codec/ShownCameras.h"

// {8238679F-D7FF-4B9A-A25D-2E224AEF08E9}
constexpr GUID DVR_APP_GUID = {0x8238679F, 0xD7FF, 0x4B9A, {0xA2, 0x5D, 0x2E, 0x22, 0x4A, 0xEF, 0x08, 0xE9}};

class CDvrClientApp {
 public:
  static constexpr size_t kFrameBufferSize = CStreamServices::kFrameBufferSize;
  static constexpr int kChannels = 16;

  // What start-up needs from the program around it.
  struct Startup {
    std::string currentDir;   // the data folder
    std::string exePath;      // the executable's path
    std::string commandLine;  // everything after the program's name
    // Creates the main window; false ends start-up.
    std::function<bool(CDvrClientApp&)> createMainWindow;
    std::function<void()> showMainWindow;
    // Shows a message box with OK (before the main window exists).
    std::function<void(const std::string& text)> showMessage;
  };

  CDvrClientApp();
  ~CDvrClientApp();
  CDvrClientApp(const CDvrClientApp&) = delete;
  CDvrClientApp& operator=(const CDvrClientApp&) = delete;

  // The one application object of the process (the latest constructed).
  static CDvrClientApp* Get();

  BOOL InitInstance(const Startup& startup);
  int ExitInstance();

  // ID_APP_ABOUT: the About box (the program's icon, its name with version
  // 1.0, OK), shown modally by the main window. GUI thread.
  static constexpr UINT ID_APP_ABOUT = 57664;
  void OnAppAbout();

  // ---- printing ----
  // The application's printer settings, kept for the whole run once a print
  // setup chose them; null until then (printing then takes the system's
  // default printer). GUI thread.
  const plat::DevMode* GetDevMode() const { return m_pDevMode.get(); }
  void SetDevMode(const plat::DevMode& mode) { m_pDevMode = std::make_unique<plat::DevMode>(mode); }

  // ---- the parts ----
  CSessionLink& Link() { return m_Link; }
  const CSessionLink& Link() const { return m_Link; }
  CRequestPacer& Pacer() { return m_Pacer; }
  CConfigTransfer& Transfer() { return m_Transfer; }
  const CConfigTransfer& Transfer() const { return m_Transfer; }
  CServerState& Server() { return m_Server; }
  const CServerState& Server() const { return m_Server; }
  CClientSettings& Settings() { return m_Settings; }
  const CClientSettings& Settings() const { return m_Settings; }
  CSearchState& Search() { return m_Search; }
  const CSearchState& Search() const { return m_Search; }
  CStreamServices& Streams() { return m_Streams; }
  CShownCameras& Shown() { return m_Shown; }
  const CShownCameras& Shown() const { return m_Shown; }
  CClientLinks& Links() { return m_Links; }
  // The directory-server client, for the whole run (GUI thread).
  CIpServerClient& Directory() { return m_IpServer; }

  // ---- settings of the run (start-up writes them; tests may) ----
  // The edition code from the settings store, and what it changes.
  DWORD Vendor() const { return m_nVendor; }
  EditionTraits Edition() const { return TraitsOf(m_nVendor); }
  void SetVendor(DWORD vendor) { m_nVendor = vendor; }
  // The data folder: the current folder at start-up.
  const std::string& DataFolder() const { return m_strDataFolder; }
  void SetDataFolder(const std::string& folder) { m_strDataFolder = folder; }
  const std::string& ExeName() const { return m_strExeName; }
  const std::string& AppName() const { return m_strAppName; }
  // "/d" on the command line: the diagnostic display.
  bool DebugMode() const { return m_bDebugMode; }
  void SetDebugMode(bool on) { m_bDebugMode = on; }
  // After start-up: the server address of the command line, or empty; the
  // automatic connection to it is made once.
  const std::string& CommandLine() const { return m_strCommandLine; }
  void SetCommandLine(const std::string& line) { m_strCommandLine = line; }
  bool CommandLineConnectDone() const { return m_bCmdLineConnectDone != 0; }
  void MarkCommandLineConnectDone() { m_bCmdLineConnectDone = 1; }

  // ---- what the windows show (the window layer keeps them current) ----
  // The application's ScreenMode and layout number 1 to 9.
  int ScreenMode() const { return m_nScreenMode; }
  void SetScreenMode(int mode) { m_nScreenMode = mode; }
  int Layout() const { return m_nLayout; }
  void SetLayout(int layout) { m_nLayout = layout; }
  // The server has the camera and the display shows it (live panes and main
  // view, or the configuration page that shows its live picture). Any thread.
  bool IsCameraShown(int camera) const;

  // ---- the session object ----
  // Creates the session object (the real transport unless a factory is set)
  // with the message handler. Failure leaves no session object.
  HRESULT CreateSession();
  // Ends the session: marks it down and its login over, closes and drops the
  // object, creates a fresh one ready for the next connect.
  void CloseAndRecreateSession();
  plat::dp::ClientPtr Session() const { return m_Link.Client(); }
  using SessionFactory = CSessionLink::Factory;
  static void SetSessionFactory(SessionFactory factory) { CSessionLink::SetFactory(std::move(factory)); }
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
  void SendPacket(const uint8_t* data, size_t length) { m_Link.Send(data, length); }
  void SendPacket(const std::vector<uint8_t>& record) { m_Link.Send(record); }

  // ---- client records ----
  // serverHigh, serverLow: the server selector serverHigh * 100 + serverLow;
  // every window passes 0 and kThisServer (99), the connected server.
  void SendSessionStart();
  void RequestConfigFile(uint16_t fileIndex);
  void RequestUserGrade(uint32_t grade);
  void SendAudioSelect(uint8_t channel, uint8_t value);
  void SendAudioStop(uint8_t value);
  void OpenSearch(int serverHigh, int serverLow);
  void RequestMonthMap(int serverHigh, int serverLow, uint16_t searchId, uint16_t year, uint16_t month);
  void RequestDayMap(int serverHigh, int serverLow, uint16_t searchId, uint32_t camera, uint16_t year, uint16_t month,
                     uint16_t day);
  void SendSearchCancel(int serverHigh, int serverLow, uint16_t searchId, uint32_t camera, uint16_t year,
                        uint16_t month, uint16_t day);
  void OpenSearchKW(int serverHigh, int serverLow, uint16_t value);
  void RequestCameraDayMaps(int serverHigh, int serverLow, uint16_t searchId, int unused, uint16_t year, uint16_t month,
                            uint16_t day);
  void RequestMp4Gop(int serverHigh, int serverLow, uint16_t searchId, uint8_t direction, uint16_t channel,
                     uint8_t speed, uint8_t flag);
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

  // ---- paced requests ----
  void RequestLiveVideo(uint8_t channel);
  // The next live request of a shown camera (255: of every shown camera);
  // the layout menu's live-requested mark is set for a single camera. Any
  // thread: the live frame handler calls it for every frame it takes.
  void RequestShownLive(int camera);
  // mode: 1 forward, -1 backward, 2 skip forward, -2 skip back, 0 go to the
  // date and time.
  void QueuePlaybackRequest(int serverHigh, int serverLow, uint16_t searchId, int mode, uint32_t cameraMask,
                            uint8_t speed, uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute);
  // Sends the queue's head record; the main frame calls it every 10 ms.
  void SendQueuedRequest();
  size_t QueuedCount() const { return m_Pacer.QueuedCount(); }

  // ---- configuration ----
  // Reads the downloaded configuration of the connected server (its type,
  // the data folder, its TROZ record) and publishes it as Server().Info(),
  // then sets the Motion JPEG codec's settings and shows what went wrong
  // there. Returns 1 (missing files and keys take their defaults). GUI thread.
  int LoadServerInfo();
  // The start has said that no Motion JPEG decoder can be opened: a load
  // then logs the codec's missing settings instead of saying it again.
  void SetNoMotionJpegSaid() { m_bNoMotionJpegSaid = true; }
  // An alarm output the server reports lights its lamp: the loaded
  // configuration links it, or the edition counts every output as linked.
  // Any thread.
  bool OutputCountsAsLinked(int output) const;

  // ---- user-grade wait ----
  // Asks the server for a grade with a wait thread that posts
  // WM_USER_GRADE_RESULT to the main frame (5 s, no limit on a modem
  // session). False (nothing sent) while another wait exists.
  bool StartUserGradeWait(uint32_t grade);
  // The main frame's WM_USER_GRADE_RESULT handler ends the wait.
  void EndUserGradeWait() { m_UserGradeWait.End(); }
  bool UserGradeWaiting() const { return m_UserGradeWait.Waiting(); }

 private:
  // Record handlers (RecordHandlers.cpp); each gets the whole record.
  void OnNotice(const BYTE* rec, size_t n);
  void OnServerInfo(const BYTE* rec, size_t n);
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
  void OnBackupInfo(const BYTE* rec, size_t n);
  void OnBackupSize(const BYTE* rec, size_t n);
  void OnBackupGo(const BYTE* rec, size_t n);
  void OnBackupResult(const BYTE* rec, size_t n);
  void OnMp4LiveReply(const BYTE* rec, size_t n);
  void OnMp4LiveHeader(const BYTE* rec, size_t n);
  void OnMp4LiveData(const BYTE* rec, size_t n);
  void OnMp4LiveEnd(const BYTE* rec, size_t n);
  // Helpers of the handlers.
  void EndUserActivity(bool withAudio);
  void FinishRecordMap();

  // Settings of the run.
  DWORD m_nVendor = 0;
  bool m_bDebugMode = false;
  std::string m_strDataFolder;
  std::string m_strExeName = "DVR Client";
  std::string m_strAppName = "DVR Client";
  std::string m_strCommandLine;
  std::atomic<int> m_bCmdLineConnectDone{0};
  bool m_bNoMotionJpegSaid = false;
  std::atomic<int> m_nScreenMode{kScreenLive};
  std::atomic<int> m_nLayout{kLayoutStart};

  // The parts; the links come first, every other part may use them.
  CClientLinks m_Links;
  CSessionLink m_Link;
  CServerState m_Server;
  CClientSettings m_Settings;
  CSearchState m_Search;
  CRequestPacer m_Pacer;
  CShownCameras m_Shown;
  CStreamServices m_Streams;
  CConfigTransfer m_Transfer{m_Server, m_Link, m_Links, m_strDataFolder};
  AppFrameDecoder m_DecoderLink{m_Streams.Decoder()};
  AppVideoSession m_VideoSessionLink{*this};
  AppAudioRequests m_AudioRequests{*this};
  CUserGradeWait m_UserGradeWait;
  CIpServerClient m_IpServer;
  std::unique_ptr<plat::SingleInstanceLock> m_pInstanceLock;
  std::unique_ptr<plat::DevMode> m_pDevMode;
};
