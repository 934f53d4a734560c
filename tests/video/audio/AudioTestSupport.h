// Test doubles for the sound path: a manual null sink the test steps buffer
// by buffer (installed as the players' output), the server requests the
// audio manager sends, and a mixer.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioOutput.h"
#include "video/audio/AudioMgr.h"

namespace audiotest {

// An output on a machine without a sound device.
class NoDeviceOutput : public plat::IAudioOutput {
 public:
  bool HasDevice() const override { return false; }
  bool Open(const plat::PcmFormat&, plat::CompletionEvent*) override { return false; }
  bool Write(plat::WaveBuffer*) override { return false; }
  void Pause() override {}
  void Restart() override {}
  void Reset() override {}
  void Close() override {}
};

// Installs itself as the output factory; every output it makes is a manual
// null sink whose played bytes are kept.
class SteppedSink {
 public:
  SteppedSink() {
    plat::SetAudioOutputFactory([this]() -> std::unique_ptr<plat::IAudioOutput> {
      std::lock_guard<std::mutex> g(m_lock);
      ++m_nCreated;
      if (m_bFail) return std::make_unique<NoDeviceOutput>();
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

// A mixer whose state the test holds and changes.
class FakeMixer : public plat::IMixer {
 public:
  struct State {
    bool opens = true;
    bool hasVolume = true;
    long min = 0, max = 100;
    long value = 40;
    bool readable = true;
    int channels = 2;
    bool switchOn = false;
    std::vector<long> sets;
    std::function<void()> onChange;
  };
  explicit FakeMixer(State& s) : s(s) {}
  bool Open() override { return s.opens; }
  bool HasVolume() const override { return s.hasVolume; }
  long Minimum() const override { return s.min; }
  long Maximum() const override { return s.max; }
  int Channels() const override { return s.channels; }
  bool GetVolume(int channel, long* v) const override {
    if (!s.readable || channel < 0 || channel >= s.channels) return false;
    *v = s.value;
    return true;
  }
  bool SetVolume(long v) override {
    s.sets.push_back(v);
    s.value = v;
    return true;
  }
  bool SetSwitch(bool on) override {
    s.switchOn = on;
    return true;
  }
  void SetChangeHandler(std::function<void()> h) override { s.onChange = std::move(h); }
  State& s;
};

}  // namespace audiotest
