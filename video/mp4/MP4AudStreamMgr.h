// The sound of the MPEG-4 streams: the IMA ADPCM audio frames of live and
// searched groups of pictures go into a ring of 256 one-second records; the
// player's writer thread takes them one at a time as PCM (GetNextPCM),
// dropping records that have fallen behind the picture.
//
// Threads: records are written on the receive threads, read on the player's
// writer thread; the open mark, the ring, its offsets and the decoder are
// under the manager's lock, so a group or a pull that comes while Close runs
// finds the manager closed. Init, Close, Start, Resume and Stop (the GUI
// thread, and the live manager on a receive thread) take turns under a
// second lock.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/WinTypes.h"
#include "video/audio/ImaAdpcmDecoder.h"
#include "video/audio/WaveOutDPlayer.h"
#include "video/mp4/GOPSlot.h"

// One ring record: seconds (low and high words), milliseconds, and the
// ADPCM bytes of one second.
#pragma pack(push, 1)
struct MP4AudioRecord {
  uint32_t secondsLow;
  uint32_t secondsHigh;
  uint16_t milliseconds;
  uint8_t adpcm[mp4::kAudioBytes];
};
#pragma pack(pop)
static_assert(sizeof(MP4AudioRecord) == 4074, "MP4AudioRecord is 4074 bytes");

class CMP4AudStreamMgr : public CWaveOutDPlayer::IPcmSource {
 public:
  static constexpr int kRecords = 256;
  static constexpr int kRecordSize = static_cast<int>(sizeof(MP4AudioRecord));
  static constexpr int kRingBytes = kRecords * kRecordSize;
  // Live: with at least this many records buffered, a head two seconds late
  // makes three records go.
  static constexpr int kLiveBacklog = 5;
  static constexpr int kLiveSkip = 3;

  CMP4AudStreamMgr();
  ~CMP4AudStreamMgr() override;
  CMP4AudStreamMgr(const CMP4AudStreamMgr&) = delete;
  CMP4AudStreamMgr& operator=(const CMP4AudStreamMgr&) = delete;

  // The clocks the lateness is measured against, in milliseconds: the live
  // manager's play clock and the search players' play time.
  void SetClocks(std::function<int64_t()> live, std::function<int64_t()> search);

  // Opens the decoder and the ring; fails (and every later call does
  // nothing) without sound.
  BOOL Init(bool audioReady);
  BOOL Close();
  bool IsOpen() const;
  // (Re)starts the player with this manager as its source; 1 when it plays.
  BOOL Start();
  BOOL Resume();
  BOOL Stop();
  // Empties the ring.
  BOOL Reset();
  // Copies the group's audio frames into records; live groups count their
  // offsets from the data's start, search groups from the first descriptor's.
  BOOL PutGOPAudio(const GOPSlot& slot, BOOL live);

  // CWaveOutDPlayer::IPcmSource (the player's writer thread).
  const BYTE* GetNextPCM(int* hasData, DWORD* length) override;

  int ReadOffset() const;
  int WriteOffset() const;
  bool LastWasLive() const { return m_bLive; }

 private:
  std::mutex m_csLife;  // Init, Close and the player's start and stop
  mutable std::mutex m_cs;
  bool m_bOpen = false;
  std::atomic<bool> m_bLive{false};
  CImaAdpcmDecoder m_Decoder;
  CWaveOutDPlayer m_Player;
  int m_nReadOffset = 0;
  int m_nWriteOffset = 0;
  std::unique_ptr<MP4AudioRecord[]> m_pRing;
  std::vector<uint16_t> m_Lengths;  // ADPCM bytes in each record
  std::vector<BYTE> m_Pcm;
  std::function<int64_t()> m_LiveClock, m_SearchClock;
};
