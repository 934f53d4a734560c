// The whole client against the simulator on 127.0.0.1, as the program is put
// together: the main window opens the connect dialog, which connects to the
// command line's server by itself; the login; live video of 16 cameras in the
// 4X4 layout; disconnect from the main menu; connect again through the
// address book; live video again. And the failures a user can meet while
// connecting: each ends in one message and a window with a way out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModalDriver.h"
#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "platform/PrivateProfile.h"
#include "platform/Registry.h"
#include "protocol/ConfigFileSet.h"
#include "protocol/DvrTypes.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerAddressBook.h"
#include "session/DvrClientApp.h"
#include "session/WaitUserGradeThread.h"
#include "support/TestUtil.h"
#include "tools/dvrsim/Simulator.h"
#include "tools/simfiles/SimFileSet.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainMenuPanel.h"
#include "ui/frame/RightPanel.h"
#include "ui/session/DlgRemoteConnect.h"
#include "ui/session/DlgServerList.h"
#include "ui/session/DlgUserConfirm.h"
#include "ui/video/ClientVideo.h"
#include "ui/video/DisplayWnd.h"
#include "ui/video/VideoPane.h"

namespace {

// The connect dialog as the main menu owns it (the program's own wiring).
class ConnectDialogPart : public IConnectDialog {
 public:
  ConnectDialogPart(CDvrClientApp& app, IFrameServices& frame, CMainMenuPanel& menu)
      : dlg(app, &frame.ConnectHost(), &menu) {
    dlg.Create(frame.MainWindow());
  }
  QWidget* Widget() override { return &dlg; }
  void StartAutomatic() override { dlg.StartAutomatic(); }
  void ShowNothingFound() override { dlg.ShowNothingFound(); }
  CDlgRemoteConnect dlg;
};

void LogIn(CDlgUserConfirm* login) {
  login->UserList()->setCurrentIndex(0);
  for (char c : simfiles::DemoPassword(0)) login->OnDigit(c - '0');
  login->OnOK();
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DVR_REGISTRY_FILE", dir.file("registry.ini").c_str(), 1);
    setenv("DVR_DP_BROADCAST", "127.255.255.255", 1);
    // The Motion JPEG codec's settings, as a machine with the codec has them.
    plat::Registry::WriteDword(kMotionJpegUserKey, "QUALITY", 80);
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return plat::IDYES;
    });
    dvrsim::Options o;
    o.modelType = 1;
    o.cameras = 16;
    o.disabledCamera = -1;
    o.name = "Demo DVR";
    sim = std::make_unique<dvrsim::Simulator>(o);
    ASSERT_EQ(sim->Start(), S_OK);
    CDvrClientApp::SetSessionFactory(nullptr);
  }
  void TearDown() override {
    app.ExitInstance();
    frame.reset();
    video.reset();
    SetFrameParts(FrameParts());
    sim->Stop();
    plat::SetMessageBoxHandler(nullptr);
    unsetenv("DVR_DP_BROADCAST");
    unsetenv("DVR_REGISTRY_FILE");
  }

  CDisplayWnd* Display() { return dynamic_cast<CDisplayWnd*>(frame->Display()); }

  // Every pane of the 4X4 layout shows a picture.
  bool AllPanesLive() {
    CDisplayWnd* d = Display();
    if (!d || d->Layout() != 4) return false;
    for (int i = 0; i < 16; ++i)
      if (!d->LayoutPane(i).HasPicture()) return false;
    return true;
  }

  // Every pane of the 4X4 layout shows the logo: no picture of a session
  // that has ended stays on screen.
  void ExpectEveryPaneShowsTheLogo() {
    CDisplayWnd* d = Display();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->DisplayMode(), kDisplayLive);
    const std::vector<BYTE> logo = CVideoPane::ReadLogo(CVideoPane::LogoPath());
    ASSERT_FALSE(logo.empty());
    for (int i = 0; i < 16; ++i) {
      int w = 0, h = 0;
      const BYTE* bits = d->LayoutPane(i).Picture(&w, &h);
      EXPECT_TRUE(w == 320 && h == 240 && std::equal(logo.begin(), logo.end(), bits))
          << "pane " << i << " shows no logo";
    }
  }

  // Start-up as the program does it, with the simulator on the command line:
  // the connect dialog connects by itself; login answers its login dialog.
  void Start(std::function<void(CDlgUserConfirm*)> login = LogIn) {
    video = std::make_unique<CClientVideo>(app);
    FrameParts parts;
    parts.display = [this](IFrameServices&) { return video->MakeDisplay(); };
    parts.connectDialog = [this](CMainMenuPanel& menu, IFrameServices& f) {
      return std::make_unique<ConnectDialogPart>(app, f, menu);
    };
    SetFrameParts(std::move(parts));

    modal.On<CDlgUserConfirm>(std::move(login));
    CDvrClientApp::Startup startup;
    startup.currentDir = dir.path();
    startup.exePath = plat::JoinPath(plat::ProgramFolder(), "client");
    startup.commandLine = "127.0.0.1:" + std::to_string(sim->Port());
    startup.createMainWindow = [this](CDvrClientApp& a) {
      frame = std::make_unique<CMainFrame>(a);
      return frame->LoadFrame();
    };
    startup.showMainWindow = [this] { frame->show(); };
    ASSERT_TRUE(app.InitInstance(startup));
  }

  // Start(): connected and logged in without a click, then live video of all
  // sixteen cameras in the 4X4 layout.
  void StartAndGoLive() {
    ASSERT_NO_FATAL_FAILURE(Start());

    // Connected and logged in without a click; the dialog stayed hidden.
    ASSERT_TRUE(testutil::WaitFor([&] { return app.Server().CurrentUser() == 0; }, 20000)) << "no login";
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Dialog()->dlg.IsDestroyed());
    EXPECT_EQ(app.Link().IsUp(), 1);
    EXPECT_EQ(app.Server().Name(), "Demo DVR");

    // Live video of all sixteen cameras in the 4X4 layout, chosen once the
    // login's user grade has come back (its answer sets the first layout).
    ASSERT_TRUE(testutil::WaitFor([&] { return app.Server().UserGrade() != 238; }, 10000)) << "no user grade";
    testutil::WaitFor([] { return false; }, 100);
    frame->LayoutMenu().SelectLayout(4);
    bool live = testutil::WaitFor([&] { return AllPanesLive(); }, 20000);
    if (!live) {
      CDisplayWnd* d = Display();
      auto st = sim->GetStats();
      std::string s = "layout " + std::to_string(d ? d->Layout() : -1);
      for (int i = 0; i < 16 && d; ++i)
        s += " [" + std::to_string(d->PaneCamera(i)) + ":" + std::to_string(d->LayoutPane(i).HasPicture()) + ":" +
             std::to_string(st.liveFrames[i]) + "]";
      ADD_FAILURE() << s;
    }
    ASSERT_TRUE(live) << "not every pane shows live video";
  }

  // The alarm bar's lamps as bits: enabled ones, or lit (pressed) ones.
  uint32_t Lamps(bool lit = false) {
    uint32_t bits = 0;
    for (int i = 0; i < 8; ++i) {
      const CSkinButton& lamp = frame->AlarmBar().Lamp(i);
      if (lit ? lamp.m_bPressed : lamp.m_bEnabled) bits |= 1u << i;
    }
    return bits;
  }

  // The layout, channel and audio buttons and the lamps of the bottom bar
  // that are enabled (none while nothing is connected).
  int EnabledBottomButtons() {
    int n = 0;
    for (int i = 0; i < 12; ++i) n += frame->LayoutMenu().Button(i).m_bEnabled;
    for (int c = 0; c < 16; ++c)
      n += frame->ChannelPanel().Button(c).m_bEnabled + frame->AudioPanel().Button(c).m_bEnabled;
    return n + __builtin_popcount(Lamps());
  }

  ConnectDialogPart* Dialog() {
    return static_cast<ConnectDialogPart*>(frame->RightPanel().MainMenu().ConnectDialog());
  }

  // The connect dialog the main menu holds now, once it is up and shown.
  CDlgRemoteConnect* ShownDialog() {
    ConnectDialogPart* part = Dialog();
    return part && !part->dlg.IsDestroyed() && part->dlg.isVisible() ? &part->dlg : nullptr;
  }

  // The simulator replaced by one of another model type.
  void UseModel(int modelType) {
    sim->Stop();
    dvrsim::Options o;
    o.modelType = modelType;
    o.cameras = 16;
    o.disabledCamera = -1;
    o.name = "Demo DVR";
    sim = std::make_unique<dvrsim::Simulator>(o);
    ASSERT_EQ(sim->Start(), S_OK);
  }

  // Network in a window without a session: the connect dialog opens, finds
  // the address book's entry 1 and logs user 0 in.
  void NetworkConnectAndLogIn() {
    frame->RightPanel().MainMenu().OnNetwork();
    CDlgRemoteConnect* dlg = ShownDialog();
    ASSERT_NE(dlg, nullptr);
    ASSERT_NO_FATAL_FAILURE(FindThroughTheBook(*dlg));
    modal.On<CDlgUserConfirm>(LogIn);
    dlg->OnOK();
    ASSERT_TRUE(testutil::WaitFor([&] { return app.Server().UserGrade() == 0; }, 20000)) << "no login";
  }

  // The address book with the simulator as its entry 1.
  void WriteAddressBook() {
    CIpServerBook book;
    IpServerEntry e;
    e.name = "Demo DVR";
    e.octet[0] = 127, e.octet[3] = 1;
    e.port = sim->Port();
    book.Append(e);
    ASSERT_TRUE(book.Write(dir.file(CIpServerBook::kFileName)));
  }

  // The shown connect dialog searches for the address book's entry 1 until
  // it can connect.
  void FindThroughTheBook(CDlgRemoteConnect& dlg) {
    modal.On<CDlgServerList>([](CDlgServerList* b) {
      b->Combo()->setCurrentIndex(1);
      b->OnSelChange();
      b->OnOK();
    });
    dlg.OnSearch();
    ASSERT_TRUE(testutil::WaitFor([&] { return dlg.OkButton().m_bEnabled == 1; }, 8000)) << "server not found";
  }

  testutil::TempDir dir;
  std::unique_ptr<dvrsim::Simulator> sim;
  CDvrClientApp app;
  std::unique_ptr<CClientVideo> video;
  std::unique_ptr<CMainFrame> frame;
  ModalDriver modal;
  std::vector<std::string> boxes;
};

TEST_F(EndToEnd, ConnectLogInLiveVideoDisconnectAndConnectAgain) {
  // The address book for the second connection.
  ASSERT_NO_FATAL_FAILURE(WriteAddressBook());

  ASSERT_NO_FATAL_FAILURE(StartAndGoLive());
  ASSERT_TRUE(frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/e2e_live_4x4.png")));
  auto before = sim->GetStats();
  for (int c = 0; c < 16; ++c) EXPECT_GT(before.liveFrames[c], 0) << "camera " << c;

  // Disconnect from the main menu (the question is answered Yes): the
  // session ends and a connect dialog opens, this time shown.
  frame->RightPanel().MainMenu().OnNetwork();
  EXPECT_EQ(app.Link().IsUp(), 0);
  ASSERT_TRUE(sim->WaitFor([](const dvrsim::Simulator::Stats& s) { return s.disconnects >= 1; }));
  ASSERT_NE(Dialog(), nullptr);
  CDlgRemoteConnect& dlg = Dialog()->dlg;
  EXPECT_FALSE(dlg.IsDestroyed());
  EXPECT_TRUE(dlg.isVisible());
  // No picture of the ended session stays in a pane, not even one that was
  // on its way to the window when the session was closed.
  testutil::WaitFor([] { return false; }, 300);
  ExpectEveryPaneShowsTheLogo();

  // Connect again through the address book.
  ASSERT_NO_FATAL_FAILURE(FindThroughTheBook(dlg));
  ASSERT_EQ(dlg.ServerList()->count(), 1);
  EXPECT_EQ(dlg.ServerList()->item(0)->text().toStdString().rfind("Demo DVR (0/4) (", 0), 0u);
  modal.On<CDlgUserConfirm>(LogIn);
  QPointer<CDlgRemoteConnect> second(&dlg);
  dlg.OnOK();
  ASSERT_TRUE(testutil::WaitFor([&] { return !second || second->IsDestroyed(); }, 20000)) << "no second login";
  EXPECT_EQ(app.Link().IsUp(), 1);
  EXPECT_EQ(sim->GetStats().connects, 2);

  // Live video again.
  ASSERT_TRUE(testutil::WaitFor([&] { return app.Server().UserGrade() != 238; }, 10000)) << "no user grade";
  testutil::WaitFor([] { return false; }, 100);
  frame->LayoutMenu().SelectLayout(4);
  ASSERT_TRUE(testutil::WaitFor(
      [&] {
        auto now = sim->GetStats();
        for (int c = 0; c < 16; ++c)
          if (now.liveFrames[c] <= before.liveFrames[c] + 2) return false;
        return AllPanesLive();
      },
      20000))
      << "no live video after the second connection";
  ASSERT_TRUE(frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/e2e_live_again.png")));
  EXPECT_TRUE(boxes.size() == 1) << "only the disconnect question";
}

// The server goes away mid-stream: once the user has read "the connection
// was lost", no pane shows its last picture under the live badge, and Network
// opens the connect dialog at once instead of asking to disconnect.
TEST_F(EndToEnd, LostConnectionLeavesNoVideoAndNetworkConnectsAnew) {
  ASSERT_NO_FATAL_FAILURE(StartAndGoLive());
  sim->DropAll();
  ASSERT_TRUE(testutil::WaitFor([&] { return !boxes.empty(); }, 20000)) << "the loss was not reported";
  testutil::WaitFor([] { return false; }, 300);  // any picture still on its way
  ExpectEveryPaneShowsTheLogo();
  ASSERT_TRUE(frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/e2e_connection_lost.png")));
  EXPECT_EQ(app.Link().IsUp(), 0);
  CMainMenuPanel& menu = frame->RightPanel().MainMenu();
  EXPECT_FALSE(menu.SearchButton().isEnabled());
  EXPECT_FALSE(menu.ConfigButton().isEnabled());

  const size_t asked = boxes.size();
  menu.OnNetwork();
  EXPECT_EQ(boxes.size(), asked) << "nothing to disconnect from";
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_FALSE(Dialog()->dlg.IsDestroyed());
  EXPECT_TRUE(Dialog()->dlg.isVisible());
}

// A server of a model the client cannot serve, connected from the command
// line (the connect dialog is hidden): one message says so, the session ends
// and the connect dialog opens again, shown; its Cancel leaves a window whose
// Network and Exit work.
TEST_F(EndToEnd, UnknownModelIsSaidOnceAndTheConnectDialogOpensAgain) {
  ASSERT_NO_FATAL_FAILURE(UseModel(255));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NE(Dialog(), nullptr);
  QPointer<CDlgRemoteConnect> first(&Dialog()->dlg);
  ASSERT_TRUE(testutil::WaitFor([&] { return !first && ShownDialog(); }, 20000)) << "no connect dialog again";
  ASSERT_TRUE(sim->WaitFor([](const dvrsim::Simulator::Stats& s) { return s.disconnects >= 1; }));
  testutil::WaitFor([] { return false; }, 300);  // a second message would be up by now
  EXPECT_EQ(boxes, std::vector<std::string>{frame->Text("MESSAGE", "zndvr_1")});
  EXPECT_NE(boxes.front().find("model"), std::string::npos) << boxes.front();
  EXPECT_EQ(app.Link().IsUp(), 0);
  EXPECT_EQ(sim->GetStats().recordsByCode[CMD_CONFIG_FILE_REQUEST], 0);
  ASSERT_TRUE(frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/e2e_unknown_model.png")));

  CDlgRemoteConnect* dlg = ShownDialog();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->CancelButton().isEnabled());
  EXPECT_TRUE(dlg->SearchButton().isEnabled());
  dlg->OnCancel();
  CMainMenuPanel& menu = frame->RightPanel().MainMenu();
  EXPECT_TRUE(frame->RightPanel().ExitButton().isEnabled() && frame->RightPanel().isEnabled());
  EXPECT_TRUE(menu.NetworkButton().isEnabled() && menu.isEnabled());
  EXPECT_FALSE(menu.SearchButton().isEnabled());
  EXPECT_FALSE(menu.ConfigButton().isEnabled());
  EXPECT_EQ(boxes.size(), 1u);
}

// A login the server never answers (the user grade does not come): after
// the wait for a user grade, one message says so, the session ends, no pane
// keeps a picture (not even of the session before), and the connect dialog
// opens again; from it the server, answering again, is reached and logged
// into.
TEST_F(EndToEnd, LoginWithoutAnAnswerIsSaidAndTheConnectDialogOpensAgain) {
  struct WaitLimit {
    WaitLimit() { CWaitUserGradeThread::SetWaitLimitMs(1500); }
    ~WaitLimit() { CWaitUserGradeThread::SetWaitLimitMs(kUserGradeWaitMs); }
  } limit;
  ASSERT_NO_FATAL_FAILURE(WriteAddressBook());
  ASSERT_NO_FATAL_FAILURE(StartAndGoLive());
  frame->RightPanel().MainMenu().OnNetwork();
  ASSERT_NE(ShownDialog(), nullptr);
  sim->SetGradeSilence(true);
  boxes.clear();

  CDlgRemoteConnect& dlg = *ShownDialog();
  ASSERT_NO_FATAL_FAILURE(FindThroughTheBook(dlg));
  modal.On<CDlgUserConfirm>(LogIn);
  QPointer<CDlgRemoteConnect> silent(&dlg);
  dlg.OnOK();
  ASSERT_TRUE(testutil::WaitFor([&] { return silent && silent->IsDestroyed(); }, 20000)) << "no login";
  EXPECT_EQ(app.Link().IsUp(), 1);
  EXPECT_TRUE(boxes.empty()) << "nothing is said before the wait is over";
  ASSERT_TRUE(testutil::WaitFor([&] { return !silent && ShownDialog(); }, 10000)) << "no connect dialog again";
  testutil::WaitFor([] { return false; }, 300);
  EXPECT_EQ(boxes, std::vector<std::string>{frame->Text("MESSAGE", "LoginNoAnswer")});
  EXPECT_EQ(app.Link().IsUp(), 0);
  EXPECT_EQ(app.Server().UserGrade(), kGradeUnanswered);
  EXPECT_EQ(app.Server().CurrentUser(), -1);
  ExpectEveryPaneShowsTheLogo();
  ASSERT_TRUE(sim->WaitFor([](const dvrsim::Simulator::Stats& s) { return s.disconnects >= 2; }));
  ASSERT_TRUE(frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/e2e_login_no_answer.png")));

  // The server answers again: the dialog connects and the login is granted.
  sim->SetGradeSilence(false);
  CDlgRemoteConnect& again = *ShownDialog();
  ASSERT_NO_FATAL_FAILURE(FindThroughTheBook(again));
  modal.On<CDlgUserConfirm>(LogIn);
  again.OnOK();
  ASSERT_TRUE(testutil::WaitFor([&] { return app.Server().UserGrade() == 0; }, 20000)) << "no user grade";
  EXPECT_EQ(app.Link().IsUp(), 1);
  testutil::WaitFor([] { return false; }, 2000);  // beyond the wait: nothing more is said
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(app.Link().IsUp(), 1);
}

// The alarm lamps of every family follow its own configuration's links (the
// simulator's: ZN cameras 1-16 drive outputs 1-8 in turn, LX outputs 1-4,
// KW the motion of camera 2 and its sensors outputs 1, 3, 5-8, TROZ type 8
// outputs 3, 5 and 7, TROZ type 3 names no output and links them all): a
// reported linked output lights its lamp, a reported unlinked one shows it
// disabled and unlit, an all-off report clears them; the lamps stay as the
// links say throughout.
class AlarmLamps : public EndToEnd, public ::testing::WithParamInterface<int> {};

TEST_P(AlarmLamps, AReportedLinkedOutputLightsItsLamp) {
  const int type = GetParam();
  uint32_t linked = 0xFF;  // ZN, TROZ type 3
  if (type == kModelLX) linked = 0x0F;
  if (type == kModelKW) linked = 0xF5;
  if (type == kModelTroz8) linked = 0x54;
  ASSERT_NO_FATAL_FAILURE(UseModel(type));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(testutil::WaitFor([&] { return app.Server().CurrentUser() == 0; }, 20000)) << "no login";
  ASSERT_TRUE(testutil::WaitFor([&] { return app.Server().UserGrade() != 238; }, 10000)) << "no user grade";
  ASSERT_TRUE(testutil::WaitFor([&] { return Lamps() == linked; }, 5000)) << std::hex << Lamps();

  for (const uint32_t report : {0x05u, 0xFFu, 0x0Au, 0x00u}) {
    SCOPED_TRACE(report);
    sim->SendAlarmOutputs(report);
    const uint32_t lit = report & linked;
    ASSERT_TRUE(testutil::WaitFor([&] { return Lamps(true) == lit; }, 5000))
        << std::hex << "lit " << Lamps(true) << " want " << lit;
    testutil::WaitFor([] { return false; }, 100);
    EXPECT_EQ(Lamps(true), lit);
    EXPECT_EQ(Lamps(), linked) << "a lamp is enabled exactly where its output is linked";
  }
  ASSERT_TRUE(frame->grab().save(
      QString::fromStdString(testutil::OutputDir() + "/e2e_alarm_lamps_type" + std::to_string(type) + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Families, AlarmLamps,
                         ::testing::Values(kModelZN, kModelLX, kModelKW, kModelTroz8, kModelTroz3),
                         [](const ::testing::TestParamInfo<int>& i) { return "type" + std::to_string(i.param); });

// The lamps show what the configuration now in use links: nothing after a
// refused login (the server's files are gone), the server's links after the
// next login, and after leaving configuration with Yes the links the upload
// sent, once the server has taken them.
TEST_F(EndToEnd, TheLampsShowTheLinksOfTheConfigurationInUse) {
  ASSERT_NO_FATAL_FAILURE(WriteAddressBook());
  // The simulator's ZN cameras 1-16 drive outputs 1-8 in turn.
  const struct {
    const char* what;
    uint32_t lamps;
  } rows[] = {{"a refused login", 0x00}, {"the next login", 0xFF}, {"the upload's reload", 0x04}};

  ASSERT_NO_FATAL_FAILURE(Start([](CDlgUserConfirm* login) { login->OnCancel(); }));
  ASSERT_NE(Dialog(), nullptr);
  QPointer<CDlgRemoteConnect> first(&Dialog()->dlg);
  ASSERT_TRUE(testutil::WaitFor([&] { return !first || first->IsDestroyed(); }, 20000)) << "no login";
  EXPECT_EQ(Lamps(), rows[0].lamps) << rows[0].what;

  ASSERT_NO_FATAL_FAILURE(NetworkConnectAndLogIn());
  EXPECT_EQ(Lamps(), rows[1].lamps) << rows[1].what;

  // Configuration: camera 3 alone drives an output (output 3), as a page
  // saved it; leaving with Yes uploads the files.
  frame->RightPanel().MainMenu().OnConfig();
  for (int c = 0; c < 16; ++c)
    ASSERT_TRUE(plat::WritePrivateProfileString("Link", "DO", c == 2 ? "4" : "0", dir.file(ZnFileSet()[3 + c])));
  frame->BottomBar().PageBar()->SetModified(true);
  frame->RightPanel().OnExit();
  ASSERT_TRUE(testutil::WaitFor([&] { return sim->Config().Uploads().size() >= 19u; }, 20000)) << "no upload";
  ASSERT_TRUE(testutil::WaitFor([&] { return !frame->Modes().Upload().Shown(); }, 20000)) << "upload not ended";
  testutil::WaitFor([] { return false; }, 100);
  EXPECT_EQ(Lamps(), rows[2].lamps) << rows[2].what;
}

// The server goes away while the login dialog is up: the user is told, and
// a password typed after that logs into nothing. The window stays as after
// the loss, every control off, nothing more is said, and Network connects
// anew.
TEST_F(EndToEnd, ALoginAcceptedAfterTheSessionWasLostLeavesTheControlsOff) {
  ASSERT_NO_FATAL_FAILURE(WriteAddressBook());
  ASSERT_NO_FATAL_FAILURE(Start([this](CDlgUserConfirm* login) {
    sim->DropAll();
    ASSERT_TRUE(testutil::WaitFor([&] { return !boxes.empty(); }, 20000)) << "the loss was not reported";
    LogIn(login);
  }));
  ASSERT_NE(Dialog(), nullptr);
  QPointer<CDlgRemoteConnect> first(&Dialog()->dlg);
  ASSERT_TRUE(testutil::WaitFor([&] { return !first || first->IsDestroyed(); }, 20000)) << "no login";
  testutil::WaitFor([] { return false; }, 1000);  // what a grade request or its wait would bring
  EXPECT_EQ(boxes, std::vector<std::string>{frame->Text("MESSAGE", "zndvr_13")});
  EXPECT_EQ(app.Link().IsUp(), 0);
  EXPECT_EQ(app.Server().CurrentUser(), -1);
  EXPECT_EQ(EnabledBottomButtons(), 0) << "nothing connected, nothing to press";
  ASSERT_TRUE(frame->grab().save(QString::fromStdString(testutil::OutputDir() + "/e2e_login_after_loss.png")));

  CMainMenuPanel& menu = frame->RightPanel().MainMenu();
  EXPECT_TRUE(menu.NetworkButton().isEnabled() && menu.isEnabled() && frame->RightPanel().isEnabled());
  EXPECT_FALSE(menu.SearchButton().isEnabled());
  ASSERT_NO_FATAL_FAILURE(NetworkConnectAndLogIn());
  EXPECT_EQ(boxes.size(), 1u) << "nothing to disconnect from, nothing more said";
  EXPECT_EQ(app.Link().IsUp(), 1);
  EXPECT_GT(EnabledBottomButtons(), 0);
}

}  // namespace
