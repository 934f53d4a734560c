#include "platform/FileReplace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace plat {
namespace {

// mode < 0 keeps the mode the temporary file was created with.
bool WriteAndRename(const std::string& path, const void* data, size_t size, int mode) {
  // A name of its own for every write, so that writers of one file never
  // share a temporary file.
  static std::atomic<unsigned> serial{0};
  const std::string temp =
      path + ".tmp" + std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(serial.fetch_add(1));
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0) ok = false;
  if (ok && mode >= 0 && ::chmod(temp.c_str(), static_cast<mode_t>(mode)) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const void* data, size_t size) {
  return WriteAndRename(path, data, size, -1);
}

bool CopyFileReplacing(const std::string& from, const std::string& to) {
  struct stat st {};
  if (::stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  return WriteAndRename(to, data.data(), data.size(), static_cast<int>(st.st_mode & 07777));
}

}  // namespace plat
