// The debug log. Every line carries its source position. Where the lines go
// is a setting: the environment variable DVR_LOG names a file to append to,
// or "stderr"; unset, a log call writes nothing. A sink set by the program
// (or a test) takes every line instead. Passwords are never logged.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// One line as it leaves the log.
struct LogEntry {
  uint32_t level = 0;
  std::string application;
  std::string location;  // "%d line in %s"
  std::string message;
  std::string extra;
};

struct LogPosition {
  uint32_t level;
  int line;
  const char* file;
  const char* extra;  // may be null
};

// Formats the message (at most 1024 characters) and the location
// ("%d line in %s") and hands the line to the sink.
int DebugLog(const LogPosition& pos, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Sends one line to the sink; returns 1 when it was taken, 0 when no sink.
int SendLogToViewer(uint32_t level, const char* application, const char* location, const char* message,
                    const char* extra);

// Replaces the sink (tests, a log viewer); an empty function restores the
// setting's sink.
void SetDebugLogSink(std::function<void(const LogEntry&)> sink);

// Application name put into every line.
void SetDebugLogApplication(const std::string& name);

#define DVR_LOG(...) ::DebugLog(LogPosition{0, __LINE__, __FILE__, nullptr}, __VA_ARGS__)
