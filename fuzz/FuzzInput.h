// Helpers shared by the fuzz targets: a reader that takes bytes off the front
// of the input, and a scratch file for parsers that read from a path.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), n_(size) {}
  uint8_t Byte() {
    if (!n_) return 0;
    --n_;
    return *p_++;
  }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
  const uint8_t* Rest() const { return p_; }
  size_t RestSize() const { return n_; }

 private:
  const uint8_t* p_;
  size_t n_;
};

// A file of this process's own below the temporary folder, rewritten with
// the given bytes; its path.
inline std::string ScratchFile(const char* name, const uint8_t* data, size_t size) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string path =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/dvrfuzz-" + std::to_string(getpid()) + "-" + name;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

}  // namespace fuzz
