// The live sound's player: 16000 Hz 16-bit mono from the owner's five-second
// ring, one second a buffer. Each second of received sound it takes makes it
// ask the server for the next one; with nothing received it plays silence
// and keeps the ring's latency.
#pragma once
#include "video/audio/LiveAudioRing.h"
#include "video/audio/WaveOutPlayer.h"

class CWaveOutRPlayer : public CWaveOutPlayer {
 public:
  static constexpr int kSampleRate = 16000;
  static constexpr DWORD kBufferBytes = CLiveAudioRing::kSecondBytes;

  // What the player reads (the live audio manager). Called on the writer thread.
  class IOwner {
   public:
    virtual ~IOwner() = default;
    // The selected channel; -1 stops the refills.
    virtual int AudioChannel() const = 0;
    virtual CLiveAudioRing& Ring() = 0;
    // A received second was taken: ask the server for the next one.
    virtual void RequestNextSecond(int channel) = 0;
  };

  CWaveOutRPlayer();
  ~CWaveOutRPlayer() override;

  // Opens the default output with two silent seconds queued; the owner's read
  // offset moves one second on. 1 on success, 0 when there is no output.
  BOOL Open(IOwner* owner);

 protected:
  void OnQueued() override;
  bool ShouldRefill() override;
  void Fill(plat::WaveBuffer& buffer) override;

 private:
  IOwner* m_pOwner = nullptr;
};
