// The live sound's five-second ring: where packets go, what the player takes
// and when it asks for more.
#include <gtest/gtest.h>

#include <vector>

#include "video/audio/LiveAudioRing.h"

namespace {

constexpr DWORD S = CLiveAudioRing::kSecondBytes;

std::vector<BYTE> Packet(BYTE mark) { return std::vector<BYTE>(S, mark); }

// The mark a stored second carries (0 for silence, -1 for a mixture).
int MarkOf(const std::vector<BYTE>& second) {
  for (BYTE b : second)
    if (b != second[0]) return -1;
  return second[0];
}

TEST(LiveAudioRing, FiveSecondsAheadFillItAndASixthOverwritesTheOldestUnread) {
  CLiveAudioRing ring;
  ASSERT_EQ(ring.OnPacket(true, Packet(1).data()), CLiveAudioRing::PacketResult::kStartPlayer);
  ring.OnPlayerOpen();
  // A silent second, then the first packet; the player reads from the packet.
  EXPECT_EQ(ring.WriteOffset(), 2 * S);
  EXPECT_EQ(ring.ReadOffset(), S);
  EXPECT_EQ(MarkOf(ring.Second(0)), 0);

  struct Step {
    BYTE mark;
    DWORD write;
  } steps[] = {{2, 3 * S}, {3, 4 * S}, {4, 0}, {5, S}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.mark);
    EXPECT_EQ(ring.OnPacket(true, Packet(s.mark).data()), CLiveAudioRing::PacketResult::kStored);
    EXPECT_EQ(ring.WriteOffset(), s.write);
  }
  // Five seconds ahead of the read offset fill the ring exactly.
  const int full[5] = {5, 1, 2, 3, 4};
  for (DWORD i = 0; i < 5; ++i) EXPECT_EQ(MarkOf(ring.Second(i * S)), full[i]) << i;
  EXPECT_EQ(ring.ReadOffset(), S);

  // The sixth lands on the oldest second not yet played.
  EXPECT_EQ(ring.OnPacket(true, Packet(6).data()), CLiveAudioRing::PacketResult::kStored);
  EXPECT_EQ(MarkOf(ring.Second(S)), 6);
  EXPECT_EQ(ring.WriteOffset(), 2 * S);
  std::vector<BYTE> out(S);
  EXPECT_TRUE(ring.TakeSecond(out.data()));
  EXPECT_EQ(MarkOf(out), 6);
}

TEST(LiveAudioRing, PlayerTakesReceivedSecondsOnceAndOtherwiseKeepsTheLatency) {
  CLiveAudioRing ring;
  ring.OnPacket(true, Packet(7).data());
  ring.OnPlayerOpen();
  std::vector<BYTE> out(S, 0xEE);
  // The received second: taken, and the next one is to be asked for.
  EXPECT_TRUE(ring.TakeSecond(out.data()));
  EXPECT_EQ(MarkOf(out), 7);
  EXPECT_FALSE(ring.Receiving());
  // Nothing more arrives: silence is written ahead and played, the distance
  // between the offsets (here none: the player caught up) stays, nothing is
  // asked for.
  for (int i = 0; i < 7; ++i) {
    std::fill(out.begin(), out.end(), 0xEE);
    EXPECT_FALSE(ring.TakeSecond(out.data()));
    EXPECT_EQ(MarkOf(out), 0);
    EXPECT_EQ(ring.ReadOffset(), ring.WriteOffset());
  }
  // The next packet is the next second played, and the one after it is asked for.
  ring.OnPacket(true, Packet(8).data());
  EXPECT_TRUE(ring.TakeSecond(out.data()));
  EXPECT_EQ(MarkOf(out), 8);
  EXPECT_FALSE(ring.TakeSecond(out.data()));
  EXPECT_EQ(MarkOf(out), 0);
}

TEST(LiveAudioRing, FirstPacketWithoutSoundAsksToStopAndStartsNothing) {
  CLiveAudioRing ring;
  EXPECT_EQ(ring.OnPacket(false, nullptr), CLiveAudioRing::PacketResult::kSendStop);
  EXPECT_FALSE(ring.Playing());
  EXPECT_TRUE(ring.FirstPacket());
  EXPECT_FALSE(ring.Receiving());
  EXPECT_EQ(ring.WriteOffset(), 0u);
  // While playing, a packet without sound is dropped but counts as received.
  ring.OnPacket(true, Packet(1).data());
  EXPECT_EQ(ring.OnPacket(false, nullptr), CLiveAudioRing::PacketResult::kDropped);
  EXPECT_EQ(ring.WriteOffset(), 2 * S);
  EXPECT_TRUE(ring.Receiving());
}

TEST(LiveAudioRing, ResetEmptiesTheRingAndClearsReceivingOnlyWhenAsked) {
  for (bool clearReceiving : {false, true}) {
    SCOPED_TRACE(clearReceiving);
    CLiveAudioRing ring;
    ring.OnPacket(true, Packet(3).data());
    ring.OnPlayerOpen();
    ring.Reset(clearReceiving);
    EXPECT_EQ(ring.WriteOffset(), 0u);
    EXPECT_EQ(ring.ReadOffset(), 0u);
    EXPECT_FALSE(ring.Playing());
    EXPECT_TRUE(ring.FirstPacket());
    EXPECT_EQ(ring.Receiving(), !clearReceiving);
    for (DWORD i = 0; i < 5; ++i) EXPECT_EQ(MarkOf(ring.Second(i * S)), 0);
    // The next packet starts playback again.
    EXPECT_EQ(ring.OnPacket(true, Packet(4).data()), CLiveAudioRing::PacketResult::kStartPlayer);
  }
}

}  // namespace
