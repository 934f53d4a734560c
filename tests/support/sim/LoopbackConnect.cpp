/*
 * Connects a client application to a server on this machine in the steps of DirectPlay: enumerate
 * hosts, take the first answer, set the player name, connect. Results arrive through ConnectSink,
 * whose mutex and condition variable link the callback to the waiting test. StartSession is a
 * separate step for after a successful connect.
 */
#include "support/sim/LoopbackConnect.h"

#include <chrono>
#include <cstdio>

#include "protocol/RecordCodes.h"
#include "support/sim/LoopbackAddress.h"

using namespace plat::dp;

namespace testsim {

namespace {
constexpr auto kAnswerTime = std::chrono::seconds(5);

std::string Failed(const char* what, HRESULT hr) {
  char text[96];
  std::snprintf(text, sizeof text, "%s (0x%08X)", what, static_cast<unsigned>(hr));
  return text;
}
}  // namespace

HRESULT ConnectSink::OnSessionMessage(void*, DWORD type, void* message) {
  std::lock_guard<std::mutex> lock(mu);
  if (type == DPN_MSGID_ENUM_HOSTS_RESPONSE) {
    auto* r = static_cast<DPNMSG_ENUM_HOSTS_RESPONSE*>(message);
    names.push_back(r->pApplicationDescription->pwszSessionName);
    // Every answer adds a name, but only the first supplies the address and description to connect
    // with.
    if (!host) {
      host = r->pAddressSender->Duplicate();
      desc = *r->pApplicationDescription;
    }
  } else if (type == DPN_MSGID_CONNECT_COMPLETE) {
    connected = true;
    result = static_cast<DPNMSG_CONNECT_COMPLETE*>(message)->hResultCode;
  }
  cv.notify_all();
  return S_OK;
}

void ConnectSink::Reset() {
  std::lock_guard<std::mutex> lock(mu);
  names.clear();
  host.reset();
  desc = plat::dp::DPN_APPLICATION_DESC();
  connected = false;
  result = S_OK;
}

std::string ConnectLoopback(CDvrClientApp& app, ConnectSink& sink, uint16_t port, const char* clientName) {
  // Clears results of an earlier attempt, which would otherwise satisfy the waits below at once.
  sink.Reset();
  ClientPtr s = app.Session();
  if (!s) return "no session object";
  AddressPtr host = LoopbackHost(port);
  AddressPtr device = TcpDevice();
  DPN_SP_CAPS caps;
  HRESULT hr = s->GetSPCaps(&CLSID_DP8SP_TCPIP, &caps, 0);
  if (hr != S_OK) return Failed("GetSPCaps", hr);
  DPN_APPLICATION_DESC desc;
  desc.guidApplication = DVR_APP_GUID;
  DPNHANDLE enumHandle = 0;
  // The retry count is INFINITE, so the search goes on until it is cancelled.
  hr = s->EnumHosts(&desc, host, device, nullptr, 0, INFINITE, 0, 3 * caps.dwDefaultEnumRetryInterval, nullptr,
                    &enumHandle, 0);
  // An asynchronous start reports E_PENDING; any other value counts as a failure here.
  if (hr != E_PENDING) return Failed("EnumHosts", hr);
  bool answered;
  {
    // The block ends the lock before the cancel, so a callback can still take the mutex.
    std::unique_lock<std::mutex> lock(sink.mu);
    answered = sink.cv.wait_for(lock, kAnswerTime, [&] { return sink.host != nullptr; });
  }
  s->CancelAsyncOperation(enumHandle, 0);
  if (!answered) return "no enumeration answer";
  if (clientName) {
    DPN_PLAYER_INFO info;
    info.dwInfoFlags = DPNINFO_NAME;
    info.pwszName = clientName;
    hr = s->SetClientInfo(&info, nullptr, nullptr, DPNSETCLIENTINFO_SYNC);
    if (hr != S_OK) return Failed("SetClientInfo", hr);
  }
  DPN_APPLICATION_DESC chosen;
  AddressPtr chosenHost;
  {
    // Copied under the lock, as a late answer may still be arriving.
    std::lock_guard<std::mutex> lock(sink.mu);
    chosen = sink.desc;
    chosenHost = sink.host;
  }
  DPNHANDLE connectHandle = 0;
  hr = s->Connect(&chosen, chosenHost, device, nullptr, nullptr, nullptr, 0, nullptr, &connectHandle,
                  DPNCONNECT_OKTOQUERYFORADDRESSING);
  if (hr != E_PENDING) return Failed("Connect", hr);
  std::unique_lock<std::mutex> lock(sink.mu);
  // An empty return means connected; otherwise the text names the failed step.
  if (!sink.cv.wait_for(lock, kAnswerTime, [&] { return sink.connected; })) return "no connect result";
  if (sink.result != S_OK) return Failed("connect refused", sink.result);
  return "";
}

void StartSession(CDvrClientApp& app) {
  app.Transfer().ResetProgress();
  app.Link().SetUp(true);
  app.SendSessionStart();
}

bool ConfigurationDone(const CDvrClientApp& app) {
  const uint32_t count = app.Transfer().FileCount();
  // The index counts from 0: with 3 files it is done at index 2. A count of 0 is never done.
  return count != 0 && app.Transfer().FileIndex() + 1 >= count;
}

}  // namespace testsim
