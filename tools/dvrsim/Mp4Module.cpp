/*
 * Streams generated MPEG-4 groups to players, live from a thread that wakes each second and for
 * searches directly from the request handlers. A live request only stores a grant; the select that
 * follows turns it into a stream, which the thread then feeds. A search start sets a channel's
 * position in the recording plan, and later group requests move it from there. The handlers, the
 * queries and the thread share the player maps and counters under one mutex, which is also held
 * while groups are sent.
 */
#include "tools/dvrsim/Mp4Module.h"

#include <chrono>
#include <ctime>

#include "platform/ByteIO.h"
#include "protocol/RecordCodes.h"
#include "protocol/ServerRecords.h"
#include "tools/dvrsim/Simulator.h"
#include "tools/framegen/Mp4Groups.h"

namespace dvrsim {

namespace {

// Search groups carry the server's own offsets: they start here.
constexpr uint32_t kSearchBase = 0x10000;

// The machine's time zone bias (minutes west of UTC) and daylight flag at a time.
void ZoneAt(std::time_t t, int16_t* bias, uint32_t* daylight) {
  // The offset counts seconds east of UTC, hence the sign change: UTC+1 has 3600 and gives -60,
  // UTC-5 has -18000 and gives 300. It already includes daylight time when that is in force.
  std::tm tm{};
  localtime_r(&t, &tm);
  *bias = static_cast<int16_t>(-tm.tm_gmtoff / 60);
  *daylight = tm.tm_isdst > 0 ? 1 : 0;
}

// Seconds since 1970 of a local date and second of the day.
std::time_t EpochOf(const recplan::Date& d, int64_t second) {
  std::tm tm{};
  tm.tm_year = d.year - 1900;
  tm.tm_mon = d.month - 1;
  tm.tm_mday = d.day;
  tm.tm_hour = static_cast<int>(second / 3600);
  tm.tm_min = static_cast<int>(second / 60 % 60);
  tm.tm_sec = static_cast<int>(second % 60);
  // A negative flag lets mktime decide whether daylight time applies on that date; a fixed 0 or 1
  // could shift the result by an hour.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

void SendGroup(Simulator& sim, uint32_t player, const framegen::Mp4Group& g, int channel, bool live) {
  const uint16_t c = static_cast<uint16_t>(channel);
  int16_t bias = 0;
  uint32_t daylight = 0;
  // The zone is taken at the time in the group's first descriptor, not at the time of sending, so
  // an old recording gets the daylight flag of its own date. An empty group has no descriptor to
  // read and keeps 0.
  if (g.frameCount > 0) ZoneAt(static_cast<std::time_t>(mp4::ReadDesc(g.desc.data()).seconds), &bias, &daylight);
  if (live) {
    sim.Send(player, svr::Mp4LiveHeader(c, g.frameCount, daylight, g.desc.data()), 6, 8, 2);
    sim.Send(player, svr::Mp4LiveData(c, g.data.data(), static_cast<uint32_t>(g.data.size())), 6, 8, 4);
    sim.Send(player, svr::Mp4LiveEnd(c), 6);
  } else {
    sim.Send(player, svr::Mp4GopFirst(c, g.frameCount, daylight, g.desc.data()), 6, 8, 2);
    sim.Send(player, svr::Mp4GopNext(c, g.data.data(), static_cast<uint32_t>(g.data.size())), 6, 8, 4);
  }
}

}  // namespace

// A frame rate below 1 is raised to 1.
Mp4Module::Mp4Module(Simulator& sim, const recplan::RecordingPlan& plan, int cameras, uint32_t soundCameras, int width,
                     int height, int framesPerSecond)
    : m_sim(sim),
      m_plan(plan),
      m_nCameras(cameras),
      m_nSoundCameras(soundCameras),
      m_nWidth(width),
      m_nHeight(height),
      m_nFps(framesPerSecond < 1 ? 1 : framesPerSecond) {
  m_sim.RegisterHandler(CMD_MP4_LIVE_REQUEST,
                        [this](uint32_t p, const uint8_t* r, size_t n) { OnLiveRequest(p, r, n); });
  m_sim.RegisterHandler(CMD_MP4_LIVE_SELECT, [this](uint32_t p, const uint8_t* r, size_t n) { OnLiveSelect(p, r, n); });
  m_sim.RegisterHandler(CMD_MP4_SEARCH_START,
                        [this](uint32_t p, const uint8_t* r, size_t n) { OnSearchStart(p, r, n); });
  m_sim.RegisterHandler(CMD_MP4_GOP_REQUEST, [this](uint32_t p, const uint8_t* r, size_t n) { OnGopRequest(p, r, n); });
  // Started last, when the members and handlers the loop works beside are in place.
  m_liveThread = std::thread([this] { RunLive(); });
}

Mp4Module::~Mp4Module() {
  {
    // Setting the flag under the lock keeps the live thread from missing the wake-up between
    // testing the flag and going to sleep. The join then has to finish before the members it uses
    // are destroyed.
    std::lock_guard<std::mutex> lock(m_cs);
    m_bStopping = true;
  }
  m_cv.notify_all();
  if (m_liveThread.joinable()) m_liveThread.join();
}

Mp4Module::Counters Mp4Module::GetCounters() const {
  std::lock_guard<std::mutex> lock(m_cs);
  return m_counters;
}

int Mp4Module::Streaming(uint32_t player) const {
  std::lock_guard<std::mutex> lock(m_cs);
  auto it = m_live.find(player);
  // A player with a grant but no selected camera also gives -1.
  return it == m_live.end() ? -1 : it->second.channel;
}

int64_t Mp4Module::SearchSecond(uint32_t player, int channel) const {
  std::lock_guard<std::mutex> lock(m_cs);
  auto it = m_search.find(player);
  if (it == m_search.end() || channel < 0 || channel >= 16) return -1;
  const SearchChannel& s = it->second[static_cast<size_t>(channel)];
  // The position is kept as a second of the day and turned into epoch time only here; a search
  // that ran out gives -1.
  return s.second < 0 ? -1 : static_cast<int64_t>(EpochOf(s.day, s.second));
}

// ---- live --------------------------------------------------------------------------

void Mp4Module::OnLiveRequest(uint32_t player, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (!r.Has(2, 1)) return;
  const int channel = r.u8(2);
  // The camera count is tested first, so the mask is not shifted for a channel number beyond it.
  const bool granted = channel < m_nCameras && ((m_plan.CameraMask() >> channel) & 1);
  {
    std::lock_guard<std::mutex> lock(m_cs);
    ++m_counters.liveRequests;
    if (!granted) ++m_counters.refused;
    // A refusal leaves an earlier grant in place, and a new grant does not touch the stream that
    // is running.
    if (granted) m_live[player].granted = channel;
  }
  m_sim.Send(player, svr::Mp4LiveReply(static_cast<uint8_t>(channel), granted ? 1 : 0), 2);
}

void Mp4Module::OnLiveSelect(uint32_t player, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (!r.Has(2, 4)) return;
  const uint32_t mask = r.u32(2);
  std::lock_guard<std::mutex> lock(m_cs);
  LiveStream& s = m_live[player];
  s.channel = -1;
  // Only the granted camera's bit counts: with camera 2 granted, mask 0x0C starts camera 2 and
  // mask 0x08 stops the stream. Without a grant the value is -1, which no bit matches.
  for (int c = 0; c < 16; ++c)
    if (((mask >> c) & 1) && c == s.granted) s.channel = c;
  if (s.channel >= 0 && (!s.camera))
    s.camera = std::make_unique<framegen::Mp4Camera>(s.channel, m_nWidth, m_nHeight, m_nFps);
  // A stopped stream gives up its camera, so the next select builds a new one.
  if (s.channel < 0) s.camera.reset();
}

void Mp4Module::RunLive() {
  using namespace std::chrono;
  // The lock is released only during the wait below, so handlers and queries get their turn
  // between two rounds of sending.
  std::unique_lock<std::mutex> lock(m_cs);
  while (!m_bStopping) {
    // Wake at the next whole second and send the second just past.
    const auto now = system_clock::now();
    // The cast cuts off the fraction: at 7.3 seconds the next wake is at 8. The predicate on the
    // wait keeps a spurious wake-up from sending early.
    const auto next = time_point_cast<seconds>(now) + seconds(1);
    m_cv.wait_until(lock, next, [this] { return m_bStopping; });
    if (m_bStopping) break;
    // The clock is read again after the wait: a wake at 8.0 sends second 7, and a late one at 9.2
    // sends second 8.
    const uint64_t second =
        static_cast<uint64_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count()) - 1;
    for (auto& [player, s] : m_live) {
      if (s.channel < 0 || !s.camera) continue;
      int16_t bias = 0;
      uint32_t daylight = 0;
      ZoneAt(static_cast<std::time_t>(second), &bias, &daylight);
      const framegen::Mp4Group g =
          s.camera->Group(second, bias, 0, (m_nSoundCameras >> s.channel) & 1, recplan::kNormal);
      SendGroup(m_sim, player, g, s.channel, true);
      ++m_counters.liveGroups;
    }
    // Players that left stop streaming.
    for (auto it = m_live.begin(); it != m_live.end();) {
      bool present = false;
      for (auto p : m_sim.Players()) present |= p == it->first;
      // Erasing returns the following iterator, so the loop stays valid. This runs after the
      // sends, apart from the loop above, which must not lose entries while it walks the map.
      it = present ? std::next(it) : m_live.erase(it);
    }
  }
}

// ---- search -------------------------------------------------------------------------

bool Mp4Module::Recorded(const recplan::Date& day, int channel, int64_t second) const {
  // Seconds outside the day count as unrecorded, so a search does not cross midnight.
  if (channel >= m_nCameras || second < 0 || second >= 86400) return false;
  return m_plan.Status(day, channel, static_cast<int>(second / 60)) != 0;
}

// The plan has one status per minute, so the walk jumps by minutes: from an unrecorded second 125
// it goes on at 180 forward or at 119 backward. Forward it thus enters a recorded minute at its
// first second, backward at its last. Leaving the day ends the walk with -1.
int64_t Mp4Module::FindRecorded(const recplan::Date& day, int channel, int64_t from, int step) const {
  for (int64_t s = from; s >= 0 && s < 86400;) {
    if (Recorded(day, channel, s)) return s;
    // Whole unrecorded minutes are passed over at once.
    s = step > 0 ? (s / 60 + 1) * 60 : (s / 60) * 60 - 1;
  }
  return -1;
}

void Mp4Module::SendSearchGroup(uint32_t player, int channel, SearchChannel& s, uint16_t word) {
  (void)word;
  const uint16_t c = static_cast<uint16_t>(channel);
  if (s.second >= 0) {
    // The camera is built for the first group after a search start and kept for the following
    // ones, so they continue one stream.
    if (!s.camera) s.camera = std::make_unique<framegen::Mp4Camera>(channel, m_nWidth, m_nHeight, m_nFps);
    const std::time_t t = EpochOf(s.day, s.second);
    int16_t bias = 0;
    uint32_t daylight = 0;
    ZoneAt(t, &bias, &daylight);
    const int minute = static_cast<int>(s.second / 60);
    const uint8_t status = m_plan.Status(s.day, channel, minute);
    // Sound follows the plan's audio bit for that minute, not the sound mask the live streams use.
    const framegen::Mp4Group g =
        s.camera->Group(static_cast<uint64_t>(t), bias, kSearchBase, (status & recplan::kAudio) != 0, status);
    SendGroup(m_sim, player, g, channel, false);
    ++m_counters.searchGroups;
  } else {
    ++m_counters.reportsAlone;
  }
  // Sent last in both cases: after a group it closes the answer, and alone it tells that nothing
  // is left.
  m_sim.Send(player, svr::Mp4Buffering(c), 6);
}

void Mp4Module::OnSearchStart(uint32_t player, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (!r.Has(17, 2)) return;
  const int channel = r.u16(6);
  // The position array has 16 entries per player; a higher channel is ignored without an answer.
  if (channel >= 16) return;
  const recplan::Date day{r.u16(9), r.u16(11), r.u16(13)};
  // The start is given in hours and minutes: 13:45 gives 46800 + 2700 = 49500. Hour 24 gives
  // 86400, which lies outside the day, so only the report is sent.
  const int64_t second = static_cast<int64_t>(r.u16(15)) * 3600 + static_cast<int64_t>(r.u16(17)) * 60;
  std::lock_guard<std::mutex> lock(m_cs);
  ++m_counters.searchStarts;
  SearchChannel& s = m_search[player][static_cast<size_t>(channel)];
  s.day = day;
  s.camera.reset();  // a fresh stream: its first frame is a key frame
  s.second = FindRecorded(day, channel, second, 1);
  SendSearchGroup(player, channel, s, r.u16(2));
}

void Mp4Module::OnGopRequest(uint32_t player, const uint8_t* rec, size_t n) {
  plat::RecordReader r(rec, n);
  if (!r.Has(10, 1)) return;
  const int channel = r.u16(6);
  const int direction = r.u8(9);
  if (channel >= 16) return;
  std::lock_guard<std::mutex> lock(m_cs);
  ++m_counters.gopRequests;
  // Direction 2 goes backward; any other value counts as forward.
  if (direction == 2)
    ++m_counters.backwardRequests;
  else
    ++m_counters.forwardRequests;
  SearchChannel& s = m_search[player][static_cast<size_t>(channel)];
  // A channel that ran out, or was never started, stays at -1 and gets only the report in either
  // direction until a new search start.
  if (s.second >= 0) {
    const int step = direction == 2 ? -1 : 1;
    // Stepping back from 3600 tries 3599; if minute 59 is unrecorded and minute 58 recorded, the
    // result is 3539.
    s.second = FindRecorded(s.day, channel, s.second + step, step);
  }
  SendSearchGroup(player, channel, s, r.u16(2));
}

}  // namespace dvrsim
