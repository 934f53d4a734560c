// The receive dispatcher: every server record, whole, cut short at every
// length, with counts and sizes that do not fit, and with channels out of
// range; then what the handlers do with well-formed records.
#include <gtest/gtest.h>

#include <functional>

#include "Fakes.h"
#include "platform/ByteIO.h"
#include "protocol/RecordCodes.h"
#include "protocol/DvrTypes.h"
#include "protocol/Mp4Frames.h"
#include "protocol/ServerRecords.h"
#include "support/ServerInfoSetup.h"
#include "support/TestUtil.h"
#include "video/codec/VideoSinks.h"

using fakes::Harness;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes Pattern(size_t n, uint8_t seed = 1) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 13);
  return b;
}

SYSTEMTIME Time(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0) {
  SYSTEMTIME t;
  t.wYear = y;
  t.wMonth = mo;
  t.wDay = d;
  t.wHour = h;
  t.wMinute = mi;
  t.wSecond = s;
  return t;
}

struct Case {
  const char* name;
  Bytes rec;
  bool hasEffect;  // a whole record does something observable
  std::function<void(Harness&)> prepare = nullptr;
  // Cut short past its fixed part: what it still does (its size or count no
  // longer fits; nothing by default).
  std::vector<std::string> cutPastHeader = {};
};

std::vector<Case> AllRecords() {
  const Bytes gsm = Pattern(svr::kAudioGsmBytes);
  const Bytes blocks = Pattern(2 * svr::kDayMapBlock);
  const Bytes minutes = Pattern(svr::kMinutesPerDay);
  const Bytes desc = Pattern(3 * svr::kMp4DescSize);
  const Bytes data = Pattern(100);
  return {
      {"notice", svr::Notice(3), true},
      {"server info", svr::ServerInfo(1, 1, 2, 3), true},
      {"config file", svr::ConfigFile(19, 0, data.data(), 10), false},
      {"user grade", svr::UserGrade(0, 1), true},
      {"live frame", svr::LiveFrame(3, Time(2024, 5, 6, 7, 8, 9), 32, data.data(), 100), true, nullptr, {"lasttime 3"}},
      {"audio reset", svr::AudioReset(2, 1), true},
      {"audio data", svr::AudioData(0, true, gsm.data()), true},
      {"search opened", svr::SearchOpened(SVR_SEARCH_OPENED, 99, 5), true},
      {"search opened 2", svr::SearchOpened(SVR_SEARCH_OPENED_2, 99, 65535), true},
      {"month map", svr::MonthMap(5), true},
      {"day map", svr::DayMap(99, 5, 2, blocks.data()), true, nullptr, {"maparrived+popup"}},
      {"search frame", svr::SearchFrame(0, 99, 5, 1, 16, Time(2024, 1, 2), 32, 0, 320, 240, data.data(), 50), true},
      {"search status", svr::SearchStatus(99), true, [](Harness& h) { h.app.Search().SetStatusCount(4); }},
      {"camera day map", svr::CameraDayMap(3, minutes.data()), true},
      {"mp4 gop first", svr::Mp4GopFirst(2, 3, 0, desc.data()), true},
      {"mp4 gop next", svr::Mp4GopNext(2, data.data(), 40), true},
      {"mp4 buffering", svr::Mp4Buffering(2), true},
      {"request result", svr::RequestResult(SVR_REQUEST_RESULT, 0), true},
      {"request result 2", svr::RequestResult(SVR_REQUEST_RESULT_2, 0), true},
      {"ptz info", svr::PtzInfo(10, 1, 4, 0x21), true},
      {"alarm outputs", svr::AlarmOutputs(3), true},
      {"config apply result", svr::ConfigApplyResult(99), false},
      {"backup info", svr::BackupInfo(Time(2023, 1, 1), Time(2024, 1, 1), 1), true},
      {"backup size", svr::BackupSize(1234, 0), true},
      {"backup go", svr::BackupGo(), true},
      {"backup result", svr::BackupResult(1), true},
      {"mp4 live reply", svr::Mp4LiveReply(4, 1), true},
      {"mp4 live header", svr::Mp4LiveHeader(1, 2, 0, desc.data()), true},
      {"mp4 live data", svr::Mp4LiveData(1, data.data(), 60), true},
      {"mp4 live end", svr::Mp4LiveEnd(1), true},
  };
}

}  // namespace

// Each whole record reaches its handler; every shorter prefix of it is
// dropped with a log line and does nothing at all, but for what a live frame
// or a day map still does once its fixed part is whole (it answers a request
// all the same). The prefixes are exact heap copies, so a read past the end
// fails the run under the sanitizers.
TEST(Dispatch, EveryRecordWholeAndCutShortAtEveryLength) {
  for (const Case& c : AllRecords()) {
    SCOPED_TRACE(c.name);
    Harness h;
    if (c.prepare) c.prepare(h);
    h.Dispatch(c.rec);
    if (c.hasEffect) {
      EXPECT_GT(h.Effects(), 0u) << "the whole record did nothing";
    }
    EXPECT_FALSE(h.Logged("dropped"));
    for (size_t len = 0; len < c.rec.size(); ++len) {
      h.Clear();
      if (c.prepare) c.prepare(h);
      h.Dispatch(c.rec, len);
      const bool pastHeader = len >= svr::FixedLength(c.rec[0]);
      const std::vector<std::string> still = pastHeader ? c.cutPastHeader : std::vector<std::string>{};
      ASSERT_EQ(h.fx.calls, still) << "length " << len;
      ASSERT_EQ(h.Effects(), still.size()) << "length " << len << ": a record was sent";
      if (len > 0) {
        ASSERT_TRUE(h.Logged("dropped")) << "length " << len;
      }
    }
  }
}

// Size and count fields that claim more than the record holds, by one and by
// far: dropped, nothing read. A live frame still answers its request (the
// pending count drops and the camera is asked again at once), and a day map
// still ends the wait for it.
TEST(Dispatch, CountsAndSizesThatDoNotFitAreDropped) {
  const Bytes data = Pattern(64);
  const Bytes blocks = Pattern(2 * svr::kDayMapBlock);
  const Bytes desc = Pattern(2 * svr::kMp4DescSize);
  using Calls = std::vector<std::string>;
  const struct {
    const char* name;
    Bytes rec;
    size_t offset;
    int width;
    uint32_t fitting;  // the value that fits
    Calls still;       // what the record does all the same
  } cases[] = {
      {"config file", svr::ConfigFile(19, 0, data.data(), 64), 5, 4, 64, {}},
      {"live frame", svr::LiveFrame(1, SYSTEMTIME(), 32, data.data(), 64), 25, 4, 64, {"lasttime 1", "requestlive 1"}},
      {"day map", svr::DayMap(99, 3, 2, blocks.data()), 11, 2, 2, {"maparrived+popup"}},
      {"search frame", svr::SearchFrame(0, 99, 1, 1, 0, SYSTEMTIME(), 32, 0, 8, 8, data.data(), 64), 34, 4, 64, {}},
      {"mp4 gop first", svr::Mp4GopFirst(1, 2, 0, desc.data()), 8, 2, 2, {}},
      {"mp4 gop next", svr::Mp4GopNext(1, data.data(), 64), 8, 4, 64, {}},
      {"mp4 live header", svr::Mp4LiveHeader(1, 2, 0, desc.data()), 8, 2, 2, {}},
      {"mp4 live data", svr::Mp4LiveData(1, data.data(), 64), 8, 4, 64, {}},
  };
  for (const auto& c : cases) {
    for (uint32_t value : {c.fitting + 1, c.width == 2 ? 0xFFFFu : 0xFFFFFFFFu, c.width == 2 ? 0x8000u : 0x80000000u}) {
      SCOPED_TRACE(std::string(c.name) + " value " + std::to_string(value));
      Harness h;
      // Camera 1 is shown with its request outstanding: the next one is
      // queued only once the frame counted as its answer.
      h.Present({1});
      h.app.Pacer().SetPendingLive(1, 1);
      h.app.SetDebugMode(true);  // no frame counters for a dropped frame
      Bytes rec = c.rec;
      if (c.width == 2)
        plat::PutU16(&rec[c.offset], value);
      else
        plat::PutU32(&rec[c.offset], value);
      h.Dispatch(rec);
      h.TakeLiveRequests();
      EXPECT_EQ(h.fx.calls, c.still);
      EXPECT_EQ(h.Effects(), c.still.size()) << "nothing sent";
      EXPECT_TRUE(h.Logged("dropped"));
      EXPECT_FALSE(h.app.Streams().FrameBufferBusy());
    }
  }
}

// A frame that fits its record but not the 403,200-byte frame buffer is
// dropped; one of exactly that size is decoded.
TEST(Dispatch, FramesLargerThanTheFrameBufferAreDropped) {
  for (size_t size : {svr::kMaxFrameBytes, svr::kMaxFrameBytes + 1}) {
    const bool fits = size == svr::kMaxFrameBytes;
    Bytes frame = Pattern(size);
    {
      Harness h;
      h.Dispatch(svr::LiveFrame(2, SYSTEMTIME(), 32, frame.data(), static_cast<uint32_t>(size)));
      EXPECT_EQ(h.fx.Has("live 2 type 32 size " + std::to_string(size)), fits);
      EXPECT_EQ(h.Logged("dropped"), !fits);
      if (fits) {
        EXPECT_EQ(h.services.lastData, frame);
      }
    }
    {
      Harness h;
      h.Dispatch(
          svr::SearchFrame(0, 99, 1, 2, 0, SYSTEMTIME(), 32, 0, 8, 8, frame.data(), static_cast<uint32_t>(size)));
      EXPECT_EQ(h.services.lastData.size() == size, fits);
      EXPECT_EQ(h.Logged("dropped"), !fits);
    }
  }
}

TEST(Dispatch, ChannelsOfSixteenAndAboveAreDropped) {
  const Bytes data = Pattern(16);
  const Bytes minutes = Pattern(svr::kMinutesPerDay);
  const struct {
    const char* name;
    Bytes rec;
    size_t offset;
    int width;
  } cases[] = {
      {"live frame", svr::LiveFrame(1, SYSTEMTIME(), 32, data.data(), 16), 2, 1},
      {"search frame", svr::SearchFrame(0, 99, 1, 1, 0, SYSTEMTIME(), 32, 0, 8, 8, data.data(), 16), 6, 1},
      {"camera day map", svr::CameraDayMap(1, minutes.data()), 6, 2},
      {"mp4 gop first", svr::Mp4GopFirst(1, 0, 0, nullptr), 6, 2},
      {"mp4 gop next", svr::Mp4GopNext(1, data.data(), 16), 6, 2},
      {"mp4 buffering", svr::Mp4Buffering(1), 6, 2},
      {"mp4 live reply", svr::Mp4LiveReply(1, 1), 2, 1},
      {"mp4 live header", svr::Mp4LiveHeader(1, 0, 0, nullptr), 6, 2},
      {"mp4 live data", svr::Mp4LiveData(1, data.data(), 16), 6, 2},
      {"mp4 live end", svr::Mp4LiveEnd(1), 6, 2},
  };
  for (const auto& c : cases) {
    for (uint32_t channel : {16u, 200u, 0xFFFFu}) {
      if (c.width == 1 && channel > 255) continue;
      SCOPED_TRACE(std::string(c.name) + " channel " + std::to_string(channel));
      Harness h;
      Bytes rec = c.rec;
      if (c.width == 1)
        rec[c.offset] = static_cast<uint8_t>(channel);
      else
        plat::PutU16(&rec[c.offset], channel);
      h.Dispatch(rec);
      EXPECT_EQ(h.Effects(), 0u);
      EXPECT_TRUE(h.Logged("dropped"));
    }
  }
}

// The sound's reset names no buffer of ours: every channel reaches the
// sound part, which asks that channel to stop.
TEST(Dispatch, AudioResetOfAnyChannelReachesTheSound) {
  for (int channel : {0, 15, 16, 200, 255}) {
    SCOPED_TRACE(channel);
    Harness h;
    h.Dispatch(svr::AudioReset(static_cast<uint8_t>(channel), 7));
    ASSERT_EQ(h.fx.calls.size(), 1u);
    EXPECT_EQ(h.fx.calls[0], "audioreset " + std::to_string(channel) + " 7");
    EXPECT_FALSE(h.Logged("dropped"));
  }
}

TEST(Dispatch, CodesOutsideTheTableAreIgnored) {
  Harness h;
  for (int code : {0, 1, 54, 56, 128, 132, 200, 213, 255}) {
    Bytes rec(64, 0);
    rec[0] = static_cast<uint8_t>(code);
    h.Dispatch(rec);
  }
  EXPECT_EQ(h.Effects(), 0u);
  EXPECT_FALSE(h.Logged("dropped"));
}

// ---- what the handlers do ----------------------------------------------------

TEST(LiveFrame, DecodesCountsAndAsksForTheNextOne) {
  Harness h;
  h.Present({3});
  h.app.SetDebugMode(true);
  h.app.Pacer().SetPendingLive(3, 1);
  const Bytes data = Pattern(1000);
  h.Dispatch(svr::LiveFrame(3, Time(2024, 5, 6, 7, 8, 9), 32, data.data(), 1000));
  h.TakeLiveRequests();
  // The next request is queued only once the answered one no longer counts.
  EXPECT_EQ(h.fx.calls,
            (std::vector<std::string>{"count 1,8", "lasttime 3", "live 3 type 32 size 1000", "requestlive 3"}));
  EXPECT_EQ(h.services.lastData, data);
  EXPECT_EQ(h.app.Pacer().PendingLive(3), 1) << "the next request is the one outstanding";
  EXPECT_EQ(h.app.Streams().LiveFrameTime(3).wSecond, 9);
  EXPECT_FALSE(h.app.Streams().FrameBufferBusy());
  // A stray frame (none outstanding, the camera no longer shown) never takes
  // the pending count below zero.
  h.app.Pacer().SetPendingLive(3, 0);
  h.app.Shown().SetPaneCamera(3, -1);
  h.Clear();
  h.Dispatch(svr::LiveFrame(3, SYSTEMTIME(), 32, data.data(), 10));
  h.TakeLiveRequests();
  EXPECT_FALSE(h.fx.Has("requestlive 3"));
  EXPECT_EQ(h.app.Pacer().PendingLive(3), 0);
}

// The next request follows what the display shows (its shown cameras), not
// a call into a window: the layout's panes live, the live page in
// configuration, nothing once the display went.
TEST(LiveFrame, NextRequestFollowsTheShownCameras) {
  Harness h;
  h.Present({2, 5, 7});
  const Bytes data = Pattern(10);
  auto asked = [&](int camera) {
    h.Clear();
    h.app.Pacer().ClearPendingLive();
    h.Dispatch(svr::LiveFrame(static_cast<uint8_t>(camera), SYSTEMTIME(), 32, data.data(), 10));
    h.TakeLiveRequests();
    return h.fx.Has("requestlive " + std::to_string(camera));
  };
  h.app.Shown().SetLayout(2);  // 2X2: cameras 0 to 3
  EXPECT_TRUE(asked(2));
  EXPECT_FALSE(asked(5));
  EXPECT_FALSE(asked(4)) << "shown, but the server has no camera 4";
  h.app.Shown().SetDisplayMode(kDisplayConfiguration);
  h.app.Shown().SetLivePage(5, 7);
  EXPECT_FALSE(asked(2));
  EXPECT_TRUE(asked(7));
  h.app.Shown().Release(&h);
  EXPECT_FALSE(asked(7));
}

TEST(LiveFrame, StatusOnlyHiddenCameraAndBusyBuffer) {
  {
    Harness h;  // size 0 with stream type 4 or 128: only the next request
    h.Present({5});
    for (uint8_t type : {4, 128}) {
      h.Clear();
      h.Dispatch(svr::LiveFrame(5, SYSTEMTIME(), type, nullptr, 0));
      h.TakeLiveRequests();
      EXPECT_EQ(h.fx.calls, (std::vector<std::string>{"lasttime 5", "requestlive 5"}));
    }
  }
  {
    Harness h;  // a camera the user may not see: counted, not shown, not asked again
    h.Present({5});
    testutil::ChangeServerInfo(h.app.Server(),
                               [](CServerInfoBuilder& b) { b.SetUserCameraMask(0, 0xFFFF & ~(1u << 5)); });
    h.app.Pacer().SetPendingLive(5, 1);
    h.Dispatch(svr::LiveFrame(5, SYSTEMTIME(), 32, Pattern(10).data(), 10));
    h.TakeLiveRequests();
    EXPECT_EQ(h.fx.calls, (std::vector<std::string>{"lasttime 5"}));
    EXPECT_EQ(h.app.Pacer().PendingLive(5), 0);
  }
  {
    Harness h;  // the frame buffer is taken: dropped, but asked again
    h.Present({5});
    ASSERT_TRUE(h.app.Streams().TakeFrameBuffer());
    h.Dispatch(svr::LiveFrame(5, SYSTEMTIME(), 32, Pattern(10).data(), 10));
    h.TakeLiveRequests();
    EXPECT_EQ(h.fx.calls, (std::vector<std::string>{"lasttime 5", "requestlive 5"}));
    EXPECT_TRUE(h.app.Streams().FrameBufferBusy());
  }
}

TEST(RecordMaps, DayMapFillsMaskedCamerasFromBlocksInOrder) {
  Harness h;
  Bytes block = Pattern(svr::kDayMapBlock, 7);
  // Cameras 0 and 2 in the mask, one block: camera 0 gets it, camera 2 none.
  h.Dispatch(svr::DayMap(99, 0b101, 1, block.data()));
  EXPECT_EQ(h.services.dayMap[0], Bytes(block.begin(), block.begin() + svr::kMinutesPerDay));
  EXPECT_EQ(h.services.dayMap[2], Bytes(svr::kMinutesPerDay, 239));
  EXPECT_EQ(h.services.dayMap[1], Bytes(svr::kMinutesPerDay, 239));
  EXPECT_EQ(h.services.dayMap.size(), 16u);
  EXPECT_EQ(h.fx.calls.front(), "maparrived+popup");
  EXPECT_EQ(h.fx.calls.back(), "timebar");
  // Another server's word: the refusal text, the map untouched.
  h.Clear();
  h.Dispatch(svr::DayMap(98, 1, 1, block.data()));
  EXPECT_EQ(h.fx.calls, (std::vector<std::string>{"maparrived+popup", "text zndvr_8"}));
}

// Sixteen replies end the wait, a reply naming a camera that cannot be
// among them (dropped, but counted).
TEST(RecordMaps, CameraDayMapsFinishAfterSixteenReplies) {
  for (int broken : {-1, 0, 9, 15}) {
    SCOPED_TRACE(broken);
    Harness h;
    testutil::ChangeServerInfo(h.app.Server(), [](CServerInfoBuilder& b) { b.SetCameraPresent(4, 1); });
    Bytes minutes = Pattern(svr::kMinutesPerDay, 3);
    for (int cam = 0; cam < 16; ++cam) {
      h.Dispatch(svr::CameraDayMap(static_cast<uint16_t>(cam == broken ? 16 + cam : cam), minutes.data()));
      if (cam < 15) {
        EXPECT_FALSE(h.fx.Has("maparrived"));
        EXPECT_FALSE(h.fx.Has("timebar"));
      }
    }
    EXPECT_EQ(h.services.dayMap[4], minutes);
    EXPECT_EQ(h.services.dayMap[5], Bytes(svr::kMinutesPerDay, 239));  // not present
    EXPECT_EQ(h.services.dayMap.size(), broken < 0 ? 16u : 15u);
    EXPECT_EQ(h.Logged("dropped"), broken >= 0);
    EXPECT_EQ(h.fx.calls.end()[-2], "maparrived");
    EXPECT_EQ(h.fx.calls.back(), "timebar");
    EXPECT_EQ(h.app.Search().CameraDayMapReplies(), 0);
  }
}

// Day-map replies carry no date: a reply still owed to a request that a
// newer one replaced is dropped, in request order.
TEST(RecordMaps, RepliesOfReplacedRequestsAreDropped) {
  Harness h;
  const Bytes a = Pattern(svr::kDayMapBlock, 1), b = Pattern(svr::kDayMapBlock, 2);
  // Day A asked, its time bar hidden before the reply, day B asked.
  h.app.RequestDayMap(0, 99, 16, 0xFFFF, 2026, 3, 10);
  h.app.RequestDayMap(0, 99, 16, 0xFFFF, 2026, 3, 11);
  h.Clear();
  h.Dispatch(svr::DayMap(99, 1, 1, a.data()));
  EXPECT_TRUE(h.fx.calls.empty()) << "A's reply is not B's map";
  h.Dispatch(svr::DayMap(99, 1, 1, b.data()));
  EXPECT_EQ(h.services.dayMap[0], Bytes(b.begin(), b.begin() + svr::kMinutesPerDay));
  EXPECT_TRUE(h.fx.Has("timebar"));
  // A cancelled request is owed nothing: the next request's reply is current.
  h.app.RequestDayMap(0, 99, 16, 0xFFFF, 2026, 3, 12);
  h.app.SendSearchCancel(0, 99, 16, 65535, 2026, 3, 12);
  h.app.RequestDayMap(0, 99, 16, 0xFFFF, 2026, 3, 13);
  h.Clear();
  h.Dispatch(svr::DayMap(99, 1, 1, a.data()));
  EXPECT_TRUE(h.fx.Has("timebar"));
  EXPECT_EQ(h.services.dayMap[0], Bytes(a.begin(), a.begin() + svr::kMinutesPerDay));
  EXPECT_EQ(h.app.Search().DayMapRequestsOwed(), 0u);
  // A broken reply still answers its request.
  h.app.RequestDayMap(0, 99, 16, 0xFFFF, 2026, 3, 14);
  h.app.RequestDayMap(0, 99, 16, 0xFFFF, 2026, 3, 15);
  h.Clear();
  Bytes broken = svr::DayMap(99, 1, 1, a.data());
  broken[11] = 5;  // five blocks announced, one present
  h.Dispatch(broken);
  h.Dispatch(svr::DayMap(99, 1, 1, b.data()));
  EXPECT_EQ(h.services.dayMap[0], Bytes(b.begin(), b.begin() + svr::kMinutesPerDay));
}

TEST(RecordMaps, CameraMapsOfAReplacedDayAreNotCounted) {
  Harness h;
  testutil::ChangeServerInfo(h.app.Server(), [](CServerInfoBuilder& b) { b.SetCameraPresent(0, 1); });
  const Bytes a = Pattern(svr::kMinutesPerDay, 1), b = Pattern(svr::kMinutesPerDay, 2);
  h.app.RequestCameraDayMaps(0, 99, 16, 0, 2026, 3, 10);
  // Half of day A's replies came when day B was asked.
  for (uint16_t cam = 0; cam < 8; ++cam) h.Dispatch(svr::CameraDayMap(cam, a.data()));
  h.app.RequestCameraDayMaps(0, 99, 16, 0, 2026, 3, 11);
  h.Clear();
  for (uint16_t cam = 8; cam < 16; ++cam) h.Dispatch(svr::CameraDayMap(cam, a.data()));
  EXPECT_TRUE(h.fx.calls.empty());
  for (uint16_t cam = 0; cam < 16; ++cam) {
    h.Dispatch(svr::CameraDayMap(cam, b.data()));
    if (cam < 15) {
      EXPECT_FALSE(h.fx.Has("timebar")) << cam;
    }
  }
  EXPECT_TRUE(h.fx.Has("timebar"));
  EXPECT_EQ(h.services.dayMap[0], b);
}

TEST(Search, OpenedStatusAndMonthMap) {
  {
    Harness h;
    h.Dispatch(svr::SearchOpened(SVR_SEARCH_OPENED, 99, 77));
    EXPECT_EQ(h.app.Search().Id(), 77);
    ASSERT_EQ(h.session->sent.size(), 1u);
    plat::RecordReader r(h.session->sent[0].data(), h.session->sent[0].size());
    EXPECT_EQ(r.u8(0), CMD_MONTH_MAP_REQUEST);
    EXPECT_EQ(r.u16(2), 99);
    EXPECT_EQ(r.u16(4), 77);
  }
  {
    Harness h;  // refused on this server: the text; on another server: nothing
    h.Dispatch(svr::SearchOpened(SVR_SEARCH_OPENED_2, 99, 65535));
    EXPECT_EQ(h.fx.calls, (std::vector<std::string>{"text zndvr_7"}));
    h.Clear();
    h.Dispatch(svr::SearchOpened(SVR_SEARCH_OPENED_2, 98, 65535));
    EXPECT_EQ(h.Effects(), 0u);
    EXPECT_EQ(h.app.Search().Id(), 16);
  }
  {
    Harness h;  // the fifth status in a row stops playback; a shown frame resets the count
    for (int i = 0; i < 4; ++i) h.Dispatch(svr::SearchStatus(99));
    EXPECT_FALSE(h.fx.Has("stopplayback"));
    EXPECT_EQ(h.app.Search().Step(), 1);
    h.Dispatch(svr::SearchFrame(0, 99, 1, 0, 0, SYSTEMTIME(), 32, 0, 8, 8, Pattern(4).data(), 4));
    for (int i = 0; i < 4; ++i) h.Dispatch(svr::SearchStatus(99));
    EXPECT_FALSE(h.fx.Has("stopplayback"));
    h.Dispatch(svr::SearchStatus(98));
    EXPECT_TRUE(h.fx.Has("stopplayback"));
  }
  {
    Harness h;  // day d has recordings when bit d-1 is set
    h.Dispatch(svr::MonthMap(0x40000001));
    EXPECT_EQ(h.app.Search().HasRecordOnDay(0, 0, 1), 1);
    EXPECT_EQ(h.app.Search().HasRecordOnDay(0, 0, 2), 0);
    EXPECT_EQ(h.app.Search().HasRecordOnDay(0, 0, 31), 1);
    EXPECT_EQ(h.services.dayFlags, 0x40000001u);  // the calendars' copy
    EXPECT_TRUE(h.fx.Has("calendars"));
  }
}

TEST(SearchState, HasRecordOnDay) {
  CSearchState search;
  search.SetDayFlags((1u << 30) | 1u);  // bit 30 of the month map: day 31
  EXPECT_EQ(search.HasRecordOnDay(2024, 4, 31), 1) << "a 30-day month still answers for day 31";
  EXPECT_EQ(search.HasRecordOnDay(0, 0, 1), 1);
  EXPECT_EQ(search.HasRecordOnDay(2024, 4, 2), 0);
  EXPECT_EQ(search.HasRecordOnDay(2024, 4, 0), 0);
  EXPECT_EQ(search.HasRecordOnDay(2024, 4, 32), 0);
}

TEST(Search, FramesOnlyForShownPanesInSearchModes) {
  Harness h;
  h.app.SetScreenMode(2);
  h.app.SetLayout(2);  // four panes
  const Bytes data = Pattern(8);
  h.Dispatch(svr::SearchFrame(0, 99, 1, 3, 0, SYSTEMTIME(), 32, 0, 8, 8, data.data(), 8));
  EXPECT_TRUE(h.fx.Has("search size 8 of 46"));
  h.Clear();
  h.Dispatch(svr::SearchFrame(0, 99, 1, 4, 0, SYSTEMTIME(), 32, 0, 8, 8, data.data(), 8));  // fifth pane
  EXPECT_EQ(h.Effects(), 0u);
  h.Dispatch(svr::SearchFrame(0, 98, 1, 0, 0, SYSTEMTIME(), 32, 0, 8, 8, data.data(), 8));  // other server
  EXPECT_EQ(h.Effects(), 0u);
  // Type 8 with flag bit 3 marks a blue frame.
  h.app.Server().SetType(8);
  h.Dispatch(svr::SearchFrame(8, 99, 1, 0, 0, SYSTEMTIME(), 32, 0, 8, 8, data.data(), 8));
  EXPECT_EQ(h.app.Search().BlueFrame(), 1);
}

TEST(Login, ServerInfoByModelType) {
  {
    Harness h;
    h.Dispatch(svr::ServerInfo(1, 4, 2, 7));
    EXPECT_EQ(h.app.Server().Type(), 4);
    EXPECT_EQ(h.app.Server().ScaleSupport(), 1);
    EXPECT_EQ(h.app.Server().VersionHi(), 2);
    EXPECT_EQ(h.app.Server().VersionLo(), 7);
    ASSERT_EQ(h.session->sent.size(), 1u);
    EXPECT_EQ(h.session->sent[0], (Bytes{CMD_CONFIG_FILE_REQUEST, 0, 0, 0}));
  }
  {
    Harness h;  // no scaling on other types, whatever byte 1 says
    h.Dispatch(svr::ServerInfo(1, 9, 0, 0));
    EXPECT_EQ(h.app.Server().ScaleSupport(), 0);
  }
  // A model without a file set (255: unknown) asks for nothing; the frame
  // is told once that the session cannot be used (it shows the one message).
  for (int type : {255, 42, 10}) {
    SCOPED_TRACE(type);
    Harness h;
    h.app.Server().SetScaleSupport(1);
    h.Dispatch(svr::ServerInfo(1, static_cast<uint8_t>(type), 0, 0));
    EXPECT_EQ(h.fx.calls, (std::vector<std::string>{"post 1933,0"}));
    EXPECT_TRUE(h.session->sent.empty());
    EXPECT_EQ(h.app.Server().ScaleSupport(), 0);
  }
}

TEST(Login, UserGradeAnswers) {
  {
    Harness h;  // refused: text and disconnect
    h.Dispatch(svr::UserGrade(0, 0));
    EXPECT_EQ(h.fx.calls, (std::vector<std::string>{"text zndvr_3", "post 1925,0"}));
  }
  {
    Harness h;  // a search grade granted with nobody waiting: confirmed at once
    h.Dispatch(svr::UserGrade(1, 1));
    EXPECT_EQ(h.app.Server().UserGrade(), 0xF001);
    ASSERT_EQ(h.session->sent.size(), 1u);
    EXPECT_EQ(h.session->sent[0], (Bytes{CMD_USER_GRADE_REQUEST, 0, 0x01, 0xF0}));
    EXPECT_TRUE(h.fx.Has("menus"));
    EXPECT_TRUE(h.fx.Has("layout 2"));
  }
  {
    Harness h;  // with a wait thread: the event, then the search opens (KW: its own record)
    h.frame.gradeEvent = true;
    h.app.Server().SetType(9);
    h.Dispatch(svr::UserGrade(2, 1));
    EXPECT_EQ(h.app.Server().UserGrade(), 2);
    EXPECT_TRUE(h.fx.Has("gradeevent"));
    ASSERT_EQ(h.session->sent.size(), 1u);
    EXPECT_EQ(h.session->sent[0][0], CMD_SEARCH_OPEN_KW);
  }
  {
    Harness h;  // type 8: grade 0 after a search request with a login mark shows zndvr_6
    h.app.Server().SetType(8);
    h.app.Server().SetSearchRight(1);
    h.frame.searchGradeRequest = true;
    h.Dispatch(svr::UserGrade(0, 1));
    EXPECT_TRUE(h.fx.Has("text zndvr_6"));
    EXPECT_FALSE(h.frame.searchGradeRequest);
    h.Clear();
    h.Dispatch(svr::UserGrade(0, 0));  // refused on type 8: grade 0, no disconnect
    EXPECT_EQ(h.app.Server().UserGrade(), 0);
    EXPECT_FALSE(h.fx.Has("post 1925,0"));
  }
}

TEST(Notices, EachCodeDoesItsShare) {
  struct N {
    uint8_t code;
    int serverType;
    int displayMode;
    bool backupRunning, uploading, busyPopup;
    std::vector<std::string> calls;
  };
  const N cases[] = {
      {1,
       1,
       2,
       true,
       false,
       false,
       {"leaveconfig", "audioclose", "backupabort", "post 1926,0", "post 1925,0", "post 1927,0"}},
      {1, 8, 2, true, false, false, {}},
      {7, 8, 3, true, false, false, {"leavesearch", "audioclose", "post 1925,0", "post 1927,0"}},
      {2, 1, 1, false, false, false, {}},
      {3, 1, 1, false, false, false, {"post 1927,2", "post 1925,1"}},
      {4, 1, 3, false, false, false, {"leavesearch", "post 1927,1", "post 1925,0"}},
      {4, 1, 1, true, false, false, {}},
      {4, 8, 1, false, false, false, {}},
      {5, 1, 1, false, true, false, {"abortupload", "post 1927,3", "post 1925,0"}},
      {5, 1, 1, false, false, false, {}},
      {6, 8, 4, false, false, false, {"leavesearch", "post 1927,4"}},
      {6, 1, 4, false, false, false, {}},
      {13, 8, 1, false, false, true, {"post 1927,5"}},
      {13, 8, 1, false, false, false, {}},
      {99, 1, 1, false, false, false, {}},
  };
  for (const N& c : cases) {
    SCOPED_TRACE("notice " + std::to_string(c.code) + " type " + std::to_string(c.serverType));
    Harness h;
    h.app.Server().SetType(static_cast<uint8_t>(c.serverType));
    h.app.Shown().SetDisplayMode(c.displayMode);
    h.frame.busyPopup = c.busyPopup;
    h.services.backupRunning = c.backupRunning;
    if (c.uploading) h.app.Transfer().SetUploadRunning(7);
    h.Dispatch(svr::Notice(c.code));
    EXPECT_EQ(h.fx.calls, c.calls);
  }
  // Pan/tilt screen modes return to live.
  Harness h;
  h.app.SetScreenMode(5);
  h.Dispatch(svr::Notice(4));
  EXPECT_TRUE(h.fx.Has("screen 0"));
}

TEST(AlarmOutputs, LampsByLinkAndUser) {
  Harness h;
  testutil::ChangeServerInfo(h.app.Server(), [](CServerInfoBuilder& b) { b.SetLinkedOutputs(0x01); });
  h.Dispatch(svr::AlarmOutputs(0b11));
  EXPECT_EQ(h.fx.calls, (std::vector<std::string>{"lamp 0=1", "lamp 1=2", "lamp 2=0", "lamp 3=0", "lamp 4=0",
                                                  "lamp 5=0", "lamp 6=0", "lamp 7=0", "alarmsound"}));
  h.Clear();
  h.app.Shown().SetDisplayMode(kDisplaySearch);  // not live: nothing
  h.Dispatch(svr::AlarmOutputs(1));
  EXPECT_EQ(h.Effects(), 0u);
  h.app.Shown().SetDisplayMode(kDisplayLive);
  h.app.Server().SetCurrentUser(2);  // another user: only editions 5 and 6
  h.Dispatch(svr::AlarmOutputs(1));
  EXPECT_EQ(h.Effects(), 0u);
  h.app.SetVendor(6);
  h.Dispatch(svr::AlarmOutputs(1));
  EXPECT_TRUE(h.fx.Has("lamp 0=1"));
}

// The search clock of an MPEG-4 server shows the server's wall clock: its
// zone from the first descriptor and its daylight flag from the group
// header, whatever this machine's zone (here New York) and season.
TEST(Mp4SearchClock, FollowsTheServersZoneInSummerAndWinter) {
  testutil::TimeZoneScope tz("EST5EDT,M3.2.0,M11.1.0");
  const int64_t summer = 1782907200;  // 2026-07-01 12:00 UTC
  const int64_t winter = 1768478400;  // 2026-01-15 12:00 UTC
  const struct {
    const char* name;
    int64_t utc;
    int zone;
    uint32_t daylight;
    int hour;
  } cases[] = {
      {"Berlin in summer", summer, -60, 1, 14},  {"Berlin in winter", winter, -60, 0, 13},
      {"Tokyo in summer", summer, -540, 0, 21},  {"Tokyo in winter", winter, -540, 0, 21},
      {"New York in summer", summer, 300, 1, 8}, {"New York in winter", winter, 300, 0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.app.Server().SetType(kModelKW);
    mp4::MP4FrameDesc d;
    d.type = mp4::kFrameVideo;
    d.timeZone = static_cast<int16_t>(c.zone);
    d.seconds = static_cast<uint64_t>(c.utc);
    Bytes desc(mp4::kDescSize);
    mp4::WriteDesc(d, desc.data());
    h.Dispatch(svr::Mp4GopFirst(0, 1, c.daylight, desc.data()));
    CVideoDecodeMgr& decoder = h.app.Streams().Decoder();
    decoder.SetPlayTimeBase(c.utc * 1000 + 250);
    decoder.UpdatePlayTime();
    EXPECT_EQ(TheSearchClock().hour.load(), c.hour);
    EXPECT_EQ(TheSearchClock().minute.load(), 0);
  }
  // Before the first group, and once the session ended, this machine's
  // zone as the configuration load took it.
  Harness h;
  h.app.Server().SetType(kModelKW);
  testutil::ChangeServerInfo(h.app.Server(), [](CServerInfoBuilder& b) { b.SetLocalTimeZone(300, 0); });
  CVideoDecodeMgr& decoder = h.app.Streams().Decoder();
  decoder.SetPlayTimeBase(winter * 1000);
  decoder.UpdatePlayTime();
  EXPECT_EQ(TheSearchClock().hour.load(), 7);
  Bytes desc(mp4::kDescSize);
  mp4::MP4FrameDesc d;
  d.timeZone = -540;
  mp4::WriteDesc(d, desc.data());
  h.Dispatch(svr::Mp4GopFirst(0, 1, 0, desc.data()));
  decoder.UpdatePlayTime();
  EXPECT_EQ(TheSearchClock().hour.load(), 21);
  h.app.CloseAndRecreateSession();
  decoder.UpdatePlayTime();
  EXPECT_EQ(TheSearchClock().hour.load(), 7);
}

TEST(Mp4Live, GrantedSelectsRefusedFallsBack) {
  {
    Harness h;
    h.Dispatch(svr::Mp4LiveReply(6, 1));
    EXPECT_EQ(h.app.Streams().Mp4LiveChannel(), 6);
    ASSERT_EQ(h.session->sent.size(), 1u);
    plat::RecordReader r(h.session->sent[0].data(), h.session->sent[0].size());
    EXPECT_EQ(r.u8(0), CMD_MP4_LIVE_SELECT);
    EXPECT_EQ(r.u32(2), 1u << 6);
  }
  {
    Harness h;
    h.Dispatch(svr::Mp4LiveReply(6, 0));
    EXPECT_EQ(h.fx.calls, (std::vector<std::string>{"endlive", "hidebuffering"}));
    EXPECT_EQ(h.app.QueuedCount(), 1u);  // single live frames again
  }
  {
    Harness h;  // group records reach the manager with their data
    Bytes data = Pattern(33);
    h.Dispatch(svr::Mp4LiveData(2, data.data(), 33));
    EXPECT_EQ(h.services.lastData, data);
  }
}

TEST(SmallAnswers, PtzBackupAndResults) {
  Harness h;
  h.Dispatch(svr::PtzInfo(12, 3, 5, 0b101011));
  EXPECT_EQ(h.fx.calls, (std::vector<std::string>{"dwell 12 5", "ptz 3 11011 5"}));
  h.Clear();
  h.Dispatch(svr::PtzInfo(12, 3, 5, 0b000001));  // no tour information
  EXPECT_EQ(h.fx.calls, (std::vector<std::string>{"dwell 0 255", "ptz 3 10000 255"}));
  h.Clear();
  h.Dispatch(svr::RequestResult(SVR_REQUEST_RESULT, 1));
  EXPECT_EQ(h.Effects(), 0u);
  h.Dispatch(svr::BackupSize(4096, 1));
  h.Dispatch(svr::BackupResult(3));
  EXPECT_EQ(h.fx.calls, (std::vector<std::string>{"backupsize 1 4096", "backupresult 3"}));
  // Without a backup dialog the backup records do nothing.
  h.Clear();
  h.app.Links().SetRemoteBackupDialog(nullptr);
  h.Dispatch(svr::BackupGo());
  EXPECT_EQ(h.Effects(), 0u);
}
