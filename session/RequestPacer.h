// The paced request queue: live and playback requests wait here and the main
// frame's 10 ms timer sends one per tick. It keeps at most one live request
// outstanding per channel, and on a modem session one over all channels,
// served in rotation.
//
// Threads: every member is safe from any thread (the queue and the rotation
// have their own locks, the outstanding counts are atomics).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

#include "protocol/QueuedRequest.h"

class CRequestPacer {
 public:
  static constexpr int kChannels = 16;

  // A live request for the channel with the live settings byte; false when
  // none was queued (one is outstanding, or the modem rotation waits).
  bool QueueLive(uint8_t channel, uint8_t liveSettings, bool modem);
  // A playback request: code 23 to 27, with the speed of codes 23 and 24 and
  // the date and time of code 27.
  void QueuePlayback(const QueuedRequest& request);
  // The head record as it goes on the wire (with markJumps, the skip and
  // go-to records ask for their frame marked: flag 8); empty when the queue
  // is empty.
  std::vector<uint8_t> TakeNextRecord(bool markJumps);
  size_t QueuedCount() const;

  // ---- live requests outstanding ----
  int PendingLive(int channel) const;
  // The watchdog's and the session end's reset (tests set other counts).
  void SetPendingLive(int channel, int count);
  void ClearPendingLive();
  // A live frame of the channel arrived: one request fewer outstanding,
  // never below 0.
  void LiveFrameReceived(int channel);

  // ---- modem rotation ----
  // A live frame arrived (set by every live frame; true at start and after
  // every disconnect).
  void SetLiveFrameArrived(bool arrived) { m_bLiveFrameArrived = arrived; }
  bool LiveFrameArrived() const { return m_bLiveFrameArrived; }
  // Back to its start: no channel wanted, rotation index 0, a live frame
  // counts as arrived.
  void ResetModemLiveState();
  // Drops the wanted marks of the channels not in keepMask (bit c = channel c).
  void ClearLiveWanted(uint32_t keepMask);

 private:
  void Queue(const QueuedRequest& request);

  mutable std::mutex m_csRequests;
  std::list<QueuedRequest> m_listRequests;
  std::atomic<int> m_nPendingLive[kChannels] = {};
  std::mutex m_csRotation;
  std::atomic<bool> m_bLiveFrameArrived{true};
  bool m_bLiveWanted[kChannels] = {};
  int m_nRotationIndex = 0;
};
