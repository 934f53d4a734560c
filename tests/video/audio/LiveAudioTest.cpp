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

std::vector<uint8_t> GsmSecond(int camera) {
  framegen::CToneSource src(framegen::ToneFrequency(camera), 16000);
  std::vector<int16_t> pcm(16000);
  src.Next(pcm.data(), pcm.size());
  framegen::CGsmEncoder enc(16000);
  return enc.Encode(pcm.data(), pcm.size());
}

class LiveAudio : public ::testing::Test {
 protected:
  LiveAudio() : mgr(&requests) {
    SetDebugLogSink([this](const LogEntry& r) {
      std::lock_guard<std::mutex> g(logLock);
      log.push_back(r.message);
    });
    EXPECT_TRUE(mgr.OpenCodec());
    mgr.SetAudioChannel(2);
  }
  ~LiveAudio() override {
    mgr.ClosePlayer();
    SetDebugLogSink(nullptr);
  }
  void Packet(int channel, bool sound, const std::vector<uint8_t>& gsm) {
    mgr.OnPacket(channel, sound, gsm.data(), gsm.size());
  }
  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> g(logLock);
    return log;
  }

  SteppedSink sink;  // before the manager: outlives its player
  FakeRequests requests;
  CAudioMgr mgr;
  std::mutex logLock;
  std::vector<std::string> log;
};

TEST_F(LiveAudio, FirstSecondSoundsAfterTwoSilentSecondsAndIsAskedForOnce) {
  Packet(2, true, GsmSecond(2));
  ASSERT_TRUE(mgr.Player().IsOpen());
  ASSERT_NE(sink.Current(), nullptr);
  EXPECT_EQ(sink.Current()->Queued(), 2u);
  // The player keeps playing silence with no further packets and never asks again.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(sink.Step()) << i;
  EXPECT_EQ(requests.Stops(), std::vector<int>{2});
  const auto played = sink.Played();
  ASSERT_EQ(played.size(), 8u);
  for (size_t i = 0; i < played.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(played[i].size(), 32000u);
    if (i == 2) {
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
  EXPECT_EQ(requests.Stops().size(), 6u);
  const auto played = sink.Played();
  ASSERT_EQ(played.size(), 6u);
  EXPECT_TRUE(tone::Silent(played[0].data(), 32000));
  EXPECT_TRUE(tone::Silent(played[1].data(), 32000));
  for (size_t i = 2; i < played.size(); ++i) EXPECT_GT(tone::Rms(tone::Samples(played[i].data(), 32000)), 3000) << i;
}

TEST_F(LiveAudio, NoChannelStopsTheRefillsAndCloseIsHarmlessTwice) {
  Packet(2, true, GsmSecond(2));
  mgr.SetAudioChannel(-1);
  plat::CNullAudioOutput* out = sink.Current();
  ASSERT_TRUE(out->PlayOne());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(out->Queued(), 1u);
  EXPECT_TRUE(requests.Stops().empty());
  mgr.ClosePlayer();
  EXPECT_FALSE(mgr.Player().IsOpen());
  EXPECT_EQ(sink.Current(), nullptr);  // the output is closed and gone
  mgr.ClosePlayer();
  CWaveOutRPlayer never;
  never.Close();
  never.Close();
}

TEST_F(LiveAudio, FirstPacketWithoutSoundAsksToStopAndStartsNothing) {
  Packet(2, false, std::vector<uint8_t>(3250, 0));
  EXPECT_EQ(requests.Stops(), std::vector<int>{2});
  EXPECT_FALSE(mgr.Player().IsOpen());
  EXPECT_EQ(sink.Created(), 0);
  EXPECT_FALSE(mgr.Ring().Receiving());
}

TEST_F(LiveAudio, ResetOfNoChannelOnlyClearsAndAResetOfAChannelAsksForIt) {
  Packet(2, true, GsmSecond(2));
  mgr.ResetAudioReceive(0xFFFF);
  EXPECT_TRUE(requests.Stops().empty());
  EXPECT_TRUE(mgr.Ring().FirstPacket());
  EXPECT_TRUE(mgr.Ring().Receiving());
  EXPECT_EQ(mgr.Ring().WriteOffset(), 0u);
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
    const size_t lines = Log().size();
    mgr.OnPacket(c.channel, true, c.data, c.size);
    EXPECT_EQ(Log().size(), lines + 1);
    EXPECT_TRUE(mgr.Ring().FirstPacket());
    EXPECT_EQ(mgr.Ring().WriteOffset(), 0u);
    EXPECT_FALSE(mgr.Ring().Receiving());
    EXPECT_FALSE(mgr.Player().IsOpen());
  }
  EXPECT_TRUE(requests.Stops().empty());
}

TEST_F(LiveAudio, RecordsAreReadByTheirLayout) {
  const std::vector<uint8_t> gsm = GsmSecond(2);
  // Too short for its header, another channel, then a record without sound.
  const std::vector<uint8_t> shortRecord(5, SVR_AUDIO_DATA);
  mgr.OnAudioRecord(shortRecord.data(), shortRecord.size());
  const std::vector<uint8_t> other = svr::AudioData(3, true, gsm.data());
  mgr.OnAudioRecord(other.data(), other.size());
  EXPECT_EQ(Log().size(), 2u);
  EXPECT_TRUE(mgr.Ring().FirstPacket());
  const std::vector<uint8_t> silent = svr::AudioData(2, false, nullptr);
  mgr.OnAudioRecord(silent.data(), silent.size());
  EXPECT_EQ(requests.Stops(), std::vector<int>{2});
  const std::vector<uint8_t> sound = svr::AudioData(2, true, gsm.data());
  mgr.OnAudioRecord(sound.data(), sound.size());
  EXPECT_TRUE(mgr.Player().IsOpen());
  EXPECT_GT(tone::Rms(tone::Samples(mgr.Ring().Second(32000).data(), 32000)), 3000);
}

TEST_F(LiveAudio, ASecondTheDecoderCannotFillIsSilenceNotTheSecondBefore) {
  Packet(2, true, GsmSecond(2));
  EXPECT_GT(tone::Rms(tone::Samples(mgr.Ring().Second(32000).data(), 32000)), 3000);
  mgr.Codec().Close();
  Packet(2, true, GsmSecond(2));
  EXPECT_TRUE(tone::Silent(mgr.Ring().Second(64000).data(), 32000));
  EXPECT_EQ(mgr.Ring().WriteOffset(), 96000u);
  EXPECT_FALSE(Log().empty());
}

TEST_F(LiveAudio, WithoutAnOutputTheFirstPacketStillCountsAsPlaying) {
  sink.FailOpens(true);
  Packet(2, true, GsmSecond(2));
  EXPECT_FALSE(mgr.Player().IsOpen());
  EXPECT_TRUE(mgr.Ring().Playing());
  mgr.ClosePlayer();
}

}  // namespace
