/*
 * Turns decoded pictures from bottom-up 24-bit rows into top-down 32-bit images and back, and
 * prepares the resized copies that panes draw. PictureSource::Render takes an image from the pool,
 * converts into it, keeps it, then lets MakeViews scale further pool images from it. Reuse rests
 * on QImage's reference count, so an image is written only between Take and Keep, while it has a
 * single holder.
 */
#include "video/codec/VideoSinks.h"

#include <cstring>

#include "video/codec/PictureResampler.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define DVR_SINKS_X86 1
#endif

QImage VideoPicture::ToImage() const {
  if (Empty()) return QImage();
  QImage img(width, height, QImage::Format_BGR888);
  if (img.isNull()) return img;
  const size_t row = static_cast<size_t>(width) * 3;
  // Copied row by row because QImage pads its rows to four bytes and the source does not: at width
  // 5 a source row has 15 bytes, an image row 16. The last source row lands in image row 0.
  for (int y = 0; y < height; ++y) std::memcpy(img.scanLine(y), bits + static_cast<size_t>(height - 1 - y) * row, row);
  return img;
}

SearchClock& TheSearchClock() {
  static SearchClock clock;
  return clock;
}

// ---- pixel rows ----------------------------------------------------------------

namespace {

// Starts at pixel x so that it can finish a row whose first pixels are already written; x = 0
// converts the whole row.
void RowPlain(const BYTE* s, uint32_t* d, int x, int width) {
  for (s += 3 * x; x < width; ++x, s += 3)
    d[x] = 0xFF000000u | (static_cast<uint32_t>(s[2]) << 16) | (static_cast<uint32_t>(s[1]) << 8) | s[0];
}

#ifdef DVR_SINKS_X86
// 16 pixels at a time: three 16-byte loads, each group of four pixels
// spread to 32 bits with one shuffle, alpha set.
__attribute__((target("ssse3"))) void RowSsse3(const BYTE* s, uint32_t* d, int width) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  // Sixteen pixels are exactly the 48 bytes loaded, so the loop never reads past the row.
  for (; x + 16 <= width; x += 16) {
    const BYTE* p = s + 3 * x;
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    __m128i* out = reinterpret_cast<__m128i*>(d + x);
    _mm_storeu_si128(out, _mm_or_si128(_mm_shuffle_epi8(a, spread), alpha));
    // Pixels 4 to 7 lie in bytes 12 to 27, across two loads, so the loads are joined and shifted
    // to bring byte 12 to the front; the next line does the same for bytes 24 to 39.
    _mm_storeu_si128(out + 1, _mm_or_si128(_mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spread), alpha));
    _mm_storeu_si128(out + 2, _mm_or_si128(_mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spread), alpha));
    _mm_storeu_si128(out + 3, _mm_or_si128(_mm_shuffle_epi8(_mm_srli_si128(c, 4), spread), alpha));
  }
  RowPlain(s, d, x, width);
}

bool HaveSsse3() {
  static const bool have = __builtin_cpu_supports("ssse3");
  return have;
}
#endif

template <class Row>
void Convert(const BYTE* src, int width, int height, uint8_t* dst, size_t dstStride, Row row) {
  if (!src || !dst || width <= 0 || height <= 0) return;
  const size_t srcStride = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    uint32_t* d = reinterpret_cast<uint32_t*>(dst + dstStride * static_cast<size_t>(y));
    row(src + srcStride * static_cast<size_t>(height - 1 - y), d, width);
  }
}

}  // namespace

void Bgr24ToRgb32Plain(const BYTE* src, int width, int height, uint8_t* dst, size_t dstStride) {
  Convert(src, width, height, dst, dstStride, [](const BYTE* s, uint32_t* d, int w) { RowPlain(s, d, 0, w); });
}

void Bgr24ToRgb32(const BYTE* src, int width, int height, uint8_t* dst, size_t dstStride) {
#ifdef DVR_SINKS_X86
  if (HaveSsse3()) {
    Convert(src, width, height, dst, dstStride, RowSsse3);
    return;
  }
#endif
  Bgr24ToRgb32Plain(src, width, height, dst, dstStride);
}

// Drops the alpha byte and flips the rows back. No argument is checked: dst must hold width *
// height * 3 bytes.
void Rgb32ToBgr24(const uint8_t* src, size_t srcStride, int width, int height, BYTE* dst) {
  const size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = src + srcStride * static_cast<size_t>(y);
    BYTE* d = dst + row * static_cast<size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      d[3 * x] = s[4 * x];
      d[3 * x + 1] = s[4 * x + 1];
      d[3 * x + 2] = s[4 * x + 2];
    }
  }
}

// ---- live pictures ----------------------------------------------------------------

QImage LivePicture::View(QSize size) const {
  for (const QImage& v : view)
    if (!v.isNull() && v.size() == size) return v;
  return QImage();
}

bool LivePicture::ToBits(std::vector<BYTE>* out) const {
  if (Empty()) return false;
  // Asked before whole, which may be present without being the exact pixels. A picture made at
  // another size counts as a failure.
  if (bits) {
    int w = 0, h = 0;
    return bits->Make(out, &w, &h) && w == width && h == height;
  }
  if (whole.isNull() || whole.width() != width || whole.height() != height) return false;
  out->resize(static_cast<size_t>(width) * height * 3);
  Rgb32ToBgr24(whole.constBits(), static_cast<size_t>(whole.bytesPerLine()), width, height, out->data());
  return true;
}

QImage LivePicture::WholeImage() const {
  if (!whole.isNull() && whole.width() == width && whole.height() == height) return whole;
  std::vector<BYTE> rows;
  // Without exact rows the result is whatever whole holds, possibly null or of another size.
  if (!ToBits(&rows)) return whole;
  QImage img(width, height, QImage::Format_RGB32);
  if (img.isNull()) return img;
  Bgr24ToRgb32(rows.data(), width, height, img.bits(), static_cast<size_t>(img.bytesPerLine()));
  return img;
}

QImage LiveImagePool::Take(int width, int height) {
  for (QImage& img : m_images) {
    // isDetached() is true when the pool's reference is the only one left, so no pane still reads
    // these pixels.
    if (!img.isNull() && img.width() == width && img.height() == height && img.isDetached()) {
      QImage out = std::move(img);
      // Emptying the slot leaves the caller as sole holder, so its bits() call writes in place
      // instead of making a deep copy, and Keep finds a free slot again.
      img = QImage();
      return out;
    }
  }
  return QImage(width, height, QImage::Format_RGB32);
}

void LiveImagePool::Keep(const QImage& image) {
  for (QImage& img : m_images) {
    if (img.isNull()) {
      img = image;
      return;
    }
  }
  // With no free slot the images are replaced in turn, which also pushes out sizes no longer asked
  // for. Other holders of a replaced image keep their own reference.
  m_images[m_nNext] = image;
  m_nNext = (m_nNext + 1) % m_images.size();
}

void MakeViews(const LiveViews& views, LiveImagePool& pool, LivePicture* picture) {
  const QImage& whole = picture->whole;
  if (whole.isNull()) return;
  for (int k = 0; k < LivePicture::kViews; ++k) {
    const QSize size = views.size[k];
    // View() searches only the view array, so it returns null for the whole picture's own size,
    // which is skipped here.
    if (size.isEmpty() || size == whole.size() || (k == 1 && size == views.size[0])) continue;
    PictureResampler r;
    if (!r.Setup(whole.width(), whole.height(), size.width(), size.height())) continue;
    QImage v = pool.Take(size.width(), size.height());
    if (v.isNull()) continue;
    r.Scale(whole.constBits(), static_cast<size_t>(whole.bytesPerLine()), v.bits(),
            static_cast<size_t>(v.bytesPerLine()));
    // Must follow the scaling: once the pool shares the image, v.bits() would detach it into a
    // copy.
    pool.Keep(v);
    picture->view[k] = v;
  }
}

bool PictureSource::Render(const LiveViews& views, LiveImagePool& pool, LivePicture* out) {
  if (m_Picture.Empty()) return false;
  QImage whole = pool.Take(m_Picture.width, m_Picture.height);
  if (whole.isNull()) return false;
  Bgr24ToRgb32(m_Picture.bits, m_Picture.width, m_Picture.height, whole.bits(),
               static_cast<size_t>(whole.bytesPerLine()));
  pool.Keep(whole);
  *out = LivePicture{};
  out->whole = whole;
  out->width = m_Picture.width;
  out->height = m_Picture.height;
  // Needs whole, from which the views are scaled. A view that cannot be made stays null, and the
  // result is still true.
  MakeViews(views, pool, out);
  return true;
}
