// The simulator's MPEG-4 streams (server type 9). CMD_MP4_LIVE_REQUEST is
// granted for a camera that exists and records (SVR_MP4_LIVE_REPLY), and
// CMD_MP4_LIVE_SELECT with the camera's bit starts its stream: every second
// one group of pictures of the second just past (header, data, end), at the
// frame rate, a key frame first (mark 48), with a second of the camera's
// tone when it has sound; mask 0 stops it. The search serves groups from
// the recording plan: CMD_MP4_SEARCH_START sends the group of the asked
// second (or of the next recorded one that day) and each
// CMD_MP4_GOP_REQUEST the next group in its direction, one second on; each
// group is followed by SVR_MP4_BUFFERING for its channel, and a channel with
// nothing left (or nothing recorded) gets that report alone. The program
// plugs it into a type-9 simulator (its handlers join the simulator's table);
// tests build it beside theirs.
#pragma once
#include <array>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/recplan/RecordingPlan.h"

namespace framegen {
class Mp4Camera;
}

namespace dvrsim {

class Simulator;

class Mp4Module {
 public:
  struct Counters {
    int liveRequests = 0, refused = 0, liveGroups = 0;
    int searchStarts = 0, gopRequests = 0, searchGroups = 0, reportsAlone = 0;
    int forwardRequests = 0, backwardRequests = 0;
  };

  Mp4Module(Simulator& sim, const recplan::RecordingPlan& plan, int cameras, uint32_t soundCameras, int width,
            int height, int framesPerSecond);
  ~Mp4Module();

  Counters GetCounters() const;
  // The camera a player streams live (-1: none).
  int Streaming(uint32_t player) const;
  // Local seconds since 1970 of the last group sent to a player for a
  // channel's search (-1: none).
  int64_t SearchSecond(uint32_t player, int channel) const;

 private:
  struct LiveStream {
    int granted = -1;  // the camera last granted
    int channel = -1;  // the camera streaming
    std::unique_ptr<framegen::Mp4Camera> camera;
  };
  struct SearchChannel {
    recplan::Date day;
    int64_t second = -1;  // local second of the day of the last group
    std::unique_ptr<framegen::Mp4Camera> camera;
  };

  void OnLiveRequest(uint32_t player, const uint8_t* rec, size_t n);
  void OnLiveSelect(uint32_t player, const uint8_t* rec, size_t n);
  void OnSearchStart(uint32_t player, const uint8_t* rec, size_t n);
  void OnGopRequest(uint32_t player, const uint8_t* rec, size_t n);
  void RunLive();
  bool Recorded(const recplan::Date& day, int channel, int64_t second) const;
  // The recorded second from 'from' on in a direction (+1 or -1), -1 for none that day.
  int64_t FindRecorded(const recplan::Date& day, int channel, int64_t from, int step) const;
  // Under the lock: sends the channel's group at its second, or the report alone.
  void SendSearchGroup(uint32_t player, int channel, SearchChannel& s, uint16_t word);

  Simulator& m_sim;
  const recplan::RecordingPlan& m_plan;
  const int m_nCameras;
  const uint32_t m_nSoundCameras;
  const int m_nWidth, m_nHeight, m_nFps;

  mutable std::mutex m_cs;
  Counters m_counters;
  std::map<uint32_t, LiveStream> m_live;
  std::map<uint32_t, std::array<SearchChannel, 16>> m_search;
  std::condition_variable m_cv;
  bool m_bStopping = false;
  std::thread m_liveThread;
};

}  // namespace dvrsim
