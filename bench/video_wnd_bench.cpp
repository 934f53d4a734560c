// Live video against the simulator program on 127.0.0.1 (own codec,
// 352 x 240, 16 cameras): frames shown per second and the client's CPU time
// per frame with 1, 4, 9 and 16 cameras shown, at the request queue's full
// rate (one request per 10 ms); and the display window's live picture path
// alone in a 4X4 layout.
//
// The simulator runs as a separate process, so the process CPU time measured
// here is the client's alone: receive threads (decoding, hand-over), the GUI
// thread (storing, drawing) and the transport. On a machine with four or more
// processors the client runs on the first half of them and the simulator (whose
// encoder keeps most of a processor busy) on the other half, so that the two do
// not share caches and the client's figure is its own work.
//
// On a virtual machine the figure also carries the cost of waking an idle
// virtual processor: the client's threads sleep between frames (three
// wake-ups per frame) and every step of the path runs slower after a sleep.
// Spinners of the idle scheduling class on the client's processors (for
// example `chrt -i 0 taskset -c N sh -c 'while :; do :; done'`) keep them
// awake without taking time from the client, and show the figure without it.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTimer>
#include <array>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/Paths.h"
#include "session/DvrClientApp.h"
#include "support/sim/LiveMainFrame.h"
#include "support/sim/LoopbackConnect.h"
#include "tools/framegen/TestPicture.h"
#include "ui/video/AppDisplayContext.h"
#include "ui/video/DisplayWnd.h"

namespace {

// The processors of the first (client) or the second (simulator) half;
// empty when there are too few to split.
cpu_set_t HalfOfProcessors(bool second) {
  cpu_set_t set;
  CPU_ZERO(&set);
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  if (n < 4) return set;
  for (long c = second ? n / 2 : 0; c < (second ? n : n / 2); ++c) CPU_SET(static_cast<int>(c), &set);
  return set;
}

void PinTo(const cpu_set_t& set) {
  if (CPU_COUNT(&set) > 0) sched_setaffinity(0, sizeof set, &set);
}

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

void RunEvents(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool RunUntil(const std::function<bool()>& pred, int ms) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > ms) return false;
    RunEvents(5);
  }
  return true;
}

// The client connected to the simulator program, with its display window.
class Live {
 public:
  bool Start() {
    const std::string dvrsim = plat::JoinPath(plat::ProgramFolder(), "dvrsim");
    // The backup port of a simulator of its own: other simulators may run beside it.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return Fail("no free port");
    const QString backupPort = QString::number(probe.serverPort());
    probe.close();
    sim_.setChildProcessModifier([] { PinTo(HalfOfProcessors(true)); });
    sim_.start(QString::fromStdString(dvrsim),
               {"--port", "0", "--cameras", "16", "--live-delay", "0", "--form", "own", "--disabled-camera", "0",
                "--name", "Bench DVR", "--backup-port", backupPort});
    if (!sim_.waitForStarted(5000)) return Fail("dvrsim does not start");
    QString out;
    QRegularExpressionMatch m;
    const QRegularExpression re("listening on [0-9.]+:([0-9]+)");
    while (!(m = re.match(out)).hasMatch()) {
      if (!sim_.waitForReadyRead(5000)) return Fail("dvrsim says nothing");
      out += QString::fromUtf8(sim_.readAllStandardOutput());
    }
    port_ = m.captured(1).toUShort();

    CDvrClientApp::SetSessionFactory(nullptr);
    app_.SetDataFolder(folder_);
    std::filesystem::create_directories(folder_);
    app_.Links().SetFrameLink(&frame_);
    app_.Links().SetConnectDialog(&dialog_);
    app_.Streams().Decoder().Init();
    if (app_.CreateSession() != S_OK) return Fail("no session object");

    display_ = std::make_unique<CDisplayWnd>();
    display_->Create(nullptr, &frame_, &context_);
    frame_.display = display_.get();
    display_->setGeometry(display_->ViewRect());
    display_->ConnectOutput(&gate_);
    app_.Streams().Decoder().SetOutput(&gate_);
    display_->show();
    QObject::connect(&pump_, &QTimer::timeout, [this] { app_.SendQueuedRequest(); });
    pump_.start(10);
    return Connect();
  }

  void Stop() {
    pump_.stop();
    app_.Links().SetConnectDialog(nullptr);
    app_.ExitInstance();
    app_.Streams().Decoder().SetOutput(nullptr);
    display_.reset();
    sim_.write("quit\n");
    sim_.closeWriteChannel();
    if (!sim_.waitForFinished(3000)) sim_.kill();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  void ShowCameras(int n) {
    const int layout = n == 1 ? 1 : n == 4 ? 2 : n == 9 ? 3 : 4;
    if (display_->Layout() == 1 && layout != 1) display_->SetLayout(-1, 4);
    display_->SetLayout(layout == 1 ? 0 : -1, layout);
    frame_.RequestLive(255);
  }

  CDisplayWnd& Display() { return *display_; }

 private:
  bool Fail(const char* what) {
    std::fprintf(stderr, "live set-up: %s\n", what);
    return false;
  }

  bool Connect() {
    const std::string failure = testsim::ConnectLoopback(app_, dialog_, port_);
    if (!failure.empty()) return Fail(failure.c_str());
    testsim::StartSession(app_);
    if (!RunUntil([&] { return testsim::ConfigurationDone(app_); }, 15000)) return Fail("no configuration");
    app_.LoadServerInfo();
    app_.Server().SetCurrentUser(0);
    return true;
  }

  QProcess sim_;
  uint16_t port_ = 0;
  std::string folder_ = (std::filesystem::temp_directory_path() / "dvr_video_wnd_bench").string();
  CDvrClientApp app_;
  testsim::LiveMainFrame frame_{app_};
  testsim::ConnectSink dialog_;
  CAppDisplayContext context_{app_};
  VideoOutputGate gate_;
  std::unique_ptr<CDisplayWnd> display_;
  QTimer pump_;
};

Live* g_live = nullptr;

// Cameras shown: 1 (1X1), 4 (2X2), 9 (3X3), 16 (4X4).
void BM_LiveCameras(benchmark::State& state) {
  if (!g_live) {
    state.SkipWithError("no simulator");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  g_live->ShowCameras(n);
  RunEvents(1500);  // requests of the previous layout run out
  double frames = 0, wall = 0, cpu = 0;
  for (auto _ : state) {
    const uint64_t drawn0 = g_live->Display().Counters().drawn;
    const double cpu0 = CpuSeconds();
    QElapsedTimer t;
    t.start();
    RunEvents(3000);
    const double w = t.nsecsElapsed() * 1e-9;
    state.SetIterationTime(w);
    wall += w;
    cpu += CpuSeconds() - cpu0;
    frames += static_cast<double>(g_live->Display().Counters().drawn - drawn0);
  }
  state.counters["frames_per_s"] = frames / wall;
  state.counters["cpu_us_per_frame"] = frames > 0 ? cpu / frames * 1e6 : 0;
  state.counters["share_of_a_core"] = cpu / wall;
}
BENCHMARK(BM_LiveCameras)->Arg(1)->Arg(4)->Arg(9)->Arg(16)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

// ---- the live picture path alone ------------------------------------------

class BenchContext : public IDisplayContext {
 public:
  int ServerType() const override { return 1; }
  int CameraCount() const override { return 16; }
  bool CameraPresent(int) const override { return true; }
  std::string CameraName(int c) const override { return "Camera " + std::to_string(c + 1); }
  int ScreenMode() const override { return 0; }
  bool CameraAllowed(int) const override { return true; }
  bool LiveFrameTime(int, SYSTEMTIME* t) const override {
    *t = SYSTEMTIME{2026, 3, 0, 14, 9, 26, 53, 0};
    return true;
  }
  std::string ServerName() const override { return "DVR"; }
  int Mp4LiveChannel() const override { return -1; }
  bool Mp4PlayClock(int*, int*, int*) const override { return false; }
  void RequestLiveVideo(int) override {}
  void StartLiveStreaming(int) override {}
  void EndLiveStreaming() override {}
};

using NullHost = testsim::NullDisplayHost;

struct PathFixture {
  PathFixture() {
    display.Create(nullptr, &frame, &context);
    display.setGeometry(display.ViewRect());
    display.show();
    SYSTEMTIME t{2026, 3, 0, 14, 9, 26, 53, 0};
    for (int c = 0; c < 16; ++c) pictures[c] = framegen::DrawTestPicture(c, 352, 240, t, 5).BottomUp();
    RunEvents(50);
  }
  NullHost frame;
  BenchContext context;
  CDisplayWnd display;
  std::array<std::vector<uint8_t>, 16> pictures;
};

// StretchPane on the GUI thread: the store, the pane's copy, the repaint request.
void BM_StretchPane4x4(benchmark::State& state) {
  PathFixture f;
  int c = 0;
  for (auto _ : state) {
    f.display.StretchPane(c, VideoPicture{f.pictures[c].data(), 352, 240});
    c = (c + 1) & 15;
  }
  QCoreApplication::processEvents();
}
BENCHMARK(BM_StretchPane4x4)->Unit(benchmark::kMicrosecond);

// StretchPane and the pane's drawing (picture stretched to 212 x 159, frame, texts).
void BM_StretchPaneAndPaint4x4(benchmark::State& state) {
  PathFixture f;
  int c = 0;
  for (auto _ : state) {
    f.display.StretchPane(c, VideoPicture{f.pictures[c].data(), 352, 240});
    f.display.LayoutPane(c).repaint();
    c = (c + 1) & 15;
  }
}
BENCHMARK(BM_StretchPaneAndPaint4x4)->Unit(benchmark::kMicrosecond);

// A pane's drawing of the live picture it holds (picture at the pane's
// size, frame, title).
void BM_PaintPane4x4(benchmark::State& state) {
  PathFixture f;
  for (int c = 0; c < 16; ++c) f.display.StretchPane(c, VideoPicture{f.pictures[c].data(), 352, 240});
  // Twice: the second picture comes at the size the first was drawn at.
  for (int c = 0; c < 16; ++c) f.display.StretchPane(c, VideoPicture{f.pictures[c].data(), 352, 240});
  int c = 0;
  for (auto _ : state) {
    f.display.LayoutPane(c).repaint();
    c = (c + 1) & 15;
  }
}
BENCHMARK(BM_PaintPane4x4)->Unit(benchmark::kMicrosecond);

// The receive thread's share: checks, the copy into the camera's slot and the
// post; the GUI thread drains the posts in between.
void BM_HandOver4x4(benchmark::State& state) {
  PathFixture f;
  VideoOutputGate gate;
  f.display.ConnectOutput(&gate);
  std::atomic<bool> go{false}, done{false};
  std::atomic<int64_t> ns{0}, calls{0};
  const int64_t want = state.max_iterations;
  std::thread worker([&] {
    while (!go) std::this_thread::yield();
    int c = 0;
    for (int64_t i = 0; i < want; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      gate.StretchPane(c, VideoPicture{f.pictures[c].data(), 352, 240});
      ns += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
      ++calls;
      c = (c + 1) & 15;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    done = true;
  });
  for (auto _ : state) {
    if (!go) go = true;
    state.PauseTiming();
    state.ResumeTiming();
  }
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  worker.join();
  QCoreApplication::processEvents();
  state.counters["receive_thread_us_per_picture"] = calls ? ns * 1e-3 / static_cast<double>(calls) : 0;
}
BENCHMARK(BM_HandOver4x4)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  PinTo(HalfOfProcessors(false));  // before any thread starts: they all inherit it
  QApplication app(argc, argv);
  if (!std::getenv("DVR_PROGRAM_DIR")) {
    const std::filesystem::path bin =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / "bin";
    plat::SetProgramFolder(bin.lexically_normal().string());
  }
  benchmark::Initialize(&argc, argv);
  Live live;
  if (live.Start()) g_live = &live;
  benchmark::RunSpecifiedBenchmarks();
  if (g_live) live.Stop();
  benchmark::Shutdown();
  return 0;
}
