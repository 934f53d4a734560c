// The transport addresses of a test connecting to a server on 127.0.0.1.
#pragma once
#include <cstdint>

#include "platform/DirectPlay8.h"

namespace testsim {

// The server's address: TCP/IP, 127.0.0.1, the port.
inline plat::dp::AddressPtr LoopbackHost(uint16_t port) {
  using namespace plat::dp;
  AddressPtr host = CreateAddress();
  host->SetSP(CLSID_DP8SP_TCPIP);
  host->AddComponentString(DPNA_KEY_HOSTNAME, "127.0.0.1");
  host->AddComponentDWORD(DPNA_KEY_PORT, port);
  return host;
}

// The local device: TCP/IP on any port.
inline plat::dp::AddressPtr TcpDevice() {
  using namespace plat::dp;
  AddressPtr device = CreateAddress();
  device->SetSP(CLSID_DP8SP_TCPIP);
  return device;
}

}  // namespace testsim
