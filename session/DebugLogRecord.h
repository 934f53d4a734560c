// The fixed 6148-byte record in which a log line is handed to an outside log
// viewer: level, application, location, message and extra text, each text
// zero-terminated within its field.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/DebugLog.h"

struct DebugLogRecord {
  static constexpr size_t kSize = 6148;
  static constexpr size_t kLevelOff = 0;
  static constexpr size_t kAppOff = 4, kAppLen = 1024;
  static constexpr size_t kLocationOff = 1028, kLocationLen = 1024;
  static constexpr size_t kMessageOff = 2052, kMessageLen = 2048;
  static constexpr size_t kExtraOff = 4100, kExtraLen = 2048;

  std::array<uint8_t, kSize> bytes{};

  // Zero-fills and fills every field, each text cut to its field's size - 1.
  void Pack(uint32_t level, const char* application, const char* location, const char* message, const char* extra);
  // The record of one log line.
  static DebugLogRecord Of(const LogEntry& entry);
  uint32_t Level() const;
  std::string Application() const;
  std::string Location() const;
  std::string Message() const;
  std::string Extra() const;
};
