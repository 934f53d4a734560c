/*
 * Works out where simulated camera heads point from elapsed time instead of ticking them: a head
 * stores its last settled position, the time of it and a rate, and the position at a later time is
 * computed on demand. Commands arrive through OnPtz, change a head under mu_ and are answered with
 * an info record. A worker thread sleeps until the next tour step is due, moves the tours on and
 * reports to the players watching those cameras. Records are built under mu_ but sent after it is
 * released.
 */
#include "tools/dvrsim/PtzModule.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "platform/ByteIO.h"
#include "platform/dp/Net.h"
#include "protocol/PtzCommands.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "tools/dvrsim/Simulator.h"

namespace dvrsim {

namespace {

constexpr double kAutoRunRate = 10;  // degrees per second

double Clamp(double v, double lo, double hi) { return std::min(hi, std::max(lo, v)); }

// -180..180, round and round.
double WrapPan(double pan) {
  // fmod keeps the sign of its first argument, so a negative remainder is lifted by one turn. A
  // pan of 185 gives 365, remainder 5, result -175; a pan of exactly 180 comes out as -180.
  double p = std::fmod(pan + 180.0, 360.0);
  if (p < 0) p += 360.0;
  return p - 180.0;
}

}  // namespace

// ---- the heads ----

PtzHeads::PtzHeads(int dwellSeconds) : dwell_(std::clamp(dwellSeconds, 1, 255)) {}

// Pure calculation: the head is not changed, so At can use it on a const object. A pan of 150
// moving right at rate 30 for 2 seconds would reach 210 and is held at 180; zoom moves by a tenth
// of that distance, so 1.0 becomes 7.0. The limits also mean that a move left running needs no
// stop of its own.
PtzHeads::Position PtzHeads::Advance(const Head& h, int64_t nowMs) {
  Position p = h.state.at;
  // A time earlier than sinceMs counts as no time passed, so a head never runs backwards.
  const double dt = std::max<int64_t>(0, nowMs - h.sinceMs) / 1000.0;
  const double d = h.rate * dt;
  switch (h.state.moving) {
    case PTZ_PAN_LEFT:
      p.pan = Clamp(p.pan - d, -180, 180);
      break;
    case PTZ_PAN_RIGHT:
      p.pan = Clamp(p.pan + d, -180, 180);
      break;
    case PTZ_TILT_UP:
      p.tilt = Clamp(p.tilt + d, -90, 90);
      break;
    case PTZ_TILT_DOWN:
      p.tilt = Clamp(p.tilt - d, -90, 90);
      break;
    case PTZ_ZOOM_IN:
      p.zoom = Clamp(p.zoom + d / 10, 1, 10);
      break;
    case PTZ_ZOOM_OUT:
      p.zoom = Clamp(p.zoom - d / 10, 1, 10);
      break;
    case PTZ_FOCUS_IN:
      p.focus = Clamp(p.focus - d, 0, 100);
      break;
    case PTZ_FOCUS_OUT:
      p.focus = Clamp(p.focus + d, 0, 100);
      break;
    default:
      // The auto-run counts only while no move holds the head, and it uses its own fixed rate, not
      // h.rate, which still has the speed of the last move.
      if (h.state.autoRun) p.pan = WrapPan(p.pan + kAutoRunRate * dt);
      break;
  }
  return p;
}

// Turns the motion so far into a stored position. This has to happen before the move, the rate or
// the auto-run changes, or the new values would be applied to time that passed under the old ones.
void PtzHeads::Settle(Head& h, int64_t nowMs) {
  h.state.at = Advance(h, nowMs);
  h.sinceMs = std::max(h.sinceMs, nowMs);
}

// The list comes out in ascending order, which the binary search in AdvanceTours depends on, and
// it is never empty, so front() is valid for the callers.
std::vector<int> PtzHeads::TourStops(const State& s) {
  std::vector<int> stops;
  for (int i = 0; i < kPresets; ++i)
    if (s.presetSet[i]) stops.push_back(i);
  if (stops.empty())
    for (int i = 0; i < kPresets; ++i) stops.push_back(i);
  return stops;
}

// The head jumps there at once, with no travel time. An unset preset leaves it where it is, so a
// tour with no presets set counts through the numbers without moving the head.
void PtzHeads::GoToPreset(Head& h, int preset) {
  if (preset >= 0 && preset < kPresets && h.state.presetSet[preset]) h.state.at = h.state.presets[preset];
}

bool PtzHeads::Command(int camera, uint8_t command, uint8_t parameter, int64_t nowMs) {
  if (camera < 0 || camera >= kCameras) return false;
  // The parameter counts presets from 1 and the arrays from 0: 12 becomes index 11, and 0 becomes
  // -1, which a preset command refuses below.
  const int preset = parameter - 1;
  const bool presetCommand = command >= PTZ_SET_PRESET && command <= PTZ_CLEAR_PRESET;
  const bool known = IsPtzMove(command) || command == PTZ_STOP || presetCommand ||
                     (command >= PTZ_PRESET_TOUR && command <= PTZ_WIPER);
  // Refusal comes before Settle, so a refused command leaves the head untouched.
  if (!known || (presetCommand && (preset < 0 || preset >= kPresets))) return false;
  Head& h = heads_[camera];
  State& s = h.state;
  Settle(h, nowMs);
  switch (command) {
    case PTZ_PAN_LEFT:
    case PTZ_PAN_RIGHT:
    case PTZ_TILT_UP:
    case PTZ_TILT_DOWN:
    case PTZ_ZOOM_IN:
    case PTZ_ZOOM_OUT:
    case PTZ_FOCUS_IN:
    case PTZ_FOCUS_OUT:
      // A move takes the head from the auto-run and the tour.
      s.moving = command;
      h.rate = std::max<int>(1, parameter);
      s.autoRun = false;
      s.tour = false;
      s.tourPreset = -1;
      return true;
    case PTZ_STOP:
      // Only a held move ends here; a running auto-run or tour goes on.
      s.moving = 0;
      return true;
    case PTZ_SET_PRESET:
    case PTZ_CLEAR_PRESET:
    case PTZ_MOVE_PRESET:
      if (command == PTZ_SET_PRESET) {
        // Settle has already brought s.at up to nowMs, so a preset stored during a move gets the
        // position reached at this moment.
        s.presets[preset] = s.at;
        s.presetSet[preset] = true;
      } else if (command == PTZ_CLEAR_PRESET) {
        s.presetSet[preset] = false;
      } else {
        s.moving = 0;
        s.tour = false;
        s.tourPreset = -1;
        GoToPreset(h, preset);
      }
      return true;
    case PTZ_PRESET_TOUR:
      s.moving = 0;
      if (parameter) {
        // A tour excludes both a held move and the auto-run, and starting either of those ends the
        // tour, so at most one of the three drives the head.
        s.autoRun = false;
        s.tour = true;
        s.tourPreset = TourStops(s).front();
        GoToPreset(h, s.tourPreset);
        // The first preset is taken at once and its dwell time starts now; with a dwell of 3
        // seconds the next step is due 3000 ms later.
        h.nextStepMs = nowMs + dwell_ * 1000LL;
      } else {
        s.tour = false;
        s.tourPreset = -1;
      }
      return true;
    case PTZ_AUTO_RUN:
      s.autoRun = parameter != 0;
      if (s.autoRun) {
        s.moving = 0;
        s.tour = false;
        s.tourPreset = -1;
      }
      return true;
    case PTZ_EXTRA:
      s.extra = parameter != 0;
      return true;
    case PTZ_LIGHT:
      s.light = parameter != 0;
      return true;
    case PTZ_WIPER:
      s.wiper = parameter != 0;
      return true;
    default:
      return false;
  }
}

PtzHeads::State PtzHeads::At(int camera, int64_t nowMs) const {
  if (camera < 0 || camera >= kCameras) return State();
  State s = heads_[camera].state;
  s.at = Advance(heads_[camera], nowMs);
  return s;
}

std::vector<int> PtzHeads::AdvanceTours(int64_t nowMs) {
  std::vector<int> stepped;
  for (int c = 0; c < kCameras; ++c) {
    Head& h = heads_[c];
    if (!h.state.tour || h.nextStepMs > nowMs) continue;
    // Renews sinceMs before the jump, so the position of the preset is dated to this step.
    Settle(h, nowMs);
    const std::vector<int> stops = TourStops(h.state);
    // A late call catches up on the missed steps but reports the camera once. With a dwell of 3
    // seconds, a step due at 3000 and a call at 9500, three steps are taken and the next is due at
    // 12000.
    while (h.nextStepMs <= nowMs) {
      // Finds the first stop after the current one, even if that preset was cleared meanwhile.
      // With stops 1, 4 and 9, preset 4 leads to 9, and 9 wraps round to 1.
      auto it = std::upper_bound(stops.begin(), stops.end(), h.state.tourPreset);
      h.state.tourPreset = it == stops.end() ? stops.front() : *it;
      h.nextStepMs += dwell_ * 1000LL;
    }
    GoToPreset(h, h.state.tourPreset);
    stepped.push_back(c);
  }
  return stepped;
}

int64_t PtzHeads::NextTourStepMs() const {
  int64_t next = INT64_MAX;
  for (const Head& h : heads_)
    if (h.state.tour) next = std::min(next, h.nextStepMs);
  return next;
}

std::vector<uint8_t> PtzHeads::InfoRecord(int camera, int64_t nowMs) const {
  const State s = At(camera, nowMs);
  uint16_t bits = 0;
  if (s.extra) bits |= kPtzBitExtra;
  if (s.light) bits |= kPtzBitLight;
  if (s.wiper) bits |= kPtzBitWiper;
  if (s.autoRun) bits |= kPtzBitAutoRun;
  if (s.tour) bits |= kPtzBitTour;
  const uint8_t tourValue = s.tour && s.tourPreset >= 0 ? static_cast<uint8_t>(s.tourPreset) : kPtzNoTourPreset;
  // The dwell time fits one byte because the constructor limits it to 1..255.
  return svr::PtzInfo(static_cast<uint8_t>(dwell_), 0, tourValue, bits);
}

// ---- the module ----

PtzModule::PtzModule(Simulator& sim, int cameras, int dwellSeconds)
    : sim_(sim), cameras_(std::clamp(cameras, 1, PtzHeads::kCameras)), heads_(dwellSeconds) {
  sim_.RegisterHandler(CMD_PTZ, [this](uint32_t p, const uint8_t* r, size_t n) { OnPtz(p, r, n); });
  sim_.RegisterHandler(CMD_PTZ_EXIT, [this](uint32_t p, const uint8_t* r, size_t n) { OnExit(p, r, n); });
  // Started last, when the members that RunTours reads are built.
  thread_ = std::thread([this] { RunTours(); });
}

PtzModule::~PtzModule() {
  {
    // The flag is set under the mutex so that it cannot change between the worker's test of it and
    // its wait, where the wake-up would be lost.
    std::lock_guard<std::mutex> lock(mu_);
    stopping_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

PtzHeads::State PtzModule::State(int camera) const {
  std::lock_guard<std::mutex> lock(mu_);
  return heads_.At(camera, plat::dp::NowMs());
}

int PtzModule::Commands() const {
  std::lock_guard<std::mutex> lock(mu_);
  return commands_;
}

int PtzModule::Exits() const {
  std::lock_guard<std::mutex> lock(mu_);
  return exits_;
}

void PtzModule::OnPtz(uint32_t player, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  // Covers bytes 2 to 4: camera (from 1), command and parameter. A shorter record is neither
  // counted nor answered.
  if (!r.Has(2, 3)) return;
  const int camera = r.u8(2) - 1;
  const uint8_t command = r.u8(3), parameter = r.u8(4);
  std::vector<uint8_t> answer;
  {
    std::lock_guard<std::mutex> lock(mu_);
    ++commands_;
    if (command == PTZ_LEAVE) {
      watching_.erase(player);
      return;
    }
    if (camera < 0 || camera >= cameras_) return;
    const int64_t now = plat::dp::NowMs();
    if (!heads_.Command(camera, command, parameter, now)) return;
    // A player watches one camera at a time: a command accepted for another camera replaces the
    // entry.
    watching_[player] = camera;
    answer = heads_.InfoRecord(camera, now);
  }
  cv_.notify_all();  // a tour may have started
  sim_.Send(player, std::move(answer));
}

void PtzModule::OnExit(uint32_t, const uint8_t*, size_t) {
  std::lock_guard<std::mutex> lock(mu_);
  ++exits_;
}

void PtzModule::RunTours() {
  std::unique_lock<std::mutex> lock(mu_);
  while (!stopping_) {
    const int64_t next = heads_.NextTourStepMs();
    const int64_t now = plat::dp::NowMs();
    if (next == INT64_MAX) {
      // With no tour running there is no time to wait for; OnPtz or the destructor wakes the
      // thread. After either wait the loop works out the next step afresh, so an early wake-up
      // does no harm.
      cv_.wait(lock);
      continue;
    }
    if (next > now) {
      cv_.wait_for(lock, std::chrono::milliseconds(next - now));
      continue;
    }
    // The records are collected under the lock, because heads_ and watching_ may change once it is
    // released for sending.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> reports;
    for (int camera : heads_.AdvanceTours(now))
      for (const auto& [player, watched] : watching_)
        if (watched == camera) reports.emplace_back(player, heads_.InfoRecord(camera, now));
    lock.unlock();
    for (auto& [player, rec] : reports) sim_.Send(player, std::move(rec));
    lock.lock();
  }
}

}  // namespace dvrsim
