// One libavcodec audio decoder fed block by block: mono, 16-bit output. The
// decoders of the live GSM sound and the MPEG-4 ADPCM sound share it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

class AudioBlockDecoder {
 public:
  AudioBlockDecoder();
  ~AudioBlockDecoder();
  AudioBlockDecoder(const AudioBlockDecoder&) = delete;
  AudioBlockDecoder& operator=(const AudioBlockDecoder&) = delete;

  // Opens the named decoder for mono blocks of blockAlign bytes.
  bool Open(const char* name, int sampleRate, int blockAlign, int bitsPerCodedSample = 0);
  void Close();
  bool IsOpen() const;
  // Decodes one block (at most blockAlign bytes) into out; returns the
  // samples written, or -1 on a decoder error or when they would not fit.
  int DecodeBlock(const uint8_t* block, size_t size, int16_t* out, size_t maxSamples);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
};
