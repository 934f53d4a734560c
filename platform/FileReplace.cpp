#include "platform/FileReplace.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace plat {

bool ReplaceFileContents(const std::string& path, const void* data, size_t size) {
  // A name of its own for every write, so that writers of one file never
  // share a temporary file.
  static std::atomic<unsigned> serial{0};
  const std::string temp =
      path + ".tmp" + std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(serial.fetch_add(1));
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

}  // namespace plat
