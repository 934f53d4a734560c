/*
 * Turns the transport's messages into bytes and back. The encoders append fields little-endian and
 * cut variable parts to their limits; the decoders read the same fields in the same order through
 * a Cursor and return nullopt unless the whole body fits exactly. Frame and CutFrame add and find
 * the length and kind around a TCP body, while queries and responses are bare datagrams that start
 * with a magic and the version. A change to a field must be made in the encoder and the decoder
 * alike.
 */
#include "platform/dp/Wire.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteIO.h"

namespace plat::dp::wire {
namespace {

// The last letter tells the three apart, so a host's response is not taken for a query or the
// other way round.
constexpr uint8_t kConnectMagic[4] = {'D', 'V', 'R', 'T'};
constexpr uint8_t kQueryMagic[4] = {'D', 'V', 'R', 'Q'};
constexpr uint8_t kResponseMagic[4] = {'D', 'V', 'R', 'R'};

// Low byte first, and only the low 16 bits count: 0x1234 is written as 34 12.
void PutU16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(Bytes& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}
void PutRaw(Bytes& out, const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  out.insert(out.end(), b, b + n);
}
// A 16- or 32-bit length, then that many bytes: the data cut to limit.
template <class Data>
void PutCounted16(Bytes& out, const Data& data, size_t limit) {
  // The prefix carries the length after the cut, so the reader stays in step: a 300-byte name with
  // a limit of 256 goes out as 256 and its first 256 bytes. The limit itself must fit into 16
  // bits.
  const size_t n = std::min(data.size(), limit);
  PutU16(out, static_cast<uint32_t>(n));
  PutRaw(out, data.data(), n);
}
template <class Data>
void PutCounted32(Bytes& out, const Data& data, size_t limit) {
  const size_t n = std::min(data.size(), limit);
  PutU32(out, static_cast<uint32_t>(n));
  PutRaw(out, data.data(), n);
}

// Sequential checked reader over one body.
class Cursor {
 public:
  Cursor(const uint8_t* p, size_t n) : r_(p, n) {}
  bool ok() const { return ok_; }
  // Also false when bytes are left over, which is how the decoders refuse a body with anything
  // behind its last field.
  bool AtEnd() const { return ok_ && off_ == r_.size(); }
  bool Magic(const uint8_t (&m)[4]) {
    const uint8_t* p = Take(4);
    return p && std::memcmp(p, m, 4) == 0;
  }
  uint8_t U8() {
    const uint8_t* p = Take(1);
    return p ? p[0] : 0;
  }
  uint16_t U16() {
    const uint8_t* p = Take(2);
    return p ? GetU16(p) : 0;
  }
  uint32_t U32() {
    const uint8_t* p = Take(4);
    return p ? GetU32(p) : 0;
  }
  GUID Guid() {
    GUID g;
    if (!GetGuid(r_.data(), r_.size(), off_, &g))
      ok_ = false;
    else
      off_ += 16;
    return g;
  }
  // A byte string whose length came from the wire, at most limit bytes.
  bool Blob(size_t len, size_t limit, Bytes* out) {
    // The limit is checked before any byte is taken, so an oversized length fails even if the body
    // really is that long.
    if (len > limit) return ok_ = false;
    const uint8_t* p = Take(len);
    // For a length of 0 the pointer may be null without an error, as with an empty body; ok_ then
    // decides the result.
    if (!p && len) return false;
    if (len) out->assign(p, p + len);
    return ok_;
  }
  // A name: 16-bit length, then its bytes.
  bool Name(std::string* out) {
    Bytes bytes;
    // If the length itself is cut off, U16 gives 0 and Blob still returns false, because ok_ is
    // already cleared.
    if (!Blob(U16(), kMaxName, &bytes)) return false;
    out->assign(bytes.begin(), bytes.end());
    return true;
  }

 private:
  // The bounds check behind the plain reads. A failure sticks: later calls give null and the
  // number readers 0, so a decoder may read several fields in a row and test once at the end.
  const uint8_t* Take(size_t n) {
    if (!ok_ || !r_.Has(off_, n)) {
      ok_ = false;
      return nullptr;
    }
    const uint8_t* p = r_.data() + off_;
    off_ += n;
    return p;
  }
  RecordReader r_;
  size_t off_ = 0;
  bool ok_ = true;
};

}  // namespace

// The first three fields are written as little-endian numbers and the last eight bytes as they
// stand, 4 + 2 + 2 + 8 = 16 bytes in all.
void PutGuid(Bytes& out, const GUID& g) {
  PutU32(out, g.Data1);
  PutU16(out, g.Data2);
  PutU16(out, g.Data3);
  PutRaw(out, g.Data4, 8);
}

bool GetGuid(const uint8_t* p, size_t n, size_t off, GUID* g) {
  RecordReader r(p, n);
  if (!r.Has(off, 16)) return false;
  g->Data1 = r.u32(off);
  g->Data2 = r.u16(off + 4);
  g->Data3 = r.u16(off + 6);
  std::memcpy(g->Data4, p + off + 8, 8);
  return true;
}

// The length counts the kind byte but not itself: a body of 10 bytes gives length 11 and a frame
// of 15 bytes. The size is not checked here, so the caller must stay within kMaxFrameBody, or
// CutFrame on the other side reports kBad.
Bytes Frame(uint8_t kind, const uint8_t* body, size_t n) {
  Bytes out;
  out.reserve(kFrameHeader + n);
  PutU32(out, static_cast<uint32_t>(n + 1));
  out.push_back(kind);
  if (n) PutRaw(out, body, n);
  return out;
}

FrameCut CutFrame(const uint8_t* p, size_t avail, FrameView* frame) {
  if (avail < 4) return FrameCut::kNeedMore;
  const uint32_t len = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  // Judged as soon as the four length bytes are there, so the receiver does not wait or buffer for
  // a body that would be refused anyway.
  if (len == 0 || len > kMaxFrameBody + 1) return FrameCut::kBad;
  if (avail < 4 + static_cast<size_t>(len)) return FrameCut::kNeedMore;
  frame->kind = p[4];
  // Points into the caller's buffer: the view holds only until those bytes are moved or dropped.
  // The caller then advances by consumed.
  frame->body = p + kFrameHeader;
  frame->size = len - 1;
  frame->consumed = 4 + static_cast<size_t>(len);
  return FrameCut::kFrame;
}

Bytes EncodeConnect(const ConnectBody& c) {
  Bytes out;
  PutRaw(out, kConnectMagic, 4);
  PutU16(out, kVersion);
  PutGuid(out, c.application);
  PutCounted16(out, c.name, kMaxName);
  PutCounted32(out, c.data, kMaxConnectData);
  return out;
}

std::optional<ConnectBody> DecodeConnect(const uint8_t* p, size_t n) {
  Cursor c(p, n);
  if (!c.Magic(kConnectMagic)) return std::nullopt;
  // Only the exact same version is accepted; there is no fallback to an older layout.
  if (c.U16() != kVersion) return std::nullopt;
  ConnectBody out;
  out.application = c.Guid();
  if (!c.Name(&out.name)) return std::nullopt;
  size_t dataLen = c.U32();
  if (!c.Blob(dataLen, kMaxConnectData, &out.data)) return std::nullopt;
  if (!c.AtEnd()) return std::nullopt;
  return out;
}

Bytes EncodeAccept(const AcceptBody& a) {
  Bytes out;
  PutGuid(out, a.instance);
  PutCounted32(out, a.reply, kMaxConnectData);
  return out;
}

std::optional<AcceptBody> DecodeAccept(const uint8_t* p, size_t n) {
  Cursor c(p, n);
  AcceptBody out;
  out.instance = c.Guid();
  size_t len = c.U32();
  // The instance and the length were read unchecked; a body too short for either ends up here with
  // ok_ cleared.
  if (!c.Blob(len, kMaxConnectData, &out.reply) || !c.AtEnd()) return std::nullopt;
  return out;
}

Bytes EncodeReject(HRESULT reason) {
  Bytes out;
  PutU32(out, static_cast<uint32_t>(reason));
  return out;
}

// The body must be exactly the four bytes of the code, so an empty one is not mistaken for a
// reason of 0.
std::optional<HRESULT> DecodeReject(const uint8_t* p, size_t n) {
  Cursor c(p, n);
  HRESULT hr = static_cast<HRESULT>(c.U32());
  if (!c.AtEnd()) return std::nullopt;
  return hr;
}

// With full user data a query takes 4 + 2 + 4 + 16 + 2 + 1000 = 1028 bytes, within the
// kMaxDatagram that DecodeQuery enforces.
Bytes EncodeQuery(const EnumQuery& q) {
  Bytes out;
  PutRaw(out, kQueryMagic, 4);
  PutU16(out, kVersion);
  PutU32(out, q.queryId);
  PutGuid(out, q.application);
  PutCounted16(out, q.userData, kMaxEnumUserData);
  return out;
}

std::optional<EnumQuery> DecodeQuery(const uint8_t* p, size_t n) {
  if (n > kMaxDatagram) return std::nullopt;
  Cursor c(p, n);
  if (!c.Magic(kQueryMagic) || c.U16() != kVersion) return std::nullopt;
  EnumQuery q;
  q.queryId = c.U32();
  q.application = c.Guid();
  size_t len = c.U16();
  if (!c.Blob(len, kMaxEnumUserData, &q.userData) || !c.AtEnd()) return std::nullopt;
  return q;
}

// The fixed fields take 52 bytes; with the longest name (2 + 256) and response data (2 + 1000) the
// datagram has 1312 bytes, still below kMaxDatagram. Raising a limit must keep that sum in view.
Bytes EncodeResponse(const EnumResponse& r) {
  Bytes out;
  PutRaw(out, kResponseMagic, 4);
  PutU16(out, kVersion);
  PutU16(out, r.tcpPort);
  PutU32(out, r.queryId);
  PutGuid(out, r.instance);
  PutGuid(out, r.application);
  PutU32(out, r.maxPlayers);
  PutU32(out, r.currentPlayers);
  PutCounted16(out, r.sessionName, kMaxName);
  PutCounted16(out, r.responseData, kMaxEnumUserData);
  return out;
}

std::optional<EnumResponse> DecodeResponse(const uint8_t* p, size_t n) {
  if (n > kMaxDatagram) return std::nullopt;
  Cursor c(p, n);
  if (!c.Magic(kResponseMagic) || c.U16() != kVersion) return std::nullopt;
  EnumResponse r;
  r.tcpPort = c.U16();
  r.queryId = c.U32();
  r.instance = c.Guid();
  r.application = c.Guid();
  r.maxPlayers = c.U32();
  r.currentPlayers = c.U32();
  if (!c.Name(&r.sessionName)) return std::nullopt;
  size_t len = c.U16();
  if (!c.Blob(len, kMaxEnumUserData, &r.responseData) || !c.AtEnd()) return std::nullopt;
  // Port 0 cannot be connected to, so such an answer names no usable host.
  if (r.tcpPort == 0) return std::nullopt;
  return r;
}

}  // namespace plat::dp::wire
