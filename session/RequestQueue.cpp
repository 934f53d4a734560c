// The paced request queue: live and playback requests wait here and the main
// frame's 10 ms timer sends one per tick.
#include "platform/ByteIO.h"
#include "protocol/CommandRecords.h"
#include "protocol/DvrTypes.h"
#include "protocol/RecordCodes.h"
#include "session/DvrClientApp.h"

// Takes m_csRequests itself. RequestLiveVideo calls this with m_csRotation held on a modem, so
// code holding m_csRequests must not go on to take m_csRotation.
void CDvrClientApp::QueueRecord(const QueuedRequest& req) {
  std::lock_guard<std::mutex> lock(m_csRequests);
  m_listRequests.push_back(req);
}

size_t CDvrClientApp::QueuedCount() const {
  std::lock_guard<std::mutex> lock(m_csRequests);
  return m_listRequests.size();
}

void CDvrClientApp::RequestLiveVideo(uint8_t channel) {
  if (channel >= kChannels) return;
  // Leaves before a count is claimed or a wanted mark is set, so this call adds nothing for the
  // channel on either path.
  if (m_nMp4LiveChannel == channel) return;  // that channel streams MPEG-4 live

  QueuedRequest req;
  req.code = CMD_LIVE_REQUEST;
  req.flag = m_ServerInfo.LiveSettings();

  if (!m_bModem) {
    // At most one outstanding live request per channel; producers on several
    // threads must not both see "none pending".
    int pending = m_nPendingLive[channel].load();
    // The count is claimed before the request is queued. When another thread changes it in
    // between, the exchange fails, pending takes the new value and the test decides again.
    do {
      if (pending > 0) return;
    } while (!m_nPendingLive[channel].compare_exchange_weak(pending, pending + 1));
    req.channel = channel;
    QueueRecord(req);
    return;
  }

  // Modem: one live request outstanding over all channels, served in rotation.
  std::lock_guard<std::mutex> lock(m_csRotation);
  m_bLiveWanted[channel] = true;
  // While a request is outstanding only the mark is left behind. Nothing here serves it by itself:
  // it waits for a later call that finds the flag set.
  if (!m_bLiveFrameArrived) return;
  m_bLiveFrameArrived = false;
  int found = -1;
  // Starting at the index keeps a busy channel from starving the rest. With index 0 and channels 2
  // and 7 wanted, 2 is served and the index moves to 3; 7 then goes first even if 2 is wanted
  // again.
  for (int c = m_nRotationIndex; c < kChannels && found < 0; ++c)
    if (m_bLiveWanted[c]) found = c;
  for (int c = 0; c < m_nRotationIndex && found < 0; ++c)
    if (m_bLiveWanted[c]) found = c;
  if (found < 0) {
    m_bLiveFrameArrived = true;
    return;
  }
  req.channel = static_cast<uint8_t>(found);
  QueueRecord(req);
  ++m_nPendingLive[found];
  m_bLiveWanted[found] = false;
  m_nRotationIndex = (found + 1) % kChannels;
}

void CDvrClientApp::ResetModemLiveState() {
  std::lock_guard<std::mutex> lock(m_csRotation);
  for (bool& w : m_bLiveWanted) w = false;
  m_nRotationIndex = 0;
  m_bLiveFrameArrived = true;
}

// Clears marks only; a request already in the list is still sent and its outstanding count stays.
void CDvrClientApp::ClearLiveWanted(uint32_t keepMask) {
  std::lock_guard<std::mutex> lock(m_csRotation);
  for (int c = 0; c < kChannels; ++c)
    if (!((keepMask >> c) & 1)) m_bLiveWanted[c] = false;
}

// The sign of mode gives the direction and its size the kind: 1 and -1 play, 2 and -2 skip, 0 goes
// to a date and time. Any other mode returns before the step mark or the queue is touched.
void CDvrClientApp::QueuePlaybackRequest(int a, int b, uint16_t searchId, int mode, uint32_t cameraMask, uint8_t speed,
                                         uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute) {
  uint8_t code;
  switch (mode) {
    case 1:
      code = CMD_PLAY_FORWARD;
      break;
    case -1:
      code = CMD_PLAY_BACKWARD;
      break;
    case 2:
      code = CMD_PLAY_SKIP_FORWARD;
      break;
    case -2:
      code = CMD_PLAY_SKIP_BACK;
      break;
    case 0:
      code = CMD_PLAY_GOTO;
      break;
    default:
      return;
  }
  // Cleared before the request is queued; clearing it afterwards could wipe a mark set in answer
  // to this very request.
  m_bSearchStep = 0;
  // For these server types the speed goes out one lower, so 3 is sent as 2. It is adjusted once
  // here and must not be lowered again when sending.
  if (IsTroz8(m_nServerType)) speed = static_cast<uint8_t>(speed - 1);
  QueuedRequest req;
  req.code = code;
  req.flag = 0;
  req.word = ServerWord(a, b);
  req.searchId = searchId;
  req.cameraMask = cameraMask;
  // Speed and time are filled only for the codes whose records carry them, matching what
  // SendQueuedRequest reads for each code.
  if (code == CMD_PLAY_FORWARD || code == CMD_PLAY_BACKWARD) req.speed = speed;
  if (code == CMD_PLAY_GOTO) {
    req.time.wYear = year;
    req.time.wMonth = month;
    req.time.wDay = day;
    req.time.wHour = hour;
    req.time.wMinute = minute;
  }
  QueueRecord(req);
}

// Sends at most one request per call. The lock covers only taking the head, so a slow SendPacket
// does not hold up threads that are queueing.
void CDvrClientApp::SendQueuedRequest() {
  QueuedRequest req;
  {
    std::lock_guard<std::mutex> lock(m_csRequests);
    if (m_listRequests.empty()) return;
    req = m_listRequests.front();
    m_listRequests.pop_front();
  }
  uint8_t flag = req.flag;
  // The server type is tested at sending, not at queueing, and the bit is added to a local copy
  // with the other flag bits kept.
  if (IsTroz8(m_nServerType) &&
      (req.code == CMD_PLAY_SKIP_BACK || req.code == CMD_PLAY_SKIP_FORWARD || req.code == CMD_PLAY_GOTO))
    flag |= 8;
  switch (req.code) {
    case CMD_LIVE_REQUEST:
      SendPacket(cmd::LiveRequest(flag, req.channel));
      break;
    case CMD_PLAY_FORWARD:
      SendPacket(cmd::PlayForward(flag, req.word, req.searchId, req.cameraMask, req.speed));
      break;
    case CMD_PLAY_BACKWARD:
      SendPacket(cmd::PlayBackward(flag, req.word, req.searchId, req.cameraMask, req.speed));
      break;
    case CMD_PLAY_SKIP_BACK:
      SendPacket(cmd::PlaySkipBack(flag, req.word, req.searchId, req.cameraMask));
      break;
    case CMD_PLAY_SKIP_FORWARD:
      SendPacket(cmd::PlaySkipForward(flag, req.word, req.searchId, req.cameraMask));
      break;
    case CMD_PLAY_GOTO:
      SendPacket(cmd::PlayGoto(flag, req.word, req.searchId, req.cameraMask, req.time.wYear, req.time.wMonth,
                               req.time.wDay, req.time.wHour, req.time.wMinute));
      break;
    default:
      break;  // any other code is dropped
  }
}
