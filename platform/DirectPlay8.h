// The session object's interface: the DirectPlay 8 client operations the
// program calls and the message kinds it receives through its callback. The
// transport that implements it lives in platform/dp (docs/transport.md).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace plat::dp {

using DPNHANDLE = uint32_t;
constexpr DWORD INFINITE = 0xFFFFFFFF;

// ---- results ----
constexpr HRESULT MakeDpnError(uint32_t code) { return static_cast<HRESULT>(0x80158000u | code); }
constexpr HRESULT E_PENDING = static_cast<HRESULT>(0x8000000Au);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DPNSUCCESS_PENDING = E_PENDING;
constexpr HRESULT DPNERR_ADDRESSING = MakeDpnError(0x010);
constexpr HRESULT DPNERR_ALREADYCONNECTED = MakeDpnError(0x030);
constexpr HRESULT DPNERR_ALREADYINITIALIZED = MakeDpnError(0x050);
constexpr HRESULT DPNERR_BUFFERTOOSMALL = MakeDpnError(0x100);
constexpr HRESULT DPNERR_CONNECTING = MakeDpnError(0x130);
constexpr HRESULT DPNERR_CONNECTIONLOST = MakeDpnError(0x140);
constexpr HRESULT DPNERR_DOESNOTEXIST = MakeDpnError(0x170);
constexpr HRESULT DPNERR_HOSTREJECTEDCONNECTION = MakeDpnError(0x1A0);
constexpr HRESULT DPNERR_HOSTTERMINATEDSESSION = MakeDpnError(0x1B0);
constexpr HRESULT DPNERR_INVALIDAPPLICATION = MakeDpnError(0x1E0);
constexpr HRESULT DPNERR_INVALIDHANDLE = MakeDpnError(0x240);
constexpr HRESULT DPNERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DPNERR_NOCONNECTION = MakeDpnError(0x2F0);
constexpr HRESULT DPNERR_NORESPONSE = MakeDpnError(0x320);
constexpr HRESULT DPNERR_NOTINITIALIZED = MakeDpnError(0x330);
constexpr HRESULT DPNERR_SENDTOOLARGE = MakeDpnError(0x3C5);
constexpr HRESULT DPNERR_SESSIONFULL = MakeDpnError(0x3F0);
constexpr HRESULT DPNERR_TIMEDOUT = MakeDpnError(0x4B0);
constexpr HRESULT DPNERR_UNSUPPORTED = MakeDpnError(0x510);
constexpr HRESULT DPNERR_USERCANCEL = MakeDpnError(0x530);

// ---- message kinds delivered to the callback ----
constexpr DWORD DPN_MSGID_OFFSET = 0xFFFF0000;
constexpr DWORD DPN_MSGID_ASYNC_OP_COMPLETE = DPN_MSGID_OFFSET | 0x0001;
constexpr DWORD DPN_MSGID_CONNECT_COMPLETE = DPN_MSGID_OFFSET | 0x0005;
constexpr DWORD DPN_MSGID_ENUM_HOSTS_RESPONSE = DPN_MSGID_OFFSET | 0x000B;
constexpr DWORD DPN_MSGID_RECEIVE = DPN_MSGID_OFFSET | 0x0011;
constexpr DWORD DPN_MSGID_TERMINATE_SESSION = DPN_MSGID_OFFSET | 0x0016;
// Private message: the connection broke or the peer went silent.
constexpr DWORD DPN_MSGID_SESSION_LOST = 0x8003;

// ---- flags ----
constexpr DWORD DPNSEND_GUARANTEED = 0x0008;
constexpr DWORD DPNSEND_SYNC = 0x80000000;
constexpr DWORD DPNCONNECT_SYNC = 0x80000000;
constexpr DWORD DPNCONNECT_OKTOQUERYFORADDRESSING = 0x0001;
constexpr DWORD DPNSETCLIENTINFO_SYNC = 0x80000000;
constexpr DWORD DPNENUMHOSTS_SYNC = 0x80000000;
constexpr DWORD DPNINFO_NAME = 0x0001;
constexpr DWORD DPNINFO_DATA = 0x0002;
constexpr DWORD DPNENUMSERVICEPROVIDERS_ALL = 0x0001;

// ---- service providers ----
// Our own identifiers. TCP/IP carries sessions; the others are listed so the
// connect dialog can offer them, and refuse to enumerate or connect.
constexpr GUID CLSID_DP8SP_TCPIP = {0x5B6B8A01, 0x3C1E, 0x4F2A, {0x9D, 0x10, 0x6A, 0x41, 0x00, 0x00, 0x00, 0x01}};
constexpr GUID CLSID_DP8SP_IPX = {0x5B6B8A01, 0x3C1E, 0x4F2A, {0x9D, 0x10, 0x6A, 0x41, 0x00, 0x00, 0x00, 0x02}};
constexpr GUID CLSID_DP8SP_MODEM = {0x5B6B8A01, 0x3C1E, 0x4F2A, {0x9D, 0x10, 0x6A, 0x41, 0x00, 0x00, 0x00, 0x03}};
constexpr GUID CLSID_DP8SP_SERIAL = {0x5B6B8A01, 0x3C1E, 0x4F2A, {0x9D, 0x10, 0x6A, 0x41, 0x00, 0x00, 0x00, 0x04}};
// The adapter that stands for every local interface.
constexpr GUID GUID_ALL_ADAPTERS = {0x5B6B8A02, 0x3C1E, 0x4F2A, {0x9D, 0x10, 0x6A, 0x41, 0x00, 0x00, 0x00, 0x00}};

// One row of EnumServiceProviders: a provider, or an adapter of one. The name
// stays valid until the next EnumServiceProviders call or Close.
struct DPN_SERVICE_PROVIDER_INFO {
  DWORD dwFlags = 0;
  GUID guid;
  const char* pwszName = nullptr;  // UTF-8
  void* pvReserved = nullptr;
  DWORD dwReserved = 0;
};

// Capabilities of a provider (times in milliseconds).
struct DPN_SP_CAPS {
  DWORD dwSize = sizeof(DPN_SP_CAPS);
  DWORD dwFlags = 0;
  DWORD dwNumThreads = 0;
  DWORD dwDefaultEnumCount = 0;
  DWORD dwDefaultEnumRetryInterval = 0;
  DWORD dwDefaultEnumTimeout = 0;
  DWORD dwMaxEnumPayloadSize = 0;
  DWORD dwBuffersPerThread = 0;
  DWORD dwSystemBufferSize = 0;
};

// ---- addresses ----
// Component names of an address.
constexpr const char* DPNA_KEY_HOSTNAME = "hostname";
constexpr const char* DPNA_KEY_PORT = "port";
constexpr const char* DPNA_KEY_PHONENUMBER = "phonenumber";
constexpr DWORD DPNA_DATATYPE_STRING = 1;
constexpr DWORD DPNA_DATATYPE_DWORD = 2;
constexpr DWORD DPNA_DATATYPE_GUID = 3;

// An address object: the provider, the device's adapter and named
// components. Strings are UTF-8 here.
class IDirectPlay8Address {
 public:
  virtual ~IDirectPlay8Address() = default;
  virtual HRESULT SetSP(const GUID& provider) = 0;
  virtual HRESULT GetSP(GUID* provider) const = 0;
  virtual HRESULT SetDevice(const GUID& adapter) = 0;
  virtual HRESULT GetDevice(GUID* adapter) const = 0;
  virtual HRESULT AddComponentString(const char* name, const std::string& value) = 0;
  virtual HRESULT AddComponentDWORD(const char* name, DWORD value) = 0;
  // DPNERR_DOESNOTEXIST when the component is missing or of another type.
  virtual HRESULT GetComponentString(const char* name, std::string* value) const = 0;
  virtual HRESULT GetComponentDWORD(const char* name, DWORD* value) const = 0;
  virtual std::shared_ptr<IDirectPlay8Address> Duplicate() const = 0;
};
using AddressPtr = std::shared_ptr<IDirectPlay8Address>;
// A fresh empty address object (CLSID_DirectPlay8Address).
AddressPtr CreateAddress();

// ---- descriptions ----
struct DPN_APPLICATION_DESC {
  DWORD dwSize = sizeof(DPN_APPLICATION_DESC);
  DWORD dwFlags = 0;
  GUID guidInstance;
  GUID guidApplication;
  DWORD dwMaxPlayers = 0;       // 0: no limit
  DWORD dwCurrentPlayers = 0;   // the host counts itself
  std::string pwszSessionName;  // UTF-8
};

struct DPN_PLAYER_INFO {
  DWORD dwSize = sizeof(DPN_PLAYER_INFO);
  DWORD dwInfoFlags = 0;
  std::string pwszName;  // UTF-8
  const void* pvData = nullptr;
  DWORD dwDataSize = 0;
  DWORD dwPlayerFlags = 0;
};

struct DPN_BUFFER_DESC {
  DWORD dwBufferSize = 0;
  const BYTE* pBufferData = nullptr;
};

// ---- messages (valid during the callback only) ----
struct DPNMSG_RECEIVE {
  DWORD dwSize = sizeof(DPNMSG_RECEIVE);
  const BYTE* pReceiveData = nullptr;
  DWORD dwReceiveDataSize = 0;
};

struct DPNMSG_ENUM_HOSTS_RESPONSE {
  DWORD dwSize = sizeof(DPNMSG_ENUM_HOSTS_RESPONSE);
  AddressPtr pAddressSender;  // hostname (dotted address) and port of the session
  AddressPtr pAddressDevice;
  const DPN_APPLICATION_DESC* pApplicationDescription = nullptr;
  const void* pvResponseData = nullptr;
  DWORD dwResponseDataSize = 0;
  void* pvUserContext = nullptr;
  DWORD dwRoundTripLatencyMS = 0;
};

struct DPNMSG_CONNECT_COMPLETE {
  DWORD dwSize = sizeof(DPNMSG_CONNECT_COMPLETE);
  DPNHANDLE hAsyncOp = 0;
  void* pvUserContext = nullptr;
  HRESULT hResultCode = S_OK;
  const void* pvApplicationReplyData = nullptr;
  DWORD dwApplicationReplyDataSize = 0;
};

struct DPNMSG_ASYNC_OP_COMPLETE {
  DWORD dwSize = sizeof(DPNMSG_ASYNC_OP_COMPLETE);
  DPNHANDLE hAsyncOp = 0;
  void* pvUserContext = nullptr;
  HRESULT hResultCode = S_OK;
};

// DPN_MSGID_TERMINATE_SESSION: the host ended the session in order.
struct DPNMSG_TERMINATE_SESSION {
  DWORD dwSize = sizeof(DPNMSG_TERMINATE_SESSION);
  HRESULT hResultCode = S_OK;
  const void* pvTerminateData = nullptr;
  DWORD dwTerminateDataSize = 0;
};

// DPN_MSGID_SESSION_LOST: the connection broke or the host went silent.
struct DPNMSG_SESSION_LOST {
  DWORD dwSize = sizeof(DPNMSG_SESSION_LOST);
  HRESULT hResultCode = S_OK;
};

// The callback: (context, message kind, message) -> result. It runs on the
// transport's own threads, never on the caller of an operation.
using PFNDPNMESSAGEHANDLER = std::function<HRESULT(void* context, DWORD type, void* message)>;

class IDirectPlay8Client {
 public:
  virtual ~IDirectPlay8Client() = default;
  virtual HRESULT Initialize(void* context, PFNDPNMESSAGEHANDLER handler, DWORD flags) = 0;
  // With provider null: the providers. With a provider: its adapters. A call
  // with too small a buffer (or none) returns DPNERR_BUFFERTOOSMALL and the
  // size needed in *bufferSize (bytes).
  virtual HRESULT EnumServiceProviders(const GUID* provider, const GUID* application, DPN_SERVICE_PROVIDER_INFO* buffer,
                                       DWORD* bufferSize, DWORD* returned, DWORD flags) {
    (void)provider, (void)application, (void)buffer, (void)bufferSize, (void)returned, (void)flags;
    return DPNERR_UNSUPPORTED;
  }
  virtual HRESULT GetSPCaps(const GUID* provider, DPN_SP_CAPS* caps, DWORD flags) {
    (void)provider, (void)caps, (void)flags;
    return DPNERR_UNSUPPORTED;
  }
  // Asks for hosts of desc->guidApplication; answers arrive as
  // DPN_MSGID_ENUM_HOSTS_RESPONSE, the end as DPN_MSGID_ASYNC_OP_COMPLETE.
  // Count, retry interval and time-out 0 take the provider's defaults;
  // INFINITE count repeats until cancelled.
  virtual HRESULT EnumHosts(const DPN_APPLICATION_DESC* desc, AddressPtr host, AddressPtr device, const void* userData,
                            DWORD userDataSize, DWORD enumCount, DWORD retryInterval, DWORD timeOut, void* asyncContext,
                            DPNHANDLE* handle, DWORD flags) {
    (void)desc, (void)host, (void)device, (void)userData, (void)userDataSize, (void)enumCount, (void)retryInterval,
        (void)timeOut, (void)asyncContext, (void)handle, (void)flags;
    return DPNERR_UNSUPPORTED;
  }
  // Handle 0 cancels every running operation.
  virtual HRESULT CancelAsyncOperation(DPNHANDLE handle, DWORD flags) {
    (void)handle, (void)flags;
    return DPNERR_UNSUPPORTED;
  }
  virtual HRESULT SetClientInfo(const DPN_PLAYER_INFO* info, void* asyncContext, DPNHANDLE* handle, DWORD flags) {
    (void)info, (void)asyncContext, (void)handle, (void)flags;
    return DPNERR_UNSUPPORTED;
  }
  // Asynchronous unless DPNCONNECT_SYNC: returns E_PENDING and reports the
  // outcome as DPN_MSGID_CONNECT_COMPLETE.
  virtual HRESULT Connect(const DPN_APPLICATION_DESC* desc, AddressPtr host, AddressPtr device, const void* security,
                          const void* credentials, const void* userConnectData, DWORD userConnectDataSize,
                          void* asyncContext, DPNHANDLE* handle, DWORD flags) {
    (void)desc, (void)host, (void)device, (void)security, (void)credentials, (void)userConnectData,
        (void)userConnectDataSize, (void)asyncContext, (void)handle, (void)flags;
    return DPNERR_UNSUPPORTED;
  }
  // Copies the buffers before it returns.
  virtual HRESULT Send(const DPN_BUFFER_DESC* buffers, DWORD count, DWORD timeout, void* asyncContext,
                       DPNHANDLE* handle, DWORD flags) = 0;
  // Ends everything; no callback runs once it has returned (except when
  // called from inside the callback itself). Never waits for the network.
  virtual HRESULT Close(DWORD flags) = 0;
};

using ClientPtr = std::shared_ptr<IDirectPlay8Client>;

}  // namespace plat::dp
