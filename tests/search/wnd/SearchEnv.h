// A main window with the search windows plugged in, on a recording session
// object (tests/ui/frame/FrameTestUtil.h), the search views made with it,
// and fake MPEG-4 players that answer as a test scripts them.
#pragma once
#include <QApplication>
#include <QPainter>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "search/wnd/CalendarWnd.h"
#include "search/wnd/PlaybackBar.h"
#include "search/wnd/SearchCalendarPanel.h"
#include "search/wnd/SearchViews.h"
#include "support/TestUtil.h"
#include "ui/frame/FrameTestUtil.h"

namespace searchtest {

struct FakeMp4 : IMp4Control {
  void Create(IFrameServices&) override {}
  void EndLiveStreaming() override {}
  void CheckCameraVisible() override {}
  bool Buffering() const override { return buffering; }
  void StopChannels(uint32_t) override {}
  void SetBuffering(bool on) override {
    buffering = on;
    calls.push_back(on ? "buffering on" : "buffering off");
  }
  void StartSearch(uint32_t mask, uint8_t mode, int y, int mo, int d, int h, int mi) override {
    char b[80];
    std::snprintf(b, sizeof b, "start %x %d %04d-%02d-%02d %02d:%02d", mask, mode, y, mo, d, h, mi);
    calls.push_back(b);
  }
  void StopAll() override {
    buffering = false;
    calls.push_back("stop all");
  }
  void PlayForward(uint32_t mask) override { calls.push_back("forward " + std::to_string(mask)); }
  void PlayBackward(uint32_t mask) override { calls.push_back("backward " + std::to_string(mask)); }
  void SetDirection(uint32_t mask, int d) override {
    calls.push_back("direction " + std::to_string(mask) + " " + std::to_string(d));
  }
  void StepForward(uint32_t mask) override { calls.push_back("step forward " + std::to_string(mask)); }
  void StepBackward(uint32_t mask) override { calls.push_back("step backward " + std::to_string(mask)); }
  int NextFrame(int camera, int pull) override {
    pulls.push_back(pull);
    auto it = results.find(camera);
    return it == results.end() ? 1 : it->second;
  }
  bool StartAudio() override {
    calls.push_back("audio start");
    return true;
  }
  void ResumeAudio() override { calls.push_back("audio resume"); }
  void StopAudio() override { calls.push_back("audio stop"); }
  bool Has(const std::string& c) const {
    for (const auto& x : calls)
      if (x == c) return true;
    return false;
  }
  std::vector<std::string> calls;
  std::vector<int> pulls;
  std::map<int, int> results;  // camera -> NextFrame's answer (1 when not set)
  bool buffering = false;
};

class SearchEnv {
 public:
  // A connected window of an edition with `cameras` cameras on a server of `type`.
  // strip: the backup edition's month strip (CCalendarWnd) in the bottom bar.
  SearchEnv(int vendor, int cameras, int type, bool strip = false) {
    FrameParts parts;
    if (strip) parts.calendar = [this](IFrameServices& f) { return std::make_unique<CCalendarWnd>(Views(), f); };
    parts.playbackBar = [this](IFrameServices& f) { return std::make_unique<CPlaybackBar>(Views(), f); };
    parts.searchCalendar = [this](IFrameServices& f) { return std::make_unique<CSearchCalendarPanel>(Views(), f); };
    parts.mp4 = [this](IFrameServices&) {
      auto m = std::make_unique<FakeMp4>();
      mp4 = m.get();
      return m;
    };
    env = std::make_unique<frametest::FrameEnv>(vendor, std::move(parts));
    env->Connect(cameras, type);
    while (app().QueuedCount()) app().SendQueuedRequest();
    app().Pacer().ClearPendingLive();
    env->session->Clear();
  }
  ~SearchEnv() {
    // The windows go first, then the views, then the application.
    env->frame.reset();
    views.reset();
    env.reset();
  }

  CSearchViews& Views() {
    if (!views) views = std::make_unique<CSearchViews>(*CDvrClientApp::Get());
    return *views;
  }
  CMainFrame& frame() { return *env->frame; }
  CDvrClientApp& app() { return *env->app; }
  frametest::RecordingSession& session() { return *env->session; }
  CSearchCalendarPanel& calendar() {
    return *dynamic_cast<CSearchCalendarPanel*>(frame().RightPanel().SearchCalendar());
  }
  CDlgSearchTime& timeBar() { return calendar().TimeBar(); }
  CPlaybackBar& bar() { return *dynamic_cast<CPlaybackBar*>(frame().PlaybackBarInUse()); }

  // Records as the server sends them, on a thread of their own as the transport does.
  void Receive(const std::vector<uint8_t>& rec) {
    std::thread([&] { app().DispatchPacket(rec.data(), rec.size()); }).join();
    QApplication::processEvents();
  }
  // Every queued request sent, as the 10 ms pump does.
  void Pump() {
    while (app().QueuedCount()) app().SendQueuedRequest();
  }
  // Search mode with the calendar on a month whose flags mark `days`.
  void EnterSearch(int year, int month, uint32_t days) {
    frame().RightPanel().MainMenu().EnterSearch(true);
    CSearchViews::CalendarState& s = Views().State(CSearchViews::kPanel);
    s.year = year;
    s.month = month;
    s.day = 1;
    Receive(svr::MonthMap(days));
    session().Clear();
  }
  // The centre of day d's cell in the calendar.
  QPoint DayPoint(int d) {
    const calendar::MonthGrid g = calendar().Grid();
    return QPoint(g.corners[static_cast<size_t>(d - 1)].x + 8, g.corners[static_cast<size_t>(d - 1)].y + 10);
  }
  bool ClickDay(int d) {
    const QPoint p = DayPoint(d);
    return calendar().OnDayClick(p.x(), p.y());
  }
  // A day map of every camera: minute m of camera c has status f(c, m).
  template <class F>
  static std::vector<uint8_t> DayMap(F f, uint32_t mask = 0xFFFF) {
    std::vector<uint8_t> blocks;
    uint16_t count = 0;
    for (int c = 0; c < 16; ++c) {
      if (!((mask >> c) & 1)) continue;
      blocks.resize(blocks.size() + svr::kDayMapBlock, 0);
      for (int m = 0; m < 1440; ++m) blocks[count * svr::kDayMapBlock + static_cast<size_t>(m)] = f(c, m);
      ++count;
    }
    return svr::DayMap(99, mask, count, blocks.data());
  }
  // The window with the time bar over it, saved as test-output/<name>.png.
  QImage ShotWithTimeBar(const std::string& name) {
    QImage img = env->Shot(name + "_frame");
    if (timeBar().isVisible()) {
      QPainter p(&img);
      p.drawImage(timeBar().pos() - frame().pos(), timeBar().grab().toImage());
    }
    img.save(QString::fromStdString(testutil::OutputDir() + "/" + name + ".png"));
    return img;
  }

  std::unique_ptr<CSearchViews> views;
  std::unique_ptr<frametest::FrameEnv> env;
  FakeMp4* mp4 = nullptr;
};

}  // namespace searchtest
