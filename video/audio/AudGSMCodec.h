// The live sound's codec: GSM 6.10 in Microsoft's 65-byte blocks (two 160-
// sample frames, 320 samples a block) to 16-bit mono PCM, on libavcodec's
// gsm_ms. The server sends it at 16000 samples per second: 50 blocks, 3250
// bytes, are one second.
//
// One object decodes on one thread at a time.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"
#include "video/audio/AudioBlockDecoder.h"
#include "video/audio/WaveFormat.h"

class CAudGSMCodec {
 public:
  static constexpr WORD kBlockAlign = 65;
  static constexpr WORD kSamplesPerBlock = 320;

  CAudGSMCodec();
  ~CAudGSMCodec();

  // Opens the decoder for a sample rate and bits per sample (16 only);
  // 1 on success, 0 on failure.
  BOOL Open(int sampleRate, int bitsPerSample);
  // Decodes whole blocks, at most one second of them, into dst, which holds
  // SecondBytes(); used gets the bytes written. 0 when not open, when srcLen
  // is not a whole number of blocks or is more than a second, or on a
  // decoder error (dst is then left as it was).
  BOOL Decode(const BYTE* src, DWORD srcLen, BYTE* dst, DWORD* used);
  void Close();
  BOOL IsOpen() const { return m_decoder.IsOpen(); }

  // One second of PCM: rate x bits / 8.
  DWORD SecondBytes() const { return m_pcmFormat.nAvgBytesPerSec; }
  // The GSM bytes of one second (rate / 320 x 65).
  DWORD SecondSourceBytes() const { return m_gsmFormat.nAvgBytesPerSec; }
  const WaveFormat& PcmFormat() const { return m_pcmFormat; }
  const WaveFormat& GsmFormat() const { return m_gsmFormat; }

 private:
  WaveFormat m_pcmFormat;
  WaveFormat m_gsmFormat;
  AudioBlockDecoder m_decoder;
  std::vector<int16_t> m_scratch;  // one second, decoded before it is copied out
};
