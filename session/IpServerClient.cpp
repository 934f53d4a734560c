#include "session/IpServerClient.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <cstring>

#include "platform/ByteIO.h"
#include "platform/Registry.h"
#include "session/DebugLog.h"

namespace ipserver {

std::string FieldText(const uint8_t* p, size_t n) {
  size_t len = 0;
  while (len < n && p[len] != 0) ++len;
  return std::string(reinterpret_cast<const char*>(p), len);
}

Item Item::Make(const std::string& name, const std::string& address, const std::string& third) {
  Item item;
  auto put = [&](size_t off, const std::string& s) {
    size_t n = std::min(s.size(), kTextField - 1);
    std::memcpy(item.bytes.data() + off, s.data(), n);
  };
  put(0, name);
  put(48, address);
  put(96, third);
  return item;
}

std::string Item::Field(size_t off) const {
  return FieldText(reinterpret_cast<const uint8_t*>(bytes.data()) + off, kTextField);
}

namespace {

// The length of a server record by its code; 0 for a code of no known length.
size_t RecordSize(uint8_t code) {
  switch (code) {
    case kProbe:
      return kProbeSize;
    case kStatusA:
    case kStatusB:
      return kStatusSize;
    case kEntry:
      return kEntrySize;
    default:
      return 0;
  }
}

Record Parse(const uint8_t* p, size_t n) {
  plat::RecordReader r(p, n);
  Record rec;
  rec.code = r.u8(0);
  if (rec.code == kStatusA || rec.code == kStatusB) rec.status = r.u8(2);
  if (rec.code == kEntry) {
    rec.index = r.u16(2);
    rec.count = r.u16(4);
    rec.name = FieldText(p + 6, kTextField);
    rec.address = FieldText(p + 54, kTextField);
    rec.third = FieldText(p + 102, kTextField);
  }
  return rec;
}

void PutText(plat::RecordWriter& w, size_t off, const std::string& s) {
  // At most 47 bytes, so the field keeps its terminator.
  w.bytes(off, s.data(), std::min(s.size(), kTextField - 1));
}

}  // namespace

void Stream::Append(const uint8_t* data, size_t n, std::vector<Record>* out) {
  if (data && n) buf_.insert(buf_.end(), data, data + n);
  size_t pos = 0;
  while (pos < buf_.size()) {
    size_t size = RecordSize(buf_[pos]);
    if (size == 0) {
      DVR_LOG("directory server: record code %u of unknown length, %zu bytes dropped", buf_[pos], buf_.size() - pos);
      ++dropped_;
      pos = buf_.size();
      break;
    }
    if (buf_.size() - pos < size) break;  // the rest arrives with a later read
    if (out) out->push_back(Parse(buf_.data() + pos, size));
    pos += size;
  }
  buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(pos));
}

std::vector<uint8_t> BuildAskList() { return plat::RecordWriter(kAskListSize).u8(0, kAskList).take(); }

std::vector<uint8_t> BuildAskEntry(uint16_t index, const std::string& name) {
  plat::RecordWriter w(kAskEntrySize);
  w.u8(0, kAskEntry).u16(2, index);
  PutText(w, 4, name);
  return w.take();
}

std::vector<uint8_t> BuildProbeAnswer() { return plat::RecordWriter(kProbeAnswerSize).u8(0, kProbeAnswer).take(); }
std::vector<uint8_t> BuildProbe() { return plat::RecordWriter(kProbeSize).u8(0, kProbe).take(); }

std::vector<uint8_t> BuildStatus(uint8_t code, uint8_t status) {
  return plat::RecordWriter(kStatusSize).u8(0, code).u8(2, status).take();
}

std::vector<uint8_t> BuildEntry(uint16_t index, uint16_t count, const std::string& name, const std::string& address,
                                const std::string& third) {
  plat::RecordWriter w(kEntrySize);
  w.u8(0, kEntry).u16(2, index).u16(4, count);
  PutText(w, 6, name);
  PutText(w, 54, address);
  PutText(w, 102, third);
  return w.take();
}

std::string DefaultAddress() {
  std::string value;
  if (!plat::Registry::ReadString("HKLM\\SOFTWARE\\Morrow\\Client", "DefaultIpServer", &value)) value.clear();
  return value;
}

}  // namespace ipserver

CIpServerClient::CIpServerClient() = default;

CIpServerClient::~CIpServerClient() { Close(); }

BOOL CIpServerClient::Connect(const std::string& address, uint32_t port) {
  std::lock_guard<std::recursive_mutex> lock(m_csConnect);
  Close();
  m_strAddress = address;
  m_nPort = port;
  if (address.empty() || port == 0 || port > 65535) {
    DVR_LOG("directory server: no usable address (\"%s\", port %u)", address.c_str(), port);
    return FALSE;
  }
  m_pSocket = new QTcpSocket(this);
  QTcpSocket* s = m_pSocket;
  connect(s, &QTcpSocket::connected, this, [this, s] {
    if (s == m_pSocket) m_bConnected = true;
  });
  connect(s, &QTcpSocket::readyRead, this, [this, s] {
    uint8_t buf[1024];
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
    // A refused or failed connection only never sets "connected".
    if (s == m_pSocket && e != QAbstractSocket::RemoteHostClosedError)
      DVR_LOG("directory server %s:%u: socket error %d", m_strAddress.c_str(), m_nPort, static_cast<int>(e));
  });
  s->connectToHost(QString::fromStdString(address), static_cast<quint16>(port));
  return TRUE;
}

void CIpServerClient::Close() {
  std::lock_guard<std::recursive_mutex> lock(m_csConnect);
  if (m_pSocket) {
    QTcpSocket* s = m_pSocket;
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
        if (static_cast<uint32_t>(rec.index) + 1 < rec.count) RequestEntry(static_cast<uint16_t>(rec.index + 1), "");
      }
      break;
    default:
      break;
  }
}
