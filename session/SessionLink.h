// The session object (the transport's client) and its guaranteed send, with
// the two flags every layer asks: the session is up (the configuration
// download has begun), and it runs over the modem provider.
//
// Threads: Send, Client and the flags are safe from any thread; Create and
// CloseAndRecreate run on the GUI thread.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/DirectPlay8.h"

class CSessionLink {
 public:
  using Factory = std::function<plat::dp::ClientPtr()>;
  using Handler = plat::dp::PFNDPNMESSAGEHANDLER;

  // Where session objects come from: the real transport while none is set
  // (tests set their own). Process-wide.
  static void SetFactory(Factory factory);

  CSessionLink() = default;
  ~CSessionLink();  // closes the session object
  CSessionLink(const CSessionLink&) = delete;
  CSessionLink& operator=(const CSessionLink&) = delete;

  // Creates the session object and initialises it with the message handler.
  // Failure leaves no session object.
  HRESULT Create(Handler handler);
  // Marks the session down, closes and drops the object and creates a fresh
  // one with the same handler.
  void CloseAndRecreate();
  // Marks the session down, closes and drops the object.
  void Close();
  plat::dp::ClientPtr Client() const;

  // Guaranteed send of a whole record; nothing without a session object.
  void Send(const uint8_t* data, size_t length) const;
  void Send(const std::vector<uint8_t>& record) const { Send(record.data(), record.size()); }

  bool IsUp() const { return m_bUp != 0; }
  void SetUp(bool up) { m_bUp = up ? 1 : 0; }
  bool IsModem() const { return m_bModem != 0; }
  void SetModem(bool modem) { m_bModem = modem ? 1 : 0; }

 private:
  mutable std::mutex m_csClient;
  plat::dp::ClientPtr m_pClient;
  Handler m_handler;
  std::atomic<int> m_bUp{0};
  std::atomic<int> m_bModem{0};
};
