/*
 * Makes test pictures in memory and changes JPEG files at the level of quantised coefficients, so
 * no pixel is decoded and coded again on the way. The generators return the bytes of a whole file
 * and leave storing them to the caller. WithCoefficients opens a file, hands its coefficient
 * arrays to a callback and can store the result; MapOf and FlipFirstCarrier are callbacks run
 * through it, and Block reaches one 8x8 block inside such a callback. Transcode follows the same
 * course from memory to memory.
 */
#include "JpegTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace pictest {

// Random numbers are drawn for textured samples only, so the noise depends on the map as well as
// on the seed; both must match to get the same picture again.
void FillAreas(CImageBuf& img, const std::vector<int>& textured, unsigned seed) {
  std::mt19937 rng(seed);
  const int n = img.Header().biBitCount / 8;
  // Rounds up so that a partial area at the right edge counts: a width of 40 gives 55 / 16 = 3
  // areas per row.
  const int areasPerRow = (img.Width() + 15) / 16;
  for (int y = 0; y < img.Height(); ++y) {
    uint8_t* row = img.Row(y);
    for (int x = 0; x < img.Width(); ++x) {
      const size_t area = static_cast<size_t>(y / 16) * areasPerRow + x / 16;
      // An area past the end of a non-empty map is flat, so a short map needs no trailing zeros.
      const bool tex = textured.empty() || (area < textured.size() && textured[area]);
      // Texture lies between 40 and 40 + 119 + 59 = 218, so the sum fits a byte without wrapping.
      for (int k = 0; k < n; ++k)
        row[n * x + k] = tex ? static_cast<uint8_t>(40 + (x * 7 + y * 3 + k * 50) % 120 + rng() % 60) : 128;
    }
  }
}

// The pointer leads into libjpeg's own storage. TRUE asks for write access, which a caller needs
// if its changes are to last; the memory belongs to cinfo and ends with it.
JCOEF* Block(j_decompress_ptr cinfo, jvirt_barray_ptr* coefs, int ci, int row, int col) {
  JBLOCKARRAY a = (*cinfo->mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(cinfo), coefs[ci],
                                                    static_cast<JDIMENSION>(row), 1, TRUE);
  return a[0][col];
}

// The new file is built completely in memory before the old one is opened for writing, since both
// have the same path. A failed ASSERT leaves only this function, so a caller carries on after it.
void WithCoefficients(const std::string& path, bool rewrite, const BlockFn& fn) {
  jpeg_decompress_struct src;
  jpeg_error_mgr err;
  // The error manager has to be in place before the create call, which may already report through
  // it. The standard one ends the process on a fatal error, so the input must be a readable JPEG.
  src.err = jpeg_std_error(&err);
  jpeg_create_decompress(&src);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  jpeg_stdio_src(&src, in);
  jpeg_read_header(&src, TRUE);
  jvirt_barray_ptr* coefs = jpeg_read_coefficients(&src);
  fn(&src, coefs);
  std::vector<uint8_t> out;
  if (rewrite) {
    jpeg_compress_struct dst;
    jpeg_error_mgr err2;
    dst.err = jpeg_std_error(&err2);
    jpeg_create_compress(&dst);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&dst, &buf, &size);
    // Takes over size, quantisation tables and sampling factors; with other tables the same
    // coefficients would mean a different picture.
    jpeg_copy_critical_parameters(&src, &dst);
    jpeg_write_coefficients(&dst, coefs);
    jpeg_finish_compress(&dst);
    // jpeg_mem_dest allocates the buffer with malloc and jpeg_destroy_compress does not release
    // it, so the bytes are copied out first and freed here.
    out.assign(buf, buf + size);
    jpeg_destroy_compress(&dst);
    std::free(buf);
  }
  // The coefficient arrays belong to src, so src has to outlive the writing of dst above.
  jpeg_finish_decompress(&src);
  jpeg_destroy_decompress(&src);
  std::fclose(in);
  if (rewrite) {
    std::FILE* o = std::fopen(path.c_str(), "wb");
    ASSERT_NE(o, nullptr);
    std::fwrite(out.data(), 1, out.size(), o);
    std::fclose(o);
  }
}

std::vector<uint8_t> Transcode(const std::vector<uint8_t>& jpeg, const CodingFn& setup) {
  jpeg_decompress_struct src;
  jpeg_error_mgr err;
  src.err = jpeg_std_error(&err);
  jpeg_create_decompress(&src);
  jpeg_mem_src(&src, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&src, TRUE);
  jvirt_barray_ptr* coefs = jpeg_read_coefficients(&src);
  jpeg_compress_struct dst;
  jpeg_error_mgr err2;
  dst.err = jpeg_std_error(&err2);
  jpeg_create_compress(&dst);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&dst, &buf, &size);
  jpeg_copy_critical_parameters(&src, &dst);
  // Runs after the copied parameters, which reset the coding options to defaults, and before the
  // coefficients are written, when the options are put to use.
  setup(&dst);
  jpeg_write_coefficients(&dst, coefs);
  jpeg_finish_compress(&dst);
  std::vector<uint8_t> out(buf, buf + size);
  jpeg_destroy_compress(&dst);
  std::free(buf);
  jpeg_finish_decompress(&src);
  jpeg_destroy_decompress(&src);
  return out;
}

std::vector<uint8_t> SolidJpeg(J_COLOR_SPACE space, int components, uint8_t value) {
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = 16;
  c.image_height = 16;
  c.input_components = components;
  c.in_color_space = space;
  // The defaults are derived from in_color_space, so that field must be set first.
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(16 * components), value);
  while (c.next_scanline < 16) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> out(buf, buf + size);
  jpeg_destroy_compress(&c);
  std::free(buf);
  return out;
}

jpegmark::TamperMap MapOf(const std::string& path, uint8_t key) {
  jpegmark::TamperMap map;
  WithCoefficients(path, false, [&](j_decompress_ptr cinfo, jvirt_barray_ptr* coefs) {
    // EXPECT lets the callback finish after a failed check, and the map is returned as it then
    // stands.
    EXPECT_TRUE(jpegmark::CheckMark(cinfo, coefs, key, &map));
  });
  return map;
}

void FlipFirstCarrier(const std::string& path, int mx, int my) {
  WithCoefficients(path, true, [&](j_decompress_ptr cinfo, jvirt_barray_ptr* coefs) {
    // With 2x2 sampling an MCU holds two luma blocks each way, so MCU (10, 10) starts at block row
    // 20, column 20.
    JCOEF* b = Block(cinfo, coefs, 0, 2 * my, 2 * mx);
    int carriers[2];
    ASSERT_GT(jpegmark::FindCarriers(b, carriers), 0);
    JCOEF& c = b[carriers[0]];
    // Odd values move away from zero (1 to 2, -3 to -4), because 1 or -1 stepping inward would
    // become zero. Even values go up by one (4 to 5, -2 to -1).
    c = static_cast<JCOEF>((c & 1) ? c + (c > 0 ? 1 : -1) : c + 1);
  });
}

std::vector<uint8_t> BmpFile(int width, int height, int bits, const std::vector<uint32_t>& table,
                             const std::vector<uint8_t>& pixels, uint32_t compression) {
  // The pixels follow the 14-byte file header, the 40-byte information header and the table: 64
  // entries put them at 54 + 256 = 310.
  const size_t offset = 54 + 4 * table.size();
  std::vector<uint8_t> f(offset + pixels.size(), 0);
  // Stores the low n bytes of v with the lowest first, as BMP needs on a host of either byte
  // order.
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put(2, static_cast<uint32_t>(f.size()), 4);
  put(10, static_cast<uint32_t>(offset), 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  // A negative height keeps its two's complement bits through the cast and so marks the rows as
  // top-down.
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, static_cast<uint32_t>(bits), 2);
  put(30, compression, 4);
  put(46, static_cast<uint32_t>(table.size()), 4);
  for (size_t i = 0; i < table.size(); ++i) put(54 + 4 * i, table[i], 3);  // blue, green, red
  std::copy(pixels.begin(), pixels.end(), f.begin() + static_cast<long>(offset));
  return f;
}

std::vector<uint8_t> NoiseJpeg(int w, int h, int components, int hSamp, int vSamp) {
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  // Must follow jpeg_set_defaults, which sets sampling factors of its own.
  c.comp_info[0].h_samp_factor = hSamp;
  c.comp_info[0].v_samp_factor = vSamp;
  jpeg_start_compress(&c, TRUE);
  // The seed comes from the size, so equal arguments give equal bytes on each run.
  std::mt19937 rng(static_cast<unsigned>(w * 31 + h));
  std::vector<uint8_t> row(static_cast<size_t>(w * components));
  while (c.next_scanline < c.image_height) {
    for (auto& v : row) v = static_cast<uint8_t>(40 + rng() % 170);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> out(buf, buf + size);
  jpeg_destroy_compress(&c);
  std::free(buf);
  return out;
}

// Only the header is read. A file that cannot be opened gives -1 in the three fields, and one
// without a JFIF marker gives libjpeg's defaults, unit 0 and density 1 x 1.
Density ReadDensity(const std::string& path) {
  jpeg_decompress_struct src;
  jpeg_error_mgr err;
  src.err = jpeg_std_error(&err);
  jpeg_create_decompress(&src);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  EXPECT_NE(in, nullptr);
  if (!in) return {-1, -1, -1};
  jpeg_stdio_src(&src, in);
  jpeg_read_header(&src, TRUE);
  Density d{src.density_unit, src.X_density, src.Y_density};
  jpeg_destroy_decompress(&src);
  std::fclose(in);
  return d;
}

}  // namespace pictest
