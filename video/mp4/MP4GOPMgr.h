// The MPEG-4 search player of one channel (server type 9): two buffered
// groups of pictures (three in the one-pane layout), filled by the search
// control from the server's group records; it picks the frames to show by
// the playback speed and direction against the common play time, asks for
// the next group whenever the play moves into a buffered one, and draws
// through the host's IVideoOutput.
//
// Threads: the search control fills the slots on the receive threads under
// Lock(); every operation here takes the same (recursive) lock, so callers
// may hold it or not.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/WinTypes.h"
#include "video/mp4/GOPSlot.h"
#include "video/mp4/Mp4Host.h"
#include "video/mp4/Mp4PictureDecoder.h"

// A frame's seconds (UTC) as the server's local date and time (its time-zone
// bias in minutes west and daylight flag), given as this machine's seconds
// of that date and time, as the search views take picture times.
int64_t ServerPictureSeconds(uint64_t seconds, int timeZoneMinutes, uint32_t daylight);

class CMP4GOPMgr {
 public:
  static constexpr int kMaxSlots = 3;
  static constexpr size_t kDescCapacity = 6912;  // 216 descriptors
  static constexpr size_t kDataCapacity = 1662976;
  static constexpr int kTimerId = 11;
  static constexpr int64_t kBehindMs = 60000;
  // NextFrame and OnGOPReceived results.
  enum : int { kShown = 1, kNotDue = 2, kNoMoreData = 3, kWaiting = 4 };
  // Directions of the requests and the steps.
  enum : int { kForward = 1, kBackward = 2 };

  explicit CMP4GOPMgr(IMp4Host& host);
  ~CMP4GOPMgr();
  CMP4GOPMgr(const CMP4GOPMgr&) = delete;
  CMP4GOPMgr& operator=(const CMP4GOPMgr&) = delete;

  // The local date and time (0 seconds) becomes the clock; 0 when a buffer
  // cannot be had.
  BOOL Start(int channel, int year, int month, int day, int hour, int minute);
  BOOL Stop();
  BOOL PlayForward();
  BOOL PlayBackward();
  BOOL Pause();
  BOOL SetDirection(int direction);
  int NextFrame(int direction);
  // The step of a completed group and of single steps: holds a frame back
  // already at exactly the step, and knows no end of data.
  int OnGOPReceived(int direction);

  // ---- the search control's access (under Lock()) ----
  std::recursive_mutex& Lock() const { return m_cs; }
  bool Running() const { return m_bRunning; }
  bool Started() const { return m_bStarted; }
  void SetStarted() { m_bStarted = true; }
  int Channel() const { return m_nChannel; }
  int SlotCount() const { return m_nSlotCount; }
  int PlaySlot() const { return m_nPlaySlot; }
  int WriteSlot() const { return m_nWriteSlot; }
  // A buffering report: the write slot moves on and one group asked for is
  // answered.
  void AdvanceWriteSlot() {
    m_nWriteSlot = (m_nWriteSlot + 1) % m_nSlotCount;
    if (m_nGroupsAsked > 0) --m_nGroupsAsked;
  }
  // A group asked for by the search control (the search start, the second
  // group of the one-pane layout); call before sending.
  void GroupAsked();
  GOPSlot& Slot(int i) { return m_Slots[static_cast<size_t>(i)]; }
  bool BufferingFinished() const { return m_bBufferingFinished; }
  void SetBufferingFinished(bool on) { m_bBufferingFinished = on; }
  uint64_t CurrentTime() const { return m_nCurrentTime; }
  void SetServerZone(int minutes, uint32_t daylight) {
    m_nTimeZone = minutes;
    m_nDaylight = daylight;
  }
  bool EndOfData() const { return m_bEndOfData; }
  bool TimerMark() const { return m_bTimer; }
  int FrameIndex() const { return m_nFrameIndex; }
  uint64_t FramesShown() const { return m_nFramesShown; }

 private:
  struct Choice {
    int speed;
    int direction;  // the playback bar's: 1, -1, 0
    int64_t stepMs;
  };
  Choice CurrentChoice() const;
  bool Eligible(const mp4::MP4FrameDesc& d, const Choice& c, int64_t base) const;
  int FindEligible(const GOPSlot& slot, int from, const Choice& c, int64_t base) const;
  int DueOrShow(int k, const Choice& c, int64_t base, bool strict);
  int Step(int direction, bool received);
  void ShowFrame(const mp4::MP4FrameDesc& d, const GOPSlot& slot);
  void Request(int direction, uint8_t flag);
  // A slot after the write slot is free and no group asked for fills it yet.
  bool FreeSlotUnasked() const;
  void ClearSlots(bool freeBuffers);

  IMp4Host& m_host;
  std::atomic<bool> m_bRunning{false};
  std::atomic<int> m_nChannel{-1};
  int m_nPlaySlot = 0;
  int m_nWriteSlot = 0;
  std::array<GOPSlot, kMaxSlots> m_Slots;
  std::atomic<bool> m_bBufferingFinished{false};
  int m_nFrameIndex = -1;
  bool m_bEndOfData = false;
  int m_nSlotCount = 2;
  int m_nGroupsAsked = 0;  // asked for, not yet reported
  mutable std::recursive_mutex m_cs;
  bool m_bTimer = false;
  std::atomic<bool> m_bStarted{false};
  std::atomic<uint64_t> m_nCurrentTime{~0ull};
  int m_nTimeZone = 0;
  uint32_t m_nDaylight = 0;
  std::atomic<uint64_t> m_nFramesShown{0};
  CMp4PictureDecoder m_Decoder;
};
