// Helpers shared by the fuzz targets: a reader that takes bytes off the front
// of the input, the steps of the targets that play sequences, and a scratch
// file or folder for code that reads from a path.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A property the target checks: when it fails, the input is reported as a
// finding, with the check that failed.
#define FUZZ_CHECK(condition)                                                                  \
  do {                                                                                         \
    if (!(condition)) {                                                                        \
      std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                            \
    }                                                                                          \
  } while (0)

namespace fuzz {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), n_(size) {}
  uint8_t Byte() {
    if (!n_) return 0;
    --n_;
    return *p_++;
  }
  // Little-endian (each byte read in turn: the order of operands is not).
  uint16_t Word() {
    const uint8_t low = Byte();
    return static_cast<uint16_t>(low | Byte() << 8);
  }
  // Up to n bytes off the front (fewer at the end of the input).
  const uint8_t* Take(size_t n, size_t* taken) {
    *taken = std::min(n, n_);
    const uint8_t* p = p_;
    p_ += *taken;
    n_ -= *taken;
    return p;
  }
  const uint8_t* Rest() const { return p_; }
  size_t RestSize() const { return n_; }
  bool Empty() const { return n_ == 0; }

 private:
  const uint8_t* p_;
  size_t n_;
};

// One step of a sequence: its kind and its bytes. In the input a step is
// the kind byte, a 16-bit little-endian length and that many bytes (fewer
// when the input ends), so that the seeds' steps stay apart under mutation.
struct Step {
  uint8_t kind = 0;
  const uint8_t* data = nullptr;
  size_t size = 0;
  // The step's own bytes as an input of their own.
  Input Bytes() const { return Input(data, size); }
};

// A copy of bytes in a heap block of exactly their size, so that a read past
// them is caught (the input's own buffer goes on behind a step).
class ExactCopy {
 public:
  ExactCopy(const uint8_t* data, size_t size) : p_(new uint8_t[size ? size : 1]), n_(size) {
    std::copy(data, data + size, p_.get());
  }
  const uint8_t* data() const { return p_.get(); }
  uint8_t* data() { return p_.get(); }
  size_t size() const { return n_; }

 private:
  std::unique_ptr<uint8_t[]> p_;
  size_t n_;
};

inline bool NextStep(Input& in, Step* step) {
  if (in.Empty()) return false;
  step->kind = in.Byte();
  const size_t n = in.Word();
  step->data = in.Take(n, &step->size);
  return true;
}

// The form the seed writer gives steps.
inline void AppendStep(std::vector<uint8_t>* out, uint8_t kind, const std::vector<uint8_t>& bytes) {
  const size_t n = std::min<size_t>(bytes.size(), 0xFFFF);
  out->push_back(kind);
  out->push_back(static_cast<uint8_t>(n & 0xFF));
  out->push_back(static_cast<uint8_t>(n >> 8));
  out->insert(out->end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

// The temporary folder (scripts/fuzz points TMPDIR into memory).
inline std::string TempRoot() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

// A file of this process's own below the temporary folder, rewritten with
// the given bytes; its path.
inline std::string ScratchFile(const char* name, const uint8_t* data, size_t size) {
  const std::string path = TempRoot() + "/dvrfuzz-" + std::to_string(getpid()) + "-" + name;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

// A folder of this process's own below the temporary folder, made empty.
inline std::string ScratchFolder(const char* name) {
  const std::string path = TempRoot() + "/dvrfuzz-" + std::to_string(getpid()) + "-" + name;
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  std::filesystem::create_directories(path, ec);
  return path;
}

}  // namespace fuzz
