/*
 * Plays queued buffers without hardware. Write appends to a queue, and either the Clock thread or
 * a PlayOne call passes the front buffer to FinishFront, which taps it, clears its queued flag and
 * signals completion. One mutex guards the queue, the state flags and the reset count; one
 * condition variable wakes Clock and WaitQueued.
 */
#include "platform/audio/NullAudioOutput.h"

#include <chrono>

namespace plat {

// A speed of zero, below zero or NaN becomes 1.0, because Clock divides by it.
CNullAudioOutput::CNullAudioOutput(Mode mode, double speed) : m_mode(mode), m_dSpeed(speed > 0 ? speed : 1.0) {}

CNullAudioOutput::~CNullAudioOutput() { Close(); }

void CNullAudioOutput::SetTap(Tap tap) {
  std::lock_guard<std::mutex> g(m_lock);
  m_tap = std::move(tap);
}

bool CNullAudioOutput::Open(const PcmFormat& format, CompletionEvent* done) {
  {
    std::lock_guard<std::mutex> g(m_lock);
    // Clock divides by the byte rate, so formats that make it zero are refused: 1 channel at 4
    // bits gives 4 / 8 = 0 bytes per block.
    if (m_bOpen || format.sampleRate <= 0 || format.BlockAlign() <= 0) return false;
    m_format = format;
    m_pDone = done;
    m_bOpen = true;
    m_bPaused = false;
    m_bStop = false;
  }
  if (m_mode == Mode::kClocked) m_clock = std::thread(&CNullAudioOutput::Clock, this);
  if (done) done->Set();
  return true;
}

bool CNullAudioOutput::Write(WaveBuffer* buffer) {
  if (!buffer || !buffer->data || buffer->length == 0) return false;
  {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_bOpen || buffer->queued.load()) return false;
    buffer->queued = true;
    m_queue.push_back(buffer);
  }
  m_cv.notify_all();
  return true;
}

void CNullAudioOutput::Pause() {
  std::lock_guard<std::mutex> g(m_lock);
  m_bPaused = true;
}

void CNullAudioOutput::Restart() {
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_bPaused = false;
  }
  m_cv.notify_all();
}

void CNullAudioOutput::Reset() {
  std::lock_guard<std::mutex> g(m_lock);
  ++m_nResets;
  for (WaveBuffer* b : m_queue) {
    b->queued = false;
    if (m_pDone) m_pDone->Set();
  }
  m_queue.clear();
  m_cv.notify_all();
}

void CNullAudioOutput::Close() {
  // Buffers go back first, while m_pDone is still set to signal them.
  Reset();
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_bStop = true;
    m_bOpen = false;
  }
  m_cv.notify_all();
  // Joined without the lock, which Clock needs in order to wake and see m_bStop.
  if (m_clock.joinable()) m_clock.join();
  std::lock_guard<std::mutex> g(m_lock);
  m_pDone = nullptr;
}

void CNullAudioOutput::FinishFront(std::unique_lock<std::mutex>& g) {
  WaveBuffer* b = m_queue.front();
  m_queue.pop_front();
  // The tap runs under m_lock, so it must not call this object's locking methods. queued is
  // cleared only afterwards, so the owner does not refill the bytes meanwhile.
  if (m_tap) m_tap(m_format, b->data, b->length);
  b->queued = false;
  CompletionEvent* done = m_pDone;
  g.unlock();
  m_cv.notify_all();
  if (done) done->Set();
  g.lock();
}

bool CNullAudioOutput::PlayOne() {
  std::unique_lock<std::mutex> g(m_lock);
  if (!m_bOpen || m_bPaused || m_queue.empty()) return false;
  FinishFront(g);
  return true;
}

void CNullAudioOutput::Clock() {
  std::unique_lock<std::mutex> g(m_lock);
  for (;;) {
    m_cv.wait(g, [this] { return m_bStop || (!m_bPaused && !m_queue.empty()); });
    if (m_bStop) return;
    WaveBuffer* front = m_queue.front();
    // The count reveals a reset even when the same buffer was queued again and front still
    // compares equal.
    const unsigned resets = m_nResets;
    // 16000 bytes of 16-bit mono at 8000 Hz take 1 s at speed 1 and 0.1 s at speed 10.
    const double seconds = static_cast<double>(front->length) / m_format.BytesPerSecond() / m_dSpeed;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The buffer plays out unless a reset takes it back first.
    m_cv.wait_until(g, end, [this, resets] { return m_bStop || m_nResets != resets; });
    if (m_bStop) return;
    if (m_nResets != resets) continue;
    // A pause holds back the buffer's return, not the running deadline.
    m_cv.wait(g, [this, resets] { return m_bStop || !m_bPaused || m_nResets != resets; });
    if (m_bStop) return;
    if (m_nResets != resets || m_queue.empty() || m_queue.front() != front) continue;
    FinishFront(g);
  }
}

size_t CNullAudioOutput::Queued() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_queue.size();
}

bool CNullAudioOutput::WaitQueued(size_t n, int ms) {
  std::unique_lock<std::mutex> g(m_lock);
  return m_cv.wait_for(g, std::chrono::milliseconds(ms), [this, n] { return m_queue.size() >= n; });
}

bool CNullAudioOutput::IsOpen() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_bOpen;
}

bool CNullAudioOutput::IsPaused() const {
  std::lock_guard<std::mutex> g(m_lock);
  return m_bPaused;
}

}  // namespace plat
