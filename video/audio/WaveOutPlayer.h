// What the two wave-out players share: two buffers played one after the
// other by the sound output, and a writer thread woken by the output's
// completion event that refills and requeues each buffer as it comes back.
// Open, Pause, Restart and Close may be called from any thread.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/audio/AudioOutput.h"

class CWaveOutPlayer {
 public:
  virtual ~CWaveOutPlayer();
  CWaveOutPlayer(const CWaveOutPlayer&) = delete;
  CWaveOutPlayer& operator=(const CWaveOutPlayer&) = delete;

  void Pause();
  void Restart();
  // Stops the writer thread and closes the output; nothing when the player
  // is not open (never opened, or closed already).
  void Close();
  bool IsOpen() const { return !m_bStop.load(); }
  const std::string& EventName() const { return m_sEventName; }

 protected:
  CWaveOutPlayer(const char* eventName, DWORD bufferCapacity);

  // Opens the output for the format, queues both buffers with `silence`
  // bytes of silence, calls OnQueued and starts the writer thread. 1 on
  // success; 0 (and nothing open) when the output fails.
  BOOL OpenOutput(const plat::PcmFormat& format, DWORD silence);
  // Derived destructors close first: the writer thread calls the hooks below.
  virtual void OnQueued() {}
  // Writer thread: whether a finished buffer is refilled at all.
  virtual bool ShouldRefill() { return true; }
  // Writer thread: fills a buffer of Capacity() bytes and sets its length.
  virtual void Fill(plat::WaveBuffer& buffer) = 0;
  DWORD Capacity() const { return m_nCapacity; }

 private:
  void WriterLoop();

  const std::string m_sEventName;
  const DWORD m_nCapacity;
  std::vector<BYTE> m_data[2];
  plat::WaveBuffer m_buffers[2];
  std::unique_ptr<plat::IAudioOutput> m_pOutput;
  plat::CompletionEvent m_event;
  std::thread m_writer;
  std::mutex m_openLock;
  std::atomic<bool> m_bStop{true};  // set while the player is not open
  int m_nLastQueued = 0;
};
