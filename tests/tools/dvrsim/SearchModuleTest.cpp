// The simulator's search seen by a bare transport client: open, the month's
// day flags and the day maps from the recording plan, a type-8 map that is
// built for a while and can be cancelled, and the playback requests moving
// through the day's frames with one status after each answer.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/ByteIO.h"
#include "protocol/CommandRecords.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "tests/tools/dvrsim/SimClient.h"
#include "tools/dvrsim/Simulator.h"

using namespace plat::dp;
using namespace std::chrono_literals;

namespace {

using simtest::Bytes;
using simtest::SimClient;

class SearchSim : public testing::Test {
 protected:
  void Start(int model, int mapBuildMs = -1) {
    dvrsim::Options o;
    o.modelType = model;
    o.cameras = 4;
    o.disabledCamera = 2;
    o.planSeed = 3;
    o.planToday = {2026, 3, 2};
    o.mapBuildMs = mapBuildMs;
    sim = std::make_unique<dvrsim::Simulator>(o);
    ASSERT_NO_FATAL_FAILURE(simtest::StartAndConnect(*sim, client));
  }
  void TearDown() override {
    client.reset();
    if (sim) sim->Stop();
  }
  // The frames of an answer as (camera, seconds of the day), and its status.
  struct Answer {
    std::vector<std::pair<int, int64_t>> frames;
    bool status = false;
  };
  Answer Play(Bytes rec) {
    Answer a;
    for (const Bytes& r : client->Ask(std::move(rec), SVR_SEARCH_STATUS)) {
      plat::RecordReader rd(r.data(), r.size());
      if (r[0] == SVR_SEARCH_FRAME) {
        const SYSTEMTIME t = rd.time(search_frame::kTime);
        EXPECT_EQ(t.wDay, 1);
        EXPECT_EQ(rd.u8(search_frame::kStreamType), rd.u8(24));  // the kind at 33 and at 24
        EXPECT_EQ(rd.u8(search_frame::kStatus),
                  sim->Search().Plan().Status({2026, 3, 1}, rd.u8(6), t.wHour * 60 + t.wMinute));
        a.frames.emplace_back(rd.u8(search_frame::kChannel),
                              ((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * 1000LL + t.wMilliseconds);
      }
      if (r[0] == SVR_SEARCH_STATUS) a.status = rd.u16(2) == 99;
    }
    return a;
  }
  static Bytes Goto(uint32_t mask, int hour, int minute) {
    return cmd::PlayGoto(0, 99, dvrsim::SearchModule::kSearchId, mask, 2026, 3, 1, static_cast<uint16_t>(hour),
                         static_cast<uint16_t>(minute));
  }

  std::unique_ptr<dvrsim::Simulator> sim;
  std::unique_ptr<SimClient> client;
};

TEST_F(SearchSim, OpenMonthAndDayMaps) {
  ASSERT_NO_FATAL_FAILURE(Start(1));
  auto r = client->Ask(cmd::SearchOpen(99), SVR_SEARCH_OPENED);
  ASSERT_EQ(r.size(), 1u);
  plat::RecordReader open(r[0].data(), r[0].size());
  EXPECT_EQ(open.u16(2), 99);
  EXPECT_EQ(open.u16(4), dvrsim::SearchModule::kSearchId);
  EXPECT_EQ(client->Ask(cmd::SearchOpenKW(99, 99), SVR_SEARCH_OPENED).size(), 1u);

  r = client->Ask(cmd::MonthMapRequest(99, 7, 2026, 2), SVR_MONTH_MAP);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(plat::RecordReader(r[0].data(), r[0].size()).u32(22), 0x1Fu << 23);

  r = client->Ask(cmd::DayMapRequest(99, 7, 0xFFFF, 2026, 3, 1), SVR_DAY_MAP);
  ASSERT_EQ(r.size(), 1u);
  plat::RecordReader map(r[0].data(), r[0].size());
  EXPECT_EQ(map.u32(6), 0xBu);  // cameras 0, 1, 3: camera 2 is disabled
  ASSERT_EQ(map.u16(11), 3);
  ASSERT_EQ(r[0].size(), svr::kDayMapHeader + 3 * svr::kDayMapBlock);
  // Camera 3's block (the third) is the plan's row.
  for (int m = 0; m < 1440; m += 37)
    EXPECT_EQ(r[0][svr::kDayMapHeader + 2 * svr::kDayMapBlock + m], sim->Search().Plan().Status({2026, 3, 1}, 3, m));

  r = client->Ask(cmd::CameraDayMapRequest(99, 7, 1, 2026, 3, 1), SVR_CAMERA_DAY_MAP);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(plat::RecordReader(r[0].data(), r[0].size()).u16(6), 1);
  EXPECT_EQ(r[0][9 + 13 * 60], sim->Search().Plan().Status({2026, 3, 1}, 1, 13 * 60));
}

TEST_F(SearchSim, TypeEightBuildsItsMapAndACancelDropsIt) {
  ASSERT_NO_FATAL_FAILURE(Start(8, 300));
  const auto t0 = std::chrono::steady_clock::now();
  auto r = client->Ask(cmd::DayMapRequest(99, 7, 0xFFFF, 2026, 3, 1), SVR_DAY_MAP);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 250ms);
  // Asked, cancelled at once: the map never comes, the next one does.
  client->Send(cmd::DayMapRequest(99, 7, 0xFFFF, 2026, 2, 28));
  client->Send(cmd::SearchCancel(99, 7, 65535, 2026, 2, 28));
  r = client->Ask(cmd::DayMapRequest(99, 7, 0xFFFF, 2026, 3, 1), SVR_DAY_MAP);
  ASSERT_EQ(r.size(), 1u);
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(client->Count(SVR_DAY_MAP), 2u);
  EXPECT_EQ(sim->Search().GetCounters().cancelledMaps, 1);
}

TEST_F(SearchSim, PlaybackMovesThroughTheDay) {
  ASSERT_NO_FATAL_FAILURE(Start(1));
  const int64_t at1305 = (13 * 60 + 5) * 60000LL;
  // Go to 13:05: every recording camera of the mask at 13:05:00.0.
  Answer a = Play(Goto(0xF, 13, 5));
  EXPECT_TRUE(a.status);
  ASSERT_EQ(a.frames.size(), 3u);  // camera 2 is disabled
  for (const auto& f : a.frames) EXPECT_EQ(f.second, at1305);
  // Forward and backward steps move by one frame.
  a = Play(cmd::PlayForward(0, 99, 7, 0x1, 1));
  ASSERT_EQ(a.frames.size(), 1u);
  EXPECT_EQ(a.frames[0], std::make_pair(0, at1305 + 500));
  a = Play(cmd::PlayForward(0, 99, 7, 0x1, 3));  // speed 3 skips two frames
  ASSERT_EQ(a.frames.size(), 1u);
  EXPECT_EQ(a.frames[0].second, at1305 + 2000);
  a = Play(cmd::PlayBackward(0, 99, 7, 0x1, 1));
  EXPECT_EQ(a.frames[0].second, at1305 + 1500);
  // First and Last: the day's first and last frame of the mask.
  const recplan::RecordingPlan& plan = sim->Search().Plan();
  a = Play(cmd::PlaySkipBack(0, 99, 7, 0x1));
  ASSERT_EQ(a.frames.size(), 1u);
  EXPECT_EQ(a.frames[0].second, plan.FrameAtOrAfter({2026, 3, 1}, 0x1, 0));
  a = Play(cmd::PlaySkipForward(0, 99, 7, 0x1));
  const int64_t last = plan.FrameAtOrBefore({2026, 3, 1}, 0x1, recplan::RecordingPlan::kDayMs - 1);
  ASSERT_EQ(a.frames.size(), 1u);
  EXPECT_EQ(a.frames[0].second, last);
  // Past the end: the status alone, the position kept.
  a = Play(cmd::PlayForward(0, 99, 7, 0x1, 1));
  EXPECT_TRUE(a.frames.empty());
  EXPECT_TRUE(a.status);
  a = Play(cmd::PlayBackward(0, 99, 7, 0x1, 1));
  ASSERT_EQ(a.frames.size(), 1u);
  EXPECT_LT(a.frames[0].second, last);
  // A go-to on a day the plan does not have: the status alone.
  EXPECT_TRUE(Play(cmd::PlayGoto(0, 99, 7, 0x1, 2025, 1, 1, 10, 0)).frames.empty());
}

}  // namespace
