// Start-up to the main window: the client (its own main() with the probe of
// startup_probe.cpp linked in: startup_client) against a bare Qt window of
// the same size (startup_bare_window). Each iteration starts the program
// afresh in an empty data folder with a registry file of its own; the time
// runs from just before the process is started until the probe reports that
// the window's first paint is done. Compare BM_ClientStartup with
// BM_BareWindowStartup as a ratio of their times; the counters give the
// time until the application object exists (loading the libraries), the
// program's CPU time and its resident memory (now and at its peak) at the
// moment of the report. The Qt platform is offscreen unless QT_QPA_PLATFORM names another.
// The two programs are found beside this one, the client's program folder
// (skins, language files) in ../bin.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string OwnFolder() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
}

int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Report {
  bool ok = false;
  int64_t appNs = 0, shownNs = 0;
  double cpuUs = 0, rssKb = 0, hwmKb = 0;
  std::string output;  // what the program printed (the tail, for errors)
};

class Folder {
 public:
  Folder() {
    char tmpl[] = "/tmp/startupbench-XXXXXX";
    path_ = mkdtemp(tmpl) ? tmpl : "";
  }
  ~Folder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Starts program in folder with the probe's environment; returns the start
// time and fills report when the probe spoke within a minute.
Report Run(const std::string& program, const Folder& folder, int64_t* startNs) {
  Report rep;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DVR_PROGRAM_DIR=", 0) == 0 || v.rfind("DVR_REGISTRY_FILE=", 0) == 0) continue;
    env.push_back(v);
  }
  if (!std::getenv("QT_QPA_PLATFORM")) env.emplace_back("QT_QPA_PLATFORM=offscreen");
  env.emplace_back("DVR_PROGRAM_DIR=" + OwnFolder() + "/../bin");
  env.emplace_back("DVR_REGISTRY_FILE=" + folder.path() + "/registry.ini");
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);

  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return rep;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = -1;
  *startNs = NowNs();
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    rep.output = "cannot start " + program + ": " + std::strerror(rc);
    return rep;
  }
  const int64_t deadline = *startNs + 60LL * 1000000000LL;
  char buf[4096];
  for (;;) {
    const int64_t left = (deadline - NowNs()) / 1000000;
    if (left <= 0) break;
    pollfd p{pipeFds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
    const ssize_t n = read(pipeFds[0], buf, sizeof buf);
    if (n <= 0) break;
    rep.output.append(buf, static_cast<size_t>(n));
    const size_t at = rep.output.find("startup-probe:");
    if (at != std::string::npos && rep.output.find('\n', at) != std::string::npos) {
      long long app = 0, shown = 0, cpu = 0;
      long rss = 0, hwm = 0;
      if (std::sscanf(rep.output.c_str() + at,
                      "startup-probe: app_ns=%lld shown_ns=%lld cpu_us=%lld rss_kb=%ld hwm_kb=%ld", &app, &shown, &cpu,
                      &rss, &hwm) == 5) {
        rep.ok = true;
        rep.appNs = app;
        rep.shownNs = shown;
        rep.cpuUs = static_cast<double>(cpu);
        rep.rssKb = static_cast<double>(rss);
        rep.hwmKb = static_cast<double>(hwm);
      }
      break;
    }
  }
  close(pipeFds[0]);
  if (!rep.ok) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (rep.output.size() > 2000) rep.output.erase(0, rep.output.size() - 2000);
  return rep;
}

void Startup(benchmark::State& state, const char* name) {
  const std::string program = OwnFolder() + "/" + name;
  double app = 0, cpu = 0, rss = 0, hwm = 0;
  for (auto _ : state) {
    Folder folder;
    int64_t start = 0;
    const Report rep = Run(program, folder, &start);
    if (!rep.ok) {
      state.SkipWithError(("no main window: " + rep.output).c_str());
      break;
    }
    state.SetIterationTime(static_cast<double>(rep.shownNs - start) / 1e9);
    app += static_cast<double>(rep.appNs - start) / 1e6;
    cpu += rep.cpuUs / 1000.0;
    rss += rep.rssKb / 1024.0;
    hwm += rep.hwmKb / 1024.0;
  }
  state.counters["to_app_ms"] = benchmark::Counter(app, benchmark::Counter::kAvgIterations);
  state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  state.counters["rss_MB"] = benchmark::Counter(rss, benchmark::Counter::kAvgIterations);
  state.counters["peak_rss_MB"] = benchmark::Counter(hwm, benchmark::Counter::kAvgIterations);
}

void BM_BareWindowStartup(benchmark::State& state) { Startup(state, "startup_bare_window"); }
void BM_ClientStartup(benchmark::State& state) { Startup(state, "startup_client"); }

}  // namespace

BENCHMARK(BM_BareWindowStartup)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_ClientStartup)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

BENCHMARK_MAIN();
