// MPEG-4 streams end to end: the client as its program puts it together
// against a type-9 simulator on 127.0.0.1. Camera 3 streams live from its
// pane's menu: the buffering dialog, then moving pictures and the camera's
// tone, and a layout without camera 3 ends the stream. Then a search of four
// cameras yesterday at 13:05 plays forward, backward and frame by frame, and
// First and Last before the day's map ask for the day's end and its start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/NullAudioOutput.h"
#include "search/wnd/PlaybackBar.h"
#include "search/wnd/SearchCalendarPanel.h"
#include "search/wnd/SearchViews.h"
#include "session/DvrClientApp.h"
#include "support/TestUtil.h"
#include "support/sim/SearchProgram.h"
#include "tests/video/audio/ToneMeasure.h"
#include "tools/dvrsim/Mp4Module.h"
#include "tools/dvrsim/Simulator.h"
#include "tools/framegen/TestSound.h"
#include "ui/frame/LiveAudioControl.h"
#include "ui/frame/MainFrame.h"
#include "video/mp4/Mp4Streams.h"
#include "ui/video/ClientVideo.h"
#include "ui/video/DisplayWnd.h"
#include "ui/video/DlgMp4Buffering.h"
#include "ui/video/Mp4Control.h"
#include "ui/video/PaneLogic.h"
#include "ui/video/VideoPane.h"

namespace {

using testsim::kYesterday;

// Every sound output is a null sink at real time; what each plays is kept.
class Sinks {
 public:
  Sinks() {
    plat::SetAudioOutputFactory(
        [this]() -> std::unique_ptr<plat::IAudioOutput> { return std::make_unique<Sink>(*this); });
  }
  ~Sinks() { plat::SetAudioOutputFactory(nullptr); }
  // Every buffer played at 8000 Hz.
  std::vector<std::vector<uint8_t>> Played8k() {
    std::lock_guard<std::mutex> g(mu_);
    return played_;
  }

 private:
  class Sink : public plat::CNullAudioOutput {
   public:
    explicit Sink(Sinks& owner) : CNullAudioOutput(Mode::kClocked, 1), owner_(owner) {}
    bool Open(const plat::PcmFormat& format, plat::CompletionEvent* done) override {
      if (format.sampleRate == 8000)
        SetTap([this](const plat::PcmFormat&, const uint8_t* data, size_t n) {
          std::lock_guard<std::mutex> g(owner_.mu_);
          owner_.played_.emplace_back(data, data + n);
        });
      return CNullAudioOutput::Open(format, done);
    }

   private:
    Sinks& owner_;
  };
  std::mutex mu_;
  std::vector<std::vector<uint8_t>> played_;
};

class Mp4Program : public testsim::SearchProgramTest {
 protected:
  void SetUp() override {
    SearchProgramTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(WaitForLoginIn2X2());
  }
  dvrsim::Options SimOptions() override {
    dvrsim::Options o = SearchProgramTest::SimOptions();
    o.modelType = kModelKW;
    o.cameras = 4;
    o.audioCameras = 1u << 3;
    o.liveForm = dvrsim::LiveForm::kDivx;
    return o;
  }
  void AddToSimulator(const dvrsim::Options& o) override {
    mp4sim = std::make_unique<dvrsim::Mp4Module>(*sim, sim->Search().Plan(), o.cameras, o.audioCameras, 352, 240, 15);
  }
  void AddParts(FrameParts& parts) override {
    parts.audio = [this](IFrameServices&) { return MakeLiveAudio(*app, Mp4ControlSound()); };
    PlugMp4(parts, video->Output());
  }
  void TearDown() override {
    SearchProgramTest::TearDown();
    mp4sim.reset();  // after the simulator stopped: no record reaches it
  }

  CMp4Control& Control() { return dynamic_cast<CMp4Control&>(frame->Mp4()); }
  CMp4Streams& Mp4() { return Control().Streams(); }
  CDlgMp4Buffering& Dialog() { return *Control().Dialog(); }
  // Milliseconds of yesterday of pane i's picture, -1 without one.
  int64_t PaneTime(int i) { return PictureTimeOfDay(i, true); }
  // The window with the buffering dialog over it while it is shown.
  void Shot(const std::string& name) {
    QImage img = frame->grab().toImage();
    if (Dialog().isVisible()) {
      QPainter p(&img);
      p.drawImage(Dialog().pos() - frame->pos(), Dialog().grab().toImage());
    }
    ASSERT_TRUE(img.save(QString::fromStdString(testutil::OutputDir() + "/" + name)));
  }
  uint32_t PlayerId() { return sim->Players().empty() ? 0 : sim->Players().front(); }

  Sinks sinks;
  std::unique_ptr<dvrsim::Mp4Module> mp4sim;
};

TEST_F(Mp4Program, LiveStreamOfCameraThreeShowsPicturesPlaysItsToneAndEndsWithTheLayout) {
  CVideoPane& pane = Display().LayoutPane(3);
  ASSERT_EQ(pane.Camera(), 3);
  pane.OnCommand(pane::ID_PANE_LIVESTREAM);
  ASSERT_TRUE(testutil::WaitFor([&] { return Dialog().isVisible(); }, 5000));
  EXPECT_EQ(Dialog().Caption(), "MPEG-4 Live Buffering ...");
  EXPECT_FALSE(frame->isEnabled());
  ASSERT_TRUE(testutil::WaitFor([&] { return Mp4().Live().Channel() == 3; }, 10000));
  ASSERT_TRUE(testutil::WaitFor([&] { return Dialog().Progress().GetPos() >= 1; }, 10000));
  Shot("mp4_live_buffering.png");
  // The pre-roll ends: the dialog goes and pictures come at the frame rate.
  ASSERT_TRUE(testutil::WaitFor([&] { return !Dialog().isVisible() && Mp4().Live().Playing(); }, 10000));
  EXPECT_TRUE(frame->isEnabled());
  const uint64_t clock0 = Mp4().Live().PlayClock();
  ASSERT_TRUE(testutil::WaitFor([&] { return Mp4().Live().FramesShown() >= 30; }, 30000));
  EXPECT_GT(Mp4().Live().PlayClock(), clock0 + 500);
  ASSERT_TRUE(testutil::WaitFor([&] { return pane.HasPicture(); }, 5000));
  int w = 0, h = 0;
  const BYTE* first = pane.Picture(&w, &h);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(w, 352);
  const std::vector<BYTE> before(first, first + static_cast<size_t>(w) * h * 3);
  testutil::WaitFor([] { return false; }, 400);
  const BYTE* now = pane.Picture(&w, &h);
  EXPECT_NE(std::vector<BYTE>(now, now + before.size()), before) << "the picture does not move";
  Shot("mp4_live_camera3.png");
  // The camera's tone reaches the 8000 Hz player.
  ASSERT_TRUE(testutil::WaitFor(
      [&] {
        for (const auto& b : sinks.Played8k()) {
          const auto s = tone::Samples(b.data(), b.size());
          if (tone::Rms(s) > 2000 && std::abs(tone::DominantFrequency(s, 8000) - framegen::ToneFrequency(3)) < 20)
            return true;
        }
        return false;
      },
      30000))
      << "no tone of camera 3";
  // 1X1 with camera 0: camera 3 is no longer shown and the stream ends.
  frame->ChannelPanel().SelectChannel(0);
  Display().SetLayout(0, 1);
  frame->CheckMp4CameraVisible();
  ASSERT_TRUE(
      testutil::WaitFor([&] { return Mp4().Live().Channel() == -1 && mp4sim->Streaming(PlayerId()) == -1; }, 10000));
  const int groups = mp4sim->GetCounters().liveGroups;
  testutil::WaitFor([] { return false; }, 1500);
  EXPECT_LE(mp4sim->GetCounters().liveGroups, groups + 1);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(Mp4Program, SearchOfFourCamerasPlaysForwardBackwardAndByFrame) {
  frame->RightPanel().MainMenu().OnSearch();
  ASSERT_TRUE(testutil::WaitFor([&] { return app->ScreenMode() == kScreenSearch; }, 10000));
  // The session asks for the month of the machine's clock when the server
  // opens the search; once answered, the calendar's month (of the window's
  // clock) is asked by paging away and back.
  ASSERT_TRUE(testutil::WaitFor([&] { return sim->Search().GetCounters().monthMaps >= 1; }, 10000));
  Calendar().OnMonthDown();
  Calendar().OnMonthUp();
  ASSERT_TRUE(testutil::WaitFor([&] { return views->HasRecords(CSearchViews::kPanel, kYesterday.day); }, 20000));
  const calendar::MonthGrid g = Calendar().Grid();
  const calendar::Corner c = g.corners[kYesterday.day - 1];
  ASSERT_TRUE(Calendar().OnDayClick(c.x + 8, c.y + 10));
  CDlgSearchTime& tb = Calendar().TimeBar();
  ASSERT_TRUE(testutil::WaitFor([&] { return tb.OkButton().m_bEnabled != 0; }, 10000));
  const timebar::Geometry& geo = timebar::GeometryFor(false);
  tb.OnLButtonDown(81 + 13 * 30, geo.top + 10);
  tb.OnLButtonDown(81 + (13 - tb.HourWindow().start) * 60 + 5, geo.top + 10);
  tb.OnLButtonDown(81 + (13 - tb.HourWindow().start) * 120 + 10, geo.rowsHit.top + 10);
  ASSERT_EQ(tb.ChosenHour(), 13);
  ASSERT_EQ(tb.ChosenMinute(), 5);
  tb.OnOK();
  // The buffering dialog, then the four cameras' 13:05 pictures.
  ASSERT_TRUE(testutil::WaitFor([&] { return Dialog().isVisible() || Mp4().Search().BufferingFinished(); }, 5000));
  EXPECT_EQ(Dialog().Caption(), "MPEG-4 Search Buffering ...");
  const int64_t at1305 = (13 * 60 + 5) * 60000LL;
  ASSERT_TRUE(testutil::WaitFor(
      [&] {
        for (int i = 0; i < 4; ++i)
          if (PaneTime(i) < at1305 || PaneTime(i) > at1305 + 1000) return false;
        return !Dialog().isVisible();
      },
      30000))
      << PaneTime(0) << " " << PaneTime(1) << " " << PaneTime(2) << " " << PaneTime(3);
  EXPECT_TRUE(frame->isEnabled());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Display().LayoutPane(i).Camera(), i);
  Shot("mp4_search_1305.png");

  // Play: every pane's picture moves on with the play time.
  Bar().OnPlay();
  ASSERT_TRUE(testutil::WaitFor(
      [&] {
        for (int i = 0; i < 4; ++i)
          if (PaneTime(i) < at1305 + 3000) return false;
        return true;
      },
      60000))
      << PaneTime(0);
  Bar().OnStop();
  testutil::WaitFor([] { return false; }, 300);
  const int64_t played = PaneTime(0);
  EXPECT_GE(mp4sim->GetCounters().forwardRequests, 8);
  Shot("mp4_search_played.png");

  // BackPlay: the pictures go back in time, past 13:05.
  Bar().OnBackPlay();
  ASSERT_TRUE(testutil::WaitFor([&] { return PaneTime(0) >= 0 && PaneTime(0) < at1305 - 1000; }, 60000))
      << PaneTime(0) << " after " << played;
  Bar().OnStop();
  EXPECT_GE(mp4sim->GetCounters().backwardRequests, 1);

  // By frame: Next moves the first pane's picture later, Previous earlier.
  // A step that finds no frame due moves the clock by 30 ms (500 ms back)
  // and shows nothing: a few clicks may be needed.
  testutil::WaitFor([] { return false; }, 300);
  auto clickUntil = [&](void (CPlaybackBar::*click)(), const std::function<bool()>& done) {
    for (int i = 0; i < 60 && !done(); ++i) {
      (Bar().*click)();
      testutil::WaitFor(done, 100);
    }
    return done();
  };
  const int64_t before = PaneTime(0);
  ASSERT_TRUE(clickUntil(&CPlaybackBar::OnNextFrame, [&] { return PaneTime(0) > before; })) << before;
  const int64_t stepped = PaneTime(0);
  EXPECT_LT(stepped, before + 1000);
  ASSERT_TRUE(clickUntil(&CPlaybackBar::OnPrevFrame, [&] { return PaneTime(0) >= 0 && PaneTime(0) < stepped; }))
      << stepped;
  Shot("mp4_search_stepped.png");
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// First and Last before the day's map is known: First asks for 24:00, where
// nothing follows (the buffering ends and the window is usable again), Last
// for 00:00, which shows each camera's first recorded minute of the day.
TEST_F(Mp4Program, FirstAndLastWithoutTheDaysMapAskForItsEndAndItsStart) {
  frame->RightPanel().MainMenu().OnSearch();
  ASSERT_TRUE(testutil::WaitFor([&] { return app->ScreenMode() == kScreenSearch; }, 10000));
  TheSearchClock().Set(kYesterday.year, kYesterday.month, kYesterday.day, 13, 5);

  const dvrsim::Mp4Module::Counters before = mp4sim->GetCounters();
  Bar().OnFirst();
  ASSERT_TRUE(testutil::WaitFor(
      [&] {
        const dvrsim::Mp4Module::Counters now = mp4sim->GetCounters();
        return now.searchStarts == before.searchStarts + 4 && now.reportsAlone == before.reportsAlone + 4 &&
               Mp4().Search().BufferingFinished() && !Dialog().isVisible();
      },
      30000));
  EXPECT_EQ(mp4sim->GetCounters().searchGroups, before.searchGroups);
  EXPECT_TRUE(frame->isEnabled());

  Bar().OnLast();
  const recplan::RecordingPlan& plan = sim->Search().Plan();
  auto firstMinute = [&](int camera) {
    for (int m = 0; m < 1440; ++m)
      if (plan.Status(kYesterday, camera, m)) return m;
    return -1;
  };
  ASSERT_TRUE(testutil::WaitFor(
      [&] {
        for (int i = 0; i < 4; ++i)
          if (PaneTime(i) < 0 || PaneTime(i) / 60000 != firstMinute(i)) return false;
        return !Dialog().isVisible();
      },
      30000))
      << PaneTime(0) << " " << firstMinute(0);
  EXPECT_TRUE(frame->isEnabled());
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
