#include "session/DvrClientApp.h"

#include "platform/DebugLog.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/dp/Client.h"
#include "session/FrameLink.h"

namespace {
std::atomic<CDvrClientApp*> g_app{nullptr};
constexpr const char* kClientKey = "HKLM\\SOFTWARE\\Morrow\\Client";
}  // namespace

CDvrClientApp::CDvrClientApp() : m_pFrameBuffer(new uint8_t[kFrameBufferSize]) {
  m_pDecoder = &m_DecoderLink;
  m_VideoDecoder.SetSession(&m_VideoSessionLink);
  g_app = this;
}

CDvrClientApp::~CDvrClientApp() {
  plat::dp::ClientPtr session;
  {
    std::lock_guard<std::mutex> lock(m_csSession);
    session.swap(m_pDPClient);
  }
  if (session) session->Close(0);
  CDvrClientApp* self = this;
  g_app.compare_exchange_strong(self, nullptr);
}

CDvrClientApp* CDvrClientApp::Get() { return g_app.load(); }

CDvrClientApp::SessionFactory& CDvrClientApp::Factory() {
  static SessionFactory factory;
  return factory;
}

void CDvrClientApp::SetSessionFactory(SessionFactory factory) { Factory() = std::move(factory); }

BOOL CDvrClientApp::InitInstance(const Startup& startup) {
  // 1. The data folder is the current folder at start-up.
  m_szDataFolder = startup.currentDir.empty() ? plat::CurrentFolder() : startup.currentDir;

  // 2. Vendor (edition) code; a missing key or value gives 0. A read never
  // creates the key.
  DWORD vendor = 0;
  if (!plat::Registry::ReadDword(kClientKey, "Vender", &vendor)) vendor = 0;
  m_nVendor = vendor;

  // 3. Editions 5 and 6 run one instance only.
  if (TraitsOf(m_nVendor).singleInstance) {
    m_pInstanceLock = std::make_unique<plat::SingleInstanceLock>("Single ZNClient Instance");
    if (m_pInstanceLock->AlreadyExists()) {
      m_pInstanceLock.reset();
      plat::MessageBox(nullptr, "DVR Client is already running.");
      return FALSE;
    }
  }

  // 4. Executable name and application name.
  m_strExeName = plat::BaseNameWithoutExtension(startup.exePath);
  m_strAppName = (TraitsOf(m_nVendor).productCode && m_strExeName == "QT58HN") ? "QT58HN" : "DVR Client";
  SetDebugLogApplication(m_strAppName);

  // 5.-6. Sockets need no set-up here; the session object's failure is not
  // fatal (every sender then does nothing).
  CreateSession();

  // 9. "/d" switches the diagnostic display on; anything after it is ignored.
  // Any other command line names a server to connect to.
  if (startup.commandLine.compare(0, 2, "/d") == 0) {
    m_bDebugMode = TRUE;
    m_strCommandLine.clear();
  } else {
    m_strCommandLine = startup.commandLine;
  }

  // 10. The main window.
  if (startup.createMainWindow && !startup.createMainWindow(*this)) return FALSE;

  // 11. The video decode manager: its start-up decompressor and channel
  // buffers. Without them search frames are dropped; live video still runs.
  if (!m_VideoDecoder.Init()) DVR_LOG("The video decoder could not be opened");

  // 13. Show it.
  if (startup.showMainWindow) startup.showMainWindow();
  return TRUE;
}

int CDvrClientApp::ExitInstance() {
  m_bSessionUp = 0;
  plat::dp::ClientPtr session;
  {
    std::lock_guard<std::mutex> lock(m_csSession);
    session.swap(m_pDPClient);
  }
  if (session) session->Close(0);
  m_pInstanceLock.reset();
  return 0;
}

// ---- session object --------------------------------------------------------

HRESULT CDvrClientApp::CreateSession() {
  // Without a factory the real transport serves; a set factory (tests) is
  // taken as it answers, a null object included.
  SessionFactory& factory = Factory();
  plat::dp::ClientPtr client = factory ? factory() : plat::dp::CreateDirectPlay8Client();
  if (!client) return E_FAIL;
  HRESULT hr = client->Initialize(
      nullptr, [this](void* ctx, DWORD type, void* msg) { return DirectPlayMessageHandler(ctx, type, msg); }, 0);
  if (FAILED(hr)) return hr;
  std::lock_guard<std::mutex> lock(m_csSession);
  m_pDPClient = std::move(client);
  return S_OK;
}

void CDvrClientApp::CloseAndRecreateSession() {
  m_bSessionUp = 0;
  m_ServerInfo.m_nCurrentUser = -1;  // a session's end is the end of its login
  plat::dp::ClientPtr old;
  {
    std::lock_guard<std::mutex> lock(m_csSession);
    old.swap(m_pDPClient);
  }
  if (old) old->Close(0);
  CreateSession();
}

plat::dp::ClientPtr CDvrClientApp::Session() const {
  std::lock_guard<std::mutex> lock(m_csSession);
  return m_pDPClient;
}

HRESULT CDvrClientApp::DirectPlayMessageHandler(void* context, DWORD type, void* message) {
  if (type == plat::dp::DPN_MSGID_SESSION_LOST) {
    PostToFrame(WM_SESSION_LOST, 0);
  } else if (type == plat::dp::DPN_MSGID_RECEIVE) {
    // Records before the session is up go nowhere, not even to the dialog.
    if (!m_bSessionUp) return S_OK;
    if (auto* r = static_cast<const plat::dp::DPNMSG_RECEIVE*>(message))
      DispatchPacket(r->pReceiveData, r->dwReceiveDataSize);
  } else if (type == plat::dp::DPN_MSGID_TERMINATE_SESSION) {
    PostToFrame(WM_SESSION_TERMINATED, 0);
  }
  IFrameLink* f = m_pFrame;
  if (!(f && f->ExitRequested())) {
    std::shared_lock<std::shared_mutex> lock(m_csConnectDialog);
    if (m_pConnectDialog) m_pConnectDialog->OnSessionMessage(context, type, message);
  }
  return S_OK;
}

void CDvrClientApp::SetConnectDialog(ISessionMessageSink* dialog) {
  std::unique_lock<std::shared_mutex> lock(m_csConnectDialog);
  m_pConnectDialog = dialog;
}

void CDvrClientApp::SendPacket(const uint8_t* data, size_t length) {
  plat::dp::ClientPtr session = Session();
  if (!session || !data || length == 0) return;
  plat::dp::DPN_BUFFER_DESC desc;
  desc.dwBufferSize = static_cast<DWORD>(length);
  desc.pBufferData = data;
  plat::dp::DPNHANDLE handle = 0;
  session->Send(&desc, 1, 0, nullptr, &handle, plat::dp::DPNSEND_GUARANTEED);
}
