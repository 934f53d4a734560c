// The simulator's search: it answers the search records from its recording
// plan (tools/recplan). Open (20 and the KW form 33) gives the search id in
// SVR_SEARCH_OPENED; the month request (21) the month's day flags; the day
// request (22) the day's map of every camera, the per-camera requests (34)
// one map each; a type-8 server builds its map for a while first, and a
// search cancel (32) drops a map still being built. The playback requests
// (23 to 27) move the player's position through the day's frames and send
// one search frame per camera of the mask that recorded at the new position
// (the camera and the time drawn in, the minute's record status), then one
// SVR_SEARCH_STATUS; a step past either end of the day sends the status
// alone.
#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/recplan/RecordingPlan.h"

namespace framegen {
class FrameSource;
}

namespace dvrsim {

class Simulator;
enum class LiveForm;

class SearchModule {
 public:
  static constexpr uint16_t kSearchId = 7;

  struct Counters {
    int opens = 0, monthMaps = 0, dayMaps = 0, cameraMaps = 0, cancels = 0, cancelledMaps = 0;
    int frames = 0, statuses = 0;
    std::array<int, 16> framesByCamera{};
  };

  // mapBuildMs: how long a day map takes to build (type 8); 0 answers at once.
  SearchModule(Simulator& sim, const recplan::PlanOptions& plan, int modelType, LiveForm form, int width, int height,
               int mapBuildMs);
  ~SearchModule();

  const recplan::RecordingPlan& Plan() const { return m_plan; }
  Counters GetCounters() const;
  // The position of a player's search (ms of its day; -1 before any).
  int64_t Position(uint32_t player) const;

 private:
  struct Player {
    recplan::Date day;
    int64_t position = -1;
    std::array<int64_t, 16> lastFrame{};  // time of the camera's last frame sent
  };
  struct PendingMap {
    int64_t dueMs;
    uint32_t player;
    recplan::Date day;
    uint16_t word;
  };

  void OnOpen(uint32_t player, const uint8_t* rec, size_t n);
  void OnMonthMap(uint32_t player, const uint8_t* rec, size_t n);
  void OnDayMap(uint32_t player, const uint8_t* rec, size_t n);
  void OnCameraDayMap(uint32_t player, const uint8_t* rec, size_t n);
  void OnCancel(uint32_t player, const uint8_t* rec, size_t n);
  void OnPlay(uint32_t player, const uint8_t* rec, size_t n);
  void SendDayMap(uint32_t player, recplan::Date day, uint16_t word);
  void RunMaps();

  Simulator& m_sim;
  const recplan::RecordingPlan m_plan;
  const int m_nModelType;
  const LiveForm m_form;
  const int m_nWidth, m_nHeight;
  const int m_nMapBuildMs;

  mutable std::mutex m_cs;
  Counters m_counters;
  std::map<uint32_t, Player> m_players;
  std::array<std::unique_ptr<framegen::FrameSource>, 16> m_sources;
  std::vector<PendingMap> m_pending;
  std::condition_variable m_cv;
  bool m_bStopping = false;
  std::thread m_mapThread;
};

}  // namespace dvrsim
