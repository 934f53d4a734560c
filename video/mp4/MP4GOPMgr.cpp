/*
 * Plays searched groups from a small ring of slots. Step looks for the next eligible frame in the
 * play slot; when that slot is used up and the next one is complete, it clears the old slot, asks
 * the server for another group and moves on. DueOrShow then compares the frame's time with the
 * host's play time base and either holds it for a later call or passes it to ShowFrame to be
 * decoded and drawn. Start must succeed first, and m_nGroupsAsked keeps a free slot from being
 * asked for twice.
 */
#include "video/mp4/MP4GOPMgr.h"

#include <ctime>
#include <new>

#include "platform/DebugLog.h"
#include "platform/SystemTime.h"
#include "protocol/DvrTypes.h"

// Shifts UTC to the server's wall time, splits it with gmtime_r so this machine's zone plays no
// part, then has those fields read as local time. With 18:00 UTC, 300 minutes and daylight 1, it
// becomes 13:00, then 14:00, and the result is this machine's seconds for 14:00. Daylight is
// tested as signed, so 0xFFFFFFFF adds nothing.
int64_t ServerPictureSeconds(uint64_t seconds, int timeZoneMinutes, uint32_t daylight) {
  int64_t wall = static_cast<int64_t>(seconds) - static_cast<int64_t>(timeZoneMinutes) * 60;
  if (static_cast<int32_t>(daylight) > 0) wall += 3600;
  const std::time_t t = static_cast<std::time_t>(wall);
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return wall;
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(tm.tm_year + 1900);
  st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st.wDay = static_cast<WORD>(tm.tm_mday);
  st.wHour = static_cast<WORD>(tm.tm_hour);
  st.wMinute = static_cast<WORD>(tm.tm_min);
  st.wSecond = static_cast<WORD>(tm.tm_sec);
  return plat::LocalSeconds(st);
}

CMP4GOPMgr::CMP4GOPMgr(IMp4Host& host) : m_host(host) {}

CMP4GOPMgr::~CMP4GOPMgr() = default;

void CMP4GOPMgr::ClearSlots(bool freeBuffers) {
  for (GOPSlot& s : m_Slots) s.Clear(freeBuffers);
}

BOOL CMP4GOPMgr::Start(int channel, int year, int month, int day, int hour, int minute) {
  std::lock_guard<std::recursive_mutex> g(m_cs);
  if (m_bRunning) Stop();
  m_nSlotCount = m_host.Layout() == 1 ? 3 : 2;
  ClearSlots(true);
  // Both buffers of each slot in use get their full size up front. If memory runs out, all of it
  // is given back and the manager stays stopped, as m_bRunning is set only at the end.
  try {
    for (int i = 0; i < m_nSlotCount; ++i) {
      m_Slots[static_cast<size_t>(i)].desc.assign(kDescCapacity, 0);
      m_Slots[static_cast<size_t>(i)].data.assign(kDataCapacity, 0);
    }
  } catch (const std::bad_alloc&) {
    ClearSlots(true);
    return FALSE;
  }
  m_nChannel = channel;
  m_nPlaySlot = m_nWriteSlot = 0;
  m_nGroupsAsked = 0;
  m_bEndOfData = false;
  m_bTimer = false;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;
  const int64_t t = static_cast<int64_t>(std::mktime(&tm));
  m_nCurrentTime = static_cast<uint64_t>(t * 1000);
  m_host.PlayTimeBase() = t * 1000;
  m_bBufferingFinished = false;
  m_nFrameIndex = -1;
  m_bStarted = false;
  m_bRunning = true;
  return TRUE;
}

BOOL CMP4GOPMgr::Stop() {
  std::lock_guard<std::recursive_mutex> g(m_cs);
  m_nChannel = -1;
  m_nPlaySlot = m_nWriteSlot = 0;
  m_nGroupsAsked = 0;
  m_bTimer = false;
  m_nCurrentTime = ~0ull;
  m_bBufferingFinished = false;
  m_nFrameIndex = -1;
  m_bStarted = false;
  m_Decoder.Close();
  m_bRunning = false;
  ClearSlots(true);
  return TRUE;
}

void CMP4GOPMgr::GroupAsked() {
  std::lock_guard<std::recursive_mutex> g(m_cs);
  ++m_nGroupsAsked;
}

// Counts the slots from the write slot round to the play slot. With three slots, play 0 and write
// 1, two are free, so another group may be asked for while fewer than two are pending. Equal slots
// count as none free.
bool CMP4GOPMgr::FreeSlotUnasked() const {
  return (m_nPlaySlot - m_nWriteSlot + m_nSlotCount) % m_nSlotCount > m_nGroupsAsked;
}

void CMP4GOPMgr::Request(int direction, uint8_t flag) {
  // Counted before sending, so an answer that arrives at once already finds its request in the
  // count.
  ++m_nGroupsAsked;
  const int speed = m_host.PlaybackSpeed();
  m_host.RequestMp4Gop(static_cast<uint8_t>(direction), static_cast<uint16_t>(m_nChannel.load()),
                       static_cast<uint8_t>(speed - 1), flag);
}

BOOL CMP4GOPMgr::PlayForward() {
  std::lock_guard<std::recursive_mutex> g(m_cs);
  if (!m_bRunning) return FALSE;
  m_bStarted = true;
  if (FreeSlotUnasked() && m_bBufferingFinished) {
    // Flag 0 goes out just where Eligible also takes frames without the key mark: at speed 1 with
    // the bar not at -1.
    const uint8_t flag = m_host.PlaybackSpeed() == 1 ? (m_host.PlayDirection() == -1 ? 1 : 0) : 1;
    Request(kForward, flag);
  }
  m_bTimer = true;
  return TRUE;
}

BOOL CMP4GOPMgr::PlayBackward() {
  std::lock_guard<std::recursive_mutex> g(m_cs);
  if (!m_bRunning) return FALSE;
  m_bStarted = true;
  if (FreeSlotUnasked() && m_bBufferingFinished) Request(kBackward, 1);
  m_bTimer = true;
  return TRUE;
}

BOOL CMP4GOPMgr::Pause() {
  std::lock_guard<std::recursive_mutex> g(m_cs);
  if (!m_bRunning) return FALSE;
  m_bTimer = false;
  return TRUE;
}

BOOL CMP4GOPMgr::SetDirection(int direction) {
  std::lock_guard<std::recursive_mutex> g(m_cs);
  if (!m_bRunning) return FALSE;
  if (FreeSlotUnasked() && m_bBufferingFinished) Request(direction, 1);
  return TRUE;
}

CMP4GOPMgr::Choice CMP4GOPMgr::CurrentChoice() const {
  Choice c{m_host.PlaybackSpeed(), m_host.PlayDirection(), 500};
  if (c.speed == 1 && c.direction != -1) c.stepMs = 30;
  return c;
}

bool CMP4GOPMgr::Eligible(const mp4::MP4FrameDesc& d, const Choice& c, int64_t base) const {
  if (!d.IsVideo() || !d.TimeValid()) return false;
  // Returns before the kBehindMs test, so that limit applies only at speed 1 with direction 1.
  if (c.speed != 1 || c.direction == -1) return d.mark == mp4::kMarkKey;
  if (c.direction == 1) return static_cast<int64_t>(d.TimeMs()) > base - kBehindMs;
  return true;
}

int CMP4GOPMgr::FindEligible(const GOPSlot& slot, int from, const Choice& c, int64_t base) const {
  const uint32_t first = slot.Base(true);
  for (int k = from < 0 ? 0 : from; k < slot.frameCount; ++k) {
    const mp4::MP4FrameDesc d = slot.Desc(k);
    if (!Eligible(d, c, base)) continue;
    uint32_t start = 0, length = 0;
    if (!mp4::VideoSpan(d, first, slot.dataSize, &start, &length)) {
      DVR_LOG("MP4 search frame %d of channel %d skipped (offset %u, size %u, %ux%u, group data %u)", k,
              m_nChannel.load(), d.offset, d.size, d.width, d.height, slot.dataSize);
      continue;
    }
    return k;
  }
  return -1;
}

int CMP4GOPMgr::DueOrShow(int k, const Choice& c, int64_t base, bool strict) {
  const GOPSlot& slot = m_Slots[static_cast<size_t>(m_nPlaySlot)];
  const mp4::MP4FrameDesc d = slot.Desc(k);
  const int64_t t = static_cast<int64_t>(d.TimeMs());
  m_nFrameIndex = k;
  // A frame exactly one step ahead is held when strict and shown otherwise: with base 10000 and
  // step 30, that is 10030, while 10031 is held either way. Holding sets the index to k - 1, so
  // the next search finds k again. Direction 0 holds nothing back.
  const bool ahead = strict ? t >= base + c.stepMs : t > base + c.stepMs;
  const bool behind = strict ? t <= base - c.stepMs : t < base - c.stepMs;
  if ((c.direction == 1 && ahead) || (c.direction == -1 && behind)) {
    m_nFrameIndex = k - 1;
    return kNotDue;
  }
  ShowFrame(d, slot);
  return kShown;
}

int CMP4GOPMgr::Step(int direction, bool received) {
  std::lock_guard<std::recursive_mutex> g(m_cs);
  if (!m_bRunning) return 0;
  m_bStarted = true;
  if (!received && m_bEndOfData) return kNoMoreData;
  const Choice c = CurrentChoice();
  const int64_t base = m_host.PlayTimeBase();
  GOPSlot& play = m_Slots[static_cast<size_t>(m_nPlaySlot)];
  if (play.state != GOPSlot::kComplete) {
    if (play.state == GOPSlot::kSkipped) {
      if (!received) m_bEndOfData = true;
      return kNoMoreData;
    }
    return kWaiting;
  }
  const int k = FindEligible(play, m_nFrameIndex + 1, c, base);
  if (k >= 0) return DueOrShow(k, c, base, received);
  // The used-up slot and the frame index stay as they are until the next slot is complete, so a
  // step that has to wait can simply be repeated.
  const int n = (m_nPlaySlot + 1) % m_nSlotCount;
  const GOPSlot& next = m_Slots[static_cast<size_t>(n)];
  if (next.state != GOPSlot::kComplete) {
    if (!received && next.state == GOPSlot::kSkipped) {
      m_bEndOfData = true;
      return kNoMoreData;
    }
    return kWaiting;
  }
  play.Clear(false);
  Request(direction, c.speed == 1 && c.direction != -1 ? 0 : 1);
  m_nPlaySlot = n;
  m_nFrameIndex = -1;
  // An empty group ends this step but does not set m_bEndOfData, so the next call searches on from
  // here.
  if (next.frameCount == 0) return kNoMoreData;
  const int first = FindEligible(next, 0, c, base);
  if (first < 0) return kNoMoreData;
  return DueOrShow(first, c, base, received);
}

int CMP4GOPMgr::NextFrame(int direction) { return Step(direction, false); }

int CMP4GOPMgr::OnGOPReceived(int direction) { return Step(direction, true); }

void CMP4GOPMgr::ShowFrame(const mp4::MP4FrameDesc& d, const GOPSlot& slot) {
  uint32_t start = 0, length = 0;
  if (!mp4::VideoSpan(d, slot.Base(true), slot.dataSize, &start, &length)) return;
  // Set before decoding, so the current time moves on even when the picture cannot be decoded.
  m_nCurrentTime = d.TimeMs();
  if (!m_Decoder.EnsureDecoder(d.width, d.height)) return;
  VideoPicture picture;
  if (!m_Decoder.Decode(slot.data.data() + start, length, &picture)) return;  // the pane keeps its picture
  ++m_nFramesShown;
  IVideoOutput* out = m_host.Output();
  if (out && IsSearchDisplay(out->DisplayMode())) {
    out->DrawFrame(m_nChannel, d.status, ServerPictureSeconds(d.seconds, d.timeZone, m_nDaylight), d.milliseconds, 0,
                   picture);
  }
  m_host.CountFrame(d.size);
}
