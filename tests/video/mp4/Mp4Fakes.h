// A recording host for the MPEG-4 managers and helpers that build groups.
#pragma once
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DebugLog.h"
#include "protocol/DvrTypes.h"
#include "tools/framegen/Mp4Groups.h"
#include "video/mp4/Mp4Host.h"

namespace mp4test {

// Stands in for the player's host and its video output, so a test can drive the search code
// without windows or a server. Calls from the code under test are stored in plain lists and
// counters, and its queries are answered from fields the test sets first. FakeHost owns the
// FakeOutput it hands out, so drawn frames, requests and the play time are read back from one
// object. LogLines does the same for the debug log, and VideoAt builds the frame descriptors that
// are fed in.
struct Drawn {
  int channel;
  int64_t seconds;
  int milliseconds;
  int width, height;
};

class FakeOutput : public IVideoOutput {
 public:
  int DisplayMode() const override { return mode; }
  void StretchPane(int channel, const VideoPicture& p) override {
    std::lock_guard<std::mutex> g(m);
    // A stretched pane carries no frame time, so both time fields are stored as zero.
    panes.push_back({channel, 0, 0, p.width, p.height});
  }
  void DrawFrame(int channel, BYTE, int64_t seconds, int ms, int, const VideoPicture& p) override {
    std::lock_guard<std::mutex> g(m);
    frames.push_back({channel, seconds, ms, p.width, p.height});
  }
  void DrawLiveImage(int, const VideoPicture&) override {}

  // Starts as live display; a search test has to switch it to kDisplaySearch, as SearchEnv's
  // constructor does.
  std::atomic<int> mode{kDisplayLive};
  std::mutex m;
  std::vector<Drawn> panes, frames;
};

struct GopRequest {
  int direction, channel, speed, flag;
  // Lets a test compare the whole request list at once, order included: {1, 2, 0, 0} is direction
  // 1, channel 2, speed 0, flag 0.
  bool operator==(const GopRequest& o) const {
    return direction == o.direction && channel == o.channel && speed == o.speed && flag == o.flag;
  }
};

class FakeHost : public IMp4Host {
 public:
  void RequestMp4Live(int channel) override { liveRequests.push_back(channel); }
  void SelectMp4LiveChannel(int channel) override { selects.push_back(channel); }
  // The direction arrives as an unsigned byte, so a caller's -1 would be stored as 255.
  void RequestMp4Gop(uint8_t direction, uint16_t channel, uint8_t speed, uint8_t flag) override {
    std::lock_guard<std::mutex> g(m);
    gops.push_back({direction, channel, speed, flag});
  }
  void SendMp4SearchStart(uint16_t channel, uint8_t, int, int, int, int, int) override {
    searchStarts.push_back(channel);
    // Runs inside the send, so groups and reports can reach the search control before its start
    // call has returned. An empty function would throw if called, hence the test.
    if (answerSearchStart) answerSearchStart(channel);
  }
  int LiveChannel() const override { return liveChannel; }
  void SetLiveChannel(int channel) override { liveChannel = channel; }
  // Timers are only noted and never fire; setting an id again replaces its interval.
  void SetTimer(int id, int ms) override { timers[id] = ms; }
  void KillTimer(int id) override { timers.erase(id); }
  void ShowBuffering(const char* caption, int mode, int range) override {
    dialogCaption = caption;
    dialogMode = mode;
    dialogRange = range;
    dialogPos = 0;
    dialogShown = true;
  }
  void StepBuffering() override { ++dialogPos; }
  // The position stays after hiding, so a test can still read how many steps were counted; the
  // next ShowBuffering resets it.
  void HideBuffering() override { dialogShown = false; }
  int ServerType() const override { return kModelKW; }
  int Layout() const override { return layout; }
  int PaneCamera(int pane) const override { return pane < 16 ? paneCameras[pane] : -1; }
  int MainViewCamera() const override { return mainView; }
  IVideoOutput* Output() override { return &output; }
  int PlaybackSpeed() const override { return speed; }
  int PlayDirection() const override { return direction; }
  // Handed out by reference: the code under test moves the clock in this very field.
  std::atomic<int64_t>& PlayTimeBase() override { return base; }
  void UpdatePlayTime() override { ++playTimeUpdates; }
  void LocalTimeZone(int* minutes, int* daylight) const override {
    *minutes = localZone;
    *daylight = localDaylight;
  }

  std::mutex m;
  std::vector<int> liveRequests, selects;
  std::vector<GopRequest> gops;
  std::vector<int> searchStarts;
  std::function<void(uint16_t)> answerSearchStart;  // the server's answer before the send returns
  std::atomic<int> liveChannel{-1};
  std::map<int, int> timers;
  std::string dialogCaption;
  int dialogMode = -1, dialogRange = -1, dialogPos = 0;
  bool dialogShown = false;
  int layout = 4;
  int paneCameras[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  int mainView = -1;
  FakeOutput output;
  int speed = 1;
  int direction = 1;
  std::atomic<int64_t> base{0};
  int playTimeUpdates = 0;
  int localZone = 0, localDaylight = 0;
};

// Collects the debug log's lines while alive.
class LogLines {
 public:
  LogLines() {
    SetDebugLogSink([this](const LogEntry& e) {
      std::lock_guard<std::mutex> g(m_m);
      m_lines.push_back(e.message);
    });
  }
  // The sink holds a pointer to this object, so it must be removed before the lines and their
  // mutex are destroyed.
  ~LogLines() { SetDebugLogSink({}); }
  bool Has(const std::string& part) const {
    std::lock_guard<std::mutex> g(m_m);
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> g(m_m);
    return m_lines;
  }

 private:
  mutable std::mutex m_m;
  std::vector<std::string> m_lines;
};

// A video descriptor at a time (ms since 1970) with a mark.
inline mp4::MP4FrameDesc VideoAt(uint64_t ms, uint8_t mark = 0, int channel = 0) {
  mp4::MP4FrameDesc d;
  d.type = mp4::kFrameVideo;
  d.channel = static_cast<uint8_t>(channel);
  d.mark = mark;
  d.status = 16;
  // Splits the time: 1767312000040 becomes 1767312000 seconds and 40 milliseconds.
  d.seconds = ms / 1000;
  d.milliseconds = static_cast<uint16_t>(ms % 1000);
  // The same size as the picture KeyFrame() encodes; tests of other sizes overwrite both fields.
  d.width = 176;
  d.height = 144;
  return d;
}

}  // namespace mp4test
