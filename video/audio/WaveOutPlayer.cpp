/*
 * Runs sound output with two buffers that take turns. OpenOutput queues both and starts
 * WriterLoop, which sleeps on the completion event and refills the buffer that finished.
 * m_openLock puts opening, pausing and closing in order; the writer loop itself does not take it.
 */
#include "video/audio/WaveOutPlayer.h"

#include <cstring>

CWaveOutPlayer::CWaveOutPlayer(const char* eventName, DWORD bufferCapacity)
    : m_sEventName(eventName), m_nCapacity(bufferCapacity) {
  for (int i = 0; i < 2; ++i) {
    m_data[i].assign(bufferCapacity, 0);
    // These pointers stay valid because the vectors are not resized after this.
    m_buffers[i].data = m_data[i].data();
  }
}

CWaveOutPlayer::~CWaveOutPlayer() { Close(); }

BOOL CWaveOutPlayer::OpenOutput(const plat::PcmFormat& format, DWORD silence) {
  std::lock_guard<std::mutex> g(m_openLock);
  if (!m_bStop) return FALSE;
  if (silence == 0 || silence > m_nCapacity) return FALSE;
  m_event.Clear();
  std::unique_ptr<plat::IAudioOutput> out = plat::CreateAudioOutput();
  if (!out || !out->Open(format, &m_event)) return FALSE;
  for (int i = 0; i < 2; ++i) {
    std::memset(m_data[i].data(), 0, m_nCapacity);
    m_buffers[i].length = silence;
    if (!out->Write(&m_buffers[i])) {
      out->Close();
      return FALSE;
    }
  }
  OnQueued();
  m_pOutput = std::move(out);
  // Buffer 1 was queued last, so the first refill flips to buffer 0, the first to finish.
  m_nLastQueued = 1;
  m_bStop = false;
  m_writer = std::thread(&CWaveOutPlayer::WriterLoop, this);
  return TRUE;
}

void CWaveOutPlayer::WriterLoop() {
  // The first signal is the output's open notification.
  m_event.Wait();
  for (;;) {
    m_event.Wait();
    if (m_bStop) return;
    if (!ShouldRefill()) continue;
    m_nLastQueued ^= 1;
    plat::WaveBuffer& b = m_buffers[m_nLastQueued];
    // A buffer the output still holds stays with it.
    if (!b.Unprepare()) continue;
    Fill(b);
    m_pOutput->Write(&b);
  }
}

void CWaveOutPlayer::Pause() {
  std::lock_guard<std::mutex> g(m_openLock);
  if (!m_bStop && m_pOutput) m_pOutput->Pause();
}

void CWaveOutPlayer::Restart() {
  std::lock_guard<std::mutex> g(m_openLock);
  if (!m_bStop && m_pOutput) m_pOutput->Restart();
}

// The lock is held during the join, so ShouldRefill and Fill must not call Pause, Restart or
// Close: they would wait for the lock while Close waits for them.
void CWaveOutPlayer::Close() {
  std::lock_guard<std::mutex> g(m_openLock);
  if (m_bStop) return;
  m_pOutput->Pause();
  // The flag is set before the event, so the woken writer sees it and leaves. The output is
  // released only after the join, since the writer uses it.
  m_bStop = true;
  m_event.Set();
  if (m_writer.joinable()) m_writer.join();
  m_pOutput->Reset();
  m_pOutput->Close();
  m_pOutput.reset();
  for (auto& d : m_data) std::memset(d.data(), 0, d.size());
}
