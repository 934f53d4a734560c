// The simulator's live sound, seen by a bare transport client: a select is
// answered with a reset, each stop with the next second of the camera's
// tone; a camera without sound sends one packet without sound and stops.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "protocol/CommandRecords.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "tests/tools/dvrsim/SimClient.h"
#include "tests/video/audio/ToneMeasure.h"
#include "tools/dvrsim/Simulator.h"
#include "tools/framegen/TestSound.h"
#include "video/audio/AudGSMCodec.h"

using namespace plat::dp;
using namespace std::chrono_literals;

namespace {

using simtest::SimClient;

// Keeps the audio records only.
bool IsAudio(uint8_t code) { return code == SVR_AUDIO_RESET || code == SVR_AUDIO_DATA; }

class SimAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    dvrsim::Options o;
    o.cameras = 8;
    o.audioCameras = (1u << 2) | (1u << 5);
    o.liveForm = dvrsim::LiveForm::kStatusOnly;
    sim = std::make_unique<dvrsim::Simulator>(o);
    ASSERT_NO_FATAL_FAILURE(simtest::StartAndConnect(*sim, client, IsAudio));
  }
  void TearDown() override {
    client.reset();
    sim->Stop();
  }
  std::unique_ptr<dvrsim::Simulator> sim;
  std::unique_ptr<SimClient> client;
};

TEST_F(SimAudio, EachStopOfTheSelectedCameraBringsItsNextSecondOfTone) {
  client->Send(cmd::AudioSelect(255, 2));
  std::vector<uint8_t> reset = client->Record(1);
  ASSERT_EQ(reset.size(), svr::kAudioResetLen);
  EXPECT_EQ(reset[0], SVR_AUDIO_RESET);
  EXPECT_EQ(reset[2], 2);
  EXPECT_EQ(client->Count(), 1u);  // nothing more until asked

  CAudGSMCodec codec;
  ASSERT_TRUE(codec.Open(16000, 16));
  std::vector<BYTE> pcm;
  for (size_t n = 2; n <= 4; ++n) {
    client->Send(cmd::AudioStop(2));
    std::vector<uint8_t> rec = client->Record(n);
    ASSERT_EQ(rec.size(), svr::kAudioDataLen);
    EXPECT_EQ(rec[0], SVR_AUDIO_DATA);
    EXPECT_EQ(rec[2], 2);
    EXPECT_EQ(rec[3], 1);
    std::vector<BYTE> second(32000);
    DWORD used = 0;
    ASSERT_TRUE(codec.Decode(rec.data() + svr::kAudioGsmOffset, svr::kAudioGsmBytes, second.data(), &used));
    pcm.insert(pcm.end(), second.begin(), second.end());
  }
  const auto s = tone::Samples(pcm.data() + 3200, pcm.size() - 3200);
  EXPECT_NEAR(tone::DominantFrequency(s, 16000), framegen::ToneFrequency(2), 20);
  EXPECT_EQ(sim->GetStats().audioPackets[2], 3);

  // A stop for another camera is no request; switching to none ends the stream.
  client->Send(cmd::AudioStop(3));
  client->Send(cmd::AudioSelect(2, 255));
  client->Send(cmd::AudioStop(2));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(client->Count(), 4u);
}

TEST_F(SimAudio, ACameraWithoutSoundSendsOnePacketWithoutSoundThenStops) {
  client->Send(cmd::AudioSelect(255, 3));
  ASSERT_EQ(client->Record(1)[2], 3);
  client->Send(cmd::AudioStop(3));
  std::vector<uint8_t> rec = client->Record(2);
  ASSERT_EQ(rec.size(), svr::kAudioDataLen);
  EXPECT_EQ(rec[3], 0);
  client->Send(cmd::AudioStop(3));
  client->Send(cmd::AudioStop(3));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(client->Count(), 2u);
  // A camera the server does not have is no selection.
  client->Send(cmd::AudioSelect(255, 12));
  client->Send(cmd::AudioStop(12));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(client->Count(), 2u);
}

}  // namespace
