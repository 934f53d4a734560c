// A bare transport client of the simulator for its module tests: it keeps the
// records it receives (those `keep` accepts, or all) and waits for them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/DirectPlay8.h"
#include "platform/dp/Client.h"
#include "tests/support/sim/LoopbackAddress.h"
#include "tools/dvrsim/Simulator.h"

namespace simtest {

using namespace plat::dp;
using Bytes = std::vector<uint8_t>;

inline const GUID kApp = {0x8238679F, 0xD7FF, 0x4B9A, {0xA2, 0x5D, 0x2E, 0x22, 0x4A, 0xEF, 0x08, 0xE9}};

class SimClient {
 public:
  explicit SimClient(uint16_t port, std::function<bool(uint8_t code)> keep = {})
      : keep_(std::move(keep)), c_(CreateDirectPlay8Client()) {
    c_->Initialize(
        nullptr, [this](void*, DWORD t, void* m) { return Handle(t, m); }, 0);
    DPN_APPLICATION_DESC desc;
    desc.guidApplication = kApp;
    AddressPtr host = testsim::LoopbackHost(port);
    AddressPtr device = testsim::TcpDevice();
    DPNHANDLE h = 0;
    c_->Connect(&desc, host, device, nullptr, nullptr, nullptr, 0, nullptr, &h, DPNCONNECT_OKTOQUERYFORADDRESSING);
  }
  ~SimClient() { c_->Close(0); }
  SimClient(const SimClient&) = delete;
  SimClient& operator=(const SimClient&) = delete;

  bool WaitConnected() {
    std::unique_lock<std::mutex> lock(mu_);
    return cv_.wait_for(lock, std::chrono::seconds(5), [this] { return connected_; });
  }
  void Send(Bytes rec) {
    DPN_BUFFER_DESC d;
    d.dwBufferSize = static_cast<DWORD>(rec.size());
    d.pBufferData = rec.data();
    DPNHANDLE h;
    c_->Send(&d, 1, 0, nullptr, &h, DPNSEND_GUARANTEED);
  }
  // Sends a record and returns what came until (and with) the first record
  // of code `until`; empty on time-out.
  std::vector<Bytes> Ask(Bytes rec, uint8_t until, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    size_t from;
    {
      std::lock_guard<std::mutex> lock(mu_);
      from = records_.size();
    }
    Send(std::move(rec));
    std::unique_lock<std::mutex> lock(mu_);
    size_t end = 0;
    const bool ok = cv_.wait_for(lock, limit, [&] {
      for (size_t i = from; i < records_.size(); ++i)
        if (records_[i][0] == until) {
          end = i + 1;
          return true;
        }
      return false;
    });
    if (!ok) return {};
    return std::vector<Bytes>(records_.begin() + static_cast<std::ptrdiff_t>(from),
                              records_.begin() + static_cast<std::ptrdiff_t>(end));
  }
  // Waits for the n-th kept record (from 1) and returns it; empty on time-out.
  Bytes Record(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    std::unique_lock<std::mutex> lock(mu_);
    if (!cv_.wait_for(lock, limit, [&] { return records_.size() >= n; })) return {};
    return records_[n - 1];
  }
  // The kept records, all or of one code.
  size_t Count() {
    std::lock_guard<std::mutex> lock(mu_);
    return records_.size();
  }
  size_t Count(uint8_t code) {
    std::lock_guard<std::mutex> lock(mu_);
    size_t n = 0;
    for (const Bytes& r : records_) n += r[0] == code;
    return n;
  }

 private:
  HRESULT Handle(DWORD type, void* m) {
    std::lock_guard<std::mutex> lock(mu_);
    if (type == DPN_MSGID_CONNECT_COMPLETE) connected_ = static_cast<DPNMSG_CONNECT_COMPLETE*>(m)->hResultCode == S_OK;
    if (type == DPN_MSGID_RECEIVE) {
      auto* r = static_cast<DPNMSG_RECEIVE*>(m);
      if (r->dwReceiveDataSize > 0 && (!keep_ || keep_(r->pReceiveData[0])))
        records_.emplace_back(r->pReceiveData, r->pReceiveData + r->dwReceiveDataSize);
    }
    cv_.notify_all();
    return S_OK;
  }

  std::function<bool(uint8_t)> keep_;
  ClientPtr c_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool connected_ = false;
  std::vector<Bytes> records_;
};

// Starts the simulator and connects a client to it.
inline void StartAndConnect(dvrsim::Simulator& sim, std::unique_ptr<SimClient>& client,
                            std::function<bool(uint8_t code)> keep = {}) {
  ASSERT_EQ(sim.Start(), S_OK);
  client = std::make_unique<SimClient>(sim.Port(), std::move(keep));
  ASSERT_TRUE(client->WaitConnected());
}

}  // namespace simtest
