/*
 * Turns up to one second of GSM blocks into PCM through the shared block decoder. Open() sets the
 * two formats, whose bytes per second later serve as Decode()'s size limit and the caller's buffer
 * size, so Open() must succeed first. Close() ends decoding but leaves the formats as they were.
 */
#include "video/audio/AudGSMCodec.h"

#include <cstring>

CAudGSMCodec::CAudGSMCodec() = default;
CAudGSMCodec::~CAudGSMCodec() = default;

BOOL CAudGSMCodec::Open(int sampleRate, int bitsPerSample) {
  Close();
  // Below 320 Hz the division by kSamplesPerBlock further down would give 0 bytes a second, and no
  // block would be accepted.
  if (sampleRate < kSamplesPerBlock || sampleRate > 48000 || bitsPerSample != 16) return FALSE;
  m_pcmFormat.wFormatTag = WAVE_FORMAT_PCM;
  m_pcmFormat.nChannels = 1;
  m_pcmFormat.nSamplesPerSec = static_cast<DWORD>(sampleRate);
  m_pcmFormat.nAvgBytesPerSec = static_cast<DWORD>(sampleRate * bitsPerSample / 8);
  m_pcmFormat.nBlockAlign = static_cast<WORD>(bitsPerSample / 8);
  m_pcmFormat.wBitsPerSample = static_cast<WORD>(bitsPerSample);
  m_gsmFormat.wFormatTag = WAVE_FORMAT_GSM610;
  m_gsmFormat.nChannels = 1;
  m_gsmFormat.nSamplesPerSec = static_cast<DWORD>(sampleRate);
  // The division comes first, so only whole blocks count: 16000 / 320 = 50 blocks, times 65 gives
  // 3250 bytes.
  m_gsmFormat.nAvgBytesPerSec = static_cast<DWORD>(sampleRate / kSamplesPerBlock * kBlockAlign);
  m_gsmFormat.nBlockAlign = kBlockAlign;
  m_gsmFormat.wBitsPerSample = 0;
  m_gsmFormat.wSamplesPerBlock = kSamplesPerBlock;
  if (!m_decoder.Open("gsm_ms", sampleRate, kBlockAlign)) {
    m_pcmFormat = m_gsmFormat = WaveFormat{};
    return FALSE;
  }
  m_scratch.assign(static_cast<size_t>(sampleRate), 0);
  return TRUE;
}

BOOL CAudGSMCodec::Decode(const BYTE* src, DWORD srcLen, BYTE* dst, DWORD* used) {
  if (used) *used = 0;
  if (!IsOpen() || !src || !dst || srcLen == 0 || srcLen % kBlockAlign != 0 || srcLen > SecondSourceBytes())
    return FALSE;
  // Decoded whole before anything is written, so a failure leaves dst as it was.
  int16_t* pcm = m_scratch.data();
  const size_t maxSamples = m_scratch.size();
  size_t samples = 0;
  for (DWORD off = 0; off < srcLen; off += kBlockAlign) {
    // The room left shrinks with each block, so the decoder refuses samples beyond the one-second
    // scratch.
    const int n = m_decoder.DecodeBlock(src + off, kBlockAlign, pcm + samples, maxSamples - samples);
    if (n < 0) return FALSE;
    samples += static_cast<size_t>(n);
  }
  std::memcpy(dst, pcm, samples * sizeof(int16_t));
  if (used) *used = static_cast<DWORD>(samples * sizeof(int16_t));
  return TRUE;
}

void CAudGSMCodec::Close() { m_decoder.Close(); }
