// One session connection: a TCP socket carrying length-prefixed frames, run
// by a thread of its own that reads, writes, sends keep-alives and notices a
// silent or broken peer. Shared by the client and the host side.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dp/Net.h"
#include "platform/dp/Wire.h"

namespace plat::dp {

enum class CloseReason {
  kTerminated,     // the peer sent TERMINATE
  kLost,           // end of stream, socket error, silence or a malformed frame
  kLocal,          // this side closed it
  kConnectFailed,  // the TCP connection could not be made
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  struct Events {
    // A frame other than KEEPALIVE and TERMINATE; body valid during the call.
    std::function<void(uint8_t kind, const uint8_t* body, size_t n)> onFrame;
    // Exactly once, last; terminate data only for kTerminated.
    std::function<void(CloseReason reason, const uint8_t* data, size_t n)> onClosed;
  };

  // Connects to host:port on the connection's own thread.
  static std::shared_ptr<Connection> Connect(const std::string& host, uint16_t port, Events events);
  // Takes an accepted socket.
  static std::shared_ptr<Connection> Adopt(int fd, uint32_t peerAddr, Events events);

  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Queues one frame; false once closing, or when the body is too large.
  bool Send(uint8_t kind, const uint8_t* body, size_t n);
  bool Send(uint8_t kind, const wire::Bytes& body) { return Send(kind, body.data(), body.size()); }
  // Orderly: TERMINATE (with data) goes out after what is queued, within the
  // flush limit. Not orderly: the socket is dropped at once. Never blocks.
  void Close(bool orderly, const wire::Bytes& terminateData = {});
  // Misbehaviour for tests: send nothing at all (no keep-alives either).
  void SetSilent(bool silent);
  std::string PeerAddress() const;

 private:
  explicit Connection(Events events);
  void Run(std::string host, uint16_t port);
  bool DoConnect(const std::string& host, uint16_t port);
  // Returns false when the connection ended (reason set).
  bool ReadSome();
  bool ParseFrames();
  bool WriteSome();
  void Finish(CloseReason reason, const uint8_t* data = nullptr, size_t n = 0);

  Events events_;
  net::Waker waker_;
  int fd_ = -1;
  uint32_t peerAddr_ = 0;

  mutable std::mutex mu_;
  std::deque<wire::Bytes> queue_;
  size_t queueOffset_ = 0;  // bytes of queue_.front() already written
  size_t queuedBytes_ = 0;
  bool closing_ = false;
  bool orderly_ = false;
  bool overflow_ = false;
  bool connected_ = false;  // fd_ is connected; set by the transport thread
  int64_t lastQueued_ = 0;
  std::atomic<bool> silent_{false};

  std::vector<uint8_t> in_;
  size_t inLen_ = 0;
  size_t inOff_ = 0;
  int64_t lastReceived_ = 0;
  std::atomic<bool> finished_{false};
};

}  // namespace plat::dp
