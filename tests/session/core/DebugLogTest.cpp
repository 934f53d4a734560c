/*
 * Checks the path of a log message from the DVR_LOG macro or DebugLog to its destination. With a
 * sink set, the entry goes there and is packed into a fixed-size record; otherwise the DVR_LOG
 * environment variable names a file to append to, and with neither nothing is written. Sink and
 * variable are process-wide, so each test removes what it set.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/DebugLog.h"
#include "session/DebugLogRecord.h"
#include "support/TestUtil.h"

namespace {

TEST(DebugLog, RecordLayoutAndTruncation) {
  DebugLogRecord rec;
  std::string longText(5000, 'x');
  rec.Pack(0x01020304u, "DVR Client", "12 line in a.cpp", longText.c_str(), nullptr);
  // Level at 0, program name at 4, location at 1028, message at 2052 and extra text at 4100: 4 +
  // 1024 + 1024 + 2048 + 2048 = 6148.
  EXPECT_EQ(rec.bytes.size(), 6148u);
  EXPECT_EQ(rec.bytes[0], 4);
  EXPECT_EQ(rec.bytes[3], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&rec.bytes[4])), "DVR Client");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&rec.bytes[1028])), "12 line in a.cpp");
  EXPECT_EQ(rec.Message().size(), 2047u) << "cut to the field size - 1";
  EXPECT_EQ(rec.bytes[2052 + 2047], 0);
  EXPECT_EQ(rec.Extra(), "") << "no extra text: an empty field";
  for (size_t i = 4100; i < 6148; ++i) ASSERT_EQ(rec.bytes[i], 0);
}

TEST(DebugLog, FormatsLocationAndGoesToTheSink) {
  std::vector<DebugLogRecord> got;
  SetDebugLogSink([&](const LogEntry& e) { got.push_back(DebugLogRecord::Of(e)); });
  // Holds the number of the next line, so the log call must stay directly below.
  int line = __LINE__ + 1;
  DVR_LOG("Live Video TimeOut Ch:%d - Retry", 7);
  ::DebugLog(LogPosition{2, 99, "dir/file.cpp", "more"}, "%s", std::string(3000, 'y').c_str());
  // The sink refers to the local vector and must not outlive it.
  SetDebugLogSink(nullptr);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].Message(), "Live Video TimeOut Ch:7 - Retry");
  EXPECT_EQ(got[0].Location(), std::to_string(line) + " line in DebugLogTest.cpp");
  EXPECT_EQ(got[1].Level(), 2u);
  EXPECT_EQ(got[1].Location(), "99 line in file.cpp");
  EXPECT_EQ(got[1].Message().size(), 1024u) << "messages are formatted to at most 1024 characters";
  EXPECT_EQ(got[1].Extra(), "more");
}

TEST(DebugLog, NoSinkWritesNothingAndFileSinkAppends) {
  unsetenv("DVR_LOG");
  EXPECT_EQ(DVR_LOG("nothing"), 0);
  testutil::TempDir dir;
  setenv("DVR_LOG", dir.file("log.txt").c_str(), 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 25; ++i) DVR_LOG("thread %d line %d", t, i);
    });
  for (auto& th : threads) th.join();
  unsetenv("DVR_LOG");
  std::string text = testutil::ReadText(dir.file("log.txt"));
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  // Four threads with 25 messages each; a lost or broken line would change the count.
  EXPECT_EQ(lines, 100u);
  EXPECT_NE(text.find("thread 3 line 24"), std::string::npos);
}

}  // namespace
