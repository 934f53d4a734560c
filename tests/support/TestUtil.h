// Small helpers shared by the test suites.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testutil {

// A fresh empty folder, removed again when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Folder for screenshots and other artefacts of a test run (created on demand).
std::string OutputDir();

std::vector<uint8_t> ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& data);
void WriteText(const std::string& path, const std::string& text);

// FNV-1a digest of a byte string: golden outputs are recorded as these.
inline uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

// Runs the Qt event loop until pred() is true or ms have passed.
bool WaitFor(const std::function<bool()>& pred, int ms = 5000);

// The time zone TZ for the object's life (a POSIX rule such as
// "CET-1CEST,M3.5.0,M10.5.0/3"); the old one is put back after.
class TimeZoneScope {
 public:
  explicit TimeZoneScope(const char* tz);
  ~TimeZoneScope();
  TimeZoneScope(const TimeZoneScope&) = delete;
  TimeZoneScope& operator=(const TimeZoneScope&) = delete;

 private:
  std::string saved_;
  bool had_ = false;
};

}  // namespace testutil
