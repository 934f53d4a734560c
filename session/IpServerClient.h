// The directory-server ("IP server") client: fetches the list of known DVR
// servers over a plain TCP connection, one entry per round trip, and answers
// the server's keep-alive probes. The records are in
// protocol/DirectoryRecords.h.
//
// Threads: everything runs on the GUI thread (the socket's notifications
// arrive through the event loop).
#pragma once
#include <QObject>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/WindowMessage.h"
#include "protocol/DirectoryRecords.h"

class QTcpSocket;

// Posted to the owner window when the directory server closed the connection.
constexpr UINT WM_IPSERVER_CLOSED = 0x465;

namespace ipserver {

// The directory server's address when ClientConfig.ini names none: the
// installation's setting (value "DefaultIpServer" of the client's settings
// key), empty when unset.
std::string DefaultAddress();

}  // namespace ipserver

// Where the client puts the list it fetches (the server list dialog's combo box).
class IIpServerListSink {
 public:
  virtual ~IIpServerListSink() = default;
  // The heading row "From IP Server", selected.
  virtual void AddHeading() = 0;
  // One entry: its row text "%s [%s]" (name, address) and its item.
  virtual void AddEntry(const std::string& rowText, const ipserver::Item& item) = 0;
};

class CIpServerClient : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kHeading = "From IP Server";

  CIpServerClient();
  ~CIpServerClient() override;

  // Closes an open connection, then starts connecting; false when the
  // address or port cannot be used (nothing started).
  BOOL Connect(const std::string& address, uint32_t port);
  // Closes and deletes the socket, clears "connected" and the status.
  void Close();
  // Asks for the server list (code 1) when connected.
  void RequestList();
  // Asks for entry index (code 3) with the name (cut to 47 bytes) when connected.
  void RequestEntry(uint16_t index, const std::string& name);
  // The server closed: status cleared, socket closed, WM_IPSERVER_CLOSED
  // posted to the owner when one is set.
  void OnSocketClosed();
  // Adds "%s [%s]" of name and address with the entry's item to the sink.
  void AddEntry(uint16_t index, const std::string& name, const std::string& address, const std::string& third);

  void SetListSink(IIpServerListSink* sink) { m_pList = sink; }
  IIpServerListSink* ListSink() const { return m_pList; }
  void SetOwner(plat::HWND owner) { m_hOwner = owner; }

  bool IsConnected() const { return m_bConnected; }
  uint8_t Status() const { return m_nStatus; }
  // A status record arrived since the connection was made.
  bool Answered() const { return m_bAnswered; }
  // Why the last Connect got no connection (no usable address, or the
  // socket's error); empty while it may still come.
  const std::string& Failure() const { return m_strFailure; }
  const std::string& Address() const { return m_strAddress; }
  uint32_t Port() const { return m_nPort; }
  // Records handled and dropped (for tests and the log).
  int EntriesReceived() const { return m_nEntries; }
  int ProbesAnswered() const { return m_nProbes; }
  int DroppedBytesEvents() const { return m_Stream.Dropped(); }

  // Handles received bytes as the socket delivers them.
  void OnReceive(const uint8_t* data, size_t n);

 private:
  void Dispatch(const ipserver::Record& rec);
  void SendRecord(const std::vector<uint8_t>& rec);

  std::recursive_mutex m_csConnect;
  QTcpSocket* m_pSocket = nullptr;
  IIpServerListSink* m_pList = nullptr;
  plat::HWND m_hOwner = 0;
  std::string m_strAddress;
  std::string m_strFailure;
  uint32_t m_nPort = ipserver::kDefaultPort;
  bool m_bConnected = false;
  bool m_bAnswered = false;
  uint8_t m_nStatus = 0;
  int m_nEntries = 0;
  int m_nProbes = 0;
  ipserver::Stream m_Stream;
};
