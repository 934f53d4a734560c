// MPEG-4 groups of pictures (server type 9) through the stream managers as
// the program builds them: the search control with its players, the live
// manager and the sound ring they share, on a host that stands in for the
// windows and the session. The input is a sequence of steps: the server's
// group records (search first/next/buffering, live header/data/end) and what
// the user and the timers do meanwhile (search start, play, step, the live
// stream's start, ticks and end, the sound player taking a second).
//
// Checks: the play time stays within the years up to 9999; every picture
// handed out is whole (PictureSink).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "fuzz/FuzzInput.h"
#include "fuzz/QuietMedia.h"
#include "fuzz/Mp4HostStandIn.h"
#include "fuzz/StepKinds.h"
#include "protocol/DvrTypes.h"
#include "protocol/Mp4Frames.h"
#include "video/mp4/Mp4Streams.h"

namespace {

using namespace fuzz::mp4step;

// The slots of a player hold 1.6 MB each, zero-filled at every search
// start: two channels keep the runs fast.
uint32_t Mask(uint16_t word) { return word & 0x3; }

void CheckPlayTime(int64_t ms) {
  constexpr int64_t kLimit = static_cast<int64_t>(mp4::kMaxSeconds + 86400) * 1000;
  FUZZ_CHECK(ms <= kLimit && ms >= -kLimit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    fuzz::QuietMedia();
    return true;
  }();
  (void)once;
  fuzz::Mp4HostStandIn host;
  std::atomic<int64_t> playTime{0};
  CMp4Streams streams(playTime);
  streams.Host().SetTarget(&host);
  streams.Audio().Init(true);

  fuzz::Input in(data, size);
  fuzz::Step step;
  while (fuzz::NextStep(in, &step)) {
    fuzz::Input s = step.Bytes();
    switch (step.kind % kKinds) {
      case kSearchStart: {
        const uint32_t mask = Mask(s.Word());
        const uint8_t flag = s.Byte();
        host.layout = 1 + s.Byte() % 9;
        host.output.mode = kDisplaySearch;
        streams.Search().StartMp4Search(mask, flag, 2026, 1, 2, 10, 0);
        break;
      }
      case kGopFirst:
      case kLiveHeader: {
        const uint16_t channel = s.Byte();
        const uint32_t daylight = s.Byte();
        const uint16_t count = static_cast<uint16_t>(s.RestSize() / mp4::kDescSize);
        const fuzz::ExactCopy desc(s.Rest(), count * mp4::kDescSize);
        if (step.kind % kKinds == kGopFirst)
          streams.Search().OnGopFirst(channel, count, daylight, desc.data());
        else
          streams.Live().OnGOPHeader(channel, count, daylight, desc.data());
        break;
      }
      case kGopNext:
      case kLiveData: {
        const uint16_t channel = s.Byte();
        const fuzz::ExactCopy bytes(s.Rest(), s.RestSize());
        const uint32_t n = static_cast<uint32_t>(bytes.size());
        if (step.kind % kKinds == kGopNext)
          streams.Search().OnGopNext(channel, n, bytes.data());
        else
          streams.Live().OnGOPData(channel, n, bytes.data());
        break;
      }
      case kBuffering:
        streams.Search().OnBuffering(s.Byte());
        break;
      case kPlay: {
        const uint8_t what = s.Byte();
        const uint32_t mask = Mask(s.Word());
        auto& search = streams.Search();
        switch (what % 9) {
          case 0:
            search.PlayMp4Forward(mask);
            break;
          case 1:
            search.PlayMp4Backward(mask);
            break;
          case 2:
            search.SetMp4PlayDirection(mask, 1 + what / 9 % 2);
            break;
          case 3:
            search.StepMp4Forward(mask);
            break;
          case 4:
            search.StepMp4Backward(mask);
            break;
          case 5:
            search.StopMp4Channels(mask);
            break;
          case 6:
            search.StopAllMp4Channels();
            break;
          case 7:
            search.CancelBuffering();
            break;
          case 8:  // the players' timer
            for (int c = 0; c < 2; ++c)
              if ((mask >> c) & 1) search.Player(c).NextFrame(1 + what / 9 % 2);
            break;
        }
        break;
      }
      case kSettings:
        host.speed = 1 + s.Byte() % 2;
        host.direction = static_cast<int>(s.Byte() % 3) - 1;
        host.localZone = static_cast<int16_t>(s.Word());
        host.localDaylight = s.Byte() & 1;
        host.output.mode = s.Byte() % 5;
        break;
      case kLiveStart: {
        const int channel = s.Byte() % 17;
        host.layout = 1 + s.Byte() % 9;
        host.paneCamera = s.Byte() % 17;
        host.output.mode = kDisplayLive;
        streams.Live().StartLiveStreaming(channel);
        streams.Live().SetChannel(channel);  // the server granted it
        break;
      }
      case kLiveEnd: {
        const uint8_t channel = s.Byte();
        if (s.Byte() & 1)
          streams.Live().OnGOPEnd(channel);
        else if (s.Byte() & 1)
          streams.Live().CheckCameraVisible();
        else
          streams.Live().EndLiveStreaming();
        break;
      }
      case kLiveTimer: {
        const int id = s.Byte() & 1 ? CMP4LiveMgr::kStartTimer : CMP4LiveMgr::kPlayTimer;
        const int ticks = 1 + s.Byte() % 64;
        for (int i = 0; i < ticks && host.timers.count(id); ++i) streams.Live().OnTimer(id);
        break;
      }
      case kSound: {
        const int seconds = 1 + s.Byte() % 8;
        for (int i = 0; i < seconds; ++i) {
          int hasData = 0;
          DWORD length = 0;
          const BYTE* pcm = streams.Audio().GetNextPCM(&hasData, &length);
          if (pcm && length) host.output.sum += pcm[length - 1];
        }
        if (s.Byte() & 1) streams.Audio().Reset();
        break;
      }
    }
    CheckPlayTime(playTime.load());
    CheckPlayTime(host.base.load());
  }
  streams.Live().EndLiveStreaming();
  return 0;
}
