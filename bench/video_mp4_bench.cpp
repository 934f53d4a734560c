// A 704 x 480, 30 frames/s MPEG-4 live stream of one camera (with its
// second of sound, which is not decoded here) through the live manager: the
// group's header, data and end records taken in, then the 30 ms playout
// ticks until every frame of the second is decoded and handed on.
//
// LiveSecond hands the pictures to a counting output. "core_share" is the
// time of one iteration divided by the second it plays (0.15 is 15 % of a
// core); "shown_per_sent" the frames handed on per frame sent.
//
// LiveToPane/<layout> hands them to the display window on the GUI thread as
// the program does (a server streaming MPEG-4, the camera in layout 1 or in
// the 4X4 layout) and, in turns in the same iterations, decodes the same
// frames with FFmpeg alone followed by one swscale conversion to 32-bit
// pixels of the decoded size. "manager_us" is the thread CPU time per frame
// from the records to the pane's picture ready to be drawn (at 640 x 480 in
// layout 1, at the pane's inner 208 x 155 in 4X4), "reference_us" the same
// for FFmpeg plus swscale, "ratio" the one over the other; "paint_us" is the
// pane's drawing of each new picture, measured apart.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "protocol/DvrTypes.h"
#include "support/sim/LiveMainFrame.h"
#include "tools/framegen/Mp4Groups.h"
#include "video/mp4/MP4LiveMgr.h"
#include "ui/video/DisplayWnd.h"

namespace {

constexpr int kW = 704, kH = 480, kFps = 30, kSeconds = 8;

double ThreadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

class CountingOutput : public IVideoOutput {
 public:
  int DisplayMode() const override { return kDisplayLive; }
  void StretchPane(int, const VideoPicture& p) override {
    ++shown;
    benchmark::DoNotOptimize(p.bits[p.Size() / 2]);
  }
  void DrawFrame(int, BYTE, int64_t, int, int, const VideoPicture&) override {}
  void DrawLiveImage(int, const VideoPicture&) override {}
  long shown = 0;
};

class BenchHost : public IMp4Host {
 public:
  explicit BenchHost(IVideoOutput* out, int layout = 1) : output(out), layout(layout) {}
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
  int Layout() const override { return layout; }
  int PaneCamera(int p) const override { return p == 0 ? 0 : -1; }
  int MainViewCamera() const override { return -1; }
  IVideoOutput* Output() override { return output; }
  int PlaybackSpeed() const override { return 1; }
  int PlayDirection() const override { return 0; }
  std::atomic<int64_t>& PlayTimeBase() override { return base; }
  void UpdatePlayTime() override {}
  void LocalTimeZone(int* m, int* d) const override { *m = *d = 0; }
  IVideoOutput* output;
  int layout;
  std::atomic<int64_t> base{0};
  std::atomic<int> channel{-1};
};

std::vector<framegen::Mp4Group> Groups() {
  framegen::Mp4Camera camera(0, kW, kH, kFps);
  const uint64_t t0 = 1767312000;
  std::vector<framegen::Mp4Group> groups;
  for (int s = 0; s < kSeconds; ++s) groups.push_back(camera.Group(t0 + s, 0, 0, true));
  return groups;
}

// The stream fed to a live manager one second at a time.
class Stream {
 public:
  Stream(IMp4Host& host, const std::vector<framegen::Mp4Group>& groups) : live_(host, nullptr), groups_(groups) {
    live_.StartLiveStreaming(0);
    live_.SetChannel(0);
    // Two groups ahead, as the pre-roll leaves the stream.
    for (; next_ < 2; ++next_) Feed(groups_[next_]);
    live_.OnTimer(CMP4LiveMgr::kStartTimer);
  }
  void Feed(const framegen::Mp4Group& g) {
    live_.OnGOPHeader(0, g.frameCount, 0, g.desc.data());
    live_.OnGOPData(0, static_cast<uint32_t>(g.data.size()), g.data.data());
    live_.OnGOPEnd(0);
  }
  // The group of one more second arrives; the playout runs until shown()
  // has counted one second of frames. afterFrame runs after each new one.
  template <class Shown, class AfterFrame>
  void PlaySecond(Shown shown, AfterFrame afterFrame) {
    Feed(groups_[next_++ % groups_.size()]);
    const long target = shown() + kFps;
    for (int tick = 0; tick < 200 && shown() < target; ++tick) {
      const long before = shown();
      live_.OnTimer(CMP4LiveMgr::kPlayTimer);
      if (shown() != before) afterFrame();
    }
  }

 private:
  CMP4LiveMgr live_;
  const std::vector<framegen::Mp4Group>& groups_;
  size_t next_ = 0;
};

void LiveSecond(benchmark::State& state) {
  const std::vector<framegen::Mp4Group> groups = Groups();
  if (groups[0].frameCount != kFps + 1) {
    state.SkipWithError("no MPEG-4 encoder");
    return;
  }
  CountingOutput output;
  BenchHost host(&output);
  Stream stream(host, groups);
  long sent = 0;
  for (auto _ : state) {
    stream.PlaySecond([&] { return output.shown; }, [] {});
    sent += kFps;
  }
  state.counters["core_share"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["shown_per_sent"] = sent ? static_cast<double>(output.shown) / sent : 0;
}
BENCHMARK(LiveSecond)->Unit(benchmark::kMillisecond);

// ---- into the display window, beside FFmpeg and swscale alone ----------------

class Mp4Context : public IDisplayContext {
 public:
  int ServerType() const override { return kModelKW; }
  int CameraCount() const override { return 16; }
  bool CameraPresent(int) const override { return true; }
  std::string CameraName(int c) const override { return "Camera " + std::to_string(c + 1); }
  int ScreenMode() const override { return 0; }
  bool CameraAllowed(int) const override { return true; }
  bool LiveFrameTime(int, SYSTEMTIME*) const override { return false; }
  std::string ServerName() const override { return "DVR"; }
  int Mp4LiveChannel() const override { return 0; }
  bool Mp4PlayClock(int* h, int* m, int* s) const override {
    *h = 12, *m = 34, *s = 56;
    return true;
  }
  void RequestLiveVideo(int) override {}
  void StartLiveStreaming(int) override {}
  void EndLiveStreaming() override {}
};

using NullHost = testsim::NullDisplayHost;

// FFmpeg's MPEG-4 decoder and one swscale conversion to 32-bit pixels of a size.
class Reference {
 public:
  Reference(int outW, int outH) : outW_(outW), outH_(outH), out_(static_cast<size_t>(outW) * outH * 4) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MPEG4);
    ctx_ = avcodec_alloc_context3(codec);
    ctx_->width = kW;
    ctx_->height = kH;
    ctx_->thread_count = 1;
    ctx_->flags |= AV_CODEC_FLAG_LOW_DELAY;
    ok_ = avcodec_open2(ctx_, codec, nullptr) >= 0;
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
  }
  ~Reference() {
    sws_freeContext(sws_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&ctx_);
  }
  bool Ok() const { return ok_; }
  bool Decode(const uint8_t* data, size_t size) {
    padded_.assign(data, data + size);
    padded_.resize(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    packet_->data = padded_.data();
    packet_->size = static_cast<int>(size);
    if (avcodec_send_packet(ctx_, packet_) < 0 || avcodec_receive_frame(ctx_, frame_) < 0) return false;
    sws_ = sws_getCachedContext(sws_, frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format), outW_,
                                outH_, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    uint8_t* dst[4] = {out_.data(), nullptr, nullptr, nullptr};
    const int stride[4] = {outW_ * 4, 0, 0, 0};
    const bool ok = sws_ && sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, dst, stride) == outH_;
    av_frame_unref(frame_);
    benchmark::DoNotOptimize(out_.data());
    return ok;
  }

 private:
  int outW_, outH_;
  std::vector<uint8_t> out_;
  AVCodecContext* ctx_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* sws_ = nullptr;
  std::vector<uint8_t> padded_;
  bool ok_ = false;
};

void LiveToPane(benchmark::State& state) {
  const int layout = static_cast<int>(state.range(0));
  const std::vector<framegen::Mp4Group> groups = Groups();
  if (groups[0].frameCount != kFps + 1) {
    state.SkipWithError("no MPEG-4 encoder");
    return;
  }
  NullHost frame;
  Mp4Context context;
  CDisplayWnd display;
  display.Create(nullptr, &frame, &context);
  display.setGeometry(display.ViewRect());
  display.SetLayout(layout == 1 ? 0 : -1, layout);
  display.show();
  QCoreApplication::processEvents();
  VideoOutputGate gate;
  display.ConnectOutput(&gate);
  CVideoPane& pane = display.LayoutPane(0);

  BenchHost host(&gate, layout);
  Stream stream(host, groups);
  // The frames of every group, for the reference.
  std::vector<std::pair<const uint8_t*, size_t>> frames;
  for (const auto& g : groups) {
    for (int k = 0; k < g.frameCount; ++k) {
      const mp4::MP4FrameDesc d = mp4::ReadDesc(g.desc.data() + k * mp4::kDescSize);
      uint32_t start = 0, length = 0;
      if (d.IsVideo() && mp4::VideoSpan(d, 0, static_cast<uint32_t>(g.data.size()), &start, &length))
        frames.emplace_back(g.data.data() + start, length);
    }
  }
  Reference ref(kW, kH);
  if (!ref.Ok()) {
    state.SkipWithError("no MPEG-4 decoder");
    return;
  }
  size_t nextRef = 0;
  auto shown = [&] { return static_cast<long>(display.Counters().drawn); };
  double manager = 0, reference = 0, paint = 0;
  long managerFrames = 0, referenceFrames = 0, painted = 0;
  bool managerFirst = true;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == managerFirst) {
        const long before = shown();
        double paintNow = 0;
        const double t0 = ThreadCpuNs();
        stream.PlaySecond(shown, [&] {
          const double p0 = ThreadCpuNs();
          pane.repaint();
          paintNow += ThreadCpuNs() - p0;
          ++painted;
        });
        manager += ThreadCpuNs() - t0 - paintNow;
        paint += paintNow;
        managerFrames += shown() - before;
      } else {
        const double t0 = ThreadCpuNs();
        for (int k = 0; k < kFps; ++k, ++nextRef) {
          const auto& f = frames[nextRef % frames.size()];
          if (!ref.Decode(f.first, f.second)) {
            state.SkipWithError("reference decode failed");
            return;
          }
        }
        reference += ThreadCpuNs() - t0;
        referenceFrames += kFps;
      }
    }
    managerFirst = !managerFirst;
  }
  const double m = managerFrames ? manager / managerFrames : 0, r = referenceFrames ? reference / referenceFrames : 0;
  state.counters["manager_us"] = m * 1e-3;
  state.counters["reference_us"] = r * 1e-3;
  state.counters["ratio"] = r > 0 ? m / r : 0;
  state.counters["paint_us"] = painted ? paint / painted * 1e-3 : 0;
  state.counters["shown_per_sent"] = static_cast<double>(managerFrames) / (state.iterations() * kFps);
  display.ConnectOutput(nullptr);
}
BENCHMARK(LiveToPane)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
