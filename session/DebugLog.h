// The client's debug log. Every line carries its source position and is packed
// into a fixed 6148-byte record. Where the record goes is a setting: the
// environment variable DVR_LOG names a file to append to, or "stderr"; unset,
// a log call writes nothing. Passwords are never logged.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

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
  uint32_t Level() const;
  std::string Application() const;
  std::string Location() const;
  std::string Message() const;
  std::string Extra() const;
};

struct LogPosition {
  uint32_t level;
  int line;
  const char* file;
  const char* extra;  // may be null
};

// Formats the message (at most 1024 characters) and the location
// ("%d line in %s") and hands the record to the viewer sink.
int DebugLog(const LogPosition& pos, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Sends one record to the sink; returns 1 when it was taken, 0 when no sink.
int SendLogToViewer(uint32_t level, const char* application, const char* location, const char* message,
                    const char* extra);

// Replaces the sink (tests); an empty function restores the setting's sink.
void SetDebugLogSink(std::function<void(const DebugLogRecord&)> sink);

// Application name put into every record.
void SetDebugLogApplication(const std::string& name);

#define DVR_LOG(...) ::DebugLog(LogPosition{0, __LINE__, __FILE__, nullptr}, __VA_ARGS__)
