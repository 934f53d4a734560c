/*
 * Decodes IMA ADPCM sound to PCM through the shared block decoder. Open() fills both formats and
 * opens the decoder, clearing the formats again on failure; Convert() then walks the source block
 * by block. When a block fails, the blocks before it have already been written to dst, though used
 * reports 0.
 */
#include "video/audio/ImaAdpcmDecoder.h"

#include <algorithm>
#include <cstring>

namespace {
// A block starts with its first sample and step index.
constexpr DWORD kBlockHeaderBytes = 4;
}  // namespace

CImaAdpcmDecoder::CImaAdpcmDecoder() = default;
CImaAdpcmDecoder::~CImaAdpcmDecoder() = default;

void CImaAdpcmDecoder::Reset() { m_srcFormat = m_dstFormat = WaveFormat{}; }

BOOL CImaAdpcmDecoder::Open() {
  Close();
  m_srcFormat.wFormatTag = WAVE_FORMAT_IMA_ADPCM;
  m_srcFormat.nChannels = 1;
  m_srcFormat.nSamplesPerSec = kSampleRate;
  // 8000 x 508 / 1009, rounded down.
  m_srcFormat.nAvgBytesPerSec = 4027;
  m_srcFormat.nBlockAlign = kBlockAlign;
  m_srcFormat.wBitsPerSample = 4;
  m_srcFormat.wSamplesPerBlock = kSamplesPerBlock;
  m_dstFormat.wFormatTag = WAVE_FORMAT_PCM;
  m_dstFormat.nChannels = 1;
  m_dstFormat.nSamplesPerSec = kSampleRate;
  m_dstFormat.nAvgBytesPerSec = kSampleRate * 2;
  m_dstFormat.nBlockAlign = 2;
  m_dstFormat.wBitsPerSample = 16;
  if (!m_decoder.Open("adpcm_ima_wav", kSampleRate, kBlockAlign, 4)) {
    Reset();
    return FALSE;
  }
  return TRUE;
}

BOOL CImaAdpcmDecoder::Convert(const BYTE* src, DWORD srcLen, BYTE* dst, DWORD dstCapacity, DWORD* used) {
  if (used) *used = 0;
  if (!IsOpen() || !src || !dst) return FALSE;
  int16_t block[kSamplesPerBlock];
  DWORD written = 0;
  // A tail shorter than the 4-byte header is skipped, as it cannot start a block.
  for (DWORD off = 0; off + kBlockHeaderBytes <= srcLen && written < dstCapacity; off += kBlockAlign) {
    const DWORD size = std::min<DWORD>(kBlockAlign, srcLen - off);
    const int n = m_decoder.DecodeBlock(src + off, size, block, kSamplesPerBlock);
    if (n < 0) return FALSE;
    // Cuts the last block to the room left: with 16000 bytes of room for a full record, seven
    // blocks take 14126 and the eighth gives 1874 of its 2018.
    const DWORD bytes = std::min<DWORD>(static_cast<DWORD>(n) * 2, dstCapacity - written);
    std::memcpy(dst + written, block, bytes);
    written += bytes;
  }
  if (used) *used = written;
  return TRUE;
}

BOOL CImaAdpcmDecoder::Close() {
  m_decoder.Close();
  return TRUE;
}
