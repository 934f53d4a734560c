/*
 * Hashes up to four blocks of each MCU and stores digest bits in coefficient parities, or compares
 * them with the parities found. Both sides build the message through Prepare, in a form that
 * embedding does not alter, so the check gets the same digest from a marked picture.
 * MarkChainState carries the digest of a carrier-less MCU to the next one and is zero otherwise,
 * so both sides must visit MCUs in the same order. EmbedMark and CheckMark walk a whole picture
 * through ForEachMcu; mark_embed_mcus takes batches and hashes independent MCUs together.
 */
#include "video/image/JpegMark.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <nettle/md5.h>

namespace jpegmark {

const int kZigZagToNatural[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

namespace {

// The marking and checking functions take their key as an argument and do not read this value. A
// key of 0 leaves the digest bits as they are.
std::atomic<uint8_t> g_key{0};

// Largest AC magnitude a baseline 8-bit file can code.
constexpr int kMaxAc = 1023;

std::atomic<bool> g_vectorCode{true};

// An MCU's message (its first blocks' coefficients, low bytes, carriers
// shifted right by two) and carriers, before the chain is mixed in.
struct McuMessage {
  uint8_t msg[kMarkBlocks * DCTSIZE2];
  int carriers[kMarkBlocks][2];
  int counts[kMarkBlocks];
  int total;
};

// For each byte i of a block's nonzero mask in natural order (positions
// 8i..8i+7), the same positions as bits in zig-zag order.
struct ZigZagBits {
  // Lets BlockBytes reorder a 64-bit mask with eight lookups instead of a loop over its bits. For
  // example, bits[1][1] stands for natural position 8, which is zig-zag position 2, so it holds 4.
  uint64_t bits[8][256];
  ZigZagBits() {
    int zigzagOf[DCTSIZE2];
    for (int z = 0; z < DCTSIZE2; ++z) zigzagOf[kZigZagToNatural[z]] = z;
    for (int i = 0; i < 8; ++i)
      for (int v = 0; v < 256; ++v) {
        uint64_t m = 0;
        for (int k = 0; k < 8; ++k)
          if (v & (1 << k)) m |= uint64_t{1} << zigzagOf[8 * i + k];
        bits[i][v] = m;
      }
  }
};

const ZigZagBits& ZigZag() {
  static const ZigZagBits table;
  return table;
}

// The block's coefficients' low bytes into out, and the positions of its
// nonzero coefficients as bits in zig-zag order.
uint64_t BlockBytes(const JCOEF* block, uint8_t out[DCTSIZE2]) {
  uint64_t natural = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi16(0xFF);
  for (int r = 0; r < DCTSIZE2; r += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + r));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + r + 8));
    // Masking to the low byte first keeps the pack from saturating: 300 must become 44, as in the
    // scalar branch, not 255.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + r),
                     _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low)));
    // The comparison uses all 16 bits, since a coefficient such as 256 has a zero low byte but
    // still counts as nonzero. Each compare result packs to one byte, and movemask turns the
    // sixteen bytes into sixteen bits.
    const int zeros = _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero)));
    natural |= static_cast<uint64_t>(~zeros & 0xFFFF) << r;
  }
#else
  for (int k = 0; k < DCTSIZE2; ++k) {
    out[k] = static_cast<uint8_t>(block[k] & 0xFF);
    if (block[k] != 0) natural |= uint64_t{1} << k;
  }
#endif
  const ZigZagBits& t = ZigZag();
  uint64_t zigzag = 0;
  for (int i = 0; i < 8; ++i) zigzag |= t.bits[i][(natural >> (8 * i)) & 0xFF];
  return zigzag;
}

// The first two carriers in zig-zag order among the nonzero positions.
int CarriersOf(uint64_t zigzag, int natural[2]) {
  // Clears bits 0 to 6, the DC and the first six AC positions. Each turn of the loop then takes
  // the lowest set bit and removes it with m &= m - 1; the test for zero also guards the bit
  // count, which is undefined for 0.
  uint64_t m = zigzag & ~((uint64_t{1} << kFirstCarrier) - 1);
  int n = 0;
  for (; m != 0 && n < 2; m &= m - 1) natural[n++] = kZigZagToNatural[__builtin_ctzll(m)];
  return n;
}

// Builds the message without the chain and reads the blocks without changing them. Blocks past
// nblocks become 64 zero bytes with no carriers, so the message is 256 bytes long for every MCU.
void Prepare(const JCOEF* const blocks[], int nblocks, McuMessage* m) {
  m->total = 0;
  for (int b = 0; b < kMarkBlocks; ++b) {
    m->counts[b] = 0;
    uint8_t* out = m->msg + b * DCTSIZE2;
    if (b >= nblocks) {
      std::memset(out, 0, DCTSIZE2);
      continue;
    }
    m->counts[b] = CarriersOf(BlockBytes(blocks[b], out), m->carriers[b]);
    m->total += m->counts[b];
    // Embedding changes at most the low two bits of a carrier's low byte, so shifting them out
    // makes the message the same before and after. Without this the check would hash different
    // bytes from those the mark was made from.
    for (int c = 0; c < m->counts[b]; ++c) out[m->carriers[b][c]] = static_cast<uint8_t>(out[m->carriers[b][c]] >> 2);
  }
}

void MixChain(McuMessage* m, const uint8_t chain[16]) {
  // The chain is XORed into the last 16 message bytes, so an all-zero chain changes nothing.
  for (int i = 0; i < 16; ++i) m->msg[sizeof m->msg - 16 + i] ^= chain[i];
}

void Md5(const uint8_t* msg, size_t size, uint8_t digest[16]) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, size, msg);
  md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
}

// Digest of an MCU; updates the chain. Fills carriers per block.
void McuDigest(MarkChainState& state, const JCOEF* const blocks[], int nblocks, McuMessage* m, uint8_t digest[16]) {
  Prepare(blocks, nblocks, m);
  MixChain(m, state.chain);
  // The chain is used up here. A caller that finds no carriers must copy the digest into it for
  // the next MCU; otherwise it stays zero.
  std::memset(state.chain, 0, sizeof state.chain);
  Md5(m->msg, sizeof m->msg, digest);
}

#if defined(__x86_64__)
// MD5 of eight 256-byte messages at once, one per lane of AVX2 vectors:
// msgs[l] is lane l's message (as words), digests[l] its digest.
#define JPEGMARK_TARGET __attribute__((target("avx2")))
constexpr uint32_t kMd5K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
// One row for each round of 16 steps, used in a cycle of four.
constexpr int kMd5Shift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

JPEGMARK_TARGET inline __m256i Rotl(__m256i x, int s) {
  // The count varies at run time, so the shifts take it from a vector register. The table's counts
  // run from 4 to 23, so 32 - s also stays within 9 to 28.
  return _mm256_or_si256(_mm256_sll_epi32(x, _mm_cvtsi32_si128(s)), _mm256_srl_epi32(x, _mm_cvtsi32_si128(32 - s)));
}

// One 64-byte block of every lane: w[j] holds word j of the eight blocks.
JPEGMARK_TARGET void Md5Block(__m256i state[4], const __m256i w[16]) {
  __m256i a = state[0], b = state[1], c = state[2], d = state[3];
  const __m256i ones = _mm256_set1_epi32(-1);
  for (int i = 0; i < 64; ++i) {
    const int round = i / 16;
    __m256i f;
    int g;
    switch (round) {
      case 0:
        // Picks bits of c where b is 1 and of d where b is 0, without needing a NOT.
        f = _mm256_xor_si256(d, _mm256_and_si256(b, _mm256_xor_si256(c, d)));
        g = i;
        break;
      case 1:
        f = _mm256_xor_si256(c, _mm256_and_si256(d, _mm256_xor_si256(b, c)));
        g = (5 * i + 1) % 16;
        break;
      case 2:
        f = _mm256_xor_si256(_mm256_xor_si256(b, c), d);
        g = (3 * i + 5) % 16;
        break;
      default:
        f = _mm256_xor_si256(c, _mm256_or_si256(b, _mm256_xor_si256(d, ones)));
        g = (7 * i) % 16;
        break;
    }
    const __m256i sum =
        _mm256_add_epi32(_mm256_add_epi32(a, f), _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(kMd5K[i])), w[g]));
    a = d;
    d = c;
    c = b;
    b = _mm256_add_epi32(b, Rotl(sum, kMd5Shift[round][i % 4]));
  }
  state[0] = _mm256_add_epi32(state[0], a);
  state[1] = _mm256_add_epi32(state[1], b);
  state[2] = _mm256_add_epi32(state[2], c);
  state[3] = _mm256_add_epi32(state[3], d);
}

// Needs a processor with AVX2, which DigestAll tests before calling. The messages are transposed
// so that w[j] holds the same word of all eight, and the digests are transposed back at the end.
JPEGMARK_TARGET void Md5Eight(const uint8_t* const msgs[8], uint8_t* const digests[8]) {
  __m256i state[4] = {_mm256_set1_epi32(0x67452301), _mm256_set1_epi32(static_cast<int>(0xefcdab89)),
                      _mm256_set1_epi32(static_cast<int>(0x98badcfe)), _mm256_set1_epi32(0x10325476)};
  __m256i w[16];
  constexpr int kBlocks = kMarkBlocks * DCTSIZE2 / 64;
  for (int blk = 0; blk < kBlocks; ++blk) {
    for (int j = 0; j < 16; ++j) {
      uint32_t lane[8];
      for (int l = 0; l < 8; ++l) std::memcpy(&lane[l], msgs[l] + 64 * blk + 4 * j, 4);  // little-endian words
      w[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lane));
    }
    Md5Block(state, w);
  }
  // The padding block: 0x80, zeros, the length in bits.
  for (int j = 0; j < 16; ++j) w[j] = _mm256_setzero_si256();
  w[0] = _mm256_set1_epi32(0x80);
  // The 256 message bytes fill four blocks exactly, so the padding takes a fifth block of its own.
  // The length is 2048 bits, and its high word w[14 + 1] stays zero.
  w[14] = _mm256_set1_epi32(kMarkBlocks * DCTSIZE2 * 8);
  Md5Block(state, w);
  uint32_t out[4][8];
  for (int k = 0; k < 4; ++k) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[k]), state[k]);
  for (int l = 0; l < 8; ++l)
    for (int k = 0; k < 4; ++k) std::memcpy(digests[l] + 4 * k, &out[k][l], 4);
}

bool HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}
#endif

// Digests of n messages (each kMarkBlocks * 64 bytes), eight at a time where
// the processor can.
void DigestAll(const uint8_t* const* msgs, uint8_t* const* digests, int n) {
  int i = 0;
#if defined(__x86_64__)
  // Relaxed order is enough, because the flag only chooses between two ways to the same digests.
  // With 20 messages, two groups of eight go through the vectors and the last four go one by one.
  if (g_vectorCode.load(std::memory_order_relaxed) && HaveAvx2())
    for (; i + 8 <= n; i += 8) Md5Eight(msgs + i, digests + i);
#endif
  for (; i < n; ++i) Md5(msgs[i], kMarkBlocks * DCTSIZE2, digests[i]);
}

inline int CarrierBit(const uint8_t digest[16], uint8_t key, int block, int which) {
  // Block b uses digest byte b, and its two carriers use bits 7 - 2b and 6 - 2b. Block 1 thus
  // reads bits 5 and 4 of digest[1] ^ key.
  return ((digest[block] ^ key) >> (7 - 2 * block - which)) & 1;
}

// The sign is dropped first, so -3 and 3 are both odd.
inline int Parity(int c) { return (c < 0 ? -c : c) & 1; }

// Walks the MCUs of the only scan of a file read with jpeg_read_coefficients,
// handing each MCU's first blocks to fn(blocks, nblocks, index).
template <typename Fn>
bool ForEachMcu(j_decompress_ptr cinfo, jvirt_barray_ptr* coefs, bool writable, TamperMap* geometry, Fn fn) {
  // These tests come before the geometry is written, so a refused file leaves the caller's map
  // untouched.
  if (cinfo->data_precision != 8 || jpeg_has_multiple_scans(cinfo)) return false;
  if (cinfo->comps_in_scan != cinfo->num_components || cinfo->comps_in_scan < 1) return false;
  const int ncomp = cinfo->comps_in_scan;
  const int mcusPerRow = static_cast<int>(cinfo->MCUs_per_row);
  const int mcuRows = static_cast<int>(cinfo->MCU_rows_in_scan);
  if (geometry) {
    const jpeg_component_info* c0 = cinfo->cur_comp_info[0];
    geometry->mcusPerRow = mcusPerRow;
    geometry->mcuRows = mcuRows;
    // Scales the first component's MCU size up to picture pixels. With 2x2 luma sampling and 1x1
    // chroma this is 2 * 8 * 2 / 2 = 16.
    geometry->mcuWidth = c0->MCU_width * DCTSIZE * cinfo->max_h_samp_factor / c0->h_samp_factor;
    geometry->mcuHeight = c0->MCU_height * DCTSIZE * cinfo->max_v_samp_factor / c0->v_samp_factor;
    geometry->flags.assign(static_cast<size_t>(mcusPerRow) * mcuRows, 0);
    geometry->checkedMcus = 0;
  }
  JBLOCKARRAY rows[MAX_COMPS_IN_SCAN];
  for (int my = 0; my < mcuRows; ++my) {
    for (int ci = 0; ci < ncomp; ++ci) {
      jpeg_component_info* comp = cinfo->cur_comp_info[ci];
      // The row pointers are fetched again for each MCU row, because libjpeg may swap parts of the
      // array out. Asking for writable access makes it keep the changes.
      rows[ci] = (*cinfo->mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(cinfo), coefs[comp->component_index],
                                                   static_cast<JDIMENSION>(my * comp->MCU_height),
                                                   static_cast<JDIMENSION>(comp->MCU_height), writable ? TRUE : FALSE);
    }
    for (int mx = 0; mx < mcusPerRow; ++mx) {
      JCOEF* blocks[kMarkBlocks];
      int n = 0;
      // Blocks are taken in scan order until four are found. With 2x2 sampling of the first
      // component, its four blocks fill the list and the other components are not hashed; with
      // three components at 1x1, n is 3.
      for (int ci = 0; ci < ncomp && n < kMarkBlocks; ++ci) {
        const jpeg_component_info* comp = cinfo->cur_comp_info[ci];
        for (int yy = 0; yy < comp->MCU_height && n < kMarkBlocks; ++yy)
          for (int xx = 0; xx < comp->MCU_width && n < kMarkBlocks; ++xx)
            blocks[n++] = rows[ci][yy][mx * comp->MCU_width + xx];
      }
      fn(blocks, n, static_cast<size_t>(my) * mcusPerRow + mx);
    }
  }
  return true;
}

}  // namespace

void jpeg_set_mark_key(uint8_t key) {
  if (key != 0) g_key.store(key);
}

uint8_t jpeg_get_mark_key() { return g_key.load(); }

int FindCarriers(const JCOEF* block, int natural[2]) {
  int n = 0;
  // Must pick the same positions as CarriersOf. With nonzero values at zig-zag 3, 9, 20 and 30 it
  // skips 3 and returns natural indices 24 and 40.
  for (int z = kFirstCarrier; z < DCTSIZE2 && n < 2; ++z) {
    const int k = kZigZagToNatural[z];
    if (block[k] != 0) natural[n++] = k;
  }
  return n;
}

namespace {

// Sets the carriers' parities to the digest's bits.
void SetCarriers(JCOEF* const blocks[], int nblocks, const McuMessage& m, const uint8_t digest[16], uint8_t key) {
  for (int b = 0; b < nblocks && b < kMarkBlocks; ++b) {
    for (int c = 0; c < m.counts[b]; ++c) {
      // Every change here keeps the value nonzero and its low byte the same after a shift by two,
      // so the check finds the same carriers and message. The two special cases keep this too: 1
      // becomes 2 and -1023 becomes -1022.
      JCOEF& v = blocks[b][m.carriers[b][c]];
      if (Parity(v) == CarrierBit(digest, key, b, c)) continue;
      if (v == 1)
        v = 2;  // never 0, so the carrier stays a carrier
      else if (v == -kMaxAc)
        v = -kMaxAc + 1;  // flipping the low bit would leave the codable range
      else
        v = static_cast<JCOEF>(v ^ 1);
    }
  }
}

}  // namespace

void UseVectorCode(bool on) { g_vectorCode.store(on); }

int mark_embed_mcu(MarkChainState& state, JCOEF* const blocks[], int nblocks, uint8_t key) {
  McuMessage m;
  uint8_t digest[16];
  // The digest is taken before any parity changes, and m keeps the carrier positions for
  // SetCarriers.
  McuDigest(state, blocks, nblocks, &m, digest);
  if (m.total == 0) {
    std::memcpy(state.chain, digest, sizeof digest);
    return 0;
  }
  SetCarriers(blocks, nblocks, m, digest, key);
  return m.total;
}

void mark_embed_mcus(MarkChainState& state, JCOEF* const* const mcus[], const int nblocks[], int n, uint8_t key) {
  // An MCU's chain is the digest of the MCU before when that one has no
  // carriers, else zeros: the digests after an MCU with carriers do not wait
  // for it, and go together. Work of at most kGroup MCUs at a time, in
  // memory the thread keeps (nothing is allocated here).
  constexpr int kGroup = 64;
  struct Work {
    McuMessage msgs[kGroup];
    uint8_t digests[kGroup][16];
    bool done[kGroup];
    const uint8_t* in[kGroup];
    uint8_t* out[kGroup];
    int ready[kGroup];
  };
  // Each thread has its own copy, so calls on different threads do not share this memory.
  thread_local Work w;
  for (int from = 0; from < n; from += kGroup) {
    const int count = std::min(kGroup, n - from);
    for (int i = 0; i < count; ++i) {
      Prepare(mcus[from + i], nblocks[from + i], &w.msgs[i]);
      w.done[i] = false;
    }
    // Only the group's first MCU takes its chain from outside; the others get theirs from digests
    // within the group.
    MixChain(&w.msgs[0], state.chain);
    // Each pass hashes every MCU whose chain is known. With carrier totals 3, 0, 0, 2, 5 the
    // passes take MCUs 0, 1 and 4, then 2, then 3. The lowest unfinished MCU is always ready, so
    // the loop ends.
    for (int left = count; left > 0;) {
      int ready = 0;
      for (int i = 0; i < count; ++i) {
        if (w.done[i]) continue;
        if (i == 0 || w.msgs[i - 1].total != 0) {
          w.ready[ready++] = i;
        } else if (w.done[i - 1]) {
          // Happens once per MCU, since it is hashed in this same pass and skipped afterwards. A
          // second XOR would cancel the first.
          MixChain(&w.msgs[i], w.digests[i - 1]);
          w.ready[ready++] = i;
        }
      }
      for (int r = 0; r < ready; ++r) {
        w.in[r] = w.msgs[w.ready[r]].msg;
        w.out[r] = w.digests[w.ready[r]];
      }
      DigestAll(w.in, w.out, ready);
      for (int r = 0; r < ready; ++r) w.done[w.ready[r]] = true;
      left -= ready;
    }
    for (int i = 0; i < count; ++i)
      if (w.msgs[i].total != 0) SetCarriers(mcus[from + i], nblocks[from + i], w.msgs[i], w.digests[i], key);
    // Leaves the chain as single calls would, so the next group or a later call can carry on from
    // it.
    if (w.msgs[count - 1].total == 0)
      std::memcpy(state.chain, w.digests[count - 1], sizeof state.chain);
    else
      std::memset(state.chain, 0, sizeof state.chain);
  }
}

int mark_check_mcu(MarkChainState& state, const JCOEF* const blocks[], int nblocks, uint8_t key, bool* altered) {
  McuMessage m;
  uint8_t digest[16];
  McuDigest(state, blocks, nblocks, &m, digest);
  *altered = false;
  if (m.total == 0) {
    std::memcpy(state.chain, digest, sizeof digest);
    // Counts up until the caller resets it. CheckMark does so once an MCU with carriers has
    // settled the run.
    ++state.pending;
    return 0;
  }
  for (int b = 0; b < nblocks && b < kMarkBlocks; ++b)
    for (int c = 0; c < m.counts[b]; ++c)
      if (Parity(blocks[b][m.carriers[b][c]]) != CarrierBit(digest, key, b, c)) *altered = true;
  return m.total;
}

bool TamperMap::Flagged(int x, int y) const {
  if (x < 0 || y < 0 || mcuWidth <= 0 || mcuHeight <= 0) return false;
  const int mx = x / mcuWidth, my = y / mcuHeight;
  if (mx >= mcusPerRow || my >= mcuRows) return false;
  return flags[static_cast<size_t>(my) * mcusPerRow + mx] != 0;
}

int64_t TamperMap::FlaggedPixels(int width, int height) const {
  int64_t count = 0;
  if (mcuWidth <= 0 || mcuHeight <= 0) return 0;
  for (int my = 0; my < mcuRows; ++my)
    for (int mx = 0; mx < mcusPerRow; ++mx) {
      if (!flags[static_cast<size_t>(my) * mcusPerRow + mx]) continue;
      const int64_t x0 = static_cast<int64_t>(mx) * mcuWidth, y0 = static_cast<int64_t>(my) * mcuHeight;
      // Clips edge MCUs to the picture: at width 100 with 16-pixel MCUs, the seventh starts at 96
      // and counts 4 columns. The maximum with 0 covers an MCU wholly outside.
      const int64_t w = std::max<int64_t>(0, std::min<int64_t>(width, x0 + mcuWidth) - x0);
      const int64_t h = std::max<int64_t>(0, std::min<int64_t>(height, y0 + mcuHeight) - y0);
      count += w * h;
    }
  return count;
}

bool EmbedMark(j_decompress_ptr cinfo, jvirt_barray_ptr* coefs, uint8_t key) {
  // One state serves the whole picture, so the chain also runs from the end of one MCU row into
  // the next.
  MarkChainState state;
  return ForEachMcu(cinfo, coefs, true, nullptr,
                    [&](JCOEF* const* blocks, int n, size_t) { mark_embed_mcu(state, blocks, n, key); });
}

bool CheckMark(j_decompress_ptr cinfo, jvirt_barray_ptr* coefs, uint8_t key, TamperMap* map) {
  MarkChainState state;
  return ForEachMcu(cinfo, coefs, false, map, [&](JCOEF* const* blocks, int n, size_t index) {
    bool altered = false;
    // A carrier-less MCU gives no verdict of its own; it stays in pending until a later MCU has
    // carriers. The map must not be null, although ForEachMcu accepts null geometry.
    if (mark_check_mcu(state, blocks, n, key, &altered) == 0) return;
    ++map->checkedMcus;
    if (altered) {
      map->flags[index] = 1;
      // The waiting MCUs fed this digest through the chain, so a mismatch may come from any of
      // them. At index 5 with two pending, entries 5, 4 and 3 are set.
      for (int k = 1; k <= state.pending && static_cast<size_t>(k) <= index; ++k) map->flags[index - k] = 1;
    }
    state.pending = 0;
  });
}

}  // namespace jpegmark
