// The 8 x 8 inverse DCT of the own codec in 16-bit fixed point, row-column
// method: rows with 16-bit coefficient tables, 32-bit sums, a per-row
// rounding value and a right shift by 11; columns with tangent factors,
// saturating 16-bit additions and a right shift by 6. No level shift.
#pragma once
#include <cstdint>

namespace codec {

// Row coefficients by frequency k = 0..7 for the four row groups (rows 0/4,
// 1/7, 2/6, 3/5), and the group of each row.
extern const int16_t kIdctRowTable[4][8];
extern const uint8_t kIdctRowGroup[8];
extern const int32_t kIdctRowRounder[8];

// Transforms a dequantised block (natural order) into samples, in place.
void Idct8x8(int16_t block[64]);
// The result of Idct8x8 for a block whose only non-zero coefficient is the
// DC value: every sample is this value.
inline int16_t IdctDcOnly(int16_t dc) {
  int32_t row = (16384 * int32_t(dc) + 65536) >> 11;  // row 0, every column
  row = row < -32768 ? -32768 : (row > 32767 ? 32767 : row);
  return static_cast<int16_t>(row >> 6);  // columns: only x0
}
// Plain C version with the same results; the reference for Idct8x8.
void Idct8x8Reference(int16_t block[64]);

}  // namespace codec
