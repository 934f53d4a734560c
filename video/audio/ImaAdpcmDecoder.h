// The MPEG-4 streams' sound codec: IMA ADPCM, mono, 8000 samples per second,
// 508-byte blocks of 1009 samples, to 16-bit PCM, on libavcodec's
// adpcm_ima_wav. A one-second audio record holds eight blocks (4064 bytes),
// which decode to 8072 samples: 16144 bytes, a little more than a second.
//
// One object decodes on one thread at a time.
#pragma once
#include "platform/WinTypes.h"
#include "video/audio/AudioBlockDecoder.h"
#include "video/audio/WaveFormat.h"

class CImaAdpcmDecoder {
 public:
  static constexpr int kSampleRate = 8000;
  static constexpr WORD kBlockAlign = 508;
  static constexpr WORD kSamplesPerBlock = 1009;
  // The ADPCM bytes of one audio record.
  static constexpr DWORD kRecordBytes = 8 * kBlockAlign;
  // The PCM bytes one record decodes to.
  static constexpr DWORD kRecordPcmBytes = 8 * kSamplesPerBlock * 2;

  CImaAdpcmDecoder();
  ~CImaAdpcmDecoder();

  // Clears both formats.
  void Reset();
  // Opens the decoder; 1 on success, 0 on failure.
  BOOL Open();
  // Decodes src block by block (a shorter last block as far as it goes) into
  // dst of dstCapacity bytes; used gets the bytes written. Samples that do
  // not fit are dropped. 0 when not open or on a decoder error (used 0).
  BOOL Convert(const BYTE* src, DWORD srcLen, BYTE* dst, DWORD dstCapacity, DWORD* used);
  // Nonzero when the closing succeeded.
  BOOL Close();
  BOOL IsOpen() const { return m_decoder.IsOpen(); }

  const WaveFormat& SourceFormat() const { return m_srcFormat; }
  const WaveFormat& DestFormat() const { return m_dstFormat; }

 private:
  WaveFormat m_srcFormat;
  WaveFormat m_dstFormat;
  AudioBlockDecoder m_decoder;
};
