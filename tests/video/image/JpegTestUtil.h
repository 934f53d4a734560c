// Helpers for the picture tests: pictures with known flat and textured
// areas, and direct access to a JPEG file's coefficients.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <cstdio>
#include <jpeglib.h>

#include "video/image/ImageBuf.h"
#include "video/image/JpegMark.h"

namespace pictest {

// Fills a 24-bit (or 8-bit) CImageBuf: every 16x16 area whose entry in
// textured (raster order of 16x16 areas) is nonzero gets noise, the others
// are flat grey. Without a map every area is textured.
void FillAreas(CImageBuf& img, const std::vector<int>& textured, unsigned seed);

// Calls fn with the coefficient arrays of a file (component index, block row,
// block column -> block); with rewrite the changed coefficients are written
// back to the file.
using BlockFn = std::function<void(j_decompress_ptr, jvirt_barray_ptr*)>;
void WithCoefficients(const std::string& path, bool rewrite, const BlockFn& fn);

// Writes a file's coefficients unchanged into a new file, with setup
// choosing how they are coded (progressive, arithmetic, restart markers, a
// scan script); returns the new file's bytes.
using CodingFn = std::function<void(j_compress_ptr)>;
std::vector<uint8_t> Transcode(const std::vector<uint8_t>& jpeg, const CodingFn& setup);

// Block (row, col) of component ci.
JCOEF* Block(j_decompress_ptr cinfo, jvirt_barray_ptr* coefs, int ci, int row, int col);

// The tamper map of a file checked with key.
jpegmark::TamperMap MapOf(const std::string& path, uint8_t key);

// Flips the parity of the first carrier of the top-left luma block of MCU
// (mx, my) of a 2x2-sampled colour file, keeping it nonzero.
void FlipFirstCarrier(const std::string& path, int mx, int my);

// A 16 x 16 JPEG with every sample at value, in the given colour space of 3
// or 4 components, with the library's defaults (no density).
std::vector<uint8_t> SolidJpeg(J_COLOR_SPACE space, int components, uint8_t value);

// A BMP file: 40-byte header, a colour table of 0xRRGGBB entries (its
// length as the used-colours count), and the pixel bytes as stored.
std::vector<uint8_t> BmpFile(int width, int height, int bits, const std::vector<uint32_t>& table,
                             const std::vector<uint8_t>& pixels, uint32_t compression = 0);

// A w x h JPEG of noise at quality 90, colour with the luma sampled
// hSamp x vSamp, or grey when components is 1.
std::vector<uint8_t> NoiseJpeg(int w, int h, int components, int hSamp, int vSamp);

// Density fields of a file's JFIF marker.
struct Density {
  int unit, x, y;
};
Density ReadDensity(const std::string& path);

}  // namespace pictest
