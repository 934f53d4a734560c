/*
 * Resizes 32-bit pictures through tables: Setup works out the source row and column for each
 * target row and column, and Scale and ScaleRow then only copy pixels. The start of a row can go
 * eight pixels at a time through AVX2, the rest one by one with the same result. Setup must have
 * succeeded before either scaling call, since neither checks.
 */
#include "video/codec/PictureResampler.h"

#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define DVR_RESAMPLE_X86 1
#endif

namespace {

// Source index of each of n target positions for a source of m: steps of
// m / n in 16.16 fixed point, the first at the centre of target pixel 0.
void Map(int m, int n, std::vector<int>* out) {
  const double step = static_cast<double>(m) / n;
  const int32_t inc = static_cast<int32_t>(65536 * step);
  // Taking one off sends a centre on the border of two source pixels to the lower one: m = 4 and n
  // = 2 give positions 65535 and 196607, so pixels 0 and 2 rather than 1 and 3.
  uint32_t pos = static_cast<uint32_t>(static_cast<int32_t>(std::ceil(0.5 * step * 65536)) - 1);
  out->resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i, pos += static_cast<uint32_t>(inc)) {
    int s = static_cast<int>(pos >> 16);
    if (s >= m) s = m - 1;
    (*out)[static_cast<size_t>(i)] = s;
  }
}

#ifdef DVR_RESAMPLE_X86
bool HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

__attribute__((target("avx2"))) void GroupsAvx2(const uint32_t* src, uint32_t* dst, const int* base,
                                                const int32_t* offsets, int groups) {
  const __m256i seven = _mm256_set1_epi32(7);
  for (int g = 0; g < groups; ++g) {
    const uint32_t* s = src + base[g];
    const __m256i idx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + 8 * g));
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 8));
    const __m256i pa = _mm256_permutevar8x32_epi32(a, idx);
    const __m256i pb = _mm256_permutevar8x32_epi32(b, idx);
    // The permutation uses only the low three bits of an index, so offset 10 picks element 2 of
    // both a and b; being above 7, it takes the one from b, which is s[10].
    const __m256i second = _mm256_cmpgt_epi32(idx, seven);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 8 * g), _mm256_blendv_epi8(pa, pb, second));
  }
}
#endif

}  // namespace

bool PictureResampler::Setup(int srcW, int srcH, int dstW, int dstH) {
  if (srcW == m_nSrcW && srcH == m_nSrcH && dstW == m_nDstW && dstH == m_nDstH && Ready()) return true;
  // Cleared first, so a refused size leaves Ready() false.
  m_nSrcW = m_nSrcH = m_nDstW = m_nDstH = 0;
  m_nFastGroups = 0;
  if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return false;
  Map(srcW, dstW, &m_Cols);
  Map(srcH, dstH, &m_Rows);
  m_GroupBase.clear();
  m_GroupOffsets.clear();
  for (int g = 0; 8 * g + 8 <= dstW; ++g) {
    const int b = m_Cols[static_cast<size_t>(8 * g)];
    // GroupsAvx2 loads sixteen pixels from b, so all of them must lie in the row. Halving 1920 to
    // 960 spans 14 and fits even in the last group (1904 + 16 = 1920); a step of 3 spans 21 and
    // leaves the row to the plain loop.
    if (m_Cols[static_cast<size_t>(8 * g + 7)] - b >= 16 || b + 16 > srcW) break;
    m_GroupBase.push_back(b);
    for (int i = 0; i < 8; ++i) m_GroupOffsets.push_back(m_Cols[static_cast<size_t>(8 * g + i)] - b);
    ++m_nFastGroups;
  }
  m_nSrcW = srcW, m_nSrcH = srcH, m_nDstW = dstW, m_nDstH = dstH;
  return true;
}

void PictureResampler::ScaleRow(const uint32_t* src, uint32_t* dst) const {
  int x = 0;
#ifdef DVR_RESAMPLE_X86
  if (m_nFastGroups > 0 && HaveAvx2()) {
    GroupsAvx2(src, dst, m_GroupBase.data(), m_GroupOffsets.data(), m_nFastGroups);
    x = 8 * m_nFastGroups;
  }
#endif
  const int* cols = m_Cols.data();
  for (; x < m_nDstW; ++x) dst[x] = src[cols[x]];
}

void PictureResampler::Scale(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride) const {
  // No source row is -1, so the first row is scaled and d - dstStride stays inside the picture.
  int last = -1;
  for (int y = 0; y < m_nDstH; ++y) {
    uint8_t* d = dst + dstStride * static_cast<size_t>(y);
    const int sy = m_Rows[static_cast<size_t>(y)];
    if (sy == last) {
      std::memcpy(d, d - dstStride, static_cast<size_t>(m_nDstW) * 4);
      continue;
    }
    ScaleRow(reinterpret_cast<const uint32_t*>(src + srcStride * static_cast<size_t>(sy)),
             reinterpret_cast<uint32_t*>(d));
    last = sy;
  }
}
