/*
 * Fetches a list of servers from a directory server over one TCP connection. Connect starts the
 * socket and RequestList asks for the list; received bytes go through OnReceive into the stream,
 * which hands back whole records for Dispatch. Each entry record triggers the request for the next
 * index, so the list arrives one round trip at a time and goes to the sink. Callers must wait
 * until IsConnected is true before asking, because requests made earlier are silently dropped.
 * When the server closes, the state is cleared first and the owner window is told afterwards.
 */
#include "session/IpServerClient.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <cstring>

#include "platform/DebugLog.h"
#include "platform/Registry.h"

namespace ipserver {

std::string DefaultAddress() {
  std::string value;
  if (!plat::Registry::ReadString("HKLM\\SOFTWARE\\Morrow\\Client", "DefaultIpServer", &value)) value.clear();
  return value;
}

}  // namespace ipserver

CIpServerClient::CIpServerClient() = default;

CIpServerClient::~CIpServerClient() { Close(); }

BOOL CIpServerClient::Connect(const std::string& address, uint32_t port) {
  // The mutex has to be recursive: Close, called on the next line, locks it again.
  std::lock_guard<std::recursive_mutex> lock(m_csConnect);
  Close();
  m_strAddress = address;
  m_nPort = port;
  m_strFailure.clear();
  // Ports above 65535 are refused here because the cast to quint16 below would silently wrap them,
  // 65537 becoming 1.
  if (address.empty() || port == 0 || port > 65535) {
    DVR_LOG("directory server: no usable address (\"%s\", port %u)", address.c_str(), port);
    m_strFailure = address.empty() ? "no address is set" : "the port is not usable";
    return FALSE;
  }
  m_pSocket = new QTcpSocket(this);
  QTcpSocket* s = m_pSocket;
  // Each handler captures its own socket and compares it with m_pSocket, so a signal from a socket
  // that Close or a newer Connect has replaced changes nothing.
  connect(s, &QTcpSocket::connected, this, [this, s] {
    if (s == m_pSocket) m_bConnected = true;
  });
  connect(s, &QTcpSocket::readyRead, this, [this, s] {
    uint8_t buf[1024];
    // The socket is compared again on each pass, since handling a chunk may close the connection
    // and clear m_pSocket.
    while (s == m_pSocket && s->bytesAvailable() > 0) {
      qint64 got = s->read(reinterpret_cast<char*>(buf), sizeof buf);
      if (got <= 0) break;
      OnReceive(buf, static_cast<size_t>(got));
    }
  });
  connect(s, &QTcpSocket::disconnected, this, [this, s] {
    if (s == m_pSocket) OnSocketClosed();
  });
  connect(s, &QTcpSocket::errorOccurred, this, [this, s](QAbstractSocket::SocketError e) {
    // A refused or failed connection never sets "connected"; its reason is kept.
    if (s == m_pSocket && e != QAbstractSocket::RemoteHostClosedError) {
      DVR_LOG("directory server %s:%u: socket error %d", m_strAddress.c_str(), m_nPort, static_cast<int>(e));
      if (!m_bConnected) m_strFailure = s->errorString().toStdString();
    }
  });
  s->connectToHost(QString::fromStdString(address), static_cast<quint16>(port));
  return TRUE;
}

void CIpServerClient::Close() {
  std::lock_guard<std::recursive_mutex> lock(m_csConnect);
  if (m_pSocket) {
    QTcpSocket* s = m_pSocket;
    // The member is cleared and the signals are cut before abort, so that aborting cannot re-enter
    // OnSocketClosed. Deletion is deferred because Close can run inside one of this socket's own
    // signals.
    m_pSocket = nullptr;
    s->disconnect(this);
    s->abort();
    s->deleteLater();
  }
  m_Stream.Reset();
  m_bConnected = false;
  m_bAnswered = false;
  m_nStatus = 0;
}

void CIpServerClient::SendRecord(const std::vector<uint8_t>& rec) {
  if (!m_pSocket || !m_bConnected) return;
  m_pSocket->write(reinterpret_cast<const char*>(rec.data()), static_cast<qint64>(rec.size()));
}

void CIpServerClient::RequestList() {
  if (m_bConnected && m_pSocket) SendRecord(ipserver::BuildAskList());
}

void CIpServerClient::RequestEntry(uint16_t index, const std::string& name) {
  SendRecord(ipserver::BuildAskEntry(index, name));
}

void CIpServerClient::OnSocketClosed() {
  m_nStatus = 0;
  Close();
  if (m_hOwner) plat::PostMessage(m_hOwner, WM_IPSERVER_CLOSED, 0, 0);
}

void CIpServerClient::AddEntry(uint16_t /*index*/, const std::string& name, const std::string& address,
                               const std::string& third) {
  if (!m_pList) return;
  m_pList->AddEntry(name + " [" + address + "]", ipserver::Item::Make(name, address, third));
}

void CIpServerClient::OnReceive(const uint8_t* data, size_t n) {
  std::vector<ipserver::Record> records;
  m_Stream.Append(data, n, &records);
  for (const ipserver::Record& rec : records) {
    Dispatch(rec);
    if (!m_pSocket) break;  // closed by a handler
  }
}

void CIpServerClient::Dispatch(const ipserver::Record& rec) {
  switch (rec.code) {
    case ipserver::kProbe:
      SendRecord(ipserver::BuildProbeAnswer());
      ++m_nProbes;
      break;
    case ipserver::kStatusA:
    case ipserver::kStatusB:
      m_nStatus = rec.status;
      m_bAnswered = true;
      break;
    case ipserver::kEntry:
      ++m_nEntries;
      m_bAnswered = true;
      if (rec.index == 0 && m_pList) m_pList->AddHeading();
      if (rec.count != 0) {
        AddEntry(rec.index, rec.name, rec.address, rec.third);
        // Asks for the following entry until the last one: with a count of 3, indexes 0 and 1 lead
        // to requests for 1 and 2, and index 2 ends the chain. The sum is made in 32 bits, so
        // index 65535 does not wrap to 0.
        if (static_cast<uint32_t>(rec.index) + 1 < rec.count) RequestEntry(static_cast<uint16_t>(rec.index + 1), "");
      }
      break;
    default:
      break;
  }
}
