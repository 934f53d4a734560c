/*
 * Checks the request queue between the callers that ask for video and the pump that sends.
 * RequestLiveVideo and QueuePlaybackRequest put requests in, and SendQueuedRequest takes out one
 * per call, which becomes one record on the RecordingSession. Live requests are held back until
 * the frame asked for earlier has arrived: per channel on a normal link, over all channels on a
 * modem. Nothing arrives by itself here, so tests play the arrival by setting the pacer's state.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "FakeSession.h"
#include "session/DvrClientApp.h"

namespace {

using Bytes = std::vector<uint8_t>;

class Queue : public ::testing::Test {
 protected:
  void SetUp() override { app.CreateSession(); }
  // Runs the pump until the queue is empty; returns what went out.
  std::vector<Bytes> Drain() {
    while (app.QueuedCount() > 0) app.SendQueuedRequest();
    // Records come back in the order sent. The loop above ends only because every call shortens
    // the queue.
    return factory.latest->Take();
  }
  RecordingFactory factory;
  CDvrClientApp app;
};

TEST_F(Queue, OneOutstandingLiveRequestPerChannel) {
  app.Settings().SetLiveScale(2);
  app.Settings().SetLiveQuality(0x1C);  // only the low four bits count
  app.RequestLiveVideo(4);
  app.RequestLiveVideo(4);   // frame not arrived yet: nothing more
  app.RequestLiveVideo(16);  // no such channel
  app.RequestLiveVideo(200);
  auto sent = Drain();
  ASSERT_EQ(sent.size(), 1u);
  // Quality 0x1C is cut to 0xC and shares a byte with the scale: 0xC in the high half and 2 in the
  // low half give 0xC2.
  EXPECT_EQ(sent[0], (Bytes{10, 0xC2, 4}));
  EXPECT_EQ(app.Pacer().PendingLive(4), 1);
  // Without this the next request would be swallowed like the second one above.
  app.Pacer().SetPendingLive(4, 0);  // the frame arrived
  app.RequestLiveVideo(4);
  EXPECT_EQ(Drain().size(), 1u);
}

TEST_F(Queue, Mpeg4LiveChannelIsNotRequested) {
  // This channel already comes as an MPEG-4 stream, so only the request for 7 gets through.
  app.Streams().SetMp4LiveChannel(6);
  app.RequestLiveVideo(6);
  app.RequestLiveVideo(7);
  auto sent = Drain();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][2], 7);
}

TEST_F(Queue, OneSendPerTickInOrder) {
  for (uint8_t c = 0; c < 16; ++c) app.RequestLiveVideo(c);
  EXPECT_EQ(app.QueuedCount(), 16u);
  // Byte 2 of a live record is the channel, so it must equal the tick number.
  for (int tick = 0; tick < 16; ++tick) {
    app.SendQueuedRequest();
    auto sent = factory.latest->Take();
    ASSERT_EQ(sent.size(), 1u) << "exactly one record per tick";
    EXPECT_EQ(sent[0][2], tick);
  }
  app.SendQueuedRequest();  // empty queue: nothing
  EXPECT_TRUE(factory.latest->Take().empty());
}

TEST_F(Queue, ModemRotationServesWantedChannelsFromTheIndex) {
  app.Link().SetModem(1);
  // Serve channel 4 first so the rotation index stands at 5.
  app.RequestLiveVideo(4);
  ASSERT_EQ(Drain().front()[2], 4);
  app.Pacer().SetPendingLive(4, 0);
  // Channels 3 and 7 become wanted while the frame is outstanding.
  app.RequestLiveVideo(3);
  app.RequestLiveVideo(7);
  EXPECT_EQ(app.QueuedCount(), 0u) << "one request outstanding over all channels";
  app.Pacer().SetLiveFrameArrived(true);  // the frame of channel 4 arrived
  app.RequestLiveVideo(4);                // its handler asks again
  // Wanted now are 3, 4 and 7. Searching from 5 finds 7 first and moves the index to 8; the next
  // search passes 15, starts again at 0 and meets 3 before 4.
  auto first = Drain();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0][2], 7) << "search starts at the rotation index 5";
  app.Pacer().SetLiveFrameArrived(true);
  app.RequestLiveVideo(7);
  auto second = Drain();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0][2], 3) << "then wraps around to 3 (4 comes after it)";
}

TEST_F(Queue, PlaybackModesAndServerTypeEight) {
  // Modes 1 and -1 send codes 23 and 24 with the speed as an eleventh byte; 2 and -2 send 26 and
  // 25 without it. Server type 8 gets speed 4 as 3, and an 8 in the second byte of the skip
  // records.
  struct Case {
    uint8_t serverType;
    int mode;
    Bytes want;
  } cases[] = {
      {1, 1, Bytes{23, 0, 99, 0, 16, 0, 0x0F, 0, 0, 0, 4}}, {1, -1, Bytes{24, 0, 99, 0, 16, 0, 0x0F, 0, 0, 0, 4}},
      {1, 2, Bytes{26, 0, 99, 0, 16, 0, 0x0F, 0, 0, 0}},    {1, -2, Bytes{25, 0, 99, 0, 16, 0, 0x0F, 0, 0, 0}},
      {8, 1, Bytes{23, 0, 99, 0, 16, 0, 0x0F, 0, 0, 0, 3}},  // speed one lower, flag stays 0
      {8, 2, Bytes{26, 8, 99, 0, 16, 0, 0x0F, 0, 0, 0}},     // skip carries flag 8
      {8, -2, Bytes{25, 8, 99, 0, 16, 0, 0x0F, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    app.Server().SetType(c.serverType);
    app.QueuePlaybackRequest(0, 99, 16, c.mode, 0x0F, 4, 2026, 12, 17, 8, 30);
    auto sent = Drain();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], c.want) << "type " << int(c.serverType) << " mode " << c.mode;
  }
  // Goto carries the date-time with seconds and milliseconds 0.
  app.Server().SetType(8);
  // Mode 0 is the goto, code 27. The mask 0x8001 is sent as 01 80 00 00, and the time adds 16
  // bytes to the first ten, making 26.
  app.QueuePlaybackRequest(0, 99, 16, 0, 0x8001, 4, 2026, 12, 17, 8, 30);
  auto sent = Drain();
  ASSERT_EQ(sent.size(), 1u);
  Bytes want(26, 0);
  Bytes head{27, 8, 99, 0, 16, 0, 0x01, 0x80, 0, 0, 0xEA, 0x07, 12, 0, 0, 0, 17, 0, 8, 0, 30, 0};
  std::copy(head.begin(), head.end(), want.begin());
  EXPECT_EQ(sent[0], want);
}

TEST_F(Queue, UnknownModeQueuesNothingAndPlaybackClearsStepFlag) {
  // The step flag is set first, so the test can tell a call that was ignored from one that was
  // accepted and cleared it.
  app.Search().SetStep(1);
  app.QueuePlaybackRequest(0, 99, 16, 3, 1, 1, 0, 0, 0, 0, 0);
  EXPECT_EQ(app.QueuedCount(), 0u);
  EXPECT_EQ(app.Search().Step(), 1) << "mode 3 does nothing at all";
  app.QueuePlaybackRequest(0, 99, 16, 1, 1, 1, 0, 0, 0, 0, 0);
  EXPECT_EQ(app.Search().Step(), 0);
}

TEST_F(Queue, PackedRecordLayout) {
  QueuedRequest r;
  r.code = 27;
  r.flag = 8;
  r.channel = 3;
  r.speed = 2;
  r.word = 99;
  r.searchId = 0x1234;
  r.cameraMask = 0x80000001u;
  r.time.wYear = 2026;
  r.time.wMinute = 59;
  auto b = r.Pack();
  Bytes want(28, 0);
  Bytes head{27, 8, 3, 2, 99, 0, 0x34, 0x12, 0x01, 0, 0, 0x80, 0xEA, 0x07};
  std::copy(head.begin(), head.end(), want.begin());
  // The time begins at byte 12, and the minute is its sixth 16-bit word, ten bytes in. With the 16
  // bytes of time the record is 28 long.
  want[12 + 10] = 59;
  EXPECT_EQ(Bytes(b.begin(), b.end()), want);
}

// 800 calls compete for 16 channels. Since no frame arrives, the check for an outstanding request
// and the marking of a new one must act as one step, or a channel would be queued twice.
TEST_F(Queue, ProducersOnManyThreadsNeverExceedOnePerChannel) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([this] {
      for (int i = 0; i < 200; ++i) app.RequestLiveVideo(static_cast<uint8_t>(i % 16));
    });
  for (auto& t : threads) t.join();
  auto sent = Drain();
  int perChannel[16] = {};
  for (auto& rec : sent) ++perChannel[rec[2]];
  for (int c = 0; c < 16; ++c) EXPECT_EQ(perChannel[c], 1) << c;
}

}  // namespace
