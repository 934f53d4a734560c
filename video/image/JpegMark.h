// The JPEG coefficient watermark.
//
// Each MCU's quantised coefficients are hashed with MD5, and bits of the
// digest are forced into the parity of up to two AC coefficients (zig-zag 7
// to 63, nonzero) in each of the MCU's first four blocks. An MCU with no such
// coefficient passes its digest on to the next MCU that has one. The check
// recomputes the digests and flags every MCU whose carriers disagree, together
// with the carrier-less MCUs just before it, in a tamper map of one byte per
// MCU.
//
// The mark is fragile and carries no secret: it shows that a file was changed
// after it was marked, not who made it.
#pragma once
#include <cstdint>
#include <vector>

#include <cstdio>
#include <jpeglib.h>

namespace jpegmark {

constexpr int kMarkBlocks = 4;    // blocks of an MCU that are hashed and carry
constexpr int kFirstCarrier = 7;  // first zig-zag position that may carry

// Natural (row-major) index of each zig-zag position.
extern const int kZigZagToNatural[64];

// Chain state of one marking or checking job.
struct MarkChainState {
  uint8_t chain[16] = {};
  int pending = 0;  // check side: carrier-less MCUs since the last one with carriers
};

// The key byte mixed into every digest before its bits are used. It is kept
// for the whole process; a key of 0 leaves the stored key unchanged.
void jpeg_set_mark_key(uint8_t key);
uint8_t jpeg_get_mark_key();

// Natural indices of up to two carriers of a block; returns their count.
int FindCarriers(const JCOEF* block, int natural[2]);

// Per-MCU steps on the MCU's first blocks (nblocks may be below 4 for grey
// pictures; missing blocks count as zeros in the message). Returns the number
// of carriers. The embed step changes carrier parities in place; the check
// step sets *altered.
int mark_embed_mcu(MarkChainState& state, JCOEF* const blocks[], int nblocks, uint8_t key);
// The embed step on n MCUs in turn (mcus[i]: MCU i's first blocks, nblocks[i]
// of them), as n calls of mark_embed_mcu; the digests that do not wait for
// one another are computed together.
void mark_embed_mcus(MarkChainState& state, JCOEF* const* const mcus[], const int nblocks[], int n, uint8_t key);
// Whether the digests may use the processor's vector instructions where it
// has them (the default); both ways give the same marks, and tests run both.
void UseVectorCode(bool on);
int mark_check_mcu(MarkChainState& state, const JCOEF* const blocks[], int nblocks, uint8_t key, bool* altered);

// The tamper map of a checked picture: one byte per MCU in raster order,
// 1 = altered.
struct TamperMap {
  int mcusPerRow = 0;
  int mcuRows = 0;
  int mcuWidth = 0;  // pixels covered by one MCU
  int mcuHeight = 0;
  std::vector<uint8_t> flags;
  int checkedMcus = 0;  // MCUs with carriers: 0 means there was nothing to check

  bool Flagged(int x, int y) const;
  // Pixels of a width x height picture that lie in flagged MCUs.
  int64_t FlaggedPixels(int width, int height) const;
};

// Whole-picture steps on coefficients read by jpeg_read_coefficients. Both
// need a single-scan 8-bit file; for any other they do nothing and return
// false (the map stays empty). EmbedMark changes the arrays in place.
bool EmbedMark(j_decompress_ptr cinfo, jvirt_barray_ptr* coefs, uint8_t key);
bool CheckMark(j_decompress_ptr cinfo, jvirt_barray_ptr* coefs, uint8_t key, TamperMap* map);

}  // namespace jpegmark
