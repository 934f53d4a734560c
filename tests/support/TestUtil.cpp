/*
 * Implements the helpers for temporary folders, whole-file reading and writing, waiting on the Qt
 * event loop and switching the time zone. The two scope classes change outside state in the
 * constructor and undo it in the destructor.
 */
#include "support/TestUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <time.h>

namespace fs = std::filesystem;

namespace testutil {

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "dvrtest-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  // mkdtemp writes the final name into its argument, so it needs a writable buffer ending in a
  // null.
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failure here instead of throwing from the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string OutputDir() {
  const char* env = std::getenv("DVR_TEST_OUT");
  std::string dir = env ? env : (fs::current_path() / "test-output").string();
  fs::create_directories(dir);
  return dir;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  // A file that can't be opened reads as empty, without an error.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

bool WaitFor(const std::function<bool()>& pred, int ms) {
  QElapsedTimer t;
  t.start();
  // The condition is tested before the time, so one that already holds succeeds without running
  // any events.
  while (!pred()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

TimeZoneScope::TimeZoneScope(const char* tz) {
  if (const char* old = std::getenv("TZ")) {
    saved_ = old;
    had_ = true;
  }
  setenv("TZ", tz, 1);
  // The C library takes up the changed TZ through tzset.
  tzset();
}

TimeZoneScope::~TimeZoneScope() {
  if (had_)
    setenv("TZ", saved_.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace testutil
