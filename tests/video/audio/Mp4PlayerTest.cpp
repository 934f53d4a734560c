// The MPEG-4 sound player on a stepped null sink, fed by a fake PCM source.
#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <vector>

#include "tests/video/audio/AudioTestSupport.h"
#include "tests/video/audio/ToneMeasure.h"
#include "video/audio/WaveOutDPlayer.h"

namespace {

using audiotest::SteppedSink;

// Hands out queued seconds, then silence.
class FakeSource : public CWaveOutDPlayer::IPcmSource {
 public:
  // Shares its lock with GetNextPCM, so the queue may be filled while a player is drawing from it.
  void Add(std::vector<BYTE> pcm) {
    std::lock_guard<std::mutex> g(m_lock);
    m_queue.push_back(std::move(pcm));
  }
  // An empty queue gives null, flag 0 and length 0. A queued empty vector differs: it is taken
  // from the queue and reported as data of length 0.
  const BYTE* GetNextPCM(int* hasData, DWORD* length) override {
    std::lock_guard<std::mutex> g(m_lock);
    ++calls;
    if (m_queue.empty()) {
      *hasData = 0;
      *length = 0;
      return nullptr;
    }
    // Moved into a member before the pop, so the returned pointer stays valid until a later call
    // takes the next entry.
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    *hasData = 1;
    *length = static_cast<DWORD>(m_current.size());
    return m_current.data();
  }
  int calls = 0;

 private:
  std::mutex m_lock;
  std::deque<std::vector<BYTE>> m_queue;
  std::vector<BYTE> m_current;
};

TEST(Mp4Player, PlaysEverySampleTheSourceGivesAndSilenceWithout) {
  // The player is never handed this sink, so it has to be in place before Open.
  SteppedSink sink;
  FakeSource source;
  CWaveOutDPlayer player;
  source.Add({});                           // first request: nothing yet
  source.Add(std::vector<BYTE>(16144, 7));  // one decoded ADPCM record, whole
  source.Add(std::vector<BYTE>(20000, 9));  // more than a buffer holds
  ASSERT_TRUE(player.Open(&source));
  EXPECT_EQ(player.Format().sampleRate, 8000);
  EXPECT_EQ(player.Format().BytesPerSecond(), 16000);
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(sink.Step()) << i;
  player.Close();
  const auto played = sink.Played();
  ASSERT_EQ(played.size(), 7u);
  // Two silent buffers come ahead of the first request's empty answer, hence three of 16000 bytes.
  // The 20000-byte entry is cut to 16144, and its other 3856 bytes are not carried into the next
  // buffer, which is silent again.
  const size_t sizes[] = {16000, 16000, 16000, 16144, 16144, 16000, 16000};
  const int marks[] = {0, 0, 0, 7, 9, 0, 0};
  for (size_t i = 0; i < played.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(played[i].size(), sizes[i]);
    // First and last byte together show that the data fills the buffer from end to end.
    EXPECT_EQ(played[i].front(), marks[i]);
    EXPECT_EQ(played[i].back(), marks[i]);
  }
}

TEST(Mp4Player, KeepsPlayingSilenceWithoutPcm) {
  SteppedSink sink;
  FakeSource source;
  CWaveOutDPlayer player;
  ASSERT_TRUE(player.Open(&source));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(sink.Step()) << i;
  // One request for each buffer played, even when the source keeps returning nothing.
  EXPECT_EQ(source.calls, 10);
  for (const auto& b : sink.Played()) EXPECT_TRUE(tone::Silent(b.data(), b.size()));
}

TEST(Mp4Player, PauseHoldsTheOutputAndRestartGoesOn) {
  SteppedSink sink;
  FakeSource source;
  CWaveOutDPlayer player;
  ASSERT_TRUE(player.Open(&source));
  player.Pause();
  // Plays directly on the current output, which must refuse while paused.
  EXPECT_FALSE(sink.Current()->PlayOne());
  player.Restart();
  EXPECT_TRUE(sink.Step());
}

TEST(Mp4Player, OpenFailsWithoutAnOutputAndClosingTwiceOrUnopenedDoesNothing) {
  SteppedSink sink;
  sink.FailOpens(true);
  FakeSource source;
  CWaveOutDPlayer player;
  EXPECT_FALSE(player.Open(&source));
  EXPECT_FALSE(player.IsOpen());
  player.Close();
  player.Close();
  // The output is opened before any sound is requested, so a failed opening leaves the source
  // untouched.
  EXPECT_EQ(source.calls, 0);
  sink.FailOpens(false);
  // The same player object can be opened after a failed attempt and two calls of Close.
  ASSERT_TRUE(player.Open(&source));
  EXPECT_FALSE(player.Open(&source));  // open already
  player.Close();
  player.Close();
  EXPECT_EQ(player.EventName(), "WaveOutDThreadEvent");
}

}  // namespace
