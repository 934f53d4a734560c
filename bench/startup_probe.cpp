// Linked into a start-up program: when the first top-level window of
// 1024 x 768 (the main window's size) has been painted, prints one line
//
//   startup-probe: app_ns=<t0> shown_ns=<t1> cpu_us=<user+system> rss_kb=<VmRSS> hwm_kb=<VmHWM>
//
// (t0 when the application object was made, after the libraries were loaded;
// t1 now; both CLOCK_MONOTONIC) and ends the process at once (the exit is not
// measured).
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kWidth = 1024, kHeight = 768;

long long g_appNs = 0;

long long NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long StatusKb(const char* key) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  const size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
      kb = std::strtol(line + n + 1, nullptr, 10);
      break;
    }
  std::fclose(f);
  return kb;
}

// With STARTUP_PROBE_SMAPS naming a file, the process's memory map with the
// resident size of each part is copied there (for finding where memory goes).
void CopySmaps() {
  const char* to = std::getenv("STARTUP_PROBE_SMAPS");
  if (!to || !*to) return;
  std::FILE* in = std::fopen("/proc/self/smaps", "r");
  std::FILE* out = in ? std::fopen(to, "w") : nullptr;
  char buf[4096];
  size_t n;
  while (out && (n = std::fread(buf, 1, sizeof buf, in)) > 0) std::fwrite(buf, 1, n, out);
  if (out) std::fclose(out);
  if (in) std::fclose(in);
}

void Report() {
  const long long now = NowNs();
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  const long long cpu =
      (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000000LL + ru.ru_utime.tv_usec + ru.ru_stime.tv_usec;
  std::printf("startup-probe: app_ns=%lld shown_ns=%lld cpu_us=%lld rss_kb=%ld hwm_kb=%ld\n", g_appNs, now, cpu,
              StatusKb("VmRSS"), StatusKb("VmHWM"));
  std::fflush(stdout);
  CopySmaps();
  _exit(0);
}

// The first paint event of the window starts the painting of the whole
// window; the zero timer runs once it has been painted and flushed.
class Probe : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!m_bSeen && e->type() == QEvent::Paint && o->isWidgetType()) {
      const auto* w = static_cast<QWidget*>(o);
      if (w->isWindow() && w->width() == kWidth && w->height() == kHeight) {
        m_bSeen = true;
        QTimer::singleShot(0, [] { Report(); });
      }
    }
    return false;
  }

 private:
  bool m_bSeen = false;
};

void InstallProbe() {
  g_appNs = NowNs();
  qApp->installEventFilter(new Probe);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
