// The session object's interface: the DirectPlay 8 client operations the
// program calls and the message kinds it receives through its callback. The
// transport that implements it lies beside this header.
#pragma once
#include <functional>
#include <memory>

#include "platform/WinTypes.h"

namespace plat::dp {

using DPNHANDLE = uint32_t;

// Message kinds delivered to the callback.
constexpr DWORD DPN_MSGID_OFFSET = 0xFFFF0000;
constexpr DWORD DPN_MSGID_ASYNC_OP_COMPLETE = DPN_MSGID_OFFSET | 0x0001;
constexpr DWORD DPN_MSGID_CONNECT_COMPLETE = DPN_MSGID_OFFSET | 0x0005;
constexpr DWORD DPN_MSGID_ENUM_HOSTS_RESPONSE = DPN_MSGID_OFFSET | 0x000B;
constexpr DWORD DPN_MSGID_RECEIVE = DPN_MSGID_OFFSET | 0x0011;
constexpr DWORD DPN_MSGID_TERMINATE_SESSION = DPN_MSGID_OFFSET | 0x0016;
// Private message: the connection broke or the peer went silent.
constexpr DWORD DPN_MSGID_SESSION_LOST = 0x8003;

constexpr DWORD DPNSEND_GUARANTEED = 0x0008;

struct DPN_BUFFER_DESC {
  DWORD dwBufferSize = 0;
  const BYTE* pBufferData = nullptr;
};

// DPN_MSGID_RECEIVE: the data and its size, valid during the callback only.
struct DPNMSG_RECEIVE {
  DWORD dwSize = sizeof(DPNMSG_RECEIVE);
  const BYTE* pReceiveData = nullptr;
  DWORD dwReceiveDataSize = 0;
};

// The callback: (context, message kind, message) -> result.
using PFNDPNMESSAGEHANDLER = std::function<HRESULT(void* context, DWORD type, void* message)>;

class IDirectPlay8Client {
 public:
  virtual ~IDirectPlay8Client() = default;
  virtual HRESULT Initialize(void* context, PFNDPNMESSAGEHANDLER handler, DWORD flags) = 0;
  virtual HRESULT Send(const DPN_BUFFER_DESC* buffers, DWORD count, DWORD timeout, void* asyncContext,
                       DPNHANDLE* handle, DWORD flags) = 0;
  virtual HRESULT Close(DWORD flags) = 0;
};

using ClientPtr = std::shared_ptr<IDirectPlay8Client>;

}  // namespace plat::dp
