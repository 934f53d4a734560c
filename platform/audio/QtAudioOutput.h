// Wave-out on Qt Multimedia: the default output device through QAudioSink in
// push mode. The sink lives on a thread of its own with an event loop, so
// Open, Write and Close may be called from any thread; a 20 ms timer there
// moves the queued buffers into the sink as it has room and gives each
// buffer back once all of it went in.
#pragma once
#include <deque>
#include <memory>
#include <mutex>

#include "platform/audio/AudioOutput.h"

class QThread;

namespace plat {

class CQtAudioOutput : public IAudioOutput {
 public:
  CQtAudioOutput();
  ~CQtAudioOutput() override;

  bool HasDevice() const override { return HasOutputDevice(); }
  bool Open(const PcmFormat& format, CompletionEvent* done) override;
  bool Write(WaveBuffer* buffer) override;
  void Pause() override;
  void Restart() override;
  void Reset() override;
  void Close() override;

  // True when Qt lists at least one output device.
  static bool HasOutputDevice();

 private:
  class Feeder;
  friend class Feeder;
  // On the sink's thread: moves queued bytes into the sink.
  void Pump();
  // Stops the sink and ends its thread.
  void StopThread();

  std::unique_ptr<QThread> m_thread;
  Feeder* m_pFeeder = nullptr;  // lives on m_thread
  std::mutex m_lock;
  std::deque<WaveBuffer*> m_queue;
  size_t m_nFrontDone = 0;  // bytes of the front buffer already in the sink
  CompletionEvent* m_pDone = nullptr;
  bool m_bOpen = false;
};

}  // namespace plat
