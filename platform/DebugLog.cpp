/*
 * Turns a log call into one finished line and delivers it to the sink function installed by the
 * program or, without one, to the target that DVR_LOG names. DebugLog formats the message and
 * location and passes them to SendLogToViewer, which picks the destination and returns 1 when the
 * line was taken. A single mutex guards the sink, the application name and writing to the DVR_LOG
 * target.
 */
#include "platform/DebugLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

std::mutex g_mu;
std::function<void(const LogEntry&)> g_sink;
std::string g_app = "DVR Client";

// The sink chosen by DVR_LOG, or none.
bool SettingSink(const LogEntry& entry) {
  const char* target = std::getenv("DVR_LOG");
  if (!target || !*target) return false;
  FILE* out = std::strcmp(target, "stderr") == 0 ? stderr : std::fopen(target, "a");
  if (!out) return false;
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm tmv{};
  localtime_r(&now, &tmv);
  std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &tmv);
  std::fprintf(out, "%s [%u] %s: %s%s%s\n", stamp, entry.level, entry.location.c_str(), entry.message.c_str(),
               entry.extra.empty() ? "" : " | ", entry.extra.c_str());
  if (out != stderr) std::fclose(out);
  return true;
}

}  // namespace

int SendLogToViewer(uint32_t level, const char* application, const char* location, const char* message,
                    const char* extra) {
  std::function<void(const LogEntry&)> sink;
  {
    // The sink is copied under the lock and called after its release, so a sink that itself logs
    // or replaces the sink doesn't deadlock on this non-recursive mutex.
    std::lock_guard<std::mutex> lock(g_mu);
    sink = g_sink;
  }
  if (!sink && !std::getenv("DVR_LOG")) return 0;  // no viewer: nothing is written
  LogEntry entry;
  entry.level = level;
  entry.application = application ? application : "";
  entry.location = location ? location : "";
  entry.message = message ? message : "";
  entry.extra = extra ? extra : "";
  if (sink) {
    sink(entry);
    return 1;
  }
  // Held through the write so lines from different threads don't interleave. An empty DVR_LOG gets
  // this far, but SettingSink rejects it and the result is 0.
  std::lock_guard<std::mutex> lock(g_mu);
  return SettingSink(entry) ? 1 : 0;
}

int DebugLog(const LogPosition& pos, const char* format, ...) {
  char message[1025];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof(message), format, args);
  va_end(args);
  const char* file = pos.file ? pos.file : "";
  const char* slash = std::strrchr(file, '/');
  char location[1024];
  // "/src/net/Link.cpp" at 42 becomes "42 line in Link.cpp".
  std::snprintf(location, sizeof(location), "%d line in %s", pos.line, slash ? slash + 1 : file);
  std::string app;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    app = g_app;
  }
  return SendLogToViewer(pos.level, app.c_str(), location, message, pos.extra);
}

void SetDebugLogSink(std::function<void(const LogEntry&)> sink) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_sink = std::move(sink);
}

void SetDebugLogApplication(const std::string& name) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_app = name;
}
