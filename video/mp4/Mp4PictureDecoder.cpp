/*
 * Turns the compressed frames of one stream into 24-bit pictures held in the decoder's own
 * buffers. EnsureDecoder must succeed for the frame size first, since both decoding calls fail
 * without an open decompressor. Decode converts at once and shrinks an oversized picture, while
 * DecodeFrame only keeps the frame and leaves the conversion or rendering to the frame source when
 * something shows it. Closing, or reopening for another size, drops the kept frame and frees the
 * buffers that earlier pictures point into.
 */
#include "video/mp4/Mp4PictureDecoder.h"

#include <algorithm>

#include "video/codec/BitmapInfo.h"
#include "video/codec/VfwDecompressor.h"

namespace {

// The size a w x h picture is shown at: itself when it fits 720 x 576, else
// the largest size of its proportions that does.
void FitSize(int w, int h, int* fw, int* fh) {
  *fw = w;
  *fh = h;
  const int64_t W = CMp4PictureDecoder::kShownWidth, H = CMp4PictureDecoder::kShownHeight;
  if (w <= W && h <= H) return;
  // Cross-multiplying compares the proportions without fractions. For 1920 x 1080, 1920 * 576
  // exceeds 1080 * 720, so the width is the limit and the result is 720 x 405.
  if (static_cast<int64_t>(w) * H >= static_cast<int64_t>(h) * W) {
    *fw = static_cast<int>(W);
    *fh = static_cast<int>(std::max<int64_t>(1, static_cast<int64_t>(h) * W / w));
  } else {
    *fh = static_cast<int>(H);
    *fw = static_cast<int>(std::max<int64_t>(1, static_cast<int64_t>(w) * H / h));
  }
}

// Area average of a 24-bit picture (rows packed, w x h) into dw x dh, each
// destination pixel the mean of the source pixels its rectangle covers.
void Shrink(const uint8_t* src, int w, int h, uint8_t* dst, int dw, int dh) {
  for (int y = 0; y < dh; ++y) {
    // Each range ends where the next begins, so no source row is skipped when shrinking: 1080 rows
    // into 405 give rows 0-1, then 2-4. The max keeps at least one row, so the divisor below is
    // never zero.
    const int y0 = static_cast<int>(static_cast<int64_t>(y) * h / dh);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * h / dh));
    for (int x = 0; x < dw; ++x) {
      const int x0 = static_cast<int>(static_cast<int64_t>(x) * w / dw);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * w / dw));
      uint32_t sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        const uint8_t* p = src + (static_cast<size_t>(sy) * w + x0) * 3;
        for (int sx = x0; sx < x1; ++sx, p += 3) {
          sum[0] += p[0];
          sum[1] += p[1];
          sum[2] += p[2];
        }
      }
      const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      uint8_t* o = dst + (static_cast<size_t>(y) * dw + x) * 3;
      // Adding half the divisor rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
      for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
    }
  }
}

}  // namespace

CMp4PictureDecoder::CMp4PictureDecoder() {
  m_In.biBitCount = 16;
  m_In.biCompression = FOURCC_DIVX;
  m_Out.biBitCount = 24;
}

CMp4PictureDecoder::~CMp4PictureDecoder() { Close(); }

void CMp4PictureDecoder::Close() {
  // Cleared first, so the frame source never reaches for a decompressor that is gone. End must
  // come before the release, and the swaps give the memory back, which clear() would not.
  m_bHaveFrame = false;
  if (m_hDecompressor && m_hDecompressor->Begun()) m_hDecompressor->End();
  m_hDecompressor.reset();
  std::vector<uint8_t>().swap(m_Picture);
  std::vector<uint8_t>().swap(m_Shown);
}

bool CMp4PictureDecoder::EnsureDecoder(int width, int height) {
  if (m_hDecompressor && m_In.biWidth == width && m_In.biHeight == height && m_Out.biWidth == width &&
      m_Out.biHeight == height)
    return true;
  Close();
  m_In.biWidth = width;
  m_In.biHeight = height;
  m_hDecompressor = CVfwDecompressor::Open(FOURCC_VIDC, m_In.biCompression, ICMODE_FASTDECOMPRESS);
  if (!m_hDecompressor) return false;
  BITMAPINFOHEADER out;
  if (m_hDecompressor->GetFormat(m_In, &out) != ICERR_OK) {
    Close();
    return false;
  }
  // The codec's proposed format supplies the dimensions; depth and compression are then forced to
  // plain 24-bit rows. At 352 x 288 the image size is 304128 bytes.
  out.biBitCount = 24;
  out.biCompression = BI_RGB;
  out.biSizeImage = static_cast<DWORD>(out.biWidth * out.biHeight * 3);
  m_Out = out;
  m_Picture.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
  if (m_hDecompressor->Begin(m_In, m_Out) != ICERR_OK) {
    Close();
    return false;
  }
  ++m_nOpens;
  return true;
}

bool CMp4PictureDecoder::Decode(const uint8_t* data, size_t size, VideoPicture* picture) {
  if (!m_hDecompressor) return false;
  m_In.biSizeImage = static_cast<DWORD>(size);
  // Every frame goes in with the not-a-key-frame flag, as the caller passes nothing that tells key
  // frames apart.
  if (m_hDecompressor->Decompress(ICDECOMPRESS_NOTKEYFRAME, m_In, data, size, m_Out, m_Picture.data(),
                                  m_Picture.size()) != ICERR_OK)
    return false;
  int w = 0, h = 0;
  FitSize(m_Out.biWidth, m_Out.biHeight, &w, &h);
  if (w == m_Out.biWidth && h == m_Out.biHeight) {
    picture->bits = m_Picture.data();
  } else {
    m_Shown.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    Shrink(m_Picture.data(), m_Out.biWidth, m_Out.biHeight, m_Shown.data(), w, h);
    picture->bits = m_Shown.data();
  }
  picture->width = w;
  picture->height = h;
  return true;
}

bool CMp4PictureDecoder::DecodeFrame(const uint8_t* data, size_t size) {
  // Cleared before any check, so a failed decode leaves no older frame to be shown in its place.
  m_bHaveFrame = false;
  if (!m_hDecompressor) return false;
  m_In.biSizeImage = static_cast<DWORD>(size);
  if (m_hDecompressor->DecodeFrame(data, size) != ICERR_OK) return false;
  int w = 0, h = 0;
  // ConvertFrame later writes in the m_Out format into m_Picture, so a frame of another size is
  // refused here.
  if (!m_hDecompressor->FrameSize(&w, &h) || w != m_Out.biWidth || h != m_Out.biHeight) return false;
  m_bHaveFrame = true;
  return true;
}

VideoPicture CMp4PictureDecoder::FrameSource::Picture() {
  CMp4PictureDecoder& d = m_D;
  // Pixels are produced on each call and at the decoded size, without the shrinking that Decode
  // does. With no kept frame or a failed conversion the picture is empty.
  if (!d.m_bHaveFrame || d.m_hDecompressor->ConvertFrame(d.m_Out, d.m_Picture.data(), d.m_Picture.size()) != ICERR_OK)
    return VideoPicture{};
  return VideoPicture{d.m_Picture.data(), d.m_Out.biWidth, d.m_Out.biHeight};
}

bool CMp4PictureDecoder::FrameSource::Render(const LiveViews& views, LiveImagePool& pool, LivePicture* out) {
  return m_D.m_bHaveFrame && m_D.m_hDecompressor->RenderFrame(views, pool, out);
}
