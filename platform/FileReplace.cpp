#include "platform/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace plat {

bool ReplaceFileContents(const std::string& path, const void* data, size_t size, unsigned mode) {
  // A name of its own for every write, so that writers of one file never
  // share a temporary file.
  static std::atomic<unsigned> serial{0};
  const std::string temp =
      path + ".tmp" + std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(serial.fetch_add(1));
  const bool exact = mode != kDefaultFileMode;
  // An exact mode starts from the owner's bits only and is set before any byte is written.
  const mode_t createMode = exact ? 0600 : 0666;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
  if (fd < 0 && errno == EEXIST) {
    // A leftover of an earlier process with the same id.
    ::unlink(temp.c_str());
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
  }
  if (fd < 0) return false;
  bool ok = !exact || ::fchmod(fd, static_cast<mode_t>(mode & 07777)) == 0;
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (ok && done < size) {
    ssize_t w = ::write(fd, bytes + done, size - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0)
      ok = false;
    else
      done += static_cast<size_t>(w);
  }
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool CopyFileReplacing(const std::string& from, const std::string& to) {
  struct stat st {};
  if (::stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  return ReplaceFileContents(to, data.data(), data.size(), static_cast<unsigned>(st.st_mode & 07777));
}

}  // namespace plat
