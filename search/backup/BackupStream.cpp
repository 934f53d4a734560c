#include "search/backup/BackupStream.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteIO.h"

namespace backup {

int PercentDone(uint64_t received, uint64_t size) {
  if (size == 0) return 100;
  if (received >= size) return 100;
  return static_cast<int>(received * 100 / size);
}

namespace {

// The caller's buffer as a window on the stream: [m_nPos, m_nEnd) holds the
// bytes received and not used yet. A read takes whatever the source gives,
// up to the room left, so headers and small payloads come out of one read.
class StreamWindow {
 public:
  StreamWindow(IByteSource& source, uint8_t* buffer) : m_source(source), m_pBuf(buffer) {}

  size_t Held() const { return m_nEnd - m_nPos; }
  const uint8_t* Data() const { return m_pBuf + m_nPos; }
  void Take(size_t n) { m_nPos += n; }

  // One read into the room left (the whole buffer once all is used), at
  // most `most` bytes; false when the source closes or fails.
  bool Fill(size_t most = kChunk) {
    if (m_nPos == m_nEnd) m_nPos = m_nEnd = 0;
    const size_t room = std::min(most, kChunk - m_nEnd);
    const long r = m_source.Receive(m_pBuf + m_nEnd, room);
    if (r <= 0) return false;
    m_nEnd += std::min(static_cast<size_t>(r), room);
    return true;
  }
  // At least n (at most kChunk) bytes held; false when the source closes or
  // fails first.
  bool Hold(size_t n) {
    while (Held() < n) {
      if (m_nPos > 0) {
        std::memmove(m_pBuf, m_pBuf + m_nPos, Held());
        m_nEnd -= m_nPos;
        m_nPos = 0;
      }
      if (!Fill()) return false;
    }
    return true;
  }
  uint32_t TakeU32() {
    const uint32_t v = plat::GetU32(Data());
    Take(4);
    return v;
  }

 private:
  IByteSource& m_source;
  uint8_t* m_pBuf;
  size_t m_nPos = 0, m_nEnd = 0;
};

}  // namespace

StreamResult ReadBackupStream(IByteSource& source, IBackupSink& sink, uint8_t* buffer) {
  StreamResult res;
  StreamWindow in(source, buffer);
  if (!in.Hold(4)) {
    res.end = StreamEnd::kNoCount;
    return res;
  }
  res.count = in.TakeU32();
  sink.OnCount(res.count);
  for (uint32_t i = 1; i <= res.count && i != 0; ++i) {
    if (sink.Stopped()) {
      res.end = StreamEnd::kStopped;
      return res;
    }
    if (!in.Hold(4)) {
      res.end = StreamEnd::kCutInHeader;
      return res;
    }
    const uint32_t size = in.TakeU32();
    sink.OnEntryStart(i, size);
    if (!in.Hold(4)) {
      res.end = StreamEnd::kCutInHeader;
      return res;
    }
    const bool payload = std::memcmp(in.Data(), kNoPayloadTag, 4) != 0;
    in.Take(4);
    if (payload) {
      if (!sink.OpenEntry(i, size)) {
        res.end = StreamEnd::kSinkFailed;
        return res;
      }
      uint64_t received = 0;
      int shown = -1;
      auto fail = [&](StreamEnd end) {
        sink.DiscardEntry();
        res.end = end;
        res.inPayload = true;
        return res;
      };
      if (size == 0) {
        sink.OnProgress(100);
        shown = 100;
      }
      while (received < size) {
        if (sink.Stopped()) return fail(StreamEnd::kStopped);
        // A payload read stops at the next 64 KB of the entry's file, so
        // that after the read that began it the file is written in whole,
        // aligned 64 KB pieces (writes across page boundaries cost more).
        if (in.Held() == 0 && !in.Fill(kChunk - static_cast<size_t>(received % kChunk)))
          return fail(StreamEnd::kCutInPayload);
        const size_t got = static_cast<size_t>(std::min<uint64_t>(in.Held(), size - received));
        if (!sink.WriteEntry(in.Data(), got)) return fail(StreamEnd::kSinkFailed);
        in.Take(got);
        received += got;
        const int percent = PercentDone(received, size);
        if (percent != shown) {
          shown = percent;
          sink.OnProgress(percent);
        }
      }
      if (!sink.CloseEntry()) return fail(StreamEnd::kSinkFailed);
    }
    ++res.done;
    sink.OnEntryDone(i);
  }
  res.end = StreamEnd::kComplete;
  return res;
}

}  // namespace backup
