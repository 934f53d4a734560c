// Sound for the simulator: a test tone per camera (so a listener or a test
// can tell the channels apart), GSM 6.10 in Microsoft's 65-byte blocks
// (libavcodec's libgsm_ms) for the live sound, and IMA ADPCM in 508-byte
// blocks of 1009 samples (our own encoder) for the MPEG-4 streams.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace framegen {

constexpr int kToneAmplitude = 8000;

// The camera's tone: 500 Hz for camera 0, 100 Hz higher for each next one.
double ToneFrequency(int camera);

// A sine at a frequency, continuous from one call to the next.
class CToneSource {
 public:
  CToneSource(double frequency, int sampleRate, int amplitude = kToneAmplitude);
  void Next(int16_t* out, size_t samples);

 private:
  double m_dStep;
  double m_dPhase = 0;
  int m_nAmplitude;
};

// GSM 6.10, 320 samples to a 65-byte block.
class CGsmEncoder {
 public:
  static constexpr size_t kBlockBytes = 65;
  static constexpr size_t kBlockSamples = 320;

  explicit CGsmEncoder(int sampleRate);
  ~CGsmEncoder();
  CGsmEncoder(const CGsmEncoder&) = delete;
  CGsmEncoder& operator=(const CGsmEncoder&) = delete;

  bool Ok() const;
  // Whole blocks of samples (a multiple of 320); empty on failure.
  std::vector<uint8_t> Encode(const int16_t* pcm, size_t samples);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_pImpl;
};

// IMA ADPCM, mono: each 508-byte block starts with its first sample and step
// index and carries 1008 more samples in 4-bit codes, low nibble first.
class CImaAdpcmEncoder {
 public:
  static constexpr size_t kBlockBytes = 508;
  static constexpr size_t kBlockSamples = 1009;

  // Whole blocks of samples (a multiple of 1009).
  std::vector<uint8_t> Encode(const int16_t* pcm, size_t samples);

 private:
  int m_nStepIndex = 0;
};

}  // namespace framegen
