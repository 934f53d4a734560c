// The connect dialog and the server address book on the offscreen platform,
// against the simulator and the test directory server on 127.0.0.1: search,
// row texts, ageing, connect, download progress, login, the command-line
// target, a search that finds nothing, stale rows, refused connections, the
// books' round trip through the dialog and the directory view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ModalDriver.h"
#include "platform/DebugLog.h"
#include "platform/wnd/MessageBox.h"
#include "platform/PrivateProfile.h"
#include "platform/WindowMessage.h"
#include "platform/dp/Client.h"
#include "protocol/RecordCodes.h"
#include "session/DvrClientApp.h"
#include "session/FrameLink.h"
#include "support/TestUtil.h"
#include "support/sim/SessionRecorders.h"
#include "tools/dirsrv/DirectoryServer.h"
#include "tools/dvrsim/Simulator.h"
#include "tools/simfiles/SimFileSet.h"
#include "ui/frame/ConnectHost.h"
#include "ui/session/DlgRemoteConnect.h"
#include "ui/session/DlgServerList.h"
#include "ui/session/DlgUserConfirm.h"
#include "ui/session/IpAddressCtrl.h"

using namespace plat::dp;

namespace {

struct Host : IConnectHost {
  QWidget* HostWindow() override { return nullptr; }
  void ResetDisplayView() override { calls.push_back("reset view"); }
  void SetNetworkButtonPressed(bool pressed) override {
    calls.push_back(pressed ? "network pressed" : "network released");
  }
  void OnLoginCancelled() override { calls.push_back("login cancelled"); }
  void OnConnectFinished() override { calls.push_back("finished"); }
  void OnConnectCancelled() override { calls.push_back("cancelled"); }
  void ReopenConnectDialog() override { calls.push_back("reopen"); }
  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& c : calls) n += c == what ? 1 : 0;
    return n;
  }
  std::vector<std::string> calls;
};

void Save(QWidget* w, const char* name) {
  ASSERT_TRUE(w->grab().save(QString::fromStdString(testutil::OutputDir() + "/" + name)));
}

std::vector<std::string> Rows(QListWidget* list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
  return rows;
}

std::vector<std::string> Rows(QComboBox* combo) {
  std::vector<std::string> rows;
  for (int i = 0; i < combo->count(); ++i) rows.push_back(combo->itemText(i).toStdString());
  return rows;
}

// Picks a combo row as the user does, then tells the dialog.
void Choose(CDlgServerList* book, int row) {
  book->Combo()->setCurrentIndex(row);
  book->OnSelChange();
}

void TypeLogin(CDlgUserConfirm* login, int row, const std::string& password) {
  login->UserList()->setCurrentIndex(row);
  for (char c : password) login->OnDigit(c - '0');
  login->OnOK();
}

// The milliseconds clock of the found-server list, movable by tests.
std::atomic<uint32_t> g_clockShift{0};

class ConnectDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DVR_REGISTRY_FILE", dir.file("reg.ini").c_str(), 1);
    // Nothing here may leave this machine, even by a broadcast.
    setenv("DVR_DP_BROADCAST", "127.255.255.255", 1);
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes.push_back(r);
      return plat::IDOK;
    });
    g_clockShift = 0;
    CConnectFlow::SetClock([] {
      using namespace std::chrono;
      return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()) +
             g_clockShift.load();
    });
    CDvrClientApp::SetSessionFactory(nullptr);
    app.SetDataFolder(dir.path());
    app.Links().SetFrameLink(&frame);
    ASSERT_EQ(app.CreateSession(), S_OK);
  }
  void TearDown() override {
    dlg.reset();
    app.EndUserGradeWait();
    app.Links().SetConnectDialog(nullptr);
    app.ExitInstance();
    if (sim) sim->Stop();
    app.Links().SetFrameLink(nullptr);
    CConnectFlow::SetClock(nullptr);
    plat::SetMessageBoxHandler(nullptr);
    unsetenv("DVR_DP_BROADCAST");
    unsetenv("DVR_REGISTRY_FILE");
  }

  void StartServer(const std::string& name = "Front DVR", int type = 1) {
    dvrsim::Options o;
    o.modelType = type;
    o.cameras = 4;
    o.name = name;
    sim = std::make_unique<dvrsim::Simulator>(o);
    ASSERT_EQ(sim->Start(), S_OK);
  }

  // ipserver.lst with one entry for the simulator on 127.0.0.1.
  void WriteBook(uint16_t port, const std::string& name = "Simulator") {
    CIpServerBook book;
    IpServerEntry e;
    e.name = name;
    e.octet[0] = 127, e.octet[3] = 1;
    e.port = port;
    book.Append(e);
    ASSERT_TRUE(book.Write(dir.file(CIpServerBook::kFileName)));
  }

  void Open(bool show = true) {
    dlg = std::make_unique<CDlgRemoteConnect>(app, &host);
    ASSERT_TRUE(dlg->Create(nullptr));
    if (show) dlg->show();
  }

  // The automatic connection to an unusable command line: one message, a
  // fresh session object, the dialog cancelled.
  void ExpectCommandLineRefused(const std::string& line) {
    app.SetCommandLine(line);
    Open(false);
    ClientPtr before = app.Session();
    dlg->StartAutomatic();
    ASSERT_TRUE(testutil::WaitFor([&] { return dlg->IsDestroyed(); }, 8000));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The address is not valid.");
    EXPECT_NE(app.Session(), before) << "a fresh session object";
    EXPECT_EQ(host.Count("cancelled"), 1);
  }

  // Searches through the address book, choosing its row 1.
  void SearchBookRow1() {
    modal.On<CDlgServerList>([](CDlgServerList* book) {
      Choose(book, 1);
      book->OnOK();
    });
    dlg->OnSearch();
  }

  bool WaitForRow(const std::string& suffix, int ms = 5000) {
    return testutil::WaitFor(
        [&] {
          for (const auto& r : Rows(dlg->ServerList()))
            if (r.size() >= suffix.size() && r.compare(r.size() - suffix.size(), suffix.size(), suffix) == 0)
              return true;
          return false;
        },
        ms);
  }

  testutil::TempDir dir;
  CDvrClientApp app;
  testsim::RecordingFrame frame;
  Host host;
  ModalDriver modal;
  std::unique_ptr<dvrsim::Simulator> sim;
  std::unique_ptr<CDlgRemoteConnect> dlg;
  std::vector<plat::MessageBoxRequest> boxes;
};

TEST_F(ConnectDialog, OpensWithTheProvidersAndNothingFound) {
  Open();
  // Serial is never offered; TCP/IP is selected.
  EXPECT_EQ(Rows(dlg->ProviderList()),
            (std::vector<std::string>{"IPX Connection", "Modem Connection", "TCP/IP Connection"}));
  ASSERT_NE(dlg->ProviderList()->currentItem(), nullptr);
  EXPECT_EQ(dlg->ProviderList()->currentItem()->text().toStdString(), "TCP/IP Connection");
  EXPECT_EQ(dlg->AdapterCombo()->currentText().toStdString(), "All Adapters");
  EXPECT_EQ(Rows(dlg->ServerList()), (std::vector<std::string>{CDlgRemoteConnect::kIdleText}));
  EXPECT_EQ(dlg->OkButton().m_bEnabled, 0);
  EXPECT_EQ(dlg->SearchButton().m_bEnabled, 1);
  int lo = -1, hi = -1;
  dlg->Progress().GetRange(lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 19);
  EXPECT_EQ(dlg->width(), 550);
  EXPECT_EQ(dlg->height(), 387);
  EXPECT_EQ(dlg->Flow().AgeLimit(), 4500u);  // three retry intervals of TCP/IP
  EXPECT_EQ(host.Count("reset view"), 1);
  Save(dlg.get(), "connect_dialog_idle.png");
  // Every provider's name starts at the same place, the selected one too.
  const QImage list = dlg->ProviderList()->grab().toImage();
  std::vector<int> starts;
  for (int row = 0; row < dlg->ProviderList()->count(); ++row) {
    const QRect r = dlg->ProviderList()->visualItemRect(dlg->ProviderList()->item(row));
    int first = -1;
    for (int x = r.left(); x < r.right() && first < 0; ++x)
      for (int y = r.top(); y <= r.bottom() && first < 0; ++y)
        if (qGray(list.pixel(x, y)) > 200) first = x;
    starts.push_back(first);
  }
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_GE(starts[0], 0);
  EXPECT_NEAR(starts[1], starts[0], 1);
  EXPECT_NEAR(starts[2], starts[0], 1) << "the selected TCP/IP row";
  // Cancel gives the main window back and destroys the window.
  dlg->OnCancel();
  EXPECT_TRUE(dlg->IsDestroyed());
  EXPECT_EQ(host.Count("cancelled"), 1);
}

TEST_F(ConnectDialog, FindsTheServerConnectsDownloadsAndLogsIn) {
  StartServer("Front DVR");
  WriteBook(sim->Port());
  Open();
  SearchBookRow1();
  ASSERT_TRUE(WaitForRow(" - IP:127.0.0.1")) << "no server row";
  // The row: session name, clients (none yet) of the maximum, round trip, address.
  auto rows = Rows(dlg->ServerList());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].rfind("Front DVR (0/4) (", 0), 0u) << rows[0];
  EXPECT_NE(rows[0].find("ms) - IP:127.0.0.1"), std::string::npos) << rows[0];
  // The search ended at its first row: OK, Search and Cancel usable.
  EXPECT_FALSE(dlg->Flow().Searching());
  EXPECT_EQ(dlg->OkButton().m_bEnabled, 1);
  EXPECT_EQ(dlg->SearchButton().m_bEnabled, 1);
  // A server that keeps answering keeps one row.
  testutil::WaitFor([] { return false; }, 400);
  EXPECT_EQ(dlg->Flow().FoundHosts().NodeCount(), 1u);
  // The progress bar counts the download only: no "0%" before it.
  EXPECT_EQ(dlg->Progress().Model().showText, 0);
  Save(dlg.get(), "connect_dialog_found.png");

  int progressAtLogin = -1, upperAtLogin = -1;
  uint32_t countAtLogin = 0;
  int textAtLogin = -1;
  modal.On<CDlgUserConfirm>([&](CDlgUserConfirm* login) {
    progressAtLogin = dlg->Progress().GetPos();
    textAtLogin = dlg->Progress().Model().showText;
    int lo = 0;
    dlg->Progress().GetRange(lo, upperAtLogin);
    countAtLogin = app.Transfer().FileCount();
    Save(dlg.get(), "connect_dialog_download.png");
    TypeLogin(login, 0, simfiles::DemoPassword(0));
  });
  dlg->OnOK();
  ASSERT_TRUE(testutil::WaitFor([&] { return dlg->IsDestroyed(); }, 15000)) << "no login";
  // The download ran to the count, then the login opened.
  EXPECT_GT(countAtLogin, 3u);
  EXPECT_EQ(upperAtLogin, static_cast<int>(countAtLogin));
  EXPECT_EQ(progressAtLogin, static_cast<int>(countAtLogin));
  EXPECT_EQ(textAtLogin, 1) << "the download shows its percentage";
  EXPECT_EQ(app.Link().IsUp(), 1);
  EXPECT_EQ(app.Server().CurrentUser(), 0);
  EXPECT_EQ(app.Server().Name(), "Front DVR");
  EXPECT_EQ(dlg->Flow().ChosenAddress(), "127.0.0.1");
  // The user grade is asked for after the login.
  EXPECT_TRUE(sim->WaitFor([](const dvrsim::Simulator::Stats& s) {
    auto it = s.recordsByCode.find(CMD_USER_GRADE_REQUEST);
    return it != s.recordsByCode.end() && it->second >= 1;
  }));
  EXPECT_EQ(host.Count("network pressed"), 1);
  EXPECT_EQ(host.Count("finished"), 1);
  EXPECT_EQ(host.Count("login cancelled"), 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ConnectDialog, SilentServerAgesOutOfTheList) {
  StartServer("Yard DVR");
  WriteBook(sim->Port());
  Open();
  SearchBookRow1();
  ASSERT_TRUE(WaitForRow(" - IP:127.0.0.1"));
  // The server goes silent; the next search, a little more than three retry
  // intervals after its last answer, no longer lists it.
  sim->Stop();
  g_clockShift = 4600;
  SearchBookRow1();
  ASSERT_TRUE(testutil::WaitFor([&] { return dlg->Flow().FoundHosts().ValidCount() == 0; }, 3000));
  testutil::WaitFor([] { return false; }, 300);
  EXPECT_EQ(Rows(dlg->ServerList()), (std::vector<std::string>{CDlgRemoteConnect::kLookingText}));
  EXPECT_TRUE(dlg->Flow().Searching());
  EXPECT_EQ(dlg->OkButton().m_bEnabled, 0);
  // OK on the placeholder row connects nowhere.
  dlg->OnOK();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Select a server first.");
  EXPECT_TRUE(dlg->IsDestroyed());
}

TEST_F(ConnectDialog, CommandLineTargetConnectsWithoutTheBook) {
  StartServer("Gate DVR");
  app.SetCommandLine("127.0.0.1:" + std::to_string(sim->Port()));
  modal.On<CDlgUserConfirm>([&](CDlgUserConfirm* login) { TypeLogin(login, 1, simfiles::DemoPassword(1)); });
  Open(/*show=*/false);
  dlg->StartAutomatic();
  ASSERT_TRUE(testutil::WaitFor([&] { return dlg->IsDestroyed(); }, 15000)) << "no automatic connection";
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(app.CommandLineConnectDone(), 1);
  EXPECT_EQ(app.Server().CurrentUser(), 1);
  EXPECT_EQ(app.Link().IsUp(), 1);
  EXPECT_EQ(app.Server().Name(), "Gate DVR");
  // The address book never opened.
  for (const auto& name : modal.seen) EXPECT_NE(name, "CDlgServerList");
  EXPECT_TRUE(boxes.empty());

  // A second dialog no longer takes the command line: Search opens the book.
  std::unique_ptr<CDlgRemoteConnect> again = std::make_unique<CDlgRemoteConnect>(app, &host);
  ASSERT_TRUE(again->Create(nullptr));
  bool bookOpened = false;
  modal.On<CDlgServerList>([&](CDlgServerList* book) {
    bookOpened = true;
    book->OnCancel();
  });
  again->OnSearch();
  EXPECT_TRUE(bookOpened);
  EXPECT_FALSE(again->Flow().Searching());
  again.reset();
}

// A command line that names no usable server gives one message, whether it
// cannot be read or names a host that cannot be found.
TEST_F(ConnectDialog, UnusableCommandLineIsRefused) { ExpectCommandLineRefused("127.0.0.1:99999"); }
TEST_F(ConnectDialog, CommandLineWithAnEmptyPortIsRefused) { ExpectCommandLineRefused("127.0.0.1:"); }

// The name's first label is longer than 63 characters, so the resolver turns
// it down at once without asking a name server: the test needs no network and
// no lookup can outlast the search.
TEST_F(ConnectDialog, CommandLineHostThatCannotBeFoundIsRefusedAlike) {
  ExpectCommandLineRefused(std::string(64, 'n') + ".invalid:6073");
}

// The transport's session, except that EnumHosts returns only once the
// enumeration's end was reported (as when its thread runs first).
class LateHandleSession : public plat::dp::IDirectPlay8Client {
 public:
  HRESULT Initialize(void* context, plat::dp::PFNDPNMESSAGEHANDLER handler, DWORD flags) override {
    return inner_->Initialize(
        context,
        [this, handler](void* ctx, DWORD type, void* message) {
          const HRESULT hr = handler(ctx, type, message);
          if (type == plat::dp::DPN_MSGID_ASYNC_OP_COMPLETE)
            ended_ = static_cast<const plat::dp::DPNMSG_ASYNC_OP_COMPLETE*>(message)->hAsyncOp;
          return hr;
        },
        flags);
  }
  HRESULT EnumServiceProviders(const GUID* provider, const GUID* application,
                               plat::dp::DPN_SERVICE_PROVIDER_INFO* buffer, DWORD* bufferSize, DWORD* returned,
                               DWORD flags) override {
    return inner_->EnumServiceProviders(provider, application, buffer, bufferSize, returned, flags);
  }
  HRESULT GetSPCaps(const GUID* provider, plat::dp::DPN_SP_CAPS* caps, DWORD flags) override {
    return inner_->GetSPCaps(provider, caps, flags);
  }
  HRESULT EnumHosts(const plat::dp::DPN_APPLICATION_DESC* desc, plat::dp::AddressPtr host, plat::dp::AddressPtr device,
                    const void* userData, DWORD userDataSize, DWORD enumCount, DWORD retryInterval, DWORD timeOut,
                    void* asyncContext, plat::dp::DPNHANDLE* handle, DWORD flags) override {
    const HRESULT hr = inner_->EnumHosts(desc, host, device, userData, userDataSize, enumCount, retryInterval, timeOut,
                                         asyncContext, handle, flags);
    for (int i = 0; i < 300 && handle && ended_ != *handle; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return hr;
  }
  HRESULT CancelAsyncOperation(plat::dp::DPNHANDLE handle, DWORD flags) override {
    return inner_->CancelAsyncOperation(handle, flags);
  }
  HRESULT SetClientInfo(const plat::dp::DPN_PLAYER_INFO* info, void* asyncContext, plat::dp::DPNHANDLE* handle,
                        DWORD flags) override {
    return inner_->SetClientInfo(info, asyncContext, handle, flags);
  }
  HRESULT Connect(const plat::dp::DPN_APPLICATION_DESC* desc, plat::dp::AddressPtr host, plat::dp::AddressPtr device,
                  const void* security, const void* credentials, const void* userConnectData, DWORD userConnectDataSize,
                  void* asyncContext, plat::dp::DPNHANDLE* handle, DWORD flags) override {
    return inner_->Connect(desc, host, device, security, credentials, userConnectData, userConnectDataSize,
                           asyncContext, handle, flags);
  }
  HRESULT Send(const plat::dp::DPN_BUFFER_DESC* buffers, DWORD count, DWORD timeout, void* asyncContext,
               plat::dp::DPNHANDLE* handle, DWORD flags) override {
    return inner_->Send(buffers, count, timeout, asyncContext, handle, flags);
  }
  HRESULT Close(DWORD flags) override { return inner_->Close(flags); }

 private:
  plat::dp::ClientPtr inner_ = plat::dp::CreateDirectPlay8Client();
  std::atomic<plat::dp::DPNHANDLE> ended_{0};
};

// A search that ends before the dialog holds its handle still ends the
// automatic connection with the message, at once.
TEST_F(ConnectDialog, CommandLineHostEndedBeforeItsHandleIsKeptIsRefusedAlike) {
  CDvrClientApp::SetSessionFactory([] { return std::make_shared<LateHandleSession>(); });
  app.CloseAndRecreateSession();
  ExpectCommandLineRefused(std::string(64, 'n') + ".invalid:6073");
  CDvrClientApp::SetSessionFactory(nullptr);
}

TEST_F(ConnectDialog, CancelledLoginTearsTheSessionDown) {
  StartServer("Front DVR");
  WriteBook(sim->Port());
  // Stale ZN files from an earlier server go too.
  testutil::WriteText(dir.file("zncam15.ini"), "[General]\r\n");
  Open();
  SearchBookRow1();
  ASSERT_TRUE(WaitForRow(" - IP:127.0.0.1"));
  modal.On<CDlgUserConfirm>([](CDlgUserConfirm* login) { login->OnCancel(); });
  ClientPtr before = app.Session();
  dlg->OnOK();
  ASSERT_TRUE(testutil::WaitFor([&] { return dlg->IsDestroyed(); }, 15000));
  EXPECT_EQ(app.Link().IsUp(), 0);
  EXPECT_EQ(app.Server().CurrentUser(), -1);
  EXPECT_NE(app.Session(), before);
  EXPECT_TRUE(app.Session() != nullptr);
  EXPECT_TRUE(testutil::ReadBytes(dir.file("zndvrconf.ini")).empty());
  EXPECT_TRUE(testutil::ReadBytes(dir.file("gamvelt20.oiz")).empty());
  EXPECT_TRUE(testutil::ReadBytes(dir.file("zncam00.ini")).empty());
  EXPECT_TRUE(testutil::ReadBytes(dir.file("zncam15.ini")).empty());
  EXPECT_EQ(host.calls, (std::vector<std::string>{"reset view", "network pressed", "network released",
                                                  "login cancelled", "finished"}));
  // The server saw the client leave.
  EXPECT_TRUE(sim->WaitFor([](const dvrsim::Simulator::Stats& s) { return s.disconnects >= 1; }));
}

TEST_F(ConnectDialog, DialogDeletedWhileTheLoginIsUp) {
  // The main window may end the session, and delete the dialog, while the
  // login runs; the dialog's code after the login touches nothing of it.
  StartServer();
  WriteBook(sim->Port());
  Open();
  SearchBookRow1();
  ASSERT_TRUE(WaitForRow(" - IP:127.0.0.1"));
  bool loginSeen = false;
  modal.On<CDlgUserConfirm>([&](CDlgUserConfirm* login) {
    loginSeen = true;
    dlg.reset();
    login->OnCancel();
  });
  dlg->OnOK();
  ASSERT_TRUE(testutil::WaitFor([&] { return loginSeen; }, 15000));
  testutil::WaitFor([] { return false; }, 200);
  EXPECT_EQ(dlg, nullptr);
  EXPECT_EQ(host.Count("finished"), 0);
}

TEST_F(ConnectDialog, SearchThatFindsNothingReplacesTheDialog) {
  // Nobody listens on this port.
  StartServer();
  const uint16_t port = sim->Port();
  sim->Stop();
  WriteBook(port);
  Open();
  ClientPtr before = app.Session();
  SearchBookRow1();
  EXPECT_TRUE(dlg->Flow().Searching());
  ASSERT_TRUE(testutil::WaitFor([&] { return dlg->IsDestroyed(); }, 9000));
  EXPECT_EQ(dlg->Flow().SearchTicks(), CConnectFlow::kMaxSearchTicks + 1);
  EXPECT_NE(app.Session(), before);
  EXPECT_EQ(host.Count("reopen"), 1);
  EXPECT_EQ(host.Count("cancelled"), 1);
  EXPECT_TRUE(boxes.empty());
  // The replacement's list says that nobody answered, until the next search.
  Open();
  dlg->ShowNothingFound();
  EXPECT_EQ(Rows(dlg->ServerList()), (std::vector<std::string>{CDlgRemoteConnect::kNothingFoundText}));
  modal.On<CDlgServerList>([](CDlgServerList* book) { book->OnCancel(); });
  dlg->OnSearch();
  EXPECT_EQ(Rows(dlg->ServerList()), (std::vector<std::string>{CDlgRemoteConnect::kIdleText}));
}

TEST_F(ConnectDialog, RowWhoseServerWasDroppedIsNotConnected) {
  StartServer();
  WriteBook(sim->Port());
  Open();
  SearchBookRow1();
  ASSERT_TRUE(WaitForRow(" - IP:127.0.0.1"));
  // The enumeration's end frees the servers while their rows are shown.
  dlg->Flow().ClearHosts();
  dlg->OnOK();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Select a server first.");
  EXPECT_TRUE(dlg->IsDestroyed());
  EXPECT_EQ(sim->GetStats().connects, 0);
}

TEST_F(ConnectDialog, RefusedConnectionKeepsTheDialogOpen) {
  StartServer();
  WriteBook(sim->Port());
  Open();
  SearchBookRow1();
  ASSERT_TRUE(WaitForRow(" - IP:127.0.0.1"));
  sim->Stop();  // gone between the search and OK
  dlg->OnOK();
  ASSERT_TRUE(testutil::WaitFor([&] { return !boxes.empty(); }, 8000));
  EXPECT_EQ(boxes[0].text, "Could not connect to the server.");
  EXPECT_EQ(boxes[0].caption, "DVR Client");
  EXPECT_FALSE(dlg->IsDestroyed());
  EXPECT_EQ(dlg->OkButton().m_bEnabled, 0);
  EXPECT_EQ(dlg->SearchButton().m_bEnabled, 1);
  EXPECT_EQ(app.Link().IsUp(), 0);
}

TEST_F(ConnectDialog, ModemNeedsAPhoneNumberAndCannotSearch) {
  Open();
  for (int r = 0; r < dlg->ProviderList()->count(); ++r)
    if (dlg->ProviderList()->item(r)->text() == "Modem Connection") dlg->ProviderList()->setCurrentRow(r);
  // The book opens in phone mode; its fixed first entry has no number.
  bool phoneMode = false;
  modal.On<CDlgServerList>([&](CDlgServerList* book) {
    phoneMode = book->m_bPhoneMode;
    book->OnOK();
  });
  dlg->OnSearch();
  EXPECT_TRUE(phoneMode);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Choose an entry with a phone number.");
  EXPECT_FALSE(dlg->Flow().Searching());
  EXPECT_FALSE(dlg->IsDestroyed());

  // An entry with a number: the provider cannot enumerate.
  CPhoneServerBook phones;
  phones.Append({"Office", "0301234567"});
  ASSERT_TRUE(phones.Write(dir.file(CPhoneServerBook::kFileName)));
  modal.On<CDlgServerList>([&](CDlgServerList* book) {
    Choose(book, 1);
    book->OnOK();
  });
  dlg->OnSearch();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "The server search could not be started.");
  EXPECT_TRUE(dlg->IsDestroyed());
  EXPECT_EQ(app.Link().IsModem(), 1);
}

// ---- the address book dialog ----------------------------------------------

class ServerList : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DVR_REGISTRY_FILE", dir.file("reg.ini").c_str(), 1);
    ctx.folder = dir.path();
    ctx.directory = &directory;
  }
  void TearDown() override {
    directory.Close();
    if (server) server->Stop();
    unsetenv("DVR_REGISTRY_FILE");
  }
  testutil::TempDir dir;
  CIpServerClient directory;
  ServerListContext ctx;
  std::unique_ptr<dirsrv::DirectoryServer> server;
};

TEST_F(ServerList, BookRoundTripThroughTheDialog) {
  auto book = std::make_unique<CDlgServerList>(ctx);
  book->OnInitDialog();
  book->show();
  EXPECT_EQ(book->windowTitle().toStdString(), "Server List - TCP/IP");
  EXPECT_EQ(Rows(book->Combo()), (std::vector<std::string>{"ALL (LAN)"}));
  EXPECT_EQ(book->Button(CDlgServerList::kNewId)->text().toStdString(), "New");
  // Entry 0 shows 0.0.0.0, port 0, nothing editable.
  EXPECT_EQ(book->AddressCtrl()->Dotted(), "0.0.0.0");
  EXPECT_FALSE(book->AddressCtrl()->isEnabled());
  EXPECT_FALSE(book->NameEdit()->isEnabled());

  // Two new entries in a row.
  book->OnNew(true);
  EXPECT_EQ(book->Button(CDlgServerList::kNewId)->text().toStdString(), "Cancel");
  EXPECT_TRUE(book->NameEdit()->isEnabled());
  book->NameEdit()->setText("Front door");
  uint32_t a[4] = {127, 0, 0, 1};
  book->AddressCtrl()->SetAddress(a);
  book->PortEdit()->setText("6073");
  book->OnUpdate();
  book->NameEdit()->setText("Yard");
  uint32_t b[4] = {10, 1, 2, 3};
  book->AddressCtrl()->SetAddress(b);
  book->PortEdit()->setText("99999");  // beyond the port range: the largest port
  book->OnUpdate();
  EXPECT_EQ(Rows(book->Combo()), (std::vector<std::string>{"ALL (LAN)", "Front door", "Yard"}));
  Save(book.get(), "server_list_tcp.png");

  // Entry 0 can be neither changed nor deleted.
  Choose(book.get(), 0);
  EXPECT_FALSE(book->NewEntryFlag());
  book->NameEdit()->setText("Changed");
  book->OnUpdate();
  book->OnDelete();
  EXPECT_EQ(book->IpBook().Entry(0).name, "ALL (LAN)");
  EXPECT_EQ(book->IpBook().Count(), 3u);

  // Changing an entry keeps its name (the name field is locked).
  Choose(book.get(), 1);
  EXPECT_FALSE(book->NameEdit()->isEnabled());
  EXPECT_TRUE(book->PortEdit()->isEnabled());
  book->PortEdit()->setText("7000");
  book->OnUpdate();
  // OK writes the book and returns the shown entry.
  book->OnOK();
  EXPECT_EQ(book->result(), QDialog::Accepted);
  EXPECT_EQ(book->ResultAddress(), "127.0.0.1");
  EXPECT_EQ(book->Name(), "Front door");
  EXPECT_EQ(book->Port(), 7000);
  EXPECT_EQ(testutil::ReadText(dir.file("ipserver.lst")),
            "2\r\n\r\nFront door\r\n127\r\n0\r\n0\r\n1\r\n7000\r\n\r\nYard\r\n10\r\n1\r\n2\r\n3\r\n65535\r\n");

  // Delete, then Cancel: the file keeps what OK wrote.
  auto again = std::make_unique<CDlgServerList>(ctx);
  again->OnInitDialog();
  EXPECT_EQ(Rows(again->Combo()), (std::vector<std::string>{"ALL (LAN)", "Front door", "Yard"}));
  Choose(again.get(), 2);
  again->OnDelete();
  EXPECT_EQ(Rows(again->Combo()), (std::vector<std::string>{"ALL (LAN)", "Front door"}));
  EXPECT_EQ(again->Combo()->currentIndex(), 0);
  again->OnCancel();
  CIpServerBook onDisk;
  ASSERT_TRUE(onDisk.Read(dir.file("ipserver.lst")));
  EXPECT_EQ(onDisk.Count(), 3u);

  // "ALL (LAN)" and OK: the whole LAN, port 0.
  auto lan = std::make_unique<CDlgServerList>(ctx);
  lan->OnInitDialog();
  lan->OnOK();
  EXPECT_EQ(lan->ResultAddress(), "0.0.0.0");
  EXPECT_EQ(lan->Port(), 0);
  EXPECT_EQ(lan->Name(), "ALL (LAN)");
}

// An address typed as a user types it: a dot after digits goes to the next
// octet, a dot with nothing before it is dropped, a fourth digit starts the
// next octet; what comes out is what was typed.
TEST_F(ServerList, TypedAddressComesOutAsTyped) {
  auto book = std::make_unique<CDlgServerList>(ctx);
  book->OnInitDialog();
  book->show();
  QApplication::setActiveWindow(book.get());
  book->OnNew(true);
  CIpAddressCtrl* ip = book->AddressCtrl();
  struct Case {
    const char* typed;
    const char* dotted;
  } cases[] = {
      {"127.0.0.1", "127.0.0.1"},
      {"192.168.100.200", "192.168.100.200"},
      {"10.1.2.3", "10.1.2.3"},
      {"1921681020", "192.168.102.0"},
      {".10..5", "10.5.0.0"},
      {"1.2.3.4.5", "1.2.3.45"},
      {"255.255.255.2550", "255.255.255.255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ip->ClearAddress();
    ip->Field(0)->setFocus();
    for (const char* k = c.typed; *k; ++k) {
      QWidget* target = book->focusWidget();
      ASSERT_NE(target, nullptr);
      QTest::keyClick(target, *k);
    }
    EXPECT_EQ(ip->Dotted(), c.dotted);
  }
  ip->ClearAddress();
  ip->Field(0)->setFocus();
  for (const char* k = "127.0.0.1"; *k; ++k) QTest::keyClick(book->focusWidget(), *k);
  EXPECT_EQ(ip->Field(0)->text().toStdString(), "127");
  EXPECT_EQ(ip->Field(1)->text().toStdString(), "0");
  EXPECT_EQ(ip->Field(2)->text().toStdString(), "0");
  EXPECT_EQ(ip->Field(3)->text().toStdString(), "1");
  Save(book.get(), "server_list_typed_address.png");
  // Update keeps it as typed.
  book->NameEdit()->setText("Typed");
  book->PortEdit()->setText("6073");
  book->OnUpdate();
  book->OnOK();
  EXPECT_EQ(book->ResultAddress(), "127.0.0.1");
}

// A directory server that is enabled but cannot be reached is named in the
// dialog with the reason; one that answers leaves the line hidden.
TEST_F(ServerList, UnreachableDirectoryServerIsSaid) {
  struct Case {
    const char* address;
    int port;
    const char* says;
  } cases[] = {
      {"127.0.0.1", 1, "IP server 127.0.0.1:1 not reached: "},
      {"", 3111, "IP server not reached: no address is set"},
  };
  const std::string ini = dir.file("ClientConfig.ini");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    plat::WriteProfileInt("IPSERVER", "Enable", 1, ini);
    plat::WriteProfileString("IPSERVER", "Ipaddress", c.address, ini);
    plat::WriteProfileInt("IPSERVER", "Port", c.port, ini);
    auto book = std::make_unique<CDlgServerList>(ctx);
    book->OnInitDialog();
    book->show();
    ASSERT_TRUE(testutil::WaitFor([&] { return !book->DirectoryNote()->isHidden(); }, 5000));
    const std::string note = book->DirectoryNote()->text().toStdString();
    EXPECT_EQ(note.rfind(c.says, 0), 0u) << note;
    EXPECT_GT(note.size(), std::string(c.says).size() - 1) << "a reason follows";
    if (c.port == 1) Save(book.get(), "server_list_directory_unreachable.png");
    EXPECT_FALSE(book->Button(CDlgServerList::kDirectoryId)->isEnabled());
    book->OnCancel();
  }

  server = std::make_unique<dirsrv::DirectoryServer>();
  ASSERT_TRUE(server->Start());
  plat::WriteProfileString("IPSERVER", "Ipaddress", "127.0.0.1", ini);
  plat::WriteProfileInt("IPSERVER", "Port", server->Port(), ini);
  auto book = std::make_unique<CDlgServerList>(ctx);
  book->OnInitDialog();
  ASSERT_TRUE(testutil::WaitFor([&] { return book->Button(CDlgServerList::kDirectoryId)->isEnabled(); }));
  EXPECT_TRUE(book->DirectoryNote()->isHidden());
  book->OnCancel();
}

// A directory server that takes the connection and never answers the list
// request: after as many ticks as a connection may take, the dialog gives up,
// says why on the line a refused connection uses and closes the connection;
// the directory button stays disabled.
TEST_F(ServerList, DirectoryThatConnectsAndNeverAnswersIsGivenUp) {
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  QPointer<QTcpSocket> peer;
  QObject::connect(&silent, &QTcpServer::newConnection, [&] { peer = silent.nextPendingConnection(); });
  const std::string ini = dir.file("ClientConfig.ini");
  plat::WriteProfileInt("IPSERVER", "Enable", 1, ini);
  plat::WriteProfileString("IPSERVER", "Ipaddress", "127.0.0.1", ini);
  plat::WriteProfileInt("IPSERVER", "Port", silent.serverPort(), ini);
  auto book = std::make_unique<CDlgServerList>(ctx);
  book->OnInitDialog();
  book->show();
  // Connected: the list is asked for, and the dialog waits for its answer.
  ASSERT_TRUE(testutil::WaitFor([&] { return peer && peer->bytesAvailable() >= 2; }));
  EXPECT_EQ(peer->readAll(), QByteArray("\x01\x00", 2));
  ASSERT_TRUE(book->IsTimerRunning(CDlgServerList::kTimerAnswered));
  EXPECT_TRUE(book->DirectoryNote()->isHidden());
  // Timer 2's ticks (500 ms each) are driven here rather than waited for.
  int ticks = 0;
  while (book->DirectoryNote()->isHidden() && ticks < CDlgServerList::kNoAnswerTicks) {
    book->OnTimer(CDlgServerList::kTimerAnswered);
    ++ticks;
  }
  EXPECT_GE(ticks, CDlgServerList::kNoAnswerTicks - 1) << "given up too early";
  ASSERT_FALSE(book->DirectoryNote()->isHidden()) << "never given up";
  EXPECT_EQ(book->DirectoryNote()->text().toStdString(), "IP server 127.0.0.1:" + std::to_string(silent.serverPort()) +
                                                             " not reached: no answer to the list request");
  EXPECT_FALSE(book->IsTimerRunning(CDlgServerList::kTimerAnswered));
  EXPECT_FALSE(directory.IsConnected());
  EXPECT_TRUE(testutil::WaitFor([&] { return !peer || peer->state() == QAbstractSocket::UnconnectedState; }))
      << "the connection stays open";
  EXPECT_FALSE(book->Button(CDlgServerList::kDirectoryId)->isEnabled());
  Save(book.get(), "server_list_directory_silent.png");
  book->OnCancel();
}

TEST_F(ServerList, PhoneBookView) {
  CPhoneServerBook phones;
  phones.Append({"Office", "0301234567"});
  ASSERT_TRUE(phones.Write(dir.file(CPhoneServerBook::kFileName)));
  auto book = std::make_unique<CDlgServerList>(ctx);
  book->m_bPhoneMode = true;
  book->OnInitDialog();
  book->show();
  EXPECT_EQ(book->windowTitle().toStdString(), "Server List - Phone");
  EXPECT_FALSE(book->TcpView());
  EXPECT_TRUE(book->PhoneEdit()->isVisible());
  EXPECT_FALSE(book->AddressCtrl()->isVisible());
  EXPECT_EQ(Rows(book->Combo()), (std::vector<std::string>{"", "Office"}));
  EXPECT_FALSE(book->PhoneEdit()->isEnabled()) << "entry 0";
  Choose(book.get(), 1);
  EXPECT_EQ(book->PhoneEdit()->text().toStdString(), "0301234567");
  EXPECT_TRUE(book->PhoneEdit()->isEnabled());
  Save(book.get(), "server_list_phone.png");
  book->PhoneEdit()->setText("040 555");
  book->OnUpdate();
  book->OnOK();
  EXPECT_EQ(book->Phone(), "040 555");
  CPhoneServerBook back;
  ASSERT_TRUE(back.Read(dir.file(CPhoneServerBook::kFileName)));
  ASSERT_EQ(back.Count(), 2u);
  EXPECT_EQ(back.Entry(1).number, "040");  // read back up to the blank
}

TEST_F(ServerList, DirectoryRunsInTheBackgroundAndFillsTheDirectoryView) {
  dirsrv::Options o;
  o.entries = {{"North", "10.0.0.1", ""}, {"South", "10.0.0.2", ""}, {"Bad", "1.x.300", ""}};
  server = std::make_unique<dirsrv::DirectoryServer>(o);
  ASSERT_TRUE(server->Start());
  const std::string ini = dir.file("ClientConfig.ini");
  plat::WriteProfileInt("IPSERVER", "Enable", 1, ini);
  plat::WriteProfileString("IPSERVER", "Ipaddress", "127.0.0.1", ini);
  plat::WriteProfileInt("IPSERVER", "Port", server->Port(), ini);
  CIpServerBook ips;
  IpServerEntry e;
  e.name = "Mine";
  e.octet[0] = 192, e.octet[1] = 0, e.octet[2] = 2, e.octet[3] = 7;
  ips.Append(e);
  ASSERT_TRUE(ips.Write(dir.file("ipserver.lst")));

  auto book = std::make_unique<CDlgServerList>(ctx);
  book->OnInitDialog();
  QPushButton* dirButton = book->Button(CDlgServerList::kDirectoryId);
  // The book is shown; the hidden directory button is enabled once the
  // directory server has answered the first request.
  EXPECT_EQ(Rows(book->Combo()), (std::vector<std::string>{"ALL (LAN)", "Mine"}));
  EXPECT_FALSE(dirButton->isEnabled());
  ASSERT_TRUE(testutil::WaitFor([&] { return dirButton->isEnabled(); }));
  EXPECT_FALSE(dirButton->isVisible());
  EXPECT_EQ(server->GetStats().recordsByCode[1], 1);
  EXPECT_TRUE(server->GetStats().entryRequests.empty());

  // The directory view (reached only where its button is shown).
  book->OnDirectory(true);
  ASSERT_TRUE(testutil::WaitFor([&] { return book->Combo()->count() == 4; }));
  EXPECT_EQ(Rows(book->Combo()),
            (std::vector<std::string>{"From IP Server", "North [10.0.0.1]", "South [10.0.0.2]", "Bad [1.x.300]"}));
  EXPECT_EQ(server->GetStats().entryRequests, (std::vector<uint16_t>{0, 1, 2}));
  Choose(book.get(), 2);
  EXPECT_EQ(book->NameEdit()->text().toStdString(), "South");
  EXPECT_EQ(book->AddressCtrl()->Dotted(), "10.0.0.2");
  EXPECT_FALSE(book->AddressCtrl()->isEnabled());
  // An address that is not four numbers gives what it can, never more.
  Choose(book.get(), 3);
  EXPECT_EQ(book->AddressCtrl()->Dotted(), "1.0.255.0");
  // Update and Delete leave the book alone in this view.
  book->OnUpdate();
  book->OnDelete();
  Choose(book.get(), 1);
  book->OnOK();
  EXPECT_EQ(book->ResultAddress(), "10.0.0.1");
  EXPECT_EQ(book->Name(), "North");
  CIpServerBook back;
  ASSERT_TRUE(back.Read(dir.file("ipserver.lst")));
  ASSERT_EQ(back.Count(), 2u);
  EXPECT_EQ(back.Entry(1).name, "Mine");
  // The dialog's end closes the directory connection.
  EXPECT_FALSE(directory.IsConnected());
  EXPECT_EQ(directory.ListSink(), nullptr);
}

// Edition 3 places New, Update and Delete at its own spots; the others keep
// the template's row under the name edit.
TEST_F(ServerList, EditionThreeMovesTheBookButtons) {
  struct Case {
    DWORD vendor;
    QRect fresh, update, del;
  } cases[] = {
      {0, QRect(21, 121, 100, 26), QRect(131, 121, 100, 26), QRect(241, 121, 100, 26)},
      {5, QRect(21, 121, 100, 26), QRect(131, 121, 100, 26), QRect(241, 121, 100, 26)},
      {3, QRect(21, 119, 108, 28), QRect(129, 119, 108, 28), QRect(237, 119, 108, 28)},
  };
  for (const Case& c : cases) {
    ServerListContext cx = ctx;
    cx.vendor = c.vendor;
    cx.directory = nullptr;
    CDlgServerList book(cx);
    book.OnInitDialog();
    EXPECT_EQ(book.Button(CDlgServerList::kNewId)->geometry(), c.fresh) << c.vendor;
    EXPECT_EQ(book.Button(CDlgServerList::kUpdateId)->geometry(), c.update) << c.vendor;
    EXPECT_EQ(book.Button(CDlgServerList::kDeleteId)->geometry(), c.del) << c.vendor;
    book.OnCancel();
  }
}

// The dialog is the directory client's owner while it lives: the server's
// closing reaches it as WM_IPSERVER_CLOSED.
TEST_F(ServerList, DirectoryServerClosingReachesTheDialog) {
  server = std::make_unique<dirsrv::DirectoryServer>();
  ASSERT_TRUE(server->Start());
  const std::string ini = dir.file("ClientConfig.ini");
  plat::WriteProfileInt("IPSERVER", "Enable", 1, ini);
  plat::WriteProfileString("IPSERVER", "Ipaddress", "127.0.0.1", ini);
  plat::WriteProfileInt("IPSERVER", "Port", server->Port(), ini);
  std::vector<std::string> lines;
  SetDebugLogSink([&lines](const LogEntry& e) { lines.push_back(e.message); });
  auto book = std::make_unique<CDlgServerList>(ctx);
  book->OnInitDialog();
  ASSERT_TRUE(testutil::WaitFor([&] { return directory.IsConnected() && server->Clients() == 1; }));
  server->CloseClients();
  const bool told = testutil::WaitFor([&] {
    return std::find(lines.begin(), lines.end(), "The directory server closed the connection") != lines.end();
  });
  book->OnCancel();
  SetDebugLogSink(nullptr);
  EXPECT_TRUE(told);
}

TEST_F(ServerList, DirectoryThatNeverAnswersLeavesItsButtonDisabled) {
  const std::string ini = dir.file("ClientConfig.ini");
  plat::WriteProfileInt("IPSERVER", "Enable", 1, ini);
  plat::WriteProfileString("IPSERVER", "Ipaddress", "127.0.0.1", ini);
  plat::WriteProfileInt("IPSERVER", "Port", 1, ini);  // nobody listens there
  auto book = std::make_unique<CDlgServerList>(ctx);
  book->OnInitDialog();
  testutil::WaitFor([] { return false; }, 700);
  EXPECT_FALSE(book->Button(CDlgServerList::kDirectoryId)->isEnabled());
  EXPECT_FALSE(directory.IsConnected());
  EXPECT_TRUE(book->IsTimerRunning(CDlgServerList::kTimerConnected));
  book->OnCancel();
  EXPECT_FALSE(book->IsTimerRunning(CDlgServerList::kTimerConnected));
}

}  // namespace
