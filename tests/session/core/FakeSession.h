// A session object that records every record sent through it.
#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "platform/DirectPlay8.h"
#include "session/DvrClientApp.h"

// Takes the place of the network session: Send stores copies of the bytes, and tests fetch them
// with Take(). No message is ever delivered through the stored handler.
class RecordingSession : public plat::dp::IDirectPlay8Client {
 public:
  HRESULT Initialize(void*, plat::dp::PFNDPNMESSAGEHANDLER handler, DWORD) override {
    this->handler = std::move(handler);
    return S_OK;
  }
  HRESULT Send(const plat::dp::DPN_BUFFER_DESC* buffers, DWORD count, DWORD, void*, plat::dp::DPNHANDLE*,
               DWORD flags) override {
    std::lock_guard<std::mutex> lock(mu);
    // Each buffer is stored as a record of its own, so one Send with two buffers would count as
    // two.
    for (DWORD i = 0; i < count; ++i)
      sent.emplace_back(buffers[i].pBufferData, buffers[i].pBufferData + buffers[i].dwBufferSize);
    lastFlags = flags;
    return S_OK;
  }
  HRESULT Close(DWORD) override {
    ++closes;
    return S_OK;
  }
  std::vector<std::vector<uint8_t>> Take() {
    std::lock_guard<std::mutex> lock(mu);
    auto out = std::move(sent);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly for the next
    // round.
    sent.clear();
    return out;
  }

  std::mutex mu;
  std::vector<std::vector<uint8_t>> sent;
  DWORD lastFlags = 0;
  int closes = 0;
  plat::dp::PFNDPNMESSAGEHANDLER handler;
};

// Installs a factory that hands out RecordingSessions and keeps the latest.
struct RecordingFactory {
  // The installed function refers to this object, which is why the destructor removes it.
  RecordingFactory() {
    CDvrClientApp::SetSessionFactory([this] {
      latest = std::make_shared<RecordingSession>();
      ++created;
      return latest;
    });
  }
  ~RecordingFactory() { CDvrClientApp::SetSessionFactory(nullptr); }
  std::shared_ptr<RecordingSession> latest;
  int created = 0;
};
