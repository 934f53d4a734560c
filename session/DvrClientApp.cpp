#include "session/DvrClientApp.h"

#include "platform/DebugLog.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "session/ConfigLoaders.h"
#include "video/codec/VfwDecompressor.h"

namespace {
std::atomic<CDvrClientApp*> g_app{nullptr};
constexpr const char* kClientKey = "HKLM\\SOFTWARE\\Morrow\\Client";
}  // namespace

CDvrClientApp::CDvrClientApp() {
  m_Links.SetFrameDecoder(&m_DecoderLink);
  m_Streams.Decoder().SetSession(&m_VideoSessionLink);
  m_Streams.Decoder().SetShownCameras(&m_Shown);
  m_Streams.Audio().SetRequests(&m_AudioRequests);
  g_app = this;
}

CDvrClientApp::~CDvrClientApp() {
  // No receive thread may reach the parts while they go.
  m_Link.Close();
  // Nor the sound player's thread.
  m_Streams.Audio().ClosePlayer();
  m_Streams.Audio().SetRequests(nullptr);
  CDvrClientApp* self = this;
  g_app.compare_exchange_strong(self, nullptr);
}

CDvrClientApp* CDvrClientApp::Get() { return g_app.load(); }

BOOL CDvrClientApp::InitInstance(const Startup& startup) {
  // 1. The data folder is the current folder at start-up.
  m_strDataFolder = startup.currentDir.empty() ? plat::CurrentFolder() : startup.currentDir;

  // 2. Vendor (edition) code; a missing key or value gives 0. A read never
  // creates the key.
  DWORD vendor = 0;
  if (!plat::Registry::ReadDword(kClientKey, "Vender", &vendor)) vendor = 0;
  m_nVendor = vendor;

  // 3. Some editions run one instance only.
  if (Edition().singleInstance) {
    m_pInstanceLock = std::make_unique<plat::SingleInstanceLock>("Single ZNClient Instance");
    if (m_pInstanceLock->AlreadyExists()) {
      m_pInstanceLock.reset();
      if (startup.showMessage) startup.showMessage("DVR Client is already running.");
      return FALSE;
    }
  }

  // 4. Executable name and application name.
  m_strExeName = plat::BaseNameWithoutExtension(startup.exePath);
  m_strAppName = (Edition().productCode && m_strExeName == "QT58HN") ? "QT58HN" : "DVR Client";
  SetDebugLogApplication(m_strAppName);

  // 5.-6. Sockets need no set-up here; the session object's failure is not
  // fatal (every sender then does nothing).
  CreateSession();

  // 9. "/d" switches the diagnostic display on; anything after it is ignored.
  // Any other command line names a server to connect to.
  if (startup.commandLine.compare(0, 2, "/d") == 0) {
    m_bDebugMode = true;
    m_strCommandLine.clear();
  } else {
    m_strCommandLine = startup.commandLine;
  }

  // 10. The main window.
  if (startup.createMainWindow && !startup.createMainWindow(*this)) return FALSE;

  // 11. The video decode manager: its channel buffers and start-up
  // decompressor. Without the decompressor (the main window said so, the
  // manager logs it) the own codec's live and search pictures are still
  // shown, the others are not.
  m_Streams.Decoder().Init();

  // 13. Show it.
  if (startup.showMainWindow) startup.showMainWindow();
  return TRUE;
}

int CDvrClientApp::ExitInstance() {
  m_Link.Close();
  m_pInstanceLock.reset();
  return 0;
}

// ---- session object --------------------------------------------------------

HRESULT CDvrClientApp::CreateSession() {
  return m_Link.Create([this](void* ctx, DWORD type, void* msg) { return DirectPlayMessageHandler(ctx, type, msg); });
}

void CDvrClientApp::OnAppAbout() {
  if (IFrameLink* f = m_Links.Frame()) f->ShowAboutBox();
}

void CDvrClientApp::CloseAndRecreateSession() {
  m_Server.SetCurrentUser(-1);  // a session's end is the end of its login
  m_Search.ClearDayMapRequests();
  m_Search.ForgetServerZone();
  if (IRemoteBackupDialog* backup = m_Links.BackupDialog()) backup->OnSessionEnd();
  m_Link.CloseAndRecreate();
}

HRESULT CDvrClientApp::DirectPlayMessageHandler(void* context, DWORD type, void* message) {
  if (type == plat::dp::DPN_MSGID_SESSION_LOST) {
    m_Links.PostToFrame(WM_SESSION_LOST, 0);
  } else if (type == plat::dp::DPN_MSGID_RECEIVE) {
    // Records before the session is up go nowhere, not even to the dialog.
    if (!m_Link.IsUp()) return S_OK;
    if (auto* r = static_cast<const plat::dp::DPNMSG_RECEIVE*>(message))
      DispatchPacket(r->pReceiveData, r->dwReceiveDataSize);
  } else if (type == plat::dp::DPN_MSGID_TERMINATE_SESSION) {
    m_Links.PostToFrame(WM_SESSION_TERMINATED, 0);
  }
  m_Links.ForwardToConnectDialog(context, type, message);
  return S_OK;
}

void CDvrClientApp::PostServerDisconnect(WPARAM wParam) { m_Links.PostToFrame(WM_SERVER_DISCONNECT, wParam); }

// ---- what is shown --------------------------------------------------------------

bool CDvrClientApp::IsCameraShown(int camera) const { return m_Server.CameraExists(camera) && m_Shown.IsShown(camera); }

// ---- configuration and the user-grade wait ----------------------------------------

int CDvrClientApp::LoadServerInfo() {
  const int type = m_Server.Type();
  const std::unique_ptr<TROZConfigRecord> troz = m_Transfer.CopyTrozRecord(type);
  m_Server.SetInfo(LoadServerConfig(*m_Server.Info(), type, m_strDataFolder, troz.get()));
  if (const char* problem = SetMotionJpegSubsampling(CVfwDecompressor::Supports(FOURCC_MJPG))) {
    // Settings missing for want of a decoder: the start has said so already.
    if (m_bNoMotionJpegSaid && std::string(problem) == kNoMotionJpegSettingsKey)
      DVR_LOG("%s not shown again: no Motion JPEG decoder, said at the start", problem);
    else
      m_Links.ShowKey(problem);
  }
  return 1;
}

bool CDvrClientApp::OutputCountsAsLinked(int output) const {
  return Edition().alarmPrograms || m_Server.Info()->OutputLinked(output);
}

bool CDvrClientApp::StartUserGradeWait(uint32_t grade) {
  IFrameLink* f = m_Links.Frame();
  const plat::HWND hwnd = f ? f->MainHwnd() : 0;
  return m_UserGradeWait.Start(
      grade, hwnd, [this] { return m_Link.IsModem(); }, [this](uint32_t g) { RequestUserGrade(g); });
}
