/*
 * Serves a client's search of recorded video, with maps of what was recorded and playback frames,
 * all computed from a fixed recording plan. Handlers parse a request, change the player's
 * position, the counters or the queue of waiting maps under m_cs, and send the answer after
 * releasing it. Day maps with a build time wait in m_pending until the worker thread sends them.
 * Playback needs a goto first, since that sets the day and the position from which the other steps
 * start.
 */
#include "tools/dvrsim/SearchModule.h"

#include <algorithm>
#include <chrono>

#include "platform/ByteIO.h"
#include "platform/dp/Net.h"
#include "protocol/ModelTraits.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "tools/dvrsim/Simulator.h"
#include "tools/framegen/FrameSource.h"

namespace dvrsim {

namespace {

// Forms without a case here, the status-only one among them, give the own format, so search
// returns pictures even when live view sends none.
framegen::FrameForm SearchForm(LiveForm form) {
  switch (form) {
    case LiveForm::kMotionJpeg:
      return framegen::FrameForm::MotionJpeg;
    case LiveForm::kMpeg4:
      return framegen::FrameForm::Mp42;
    case LiveForm::kDivx:
      return framegen::FrameForm::Divx;
    default:
      return framegen::FrameForm::Own;
  }
}

// Splits milliseconds since midnight into clock fields: 45296789 becomes 12:34:56.789.
SYSTEMTIME TimeOf(const recplan::Date& d, int64_t ms) {
  SYSTEMTIME t;
  t.wYear = static_cast<WORD>(d.year);
  t.wMonth = static_cast<WORD>(d.month);
  t.wDay = static_cast<WORD>(d.day);
  t.wHour = static_cast<WORD>(ms / 3600000);
  t.wMinute = static_cast<WORD>(ms / 60000 % 60);
  t.wSecond = static_cast<WORD>(ms / 1000 % 60);
  t.wMilliseconds = static_cast<WORD>(ms % 1000);
  return t;
}

}  // namespace

SearchModule::SearchModule(Simulator& sim, const recplan::PlanOptions& plan, int modelType, LiveForm form, int width,
                           int height, int mapBuildMs)
    : m_sim(sim),
      m_plan(plan),
      m_nModelType(modelType),
      m_form(form),
      m_nWidth(width),
      m_nHeight(height),
      m_nMapBuildMs(mapBuildMs) {
  // Both open codes share one handler, as the five playback codes do below; OnPlay tells its codes
  // apart by the first byte of the record.
  m_sim.RegisterHandler(CMD_SEARCH_OPEN, [this](uint32_t p, const uint8_t* r, size_t n) { OnOpen(p, r, n); });
  m_sim.RegisterHandler(CMD_SEARCH_OPEN_KW, [this](uint32_t p, const uint8_t* r, size_t n) { OnOpen(p, r, n); });
  m_sim.RegisterHandler(CMD_MONTH_MAP_REQUEST, [this](uint32_t p, const uint8_t* r, size_t n) { OnMonthMap(p, r, n); });
  m_sim.RegisterHandler(CMD_DAY_MAP_REQUEST, [this](uint32_t p, const uint8_t* r, size_t n) { OnDayMap(p, r, n); });
  m_sim.RegisterHandler(CMD_CAMERA_DAY_MAP_REQUEST,
                        [this](uint32_t p, const uint8_t* r, size_t n) { OnCameraDayMap(p, r, n); });
  m_sim.RegisterHandler(CMD_SEARCH_CANCEL, [this](uint32_t p, const uint8_t* r, size_t n) { OnCancel(p, r, n); });
  for (uint8_t code : {CMD_PLAY_FORWARD, CMD_PLAY_BACKWARD, CMD_PLAY_SKIP_BACK, CMD_PLAY_SKIP_FORWARD, CMD_PLAY_GOTO})
    m_sim.RegisterHandler(code, [this](uint32_t p, const uint8_t* r, size_t n) { OnPlay(p, r, n); });
  // Started last, so RunMaps finds the queue, the plan and the mutex already built.
  m_mapThread = std::thread([this] { RunMaps(); });
}

SearchModule::~SearchModule() {
  {
    // Setting the flag under m_cs keeps the worker from missing the wake-up between its test and
    // its wait. Maps still queued at this point are dropped unsent.
    std::lock_guard<std::mutex> lock(m_cs);
    m_bStopping = true;
  }
  m_cv.notify_all();
  if (m_mapThread.joinable()) m_mapThread.join();
}

SearchModule::Counters SearchModule::GetCounters() const {
  std::lock_guard<std::mutex> lock(m_cs);
  return m_counters;
}

int64_t SearchModule::Position(uint32_t player) const {
  std::lock_guard<std::mutex> lock(m_cs);
  auto it = m_players.find(player);
  // The answer is -1 both for a player who has no search and for one who has not reached a frame
  // yet.
  return it == m_players.end() ? -1 : it->second.position;
}

void SearchModule::OnOpen(uint32_t player, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  const uint16_t word = r.Has(2, 2) ? r.u16(2) : ServerWord(0, kThisServer);
  {
    std::lock_guard<std::mutex> lock(m_cs);
    ++m_counters.opens;
    // Opening again starts over: the position goes back to -1, and steps yield only a status until
    // a goto finds a frame.
    m_players[player] = Player();
  }
  m_sim.Send(player, svr::SearchOpened(SVR_SEARCH_OPENED, word, kSearchId));
}

void SearchModule::OnMonthMap(uint32_t player, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (!r.Has(6, 4)) return;
  const int year = r.u16(6), month = r.u16(8);
  {
    std::lock_guard<std::mutex> lock(m_cs);
    ++m_counters.monthMaps;
  }
  m_sim.Send(player, svr::MonthMap(m_plan.MonthMask(year, month)));
}

// Packs one block of minute statuses for each camera in the plan's mask, in ascending camera
// order, so a reader matches blocks to cameras by the mask bits. A mask of binary 1011 gives three
// blocks, for cameras 0, 1 and 3. It takes m_cs itself, so callers must not hold it.
void SearchModule::SendDayMap(uint32_t player, recplan::Date day, uint16_t word) {
  const uint32_t mask = m_plan.CameraMask();
  std::vector<uint8_t> blocks;
  uint16_t count = 0;
  for (int c = 0; c < 16; ++c) {
    if (!((mask >> c) & 1)) continue;
    const size_t at = blocks.size();
    // New bytes start at 0, so whatever part of a block lies beyond the minutes of the day stays
    // 0.
    blocks.resize(at + svr::kDayMapBlock, 0);
    for (int m = 0; m < recplan::RecordingPlan::kMinutes; ++m)
      blocks[at + static_cast<size_t>(m)] = m_plan.Status(day, c, m);
    ++count;
  }
  {
    std::lock_guard<std::mutex> lock(m_cs);
    ++m_counters.dayMaps;
  }
  // The last three arguments tell Send where its misbehaviour modes may write: no channel byte,
  // and a two-byte count at offset 11.
  m_sim.Send(player, svr::DayMap(word, mask, count, blocks.data()), -1, 11, 2);
}

void SearchModule::OnDayMap(uint32_t player, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  // The day at offset 16 is the last field read, so this one test covers the earlier ones too.
  if (!r.Has(16, 2)) return;
  const uint16_t word = r.u16(2);
  const recplan::Date day{r.u16(10), r.u16(12), r.u16(16)};
  // With no build time the map is sent directly on the calling thread and can't be cancelled.
  if (m_nMapBuildMs <= 0) {
    SendDayMap(player, day, word);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_cs);
    m_pending.push_back({plat::dp::NowMs() + m_nMapBuildMs, player, day, word});
  }
  m_cv.notify_all();
}

void SearchModule::OnCameraDayMap(uint32_t player, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (!r.Has(16, 2)) return;
  const int camera = r.u16(6);
  const recplan::Date day{r.u16(8), r.u16(10), r.u16(14)};
  // The range is tested before the plan is asked; a camera number of 16 or more gets no answer.
  if (camera >= 16) return;
  std::vector<uint8_t> minutes(recplan::RecordingPlan::kMinutes);
  for (int m = 0; m < recplan::RecordingPlan::kMinutes; ++m)
    minutes[static_cast<size_t>(m)] = m_plan.Status(day, camera, m);
  {
    std::lock_guard<std::mutex> lock(m_cs);
    ++m_counters.cameraMaps;
  }
  m_sim.Send(player, svr::CameraDayMap(static_cast<uint16_t>(camera), minutes.data()), 6);
}

// The request is counted even when no map is waiting. With maps queued for players A, B, A, a
// cancel from A removes the last one and leaves A's first to be sent. A map that RunMaps has
// already taken from the queue can no longer be stopped.
void SearchModule::OnCancel(uint32_t player, const uint8_t*, size_t) {
  std::lock_guard<std::mutex> lock(m_cs);
  ++m_counters.cancels;
  // The newest map this player still waits for is not sent.
  for (auto it = m_pending.rbegin(); it != m_pending.rend(); ++it) {
    if (it->player != player) continue;
    // The base of a reverse iterator points one element past the one it refers to, so it is moved
    // on by one first to erase the element just found.
    m_pending.erase(std::next(it).base());
    ++m_counters.cancelledMaps;
    break;
  }
}

void SearchModule::RunMaps() {
  std::unique_lock<std::mutex> lock(m_cs);
  while (!m_bStopping) {
    const int64_t now = plat::dp::NowMs();
    std::vector<PendingMap> due;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
      if (it->dueMs <= now) {
        due.push_back(*it);
        it = m_pending.erase(it);
      } else {
        ++it;
      }
    }
    if (!due.empty()) {
      // SendDayMap locks m_cs, which can't be locked twice by one thread, and building the maps
      // would also hold up the handlers.
      lock.unlock();
      for (const PendingMap& p : due) SendDayMap(p.player, p.day, p.word);
      lock.lock();
      // Requests, cancels or the stop flag may have changed while the lock was released, so the
      // queue is looked at again before any wait.
      continue;
    }
    if (m_pending.empty()) {
      m_cv.wait(lock);
    } else {
      int64_t next = m_pending.front().dueMs;
      // Sleeps until the earliest map is due; a new request wakes the thread sooner.
      for (const PendingMap& p : m_pending) next = std::min(next, p.dueMs);
      m_cv.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(1, next - now)));
    }
  }
}

// Handles the five playback codes in three stages: find the new position, build a frame for each
// camera recorded there, then send. If no frame is found, at stays -1, the position is kept and
// the status goes out alone.
void SearchModule::OnPlay(uint32_t player, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (!r.Has(6, 4)) return;
  const uint8_t code = rec[0];
  const uint16_t word = r.u16(2), searchId = r.u16(4);
  const uint32_t mask = r.u32(6);
  // Steps of speed s skip s - 1 frames; the client sends the speed with its
  // type's offset (a type-8 server counts it from 0).
  int stride = 1;
  // The speed byte is optional and a step without it is one frame. With an offset of 1, a byte of
  // 3 gives a stride of 2; results outside 1..10 are pulled to the nearer end.
  if ((code == CMD_PLAY_FORWARD || code == CMD_PLAY_BACKWARD) && r.Has(10, 1))
    stride = std::clamp(static_cast<int>(r.u8(10)) - ModelTraitsOf(m_nModelType).searchSpeedOffset, 1, 10);
  constexpr int64_t kStep = recplan::RecordingPlan::kFrameMs;

  std::vector<std::vector<uint8_t>> records;
  {
    std::lock_guard<std::mutex> lock(m_cs);
    // Creates the entry for a player who never opened a search; its position is -1, so only a goto
    // can bring that player frames.
    Player& p = m_players[player];
    const int64_t before = p.position;
    int64_t at = -1;
    switch (code) {
      case CMD_PLAY_GOTO:
        // A goto too short to hold its time is dropped without even a status.
        if (!r.Has(22, 2)) return;
        p.day = recplan::Date{r.u16(10), r.u16(12), r.u16(16)};
        // Turns hour and minute into milliseconds of the day: 13:30 becomes 810 minutes, or
        // 48600000. The LL makes the product 64 bits wide, so large field values do not overflow
        // an int.
        at = m_plan.FrameAtOrAfter(p.day, mask, (r.u16(18) * 60LL + r.u16(20)) * 60000);
        break;
      case CMD_PLAY_SKIP_BACK:
        if (before >= 0) at = m_plan.FrameAtOrAfter(p.day, mask, 0);
        break;
      case CMD_PLAY_SKIP_FORWARD:
        // The search starts at the last millisecond of the day and goes backwards, which gives the
        // day's last frame for the cameras in the mask.
        if (before >= 0) at = m_plan.FrameAtOrBefore(p.day, mask, recplan::RecordingPlan::kDayMs - 1);
        break;
      case CMD_PLAY_FORWARD:
        if (before >= 0) {
          at = before;
          // Each round looks from one frame interval past the last hit, so a gap in the recording
          // is jumped and not counted as steps. Running out of frames part of the way leaves -1,
          // and the whole step fails.
          for (int i = 0; i < stride && at >= 0; ++i) at = m_plan.FrameAtOrAfter(p.day, mask, at + kStep);
        }
        break;
      case CMD_PLAY_BACKWARD:
        if (before >= 0) {
          at = before;
          for (int i = 0; i < stride && at >= 0; ++i) at = m_plan.FrameAtOrBefore(p.day, mask, at - kStep);
        }
        break;
      default:
        return;
    }
    if (at >= 0) {
      p.position = at;
      const uint32_t cameras = m_plan.CamerasAt(p.day, mask, at);
      const SYSTEMTIME time = TimeOf(p.day, at);
      const int minute = static_cast<int>(at / 60000);
      for (int c = 0; c < 16; ++c) {
        if (!((cameras >> c) & 1)) continue;
        auto& source = m_sources[static_cast<size_t>(c)];
        // A generator is made when its camera is first needed and is then shared by all players,
        // which is why frames are built while m_cs is held.
        if (!source) source = std::make_unique<framegen::FrameSource>(c, m_nWidth, m_nHeight);
        // An inter frame only follows the camera's frame of the step before.
        if (code != CMD_PLAY_FORWARD || p.lastFrame[static_cast<size_t>(c)] != before || before < 0)
          source->ResetSearch();
        // Remembered for the next forward step, which may build on this frame only if the player's
        // position is still the time stored here.
        p.lastFrame[static_cast<size_t>(c)] = at;
        const framegen::FramePayload payload = source->NextSearchFrame(SearchForm(m_form), time);
        records.push_back(framegen::BuildSearchFrameRecord(0, word, searchId, static_cast<uint8_t>(c),
                                                           m_plan.Status(p.day, c, minute), time, 0, payload));
        ++m_counters.frames;
        ++m_counters.framesByCamera[static_cast<size_t>(c)];
      }
    }
    ++m_counters.statuses;
  }
  // Frames go first and the status closes the step. The offsets point Send at the camera byte (6)
  // and the four-byte payload size (34).
  for (auto& rec2 : records) m_sim.Send(player, std::move(rec2), 6, 34, 4);
  m_sim.Send(player, svr::SearchStatus(word));
}

}  // namespace dvrsim
