// The simulator's MPEG-4 streams (type 9) seen by a bare transport client:
// a live stream granted or refused, one-second groups of the selected camera
// until the select with mask 0, and search groups by time in both
// directions, each followed by its buffering report, which comes alone for a
// camera with nothing recorded.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "platform/ByteIO.h"
#include "protocol/CommandRecords.h"
#include "protocol/Mp4Frames.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "tests/tools/dvrsim/SimClient.h"
#include "tools/dvrsim/Mp4Module.h"
#include "tools/dvrsim/Simulator.h"

using namespace plat::dp;
using namespace std::chrono_literals;

namespace {

using simtest::Bytes;
using simtest::SimClient;

// One group as it came: its descriptors and data.
struct Group {
  std::vector<mp4::MP4FrameDesc> frames;
  uint32_t dataSize = 0;
};

// Sorts one group out of a run of records. A header record has its descriptor count as a u16 at
// byte 8 and the 32-byte descriptors from byte 14, so two of them make 78 bytes. A data record has
// its length at byte 8 and the data from byte 12. Records of other codes are passed over, so the
// closing report may stay in the list.
Group Parse(const std::vector<Bytes>& records, uint8_t headerCode, uint8_t dataCode, uint32_t base) {
  Group g;
  for (const Bytes& r : records) {
    plat::RecordReader rd(r.data(), r.size());
    if (r[0] == headerCode) {
      const uint16_t count = rd.u16(8);
      EXPECT_EQ(r.size(), 14u + count * 32u);
      for (uint16_t i = 0; i < count; ++i) g.frames.push_back(mp4::ReadDesc(r.data() + 14 + i * 32));
    }
    if (r[0] == dataCode) {
      g.dataSize = rd.u32(8);
      EXPECT_EQ(r.size(), 12u + g.dataSize);
    }
  }
  // Spans are checked only after all records are read, because dataSize is known once the data
  // record has been seen. Live callers pass base 0; search callers pass the first descriptor's
  // offset.
  for (const mp4::MP4FrameDesc& d : g.frames) {
    uint32_t start = 0, length = 0;
    EXPECT_TRUE(d.IsVideo() ? mp4::VideoSpan(d, base, g.dataSize, &start, &length)
                            : mp4::AudioSpan(d, base, g.dataSize, &start, &length));
  }
  return g;
}

// Local seconds since 1970 of 2026-03-01 at a time.
int64_t March1(int hour, int minute, int second) {
  // tm counts years from 1900 and months from 0, so 126 and 2 are March 2026. With tm_isdst at -1,
  // mktime decides itself whether summer time applies.
  std::tm tm{};
  tm.tm_year = 126;
  tm.tm_mon = 2;
  tm.tm_mday = 1;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

class Mp4Sim : public testing::Test {
 protected:
  void SetUp() override {
    dvrsim::Options o;
    o.modelType = kModelKW;
    o.cameras = 4;
    o.disabledCamera = 2;
    o.planSeed = 3;
    o.planToday = {2026, 3, 2};
    sim = std::make_unique<dvrsim::Simulator>(o);
    // Built before the simulator starts, so the module is in place when the client connects. It
    // takes the search module's own plan, which keeps groups and recordings in agreement. The last
    // argument is the picture rate: 5 gives the 200 ms steps checked below.
    mp4 = std::make_unique<dvrsim::Mp4Module>(*sim, sim->Search().Plan(), o.cameras, 0x2, 176, 144, 5);
    ASSERT_NO_FATAL_FAILURE(simtest::StartAndConnect(*sim, client));
  }
  // The client goes first and the module last; the module was built on *sim, so the Simulator
  // object has to outlive it.
  void TearDown() override {
    client.reset();
    sim->Stop();  // no record reaches the module after this
    mp4.reset();
  }
  // The search group of a channel: the records up to its buffering report.
  Group Search(Bytes rec) {
    const std::vector<Bytes> got = client->Ask(std::move(rec), SVR_MP4_BUFFERING);
    EXPECT_FALSE(got.empty());
    return Parse(got, SVR_MP4_GOP_FIRST, SVR_MP4_GOP_NEXT, got.empty() ? 0 : FirstOffset(got));
  }
  // The offset in the group's first descriptor, or 0 when no header record is long enough to hold
  // one (14 + 32 = 46 bytes).
  static uint32_t FirstOffset(const std::vector<Bytes>& got) {
    for (const Bytes& r : got)
      if (r[0] == SVR_MP4_GOP_FIRST && r.size() >= 14 + 32) return mp4::ReadDesc(r.data() + 14).offset;
    return 0;
  }

  std::unique_ptr<dvrsim::Simulator> sim;
  std::unique_ptr<dvrsim::Mp4Module> mp4;
  std::unique_ptr<SimClient> client;
};

TEST_F(Mp4Sim, LiveStreamGrantedForARecordingCameraOnly) {
  // Camera 1 is granted, camera 2 is disabled and camera 9 is beyond the four configured. Each
  // request is answered, with the camera echoed at byte 2 and the grant at byte 3, so a refusal is
  // a reply too and the counter ends at 2.
  for (int camera : {1, 2, 9}) {
    const std::vector<Bytes> got = client->Ask(cmd::Mp4LiveRequest(static_cast<uint8_t>(camera)), SVR_MP4_LIVE_REPLY);
    ASSERT_FALSE(got.empty()) << camera;
    plat::RecordReader rd(got.back().data(), got.back().size());
    EXPECT_EQ(rd.u8(2), camera);
    EXPECT_EQ(rd.u32(3), camera == 1 ? 1u : 0u) << camera;
  }
  EXPECT_EQ(mp4->GetCounters().refused, 2);
}

TEST_F(Mp4Sim, SelectedCameraStreamsOneSecondGroupsUntilMaskZero) {
  client->Ask(cmd::Mp4LiveRequest(1), SVR_MP4_LIVE_REPLY);
  const std::vector<Bytes> got = client->Ask(cmd::Mp4LiveSelect(1), SVR_MP4_LIVE_END, 5s);
  ASSERT_FALSE(got.empty());
  const Group g = Parse(got, SVR_MP4_LIVE_HEADER, SVR_MP4_LIVE_DATA, 0);
  ASSERT_EQ(g.frames.size(), 6u);  // five pictures and a second of sound
  EXPECT_TRUE(g.frames[0].IsVideo());
  EXPECT_EQ(g.frames[0].mark, mp4::kMarkKey);
  EXPECT_EQ(g.frames[0].width, 176);
  EXPECT_EQ(g.frames[0].channel, 1);
  EXPECT_TRUE(g.frames[1].IsAudio());
  EXPECT_EQ(g.frames[1].size, mp4::kAudioBytes);
  // The sound sits at index 1, so index 2 is the second picture: 1000 ms / 5 = 200 ms.
  EXPECT_EQ(g.frames[2].milliseconds, 200);
  EXPECT_EQ(mp4->Streaming(sim->Players().front()), 1);
  client->Send(cmd::Mp4LiveSelect(-1));
  // Send does not wait for the simulator to act, so the state is polled for up to 300 x 10 ms = 3
  // s.
  for (int i = 0; i < 300 && mp4->Streaming(sim->Players().front()) != -1; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(mp4->Streaming(sim->Players().front()), -1);
  const size_t ends = client->Count(SVR_MP4_LIVE_END);
  std::this_thread::sleep_for(2500ms);
  // A group already under way at the stop may still arrive, hence the one extra. The wait of 2.5 s
  // spans more than two one-second groups, so a stream that went on would exceed it.
  EXPECT_LE(client->Count(SVR_MP4_LIVE_END), ends + 1);
}

TEST_F(Mp4Sim, SearchGroupsFollowTheDirectionAndAnEmptyCameraReportsAlone) {
  const uint16_t id = dvrsim::SearchModule::kSearchId;
  const Group first = Search(cmd::Mp4SearchStart(99, id, 0, 0, 2026, 3, 1, 13, 5));
  ASSERT_FALSE(first.frames.empty());
  EXPECT_EQ(static_cast<int64_t>(first.frames[0].seconds), March1(13, 5, 0));
  EXPECT_EQ(first.frames[0].mark, mp4::kMarkKey);
  const Group next = Search(cmd::Mp4GopRequest(99, id, 1, 0, 0, 0));
  ASSERT_FALSE(next.frames.empty());
  EXPECT_EQ(static_cast<int64_t>(next.frames[0].seconds), March1(13, 5, 1));
  // The position is at 13:05:01 here. This step back gives 13:05:00 and is not looked at; the next
  // one crosses the minute to 13:04:59.
  Search(cmd::Mp4GopRequest(99, id, 2, 0, 0, 1));
  const Group back = Search(cmd::Mp4GopRequest(99, id, 2, 0, 0, 1));
  ASSERT_FALSE(back.frames.empty());
  EXPECT_EQ(static_cast<int64_t>(back.frames[0].seconds), March1(13, 4, 59));
  // Going backward changes the order of the groups, not their inside: each still begins with its
  // key picture.
  EXPECT_EQ(back.frames[0].mark, mp4::kMarkKey);
  // Camera 2 records nothing: its report comes alone.
  const std::vector<Bytes> empty = client->Ask(cmd::Mp4SearchStart(99, id, 2, 0, 2026, 3, 1, 13, 5), SVR_MP4_BUFFERING);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(plat::RecordReader(empty[0].data(), empty[0].size()).u16(6), 2);
  // Only the request for camera 2 counts; the four answers before it had a group ahead of their
  // report.
  EXPECT_EQ(mp4->GetCounters().reportsAlone, 1);
}

}  // namespace
