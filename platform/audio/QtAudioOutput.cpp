/*
 * Feeds caller-owned buffers to a QAudioSink that lives on its own thread. Open starts the thread
 * and has Feeder create the sink and a timer there; Write only appends to the queue, and each
 * timer tick runs Pump, which copies bytes into the sink and signals finished buffers. m_lock
 * guards the queue, the front offset and the completion pointer, while the sink itself is touched
 * only on its thread.
 */
#include "platform/audio/QtAudioOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

namespace plat {

// Owns the sink and its timer. Start, Stop and the timer's slot run on the sink's thread, so its
// fields need no lock there.
class CQtAudioOutput::Feeder : public QObject {
 public:
  explicit Feeder(CQtAudioOutput& owner) : m_owner(owner) {}

  // On the sink's thread.
  bool Start(const PcmFormat& f) {
    if (f.bitsPerSample != 16 || f.channels < 1 || f.sampleRate <= 0) return false;
    if (QMediaDevices::audioOutputs().isEmpty()) return false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return false;
    QAudioFormat format;
    format.setSampleRate(f.sampleRate);
    format.setChannelCount(f.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) return false;
    sink = new QAudioSink(device, format, this);
    // Half a second in the sink keeps the two one-second buffers apart.
    sink->setBufferSize(f.BytesPerSecond() / 2);
    io = sink->start();
    if (!io || sink->error() != QAudio::NoError) {
      delete sink;
      sink = nullptr;
      io = nullptr;
      return false;
    }
    timer = new QTimer(this);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, this, [this] { m_owner.Pump(); });
    timer->start();
    return true;
  }

  void Stop() {
    // Runs while the thread's event loop is still alive, because a timer must be stopped and
    // destroyed on the thread it belongs to.
    if (timer) timer->stop();
    if (sink) sink->stop();
    delete timer;
    delete sink;
    timer = nullptr;
    sink = nullptr;
    io = nullptr;
  }

  QAudioSink* sink = nullptr;
  QIODevice* io = nullptr;
  QTimer* timer = nullptr;
  bool paused = false;

 private:
  CQtAudioOutput& m_owner;
};

CQtAudioOutput::CQtAudioOutput() = default;

CQtAudioOutput::~CQtAudioOutput() { Close(); }

bool CQtAudioOutput::HasOutputDevice() { return !QMediaDevices::audioOutputs().isEmpty(); }

bool CQtAudioOutput::Open(const PcmFormat& format, CompletionEvent* done) {
  if (m_bOpen) return false;
  m_thread = std::make_unique<QThread>();
  m_thread->setObjectName("wave-out");
  m_pFeeder = new Feeder(*this);
  // Moved before Start runs, so the sink and timer created there as children belong to the same
  // thread as their parent.
  m_pFeeder->moveToThread(m_thread.get());
  m_thread->start();
  bool ok = false;
  // The blocking call makes it valid to capture the local ok by reference: Open waits here until
  // Start has returned.
  QMetaObject::invokeMethod(
      m_pFeeder, [this, &ok, format] { ok = m_pFeeder->Start(format); }, Qt::BlockingQueuedConnection);
  if (!ok) {
    StopThread();
    return false;
  }
  {
    std::lock_guard<std::mutex> g(m_lock);
    m_pDone = done;
    m_bOpen = true;
  }
  if (done) done->Set();
  return true;
}

bool CQtAudioOutput::Write(WaveBuffer* buffer) {
  if (!buffer || !buffer->data || buffer->length == 0) return false;
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_bOpen || buffer->queued.load()) return false;
  buffer->queued = true;
  m_queue.push_back(buffer);
  return true;
}

void CQtAudioOutput::Pump() {
  if (!m_pFeeder || !m_pFeeder->io || m_pFeeder->paused) return;
  std::unique_lock<std::mutex> g(m_lock);
  while (!m_queue.empty()) {
    WaveBuffer* b = m_queue.front();
    const qint64 room = m_pFeeder->sink->bytesFree();
    if (room <= 0) break;
    const qint64 left = static_cast<qint64>(b->length - m_nFrontDone);
    const qint64 n = m_pFeeder->io->write(reinterpret_cast<const char*>(b->data + m_nFrontDone), std::min(room, left));
    if (n <= 0) break;
    m_nFrontDone += static_cast<size_t>(n);
    // A short write means the sink is full for now; the next tick goes on from m_nFrontDone. With
    // 8000 bytes free, a 16000-byte buffer stops here at 8000 and stays at the front.
    if (m_nFrontDone < b->length) break;
    m_queue.pop_front();
    m_nFrontDone = 0;
    b->queued = false;
    if (m_pDone) m_pDone->Set();
  }
}

void CQtAudioOutput::Pause() {
  if (!m_pFeeder) return;
  // Returns once the sink is suspended. A blocking queued call deadlocks when made from the
  // receiver's own thread, so Pause and Restart must not be called there.
  QMetaObject::invokeMethod(
      m_pFeeder,
      [this] {
        m_pFeeder->paused = true;
        if (m_pFeeder->sink) m_pFeeder->sink->suspend();
      },
      Qt::BlockingQueuedConnection);
}

void CQtAudioOutput::Restart() {
  if (!m_pFeeder) return;
  QMetaObject::invokeMethod(
      m_pFeeder,
      [this] {
        m_pFeeder->paused = false;
        if (m_pFeeder->sink) m_pFeeder->sink->resume();
      },
      Qt::BlockingQueuedConnection);
}

void CQtAudioOutput::Reset() {
  std::lock_guard<std::mutex> g(m_lock);
  for (WaveBuffer* b : m_queue) {
    b->queued = false;
    if (m_pDone) m_pDone->Set();
  }
  m_queue.clear();
  // The next front buffer must start at its first byte.
  m_nFrontDone = 0;
}

void CQtAudioOutput::StopThread() {
  // Lets Close run on an output that was never opened or whose Open failed.
  if (!m_thread) return;
  QMetaObject::invokeMethod(
      m_pFeeder, [this] { m_pFeeder->Stop(); }, Qt::BlockingQueuedConnection);
  m_thread->quit();
  m_thread->wait();
  // The thread has ended and the feeder has no children left.
  delete m_pFeeder;
  m_pFeeder = nullptr;
  m_thread.reset();
}

void CQtAudioOutput::Close() {
  // Reset comes first because it signals through m_pDone, which is cleared below.
  Reset();
  StopThread();
  std::lock_guard<std::mutex> g(m_lock);
  m_bOpen = false;
  m_pDone = nullptr;
}

}  // namespace plat
