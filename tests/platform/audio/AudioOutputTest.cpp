// The sound outputs: the null sink's buffer handling in both modes, and the
// Qt Multimedia output and ALSA mixer failing cleanly without a device.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/audio/QtAudioOutput.h"

namespace {

using Clock = std::chrono::steady_clock;

plat::PcmFormat Mono16(int rate) {
  plat::PcmFormat f;
  f.channels = 1;
  f.sampleRate = rate;
  f.bitsPerSample = 16;
  return f;
}

struct Buffer {
  explicit Buffer(size_t n, uint8_t mark) : bytes(n, mark) {
    wb.data = bytes.data();
    wb.length = static_cast<uint32_t>(n);
  }
  std::vector<uint8_t> bytes;
  plat::WaveBuffer wb;
};

TEST(CompletionEvent, CountsSignalsSoNoneIsLost) {
  plat::CompletionEvent e;
  e.Set();
  e.Set();
  EXPECT_TRUE(e.Wait(0));
  EXPECT_TRUE(e.Wait(0));
  EXPECT_FALSE(e.Wait(10));
  e.Set();
  e.Clear();
  EXPECT_FALSE(e.Wait(0));
}

TEST(NullAudioOutput, ManualPlaysInOrderAndGivesEveryBufferBack) {
  plat::CNullAudioOutput out(plat::CNullAudioOutput::Mode::kManual);
  std::vector<uint8_t> tapped;
  out.SetTap([&](const plat::PcmFormat&, const uint8_t* d, size_t n) { tapped.push_back(n ? d[0] : 0); });
  plat::CompletionEvent done;
  Buffer a(100, 1), b(100, 2), c(100, 3);
  EXPECT_FALSE(out.Write(&a.wb));  // not open
  ASSERT_TRUE(out.Open(Mono16(8000), &done));
  EXPECT_TRUE(done.Wait(0));  // the open notification
  EXPECT_FALSE(out.Open(Mono16(8000), &done));
  ASSERT_TRUE(out.Write(&a.wb));
  EXPECT_FALSE(out.Write(&a.wb));  // queued already
  EXPECT_FALSE(a.wb.Unprepare());
  ASSERT_TRUE(out.Write(&b.wb));
  ASSERT_TRUE(out.PlayOne());
  EXPECT_TRUE(a.wb.Unprepare());
  EXPECT_TRUE(done.Wait(0));
  out.Pause();
  EXPECT_FALSE(out.PlayOne());
  out.Restart();
  ASSERT_TRUE(out.Write(&c.wb));
  ASSERT_TRUE(out.PlayOne());
  EXPECT_EQ(tapped, (std::vector<uint8_t>{1, 2}));
  // A reset hands back what is queued, each with its signal.
  out.Reset();
  EXPECT_TRUE(c.wb.Unprepare());
  EXPECT_TRUE(done.Wait(0));
  EXPECT_TRUE(done.Wait(0));
  EXPECT_FALSE(out.PlayOne());
  out.Close();
  out.Close();
  EXPECT_FALSE(out.IsOpen());
  Buffer empty(0, 0);
  ASSERT_TRUE(out.Open(Mono16(8000), &done));
  EXPECT_FALSE(out.Write(&empty.wb));
}

TEST(NullAudioOutput, ClockedPlaysEachBufferForItsDurationOverTheSpeed) {
  // 8000 bytes at 8000 Hz mono 16-bit: half a second, ten times faster.
  plat::CNullAudioOutput out(plat::CNullAudioOutput::Mode::kClocked, 10.0);
  plat::CompletionEvent done;
  ASSERT_TRUE(out.Open(Mono16(8000), &done));
  ASSERT_TRUE(done.Wait(0));
  Buffer a(8000, 1), b(8000, 2);
  const auto start = Clock::now();
  out.Write(&a.wb);
  out.Write(&b.wb);
  ASSERT_TRUE(done.Wait(2000));
  ASSERT_TRUE(done.Wait(2000));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_GE(ms, 95);
  EXPECT_LT(ms, 1000);
  // A paused output holds its buffer until it is restarted.
  out.Pause();
  out.Write(&a.wb);
  EXPECT_FALSE(done.Wait(150));
  out.Restart();
  EXPECT_TRUE(done.Wait(2000));
  // Close does not wait for a queued buffer to play.
  Buffer longOne(80000, 3);
  out.Write(&longOne.wb);
  out.Close();
  EXPECT_TRUE(longOne.wb.Unprepare());
}

TEST(AudioOutputFactory, TestsCanPutTheNullSinkInPlaceOfTheDevice) {
  int made = 0;
  plat::SetAudioOutputFactory([&made]() -> std::unique_ptr<plat::IAudioOutput> {
    ++made;
    return std::make_unique<plat::CNullAudioOutput>();
  });
  auto out = plat::CreateAudioOutput();
  EXPECT_NE(dynamic_cast<plat::CNullAudioOutput*>(out.get()), nullptr);
  EXPECT_EQ(made, 1);
  plat::SetAudioOutputFactory(nullptr);
  auto real = plat::CreateAudioOutput();
  EXPECT_NE(dynamic_cast<plat::CQtAudioOutput*>(real.get()), nullptr);
}

TEST(QtAudioOutput, OpensOnlyWithADeviceAndNeverHangs) {
  plat::CQtAudioOutput out;
  plat::CompletionEvent done;
  const auto start = Clock::now();
  const bool opened = out.Open(Mono16(16000), &done);
  EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count(), 5);
  EXPECT_EQ(opened, plat::CQtAudioOutput::HasOutputDevice());
  Buffer a(3200, 0);
  if (!opened) {
    EXPECT_FALSE(done.Wait(0));
    EXPECT_FALSE(out.Write(&a.wb));
  } else {
    // A tenth of a second of silence goes through the device.
    EXPECT_TRUE(done.Wait(0));
    EXPECT_TRUE(out.Write(&a.wb));
    EXPECT_TRUE(done.Wait(3000));
  }
  out.Close();
  out.Close();
  // Unsupported sample sizes are refused whatever the device.
  plat::PcmFormat eight = Mono16(8000);
  eight.bitsPerSample = 8;
  EXPECT_FALSE(plat::CQtAudioOutput().Open(eight, &done));
}

TEST(AlsaMixer, GivesAConsistentControlOrFailsCleanly) {
  auto mixer = plat::CreateAlsaMixer();
  if (!mixer->Open()) {
    EXPECT_FALSE(mixer->HasVolume());
    EXPECT_FALSE(mixer->SetVolume(0));
    EXPECT_FALSE(mixer->SetSwitch(true));
    long v = 0;
    EXPECT_FALSE(mixer->GetVolume(0, &v));
    return;
  }
  // A machine with a card: read only, the user's volume stays as it is.
  EXPECT_TRUE(mixer->HasVolume());
  EXPECT_LT(mixer->Minimum(), mixer->Maximum());
  EXPECT_GT(mixer->Channels(), 0);
  long v = 0;
  ASSERT_TRUE(mixer->GetVolume(0, &v));
  EXPECT_GE(v, mixer->Minimum());
  EXPECT_LE(v, mixer->Maximum());
  EXPECT_FALSE(mixer->SetVolume(mixer->Maximum() + 1));
}

}  // namespace
