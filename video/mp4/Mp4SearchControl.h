// The application's side of the MPEG-4 search (server type 9): the sixteen
// search players, the search start with its buffering phase, the group and
// buffering records, the play and step operations of the playback bar, and
// the common play time that keeps the channels in step.
//
// Threads: the operations run on the GUI thread, the record handlers on the
// receive threads; a player's slots are touched under its lock.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "video/mp4/MP4GOPMgr.h"
#include "video/mp4/Mp4Host.h"

class CMP4AudStreamMgr;

class CMp4SearchControl {
 public:
  static constexpr int kChannels = 16;
  static constexpr uint32_t kAllChannels = 0xFFFF;

  // audio may be null (no sound).
  CMp4SearchControl(IMp4Host& host, CMP4AudStreamMgr* audio);
  ~CMp4SearchControl();

  CMP4GOPMgr& Player(int channel) { return *m_Mp4Search[static_cast<size_t>(channel)]; }

  // Every operation returns 1.
  int StartMp4Search(uint32_t mask, uint8_t flag, int year, int month, int day, int hour, int minute);
  int StartMp4Channels(uint32_t mask, int year, int month, int day, int hour, int minute);
  int StopMp4Channels(uint32_t mask);
  int StopAllMp4Channels();
  int PlayMp4Forward(uint32_t mask);
  int PlayMp4Backward(uint32_t mask);
  // direction 1 forward, 2 backward.
  int SetMp4PlayDirection(uint32_t mask, int direction);
  int StepMp4Forward(uint32_t mask);
  int StepMp4Backward(uint32_t mask);
  // The buffering dialog's Cancel during a search: every player stops and
  // further buffering reports are ignored.
  void CancelBuffering();

  // SVR_MP4_GOP_FIRST, SVR_MP4_GOP_NEXT, SVR_MP4_BUFFERING (receive threads).
  void OnGopFirst(uint16_t channel, uint16_t frameCount, uint32_t daylight, const uint8_t* descriptors);
  void OnGopNext(uint16_t channel, uint32_t size, const uint8_t* data);
  void OnBuffering(uint16_t channel);

  bool BufferingFinished() const { return m_bBufferingFinished; }
  bool SearchStarting() const { return m_bSearchStarting; }
  bool Calibrated() const { return m_bPlayTimeCalibrated; }
  int ServerTimeZone() const { return m_nServerTimeZone; }
  uint32_t ServerDaylight() const { return m_nServerDaylight; }

 private:
  CMP4GOPMgr* RunningPlayer(uint16_t channel, const char* what);
  // Under the player's lock: the slot to write into, or null when the player
  // stopped or the slot is still in play.
  GOPSlot* WritableSlot(CMP4GOPMgr& player, uint16_t channel, const char* what, int* index);
  // Under the player's lock: half or whole slot received.
  void SlotReceived(CMP4GOPMgr& player, int slot, bool onDescriptors);
  int Step(uint32_t mask, int direction);

  IMp4Host& m_host;
  CMP4AudStreamMgr* m_pAudio;
  std::array<std::unique_ptr<CMP4GOPMgr>, kChannels> m_Mp4Search;
  std::atomic<bool> m_bBufferingFinished{true};
  std::atomic<bool> m_bSearchStarting{false};
  std::atomic<bool> m_bPlayTimeCalibrated{false};
  std::atomic<uint32_t> m_nSearchMask{0};
  std::atomic<int> m_nServerTimeZone{0};
  std::atomic<uint32_t> m_nServerDaylight{0};
};
