// An output without a device: it takes buffers and gives them back as played,
// either in real time (or faster) on a thread of its own, or one at a time
// when a test says so. What it plays can be tapped.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/audio/AudioOutput.h"

namespace plat {

class CNullAudioOutput : public IAudioOutput {
 public:
  enum class Mode {
    kClocked,  // each buffer plays for its duration divided by the speed
    kManual,   // a buffer plays only through PlayOne
  };
  using Tap = std::function<void(const PcmFormat&, const uint8_t* data, size_t bytes)>;

  explicit CNullAudioOutput(Mode mode = Mode::kClocked, double speed = 1.0);
  ~CNullAudioOutput() override;

  // Receives every buffer as it finishes playing (on the playing thread).
  void SetTap(Tap tap);

  bool HasDevice() const override { return true; }
  bool Open(const PcmFormat& format, CompletionEvent* done) override;
  bool Write(WaveBuffer* buffer) override;
  void Pause() override;
  void Restart() override;
  void Reset() override;
  void Close() override;

  // Manual mode: plays the front buffer at once; false when none is queued
  // or the output is paused or closed.
  bool PlayOne();
  size_t Queued() const;
  // Waits until at least n buffers are queued.
  bool WaitQueued(size_t n, int ms);
  bool IsOpen() const;
  bool IsPaused() const;

 private:
  void Clock();
  // Under the lock: the front buffer is played.
  void FinishFront(std::unique_lock<std::mutex>& g);

  const Mode m_mode;
  const double m_dSpeed;
  mutable std::mutex m_lock;
  std::condition_variable m_cv;
  std::deque<WaveBuffer*> m_queue;
  PcmFormat m_format;
  CompletionEvent* m_pDone = nullptr;
  Tap m_tap;
  bool m_bOpen = false;
  bool m_bPaused = false;
  bool m_bStop = false;
  unsigned m_nResets = 0;
  std::thread m_clock;
};

}  // namespace plat
