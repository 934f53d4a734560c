// Test doubles for the sound path: a manual null sink the test steps buffer
// by buffer (installed as the players' output), and the server requests the
// audio manager sends.
#pragma once
#include <mutex>
#include <utility>
#include <vector>

#include "platform/audio/NullAudioOutput.h"
#include "video/audio/AudioMgr.h"

namespace audiotest {

// Installs itself as the output factory; every output it makes is a manual
// null sink whose played bytes are kept.
class SteppedSink {
 public:
  SteppedSink() {
    plat::SetAudioOutputFactory([this]() -> std::unique_ptr<plat::IAudioOutput> {
      std::lock_guard<std::mutex> g(m_lock);
      ++m_nCreated;
      if (m_bFail) return std::make_unique<Failing>();
      auto out = std::make_unique<Sink>(*this);
      m_pCurrent = out.get();
      return out;
    });
  }
  ~SteppedSink() { plat::SetAudioOutputFactory(nullptr); }

  // Plays the current output's front buffer and waits until the player has
  // handed back `requeued` buffers in all.
  bool Step(size_t requeued = 2) {
    plat::CNullAudioOutput* out = Current();
    if (!out || !out->PlayOne()) return false;
    return out->WaitQueued(requeued, 2000);
  }
  plat::CNullAudioOutput* Current() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_pCurrent;
  }
  // Every buffer played so far, as (bytes, data).
  std::vector<std::vector<uint8_t>> Played() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_played;
  }
  int Created() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_nCreated;
  }
  void FailOpens(bool fail) {
    std::lock_guard<std::mutex> g(m_lock);
    m_bFail = fail;
  }

 private:
  class Sink : public plat::CNullAudioOutput {
   public:
    explicit Sink(SteppedSink& owner) : CNullAudioOutput(Mode::kManual), m_owner(owner) {
      SetTap([this](const plat::PcmFormat&, const uint8_t* data, size_t bytes) {
        std::lock_guard<std::mutex> g(m_owner.m_lock);
        m_owner.m_played.emplace_back(data, data + bytes);
      });
    }
    ~Sink() override {
      Close();
      std::lock_guard<std::mutex> g(m_owner.m_lock);
      if (m_owner.m_pCurrent == this) m_owner.m_pCurrent = nullptr;
    }

   private:
    SteppedSink& m_owner;
  };
  class Failing : public plat::IAudioOutput {
   public:
    bool Open(const plat::PcmFormat&, plat::CompletionEvent*) override { return false; }
    bool Write(plat::WaveBuffer*) override { return false; }
    void Pause() override {}
    void Restart() override {}
    void Reset() override {}
    void Close() override {}
  };

  std::mutex m_lock;
  plat::CNullAudioOutput* m_pCurrent = nullptr;
  std::vector<std::vector<uint8_t>> m_played;
  int m_nCreated = 0;
  bool m_bFail = false;
};

class FakeRequests : public IAudioRequests {
 public:
  void SendAudioSelect(int previous, int next) override {
    std::lock_guard<std::mutex> g(m_lock);
    m_selects.emplace_back(previous, next);
  }
  void SendAudioStop(int channel) override {
    std::lock_guard<std::mutex> g(m_lock);
    m_stops.push_back(channel);
  }
  std::vector<int> Stops() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_stops;
  }
  std::vector<std::pair<int, int>> Selects() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_selects;
  }

 private:
  std::mutex m_lock;
  std::vector<int> m_stops;
  std::vector<std::pair<int, int>> m_selects;
};

}  // namespace audiotest
