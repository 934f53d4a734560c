#include "video/image/JpegMark.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <nettle/md5.h>

namespace jpegmark {

const int kZigZagToNatural[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

namespace {

std::atomic<uint8_t> g_key{0};

// Largest AC magnitude a baseline 8-bit file can code.
constexpr int kMaxAc = 1023;

// Digest of an MCU; updates the chain. Fills carriers per block.
void McuDigest(MarkChainState& state, const JCOEF* const blocks[], int nblocks, int carriers[kMarkBlocks][2],
               int counts[kMarkBlocks], int* total, uint8_t digest[16]) {
  uint8_t msg[kMarkBlocks * DCTSIZE2] = {};
  *total = 0;
  for (int b = 0; b < kMarkBlocks; ++b) {
    counts[b] = 0;
    if (b >= nblocks) continue;
    counts[b] = FindCarriers(blocks[b], carriers[b]);
    *total += counts[b];
    uint8_t* m = msg + b * DCTSIZE2;
    for (int k = 0; k < DCTSIZE2; ++k) m[k] = static_cast<uint8_t>(blocks[b][k] & 0xFF);
    for (int c = 0; c < counts[b]; ++c) m[carriers[b][c]] = static_cast<uint8_t>(m[carriers[b][c]] >> 2);
  }
  for (int i = 0; i < 16; ++i) msg[sizeof msg - 16 + i] ^= state.chain[i];
  std::memset(state.chain, 0, sizeof state.chain);
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, sizeof msg, msg);
  md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
}

inline int CarrierBit(const uint8_t digest[16], uint8_t key, int block, int which) {
  return ((digest[block] ^ key) >> (7 - 2 * block - which)) & 1;
}

inline int Parity(int c) { return (c < 0 ? -c : c) & 1; }

// Walks the MCUs of the only scan of a file read with jpeg_read_coefficients,
// handing each MCU's first blocks to fn(blocks, nblocks, index).
template <typename Fn>
bool ForEachMcu(j_decompress_ptr cinfo, jvirt_barray_ptr* coefs, bool writable, TamperMap* geometry, Fn fn) {
  if (cinfo->data_precision != 8 || jpeg_has_multiple_scans(cinfo)) return false;
  if (cinfo->comps_in_scan != cinfo->num_components || cinfo->comps_in_scan < 1) return false;
  const int ncomp = cinfo->comps_in_scan;
  const int mcusPerRow = static_cast<int>(cinfo->MCUs_per_row);
  const int mcuRows = static_cast<int>(cinfo->MCU_rows_in_scan);
  if (geometry) {
    const jpeg_component_info* c0 = cinfo->cur_comp_info[0];
    geometry->mcusPerRow = mcusPerRow;
    geometry->mcuRows = mcuRows;
    geometry->mcuWidth = c0->MCU_width * DCTSIZE * cinfo->max_h_samp_factor / c0->h_samp_factor;
    geometry->mcuHeight = c0->MCU_height * DCTSIZE * cinfo->max_v_samp_factor / c0->v_samp_factor;
    geometry->flags.assign(static_cast<size_t>(mcusPerRow) * mcuRows, 0);
    geometry->checkedMcus = 0;
  }
  JBLOCKARRAY rows[MAX_COMPS_IN_SCAN];
  for (int my = 0; my < mcuRows; ++my) {
    for (int ci = 0; ci < ncomp; ++ci) {
      jpeg_component_info* comp = cinfo->cur_comp_info[ci];
      rows[ci] = (*cinfo->mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(cinfo), coefs[comp->component_index],
                                                   static_cast<JDIMENSION>(my * comp->MCU_height),
                                                   static_cast<JDIMENSION>(comp->MCU_height), writable ? TRUE : FALSE);
    }
    for (int mx = 0; mx < mcusPerRow; ++mx) {
      JCOEF* blocks[kMarkBlocks];
      int n = 0;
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
  for (int z = kFirstCarrier; z < DCTSIZE2 && n < 2; ++z) {
    const int k = kZigZagToNatural[z];
    if (block[k] != 0) natural[n++] = k;
  }
  return n;
}

int mark_embed_mcu(MarkChainState& state, JCOEF* const blocks[], int nblocks, uint8_t key) {
  int carriers[kMarkBlocks][2], counts[kMarkBlocks], total;
  uint8_t digest[16];
  McuDigest(state, blocks, nblocks, carriers, counts, &total, digest);
  if (total == 0) {
    std::memcpy(state.chain, digest, sizeof digest);
    return 0;
  }
  for (int b = 0; b < nblocks && b < kMarkBlocks; ++b) {
    for (int c = 0; c < counts[b]; ++c) {
      JCOEF& v = blocks[b][carriers[b][c]];
      if (Parity(v) == CarrierBit(digest, key, b, c)) continue;
      if (v == 1)
        v = 2;  // never 0, so the carrier stays a carrier
      else if (v == -kMaxAc)
        v = -kMaxAc + 1;  // flipping the low bit would leave the codable range
      else
        v = static_cast<JCOEF>(v ^ 1);
    }
  }
  return total;
}

int mark_check_mcu(MarkChainState& state, const JCOEF* const blocks[], int nblocks, uint8_t key, bool* altered) {
  int carriers[kMarkBlocks][2], counts[kMarkBlocks], total;
  uint8_t digest[16];
  McuDigest(state, blocks, nblocks, carriers, counts, &total, digest);
  *altered = false;
  if (total == 0) {
    std::memcpy(state.chain, digest, sizeof digest);
    ++state.pending;
    return 0;
  }
  for (int b = 0; b < nblocks && b < kMarkBlocks; ++b)
    for (int c = 0; c < counts[b]; ++c)
      if (Parity(blocks[b][carriers[b][c]]) != CarrierBit(digest, key, b, c)) *altered = true;
  return total;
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
      const int64_t w = std::max<int64_t>(0, std::min<int64_t>(width, x0 + mcuWidth) - x0);
      const int64_t h = std::max<int64_t>(0, std::min<int64_t>(height, y0 + mcuHeight) - y0);
      count += w * h;
    }
  return count;
}

bool EmbedMark(j_decompress_ptr cinfo, jvirt_barray_ptr* coefs, uint8_t key) {
  MarkChainState state;
  return ForEachMcu(cinfo, coefs, true, nullptr,
                    [&](JCOEF* const* blocks, int n, size_t) { mark_embed_mcu(state, blocks, n, key); });
}

bool CheckMark(j_decompress_ptr cinfo, jvirt_barray_ptr* coefs, uint8_t key, TamperMap* map) {
  MarkChainState state;
  return ForEachMcu(cinfo, coefs, false, map, [&](JCOEF* const* blocks, int n, size_t index) {
    bool altered = false;
    if (mark_check_mcu(state, blocks, n, key, &altered) == 0) return;
    ++map->checkedMcus;
    if (altered) {
      map->flags[index] = 1;
      for (int k = 1; k <= state.pending && static_cast<size_t>(k) <= index; ++k) map->flags[index - k] = 1;
    }
    state.pending = 0;
  });
}

}  // namespace jpegmark
