/*
 * Implements the counting completion event and picks the output that players open:
 * CreateAudioOutput copies the stored factory under its lock, calls it, and falls back to Qt
 * Multimedia when it is empty.
 */
#include "platform/audio/AudioOutput.h"

#include <chrono>

#include "platform/audio/QtAudioOutput.h"

namespace plat {

void CompletionEvent::Set() {
  {
    std::lock_guard<std::mutex> g(m_lock);
    ++m_nCount;
  }
  m_cv.notify_one();
}

bool CompletionEvent::Wait(int ms) {
  std::unique_lock<std::mutex> g(m_lock);
  auto ready = [this] { return m_nCount > 0; };
  if (ms < 0) {
    m_cv.wait(g, ready);
  } else if (!m_cv.wait_for(g, std::chrono::milliseconds(ms), ready)) {
    return false;
  }
  // Takes one signal and leaves the rest pending.
  --m_nCount;
  return true;
}

void CompletionEvent::Clear() {
  std::lock_guard<std::mutex> g(m_lock);
  m_nCount = 0;
}

namespace {

std::mutex g_factoryLock;
AudioOutputFactory g_factory;

}  // namespace

std::unique_ptr<IAudioOutput> CreateAudioOutput() {
  AudioOutputFactory f;
  {
    std::lock_guard<std::mutex> g(g_factoryLock);
    f = g_factory;
  }
  // Runs outside the lock, so a factory may itself call SetAudioOutputFactory without deadlocking
  // on g_factoryLock.
  if (f) return f();
  return std::make_unique<CQtAudioOutput>();
}

bool AudioOutputAvailable() {
  std::unique_ptr<IAudioOutput> out = CreateAudioOutput();
  return out && out->HasDevice();
}

void SetAudioOutputFactory(AudioOutputFactory factory) {
  std::lock_guard<std::mutex> g(g_factoryLock);
  g_factory = std::move(factory);
}

}  // namespace plat
