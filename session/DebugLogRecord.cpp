/*
 * Turns a log line into one flat block of bytes at fixed offsets and reads the parts back out of
 * it. Packing clears the block first and then copies each text in, and the getters rely on those
 * zeros to find where a text ends.
 */
#include "session/DebugLogRecord.h"

#include <cstring>

namespace {

// Copies at most len - 1 bytes, so the last byte of the field keeps the zero that Pack put there.
// A null text leaves the field empty.
void PutText(std::array<uint8_t, DebugLogRecord::kSize>& b, size_t off, size_t len, const char* text) {
  if (!text) return;
  size_t n = strnlen(text, len - 1);
  std::memcpy(&b[off], text, n);
}

std::string GetText(const std::array<uint8_t, DebugLogRecord::kSize>& b, size_t off, size_t len) {
  const char* p = reinterpret_cast<const char*>(&b[off]);
  return std::string(p, strnlen(p, len));
}

}  // namespace

void DebugLogRecord::Pack(uint32_t level, const char* application, const char* location, const char* message,
                          const char* extra) {
  bytes.fill(0);
  // Lowest byte first, whatever the machine's own byte order: level 0x0102 is stored as 02 01 00
  // 00, and Level() reassembles it in the same order.
  bytes[0] = static_cast<uint8_t>(level);
  bytes[1] = static_cast<uint8_t>(level >> 8);
  bytes[2] = static_cast<uint8_t>(level >> 16);
  bytes[3] = static_cast<uint8_t>(level >> 24);
  PutText(bytes, kAppOff, kAppLen, application);
  PutText(bytes, kLocationOff, kLocationLen, location);
  PutText(bytes, kMessageOff, kMessageLen, message);
  PutText(bytes, kExtraOff, kExtraLen, extra);
}

DebugLogRecord DebugLogRecord::Of(const LogEntry& entry) {
  DebugLogRecord rec;
  rec.Pack(entry.level, entry.application.c_str(), entry.location.c_str(), entry.message.c_str(), entry.extra.c_str());
  return rec;
}

uint32_t DebugLogRecord::Level() const {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}
std::string DebugLogRecord::Application() const { return GetText(bytes, kAppOff, kAppLen); }
std::string DebugLogRecord::Location() const { return GetText(bytes, kLocationOff, kLocationLen); }
std::string DebugLogRecord::Message() const { return GetText(bytes, kMessageOff, kMessageLen); }
std::string DebugLogRecord::Extra() const { return GetText(bytes, kExtraOff, kExtraLen); }
