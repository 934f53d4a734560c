// The audio manager's packet step and the live player on a stepped null
// sink: what is played when, which requests go to the server, and what is
// dropped.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/DebugLog.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "tests/video/audio/AudioTestSupport.h"
#include "tests/video/audio/ToneMeasure.h"
#include "tools/framegen/TestSound.h"
#include "video/audio/AudioMgr.h"

namespace {

using audiotest::FakeRequests;
using audiotest::SteppedSink;

// One second of the camera's tone as 50 GSM blocks, 3250 bytes, which is the largest packet the
// manager accepts.
std::vector<uint8_t> GsmSecond(int camera) {
  framegen::CToneSource src(framegen::ToneFrequency(camera), 16000);
  std::vector<int16_t> pcm(16000);
  src.Next(pcm.data(), pcm.size());
  framegen::CGsmEncoder enc(16000);
  return enc.Encode(pcm.data(), pcm.size());
}

class LiveAudio : public ::testing::Test {
 protected:
  // Each test starts with the codec open and channel 2 selected, so packets for channel 2 are
  // accepted and others are dropped. The log sink goes in first, so lines logged while the codec
  // opens are kept too.
  LiveAudio() : mgr(&requests) {
    SetDebugLogSink([this](const LogEntry& r) {
      std::lock_guard<std::mutex> g(logLock);
      log.push_back(r.message);
    });
    EXPECT_TRUE(mgr.OpenCodec());
    mgr.SetAudioChannel(2);
  }
  // The log and its lock are declared after the manager and are therefore destroyed before it.
  // Closing the player and then removing the log sink here keeps a late log line from reaching
  // destroyed members.
  ~LiveAudio() override {
    mgr.ClosePlayer();
    SetDebugLogSink(nullptr);
  }
  void Packet(int channel, bool sound, const std::vector<uint8_t>& gsm) {
    mgr.OnPacket(channel, sound, gsm.data(), gsm.size());
  }
  // Returns a copy made under the lock, so a test can look at it while further lines arrive.
  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> g(logLock);
    return log;
  }

  SteppedSink sink;  // before the manager: outlives its player
  // Declared before the manager as well, because the manager is given its address and must not
  // outlive it.
  FakeRequests requests;
  CAudioMgr mgr;
  std::mutex logLock;
  std::vector<std::string> log;
};

TEST_F(LiveAudio, FirstSecondSoundsAfterTwoSilentSecondsAndIsAskedForOnce) {
  Packet(2, true, GsmSecond(2));
  ASSERT_TRUE(mgr.Player().IsOpen());
  ASSERT_NE(sink.Current(), nullptr);
  // Opening queues two buffers of silence before anything is played, so one is still waiting while
  // the player refills the other.
  EXPECT_EQ(sink.Current()->Queued(), 2u);
  // The player keeps playing silence with no further packets and never asks again.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(sink.Step()) << i;
  // SendAudioStop is also the request for the next second. Taking the one received second sends it
  // once; the silent refills send nothing.
  EXPECT_EQ(requests.Stops(), std::vector<int>{2});
  const auto played = sink.Played();
  ASSERT_EQ(played.size(), 8u);
  for (size_t i = 0; i < played.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(played[i].size(), 32000u);
    // Buffers 0 and 1 are the silence queued at opening, so the packet's second is the third to
    // play.
    if (i == 2) {
      // Leaves out the first 3200 bytes, a tenth of a second, in which the codec settles.
      const auto s = tone::Samples(played[i].data() + 3200, 32000 - 3200);
      EXPECT_NEAR(tone::DominantFrequency(s, 16000), framegen::ToneFrequency(2), 20);
    } else {
      EXPECT_TRUE(tone::Silent(played[i].data(), played[i].size()));
    }
  }
}

TEST_F(LiveAudio, EachSecondTakenAsksForTheNextSoASteadyStreamPlaysWithoutGaps) {
  Packet(2, true, GsmSecond(2));
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(sink.Step());
    // The server answers each request with the next second.
    if (requests.Stops().size() == static_cast<size_t>(i + 1)) Packet(2, true, GsmSecond(2));
  }
  // Each step plays one buffer and refills it with a received second, which sends one request. Six
  // steps therefore give six requests, though only four of the seconds taken have been played; the
  // other two are still queued.
  EXPECT_EQ(requests.Stops().size(), 6u);
  const auto played = sink.Played();
  ASSERT_EQ(played.size(), 6u);
  EXPECT_TRUE(tone::Silent(played[0].data(), 32000));
  EXPECT_TRUE(tone::Silent(played[1].data(), 32000));
  for (size_t i = 2; i < played.size(); ++i) EXPECT_GT(tone::Rms(tone::Samples(played[i].data(), 32000)), 3000) << i;
}

TEST_F(LiveAudio, NoChannelStopsTheRefillsAndCloseIsHarmlessTwice) {
  Packet(2, true, GsmSecond(2));
  // -1 means no channel. The player stays open, but it stops refilling the buffers it gets back.
  mgr.SetAudioChannel(-1);
  plat::CNullAudioOutput* out = sink.Current();
  ASSERT_TRUE(out->PlayOne());
  // A refill that must not happen cannot be waited for, so the player gets time in which it could
  // wrongly make one.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Two were queued at opening, one has been played and none came back.
  EXPECT_EQ(out->Queued(), 1u);
  EXPECT_TRUE(requests.Stops().empty());
  mgr.ClosePlayer();
  EXPECT_FALSE(mgr.Player().IsOpen());
  EXPECT_EQ(sink.Current(), nullptr);  // the output is closed and gone
  mgr.ClosePlayer();
  // A player that was never opened must also accept Close, and more than once.
  CWaveOutRPlayer never;
  never.Close();
  never.Close();
}

TEST_F(LiveAudio, FirstPacketWithoutSoundAsksToStopAndStartsNothing) {
  // The size is valid, so it is the sound flag alone that keeps playback from starting.
  Packet(2, false, std::vector<uint8_t>(3250, 0));
  EXPECT_EQ(requests.Stops(), std::vector<int>{2});
  EXPECT_FALSE(mgr.Player().IsOpen());
  EXPECT_EQ(sink.Created(), 0);
  EXPECT_FALSE(mgr.Ring().Receiving());
}

TEST_F(LiveAudio, ResetOfNoChannelOnlyClearsAndAResetOfAChannelAsksForIt) {
  Packet(2, true, GsmSecond(2));
  // 0xFFFF stands for no channel: the ring is emptied and no request goes out. Receiving stays
  // true, as the packet left it.
  mgr.ResetAudioReceive(0xFFFF);
  EXPECT_TRUE(requests.Stops().empty());
  EXPECT_TRUE(mgr.Ring().FirstPacket());
  EXPECT_TRUE(mgr.Ring().Receiving());
  EXPECT_EQ(mgr.Ring().WriteOffset(), 0u);
  // Channel 5 is not the selected one, which shows that the request carries the argument. As a
  // second is now being asked for, Receiving is cleared.
  mgr.ResetAudioReceive(5);
  EXPECT_EQ(requests.Stops(), std::vector<int>{5});
  EXPECT_FALSE(mgr.Ring().Receiving());
}

TEST_F(LiveAudio, PacketsOfAnotherChannelOrOfABadSizeAreDroppedWithTheRingUntouched) {
  const std::vector<uint8_t> gsm = GsmSecond(2);
  std::vector<uint8_t> big(3250 + 65, 0);
  struct Case {
    const char* name;
    int channel;
    const uint8_t* data;
    size_t size;
  } cases[] = {
      {"other channel", 4, gsm.data(), gsm.size()},      {"no channel selected", -1, gsm.data(), gsm.size()},
      {"not whole blocks", 2, gsm.data(), 3249},         {"one byte over", 2, gsm.data(), 66},
      {"more than a second", 2, big.data(), big.size()}, {"empty", 2, gsm.data(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted anew for each case, because every dropped packet must add exactly one line to the
    // log.
    const size_t lines = Log().size();
    mgr.OnPacket(c.channel, true, c.data, c.size);
    EXPECT_EQ(Log().size(), lines + 1);
    // A dropped packet must not use up the first-packet state, or the next good one would not
    // start the player.
    EXPECT_TRUE(mgr.Ring().FirstPacket());
    EXPECT_EQ(mgr.Ring().WriteOffset(), 0u);
    EXPECT_FALSE(mgr.Ring().Receiving());
    EXPECT_FALSE(mgr.Player().IsOpen());
  }
  EXPECT_TRUE(requests.Stops().empty());
}

// A record is the selected channel's packet: its sound flag at byte 3 and
// its second at bytes 8 to 3257, whatever byte 2 holds and however long the
// record is beyond 3258 bytes. A shorter record, or one while no channel is
// selected, is dropped with a log line.
TEST_F(LiveAudio, RecordsAreReadByTheirLayout) {
  const std::vector<uint8_t> gsm = GsmSecond(2);
  auto record = [&](uint8_t byte2, bool sound, size_t extra) {
    std::vector<uint8_t> r = svr::AudioData(byte2, sound, sound ? gsm.data() : nullptr);
    // The added bytes follow the sound, so a reader that goes by the layout ignores them.
    r.resize(r.size() + extra, 0x5A);
    return r;
  };
  const std::vector<uint8_t> full = record(2, true, 0);
  // 3257 bytes, so the last byte of the second is missing.
  const std::vector<uint8_t> oneShort(full.begin(), full.end() - 1);
  struct Case {
    const char* name;
    int selected;
    std::vector<uint8_t> rec;
    bool kept;
  } cases[] = {
      {"byte 2 the selected channel", 2, record(2, true, 0), true},
      {"byte 2 another channel", 2, record(3, true, 0), true},
      {"byte 2 beyond the channels", 2, record(200, true, 0), true},
      {"longer than 3258 bytes", 2, record(2, true, 100), true},
      {"one byte short", 2, oneShort, false},
      {"header only", 2, std::vector<uint8_t>(8, SVR_AUDIO_DATA), false},
      {"no channel selected", -1, record(2, true, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the case before: with the player closed and the ring emptied, the next record counts
    // as a first packet again. Resetting with 0xFFFF sends no request, which the check after the
    // loop relies on.
    mgr.ClosePlayer();
    mgr.ResetAudioReceive(0xFFFF);
    mgr.SetAudioChannel(c.selected);
    const size_t lines = Log().size();
    mgr.OnAudioRecord(c.rec.data(), c.rec.size());
    EXPECT_EQ(mgr.Ring().Playing(), c.kept);
    EXPECT_EQ(mgr.Player().IsOpen(), c.kept);
    if (c.kept) {
      // The second after the leading second of silence is the camera's tone.
      EXPECT_GT(tone::Rms(tone::Samples(mgr.Ring().Second(32000).data(), 32000)), 3000);
    } else {
      EXPECT_EQ(Log().size(), lines + 1);
      EXPECT_EQ(mgr.Ring().WriteOffset(), 0u);
    }
  }
  // The sink was never stepped, so no second was taken from the ring and none was asked for.
  EXPECT_TRUE(requests.Stops().empty());
  // A first record without sound asks the selected channel for the next.
  mgr.ClosePlayer();
  mgr.ResetAudioReceive(0xFFFF);
  // The last case left no channel selected, and the record would be dropped without one.
  mgr.SetAudioChannel(2);
  // Byte 2 says 7, yet the request below must name the selected channel 2.
  const std::vector<uint8_t> silent = record(7, false, 0);
  mgr.OnAudioRecord(silent.data(), silent.size());
  EXPECT_EQ(requests.Stops(), std::vector<int>{2});
  EXPECT_FALSE(mgr.Player().IsOpen());
}

TEST_F(LiveAudio, ASecondTheDecoderCannotFillIsSilenceNotTheSecondBefore) {
  Packet(2, true, GsmSecond(2));
  EXPECT_GT(tone::Rms(tone::Samples(mgr.Ring().Second(32000).data(), 32000)), 3000);
  // Closing the codec under the manager makes the next decode fail although the packet itself is
  // valid.
  mgr.Codec().Close();
  Packet(2, true, GsmSecond(2));
  // The first packet put silence at 0 and its tone at 32000, so the second one is stored at 64000.
  EXPECT_TRUE(tone::Silent(mgr.Ring().Second(64000).data(), 32000));
  // The failed second still moves the write offset on by 32000, so it takes up its place in the
  // stream as silence.
  EXPECT_EQ(mgr.Ring().WriteOffset(), 96000u);
  EXPECT_FALSE(Log().empty());
}

TEST_F(LiveAudio, WithoutAnOutputTheFirstPacketStillCountsAsPlaying) {
  // From here on the factory hands out an output whose Open fails, as on a machine without a sound
  // device.
  sink.FailOpens(true);
  Packet(2, true, GsmSecond(2));
  EXPECT_FALSE(mgr.Player().IsOpen());
  // The ring's state does not depend on whether the player could open.
  EXPECT_TRUE(mgr.Ring().Playing());
  mgr.ClosePlayer();
}

}  // namespace
