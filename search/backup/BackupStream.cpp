#include "search/backup/BackupStream.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteIO.h"

namespace backup {

bool ReceiveWhole(IByteSource& source, void* buf, size_t n) {
  auto* p = static_cast<uint8_t*>(buf);
  size_t got = 0;
  while (got < n) {
    const long r = source.Receive(p + got, n - got);
    if (r <= 0) return false;
    got += static_cast<size_t>(std::min<unsigned long>(static_cast<unsigned long>(r), n - got));
  }
  return true;
}

int PercentDone(uint64_t received, uint64_t size) {
  if (size == 0) return 100;
  if (received >= size) return 100;
  return static_cast<int>(received * 100 / size);
}

StreamResult ReadBackupStream(IByteSource& source, IBackupSink& sink, uint8_t* buffer) {
  StreamResult res;
  uint8_t word[4];
  if (!ReceiveWhole(source, word, 4)) {
    res.end = StreamEnd::kNoCount;
    return res;
  }
  res.count = plat::GetU32(word);
  sink.OnCount(res.count);
  for (uint32_t i = 1; i <= res.count && i != 0; ++i) {
    if (sink.Stopped()) {
      res.end = StreamEnd::kStopped;
      return res;
    }
    if (!ReceiveWhole(source, word, 4)) {
      res.end = StreamEnd::kCutInHeader;
      return res;
    }
    const uint32_t size = plat::GetU32(word);
    sink.OnEntryStart(i, size);
    uint8_t tag[4];
    if (!ReceiveWhole(source, tag, 4)) {
      res.end = StreamEnd::kCutInHeader;
      return res;
    }
    if (std::memcmp(tag, kNoPayloadTag, 4) != 0) {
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
        const size_t want = static_cast<size_t>(std::min<uint64_t>(size - received, kChunk));
        const long n = source.Receive(buffer, want);
        if (n <= 0) return fail(StreamEnd::kCutInPayload);
        const size_t got = std::min(static_cast<size_t>(n), want);
        if (!sink.WriteEntry(buffer, got)) return fail(StreamEnd::kSinkFailed);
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
