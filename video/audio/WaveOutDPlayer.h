// The MPEG-4 streams' player: 8000 Hz 16-bit mono. Whenever a buffer has
// played, its writer thread asks the owner for the next second of PCM and
// plays silence when there is none.
//
// A second of the owner may be longer than 16000 bytes: one ADPCM record
// decodes to 16144 bytes. A buffer takes up to kBufferCapacity bytes and
// plays what it was given, so no sample is cut.
#pragma once
#include "video/audio/ImaAdpcmDecoder.h"
#include "video/audio/WaveOutPlayer.h"

class CWaveOutDPlayer : public CWaveOutPlayer {
 public:
  static constexpr int kSampleRate = 8000;
  // One second of silence.
  static constexpr DWORD kBufferBytes = 16000;
  static constexpr DWORD kBufferCapacity = CImaAdpcmDecoder::kRecordPcmBytes;

  // Where the PCM comes from (the MPEG-4 audio stream manager).
  class IPcmSource {
   public:
    virtual ~IPcmSource() = default;
    // Called on the writer thread for every buffer. Returns the next second's
    // PCM with hasData 1 and its length in bytes, or hasData 0 for silence.
    // The bytes stay valid until the next call.
    virtual const BYTE* GetNextPCM(int* hasData, DWORD* length) = 0;
  };

  CWaveOutDPlayer();
  ~CWaveOutDPlayer() override;

  void SetFormat(int channels, int sampleRate, int bits);
  const plat::PcmFormat& Format() const { return m_format; }
  // Opens the default output, 1 channel, 8000 Hz, 16 bits, with two silent
  // seconds queued. 1 on success, 0 when there is no output (nothing plays).
  BOOL Open(IPcmSource* owner);

 protected:
  void Fill(plat::WaveBuffer& buffer) override;

 private:
  IPcmSource* m_pOwner = nullptr;
  plat::PcmFormat m_format;
};
