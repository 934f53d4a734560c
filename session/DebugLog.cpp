/*
 * Formats a log message, packs it into a fixed-size record and hands that to the installed sink
 * or, without one, writes it as a text line to the target in DVR_LOG. DebugLog builds the text and
 * calls SendLogToViewer, which chooses between the two. One mutex guards the sink and the
 * application name, and also keeps the text lines from mixing.
 */
#include "session/DebugLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

std::mutex g_mu;
std::function<void(const DebugLogRecord&)> g_sink;
std::string g_app = "DVR Client";

void PutText(std::array<uint8_t, DebugLogRecord::kSize>& b, size_t off, size_t len, const char* text) {
  if (!text) return;
  // Copies at most len - 1 bytes and no terminator: the field's last byte stays zero from Pack's
  // clearing.
  size_t n = strnlen(text, len - 1);
  std::memcpy(&b[off], text, n);
}

std::string GetText(const std::array<uint8_t, DebugLogRecord::kSize>& b, size_t off, size_t len) {
  const char* p = reinterpret_cast<const char*>(&b[off]);
  // Bounded by the field, so a field without a zero byte does not run into the next one.
  return std::string(p, strnlen(p, len));
}

// The sink chosen by DVR_LOG, or none.
bool SettingSink(const DebugLogRecord& rec) {
  const char* target = std::getenv("DVR_LOG");
  if (!target || !*target) return false;
  // Opened for appending and closed again for each record; stderr must stay open.
  FILE* out = std::strcmp(target, "stderr") == 0 ? stderr : std::fopen(target, "a");
  if (!out) return false;
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm tmv{};
  localtime_r(&now, &tmv);
  std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &tmv);
  std::string extra = rec.Extra();
  std::fprintf(out, "%s [%u] %s: %s%s%s\n", stamp, rec.Level(), rec.Location().c_str(), rec.Message().c_str(),
               extra.empty() ? "" : " | ", extra.c_str());
  if (out != stderr) std::fclose(out);
  return true;
}

}  // namespace

void DebugLogRecord::Pack(uint32_t level, const char* application, const char* location, const char* message,
                          const char* extra) {
  bytes.fill(0);
  // Lowest byte first whatever the machine's byte order: 0x01020304 is stored as 04 03 02 01.
  bytes[0] = static_cast<uint8_t>(level);
  bytes[1] = static_cast<uint8_t>(level >> 8);
  bytes[2] = static_cast<uint8_t>(level >> 16);
  bytes[3] = static_cast<uint8_t>(level >> 24);
  PutText(bytes, kAppOff, kAppLen, application);
  PutText(bytes, kLocationOff, kLocationLen, location);
  PutText(bytes, kMessageOff, kMessageLen, message);
  PutText(bytes, kExtraOff, kExtraLen, extra);
}

uint32_t DebugLogRecord::Level() const {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}
std::string DebugLogRecord::Application() const { return GetText(bytes, kAppOff, kAppLen); }
std::string DebugLogRecord::Location() const { return GetText(bytes, kLocationOff, kLocationLen); }
std::string DebugLogRecord::Message() const { return GetText(bytes, kMessageOff, kMessageLen); }
std::string DebugLogRecord::Extra() const { return GetText(bytes, kExtraOff, kExtraLen); }

int SendLogToViewer(uint32_t level, const char* application, const char* location, const char* message,
                    const char* extra) {
  std::function<void(const DebugLogRecord&)> sink;
  {
    // The sink is copied under the lock and called outside it, so it may itself log or replace the
    // sink without deadlock. A replaced sink can still receive a record already under way.
    std::lock_guard<std::mutex> lock(g_mu);
    sink = g_sink;
  }
  if (!sink && !std::getenv("DVR_LOG")) return 0;  // no viewer: nothing is written
  DebugLogRecord rec;
  rec.Pack(level, application, location, message, extra);
  if (sink) {
    sink(rec);
    return 1;
  }
  std::lock_guard<std::mutex> lock(g_mu);
  return SettingSink(rec) ? 1 : 0;
}

int DebugLog(const LogPosition& pos, const char* format, ...) {
  char message[1025];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 1024 characters plus the terminator.
  std::vsnprintf(message, sizeof(message), format, args);
  va_end(args);
  const char* file = pos.file ? pos.file : "";
  const char* slash = std::strrchr(file, '/');
  char location[1024];
  std::snprintf(location, sizeof(location), "%d line in %s", pos.line, slash ? slash + 1 : file);
  std::string app;
  {
    // The lock must be released before SendLogToViewer takes it again; the copy keeps the name
    // valid meanwhile.
    std::lock_guard<std::mutex> lock(g_mu);
    app = g_app;
  }
  return SendLogToViewer(pos.level, app.c_str(), location, message, pos.extra);
}

void SetDebugLogSink(std::function<void(const DebugLogRecord&)> sink) {
  std::lock_guard<std::mutex> lock(g_mu);
  // An empty function removes the sink, and DVR_LOG decides again.
  g_sink = std::move(sink);
}

void SetDebugLogApplication(const std::string& name) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_app = name;
}
