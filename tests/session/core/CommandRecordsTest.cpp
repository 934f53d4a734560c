/*
 * Checks byte for byte what CDvrClientApp sends for its commands. RecordingFactory makes the app's
 * session a RecordingSession, so a call on the app ends as stored bytes that a test takes out and
 * compares. A record begins with its code and a second byte, which is 0 in these tests except for
 * the search login mark; wider numbers follow low byte first. The remaining tests cover requests
 * that must send nothing, the burst of sixteen camera maps, and an app whose session could not be
 * created.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FakeSession.h"
#include "session/DvrClientApp.h"
#include "session/FrameLink.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Expected record: listed bytes at the start, zeros up to the length.
Bytes Rec(size_t length, std::initializer_list<int> head) {
  // Only the leading bytes need listing: Rec(10, {81}) is 81 and nine zeros. The list must not be
  // longer than length, since the writes are not checked against it.
  Bytes b(length, 0);
  size_t i = 0;
  for (int v : head) b[i++] = static_cast<uint8_t>(v);
  return b;
}

// Has no window and just counts how often the app tells the frame to wait for a record map.
class FrameSpy : public IFrameLink {
 public:
  plat::HWND MainHwnd() const override { return 0; }
  void SetWaitingForRecordMap() override { ++waits; }
  int waits = 0;
};

class CommandRecords : public ::testing::Test {
 protected:
  void SetUp() override { app.CreateSession(); }
  Bytes One(const std::function<void(CDvrClientApp&)>& send) {
    // Throws away what earlier calls left, so that the count below belongs to this sender alone.
    factory.latest->Take();
    send(app);
    auto sent = factory.latest->Take();
    EXPECT_EQ(sent.size(), 1u);
    // The failed expectation above does not stop the test, so an empty list must not be indexed.
    return sent.empty() ? Bytes() : sent[0];
  }
  // Declared before app, so the factory is installed before SetUp creates the session and is
  // removed only after the app is gone.
  RecordingFactory factory;
  CDvrClientApp app;
};

TEST_F(CommandRecords, EveryRecordByteExact) {
  // Only year, month, day and hour are set. The range record carries each time as eight 16-bit
  // words, and the day of week, third among them, is expected as 0. The year 2026 is 0x07EA and
  // goes out as EA 07.
  SYSTEMTIME from;
  from.wYear = 2026;
  from.wMonth = 12;
  from.wDay = 17;
  from.wHour = 8;
  SYSTEMTIME to = from;
  to.wHour = 9;
  const uint8_t data[3] = {'a', 'b', 'c'};
  // Some wanted bytes differ from the arguments. A first argument of 1 turns search word 99 into
  // 199. Camera 3 becomes the mask 1 << 3 = 8, while 0xFFFF becomes the top bit alone, sent as 00
  // 00 00 80. MPEG-4 live channel 9 is bit 9, sent as 00 02, and -1 leaves the mask empty. With
  // its last argument 0, the GOP request sends speed 1 instead of the 4 passed in.
  struct Case {
    const char* name;
    std::function<void(CDvrClientApp&)> send;
    Bytes want;
  } cases[] = {
      {"session start", [](CDvrClientApp& a) { a.SendSessionStart(); }, Rec(4, {1, 0, 1, 0})},
      {"config file 18", [](CDvrClientApp& a) { a.RequestConfigFile(18); }, Rec(4, {2, 0, 18, 0})},
      {"grade 0", [](CDvrClientApp& a) { a.RequestUserGrade(0); }, Rec(4, {3, 0, 0, 0})},
      {"grade F002", [](CDvrClientApp& a) { a.RequestUserGrade(0xF002); }, Rec(4, {3, 0, 0x02, 0xF0})},
      {"audio select", [](CDvrClientApp& a) { a.SendAudioSelect(5, 1); }, Rec(4, {11, 0, 5, 1})},
      {"audio stop", [](CDvrClientApp& a) { a.SendAudioStop(7); }, Rec(3, {12, 0, 7})},
      {"search open", [](CDvrClientApp& a) { a.OpenSearch(0, 99); }, Rec(4, {20, 0, 99, 0})},
      {"search open word 199", [](CDvrClientApp& a) { a.OpenSearch(1, 99); }, Rec(4, {20, 0, 199, 0})},
      {"month map", [](CDvrClientApp& a) { a.RequestMonthMap(0, 99, 0x1234, 2026, 12); },
       Rec(22, {21, 0, 99, 0, 0x34, 0x12, 0xEA, 0x07, 12, 0})},
      {"day map camera FFFF", [](CDvrClientApp& a) { a.RequestDayMap(0, 99, 16, 0xFFFF, 2026, 12, 17); },
       Rec(26, {22, 0, 99, 0, 16, 0, 0, 0, 0, 0x80, 0xEA, 0x07, 12, 0, 0, 0, 17, 0})},
      {"day map camera 3", [](CDvrClientApp& a) { a.RequestDayMap(0, 99, 16, 3, 2026, 1, 2); },
       Rec(26, {22, 0, 99, 0, 16, 0, 8, 0, 0, 0, 0xEA, 0x07, 1, 0, 0, 0, 2, 0})},
      {"search cancel 65535", [](CDvrClientApp& a) { a.SendSearchCancel(0, 99, 17, 65535, 2026, 12, 17); },
       Rec(26, {32, 0, 99, 0, 17, 0, 0, 0, 0, 0x80, 0xEA, 0x07, 12, 0, 0, 0, 17, 0})},
      {"search open kw", [](CDvrClientApp& a) { a.OpenSearchKW(0, 99, 99); }, Rec(6, {33, 0, 99, 0, 99, 0})},
      {"mp4 gop flag 0 ignores speed", [](CDvrClientApp& a) { a.RequestMp4Gop(0, 99, 16, 2, 5, 4, 0); },
       Rec(11, {35, 0, 99, 0, 16, 0, 5, 0, 0, 2, 1})},
      {"mp4 gop flag 1 sends speed", [](CDvrClientApp& a) { a.RequestMp4Gop(0, 99, 16, 1, 5, 4, 1); },
       Rec(11, {35, 0, 99, 0, 16, 0, 5, 0, 1, 1, 4})},
      {"ptz", [](CDvrClientApp& a) { a.SendPtzCommand(3, 9, 4, 1); }, Rec(6, {40, 0, 3, 9, 4, 1})},
      {"ptz exit", [](CDvrClientApp& a) { a.SendPtzExit(3); }, Rec(3, {41, 0, 3})},
      {"live color", [](CDvrClientApp& a) { a.SendLiveColor(2, 4, 0x01020304); },
       Rec(11, {50, 0, 2, 4, 0, 0, 0, 4, 3, 2, 1})},
      {"config data", [&](CDvrClientApp& a) { a.SendConfigData(7, 0x0102, 3, data); },
       Rec(12, {54, 0, 7, 2, 1, 3, 0, 0, 0, 'a', 'b', 'c'})},
      {"backup info", [](CDvrClientApp& a) { a.RequestBackupInfo(); }, Rec(2, {60, 0})},
      {"backup range", [&](CDvrClientApp& a) { a.SendBackupRange(from, to); },
       Rec(34, {61, 0, 0xEA, 0x07, 12, 0, 0, 0, 17, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0xEA, 0x07, 12, 0, 0, 0, 17, 0, 9, 0})},
      {"backup start", [](CDvrClientApp& a) { a.SendBackupStart(); }, Rec(2, {62, 0})},
      {"backup cancel", [](CDvrClientApp& a) { a.SendBackupCancel(); }, Rec(2, {63, 0})},
      {"mp4 live request", [](CDvrClientApp& a) { a.RequestMp4Live(9); }, Rec(3, {80, 0, 9})},
      {"mp4 live select 9", [](CDvrClientApp& a) { a.SelectMp4LiveChannel(9); },
       Rec(10, {81, 0, 0, 2, 0, 0, 0, 0, 0, 0})},
      {"mp4 live select -1 stops", [](CDvrClientApp& a) { a.SelectMp4LiveChannel(-1); }, Rec(10, {81})},
  };
  // The cases share one app and run in order; the name tells which one failed.
  for (const Case& c : cases) EXPECT_EQ(One(c.send), c.want) << c.name;
  // The session keeps the flags of its latest send only, so this speaks for the last case.
  EXPECT_EQ(factory.latest->lastFlags, plat::dp::DPNSEND_GUARANTEED);
}

TEST_F(CommandRecords, CameraDayMapsSendSixteenInOrderAndWait) {
  FrameSpy frame;
  app.Links().SetFrameLink(&frame);
  // A leftover count of 9 makes the reset to 0 visible below.
  app.Search().SetCameraDayMapReplies(9);
  app.RequestCameraDayMaps(0, 99, 16, 0, 2026, 12, 17);
  auto sent = factory.latest->Take();
  ASSERT_EQ(sent.size(), 16u);
  // The records differ only in byte 6, the camera number, which must rise from 0 to 15.
  for (int c = 0; c < 16; ++c)
    EXPECT_EQ(sent[c], Rec(26, {34, 0, 99, 0, 16, 0, c, 0, 0xEA, 0x07, 12, 0, 0, 0, 17, 0})) << c;
  EXPECT_EQ(app.Search().CameraDayMapReplies(), 0);
  // Sixteen records, but one wait for the whole burst.
  EXPECT_EQ(frame.waits, 1);
  app.RequestDayMap(0, 99, 16, 0xFFFF, 2026, 12, 17);
  EXPECT_EQ(frame.waits, 2);
  // The frame is a local that goes away before the app does, so the link is cut first.
  app.Links().SetFrameLink(nullptr);
}

TEST_F(CommandRecords, GradeFilterAndSearchOnlyLoginMark) {
  // 3 and 0xF003 lie just above the valid grades 2 and 0xF002. 0x10000 would pass for grade 0 if
  // it were cut to 16 bits before the check.
  for (uint32_t bad : {3u, 0xF003u, 0x10000u, 0xFFFFFFFFu}) app.RequestUserGrade(bad);
  EXPECT_TRUE(factory.latest->Take().empty());
  // The mark travels as the second byte of the next grade request and is cleared by it, so of the
  // two requests below only the first carries a 1.
  app.Server().MarkSearchUserLogin();
  app.RequestUserGrade(1);
  app.RequestUserGrade(2);
  auto sent = factory.latest->Take();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], Rec(4, {3, 1, 1, 0})) << "the mark rides on the next request";
  EXPECT_EQ(sent[1], Rec(4, {3, 0, 2, 0})) << "and only once";
  EXPECT_EQ(app.Server().SearchUserLoginMarked(), 0);
}

TEST_F(CommandRecords, AlarmOutputOffOnlyForUserZero) {
  // With user 1 current the call must leave the session untouched; the same call goes out once the
  // user is 0.
  app.Server().SetCurrentUser(1);
  app.SendAlarmOutputOff(3, 0);
  EXPECT_TRUE(factory.latest->Take().empty());
  app.Server().SetCurrentUser(0);
  EXPECT_EQ(One([](CDvrClientApp& a) { a.SendAlarmOutputOff(3, 0); }), Rec(7, {51, 0, 3, 0, 0, 0, 0}));
}

TEST_F(CommandRecords, ConfigDataLimit) {
  // One byte over the limit. The same buffer serves the accepted send below, which passes a length
  // of 102400 and adds nine bytes of header.
  std::vector<uint8_t> big(102401, 0x55);
  app.SendConfigData(0, 0, static_cast<uint32_t>(big.size()), big.data());
  EXPECT_TRUE(factory.latest->Take().empty()) << "more than 102,400 bytes is refused";
  Bytes rec = One([&](CDvrClientApp& a) { a.SendConfigData(0, 0, 102400, big.data()); });
  EXPECT_EQ(rec.size(), 9u + 102400u);
}

TEST(CommandRecordsNoSession, SendersDoNothingWithoutSessionObject) {
  // An empty pointer is how a factory reports failure: CreateSession then returns a failing result
  // and the app is left without a session.
  CDvrClientApp::SetSessionFactory([] { return plat::dp::ClientPtr(); });  // creation fails
  CDvrClientApp app;
  EXPECT_TRUE(FAILED(app.CreateSession()));
  EXPECT_EQ(app.Session(), nullptr);
  app.SendSessionStart();  // must not crash
  app.RequestLiveVideo(0);
  app.SendQueuedRequest();
  // The factory is shared by all apps in the process, so the failing one must not stay behind for
  // later tests.
  CDvrClientApp::SetSessionFactory(nullptr);
}

}  // namespace
