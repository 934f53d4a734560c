// The transport's wire format (docs/transport.md): framed TCP for sessions,
// UDP datagrams for host enumeration. Pure functions, no sockets.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace plat::dp::wire {

constexpr uint16_t kVersion = 1;
constexpr uint16_t kDefaultPort = 6073;

// Limits.
constexpr size_t kMaxMessage = 1024 * 1024;    // one DATA message
constexpr size_t kMaxFrameBody = kMaxMessage;  // any frame's body
constexpr size_t kMaxName = 256;               // client or session name, bytes
constexpr size_t kMaxConnectData = 4096;       // connect data, reply data, terminate data
constexpr size_t kMaxEnumUserData = 1000;      // query user data and response data
constexpr size_t kMaxDatagram = 1400;
constexpr size_t kFrameHeader = 5;  // u32 length + u8 kind

// TCP frame kinds.
enum FrameKind : uint8_t {
  kConnect = 1,
  kAccept = 2,
  kReject = 3,
  kData = 4,
  kKeepAlive = 5,
  kTerminate = 6,
};

using Bytes = std::vector<uint8_t>;

void PutGuid(Bytes& out, const GUID& g);
bool GetGuid(const uint8_t* p, size_t n, size_t off, GUID* g);

// A whole frame: length (kind + body), kind, body.
Bytes Frame(uint8_t kind, const uint8_t* body, size_t n);

// The frame at the start of received stream bytes: kNeedMore until all of it
// is there; kBad for a length of 0 or beyond the limit (the stream cannot be
// trusted any further).
enum class FrameCut { kNeedMore, kFrame, kBad };
struct FrameView {
  uint8_t kind = 0;
  const uint8_t* body = nullptr;
  size_t size = 0;      // body bytes
  size_t consumed = 0;  // bytes of the whole frame
};
FrameCut CutFrame(const uint8_t* p, size_t avail, FrameView* frame);

struct ConnectBody {
  GUID application;
  std::string name;
  Bytes data;
};
Bytes EncodeConnect(const ConnectBody& c);
std::optional<ConnectBody> DecodeConnect(const uint8_t* p, size_t n);

struct AcceptBody {
  GUID instance;
  Bytes reply;
};
Bytes EncodeAccept(const AcceptBody& a);
std::optional<AcceptBody> DecodeAccept(const uint8_t* p, size_t n);

Bytes EncodeReject(HRESULT reason);
std::optional<HRESULT> DecodeReject(const uint8_t* p, size_t n);

// Enumeration datagrams.
struct EnumQuery {
  uint32_t queryId = 0;
  GUID application;
  Bytes userData;
};
Bytes EncodeQuery(const EnumQuery& q);
std::optional<EnumQuery> DecodeQuery(const uint8_t* p, size_t n);

struct EnumResponse {
  uint16_t tcpPort = 0;
  uint32_t queryId = 0;
  GUID instance;
  GUID application;
  uint32_t maxPlayers = 0;
  uint32_t currentPlayers = 0;
  std::string sessionName;
  Bytes responseData;
};
Bytes EncodeResponse(const EnumResponse& r);
std::optional<EnumResponse> DecodeResponse(const uint8_t* p, size_t n);

}  // namespace plat::dp::wire
