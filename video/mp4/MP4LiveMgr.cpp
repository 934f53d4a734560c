/*
 * Plays one channel's live groups from a ring of slots. The receive side stores descriptors, then
 * data, in the write slot, and the end report completes it and hands its sound to the audio
 * manager. The first completed group starts a pre-roll timer; when that fires, the play clock is
 * set from the group and the play timer begins. Each play tick then shows or holds a frame and
 * advances the clock. m_cs guards the slots and their indexes, while the channel and the play
 * marks are also read without it.
 */
#include "video/mp4/MP4LiveMgr.h"

#include <chrono>
#include <cstring>

#include "platform/DebugLog.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelTraits.h"
#include "video/mp4/MP4AudStreamMgr.h"

namespace {

// Layout number to layout panes and whether a main-view pane exists.
struct LayoutPanes {
  int panes;
  bool mainView;
};

// Layout numbers start at 1: layout 5 gives 5 panes and a main view. Outside 1 to 9, *out stays as
// it was.
bool PanesOfLayout(int layout, LayoutPanes* out) {
  static const LayoutPanes kTable[] = {{1, false}, {4, false}, {9, false}, {16, false}, {5, true},
                                       {7, true},  {9, true},  {12, true}, {16, true}};
  if (layout < 1 || layout > 9) return false;
  *out = kTable[layout - 1];
  return true;
}

}  // namespace

CMP4LiveMgr::CMP4LiveMgr(IMp4Host& host, CMP4AudStreamMgr* audio) : m_host(host), m_pAudio(audio) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  m_nPlayClock = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count()) * 1000;
}

CMP4LiveMgr::~CMP4LiveMgr() = default;

int CMP4LiveMgr::PlaySlot() const {
  std::lock_guard<std::mutex> g(m_cs);
  return m_nPlaySlot;
}

int CMP4LiveMgr::WriteSlot() const {
  std::lock_guard<std::mutex> g(m_cs);
  return m_nWriteSlot;
}

int CMP4LiveMgr::FrameIndex() const {
  std::lock_guard<std::mutex> g(m_cs);
  return m_nFrameIndex;
}

void CMP4LiveMgr::StartLiveStreaming(int channel) {
  if (Channel() >= 0) EndLiveStreaming();
  m_host.RequestMp4Live(channel);
  if (m_pAudio) m_pAudio->Reset();
  m_host.ShowBuffering("MPEG-4 Live Buffering ...", 0, 2);
}

bool CMP4LiveMgr::Streams(uint16_t channel, const char* what) const {
  const int c = Channel();
  if (c < 0) return false;
  if (c != channel) {
    DVR_LOG("MP4 live %s of channel %u dropped: channel %d streams", what, channel, c);
    return false;
  }
  return true;
}

int CMP4LiveMgr::OnGOPHeader(uint16_t channel, uint16_t frameCount, uint32_t daylight, const uint8_t* descriptors) {
  if (!Streams(channel, "header")) return 0;
  std::lock_guard<std::mutex> g(m_cs);
  // Asked again under the lock: EndLiveStreaming sets the channel to -1 before it clears the
  // slots, so a header that waited for the lock would otherwise refill a cleared slot. The 0
  // returned for a dropped header is also a valid slot number.
  if (Channel() != channel) return 0;
  GOPSlot& s = m_Slots[static_cast<size_t>(m_nWriteSlot)];
  s.desc.assign(descriptors, descriptors + static_cast<size_t>(frameCount) * mp4::kDescSize);
  s.frameCount = frameCount;
  m_nDaylight = daylight;
  return m_nWriteSlot;
}

int CMP4LiveMgr::OnGOPData(uint16_t channel, uint32_t size, const uint8_t* data) {
  if (!Streams(channel, "data")) return 0;
  std::lock_guard<std::mutex> g(m_cs);
  if (Channel() != channel) return 0;
  GOPSlot& s = m_Slots[static_cast<size_t>(m_nWriteSlot)];
  s.data.assign(data, data + size);
  s.dataSize = size;
  return m_nWriteSlot;
}

int CMP4LiveMgr::OnGOPEnd(uint16_t channel) {
  if (!Streams(channel, "end")) return 0;
  bool startTimer = false;
  int next = 0;
  {
    std::lock_guard<std::mutex> g(m_cs);
    if (Channel() != channel) return 0;
    GOPSlot& s = m_Slots[static_cast<size_t>(m_nWriteSlot)];
    // A group without data leaves the write slot where it is, to be filled by the next group.
    if (s.dataSize == 0) {
      s.frameCount = 0;
      std::vector<uint8_t>().swap(s.desc);
      DVR_LOG("NULL GOP ch:%d", channel);
      return m_nWriteSlot;
    }
    s.state = GOPSlot::kComplete;
    // The audio manager's lock is taken inside m_cs here, so code running under that lock, such as
    // the live clock callback, must not ask for m_cs.
    if (m_pAudio) m_pAudio->PutGOPAudio(s, TRUE);
    if (!m_bPlaying) m_host.StepBuffering();
    // Holds for the first group, with both indexes still 0 and play not begun, so it must be
    // worked out before the write slot moves on. The timer and the player are started after m_cs
    // is released.
    startTimer = m_nWriteSlot == 0 && m_nPlaySlot == 0 && !m_bPlaying;
    m_nWriteSlot = (m_nWriteSlot + 1) % kSlots;
    next = m_nWriteSlot;
  }
  if (startTimer) {
    m_host.SetTimer(kStartTimer, kPreRollMs);
    if (m_pAudio && m_pAudio->Start()) m_pAudio->Resume();
  }
  return next;
}

void CMP4LiveMgr::OnTimer(int id) {
  if (id == kStartTimer) {
    m_host.KillTimer(kStartTimer);
    if (Channel() < 0) return;  // ended while the pre-roll ran
    m_host.HideBuffering();
    {
      std::lock_guard<std::mutex> g(m_cs);
      const GOPSlot& s = m_Slots[static_cast<size_t>(m_nPlaySlot)];
      if (s.frameCount > 0) {
        const mp4::MP4FrameDesc d = s.Desc(0);
        // The first descriptor counts whether it is video or audio; with an invalid time the clock
        // keeps its earlier value.
        if (d.TimeValid()) m_nPlayClock = d.TimeMs();
        m_nTimeZone = d.timeZone;
      }
    }
    m_host.SetTimer(kPlayTimer, kTickMs);
    m_bPlayoutRunning = true;
    m_bPlaying = true;
  } else if (id == kPlayTimer) {
    if (!m_bPlayoutRunning) return;
    PlayNextFrame();
    // The clock moves on even when no frame was shown, so a held frame comes due after enough
    // ticks.
    m_nPlayClock += kClockStepMs;
  }
}

int CMP4LiveMgr::NextVideo(const GOPSlot& slot, int from) const {
  for (int k = from < 0 ? 0 : from; k < slot.frameCount; ++k) {
    const mp4::MP4FrameDesc d = slot.Desc(k);
    if (!d.IsVideo()) continue;
    uint32_t start = 0, length = 0;
    if (!d.TimeValid() || !mp4::VideoSpan(d, 0, slot.dataSize, &start, &length)) {
      DVR_LOG("MP4 live frame %d skipped (offset %u, size %u, %ux%u, group data %u, time %llu)", k, d.offset, d.size,
              d.width, d.height, slot.dataSize, static_cast<unsigned long long>(d.seconds));
      continue;
    }
    return k;
  }
  return -1;
}

void CMP4LiveMgr::SetWaiting(bool on) {
  if (m_bWaiting.exchange(on) != on) m_host.InvalidateBufferingText();
}

int CMP4LiveMgr::ShowOrHold(int k) {
  const GOPSlot& slot = m_Slots[static_cast<size_t>(m_nPlaySlot)];
  const mp4::MP4FrameDesc d = slot.Desc(k);
  m_nFrameIndex = k;
  SetWaiting(false);
  // With the clock at 10000, a frame at 10000 + kDueMs is held and one a millisecond earlier is
  // shown. Stepping the index back makes the next tick find k again.
  if (d.TimeMs() >= m_nPlayClock + kDueMs) {
    m_nFrameIndex = k - 1;
    return kNotDue;
  }
  DecodeFrame(d, slot);
  return kShown;
}

int CMP4LiveMgr::PlayNextFrame() {
  const int channel = Channel();
  if (channel < 0) return kNone;
  std::lock_guard<std::mutex> g(m_cs);
  // The states are compared by value, so kSkipped (254) counts as not complete, like kEmpty and
  // kHalf.
  if (m_Slots[static_cast<size_t>(m_nPlaySlot)].state < GOPSlot::kComplete) return kWaiting;
  const int k = NextVideo(m_Slots[static_cast<size_t>(m_nPlaySlot)], m_nFrameIndex + 1);
  if (k >= 0) return ShowOrHold(k);
  const int n = (m_nPlaySlot + 1) % kSlots;
  if (m_Slots[static_cast<size_t>(n)].state < GOPSlot::kComplete) {
    if (!m_bWaiting) SetWaiting(true);
    DVR_LOG("CH:%d 다음 Live Play GOP[%d]가 아직 도착하지 않았군. Play가 빠르든지 Network이 느린 경우 NextWrite:%d",
            channel, n, m_nWriteSlot);
    return kWaiting;
  }
  FreeSlot(m_nPlaySlot);
  m_nPlaySlot = n;
  m_nFrameIndex = -1;
  // The slot about to play is complete, so equal indexes mean a full ring, not an empty one, and
  // count as kSlots groups.
  int lag = m_nWriteSlot - m_nPlaySlot;
  if (lag <= 0) lag += kSlots;
  if (lag >= kLagGroups) {
    FreeSlot(m_nPlaySlot);
    FreeSlot((m_nPlaySlot + 1) % kSlots);
    m_nPlaySlot = (m_nPlaySlot + 2) % kSlots;
    const GOPSlot& s = m_Slots[static_cast<size_t>(m_nPlaySlot)];
    // The clock jumps along with the dropped groups: a first frame at 50000 sets it to 49970.
    if (s.frameCount > 0 && s.Desc(0).TimeValid()) m_nPlayClock = s.Desc(0).TimeMs() - 30;
    DVR_LOG("XXXXXXX Play가 느려 GOP 두개를 삭제함(Delete 2 GOP) Play:%d, Write:%d", m_nPlaySlot, m_nWriteSlot);
  }
  const int first = NextVideo(m_Slots[static_cast<size_t>(m_nPlaySlot)], 0);
  if (first < 0) return kNoFrame;
  return ShowOrHold(first);
}

void CMP4LiveMgr::DecodeFrame(const mp4::MP4FrameDesc& d, const GOPSlot& slot) {
  uint32_t start = 0, length = 0;
  if (!mp4::VideoSpan(d, 0, slot.dataSize, &start, &length)) return;
  if (!m_Decoder.EnsureDecoder(d.width, d.height)) return;
  if (!m_Decoder.DecodeFrame(slot.data.data() + start, length)) return;  // the pane keeps its picture
  ++m_nFramesShown;
  // Decoding comes before the display check, so frames that build on earlier ones can still be
  // decoded once the live view is back.
  IVideoOutput* out = m_host.Output();
  const int channel = Channel();
  // The output turns the frame into pixels at the size it draws it at.
  if (out && channel >= 0 && out->DisplayMode() == kDisplayLive) out->ShowLive(channel, m_Decoder.Frame());
  m_host.CountFrame(d.size);
}

void CMP4LiveMgr::EndLiveStreaming() {
  const int channel = Channel();
  if (channel < 0) return;
  DVR_LOG("End MP4 Live Streaming CH:%d", channel);
  m_host.KillTimer(kStartTimer);
  m_host.SelectMp4LiveChannel(-1);
  // Clearing the channel first makes later records and ticks turn back. The slots come last, under
  // m_cs, which waits for a call still using them.
  SetChannel(-1);
  m_bPlaying = false;
  if (m_pAudio) m_pAudio->Stop();
  if (m_bPlayoutRunning.exchange(false)) {
    m_host.KillTimer(kPlayTimer);
    m_nPlayClock = 0;
  }
  SetWaiting(false);
  std::lock_guard<std::mutex> g(m_cs);
  for (GOPSlot& s : m_Slots) s.Clear(true);
  m_nPlaySlot = m_nWriteSlot = 0;
  m_nFrameIndex = -1;
}

void CMP4LiveMgr::CheckCameraVisible() {
  const int channel = Channel();
  IVideoOutput* out = m_host.Output();
  // These cases leave the stream running, whereas a layout number outside the table falls through
  // and ends it.
  if (channel < 0 || !out || out->DisplayMode() != kDisplayLive || !ModelTraitsOf(m_host.ServerType()).mp4Streams)
    return;
  LayoutPanes lp{};
  if (PanesOfLayout(m_host.Layout(), &lp)) {
    for (int p = 0; p < lp.panes; ++p)
      if (m_host.PaneCamera(p) == channel) return;
    if (lp.mainView && m_host.MainViewCamera() == channel) return;
  }
  EndLiveStreaming();
}
