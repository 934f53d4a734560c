// The session's events reach the main window from other threads and change
// its state: disconnects, the end of the session, server results, the grade
// answers of Search, notices and alarm outputs.
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "FrameTestUtil.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "session/WaitUserGradeThread.h"

using frametest::FrameEnv;

namespace {

// Runs fn on a thread of its own, as the transport's receive thread would.
void FromReceiveThread(const std::function<void()>& fn) { std::thread(fn).join(); }

void Receive(CDvrClientApp& app, const svr::Bytes& record) {
  FromReceiveThread([&] { app.DispatchPacket(record.data(), record.size()); });
}

bool Contains(const std::vector<std::string>& texts, const std::string& t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

// Frame parts whose alarm sound is a fake; *sound points at it once the frame made it.
FrameParts WithFakeAlarmSound(frametest::FakeAlarmSound** sound) {
  FrameParts parts;
  parts.alarmSound = [sound](IFrameServices&) -> std::unique_ptr<IAlarmSound> {
    auto s = std::make_unique<frametest::FakeAlarmSound>();
    *sound = s.get();
    return s;
  };
  return parts;
}

// Alarm outputs 0 and 1 linked to camera 0, and the alarm sound switched on.
const std::vector<std::pair<std::string, std::string>> kAlarmFiles = {
    {"zncam00.ini", "[Link]\r\nDO=3\r\n"},
    {"ClientConfig.ini", "[DOBeep]\r\nEnable=1\r\nWavePath=/sounds/alarm.wav\r\n"}};

class SessionEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env.created);
    env.Connect(16);
    env.session->Clear();
  }
  CMainFrame& f() { return *env.frame; }
  CDvrClientApp& app() { return *env.app; }
  // Marks every camera as waited for, as a running live view does.
  void MarkLiveBookkeeping() {
    for (int c = 0; c < 16; ++c) {
      app().Pacer().SetPendingLive(c, 1);
      f().LayoutMenu().MarkLiveRequested(c);
    }
  }
  void ExpectBookkeepingCleared() {
    for (int c = 0; c < 16; ++c) {
      EXPECT_EQ(app().Pacer().PendingLive(c), 0) << c;
      EXPECT_FALSE(f().LayoutMenu().LiveRequested(c)) << c;
    }
  }
  FrameEnv env;
};

TEST_F(SessionEvents, LostSessionReturnsToLiveAndClearsTheBookkeeping) {
  f().LayoutMenu().SelectLayout(3);
  f().RightPanel().MainMenu().EnterSearch(true);
  ASSERT_EQ(app().ScreenMode(), 2);
  MarkLiveBookkeeping();
  ASSERT_NE(f().UserLine().find("admin"), std::string::npos);
  FromReceiveThread([&] { app().DirectPlayMessageHandler(nullptr, plat::dp::DPN_MSGID_SESSION_LOST, nullptr); });
  ASSERT_TRUE(testutil::WaitFor([&] { return app().ScreenMode() == 0 && !env.boxes.Texts().empty(); }));
  EXPECT_EQ(f().UserLine().find("admin"), std::string::npos) << "nobody is logged in any more";
  EXPECT_EQ(f().Display()->DisplayMode(), kDisplayLive);
  EXPECT_EQ(f().Display()->Layout(), 3) << "the layout shown before";
  EXPECT_TRUE(f().RightPanel().MainMenu().isVisible());
  ExpectBookkeepingCleared();
  EXPECT_EQ(app().Server().UserGrade(), 238);
  EXPECT_TRUE(f().Marks().SessionLost());
  EXPECT_TRUE(Contains(env.boxes.Texts(), f().Text("MESSAGE", "zndvr_13")));
  CMainMenuPanel& menu = f().RightPanel().MainMenu();
  for (CSkinButton* b : {&menu.SearchButton(), &menu.ConfigButton()}) {
    EXPECT_EQ(b->m_bEnabled, 0);
    EXPECT_FALSE(b->isEnabled());
  }
  // PanTilt's window follows the cameras when the menu shows again; its
  // flag keeps it from reacting.
  EXPECT_EQ(menu.PanTiltButton().m_bEnabled, 0);
}

TEST_F(SessionEvents, TerminatedSessionInConfigurationReturnsToFourByFourAndReconnects) {
  int opened = 0, automatic = 0;
  // A fresh window whose connect dialog counts its openings.
  FrameParts parts;
  parts.connectDialog = [&](CMainMenuPanel&, IFrameServices&) {
    return std::make_unique<frametest::FakeConnectDialog>(&opened, &automatic);
  };
  FrameEnv env2(0, std::move(parts));
  ASSERT_TRUE(env2.created);
  env2.Connect(16);
  EXPECT_EQ(opened, 1);  // at creation
  env2.frame->LayoutMenu().SelectLayout(2);
  env2.frame->RightPanel().MainMenu().OnConfig();
  ASSERT_EQ(env2.app->ScreenMode(), 8);
  const int sessions = env2.sessionsCreated;
  FromReceiveThread(
      [&] { env2.app->DirectPlayMessageHandler(nullptr, plat::dp::DPN_MSGID_TERMINATE_SESSION, nullptr); });
  ASSERT_TRUE(testutil::WaitFor([&] { return env2.app->ScreenMode() == 0 && !env2.boxes.Texts().empty(); }));
  EXPECT_EQ(env2.frame->Display()->Layout(), 4);
  EXPECT_TRUE(env2.frame->Display()->Widget()->isVisible());
  EXPECT_FALSE(env2.frame->BottomBar().PageBar()->Window().isVisible());
  EXPECT_EQ(opened, 2);  // the connect dialog opens again
  EXPECT_EQ(env2.app->Link().IsUp(), 0);
  EXPECT_EQ(env2.app->Server().UserGrade(), 238);
  EXPECT_EQ(env2.app->Search().Id(), 16);
  EXPECT_GT(env2.sessionsCreated, sessions);  // a fresh session object for the next connect
  EXPECT_TRUE(Contains(env2.boxes.Texts(), env2.frame->Text("MESSAGE", "zndvr_12")));
}

TEST_F(SessionEvents, DisconnectKindsTwoKeepsTheSessionZeroEndsIt) {
  frametest::FakeAlarmSound* s = nullptr;
  FrameEnv e(0, WithFakeAlarmSound(&s));
  ASSERT_TRUE(e.created);
  ASSERT_NE(s, nullptr);
  e.Connect(16);
  const int sessions = e.sessionsCreated;
  for (int c = 0; c < 16; ++c) e.app->Pacer().SetPendingLive(c, 1);
  e.frame->AlarmBeep().playing = 1;

  FromReceiveThread([&] { e.app->PostServerDisconnect(2); });
  ASSERT_TRUE(testutil::WaitFor([&] { return e.app->Pacer().PendingLive(0) == 0; }));
  EXPECT_EQ(s->stops, 1);
  EXPECT_EQ(e.frame->AlarmBeep().playing, 0);
  EXPECT_EQ(e.sessionsCreated, sessions);
  EXPECT_EQ(e.app->Link().IsUp(), 1);
  EXPECT_EQ(e.frame->RightPanel().MainMenu().SearchButton().m_bEnabled, 1);
  EXPECT_NE(e.frame->UserLine().find("admin"), std::string::npos) << "kind 2 keeps the login";

  FromReceiveThread([&] { e.app->PostServerDisconnect(0); });
  ASSERT_TRUE(testutil::WaitFor([&] { return e.sessionsCreated > sessions; }));
  EXPECT_EQ(e.app->Link().IsUp(), 0);
  EXPECT_EQ(e.frame->UserLine().find("admin"), std::string::npos) << "the session's end ends its login";
  EXPECT_EQ(e.frame->RightPanel().MainMenu().SearchButton().m_bEnabled, 0);
  EXPECT_FALSE(e.frame->BottomBar().isEnabled());
  EXPECT_TRUE(e.frame->RightPanel().isEnabled());
  for (int c = 0; c < 16; ++c) EXPECT_EQ(e.frame->ChannelPanel().Button(c).m_bEnabled, 0) << c;
}

TEST_F(SessionEvents, TwoSearchPressesSendOneGradeRequestAndTheGrantEntersSearch) {
  CMainMenuPanel& menu = f().RightPanel().MainMenu();
  menu.OnSearch();
  menu.OnSearch();
  EXPECT_EQ(env.session->Sent(CMD_USER_GRADE_REQUEST).size(), 1u);
  EXPECT_EQ(app().ScreenMode(), 0);
  Receive(app(), svr::UserGrade(1, 1));
  ASSERT_TRUE(testutil::WaitFor([&] { return app().ScreenMode() == 2; }));
  EXPECT_EQ(f().Display()->DisplayMode(), kDisplaySearch);
  EXPECT_TRUE(f().RightPanel().SearchCalendar()->Window().isVisible());
  // The wait is over: Search may be pressed again.
  EXPECT_FALSE(app().UserGradeWaiting());
}

TEST_F(SessionEvents, RefusedGradesDoNotEnterSearch) {
  CWaitUserGradeThread::SetWaitLimitMs(300);
  // An MPEG-4-less type-8 server that answers the search grade with grade 0.
  app().Server().SetType(8);
  app().Server().SetConfigRight(0);
  app().Server().SetSearchRight(1);
  f().RightPanel().MainMenu().OnSearch();
  ASSERT_EQ(env.session->Sent(CMD_USER_GRADE_REQUEST).size(), 1u);
  Receive(app(), svr::UserGrade(0, 0));
  ASSERT_TRUE(testutil::WaitFor([&] { return !app().UserGradeWaiting(); }));
  QTest::qWait(50);
  EXPECT_EQ(app().ScreenMode(), 0);
  EXPECT_EQ(f().Display()->DisplayMode(), kDisplayLive);

  // Another server type refuses: no answer reaches the wait, which times out.
  app().Server().SetType(1);
  env.boxes.Clear();
  f().RightPanel().MainMenu().OnSearch();
  Receive(app(), svr::UserGrade(1, 0));
  ASSERT_TRUE(testutil::WaitFor([&] { return !app().UserGradeWaiting(); }));
  QTest::qWait(50);
  EXPECT_EQ(app().ScreenMode(), 0);
  EXPECT_TRUE(Contains(env.boxes.Texts(), f().Text("MESSAGE", "zndvr_14")));
  CWaitUserGradeThread::SetWaitLimitMs(kUserGradeWaitMs);
}

TEST_F(SessionEvents, LeavingSearchAsksForTheFreeGradeAndReturnsToLiveEvenWhenRefused) {
  CWaitUserGradeThread::SetWaitLimitMs(300);
  f().RightPanel().MainMenu().EnterSearch(true);
  env.session->Clear();
  f().RightPanel().OnExit();
  const auto sent = env.session->Sent(CMD_USER_GRADE_REQUEST);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][2] | (sent[0][3] << 8), 0xF001);
  EXPECT_EQ(app().ScreenMode(), 2);  // until the answer comes
  // No answer: the wait times out and the window returns to live all the same.
  ASSERT_TRUE(testutil::WaitFor([&] { return app().ScreenMode() == 0; }));
  EXPECT_TRUE(f().RightPanel().MainMenu().isVisible());
  CWaitUserGradeThread::SetWaitLimitMs(kUserGradeWaitMs);
}

TEST_F(SessionEvents, NoticeEndsPanTiltInOrderAndShowsTheResult) {
  f().RightPanel().MainMenu().OnPanTilt();
  ASSERT_EQ(app().ScreenMode(), 4);
  Receive(app(), svr::Notice(1));
  ASSERT_TRUE(testutil::WaitFor([&] { return f().MessageDialog()->isVisible(); }));
  EXPECT_EQ(app().ScreenMode(), 0);
  EXPECT_TRUE(f().RightPanel().MainMenu().isVisible());
  EXPECT_EQ(f().MessageDialog()->Text(), f().Text("MESSAGE", "zndvr_2"));
  EXPECT_EQ(app().Link().IsUp(), 0);  // the disconnect that followed
}

TEST_F(SessionEvents, ServerResultTexts) {
  struct Row {
    WPARAM n;
    std::string text;
  };
  const Row rows[] = {{0, f().Text("MESSAGE", "zndvr_2")},
                      {2, f().Text("MESSAGE", "zndvr_11")},
                      {3, "Configuration was not applied to server. please retry again"},
                      {5, "Server is PTZ mode."},
                      {77, ""}};
  for (const Row& r : rows) {
    FromReceiveThread([&] { plat::PostMessage(f().Hwnd(), WM_SERVER_RESULT, r.n, 0); });
    ASSERT_TRUE(testutil::WaitFor([&] {
      return f().MessageDialog()->isVisible() && f().MessageDialog()->Text() == r.text;
    })) << r.n;
  }
  EXPECT_FALSE(f().Text("MESSAGE", "zndvr_2").empty());
}

TEST_F(SessionEvents, AlarmOutputsLightLinkedLampsAndStartTheSound) {
  frametest::FakeAlarmSound* s = nullptr;
  FrameEnv e(0, WithFakeAlarmSound(&s), "", kAlarmFiles);
  ASSERT_TRUE(e.created);
  ASSERT_NE(s, nullptr);
  e.Connect(4);
  // Outputs 0 and 1 are linked to camera 0.
  EXPECT_EQ(e.frame->AlarmBar().Lamp(0).m_bEnabled, 1);
  EXPECT_EQ(e.frame->AlarmBar().Lamp(1).m_bEnabled, 1);
  EXPECT_EQ(e.frame->AlarmBar().Lamp(2).m_bEnabled, 0);
  Receive(*e.app, svr::AlarmOutputs(0x05));
  ASSERT_TRUE(testutil::WaitFor([&] { return e.frame->AlarmBar().Lamp(0).m_bPressed == 1; }));
  EXPECT_EQ(e.frame->AlarmBar().Lamp(1).m_bPressed, 0);
  EXPECT_EQ(e.frame->AlarmBar().Lamp(2).m_bPressed, 0);
  ASSERT_TRUE(testutil::WaitFor([&] { return !s->played.empty(); }));
  EXPECT_EQ(s->played[0], "/sounds/alarm.wav");
  EXPECT_EQ(e.frame->AlarmBeep().playing, 1);
  // A second alarm does not start the sound again; clicking the lit lamp
  // switches the output off and silences it.
  Receive(*e.app, svr::AlarmOutputs(0x01));
  QTest::qWait(30);
  EXPECT_EQ(s->played.size(), 1u);
  e.session->Clear();
  e.frame->AlarmBar().OnLamp(0);
  EXPECT_EQ(e.session->Sent(CMD_ALARM_OUTPUT_OFF).size(), 1u);
  EXPECT_EQ(e.frame->AlarmBar().Lamp(0).m_bPressed, 0);
  EXPECT_EQ(s->stops, 1);
  // An unlit lamp sends nothing.
  e.frame->AlarmBar().OnLamp(1);
  EXPECT_EQ(e.session->Sent(CMD_ALARM_OUTPUT_OFF).size(), 1u);
}

// Every end of a session unlights the alarm-output lamps and silences the
// alarm: no server reports its outputs any more.
TEST_F(SessionEvents, EveryEndOfASessionUnlightsTheAlarmLamps) {
  const struct {
    const char* name;
    std::function<void(frametest::FrameEnv&)> end;
  } cases[] = {
      {"lost",
       [](frametest::FrameEnv& e) {
         FromReceiveThread(
             [&] { e.app->DirectPlayMessageHandler(nullptr, plat::dp::DPN_MSGID_SESSION_LOST, nullptr); });
       }},
      {"terminated",
       [](frametest::FrameEnv& e) {
         FromReceiveThread(
             [&] { e.app->DirectPlayMessageHandler(nullptr, plat::dp::DPN_MSGID_TERMINATE_SESSION, nullptr); });
       }},
      {"server disconnect", [](frametest::FrameEnv& e) { FromReceiveThread([&] { e.app->PostServerDisconnect(0); }); }},
      {"Network, Yes", [](frametest::FrameEnv& e) { e.frame->RightPanel().MainMenu().OnNetwork(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frametest::FakeAlarmSound* s = nullptr;
    FrameEnv e(0, WithFakeAlarmSound(&s), "", kAlarmFiles);
    ASSERT_TRUE(e.created);
    ASSERT_NE(s, nullptr);
    e.Connect(4);
    Receive(*e.app, svr::AlarmOutputs(0x03));
    ASSERT_TRUE(testutil::WaitFor([&] { return e.frame->AlarmBar().Lamp(1).m_bPressed == 1; }));
    ASSERT_EQ(e.frame->AlarmBeep().playing, 1);
    c.end(e);
    ASSERT_TRUE(testutil::WaitFor([&] { return e.app->Link().IsUp() == 0; }));
    QTest::qWait(30);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(e.frame->AlarmBar().Lamp(i).m_bPressed, 0) << "lamp " << i;
    EXPECT_EQ(s->stops, 1);
    EXPECT_EQ(e.frame->AlarmBeep().playing, 0);
  }
}

// An alarm handled on the receive thread just before the user ends the
// session reaches the window after the end: it lights no lamp and starts no
// sound there.
TEST_F(SessionEvents, AnAlarmOnItsWayWhenTheSessionEndsLightsNothing) {
  frametest::FakeAlarmSound* s = nullptr;
  FrameEnv e(0, WithFakeAlarmSound(&s), "", kAlarmFiles);
  ASSERT_TRUE(e.created);
  ASSERT_NE(s, nullptr);
  e.Connect(4);
  Receive(*e.app, svr::AlarmOutputs(0x03));  // the lamps' calls wait in the queue
  e.frame->RightPanel().MainMenu().OnNetwork();
  ASSERT_EQ(e.app->Link().IsUp(), 0);
  QTest::qWait(30);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(e.frame->AlarmBar().Lamp(i).m_bPressed, 0) << "lamp " << i;
  EXPECT_TRUE(s->played.empty());
  EXPECT_EQ(e.frame->AlarmBeep().playing, 0);
}

// A login whose user grade does not come within the wait of a user grade
// ends its session with one message and the connect dialog again; an answer,
// an ended session (and the next one's download) or a modem session end
// nothing.
TEST_F(SessionEvents, ALoginWithoutAnAnswerEndsOnlyItsOwnSession) {
  struct WaitLimit {
    WaitLimit() { CWaitUserGradeThread::SetWaitLimitMs(200); }
    ~WaitLimit() { CWaitUserGradeThread::SetWaitLimitMs(kUserGradeWaitMs); }
  } limit;
  const struct {
    const char* name;
    std::function<void(frametest::FrameEnv&)> then;  // after the login was sent
    bool ended;
  } cases[] = {
      {"no answer", [](frametest::FrameEnv&) {}, true},
      {"answered", [](frametest::FrameEnv& e) { Receive(*e.app, svr::UserGrade(0, 1)); }, false},
      {"disconnected and connecting again",
       [](frametest::FrameEnv& e) {
         e.frame->RightPanel().MainMenu().OnNetwork();
         e.app->Link().SetUp(true);  // the next session, downloading
         e.app->Server().SetUserGrade(kGradeUnanswered);
       },
       false},
      {"modem", [](frametest::FrameEnv&) {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int opened = 0, automatic = 0;
    FrameParts parts;
    parts.connectDialog = [&](CMainMenuPanel&, IFrameServices&) {
      return std::make_unique<frametest::FakeConnectDialog>(&opened, &automatic);
    };
    FrameEnv e(0, std::move(parts));
    ASSERT_TRUE(e.created);
    e.Connect(4);
    // The connect dialog's end after the login's grade request.
    e.app->Server().SetUserGrade(kGradeUnanswered);
    e.app->Link().SetModem(std::string(c.name) == "modem");
    e.frame->OnConnectFinished();
    c.then(e);
    e.boxes.Clear();
    const int before = opened;
    QTest::qWait(600);
    const std::string said = e.frame->Text("MESSAGE", "LoginNoAnswer");
    if (c.ended) {
      EXPECT_EQ(e.boxes.Texts(), std::vector<std::string>{said});
      EXPECT_EQ(e.app->Link().IsUp(), 0);
      EXPECT_EQ(opened, before + 1) << "the connect dialog opens again";
      EXPECT_FALSE(e.frame->RightPanel().MainMenu().SearchButton().isEnabled());
    } else {
      EXPECT_FALSE(Contains(e.boxes.Texts(), said));
      EXPECT_EQ(e.app->Link().IsUp(), 1);
      EXPECT_EQ(opened, before);
    }
  }
}

TEST_F(SessionEvents, QuitRequestEndsTheProgramOnlyWithASession) {
  testutil::WriteText(env.data.file("zncam03.ini"), "[Link]\r\nDO=0\r\n");
  testutil::WriteText(env.data.file("zndvrconf.ini"), "[x]\r\n");
  plat::PostMessage(f().Hwnd(), WM_QUIT_REQUEST);
  ASSERT_TRUE(testutil::WaitFor([&] { return env.quitCode == 0; }));
  EXPECT_TRUE(Contains(env.boxes.Texts(), f().Text("MESSAGE", "DefaultMenu_2")));
  EXPECT_FALSE(std::ifstream(env.data.file("zncam03.ini")).good());
  EXPECT_FALSE(std::ifstream(env.data.file("zndvrconf.ini")).good());
  EXPECT_TRUE(f().ExitRequested());

  FrameEnv idle;
  ASSERT_TRUE(idle.created);
  plat::PostMessage(idle.frame->Hwnd(), WM_QUIT_REQUEST);
  QTest::qWait(50);
  EXPECT_EQ(idle.quitCode, -1);
  EXPECT_TRUE(idle.boxes.Texts().empty());
}

TEST_F(SessionEvents, ReceiveThreadLiveRequestsAndCounters) {
  // Live frames re-request their camera from the receive thread; only shown
  // cameras are asked for.
  f().LayoutMenu().SelectLayout(2);
  while (app().QueuedCount()) app().SendQueuedRequest();
  for (int c = 0; c < 16; ++c) app().Pacer().SetPendingLive(c, 0);
  FromReceiveThread([&] {
    for (int c = 0; c < 16; ++c) f().RequestLive(c);
    f().AddFrameCounters(3, 100);
    f().SetLastLiveFrameTime(2, 12345);
    f().SetLastLiveFrameTime(99, 1);  // ignored
  });
  EXPECT_EQ(app().QueuedCount(), 4u);
  for (int c = 0; c < 4; ++c) EXPECT_TRUE(f().LayoutMenu().LiveRequested(c)) << c;
  EXPECT_FALSE(f().LayoutMenu().LiveRequested(4));
  EXPECT_EQ(f().Counters().Frames(), 3u);
  EXPECT_EQ(f().Counters().LastFrame(2), 12345);
  EXPECT_TRUE(app().Shown().IsInPanes(3, 16));
  EXPECT_FALSE(app().Shown().IsInPanes(5, 16));  // 2X2 shows four panes only
  EXPECT_FALSE(app().Shown().IsInPanes(16, 16));
  EXPECT_FALSE(app().Shown().IsInPanes(-1, 16));
}

}  // namespace

#include "ui/session/DlgRemoteConnect.h"

namespace {

// The connect dialog of the session's dialogs, as the program plugs it in.
class RealConnectDialog : public IConnectDialog {
 public:
  RealConnectDialog(CDvrClientApp& app, IFrameServices& frame, CMainMenuPanel& menu)
      : dlg(app, &frame.ConnectHost(), &menu) {
    dlg.Create(frame.MainWindow());
  }
  QWidget* Widget() override { return &dlg; }
  void StartAutomatic() override { dlg.StartAutomatic(); }
  void ShowNothingFound() override { dlg.ShowNothingFound(); }
  CDlgRemoteConnect dlg;
};

TEST(ConnectDialogHost, CancelGivesThePanelsBackAndNetworkOpensItAgain) {
  FrameParts parts;
  CDvrClientApp* appPtr = nullptr;
  // Dialogs made so far: a replacement may take a freed dialog's address.
  int made = 0;
  parts.connectDialog = [&](CMainMenuPanel& menu, IFrameServices& frame) {
    ++made;
    return std::make_unique<RealConnectDialog>(*appPtr, frame, menu);
  };
  // The real session object: the dialog lists its providers.
  CDvrClientApp::SetSessionFactory(nullptr);
  frametest::VendorScope vendor(0);
  testutil::TempDir data;
  frametest::Boxes boxes;
  CDvrClientApp app;
  appPtr = &app;
  SetFrameParts(std::move(parts));
  std::unique_ptr<CMainFrame> frame;
  CDvrClientApp::Startup s;
  s.currentDir = data.path();
  s.exePath = "client";
  s.createMainWindow = [&](CDvrClientApp& a) {
    frame = std::make_unique<CMainFrame>(a);
    return frame->LoadFrame();
  };
  s.showMainWindow = [&] { frame->show(); };
  ASSERT_TRUE(app.InitInstance(s));
  CMainMenuPanel& menu = frame->RightPanel().MainMenu();
  auto* dlg = dynamic_cast<RealConnectDialog*>(menu.ConnectDialog());
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->dlg.isVisible());
  EXPECT_EQ(dlg->dlg.size(), QSize(550, 387));
  EXPECT_FALSE(frame->RightPanel().isEnabled());
  EXPECT_FALSE(frame->BottomBar().isEnabled());
  dlg->dlg.OnCancel();
  EXPECT_TRUE(frame->RightPanel().isEnabled());
  EXPECT_TRUE(frame->BottomBar().isEnabled());
  menu.OnNetwork();
  auto* again = dynamic_cast<RealConnectDialog*>(menu.ConnectDialog());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(made, 2);
  EXPECT_TRUE(again->dlg.isVisible());
  EXPECT_EQ(again->dlg.ServerList()->item(0)->text().toStdString(), CDlgRemoteConnect::kIdleText);
  // The dialog that replaces one whose search found nothing says so.
  frame->ReopenConnectDialog();
  ASSERT_TRUE(testutil::WaitFor([&] { return made == 3; }));
  auto* replaced = dynamic_cast<RealConnectDialog*>(menu.ConnectDialog());
  ASSERT_NE(replaced, nullptr);
  ASSERT_EQ(replaced->dlg.ServerList()->count(), 1);
  EXPECT_EQ(replaced->dlg.ServerList()->item(0)->text().toStdString(), CDlgRemoteConnect::kNothingFoundText);
  app.ExitInstance();
  frame.reset();
  SetFrameParts(FrameParts());
}

}  // namespace
