/*
 * Holds live and playback requests in a first-in, first-out list and turns the head into a wire
 * record when asked. QueueLive is the gate for live requests: off a modem it claims the channel's
 * outstanding count, on a modem it takes one shared flag and picks a channel by rotation.
 * LiveFrameReceived only lowers the count; the modem flag comes back through SetLiveFrameArrived
 * or ResetModemLiveState. The modem path takes m_csRotation first and m_csRequests inside it, so
 * keep that order.
 */
#include "session/RequestPacer.h"

#include "protocol/CommandRecords.h"
#include "protocol/RecordCodes.h"

void CRequestPacer::Queue(const QueuedRequest& request) {
  std::lock_guard<std::mutex> lock(m_csRequests);
  m_listRequests.push_back(request);
}

size_t CRequestPacer::QueuedCount() const {
  std::lock_guard<std::mutex> lock(m_csRequests);
  return m_listRequests.size();
}

bool CRequestPacer::QueueLive(uint8_t channel, uint8_t liveSettings, bool modem) {
  if (channel >= kChannels) return false;
  QueuedRequest req;
  req.code = CMD_LIVE_REQUEST;
  req.flag = liveSettings;

  if (!modem) {
    // At most one outstanding live request per channel; producers on several
    // threads must not both see "none pending".
    int pending = m_nPendingLive[channel].load();
    do {
      // A failed exchange reloads pending, so this test runs again on the fresh value. If two
      // threads both read 0, one swaps in 1 and the other then sees 1 and gives up.
      if (pending > 0) return false;
    } while (!m_nPendingLive[channel].compare_exchange_weak(pending, pending + 1));
    req.channel = channel;
    Queue(req);
    return true;
  }

  // Modem: one live request outstanding over all channels, served in rotation.
  std::lock_guard<std::mutex> lock(m_csRotation);
  m_bLiveWanted[channel] = true;
  // The wanted mark stays set on this return, so a later call for some other channel can still
  // serve this one.
  if (!m_bLiveFrameArrived) return false;
  m_bLiveFrameArrived = false;
  int found = -1;
  // Search from the index to the end, then wrap. With index 14 and channels 3 and 15 wanted, 15 is
  // served, the index becomes 0, and 3 is next.
  for (int c = m_nRotationIndex; c < kChannels && found < 0; ++c)
    if (m_bLiveWanted[c]) found = c;
  for (int c = 0; c < m_nRotationIndex && found < 0; ++c)
    if (m_bLiveWanted[c]) found = c;
  if (found < 0) {
    m_bLiveFrameArrived = true;
    return false;
  }
  // The channel served may differ from the one passed in; the flag byte is still this caller's.
  req.channel = static_cast<uint8_t>(found);
  Queue(req);
  ++m_nPendingLive[found];
  m_bLiveWanted[found] = false;
  m_nRotationIndex = (found + 1) % kChannels;
  return true;
}

void CRequestPacer::QueuePlayback(const QueuedRequest& request) { Queue(request); }

// The head is copied out under the lock and the record is built after it is released, so producers
// do not wait for that. An empty result can also mean that a request with an unknown code was
// removed.
std::vector<uint8_t> CRequestPacer::TakeNextRecord(bool markJumps) {
  QueuedRequest req;
  {
    std::lock_guard<std::mutex> lock(m_csRequests);
    if (m_listRequests.empty()) return {};
    req = m_listRequests.front();
    m_listRequests.pop_front();
  }
  uint8_t flag = req.flag;
  if (markJumps && (req.code == CMD_PLAY_SKIP_BACK || req.code == CMD_PLAY_SKIP_FORWARD || req.code == CMD_PLAY_GOTO))
    flag |= 8;
  switch (req.code) {
    case CMD_LIVE_REQUEST:
      return cmd::LiveRequest(flag, req.channel);
    case CMD_PLAY_FORWARD:
      return cmd::PlayForward(flag, req.word, req.searchId, req.cameraMask, req.speed);
    case CMD_PLAY_BACKWARD:
      return cmd::PlayBackward(flag, req.word, req.searchId, req.cameraMask, req.speed);
    case CMD_PLAY_SKIP_BACK:
      return cmd::PlaySkipBack(flag, req.word, req.searchId, req.cameraMask);
    case CMD_PLAY_SKIP_FORWARD:
      return cmd::PlaySkipForward(flag, req.word, req.searchId, req.cameraMask);
    case CMD_PLAY_GOTO:
      return cmd::PlayGoto(flag, req.word, req.searchId, req.cameraMask, req.time.wYear, req.time.wMonth, req.time.wDay,
                           req.time.wHour, req.time.wMinute);
    default:
      return {};  // any other code is dropped
  }
}

int CRequestPacer::PendingLive(int channel) const {
  return channel >= 0 && channel < kChannels ? m_nPendingLive[channel].load() : 0;
}

void CRequestPacer::SetPendingLive(int channel, int count) {
  if (channel >= 0 && channel < kChannels) m_nPendingLive[channel] = count;
}

void CRequestPacer::ClearPendingLive() {
  for (auto& p : m_nPendingLive) p = 0;
}

void CRequestPacer::LiveFrameReceived(int channel) {
  if (channel < 0 || channel >= kChannels) return;
  int pending = m_nPendingLive[channel].load();
  // Stopping at 0 matters for frames nobody asked for: a count of -1 would let QueueLive admit two
  // requests before it blocks.
  while (pending > 0 && !m_nPendingLive[channel].compare_exchange_weak(pending, pending - 1)) {
  }
}

void CRequestPacer::ResetModemLiveState() {
  std::lock_guard<std::mutex> lock(m_csRotation);
  for (bool& w : m_bLiveWanted) w = false;
  m_nRotationIndex = 0;
  m_bLiveFrameArrived = true;
}

void CRequestPacer::ClearLiveWanted(uint32_t keepMask) {
  std::lock_guard<std::mutex> lock(m_csRotation);
  for (int c = 0; c < kChannels; ++c)
    if (!((keepMask >> c) & 1)) m_bLiveWanted[c] = false;
}
