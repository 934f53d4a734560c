// The host side of the session transport: accepts clients on TCP, answers
// host enumeration on UDP (same port number) and exchanges messages with each
// connected player. Serves the DVR simulator.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DirectPlay8.h"

namespace plat::dp {

using PlayerId = uint32_t;

struct HostConfig {
  GUID application;
  GUID instance;
  std::string sessionName;
  DWORD maxPlayers = 0;                   // counts the host itself; 0 = no limit
  std::string bindAddress = "127.0.0.1";  // tests and demos stay on loopback
  uint16_t port = 0;                      // 0: a free port (TCP and UDP alike)
};

// Callbacks run on the transport's threads, possibly several at once.
class ISessionHostHandler {
 public:
  virtual ~ISessionHostHandler() = default;
  // A client asks to join; a failure code refuses it with that code.
  virtual HRESULT OnPlayerConnect(PlayerId id, const std::string& name, const uint8_t* data, size_t n) {
    (void)id, (void)name, (void)data, (void)n;
    return S_OK;
  }
  virtual void OnPlayerReceive(PlayerId id, const uint8_t* data, size_t n) = 0;
  // orderly: the client closed its session; otherwise it broke or went silent.
  virtual void OnPlayerGone(PlayerId id, bool orderly) { (void)id, (void)orderly; }
};

class SessionHost {
 public:
  SessionHost();
  ~SessionHost();
  SessionHost(const SessionHost&) = delete;
  SessionHost& operator=(const SessionHost&) = delete;

  HRESULT Start(const HostConfig& config, ISessionHostHandler* handler);
  // Ends every session (orderly: players get TERMINATE_SESSION) and stops
  // listening. No callback runs once it has returned.
  void Stop(bool orderly = true);
  uint16_t Port() const;

  HRESULT SendTo(PlayerId player, const uint8_t* data, size_t n);
  // Ends one player's session in order.
  bool Terminate(PlayerId player);
  // Drops one player's connection without a word: the client sees it lost.
  bool Drop(PlayerId player);
  // Sends nothing more to the player, not even keep-alives, until cleared.
  bool SetSilent(PlayerId player, bool silent);
  // Enumeration queries are answered only while set (default).
  void SetAnswerEnumerations(bool answer);
  std::vector<PlayerId> Players() const;
  uint64_t EnumQueriesAnswered() const;

 private:
  class Core;
  std::shared_ptr<Core> C() const;
  mutable std::mutex mu_;
  std::shared_ptr<Core> core_;
};

}  // namespace plat::dp
