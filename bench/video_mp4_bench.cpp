// One second of a 704 x 480, 30 frames/s MPEG-4 live stream of one camera
// (with its second of sound, which is not decoded here) through the live manager: the group's header,
// data and end records taken in, then the 30 ms playout ticks until every
// frame of the second is decoded and handed to the pane. "core_share" is the
// time of one iteration divided by the second it plays (0.15 is 15 % of a
// core); "shown_per_sent" the frames handed to the pane per frame sent.
#include <benchmark/benchmark.h>

#include <vector>

#include "protocol/DvrTypes.h"
#include "tools/framegen/Mp4Groups.h"
#include "video/mp4/MP4LiveMgr.h"

namespace {

constexpr int kW = 704, kH = 480, kFps = 30, kSeconds = 8;

class CountingOutput : public IVideoOutput {
 public:
  int DisplayMode() const override { return kDisplayLive; }
  void StretchPane(int, const VideoPicture& p) override {
    ++shown;
    benchmark::DoNotOptimize(p.bits[p.Size() / 2]);
  }
  void DrawFrame(int, BYTE, int64_t, int, int, const VideoPicture&) override {}
  int ConfigPageIndex() const override { return -1; }
  int ConfigPageCamera(int) const override { return -1; }
  void DrawLiveImage(int, const VideoPicture&) override {}
  long shown = 0;
};

class BenchHost : public IMp4Host {
 public:
  void RequestMp4Live(int) override {}
  void SelectMp4LiveChannel(int) override {}
  void RequestMp4Gop(uint8_t, uint16_t, uint8_t, uint8_t) override {}
  void SendMp4SearchStart(uint16_t, uint8_t, int, int, int, int, int) override {}
  int LiveChannel() const override { return channel; }
  void SetLiveChannel(int c) override { channel = c; }
  void SetTimer(int, int) override {}
  void KillTimer(int) override {}
  void ShowBuffering(const char*, int, int) override {}
  void StepBuffering() override {}
  void HideBuffering() override {}
  int ServerType() const override { return kModelKW; }
  int Layout() const override { return 1; }
  int PaneCamera(int) const override { return 0; }
  int MainViewCamera() const override { return -1; }
  IVideoOutput* Output() override { return &output; }
  int PlaybackSpeed() const override { return 1; }
  int PlayDirection() const override { return 0; }
  std::atomic<int64_t>& PlayTimeBase() override { return base; }
  void UpdatePlayTime() override {}
  void LocalTimeZone(int* m, int* d) const override { *m = *d = 0; }
  CountingOutput output;
  std::atomic<int64_t> base{0};
  std::atomic<int> channel{-1};
};

void LiveSecond(benchmark::State& state) {
  framegen::Mp4Camera camera(0, kW, kH, kFps);
  const uint64_t t0 = 1767312000;
  std::vector<framegen::Mp4Group> groups;
  for (int s = 0; s < kSeconds; ++s) groups.push_back(camera.Group(t0 + s, 0, 0, true));
  if (groups[0].frameCount != kFps + 1) {
    state.SkipWithError("no MPEG-4 encoder");
    return;
  }
  BenchHost host;
  CMP4LiveMgr live(host, nullptr);
  live.StartLiveStreaming(0);
  live.SetChannel(0);
  long sent = 0;
  size_t next = 0;
  // Two groups ahead, as the pre-roll leaves the stream.
  for (; next < 2; ++next) {
    const auto& g = groups[next];
    live.OnGOPHeader(0, g.frameCount, 0, g.desc.data());
    live.OnGOPData(0, static_cast<uint32_t>(g.data.size()), g.data.data());
    live.OnGOPEnd(0);
  }
  live.OnTimer(CMP4LiveMgr::kStartTimer);
  for (auto _ : state) {
    // The group of one more second arrives; the playout runs one second on.
    const auto& g = groups[next++ % groups.size()];
    live.OnGOPHeader(0, g.frameCount, 0, g.desc.data());
    live.OnGOPData(0, static_cast<uint32_t>(g.data.size()), g.data.data());
    live.OnGOPEnd(0);
    sent += kFps;
    const long target = host.output.shown + kFps;
    for (int tick = 0; tick < 200 && host.output.shown < target; ++tick) live.OnTimer(CMP4LiveMgr::kPlayTimer);
  }
  state.counters["core_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["shown_per_sent"] = sent ? static_cast<double>(host.output.shown) / sent : 0;
}
BENCHMARK(LiveSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
