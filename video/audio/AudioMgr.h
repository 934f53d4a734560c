// The live sound of one camera: decodes the server's one-second GSM packets
// into the five-second ring, opens the player on the first packet with sound
// and asks for each next second as the player takes one. It also holds the
// master volume and maps its values to the audio panel's levels 0 to 10.
//
// It runs no thread of its own: packets and resets come on the session's
// receive thread, the player's writer thread reads the ring, the panels
// select the channel and close the player on the user-interface thread.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/audio/Mixer.h"
#include "video/audio/AudGSMCodec.h"
#include "video/audio/LiveAudioRing.h"
#include "video/audio/MasterVolume.h"
#include "video/audio/WaveOutRPlayer.h"

// Where the audio manager's requests to the server go (the session's senders;
// nothing is sent while there is no session).
class IAudioRequests {
 public:
  virtual ~IAudioRequests() = default;
  // CMD_AUDIO_SELECT: switch from one channel to another, -1 for none.
  virtual void SendAudioSelect(int previous, int next) = 0;
  // CMD_AUDIO_STOP for a channel: the next second, or no sound after all.
  virtual void SendAudioStop(int channel) = 0;
};

class CAudioMgr : public CWaveOutRPlayer::IOwner {
 public:
  static constexpr int kSampleRate = 16000;
  static constexpr int kBits = 16;
  // The GSM bytes of one packet: 50 blocks of 65 bytes, one second.
  static constexpr DWORD kPacketGsmBytes = 3250;

  explicit CAudioMgr(IAudioRequests* requests = nullptr);
  ~CAudioMgr() override;
  CAudioMgr(const CAudioMgr&) = delete;
  CAudioMgr& operator=(const CAudioMgr&) = delete;

  void SetRequests(IAudioRequests* requests) { m_pRequests = requests; }

  // Sound works: the output device and the decoder are there.
  bool SoundAvailable() const { return m_bSoundAvailable; }
  void SetSoundAvailable(bool on) { m_bSoundAvailable = on; }

  // Creates the master volume (on plat::CreateMixer's when no mixer is given); when it has a
  // volume control, switches the line on, keeps the bounds and returns 1.
  BOOL OpenMasterVolume(std::unique_ptr<plat::IMixer> mixer = nullptr);
  CMasterVolume* MasterVolume() const { return m_pMasterVolume.get(); }
  bool MasterVolumeOpen() const { return m_pMasterVolume && m_pMasterVolume->IsAvailable(); }
  // Level 0 to 10.
  void SetMasterVolume(int level);
  int GetMasterVolume() const;

  // Opens the GSM decoder for 16000 Hz, 16 bits.
  BOOL OpenCodec();
  CAudGSMCodec& Codec() { return m_codec; }

  int AudioChannel() const override { return m_nAudioChannel; }
  void SetAudioChannel(int channel) { m_nAudioChannel = channel; }

  // The packet step for one SVR_AUDIO_DATA: its channel, sound flag and GSM
  // bytes. A packet for another channel than the selected one, or whose GSM
  // part is not whole blocks of at most one second, is dropped.
  void OnPacket(int channel, bool hasSound, const BYTE* gsm, size_t gsmBytes);
  // The same for a whole SVR_AUDIO_DATA record of at least 3258 bytes, as
  // a packet of the selected channel: the sound flag at byte 3, one second
  // of GSM at bytes 8 to 3257. Byte 2 and bytes beyond 3257 are not read; a
  // shorter record, or one while no channel is selected, is dropped.
  void OnAudioRecord(const BYTE* record, size_t size);
  // Empties the ring so the next packet starts playback again; unless the
  // channel is 0xFFFF, also clears the receiving flag and asks the server to
  // stop that channel.
  void ResetAudioReceive(WORD channel);

  void SendChannelRequest(int previous, int next);
  void SendStopRequest(int channel);

  CWaveOutRPlayer& Player() { return m_player; }
  // Pauses and closes the player.
  void ClosePlayer();

  CLiveAudioRing& Ring() override { return m_ring; }
  void RequestNextSecond(int channel) override { SendStopRequest(channel); }

 private:
  std::atomic<bool> m_bSoundAvailable{false};
  std::unique_ptr<CMasterVolume> m_pMasterVolume;
  int m_nMinimum = -1;
  int m_nMaximum = -1;
  CAudGSMCodec m_codec;
  std::atomic<int> m_nAudioChannel{-1};
  CLiveAudioRing m_ring;
  std::mutex m_packetLock;  // one packet step at a time; guards m_pcm and the codec
  std::vector<BYTE> m_pcm;  // the packet's decoded second
  std::atomic<IAudioRequests*> m_pRequests{nullptr};
  CWaveOutRPlayer m_player;  // last: closed before the rest goes
};
