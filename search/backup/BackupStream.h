// The stream of a remote backup as the server sends it on the data channel,
// little-endian, no padding:
//
//   u32 count, then count entries of { u32 size, 4-byte tag, payload }
//
// where the payload (size bytes) follows only when the tag is not "dddd".
// ReadBackupStream reads it from a byte source into a sink: every header
// field is read whole, no count or size allocates anything, and a payload
// that ends before size bytes fails inside it (the sink discards the file).
// Each read asks for as much as the buffer has room for and takes what the
// source holds, so one read may carry the end of a payload, the next
// headers and the start of the next payload; payload goes to the sink
// straight from the buffer. Inside a payload a read asks no further than
// the next 64 KB boundary of the entry's file, so the file is written in
// aligned pieces.
#pragma once
#include <cstddef>
#include <cstdint>

namespace backup {

constexpr size_t kChunk = 64 * 1024;  // the read buffer: no read asks for more
constexpr char kNoPayloadTag[4] = {'d', 'd', 'd', 'd'};

class IByteSource {
 public:
  virtual ~IByteSource() = default;
  // Up to n bytes into buf: > 0 received, 0 the peer closed, < 0 failed
  // (an error or the time-out).
  virtual long Receive(void* buf, size_t n) = 0;
};

// Where the entries go. Every call comes from the reading thread.
class IBackupSink {
 public:
  virtual ~IBackupSink() = default;
  virtual void OnCount(uint32_t /*count*/) {}
  // Entry index (1-based) begins: its size is known, the tag not yet.
  virtual void OnEntryStart(uint32_t /*index*/, uint32_t /*size*/) {}
  // The payload's file: false when it cannot be made (no file is left).
  virtual bool OpenEntry(uint32_t index, uint32_t size) = 0;
  virtual bool WriteEntry(const uint8_t* data, size_t n) = 0;
  // The payload is complete; false when the file cannot be finished.
  virtual bool CloseEntry() = 0;
  // The payload is incomplete: the open file is closed and deleted.
  virtual void DiscardEntry() = 0;
  // Percent of the current payload, called when it changes (100 for size 0).
  virtual void OnProgress(int /*percent*/) {}
  virtual void OnEntryDone(uint32_t /*index*/) {}
  // Tested before each entry and each piece of payload: true ends the transfer.
  virtual bool Stopped() { return false; }
};

enum class StreamEnd {
  kComplete,      // every entry received
  kNoCount,       // the count did not arrive whole
  kCutInHeader,   // a size or tag did not arrive whole (between payloads)
  kCutInPayload,  // the source closed or failed inside a payload
  kStopped,       // the sink asked to stop
  kSinkFailed,    // a file could not be made or written
};

struct StreamResult {
  StreamEnd end = StreamEnd::kComplete;
  uint32_t count = 0;      // announced entries (0 before the count arrived)
  uint32_t done = 0;       // entries received whole
  bool inPayload = false;  // ended with the current entry's file incomplete (discarded)
};

// buffer holds kChunk bytes, allocated once by the caller.
StreamResult ReadBackupStream(IByteSource& source, IBackupSink& sink, uint8_t* buffer);

// The percent of a payload done, truncated; 100 for an empty payload.
int PercentDone(uint64_t received, uint64_t size);

}  // namespace backup
