// The configuration page bar over recording pages: which pages each family
// gets, the orders of creation, loading, saving and destruction, the page
// steps of ShowPage and the commands, the faults the bar fixes (the shown
// page reloaded, a stale current page, the motion page's camera, pages left
// after a session), the editions' places, and live pictures from another
// thread while pages come and go.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <atomic>
#include <thread>

#include "config/wnd/ConfigPagesTestUtil.h"
#include "config/wnd/PlaceholderPage.h"
#include "protocol/DvrTypes.h"

using configtest::Bar;
using configtest::CallLog;
using configtest::RecordingPage;
using frametest::FrameEnv;
using Calls = std::vector<std::string>;

namespace {

class PageBar : public testing::Test {
 protected:
  void Start(int type, int vendor = 0, bool fakes = true) {
    if (fakes) configtest::RegisterRecordingPages(factory, PageFamilyOf(type), log, liveCamera);
    env = std::make_unique<FrameEnv>(vendor, configtest::PartsWithPageBar(factory));
    ASSERT_TRUE(env->created);
    env->Connect(16, type);
    env->frame->RightPanel().MainMenu().OnConfig();
    log.Take();
  }
  CConfigMenuPanel& bar() { return Bar(*env); }
  CDvrClientApp& app() { return *env->app; }
  RecordingPage* page(int i) { return dynamic_cast<RecordingPage*>(bar().Page(i)); }
  std::vector<int> VisiblePages() {
    std::vector<int> v;
    for (int i = 0; i < 6; ++i)
      if (bar().Page(i) && bar().Page(i)->isVisible()) v.push_back(i);
    return v;
  }
  std::vector<int> LitButtons() {
    std::vector<int> v;
    for (int i = 0; i < 6; ++i)
      if (bar().Button(i).m_bPressed) v.push_back(i);
    return v;
  }
  void Unlock() {
    bar().OnPasswordAccepted();
    bar().SetModified(true);
  }

  CConfigPageFactory factory;
  CallLog log;
  int liveCamera = 0;
  std::unique_ptr<FrameEnv> env;
};

TEST_F(PageBar, EachFamilyCreatesLoadsSavesAndDestroysInItsOrder) {
  struct Row {
    int type;
    Calls create, load, save, destroy;
    std::vector<int> buttons, x;
  };
  const std::vector<Row> rows = {
      {kModelLX,
       {"LX0.init"},
       {"LX0.load", "LX2.load", "LX3.load", "LX0.fill", "LX2.fill", "LX3.fill", "LX2.refresh", "LX3.refresh"},
       {"LX0.save", "LX2.save", "LX3.save"},
       {"LX0.destroyed", "LX2.destroyed", "LX3.destroyed"},
       {0, 2, 3},
       {220, 342, 464}},
      {kModelZN5,
       {"ZN0.init", "ZN1.init", "ZN2.init", "ZN3.init", "ZN4.init", "ZN5.init"},
       {"ZN0.load", "ZN1.load", "ZN2.load", "ZN3.load", "ZN4.load", "ZN5.load"},
       {"ZN0.save"},  // only the page shown; the others were saved when left
       {"ZN0.destroyed", "ZN1.destroyed", "ZN2.destroyed", "ZN4.destroyed", "ZN5.destroyed", "ZN3.destroyed"},
       {0, 1, 2, 3, 4, 5},
       {130, 210, 290, 370, 450, 530}},
      {kModelOlderZN,
       {"ZN0.init", "ZN1.init", "ZN2.init", "ZN3.init", "ZN4.init", "ZN5.init"},
       {"ZN0.load", "ZN1.load", "ZN2.load", "ZN3.load", "ZN4.load", "ZN5.load"},
       {"ZN0.save"},
       {"ZN0.destroyed", "ZN1.destroyed", "ZN2.destroyed", "ZN4.destroyed", "ZN5.destroyed", "ZN3.destroyed"},
       {0, 1, 2, 3, 4, 5},
       {130, 210, 290, 370, 450, 530}},
      {kModelTroz8,
       {"TROZ0.init", "TROZ1.init", "TROZ2.init"},
       {"TROZ0.load", "TROZ1.load", "TROZ2.load"},
       {"TROZ0.save", "TROZ1.save", "TROZ2.save"},
       {"TROZ0.destroyed", "TROZ1.destroyed", "TROZ2.destroyed"},
       {0, 1, 2},
       {220, 342, 464}},
      {kModelKW,
       {"KW0.init", "KW1.init", "KW3.init", "KW2.init", "KW4.init", "KW5.init"},
       {"KW0.load", "KW5.load", "KW2.load", "KW1.load", "KW3.load", "KW4.load"},
       {"KW0.save", "KW3.save", "KW5.save", "KW2.save", "KW1.save", "KW4.save"},
       {"KW0.destroyed", "KW1.destroyed", "KW2.destroyed", "KW4.destroyed", "KW5.destroyed", "KW3.destroyed"},
       {0, 1, 2, 3, 4, 5},
       {130, 210, 290, 370, 450, 530}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    factory.Clear();
    configtest::RegisterRecordingPages(factory, PageFamilyOf(r.type), log);
    env = std::make_unique<FrameEnv>(0, configtest::PartsWithPageBar(factory));
    ASSERT_TRUE(env->created);
    env->Connect(16, r.type);
    log.Take();
    env->frame->RightPanel().MainMenu().OnConfig();
    EXPECT_EQ(log.Take(), r.create);
    EXPECT_TRUE(VisiblePages().empty());
    ASSERT_NE(bar().PasswordPage(), nullptr);
    EXPECT_TRUE(bar().PasswordPage()->isVisible());
    for (int b = 0; b < 6; ++b) {
      const auto it = std::find(r.buttons.begin(), r.buttons.end(), b);
      EXPECT_EQ(bar().Button(b).isVisible(), it != r.buttons.end()) << "button " << b;
      if (it == r.buttons.end()) continue;
      EXPECT_EQ(bar().Button(b).geometry(), QRect(r.x[static_cast<size_t>(it - r.buttons.begin())], 0, 58, 57));
      EXPECT_EQ(bar().Button(b).m_bEnabled, 0) << "disabled until the password is accepted";
    }

    Unlock();
    Calls loads = log.Take();
    // The unlock ends with page 0 shown (LX refreshes it, TROZ collects its flags first).
    if (r.type == kModelLX) loads.pop_back();
    if (IsTrozModel(r.type)) loads.pop_back();
    EXPECT_EQ(loads, r.load);
    EXPECT_EQ(VisiblePages(), std::vector<int>{0});
    EXPECT_FALSE(bar().PasswordPage()->isVisible());
    for (int b : r.buttons) EXPECT_EQ(bar().Button(b).m_bEnabled, 1);
    EXPECT_EQ(LitButtons(), std::vector<int>{0});

    EXPECT_TRUE(bar().SaveAllPages());
    EXPECT_EQ(log.Take(), r.save);

    // FALSE destroys in the family's order and forgets the current page.
    bar().CreatePages(PageFamilyOf(r.type), false);
    EXPECT_EQ(log.Take(), r.destroy);
    EXPECT_EQ(bar().CurrentPage(), -1);
    EXPECT_FALSE(bar().PasswordPage()->isVisible());
    for (int b = 0; b < 6; ++b) EXPECT_FALSE(bar().Button(b).isVisible());
    // A TRUE creator destroys what another entry left first.
    bar().CreatePages(PageFamilyOf(r.type), true);
    bar().CreatePages(PageFamilyOf(r.type), true);
    Calls twice = r.create;
    twice.insert(twice.end(), r.destroy.begin(), r.destroy.end());
    twice.insert(twice.end(), r.create.begin(), r.create.end());
    EXPECT_EQ(log.Take(), twice);
    env.reset();
    log.Take();
  }
}

TEST_F(PageBar, ZnShowPageSavesThePageLeftAndReloadsOnlyNewSchedulePages) {
  Start(kModelZN);
  Unlock();
  log.Take();
  struct Step {
    int page;
    Calls calls;
    int shown;
  };
  const std::vector<Step> steps = {
      {0, {}, 0},                        // the page shown: nothing saved
      {4, {"ZN0.save"}, 4},              // the page left saves
      {2, {"ZN4.save", "ZN2.load"}, 2},  // the schedule page reloads when it comes
      {2, {}, 2},                        // shown again: it keeps its edits
      {3, {"ZN2.save", "ZN3.load"}, 3},
      {3, {}, 3},
      {5, {"ZN3.save"}, 5},
      {-1, {"ZN5.save"}, -1},
  };
  for (const Step& s : steps) {
    bar().ShowPage(s.page);
    EXPECT_EQ(log.Take(), s.calls) << "page " << s.page;
    EXPECT_EQ(VisiblePages(), s.shown < 0 ? std::vector<int>{} : std::vector<int>{s.shown});
    EXPECT_EQ(LitButtons(), s.shown < 0 ? std::vector<int>{} : std::vector<int>{s.shown});
    EXPECT_EQ(bar().CurrentPage(), s.page);
  }
  EXPECT_FALSE(bar().PasswordPage()->isVisible());
  // No page shown: SaveAllPages writes nothing.
  EXPECT_TRUE(bar().SaveAllPages());
  EXPECT_TRUE(log.Take().empty());
}

TEST_F(PageBar, LxTrozAndKwPageStepsAndCommands) {
  struct Step {
    int type;
    UINT command;  // 0: ShowPage(page)
    int page;
    Calls calls;
    std::vector<int> shown;
  };
  const std::vector<Step> steps = {
      // LX: page 1 has no page: nothing changes but the mark and the index.
      {kModelLX, 0, 1, {}, {0}},
      {kModelLX, 0, 2, {"LX2.refresh"}, {2}},
      {kModelLX, 8101, 0, {"LX0.refresh", "LX3.store7", "LX2.store7", "LX2.list"}, {0}},
      {kModelLX, 8103, 2, {"LX2.refresh", "LX3.store7"}, {2}},
      {kModelLX, 8104, 3, {"LX3.refresh", "LX2.store7", "LX2.list"}, {3}},
      // The shown schedule page's button again: its grid is not refreshed.
      {kModelLX, 8104, 3, {"LX2.store7", "LX2.list"}, {3}},
      {kModelLX, 8103, 2, {"LX2.refresh", "LX3.store7"}, {2}},
      {kModelLX, 8103, 2, {"LX3.store7"}, {2}},
      {kModelLX, 8101, 0, {"LX0.refresh", "LX3.store7", "LX2.store7", "LX2.list"}, {0}},
      {kModelLX, 8101, 0, {"LX0.refresh", "LX3.store7", "LX2.store7", "LX2.list"}, {0}},
      {kModelLX, 0, -1, {}, {}},
      // TROZ: every call collects the display page's flags first; the record
      // page reloads, and saves first when it is left or shown again.
      {kModelTroz7, 0, 1, {"TROZ0.collect", "TROZ1.load"}, {1}},
      {kModelTroz7, 0, 1, {"TROZ0.collect", "TROZ1.save", "TROZ1.load"}, {1}},
      {kModelTroz7, 8103, 2, {"TROZ0.collect", "TROZ1.save"}, {2}},
      {kModelTroz7, 0, -1, {"TROZ0.collect"}, {}},
      // KW: the sensor page's captions after it shows, the motion page's camera before.
      {kModelKW, 8102, 1, {"KW1.links1", "KW1.links2"}, {1}},
      {kModelKW, 8106, 5, {"KW5.select0"}, {5}},
      {kModelKW, 8105, 4, {}, {4}},
  };
  int type = -1;
  for (const Step& s : steps) {
    if (s.type != type) {
      type = s.type;
      env.reset();
      factory.Clear();
      Start(type);
      Unlock();
      log.Take();
    }
    if (s.command)
      plat::SendMessage(bar().Hwnd(), plat::WM_COMMAND, plat::MakeCommand(s.command, plat::BN_CLICKED));
    else
      bar().ShowPage(s.page);
    EXPECT_EQ(log.Take(), s.calls) << type << " page " << s.page;
    EXPECT_EQ(VisiblePages(), s.shown) << type << " page " << s.page;
    EXPECT_EQ(LitButtons(), s.page < 0 ? std::vector<int>{} : std::vector<int>{s.page});
    EXPECT_EQ(bar().CurrentPage(), s.page);
  }
}

TEST_F(PageBar, KwTooltipsWhileItsPagesExist) {
  Start(kModelKW);
  CToolTipWnd& tips = bar().ToolTip();
  auto tipOf = [&](int b) {
    const auto* tool = tips.FindTool(&bar().Button(b));
    return tool ? tool->text : std::string("?");
  };
  EXPECT_EQ(tipOf(4), env->frame->Text("TT_Bottom", "ConfigKWRecord"));
  EXPECT_EQ(tipOf(1), env->frame->Text("TT_Bottom", "ConfigKWSensor"));
  EXPECT_EQ(tipOf(0), env->frame->Text("TT_Bottom", "ConfigCamera"));
  bar().SetEntryTooltips(PageFamily::kKW, false);
  EXPECT_EQ(tipOf(4), env->frame->Text("TT_Bottom", "ConfigSpeed"));
  EXPECT_NE(tipOf(4), tipOf(5));
}

// The faces carry no words: the bar names the buttons by family, TROZ with
// its own captions and tooltips until its pages go.
TEST_F(PageBar, ButtonCaptionsAndTooltipsByFamily) {
  Start(kModelTroz7);
  CToolTipWnd& tips = bar().ToolTip();
  auto tipOf = [&](int b) {
    const auto* tool = tips.FindTool(&bar().Button(b));
    return tool ? tool->text : std::string("?");
  };
  auto text = [&](const char* key) { return env->frame->Text("TT_Bottom", key); };
  EXPECT_EQ(bar().Button(0).Caption(), "DISPLAY");
  EXPECT_EQ(bar().Button(1).Caption(), "RECORD");
  EXPECT_EQ(bar().Button(2).Caption(), "SYSTEM");
  EXPECT_EQ(tipOf(0), text("ConfigTROZDisplay"));
  EXPECT_EQ(tipOf(2), text("ConfigTROZSystem"));
  EXPECT_FALSE(text("ConfigTROZRecord").empty());
  bar().CreatePages(PageFamily::kTROZ, false);
  EXPECT_EQ(bar().Button(0).Caption(), "CAMERA");
  EXPECT_EQ(tipOf(1), text("ConfigSensor"));

  // TROZ pages left by a lost session, then a KW server: its tooltips stay.
  bar().CreatePages(PageFamily::kTROZ, true);
  bar().SetEntryTooltips(PageFamily::kKW, true);
  bar().CreatePages(PageFamily::kKW, true);
  EXPECT_EQ(bar().Button(2).Caption(), "REC.\nSCHED.");
  EXPECT_EQ(tipOf(0), text("ConfigCamera"));
  EXPECT_EQ(tipOf(1), text("ConfigKWSensor"));
  EXPECT_EQ(tipOf(2), text("ConfigSchedule"));
}

TEST_F(PageBar, TheMotionPageAsksForItsOwnCameraAndKeepsItShown) {
  liveCamera = 3;
  Start(kModelZN);
  Unlock();
  env->app->Pacer().ClearPendingLive();
  EXPECT_EQ(app().Shown().PageCamera(), -1);
  plat::SendMessage(bar().Hwnd(), plat::WM_COMMAND, plat::MakeCommand(8106, plat::BN_CLICKED));
  EXPECT_EQ(bar().CurrentPage(), 5);
  EXPECT_GT(app().Pacer().PendingLive(3), 0) << "the page's camera";
  EXPECT_EQ(app().Pacer().PendingLive(0), 0);
  EXPECT_EQ(app().Shown().PageCamera(), 3);
  EXPECT_EQ(bar().ConfigPageIndex(), 5);
  EXPECT_EQ(bar().ConfigPageCamera(5), 3);
  // The page changes its camera: the bar and the shown cameras follow.
  page(5)->SetLiveCamera(6);
  EXPECT_EQ(bar().ConfigPageCamera(5), 6);
  EXPECT_EQ(app().Shown().PageCamera(), 6);
  bar().ShowPage(1);
  EXPECT_EQ(app().Shown().PageCamera(), -1) << "another page: no camera is kept";
  EXPECT_EQ(bar().ConfigPageCamera(5), 6) << "the page still has it";
  bar().ShowPageHost(false);
  EXPECT_EQ(bar().ConfigPageCamera(5), -1);
  EXPECT_EQ(bar().Page(5), nullptr);
}

// Each server type's live pictures go to its family's live-image page: the
// page bar names that page and its camera in the shown cameras, which the
// decoder follows; any other page names none.
TEST_F(PageBar, EachTypeNamesItsFamilysLivePageForTheDecoder) {
  const struct {
    int type, page;
  } rows[] = {{kModelZN, 5},    {kModelOlderZN, 5}, {kModelZN4, 5},   {kModelZN5, 5}, {kModelZN6, 5},
              {kModelTroz3, 1}, {kModelTroz7, 1},   {kModelTroz8, 1}, {kModelLX, 0},  {kModelKW, 5}};
  liveCamera = 2;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.type);
    env.reset();
    factory.Clear();
    Start(r.type);
    Unlock();
    bar().ShowPage(r.page);
    ASSERT_EQ(bar().CurrentPage(), r.page);
    EXPECT_EQ(app().Shown().LivePage(), r.page);
    EXPECT_EQ(app().Shown().LivePageOf(2), r.page);
    EXPECT_EQ(app().Shown().LivePageOf(3), -1);
    bar().ShowPage(r.page == 0 ? 2 : 0);
    EXPECT_EQ(app().Shown().LivePageOf(2), -1) << "another page";
  }
}

TEST_F(PageBar, AFailedSaveIsToldAndKeptUntilTheUpload) {
  Start(kModelZN);
  Unlock();
  log.failSave["ZN0"] = true;
  env->boxes.Clear();
  bar().ShowPage(1);
  EXPECT_EQ(env->boxes.Texts().size(), 1u);
  EXPECT_EQ(bar().CurrentPage(), 1) << "the page still changes";
  EXPECT_FALSE(bar().SaveAllPages()) << "the edits of page 0 are not in the files";
  // A new unlock starts clean.
  Unlock();
  log.failSave["ZN0"] = false;
  EXPECT_TRUE(bar().SaveAllPages());
  // Other families: any page that fails.
  env.reset();
  factory.Clear();
  Start(kModelKW);
  Unlock();
  log.failSave["KW3"] = true;
  log.Take();
  EXPECT_FALSE(bar().SaveAllPages());
  EXPECT_EQ(log.Take().size(), 6u) << "the others still save";
}

TEST_F(PageBar, EditionThreePlacesAndOtherTypes) {
  struct Row {
    int type, vendor;
    QRect page;
    bool buttonsAtSkinPlaces;
  };
  const QRect narrow(16, 24, 853, 640), wide(14, 31, 885, 663);
  for (const Row& r :
       {Row{kModelZN, 3, wide, true}, Row{kModelKW, 3, wide, true}, Row{kModelLX, 3, narrow, true},
        Row{kModelTroz3, 3, narrow, true}, Row{kModelZN, 0, narrow, false}, Row{kModelZN, 1, narrow, true}}) {
    SCOPED_TRACE(std::to_string(r.type) + " in edition " + std::to_string(r.vendor));
    env.reset();
    factory.Clear();
    Start(r.type, r.vendor);
    EXPECT_EQ(bar().PasswordPage()->geometry(), r.vendor == 3 ? wide : narrow);
    EXPECT_EQ(bar().Page(0)->geometry(), r.page);
    if (r.buttonsAtSkinPlaces) {
      EXPECT_NE(bar().Button(0).geometry(), QRect(130, 0, 58, 57));
    }
  }
  // A type without a family: the password page, no pages, no buttons.
  env.reset();
  Start(kModelUnknown);
  EXPECT_TRUE(bar().PasswordPage()->isVisible());
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(bar().Page(i), nullptr);
    EXPECT_FALSE(bar().Button(i).isVisible());
  }
  bar().ShowPage(2);
  EXPECT_EQ(bar().CurrentPage(), 2);
  EXPECT_TRUE(bar().SaveAllPages());
}

TEST_F(PageBar, PlaceholdersUntilAFamilyRegistersItsPages) {
  Start(kModelZN, 0, false);
  for (int i = 0; i < 6; ++i) {
    auto* p = dynamic_cast<CPlaceholderPage*>(bar().Page(i));
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(p->Caption(), "ZN page " + std::to_string(i) + ": not built yet");
    EXPECT_EQ(p->GetDlgItemText(CPlaceholderPage::kTextId), p->Caption());
    EXPECT_EQ(p->ShowsLive(), i == 5);
    EXPECT_EQ(p->LiveCamera(), i == 5 ? 0 : -1);
  }
  for (PageFamily f : {PageFamily::kLX, PageFamily::kTROZ, PageFamily::kKW}) {
    const PageFamilyTable& t = FamilyTable(f);
    for (int i = 0; i < 6; ++i) {
      std::unique_ptr<CConfigPage> p(factory.Make(f, i, bar()));
      EXPECT_EQ(p != nullptr, t.HasPage(i));
      if (p) {
        EXPECT_EQ(p->LiveCamera(), i == t.livePage ? 0 : -1) << t.name << i;
      }
    }
  }
  // A registered maker replaces one index only.
  factory.Register(PageFamily::kZN, 3, [this](IConfigPageHost& h) { return new RecordingPage(h, log, "mine", -1); });
  bar().CreatePages(PageFamily::kZN, true);
  EXPECT_NE(dynamic_cast<RecordingPage*>(bar().Page(3)), nullptr);
  EXPECT_NE(dynamic_cast<CPlaceholderPage*>(bar().Page(2)), nullptr);
  env->Shot("config_placeholder_password");
}

TEST_F(PageBar, LivePicturesReachTheShownPageFromTheReceiveThread) {
  Start(kModelZN);
  Unlock();
  bar().ShowPage(5);
  std::vector<uint8_t> pixels(16 * 8 * 3, 0x80);
  pixels[0] = 0xFF;  // blue of the bottom-left pixel
  const VideoPicture picture{pixels.data(), 16, 8};
  std::thread([&] { bar().DrawLiveImage(5, picture); }).join();
  // A second picture while the first waits is dropped.
  std::thread([&] { bar().DrawLiveImage(5, picture); }).join();
  EXPECT_EQ(bar().Counters().droppedBusy.load(), 1u);
  ASSERT_TRUE(testutil::WaitFor([&] { return page(5)->pictures.load() == 1; }));
  EXPECT_EQ(page(5)->last.size(), QSize(16, 8));
  EXPECT_EQ(page(5)->last.pixelColor(0, 7), QColor(0x80, 0x80, 0xFF)) << "bottom-up rows, blue first";
  // Bad page indexes and empty pictures are refused.
  bar().DrawLiveImage(6, picture);
  bar().DrawLiveImage(-1, picture);
  bar().DrawLiveImage(5, VideoPicture{});
  // The page goes before its picture is drawn: nothing is drawn, nothing breaks.
  std::thread([&] { bar().DrawLiveImage(5, picture); }).join();
  bar().ShowPageHost(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(bar().Counters().droppedGone.load(), 1u);
  EXPECT_EQ(bar().Counters().drawn.load(), 1u);
}

TEST_F(PageBar, PicturesWhilePagesComeAndGo) {
  Start(kModelZN, 0, false);  // placeholders: page 5 shows camera 0
  std::vector<uint8_t> pixels(64 * 48 * 3, 0x40);
  std::atomic<bool> stop{false};
  std::atomic<int> calls{0};
  std::thread feeder([&] {
    const VideoPicture picture{pixels.data(), 64, 48};
    while (!stop) {
      const int page = bar().ConfigPageIndex();
      if (page >= 0 && bar().ConfigPageCamera(page) == 0) bar().DrawLiveImage(page, picture);
      ++calls;
    }
  });
  for (int round = 0; round < 30; ++round) {
    bar().CreatePages(PageFamily::kZN, true);
    bar().OnPasswordAccepted();
    bar().ShowPage(5);
    QCoreApplication::processEvents();
    if (round % 3 == 0)
      bar().ShowPageHost(false);
    else
      bar().CreatePages(PageFamily::kZN, false);
    QCoreApplication::processEvents();
  }
  stop = true;
  feeder.join();
  QCoreApplication::processEvents();
  EXPECT_GT(calls.load(), 0);
  EXPECT_EQ(bar().Counters().handedOver.load(), bar().Counters().drawn.load() + bar().Counters().droppedGone.load());
}

TEST_F(PageBar, SessionEndsAndConfigurationChangesDestroyThePages) {
  // KW: a configuration change on the server destroys its pages too.
  Start(kModelKW);
  Unlock();
  log.Take();
  env->frame->OnServerConfigChanged();
  EXPECT_EQ(log.Take().size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(bar().Page(i), nullptr);
  EXPECT_FALSE(bar().PasswordPage()->isVisible());

  // ZN: the session ends in configuration mode; the next entry builds one set.
  env.reset();
  factory.Clear();
  Start(kModelZN);
  Unlock();
  bar().ShowPage(4);
  log.Take();
  std::thread([&] { app().DirectPlayMessageHandler(nullptr, plat::dp::DPN_MSGID_SESSION_LOST, nullptr); }).join();
  ASSERT_TRUE(testutil::WaitFor([&] { return app().ScreenMode() == kScreenLive; }));
  EXPECT_EQ(log.Take(), (Calls{"ZN4.save", "ZN0.destroyed", "ZN1.destroyed", "ZN2.destroyed", "ZN4.destroyed",
                               "ZN5.destroyed", "ZN3.destroyed"}));
  EXPECT_EQ(bar().CurrentPage(), -1);
  env->Connect(16, kModelZN);
  env->frame->RightPanel().MainMenu().OnConfig();
  EXPECT_EQ(log.Take().size(), 6u) << "six pages, not twelve";
  Unlock();
  EXPECT_EQ(log.Take(), (Calls{"ZN0.load", "ZN1.load", "ZN2.load", "ZN3.load", "ZN4.load", "ZN5.load"}))
      << "page 0 shows without saving a page nobody saw";
}

}  // namespace
