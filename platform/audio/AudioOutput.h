// Stand-in for wave-out: a sound output that plays buffers the caller owns,
// one after the other, and signals an event when it is open and whenever a
// buffer has been played. Implementations: Qt Multimedia (the machine's
// default output device) and a null sink for tests and machines without one.
//
// Threads: a player opens, pauses and closes its output from its owner's
// thread and writes buffers from its own writer thread; the output plays
// them on a thread of its own. The completion event's mutex guards its
// signal count (Set on the output's thread, Wait on the writer's); a
// buffer's queued flag is atomic because the writer reads it while the
// output's thread clears it.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace plat {

// Linear PCM, little-endian.
struct PcmFormat {
  int channels = 1;
  int sampleRate = 0;
  int bitsPerSample = 16;

  int BlockAlign() const { return channels * bitsPerSample / 8; }
  int BytesPerSecond() const { return BlockAlign() * sampleRate; }
};

// The wave-out completion event. Unlike the Windows auto-reset event it counts
// its signals, so two buffers finished before the waiter runs wake it twice.
class CompletionEvent {
 public:
  void Set();
  // Waits for one signal; false after ms milliseconds without one (ms < 0: no limit).
  bool Wait(int ms = -1);
  // Forgets pending signals.
  void Clear();

 private:
  std::mutex m_lock;
  std::condition_variable m_cv;
  unsigned m_nCount = 0;
};

// One buffer as a wave header: the caller owns the bytes; the output reads
// them in place from Write until it has played them.
struct WaveBuffer {
  uint8_t* data = nullptr;
  uint32_t length = 0;
  std::atomic<bool> queued{false};  // with the output

  // The header may be refilled only when the output has given it back.
  bool Unprepare() const { return !queued.load(); }
};

class IAudioOutput {
 public:
  virtual ~IAudioOutput() = default;
  // An output device exists (Open may still refuse a format).
  virtual bool HasDevice() const = 0;
  // Opens the default output device for the format. done is signalled once
  // when the output is open and once for every buffer played or returned by
  // Reset. False when no output device exists or it refuses the format.
  virtual bool Open(const PcmFormat& format, CompletionEvent* done) = 0;
  // Queues a buffer behind those queued before; false when not open, when the
  // buffer is queued already or when it is empty.
  virtual bool Write(WaveBuffer* buffer) = 0;
  virtual void Pause() = 0;
  virtual void Restart() = 0;
  // Gives every queued buffer back as played.
  virtual void Reset() = 0;
  // Resets and closes; harmless when not open.
  virtual void Close() = 0;
};

using AudioOutputFactory = std::function<std::unique_ptr<IAudioOutput>()>;

// The output the players open: Qt Multimedia unless a factory was set (tests
// set the null sink). An empty factory restores the default.
std::unique_ptr<IAudioOutput> CreateAudioOutput();
void SetAudioOutputFactory(AudioOutputFactory factory);
// The outputs CreateAudioOutput makes have a device to play on.
bool AudioOutputAvailable();

}  // namespace plat
