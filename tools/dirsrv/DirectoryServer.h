// A small directory server ("IP server") for tests and demos: hands out a
// list of DVR servers one entry per request, answers the list request with a
// status record, and can send keep-alive probes, split its records over
// several writes or send raw bytes. docs/directory-protocol.md lays out the
// records. Listens on 127.0.0.1 by default.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dirsrv {

struct Entry {
  std::string name;
  std::string address;
  std::string third;
};

struct Options {
  std::string bindAddress = "127.0.0.1";
  uint16_t port = 0;  // 0: a free port
  std::vector<Entry> entries;
  uint8_t statusCode = 10;  // the answer to the list request: 10 or 20
  uint8_t status = 1;
  int probeIntervalMs = 0;  // 0: probes only on request
  size_t writeChunk = 0;    // 0: every record in one write; n: n bytes a write
  int chunkPauseMs = 20;    // pause between the pieces of a record
};

struct Stats {
  std::map<uint8_t, int> recordsByCode;  // client records received
  std::vector<uint16_t> entryRequests;   // indices asked for, in order
  int connects = 0;
  int probesSent = 0;
  int droppedBytesEvents = 0;  // client bytes of no known record
};

class DirectoryServer {
 public:
  explicit DirectoryServer(Options options = Options());
  ~DirectoryServer();
  DirectoryServer(const DirectoryServer&) = delete;
  DirectoryServer& operator=(const DirectoryServer&) = delete;

  bool Start();
  void Stop();
  uint16_t Port() const { return port_; }

  void SetEntries(std::vector<Entry> entries);
  // Sends a keep-alive probe to every client.
  void SendProbe();
  // Sends bytes as they stand to every client (in pieces when writeChunk is set).
  void SendRaw(const std::vector<uint8_t>& bytes);
  // Closes every client connection.
  void CloseClients();

  Stats GetStats() const;
  int Clients() const;
  bool WaitFor(const std::function<bool(const Stats&)>& pred, int ms = 5000) const;

 private:
  struct Client {
    int fd = -1;
    std::vector<uint8_t> in;
  };
  void Run();
  void OnBytes(Client& c);
  void Write(int fd, const std::vector<uint8_t>& bytes);
  void Wake();

  Options options_;
  int listenFd_ = -1;
  int wakeFd_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};

  mutable std::mutex mu_;
  mutable std::condition_variable cv_;
  Stats stats_;
  std::vector<Client> clients_;               // server thread only
  std::vector<std::vector<uint8_t>> outbox_;  // raw sends queued for the server thread
  int pendingProbes_ = 0;
  bool closeRequested_ = false;
  int clientCount_ = 0;
};

}  // namespace dirsrv
