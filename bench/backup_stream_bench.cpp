// 200 MB over a loopback TCP connection: the remote backup's receive path
// (CTimeOutSocket, ReadBackupStream into .ddf files with progress per
// percent) against a plain recv-and-write copy of the same bytes into one
// file through a 64 KB buffer. Compare BM_BackupStream with BM_PlainCopy as
// a ratio of their CPU times (the receiving thread's; the sender runs on a
// thread of its own).
//
// Two senders: one that writes as fast as the socket takes (the reader is
// the slower side, so the socket always holds data), and one that sends
// 16 KB pieces with short pauses, as a real server does (the reader waits
// for each piece, so every wait and every read that finds nothing shows in
// the reader's time). Compare each case with the plain copy of the same
// sender: BM_BackupStream/paced:0 with BM_PlainCopy/paced:0, and
// BM_BackupStream/paced:1 with BM_PlainCopy/paced:1.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/ByteIO.h"
#include "search/backup/BackupFolder.h"
#include "search/backup/BackupStream.h"
#include "search/backup/TimeOutSocket.h"

namespace {

constexpr uint32_t kEntries = 50;
constexpr uint32_t kEntrySize = 4u << 20;  // 50 x 4 MB = 200 MB
constexpr size_t kCopyBuffer = 64 * 1024;  // the plain copy's buffer
// The paced sender: pieces of this size, each followed by a pause.
constexpr size_t kPiece = 16 * 1024;
constexpr auto kPause = std::chrono::microseconds(50);

class Folder {
 public:
  Folder() {
    char tmpl[] = "/tmp/backupbench-XXXXXX";
    path_ = mkdtemp(tmpl) ? tmpl : "/tmp";
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Listens on 127.0.0.1 and sends the stream (count, entries) to one client,
// at once or paced (kPiece bytes, then kPause).
class Sender {
 public:
  explicit Sender(bool paced) : paced_(paced) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 1);
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      const int c = ::accept(listen_, nullptr, nullptr);
      std::vector<uint8_t> chunk(kEntrySize);
      for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint8_t>(i * 31);
      // The stream as the paced sender cuts it: pieces run across entries.
      std::vector<uint8_t> piece;
      auto put = [&](const uint8_t* p, size_t n) {
        if (!paced_) return Send(c, p, n);
        while (n > 0) {
          const size_t k = std::min(n, kPiece - piece.size());
          piece.insert(piece.end(), p, p + k);
          p += k;
          n -= k;
          if (piece.size() == kPiece) Flush(c, &piece);
        }
      };
      uint8_t head[8];
      plat::PutU32(head, kEntries);
      put(head, 4);
      for (uint32_t e = 0; e < kEntries; ++e) {
        plat::PutU32(head, kEntrySize);
        std::memcpy(head + 4, "DDF1", 4);
        put(head, 8);
        put(chunk.data(), chunk.size());
      }
      if (!piece.empty()) Flush(c, &piece);
      ::close(c);
    });
  }
  ~Sender() {
    thread_.join();
    ::close(listen_);
  }
  uint16_t port() const { return port_; }

 private:
  static void Send(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
      const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
      if (w <= 0) return;
      p += w;
      n -= static_cast<size_t>(w);
    }
  }
  static void Flush(int fd, std::vector<uint8_t>* piece) {
    Send(fd, piece->data(), piece->size());
    piece->clear();
    std::this_thread::sleep_for(kPause);
  }
  bool paced_;
  int listen_;
  uint16_t port_;
  std::thread thread_;
};

class CountingSink : public backup::FileBackupSink {
 public:
  using FileBackupSink::FileBackupSink;
  void OnProgress(int) override { ++progress; }
  long progress = 0;
};

void BM_BackupStream(benchmark::State& state) {
  for (auto _ : state) {
    Folder folder;
    Sender sender(state.range(0) != 0);
    CTimeOutSocket socket;
    socket.Create();
    socket.Connect("127.0.0.1", sender.port());
    CountingSink sink(folder.path());
    std::vector<uint8_t> buffer(backup::kChunk);
    const backup::StreamResult r = backup::ReadBackupStream(socket, sink, buffer.data());
    if (r.end != backup::StreamEnd::kComplete) state.SkipWithError("stream incomplete");
    state.counters["progress"] = static_cast<double>(sink.progress);
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kEntries} * kEntrySize);
}

void BM_PlainCopy(benchmark::State& state) {
  for (auto _ : state) {
    Folder folder;
    Sender sender(state.range(0) != 0);
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(sender.port());
    ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    const int f = ::open((folder.path() + "/all.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<uint8_t> buffer(kCopyBuffer);
    ssize_t n;
    while ((n = ::recv(s, buffer.data(), buffer.size(), 0)) > 0)
      if (::write(f, buffer.data(), static_cast<size_t>(n)) != n) break;
    ::close(f);
    ::close(s);
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kEntries} * kEntrySize);
}

}  // namespace

// Argument 0: the fast sender, 1: the paced one.
BENCHMARK(BM_BackupStream)
    ->ArgName("paced")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_PlainCopy)->ArgName("paced")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
