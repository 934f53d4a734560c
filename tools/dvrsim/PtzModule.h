// The simulator's pan/tilt/zoom heads, one per camera.
//
// PtzHeads is the state on a clock given by the caller: a head turns while a
// move command holds it (pan -180..180 and tilt -90..90 degrees at the
// command's speed in degrees per second, at least 1; zoom 1.0x..10.0x at a
// tenth of the speed per second; focus 0..100), stops at the stop command or
// at its limits, keeps twelve presets, switches its auto-run (a slow pan to
// the right, round and round), light, wiper and extra function, and runs a
// preset tour: it visits the set presets in order (all twelve when none is
// set), staying the dwell time at each.
//
// PtzModule serves CMD_PTZ with it: each command is answered with
// SVR_PTZ_INFO for its camera, and while a tour runs every step of it is
// reported to the players whose last command was for that camera (the
// record names no camera). Command 25 (the client leaves its pan/tilt
// screen) ends those reports for the player; CMD_PTZ_EXIT is counted only.
#pragma once
#include <array>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace dvrsim {

class Simulator;

class PtzHeads {
 public:
  static constexpr int kCameras = 16;
  static constexpr int kPresets = 12;

  struct Position {
    double pan = 0, tilt = 0, zoom = 1.0, focus = 50;
  };
  struct State {
    Position at;
    uint8_t moving = 0;  // the move command that holds the head (0: none)
    bool extra = false, light = false, wiper = false, autoRun = false;
    bool tour = false;
    int tourPreset = -1;  // 0..11 while the tour runs
    std::array<bool, kPresets> presetSet{};
    std::array<Position, kPresets> presets{};
  };

  explicit PtzHeads(int dwellSeconds = 3);

  // Applies one command to a camera (0-based) at a time; false when the
  // camera or the command is not one the heads know.
  bool Command(int camera, uint8_t command, uint8_t parameter, int64_t nowMs);
  // The camera's state at a time (a moving head where it has got to).
  State At(int camera, int64_t nowMs) const;
  // Moves the tours on up to a time; the cameras whose tour stepped.
  std::vector<int> AdvanceTours(int64_t nowMs);
  // When the next tour step is due (INT64_MAX: no tour runs).
  int64_t NextTourStepMs() const;
  int DwellSeconds() const { return dwell_; }
  // The SVR_PTZ_INFO record of a camera.
  std::vector<uint8_t> InfoRecord(int camera, int64_t nowMs) const;

 private:
  struct Head {
    State state;
    int64_t sinceMs = 0;  // when the state's position was taken
    double rate = 0;      // of the move or the auto-run
    int64_t nextStepMs = 0;
  };
  static Position Advance(const Head& h, int64_t nowMs);
  void Settle(Head& h, int64_t nowMs);
  // Presets the tour visits.
  static std::vector<int> TourStops(const State& s);
  void GoToPreset(Head& h, int preset);

  int dwell_;
  std::array<Head, kCameras> heads_{};
};

class PtzModule {
 public:
  PtzModule(Simulator& sim, int cameras, int dwellSeconds);
  ~PtzModule();
  PtzModule(const PtzModule&) = delete;
  PtzModule& operator=(const PtzModule&) = delete;

  // A camera's state now (tests, the pictures).
  PtzHeads::State State(int camera) const;
  int Commands() const;  // CMD_PTZ records taken
  int Exits() const;     // CMD_PTZ_EXIT records taken

 private:
  void OnPtz(uint32_t player, const uint8_t* rec, size_t n);
  void OnExit(uint32_t player, const uint8_t* rec, size_t n);
  void RunTours();

  Simulator& sim_;
  const int cameras_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  PtzHeads heads_;
  std::map<uint32_t, int> watching_;  // player -> camera of its last command
  int commands_ = 0;
  int exits_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace dvrsim
