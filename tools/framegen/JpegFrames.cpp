/*
 * Compresses pictures to JPEG in memory with libjpeg and puts a bitmap header in front. Plain
 * frames go through EncodeJpeg as BGR rows. Packed-field frames are converted to planes by
 * ToPlanar, rearranged by Pack into a smaller 4:2:2 carrier and compressed by CompressCarrier
 * without further colour conversion; a delta frame adds a changed-block mask in front of such a
 * frame. Library errors jump back to the setjmp in the compressing function, which returns an
 * empty vector, and the callers pass that emptiness on.
 */
#include "tools/framegen/JpegFrames.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "video/codec/BitmapInfo.h"

namespace framegen {

namespace {

// The library's struct must stay the first member: OnError gets a pointer to it and casts that to
// the whole ErrorManager.
struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// libjpeg requires that error_exit does not return, hence the jump. The setjmp must already have
// run in a function that is still active.
void OnError(j_common_ptr cinfo) {
  ErrorManager* e = reinterpret_cast<ErrorManager*>(cinfo->err);
  longjmp(e->jump, 1);
}
// Keeps the library's warnings off stderr.
void OnMessage(j_common_ptr) {}

// Everything a compression needs, kept outside the setjmp frame.
struct Compression {
  // Zeroed so that the destructor can call jpeg_destroy_compress even if Start failed early or
  // never ran.
  jpeg_compress_struct cinfo{};
  ErrorManager err{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  Compression() {
    // jpeg_std_error fills in all the handlers, so the two replacements have to come after it.
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.output_message = OnMessage;
  }
  ~Compression() {
    jpeg_destroy_compress(&cinfo);
    // jpeg_mem_dest allocates the buffer with malloc and leaves it to the caller to free.
    std::free(buffer);
  }

  // A compressor of a width x height picture in colour space into memory,
  // with the library's defaults. Called after setjmp(err.jump).
  void Start(int width, int height, J_COLOR_SPACE space) {
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = space;
    // The defaults depend on the input colour space set above. Callers make their own changes
    // between Start and jpeg_start_compress, since this call would overwrite them.
    jpeg_set_defaults(&cinfo);
  }
  // The buffer and size are final only after jpeg_finish_compress has flushed the output; the
  // bytes are copied because the destructor frees the buffer.
  std::vector<uint8_t> Finish() {
    jpeg_finish_compress(&cinfo);
    return std::vector<uint8_t>(buffer, buffer + size);
  }
};

void UseTables(jpeg_compress_struct* cinfo, const uint16_t* luma, const uint16_t* chroma) {
  unsigned int l[64], c[64];
  for (int i = 0; i < 64; ++i) {
    l[i] = luma[i];
    c[i] = chroma[i];
  }
  // A scale of 100 leaves the entries as given; TRUE limits them to 255 as baseline JPEG needs.
  // Table 0 serves luma and table 1 both colour planes.
  jpeg_add_quant_table(cinfo, 0, l, 100, TRUE);
  jpeg_add_quant_table(cinfo, 1, c, 100, TRUE);
}

// The decoder's colour matrix (16.16) inverted, as for the own codec.
void ToPlanar(const Picture& p, std::vector<uint8_t>* luma, std::vector<uint8_t>* first, std::vector<uint8_t>* second) {
  // The decoder computes blue = l + kA*u, red = l + kB*v and green = l - kC*u - kD*v, where l is
  // the scaled luma. Adding ca times blue and db times red to green cancels u and v, which leaves
  // l * (1 + ca + db).
  const double kA = 117504.0 / 65536, kB = 138453.0 / 65536, kC = 34903.0 / 65536, kD = 13954.0 / 65536;
  const double kK = 76309.0 / 65536, ca = kC / kA, db = kD / kB;
  const int w = p.width, h = p.height, cw = w / 4, ch = h / 4;
  luma->assign(static_cast<size_t>(w) * h, 0);
  first->assign(static_cast<size_t>(cw) * ch, 128);
  second->assign(static_cast<size_t>(cw) * ch, 128);
  // Keeps the unrounded luma, so that the colour differences below don't pick up its rounding
  // error.
  std::vector<double> yl(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* px = p.Row(y) + 3 * x;
      // Pixels are stored blue, green, red. Grey 128 gives v = 128, which is stored as 128 / 1.164
      // + 16.5, cut to 126, with both colour samples at 128.
      const double v = (px[1] + ca * px[0] + db * px[2]) / (1 + ca + db);
      yl[static_cast<size_t>(y) * w + x] = v;
      (*luma)[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(std::clamp(v / kK + 16 + 0.5, 0.0, 255.0));
    }
  for (int cy = 0; cy < ch; ++cy)
    for (int cx = 0; cx < cw; ++cx) {
      // Each colour sample is the mean of a 4 x 4 block, centred on 128; the extra 0.5 rounds.
      double u = 0, v = 0;
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx) {
          const int x = cx * 4 + dx, y = cy * 4 + dy;
          const uint8_t* px = p.Row(y) + 3 * x;
          const double l = yl[static_cast<size_t>(y) * w + x];
          u += (px[0] - l) / kA;
          v += (px[2] - l) / kB;
        }
      (*first)[static_cast<size_t>(cy) * cw + cx] = static_cast<uint8_t>(std::clamp(u / 16 + 128.5, 0.0, 255.0));
      (*second)[static_cast<size_t>(cy) * cw + cx] = static_cast<uint8_t>(std::clamp(v / 16 + 128.5, 0.0, 255.0));
    }
}

// Carrier planes: luma W x Hc, and the byte-1 and byte-3 samples (W/2 x Hc).
struct Carrier {
  int w = 0, hc = 0;
  std::vector<uint8_t> y, b1, b3;
};

// Rearranges the planes of a picture whose size has passed HasPackedField; the row and column sums
// below hold only for those sizes. With s and v as the width and height multiples of 320 x 240,
// the carrier has 136 * v rows.
Carrier Pack(const Picture& p) {
  std::vector<uint8_t> luma, first, second;
  ToPlanar(p, &luma, &first, &second);
  Carrier c;
  const int w = p.width, h = p.height;
  const int s = w / 320, v = h / 240;
  c.w = w;
  c.hc = 136 * v;
  const int half = w / 2, cw = w / 4;
  // Cells that no plane fills keep these neutral values: black luma and colourless chroma.
  c.y.assign(static_cast<size_t>(w) * c.hc, 16);
  c.b1.assign(static_cast<size_t>(half) * c.hc, 128);
  c.b3.assign(static_cast<size_t>(half) * c.hc, 128);
  // For 240 rows, 135 luma rows go into the carrier's luma and the next 104 into its colour
  // planes, so 239 are carried. The picture's colour planes start at carrier row 104.
  const int direct = 135 * v, extra = 104 * v, cs = 104 * v;
  for (int r = 0; r < direct; ++r) std::memcpy(&c.y[static_cast<size_t>(r) * w], &luma[static_cast<size_t>(r) * w], w);
  for (int i = 0; i < extra; ++i) {
    const uint8_t* row = &luma[static_cast<size_t>(direct + i) * w];
    // A luma row is as wide as both colour rows together: its left half goes to b1, its right half
    // to b3.
    std::memcpy(&c.b1[static_cast<size_t>(i) * half], row, half);
    std::memcpy(&c.b3[static_cast<size_t>(i) * half], row + half, half);
  }
  // Copies a run of samples from both colour planes to the same place in b1 and b3.
  auto put = [&](int planeRow, int planeCol, int carrierRow, int firstPair, int pairs) {
    for (int k = 0; k < pairs; ++k) {
      c.b1[static_cast<size_t>(carrierRow) * half + firstPair + k] =
          first[static_cast<size_t>(planeRow) * cw + planeCol + k];
      c.b3[static_cast<size_t>(carrierRow) * half + firstPair + k] =
          second[static_cast<size_t>(planeRow) * cw + planeCol + k];
    }
  };
  // At 320 x 240 the colour planes are 80 x 60 and the free area is 160 pairs by 32 rows. Plane
  // rows 0 to 31 fill pairs 0 to 79.
  for (int r = 0; r < 32 * v; ++r) put(r, 0, cs + r, 0, 80 * s);
  // The remaining 28 plane rows are split into halves of 40 samples. The left halves go to pairs
  // 80 to 119, rows 0 to 27 of the area.
  for (int r = 0; r < 28 * v; ++r) put(32 * v + r, 0, cs + r, 80 * s, 40 * s);
  // The right halves of plane rows 32 to 35 fill the 4 rows left below them, and those of rows 36
  // to 59 go to pairs 120 to 159.
  for (int r = 0; r < 4 * v; ++r) put(32 * v + r, 40 * s, cs + 28 * v + r, 80 * s, 40 * s);
  for (int r = 0; r < 24 * v; ++r) put(36 * v + r, 40 * s, cs + r, 120 * s, 40 * s);
  return c;
}

std::vector<uint8_t> CompressCarrier(const Carrier& c, int quality) {
  Compression z;
  // Any library error after this point returns here with a non-zero value; z's destructor then
  // releases the compressor.
  if (setjmp(z.err.jump)) return {};
  z.Start(c.w, c.hc, JCS_YCbCr);
  jpeg_set_colorspace(&z.cinfo, JCS_YCbCr);
  jpeg_set_quality(&z.cinfo, quality, TRUE);
  // Raw input bypasses colour conversion and downsampling, which would mix neighbouring samples
  // that are unrelated once packed.
  z.cinfo.raw_data_in = TRUE;
  // Set after jpeg_set_colorspace, which resets the sampling factors. 2 x 1 against 1 x 1 gives
  // colour at half width and full height.
  z.cinfo.comp_info[0].h_samp_factor = 2;
  z.cinfo.comp_info[0].v_samp_factor = 1;
  for (int i = 1; i < 3; ++i) z.cinfo.comp_info[i].h_samp_factor = z.cinfo.comp_info[i].v_samp_factor = 1;
  z.cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&z.cinfo, TRUE);
  const int half = c.w / 2;
  JSAMPROW yRows[8], uRows[8], vRows[8];
  JSAMPARRAY planes[3] = {yRows, uRows, vRows};
  while (z.cinfo.next_scanline < z.cinfo.image_height) {
    const int base = static_cast<int>(z.cinfo.next_scanline);
    // Raw data must arrive in whole block rows, which is 8 lines at a vertical factor of 1.
    // Carrier heights of 136 and 272 are multiples of 8; the min would repeat the last row for
    // others.
    for (int i = 0; i < 8; ++i) {
      const int r = std::min(base + i, c.hc - 1);
      yRows[i] = const_cast<JSAMPROW>(&c.y[static_cast<size_t>(r) * c.w]);
      uRows[i] = const_cast<JSAMPROW>(&c.b1[static_cast<size_t>(r) * half]);
      vRows[i] = const_cast<JSAMPROW>(&c.b3[static_cast<size_t>(r) * half]);
    }
    jpeg_write_raw_data(&z.cinfo, planes, 8);
  }
  return z.Finish();
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const Picture& p, int quality, int hSamp, int vSamp, const uint16_t* lumaQuant,
                                const uint16_t* chromaQuant) {
  if (p.width < 1 || p.height < 1) return {};
  Compression z;
  if (setjmp(z.err.jump)) return {};
  z.Start(p.width, p.height, JCS_EXT_BGR);
  // Both tables are needed; with only one, the quality setting is used.
  if (lumaQuant && chromaQuant)
    UseTables(&z.cinfo, lumaQuant, chromaQuant);
  else
    jpeg_set_quality(&z.cinfo, quality, TRUE);
  // Only luma is changed: the defaults leave the colour components at 1 x 1, so these factors
  // alone set how far colour is reduced.
  z.cinfo.comp_info[0].h_samp_factor = hSamp;
  z.cinfo.comp_info[0].v_samp_factor = vSamp;
  z.cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&z.cinfo, TRUE);
  while (z.cinfo.next_scanline < z.cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(p.Row(static_cast<int>(z.cinfo.next_scanline)));
    jpeg_write_scanlines(&z.cinfo, &row, 1);
  }
  return z.Finish();
}

std::vector<uint8_t> FrameHeader(int width, int height, DWORD compression, WORD bitCount, uint32_t imageSize,
                                 size_t extra) {
  // Starts zeroed and Write fills only the header, so the extra bytes stay zero for the caller's
  // data to follow.
  std::vector<uint8_t> out(BITMAPINFOHEADER::kSize + extra, 0);
  BITMAPINFOHEADER bih;
  bih.biWidth = width;
  bih.biHeight = height;
  bih.biPlanes = 1;
  bih.biBitCount = bitCount;
  bih.biCompression = compression;
  bih.biSizeImage = imageSize;
  bih.Write(out.data());
  return out;
}

std::vector<uint8_t> MjpegKeyFrame(const Picture& picture, int quality, bool tiled) {
  const std::vector<uint8_t> jpeg = EncodeJpeg(picture, quality, 2, 1);
  if (jpeg.empty()) return {};
  std::vector<uint8_t> out = FrameHeader(picture.width, picture.height, tiled ? FOURCC_BULJ : FOURCC_MJPG, 24,
                                         static_cast<uint32_t>(jpeg.size()), 4);
  out.insert(out.end(), jpeg.begin(), jpeg.end());
  return out;
}

bool HasPackedField(int width, int height) {
  return (width == 320 && height == 240) || (width == 640 && (height == 240 || height == 480));
}

std::vector<uint8_t> PackedFieldKeyFrame(const Picture& picture, int quality) {
  if (!HasPackedField(picture.width, picture.height)) return {};
  const Carrier c = Pack(picture);
  const std::vector<uint8_t> jpeg = CompressCarrier(c, quality);
  if (jpeg.empty()) return {};
  // The header gives the carrier's size, not the picture's: 320 x 136 for a 320 x 240 picture.
  std::vector<uint8_t> out = FrameHeader(c.w, c.hc, FOURCC_MJPG, 24, static_cast<uint32_t>(jpeg.size()), 4);
  out.insert(out.end(), jpeg.begin(), jpeg.end());
  return out;
}

std::vector<uint8_t> PackedFieldMask(const Picture& key, const Picture& picture, int threshold) {
  const int w = picture.width, h = picture.height;
  // 64 pixels per block and 8 blocks per byte give the 512: 320 x 240 has 1200 blocks in 150
  // bytes.
  std::vector<uint8_t> mask(static_cast<size_t>(w) * h / 512, 0);
  // With a key of another size there is nothing to compare, so every block counts as changed and
  // the key's rows are not read.
  if (key.width != w || key.height != h) {
    std::fill(mask.begin(), mask.end(), 0xFF);
    return mask;
  }
  const int bw = w / 8, bh = h / 8;
  for (int b = 0; b < bw * bh; ++b) {
    const int x0 = (b % bw) * 8, y0 = (b / bw) * 8;
    int worst = 0;
    for (int y = y0; y < y0 + 8; ++y)
      for (int i = x0 * 3; i < (x0 + 8) * 3; ++i) worst = std::max(worst, std::abs(key.Row(y)[i] - picture.Row(y)[i]));
    if (worst > threshold && static_cast<size_t>(b / 8) < mask.size())
      mask[b / 8] |= static_cast<uint8_t>(0x80 >> (b % 8));
  }
  return mask;
}

std::vector<uint8_t> PackedFieldDeltaFrame(const Picture& key, const Picture& picture, int quality) {
  // The whole picture is compressed, not its difference from the key. Doing this first lets a
  // failure return empty instead of a lone mask.
  std::vector<uint8_t> frame = PackedFieldKeyFrame(picture, quality);
  if (frame.empty()) return {};
  std::vector<uint8_t> out = PackedFieldMask(key, picture);
  out.insert(out.end(), frame.begin(), frame.end());
  return out;
}

}  // namespace framegen
