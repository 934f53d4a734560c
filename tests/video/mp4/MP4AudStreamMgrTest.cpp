// The MPEG-4 sound ring: records from groups, the live and search lateness
// rules, the wrap, and silence after a reset.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/video/mp4/Mp4Fakes.h"
#include "tools/framegen/TestSound.h"
#include "video/mp4/MP4AudStreamMgr.h"

namespace {

using namespace mp4test;

constexpr int kRec = CMP4AudStreamMgr::kRecordSize;

class AudioRing : public ::testing::Test {
 protected:
  AudioRing() {
    ring.SetClocks([this] { return liveClock; }, [this] { return searchClock; });
    EXPECT_TRUE(ring.Init(true));
    framegen::CToneSource tone(700, 8000);
    std::vector<int16_t> pcm(8 * framegen::CImaAdpcmEncoder::kBlockSamples);
    tone.Next(pcm.data(), pcm.size());
    framegen::CImaAdpcmEncoder enc;
    adpcm = enc.Encode(pcm.data(), pcm.size());
  }
  // count audio records of consecutive seconds from first, with a video frame between.
  void Put(int count, uint64_t first, bool live, uint32_t base = 0) {
    framegen::Mp4GroupWriter w(base);
    for (int i = 0; i < count; ++i) {
      mp4::MP4FrameDesc d = VideoAt((first + static_cast<uint64_t>(i)) * 1000);
      w.AddVideo(d, std::vector<uint8_t>(20, 1));
      w.AddAudio(d, adpcm);
    }
    const framegen::Mp4Group g = w.Take();
    GOPSlot s;
    s.frameCount = g.frameCount;
    s.desc = g.desc;
    s.data = g.data;
    s.dataSize = static_cast<uint32_t>(g.data.size());
    ring.PutGOPAudio(s, live);
  }
  bool Pull() {
    int has = 0;
    DWORD length = 0;
    ring.GetNextPCM(&has, &length);
    if (has) {
      EXPECT_EQ(length, CImaAdpcmDecoder::kRecordPcmBytes);
    }
    return has != 0;
  }

  CMP4AudStreamMgr ring;
  int64_t liveClock = 0, searchClock = 0;
  std::vector<uint8_t> adpcm;
};

struct LiveCase {
  const char* name;
  int buffered;
  int lateSeconds;
  int readAfter;  // records
};

class LiveLateness : public AudioRing, public ::testing::WithParamInterface<LiveCase> {};

TEST_P(LiveLateness, DropsThreeRecordsOnlyWithFiveBufferedAndTwoSecondsLate) {
  const LiveCase c = GetParam();
  Put(c.buffered, 1000, true);
  liveClock = (1000 + c.lateSeconds) * 1000LL + 999;
  EXPECT_TRUE(Pull());
  EXPECT_EQ(ring.ReadOffset(), c.readAfter * kRec);
}

INSTANTIATE_TEST_SUITE_P(Cases, LiveLateness,
                         ::testing::Values(LiveCase{"four_buffered_ten_seconds_late", 4, 10, 1},
                                           LiveCase{"five_buffered_two_seconds_late", 5, 2, 4},
                                           LiveCase{"five_buffered_one_second_late", 5, 1, 1},
                                           LiveCase{"five_buffered_in_time", 5, 0, 1}),
                         [](const ::testing::TestParamInfo<LiveCase>& i) { return std::string(i.param.name); });

TEST_F(AudioRing, LiveSkipWrapsAtTheRingsEnd) {
  Put(254, 1000, true);
  liveClock = 1000 * 1000;
  for (int i = 0; i < 254; ++i) ASSERT_TRUE(Pull());
  EXPECT_EQ(ring.ReadOffset(), 1034796);
  Put(5, 2000, true);  // records 254, 255, 0, 1, 2
  EXPECT_EQ(ring.WriteOffset(), 3 * kRec);
  liveClock = 2010 * 1000;
  EXPECT_TRUE(Pull());  // record 1 played
  EXPECT_EQ(ring.ReadOffset(), 2 * kRec);
}

TEST_F(AudioRing, SearchCatchesUpToTheClockOrPlaysTheNewest) {
  LogLines log;
  Put(6, 1000, false, 7000);
  EXPECT_FALSE(ring.LastWasLive());
  searchClock = 1003 * 1000 + 500;  // records 0 to 3 are not later than the clock
  EXPECT_TRUE(Pull());
  EXPECT_TRUE(log.Has("Audio is too late, so delete 4 sec"));
  EXPECT_EQ(ring.ReadOffset(), 5 * kRec);
  searchClock = 2000 * 1000;  // every record is old: the newest plays
  EXPECT_TRUE(Pull());
  EXPECT_EQ(ring.ReadOffset(), 6 * kRec);
  Put(3, 1100, false, 7000);
  EXPECT_TRUE(Pull());
  EXPECT_TRUE(log.Has("Audio is too late, so delete 2 sec"));
  EXPECT_EQ(ring.ReadOffset(), 9 * kRec);
}

TEST_F(AudioRing, ResetGivesSilenceUntilNewGroups) {
  LogLines log;
  Put(3, 1000, true);
  ASSERT_TRUE(ring.Reset());
  EXPECT_FALSE(Pull());
  EXPECT_TRUE(log.Has("NO PCM : GetNextPCM CurrPlayOffset:0, NextWriteOffset:0"));
  Put(1, 1000, true);
  liveClock = 1000 * 1000;
  EXPECT_TRUE(Pull());
}

TEST_F(AudioRing, BadAudioFramesAreSkippedAndGroupsWithoutSoundOnlySetTheMark) {
  LogLines log;
  framegen::Mp4GroupWriter w;
  mp4::MP4FrameDesc d = VideoAt(1000000);
  w.AddAudio(d, std::vector<uint8_t>(4065, 0));  // larger than a record
  w.AddAudio(d, adpcm);
  framegen::Mp4Group g = w.Take();
  GOPSlot s;
  s.frameCount = g.frameCount;
  s.desc = g.desc;
  s.data = g.data;
  s.dataSize = static_cast<uint32_t>(g.data.size() - 1);  // the last frame runs past the data
  ring.PutGOPAudio(s, TRUE);
  EXPECT_EQ(ring.WriteOffset(), 0);
  EXPECT_TRUE(log.Has("MP4 audio frame 0 skipped"));
  EXPECT_TRUE(log.Has("MP4 audio frame 1 skipped"));
  Put(0, 0, false);
  EXPECT_FALSE(ring.LastWasLive());
  EXPECT_EQ(ring.WriteOffset(), 0);
}

// The sound is closed and opened again while groups keep arriving on one
// thread and the player pulls on another: each finds the ring open or
// closed, never freed under it (the sanitizers watch).
TEST_F(AudioRing, GroupsAndPullsWhileClosingAndOpeningNeverReachAFreedRing) {
  framegen::Mp4GroupWriter w;
  for (int i = 0; i < 3; ++i) w.AddAudio(VideoAt((1000 + static_cast<uint64_t>(i)) * 1000), adpcm);
  const framegen::Mp4Group g = w.Take();
  GOPSlot slot;
  slot.frameCount = g.frameCount;
  slot.desc = g.desc;
  slot.data = g.data;
  slot.dataSize = static_cast<uint32_t>(g.data.size());
  std::atomic<bool> stop{false};
  std::atomic<int> puts{0}, pulls{0};
  std::thread putter([&] {
    while (!stop) puts += ring.PutGOPAudio(slot, TRUE);
  });
  std::thread puller([&] {
    int has = 0;
    DWORD length = 0;
    while (!stop) {
      ring.GetNextPCM(&has, &length);
      pulls += has;
    }
  });
  // At least 300 rounds, and on until the puller has had a second (the
  // scheduler may keep it off the lock for a while on a busy machine).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int i = 0; i < 300 || (pulls == 0 && std::chrono::steady_clock::now() < deadline); ++i) {
    ASSERT_TRUE(ring.Close());
    ASSERT_TRUE(ring.Init(true));
    if (i >= 300) std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::this_thread::yield();
  }
  stop = true;
  putter.join();
  puller.join();
  EXPECT_TRUE(ring.IsOpen());
  EXPECT_GT(puts.load(), 0);
  EXPECT_GT(pulls.load(), 0);
  EXPECT_FALSE(ring.Close() && ring.Close()) << "a second Close finds it closed";
}

TEST(AudioRingClosed, WithoutSoundEveryCallDoesNothing) {
  CMP4AudStreamMgr ring;
  EXPECT_FALSE(ring.Init(false));
  int has = 1;
  DWORD length = 5;
  EXPECT_EQ(ring.GetNextPCM(&has, &length), nullptr);
  EXPECT_EQ(has, 0);
  EXPECT_FALSE(ring.Start());
  EXPECT_FALSE(ring.Reset());
}

}  // namespace
