/*
 * Drives sixteen channel players through a search and keeps them on one shared play time. A start
 * readies the players, then sends one request per channel; descriptors and data come back as
 * separate records that each fill half of the player's write slot, and a buffering report moves
 * that player on to its next slot. The first complete groups show a frame and may correct the play
 * time, after which the step operations move it. Buffering ends when every searched channel has
 * reported or the user cancels.
 */
#include "video/mp4/Mp4SearchControl.h"

#include <algorithm>
#include <cstring>

#include "platform/DebugLog.h"
#include "video/mp4/MP4AudStreamMgr.h"

CMp4SearchControl::CMp4SearchControl(IMp4Host& host, CMP4AudStreamMgr* audio) : m_host(host), m_pAudio(audio) {
  // All players exist for the control's whole life, so Player() never meets a null pointer; a
  // channel out of use is merely not running.
  for (auto& p : m_Mp4Search) p = std::make_unique<CMP4GOPMgr>(host);
}

CMp4SearchControl::~CMp4SearchControl() = default;

int CMp4SearchControl::StartMp4Search(uint32_t mask, uint8_t flag, int year, int month, int day, int hour, int minute) {
  mask &= kAllChannels;
  // These flags are set before any request leaves, because the record handlers read them on other
  // threads to decide on calibration and on showing the first frame.
  m_bBufferingFinished = false;
  m_bSearchStarting = true;
  m_bPlayTimeCalibrated = false;
  m_nSearchMask = mask;
  int count = 0;
  // Counts the channels for the dialog's range, as each report steps the bar once: mask 0x0005
  // gives 2.
  for (int c = 0; c < kChannels; ++c) count += (mask >> c) & 1;
  m_host.ShowBuffering("MPEG-4 Search Buffering ...", 1, count);
  // The players must be started before the requests go out, since records for a player that is not
  // running are dropped. The sound is reset in between, so that it cannot wipe what the new groups
  // bring.
  StartMp4Channels(mask, year, month, day, hour, minute);
  if (m_pAudio) m_pAudio->Reset();
  for (int c = 0; c < kChannels; ++c) {
    if (!((mask >> c) & 1)) continue;
    // Before sending: the answer may come before the next line runs.
    Player(c).SetBufferingFinished(false);
    Player(c).GroupAsked();
    m_host.SendMp4SearchStart(static_cast<uint16_t>(c), flag, year, month, day, hour, minute);
  }
  if (count == 0) {  // nothing to wait for
    m_bBufferingFinished = true;
    m_host.HideBuffering();
  }
  return 1;
}

int CMp4SearchControl::StartMp4Channels(uint32_t mask, int year, int month, int day, int hour, int minute) {
  // Every player is paused first, also those outside the mask, which are then stopped. A player
  // that fails to start is logged and the other channels carry on.
  for (auto& p : m_Mp4Search) p->Pause();
  for (int c = 0; c < kChannels; ++c) {
    if ((mask >> c) & 1) {
      if (!Player(c).Start(c, year, month, day, hour, minute))
        DVR_LOG("MP4 search player %d could not get its buffers", c);
    } else {
      Player(c).Stop();
    }
  }
  return 1;
}

int CMp4SearchControl::StopMp4Channels(uint32_t mask) {
  // Bits above the sixteenth are never looked at, so a mask of all ones stops every player.
  for (int c = 0; c < kChannels; ++c)
    if ((mask >> c) & 1) {
      Player(c).Pause();
      Player(c).Stop();
    }
  return 1;
}

int CMp4SearchControl::StopAllMp4Channels() {
  // Only pauses the players; StopMp4Channels is the call that also stops them.
  for (auto& p : m_Mp4Search) p->Pause();
  return 1;
}

int CMp4SearchControl::PlayMp4Forward(uint32_t mask) {
  for (int c = 0; c < kChannels; ++c)
    if ((mask >> c) & 1) Player(c).PlayForward();
  return 1;
}

int CMp4SearchControl::PlayMp4Backward(uint32_t mask) {
  for (int c = 0; c < kChannels; ++c)
    if ((mask >> c) & 1) Player(c).PlayBackward();
  return 1;
}

int CMp4SearchControl::SetMp4PlayDirection(uint32_t mask, int direction) {
  for (int c = 0; c < kChannels; ++c)
    if ((mask >> c) & 1) Player(c).SetDirection(direction);
  return 1;
}

int CMp4SearchControl::Step(uint32_t mask, int direction) {
  mask &= kAllChannels;
  // With no channel the loop would leave allNotDue true and the play time would advance for
  // nothing.
  if (!mask) return 1;
  const bool forward = direction == CMP4GOPMgr::kForward;
  bool allNotDue = true, found = false;
  uint64_t best = 0;
  for (int c = 0; c < kChannels; ++c) {
    if (!((mask >> c) & 1)) continue;
    const int r = Player(c).OnGOPReceived(direction);
    if (r != CMP4GOPMgr::kNotDue) allNotDue = false;
    if (r != CMP4GOPMgr::kShown) continue;
    const uint64_t t = Player(c).CurrentTime();
    if (t == 0) continue;
    // Forward takes the earliest time shown and backward the latest, so the play time does not
    // overtake the channel furthest behind: 5000 and 5040 give 5000 forward, 5040 backward.
    if (!found || (forward ? t < best : t > best)) best = t;
    found = true;
  }
  std::atomic<int64_t>& base = m_host.PlayTimeBase();
  const bool fast = m_host.PlaybackSpeed() != 1;
  // When no channel has a due frame, the play time itself must move or none would ever become due.
  // If some channel gave another result and none was shown with a time, it stands still.
  if (allNotDue)
    base += forward ? (fast ? 500 : 30) : (fast ? -1000 : -500);
  else if (found)
    base = static_cast<int64_t>(best);
  m_host.UpdatePlayTime();
  return 1;
}

int CMp4SearchControl::StepMp4Forward(uint32_t mask) { return Step(mask, CMP4GOPMgr::kForward); }

int CMp4SearchControl::StepMp4Backward(uint32_t mask) { return Step(mask, CMP4GOPMgr::kBackward); }

void CMp4SearchControl::CancelBuffering() {
  StopMp4Channels(0xFFFFFFFFu);
  // Makes OnBuffering leave the dialog alone from here on.
  m_bBufferingFinished = true;
}

CMP4GOPMgr* CMp4SearchControl::RunningPlayer(uint16_t channel, const char* what) {
  if (channel >= kChannels) return nullptr;
  CMP4GOPMgr& p = Player(channel);
  if (!p.Running()) {
    DVR_LOG("MP4 search %s of channel %u dropped: the channel is not searched", what, channel);
    return nullptr;
  }
  return &p;
}

GOPSlot* CMp4SearchControl::WritableSlot(CMP4GOPMgr& player, uint16_t channel, const char* what, int* index) {
  // Asked again because RunningPlayer checked without the lock, and the GUI thread may have
  // stopped the player since.
  if (!player.Running()) return nullptr;
  *index = player.WriteSlot();
  GOPSlot& slot = player.Slot(*index);
  // Only an empty or half-filled slot may be written; in any other state the record is dropped
  // rather than written over a group the player may still need.
  if (slot.state != GOPSlot::kEmpty && slot.state != GOPSlot::kHalf) {
    DVR_LOG("MP4 search %s of channel %u dropped: slot %d is still in play", what, channel, *index);
    return nullptr;
  }
  return &slot;
}

void CMp4SearchControl::OnGopFirst(uint16_t channel, uint16_t frameCount, uint32_t daylight,
                                   const uint8_t* descriptors) {
  CMP4GOPMgr* p = RunningPlayer(channel, "group header");
  if (!p) return;
  std::lock_guard<std::recursive_mutex> g(p->Lock());
  int index = 0;
  GOPSlot* writable = WritableSlot(*p, channel, "group header", &index);
  if (!writable) return;
  GOPSlot& slot = *writable;
  size_t count = frameCount;
  // The descriptor buffer sets the limit, and the reduced count is what gets stored, so readers
  // never go past the entries copied. The caller must supply frameCount descriptors.
  if (count * mp4::kDescSize > slot.desc.size()) {
    count = slot.desc.size() / mp4::kDescSize;
    DVR_LOG("MP4 search group of channel %u: %u frames, only the first %zu kept", channel, frameCount, count);
  }
  std::memcpy(slot.desc.data(), descriptors, count * mp4::kDescSize);
  slot.frameCount = static_cast<uint16_t>(count);
  // A group without frames carries no time zone, so the last one received from any channel is
  // used.
  const int zone = count > 0 ? slot.Desc(0).timeZone : m_nServerTimeZone.load();
  p->SetServerZone(zone, daylight);
  m_nServerTimeZone = zone;
  m_nServerDaylight = daylight;
  if (index == 0 && count > 0 && !p->Started() && m_bSearchStarting && !m_bPlayTimeCalibrated) {
    // Set before the time is checked, so one group per search gets this chance, even if its time
    // is then refused.
    m_bPlayTimeCalibrated = true;
    int localZone = 0, localDaylight = 0;
    m_host.LocalTimeZone(&localZone, &localDaylight);
    const mp4::MP4FrameDesc first = slot.Desc(0);
    if (!first.TimeValid()) {
      DVR_LOG("MP4 search group of channel %u: frame time %llu refused, the play time stays", channel,
              static_cast<unsigned long long>(first.seconds));
    } else if (localZone != zone || static_cast<uint32_t>(localDaylight) != daylight) {
      // Reached only when the server's zone or daylight flag differs from this machine's. The
      // seconds are widened before scaling, as 1000000000 s becomes 1000000000000 ms, beyond 32
      // bits.
      m_host.PlayTimeBase() = static_cast<int64_t>(first.seconds) * 1000;
      DVR_LOG("PlayTime Calibration OK");
    }
  }
  SlotReceived(*p, index, true);
}

void CMp4SearchControl::OnGopNext(uint16_t channel, uint32_t size, const uint8_t* data) {
  CMP4GOPMgr* p = RunningPlayer(channel, "group data");
  if (!p) return;
  std::lock_guard<std::recursive_mutex> g(p->Lock());
  int index = 0;
  GOPSlot* writable = WritableSlot(*p, channel, "group data", &index);
  if (!writable) return;
  GOPSlot& slot = *writable;
  size_t n = size;
  if (n > slot.data.size()) {
    n = slot.data.size();
    DVR_LOG("MP4 search group of channel %u: %u bytes of data, only the first %zu kept", channel, size, n);
  }
  std::memcpy(slot.data.data(), data, n);
  slot.dataSize = static_cast<uint32_t>(n);
  SlotReceived(*p, index, false);
}

void CMp4SearchControl::SlotReceived(CMP4GOPMgr& p, int index, bool onDescriptors) {
  GOPSlot& slot = p.Slot(index);
  // Descriptors and data may come in either order: the first marks the slot half filled, the
  // second completes it.
  if (slot.state == GOPSlot::kEmpty) {
    slot.state = GOPSlot::kHalf;
    return;
  }
  if (slot.state != GOPSlot::kHalf) return;
  slot.state = GOPSlot::kComplete;
  const bool onePane = p.SlotCount() == 3;
  if (onePane && m_pAudio) m_pAudio->PutGOPAudio(slot, FALSE);
  if (p.Started() || !m_bSearchStarting) return;
  // A player with three slots asks for a second group as soon as slot 0 is complete and shows its
  // first frame only once slot 1 is too; other players start from slot 0. Speed 1 is sent as 0
  // with flag 0, speed 2 as 1 with flag 1.
  if (onePane && index == 0) {
    const int speedIndex = m_host.PlaybackSpeed() - 1;
    p.GroupAsked();
    m_host.RequestMp4Gop(CMP4GOPMgr::kForward, static_cast<uint16_t>(p.Channel()), static_cast<uint8_t>(speedIndex),
                         speedIndex != 0 ? 1 : 0);
    return;
  }
  if (index != (onePane ? 1 : 0)) return;
  if (onDescriptors) m_bSearchStarting = false;
  p.OnGOPReceived(CMP4GOPMgr::kForward);
  std::atomic<int64_t>& base = m_host.PlayTimeBase();
  const int64_t current = static_cast<int64_t>(p.CurrentTime());
  const int64_t b = base;
  // The play time is only ever pulled back here, and only over a short gap: at 10000 with a frame
  // at 9800 it becomes 9800 if 200 is below kBehindMs.
  if (current < b && b - current < CMP4GOPMgr::kBehindMs) base = current;
  m_host.UpdatePlayTime();
}

void CMp4SearchControl::OnBuffering(uint16_t channel) {
  CMP4GOPMgr* p = RunningPlayer(channel, "buffering report");
  if (!p) return;
  p->SetBufferingFinished(true);
  {
    std::lock_guard<std::recursive_mutex> g(p->Lock());
    GOPSlot& slot = p->Slot(p->WriteSlot());
    // Nothing arrived for this slot, so it is marked skipped with its counts zeroed, and no sizes
    // from an earlier group remain. A slot that did receive something keeps its state.
    if (slot.state == GOPSlot::kEmpty) {
      slot.state = GOPSlot::kSkipped;
      slot.frameCount = 0;
      slot.dataSize = 0;
    }
    p->AdvanceWriteSlot();
  }
  // Late reports still move the write slot above but no longer touch the dialog.
  if (m_bBufferingFinished) return;
  m_host.StepBuffering();
  const uint32_t mask = m_nSearchMask;
  for (int c = 0; c < kChannels; ++c)
    if (((mask >> c) & 1) && !Player(c).BufferingFinished()) return;
  // Two receive threads may both find the last channel finished; the exchange lets just one of
  // them hide the dialog.
  if (!m_bBufferingFinished.exchange(true)) m_host.HideBuffering();
}
