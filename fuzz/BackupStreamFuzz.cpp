// The remote backup's data stream, arriving in pieces whose sizes the input
// chooses, written as .ddf files into a folder in memory, with a dialog that
// may stop it and a disk that may be too small.
//
// Checks: a transfer that reports itself complete has every announced entry;
// every .ddf file left is an entry received whole, byte for byte (no partial
// file is ever left); progress runs from 0 to 100 within an entry.
//
// Input: four piece sizes, the check on which the dialog stops (0: never),
// the free space in KB (255: unlimited), whether the end of the input fails
// rather than closes, then the stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "platform/ByteIO.h"
#include "search/backup/BackupFolder.h"
#include "search/backup/BackupStream.h"

namespace {

class Source : public backup::IByteSource {
 public:
  Source(const uint8_t* p, size_t n, const uint8_t pieces[4], bool failAtEnd) : p_(p), n_(n), failAtEnd_(failAtEnd) {
    std::memcpy(pieces_, pieces, 4);
  }
  long Receive(void* buf, size_t n) override {
    if (!n_) return failAtEnd_ ? -1 : 0;
    const uint8_t choice = pieces_[calls_++ % 4];
    const size_t k = std::min({n, n_, choice ? size_t{choice} : size_t{1024}});
    std::memcpy(buf, p_, k);
    p_ += k;
    n_ -= k;
    return static_cast<long>(k);
  }

 private:
  const uint8_t* p_;
  size_t n_;
  uint8_t pieces_[4];
  bool failAtEnd_;
  size_t calls_ = 0;
};

class Sink : public backup::FileBackupSink {
 public:
  Sink(std::string folder, int stopAt) : FileBackupSink(std::move(folder)), stopAt_(stopAt) {}
  void OnEntryStart(uint32_t, uint32_t) override { percent_ = -1; }
  void OnProgress(int percent) override {
    FUZZ_CHECK(percent >= 0 && percent <= 100 && percent > percent_);
    percent_ = percent;
  }
  bool Stopped() override { return stopAt_ > 0 && ++checks_ >= stopAt_; }

 private:
  int stopAt_;
  int checks_ = 0;
  int percent_ = -1;
};

// The entries with a payload that lie whole in the stream: index to payload.
std::map<uint32_t, std::vector<uint8_t>> WholeEntries(const uint8_t* p, size_t n, uint32_t* count) {
  std::map<uint32_t, std::vector<uint8_t>> out;
  *count = 0;
  if (n < 4) return out;
  *count = plat::GetU32(p);
  size_t at = 4;
  for (uint32_t i = 1; i <= *count && i != 0 && at + 8 <= n; ++i) {
    const uint32_t size = plat::GetU32(p + at);
    const bool payload = std::memcmp(p + at + 4, backup::kNoPayloadTag, 4) != 0;
    at += 8;
    if (!payload) continue;
    if (size > n - at) break;
    out[i].assign(p + at, p + at + size);
    at += size;
  }
  return out;
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  uint8_t pieces[4];
  for (uint8_t& b : pieces) b = in.Byte();
  const int stopAt = in.Byte();
  const uint8_t freeKb = in.Byte();
  const bool failAtEnd = in.Byte() & 1;
  const fuzz::ExactCopy stream(in.Rest(), in.RestSize());

  const std::string folder = fuzz::ScratchFolder("backup");
  std::vector<uint8_t> buffer(backup::kChunk);
  backup::StreamResult r;
  {
    Sink sink(folder, stopAt);
    if (freeKb != 255) sink.SetFreeBytesForTest(int64_t{freeKb} * 1024);
    Source source(stream.data(), stream.size(), pieces, failAtEnd);
    r = backup::ReadBackupStream(source, sink, buffer.data());
  }

  uint32_t count = 0;
  const auto whole = WholeEntries(stream.data(), stream.size(), &count);
  FUZZ_CHECK(r.done <= r.count);
  if (r.end == backup::StreamEnd::kComplete) FUZZ_CHECK(r.done == r.count && r.count == count);
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const uint32_t index = static_cast<uint32_t>(std::strtoul(e.path().filename().c_str(), nullptr, 10));
    FUZZ_CHECK(e.path().filename() == backup::EntryFileName(index));
    FUZZ_CHECK(index >= 1 && index <= r.done);  // only entries received whole have a file
    const auto it = whole.find(index);
    FUZZ_CHECK(it != whole.end() && FileBytes(e.path()) == it->second);
    ++files;
  }
  if (r.end == backup::StreamEnd::kComplete) FUZZ_CHECK(files == whole.size());
  return 0;
}
