// Live MPEG-4 streaming of one camera (server type 9): groups of pictures
// arrive as header, data and end records into a ring of 32 slots; 2000 ms
// after the first complete group a 30 ms playout tick shows each frame once
// the play clock (31 ms a tick) has reached it.
//
// Threads: OnGOPHeader, OnGOPData and OnGOPEnd run on the receive threads,
// the timers and StartLiveStreaming on the GUI thread, EndLiveStreaming on
// either. The slots are under the manager's lock; the playout holds it while
// it reads and decodes the play slot (the writer only ever writes the write
// slot). Pictures leave through the host's IVideoOutput.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "video/mp4/GOPSlot.h"
#include "video/mp4/Mp4Host.h"
#include "video/mp4/Mp4PictureDecoder.h"

class CMP4AudStreamMgr;

class CMP4LiveMgr {
 public:
  static constexpr int kSlots = 32;
  static constexpr int kStartTimer = 10;
  static constexpr int kPlayTimer = 11;
  static constexpr int kPreRollMs = 2000;
  static constexpr int kTickMs = 30;
  static constexpr int kClockStepMs = 31;
  // A frame is shown while its time is below the clock + this.
  static constexpr int kDueMs = 33;
  // The writer this many groups ahead makes the playout drop two.
  static constexpr int kLagGroups = 5;
  // PlayNextFrame results.
  enum : int { kNone = 0, kShown = 1, kNotDue = 2, kNoFrame = 3, kWaiting = 4 };

  // audio may be null (no sound).
  CMP4LiveMgr(IMp4Host& host, CMP4AudStreamMgr* audio);
  ~CMP4LiveMgr();
  CMP4LiveMgr(const CMP4LiveMgr&) = delete;
  CMP4LiveMgr& operator=(const CMP4LiveMgr&) = delete;

  // The streaming camera, -1 for none (the host's, which the session sets
  // when the server grants the stream).
  int Channel() const { return m_host.LiveChannel(); }
  void SetChannel(int channel) { m_host.SetLiveChannel(channel); }

  void StartLiveStreaming(int channel);
  // Each returns the write slot index, or 0 when the record is dropped.
  int OnGOPHeader(uint16_t channel, uint16_t frameCount, uint32_t daylight, const uint8_t* descriptors);
  int OnGOPData(uint16_t channel, uint32_t size, const uint8_t* data);
  int OnGOPEnd(uint16_t channel);
  void EndLiveStreaming();
  // Ends the stream when its camera left the layout (live view, type 9).
  void CheckCameraVisible();
  void OnTimer(int id);
  // One playout step (GUI thread).
  int PlayNextFrame();

  // The playout waits for a group that has not arrived (the buffering text).
  bool Waiting() const { return m_bWaiting; }
  uint64_t PlayClock() const { return m_nPlayClock; }
  int TimeZoneMinutes() const { return m_nTimeZone; }
  uint32_t Daylight() const { return m_nDaylight; }
  bool Playing() const { return m_bPlaying; }
  int PlaySlot() const;
  int WriteSlot() const;
  int FrameIndex() const;
  uint64_t FramesShown() const { return m_nFramesShown; }
  const CMp4PictureDecoder& Decoder() const { return m_Decoder; }

 private:
  bool Streams(uint16_t channel, const char* what) const;
  // Under the lock: the next valid video frame of a slot from index from, -1 for none.
  int NextVideo(const GOPSlot& slot, int from) const;
  int ShowOrHold(int k);
  void DecodeFrame(const mp4::MP4FrameDesc& d, const GOPSlot& slot);
  void FreeSlot(int index) { m_Slots[static_cast<size_t>(index)].Clear(true); }
  void SetWaiting(bool on);

  IMp4Host& m_host;
  CMP4AudStreamMgr* m_pAudio;
  std::atomic<bool> m_bPlaying{false};
  int m_nPlaySlot = 0;
  int m_nWriteSlot = 0;
  int m_nFrameIndex = -1;
  std::array<GOPSlot, kSlots> m_Slots;
  mutable std::mutex m_cs;
  std::atomic<bool> m_bPlayoutRunning{false};
  std::atomic<uint64_t> m_nPlayClock{0};
  std::atomic<int> m_nTimeZone{0};
  std::atomic<uint32_t> m_nDaylight{0};
  std::atomic<bool> m_bWaiting{false};
  std::atomic<uint64_t> m_nFramesShown{0};
  CMp4PictureDecoder m_Decoder;
};
