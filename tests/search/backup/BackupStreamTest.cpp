// The backup stream read into .ddf files: every entry form, cuts at every
// place, stalls and a failing sink, over an in-memory source.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "search/backup/BackupFolder.h"
#include "search/backup/BackupStream.h"
#include "tests/search/backup/StreamServer.h"
#include "tests/support/TestUtil.h"

namespace fs = std::filesystem;
using backuptest::Entry;
using backuptest::Pattern;
using backuptest::StreamBytes;

namespace {

// Bytes handed out at most maxRead at a time; at cutAt the source closes
// (returns 0) or, with stall, fails as a timed-out socket does.
class MemorySource : public backup::IByteSource {
 public:
  MemorySource(std::vector<uint8_t> data, size_t maxRead, size_t cutAt, bool stall)
      : m_data(std::move(data)), m_nMax(maxRead), m_nCut(cutAt), m_bStall(stall) {}
  long Receive(void* buf, size_t n) override {
    const size_t end = std::min(m_data.size(), m_nCut);
    if (m_nPos >= end) return m_bStall && m_nCut < m_data.size() ? -1 : 0;
    const size_t k = std::min({n, m_nMax, end - m_nPos});
    std::memcpy(buf, m_data.data() + m_nPos, k);
    m_nPos += k;
    reads.push_back(n);
    return static_cast<long>(k);
  }
  std::vector<size_t> reads;  // the size each read asked for

 private:
  std::vector<uint8_t> m_data;
  size_t m_nMax, m_nCut;
  bool m_bStall;
  size_t m_nPos = 0;
};

// The file sink with what the reader told it.
class RecordingSink : public backup::FileBackupSink {
 public:
  using FileBackupSink::FileBackupSink;
  void OnProgress(int p) override { progress.push_back(p); }
  void OnEntryDone(uint32_t i) override { done.push_back(i); }
  std::vector<int> progress;
  std::vector<uint32_t> done;
};

std::vector<std::string> Files(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct Case {
  const char* name;
  std::vector<Entry> entries;
  size_t maxRead = SIZE_MAX;
  std::optional<size_t> cutAt;  // offset in the stream
  bool stall = false;
  backup::StreamEnd end;
  std::vector<std::string> files;  // files left, sorted
  bool inPayload = false;
};

size_t Offset(const std::vector<Entry>& entries, size_t entry, size_t into) {
  size_t off = 4;
  for (size_t i = 0; i < entry; ++i) off += 8 + (entries[i].none ? 0 : entries[i].payload.size());
  return off + into;
}

}  // namespace

TEST(BackupStream, EntriesCutsAndStallsIntoFiles) {
  const std::vector<Entry> three = {{Pattern(5000, 1)}, {Pattern(300, 2)}, {Pattern(9000, 3)}};
  std::vector<Case> cases = {
      {"count 0", {}, SIZE_MAX, {}, false, backup::StreamEnd::kComplete, {}},
      {"dddd second of three",
       {{Pattern(10, 1)}, {{}, true}, {Pattern(20, 3)}},
       SIZE_MAX,
       {},
       false,
       backup::StreamEnd::kComplete,
       {"0001.ddf", "0003.ddf"}},
      {"size 0", {Entry{}}, SIZE_MAX, {}, false, backup::StreamEnd::kComplete, {"0001.ddf"}},
      {"byte by byte", three, 1, {}, false, backup::StreamEnd::kComplete, {"0001.ddf", "0002.ddf", "0003.ddf"}},
      // The second entry's size field lies across the end of the first read.
      {"header across a read",
       {{Pattern(backup::kChunk - 14, 1)}, {Pattern(100, 2)}},
       SIZE_MAX,
       {},
       false,
       backup::StreamEnd::kComplete,
       {"0001.ddf", "0002.ddf"}},
      {"cut inside entry 3",
       three,
       SIZE_MAX,
       Offset(three, 2, 8 + 4000),
       false,
       backup::StreamEnd::kCutInPayload,
       {"0001.ddf", "0002.ddf"},
       true},
      {"cut in the size of entry 3",
       three,
       SIZE_MAX,
       Offset(three, 2, 2),
       false,
       backup::StreamEnd::kCutInHeader,
       {"0001.ddf", "0002.ddf"}},
      {"cut in the tag of entry 2",
       three,
       SIZE_MAX,
       Offset(three, 1, 6),
       false,
       backup::StreamEnd::kCutInHeader,
       {"0001.ddf"}},
      {"stall inside entry 1",
       three,
       SIZE_MAX,
       Offset(three, 0, 8 + 10),
       true,
       backup::StreamEnd::kCutInPayload,
       {},
       true},
      {"cut in the count", three, SIZE_MAX, 3, false, backup::StreamEnd::kNoCount, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::TempDir dir;
    const std::vector<uint8_t> bytes = StreamBytes(c.entries);
    MemorySource src(bytes, c.maxRead, c.cutAt.value_or(SIZE_MAX), c.stall);
    RecordingSink sink(dir.path());
    std::vector<uint8_t> buffer(backup::kChunk);
    const backup::StreamResult r = backup::ReadBackupStream(src, sink, buffer.data());
    EXPECT_EQ(r.end, c.end);
    EXPECT_EQ(r.inPayload, c.inPayload);
    EXPECT_EQ(Files(dir.path()), c.files);
    for (const std::string& f : c.files) {
      const size_t i = static_cast<size_t>(std::stoi(f)) - 1;
      EXPECT_EQ(testutil::ReadBytes(dir.file(f)), c.entries[i].payload) << f;
    }
  }
}

TEST(BackupStream, ReadsFillTheBufferAndProgress) {
  // A read asks for all the room the buffer has and takes what the source
  // holds: headers and small payloads come out of one read. Inside a payload
  // a read asks no further than the next 64 KB of the entry's file, so every
  // write but an entry's first and last ends on a 64 KB boundary of its file.
  class WriteSink : public RecordingSink {
   public:
    using RecordingSink::RecordingSink;
    bool OpenEntry(uint32_t i, uint32_t size) override {
      written = 0;
      return RecordingSink::OpenEntry(i, size);
    }
    bool WriteEntry(const uint8_t* data, size_t n) override {
      written += n;
      ends.push_back(written);
      return RecordingSink::WriteEntry(data, n);
    }
    size_t written = 0;
    std::vector<size_t> ends;  // file offset after each write
  };
  std::vector<Entry> small;
  for (int i = 0; i < 200; ++i) small.push_back(i % 3 == 1 ? Entry{{}, true} : Entry{Pattern(100, 1)});
  const size_t k = backup::kChunk;
  struct {
    const char* name;
    std::vector<Entry> entries;
    std::vector<size_t> reads;  // the sizes asked for
    std::vector<size_t> ends;   // file offsets after the writes
  } cases[] = {
      {"one buffer of payload", {{Pattern(k, 9)}}, {k, 12}, {k - 12, k}},
      {"one byte more", {{Pattern(k + 1, 9)}}, {k, 12, k}, {k - 12, k, k + 1}},
      {"four buffers", {{Pattern(4 * k, 9)}}, {k, 12, k, k, k}, {k - 12, k, 2 * k, 3 * k, 4 * k}},
      {"200 small entries", small, {k}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::TempDir dir;
    MemorySource src(StreamBytes(c.entries), SIZE_MAX, SIZE_MAX, false);
    WriteSink sink(dir.path());
    std::vector<uint8_t> buffer(backup::kChunk);
    ASSERT_EQ(backup::ReadBackupStream(src, sink, buffer.data()).end, backup::StreamEnd::kComplete);
    EXPECT_EQ(src.reads, c.reads);
    if (!c.ends.empty()) {
      EXPECT_EQ(sink.ends, c.ends);
    }
    EXPECT_EQ(sink.progress.back(), 100);
    EXPECT_EQ(sink.done.size(), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) {
      if (c.entries[i].none) continue;
      EXPECT_EQ(testutil::ReadBytes(dir.file(backup::EntryFileName(static_cast<uint32_t>(i + 1)))),
                c.entries[i].payload)
          << i;
    }
  }
  // An empty payload reports 100 %; a large one reports each percent once.
  testutil::TempDir dir;
  MemorySource src(StreamBytes({Entry{}, {Pattern(1000000, 4)}}), 1000, SIZE_MAX, false);
  RecordingSink sink(dir.path());
  std::vector<uint8_t> buffer(backup::kChunk);
  ASSERT_EQ(backup::ReadBackupStream(src, sink, buffer.data()).end, backup::StreamEnd::kComplete);
  ASSERT_EQ(sink.progress.size(), 102u);
  EXPECT_EQ(sink.progress[0], 100);
  for (int p = 0; p <= 100; ++p) EXPECT_EQ(sink.progress[static_cast<size_t>(p) + 1], p);
  EXPECT_EQ(sink.done, (std::vector<uint32_t>{1, 2}));
}

TEST(BackupStream, CountsAndSizesFromTheNetworkAllocateNothing) {
  // A count far beyond the data, and a size far beyond it: both end as a cut,
  // the incomplete file deleted.
  testutil::TempDir dir;
  {
    MemorySource src(StreamBytes({{Pattern(10, 1)}}, 0xFFFFFFFEu), SIZE_MAX, SIZE_MAX, false);
    RecordingSink sink(dir.path());
    std::vector<uint8_t> buffer(backup::kChunk);
    const auto r = backup::ReadBackupStream(src, sink, buffer.data());
    EXPECT_EQ(r.end, backup::StreamEnd::kCutInHeader);
    EXPECT_EQ(r.done, 1u);
  }
  testutil::TempDir dir2;
  std::vector<uint8_t> bytes = StreamBytes({{Pattern(100, 1)}});
  plat::PutU32(bytes.data() + 4, 0xFFFFFF00u);
  MemorySource src(bytes, SIZE_MAX, SIZE_MAX, false);
  RecordingSink sink(dir2.path());
  sink.SetFreeBytesForTest(int64_t{1} << 40);
  std::vector<uint8_t> buffer(backup::kChunk);
  EXPECT_EQ(backup::ReadBackupStream(src, sink, buffer.data()).end, backup::StreamEnd::kCutInPayload);
  EXPECT_TRUE(Files(dir2.path()).empty());
}

TEST(BackupStream, FailingSinkLeavesNoFileAndTouchesNoOldOne) {
  // An entry above the free space fails before its file exists.
  testutil::TempDir dir;
  MemorySource src(StreamBytes({{Pattern(10, 1)}, {Pattern(5000, 2)}}), SIZE_MAX, SIZE_MAX, false);
  RecordingSink sink(dir.path());
  sink.SetFreeBytesForTest(4000);
  std::vector<uint8_t> buffer(backup::kChunk);
  EXPECT_EQ(backup::ReadBackupStream(src, sink, buffer.data()).end, backup::StreamEnd::kSinkFailed);
  EXPECT_EQ(Files(dir.path()), (std::vector<std::string>{"0001.ddf"}));

  // A file of that name exists already: it is kept as it was.
  testutil::TempDir dir2;
  testutil::WriteText(dir2.file("0001.ddf"), "old backup");
  MemorySource src2(StreamBytes({{Pattern(10, 1)}}), SIZE_MAX, SIZE_MAX, false);
  RecordingSink sink2(dir2.path());
  EXPECT_EQ(backup::ReadBackupStream(src2, sink2, buffer.data()).end, backup::StreamEnd::kSinkFailed);
  EXPECT_EQ(testutil::ReadText(dir2.file("0001.ddf")), "old backup");

  // A folder that does not exist.
  MemorySource src3(StreamBytes({{Pattern(10, 1)}}), SIZE_MAX, SIZE_MAX, false);
  RecordingSink sink3(dir.file("missing"));
  EXPECT_EQ(backup::ReadBackupStream(src3, sink3, buffer.data()).end, backup::StreamEnd::kSinkFailed);
}

TEST(BackupStream, StopIsSeenBetweenChunks) {
  testutil::TempDir dir;
  class StoppingSink : public RecordingSink {
   public:
    using RecordingSink::RecordingSink;
    bool Stopped() override { return progress.size() >= 2; }
  } sink(dir.path());
  MemorySource src(StreamBytes({{Pattern(100, 1)}, {Pattern(3 * backup::kChunk, 2)}}), SIZE_MAX, SIZE_MAX, false);
  std::vector<uint8_t> buffer(backup::kChunk);
  const auto r = backup::ReadBackupStream(src, sink, buffer.data());
  EXPECT_EQ(r.end, backup::StreamEnd::kStopped);
  EXPECT_TRUE(r.inPayload);
  EXPECT_EQ(Files(dir.path()), (std::vector<std::string>{"0001.ddf"}));
}
