/*
 * Decodes compressed video frames with FFmpeg behind calls and result codes in the style of Video
 * for Windows. Open checks the handler, Begin creates the decoder, and End frees it. Between them
 * a frame takes one of two ways: Decompress decodes and converts in one call, or DecodeFrame
 * leaves the picture in the shared frame for FrameSize, ConvertFrame and RenderFrame to use.
 * RenderFrame makes 32-bit images for live views and uses the faster row conversion only where it
 * has been proved equal to swscale's.
 */
#include "video/codec/VfwDecompressor.h"

#include <cstdlib>
#include <cstring>

#include "video/codec/PictureResampler.h"
#include "video/codec/Yuv420Rgb32.h"
#include "video/ffmpeg/FfmpegLib.h"

namespace {

// FFmpeg's functions once a decompressor exists: it is opened only when
// they were loaded.
const ffmpeg::Lib& Ff() { return *ffmpeg::Get(); }

// MP42 is Microsoft's own MPEG-4 variant and needs its own decoder, while the other MPEG-4
// handlers share one. Anything else gives AV_CODEC_ID_NONE, which Supports refuses before it asks
// for FFmpeg.
int CodecFor(DWORD handler) {
  switch (FourCCUpper(handler)) {
    case MakeFourCC('M', 'J', 'P', 'G'):
      return AV_CODEC_ID_MJPEG;
    case MakeFourCC('M', 'P', '4', '2'):
      return AV_CODEC_ID_MSMPEG4V2;
    case MakeFourCC('D', 'I', 'V', 'X'):
    case MakeFourCC('X', 'V', 'I', 'D'):
    case MakeFourCC('D', 'X', '5', '0'):
    case MakeFourCC('F', 'M', 'P', '4'):
    case MakeFourCC('M', 'P', '4', 'V'):
      return AV_CODEC_ID_MPEG4;
    default:
      return AV_CODEC_ID_NONE;
  }
}

// The planar format without the full-range "J" naming, and whether it was one.
AVPixelFormat PlainFormat(AVPixelFormat f, bool* fullRange) {
  *fullRange = true;
  // The "J" formats lay out their planes just like the plain ones and differ only in sample range,
  // so the flag carries all that the changed name loses.
  switch (f) {
    case AV_PIX_FMT_YUVJ420P:
      return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
      return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
      return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
      return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
      return AV_PIX_FMT_YUV411P;
    default:
      *fullRange = false;
      return f;
  }
}

}  // namespace

// Owns the FFmpeg objects of one decoding session. Close frees those but keeps the result of the
// conversion check, the resampler tables and the buffers, so a new Begin at the same width need
// not repeat that work.
struct CVfwDecompressor::Impl {
  AVCodecContext* ctx = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  // The packet points into this buffer, so it has to stay unchanged while a packet is being
  // decoded.
  std::vector<uint8_t> padded;
  // Live pictures: the conversion here and whether it gives swscale's
  // pixels at the last width checked, the rows through swscale otherwise,
  // and the resizing of the last size asked for.
  Yuv420Coefficients coefficients;
  int checkedWidth = 0;
  bool conversionAgrees = false;
  std::vector<uint8_t> rows24;
  std::vector<uint32_t> row32;
  PictureResampler resampler;
  Yuv420RowScaler rowScaler;
  QSize scalerSize;

  bool OwnConversion();

  ~Impl() { Close(); }
  void Close() {
    if (sws) Ff().sws_freeContext(sws);
    // sws_freeContext gets the pointer by value and cannot clear it, unlike the free calls below,
    // which take its address. With every pointer null afterwards, Close can run again without
    // harm.
    sws = nullptr;
    if (ctx) Ff().avcodec_free_context(&ctx);
    if (frame) Ff().av_frame_free(&frame);
    if (packet) Ff().av_packet_free(&packet);
  }
  // A converter of the frame at its size into dst (the full-range planar
  // formats read as such); false when there is none.
  bool Convert(AVPixelFormat dst, SwsContext** context) {
    bool full = false;
    const AVPixelFormat plain = PlainFormat(static_cast<AVPixelFormat>(frame->format), &full);
    *context = Ff().sws_getCachedContext(*context, frame->width, frame->height, plain, frame->width, frame->height, dst,
                                         SWS_POINT, nullptr, nullptr, nullptr);
    // sws_getCachedContext keeps the context while sizes and formats match, and otherwise frees it
    // and makes another. The caller's pointer is therefore replaced even on failure, so that it
    // never refers to a freed context.
    if (!*context) return false;
    if (full) {
      int* invTable;
      int* table;
      int srcRange, dstRange, brightness, contrast, saturation;
      // Only the source range is changed to full; the other details go back as they were read. If
      // they cannot be read, the conversion still goes ahead with swscale's default range.
      if (Ff().sws_getColorspaceDetails(*context, &invTable, &srcRange, &table, &dstRange, &brightness, &contrast,
                                        &saturation) >= 0)
        Ff().sws_setColorspaceDetails(*context, invTable, 1, table, dstRange, brightness, contrast, saturation);
    }
    return true;
  }
};

CVfwDecompressor::CVfwDecompressor(DWORD handler, int codecId)
    : m_fccHandler(handler), m_nCodecId(codecId), m_pImpl(std::make_unique<Impl>()) {}

CVfwDecompressor::~CVfwDecompressor() { End(); }

// A null result from ffmpeg::Get() counts as unsupported. Open relies on this, and so does every
// later use of Ff(), which dereferences the pointer without a check.
bool CVfwDecompressor::Supports(DWORD fccHandler) {
  const int id = CodecFor(fccHandler);
  const ffmpeg::Lib* ff = id != AV_CODEC_ID_NONE ? ffmpeg::Get() : nullptr;
  return ff && ff->avcodec_find_decoder(static_cast<AVCodecID>(id)) != nullptr;
}

std::unique_ptr<CVfwDecompressor> CVfwDecompressor::Open(DWORD fccType, DWORD fccHandler, UINT mode) {
  if (FourCCUpper(fccType) != FourCCUpper(FOURCC_VIDC)) return nullptr;
  if (mode != ICMODE_DECOMPRESS && mode != ICMODE_FASTDECOMPRESS) return nullptr;
  if (!Supports(fccHandler)) return nullptr;
  return std::unique_ptr<CVfwDecompressor>(new CVfwDecompressor(fccHandler, CodecFor(fccHandler)));
}

LRESULT CVfwDecompressor::GetFormat(const BITMAPINFOHEADER& in, BITMAPINFOHEADER* out) const {
  if (!out) return ICERR_BADFORMAT;
  // A negative height marks top-down rows in a bitmap header; only its size matters here, and the
  // proposed format is bottom-up.
  const LONG w = in.biWidth, h = in.biHeight < 0 ? -in.biHeight : in.biHeight;
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return ICERR_BADFORMAT;
  *out = BITMAPINFOHEADER{};
  out->biWidth = w;
  out->biHeight = h;
  out->biPlanes = 1;
  out->biBitCount = 24;
  out->biCompression = BI_RGB;
  // Rows are packed at w * 3 bytes without padding to four, the stride ConvertFrame writes. 640 x
  // 480 gives 921600, and the largest size allowed, 4096 x 4096, gives 50331648, which still fits
  // a LONG.
  out->biSizeImage = static_cast<DWORD>(w * h * 3);
  return ICERR_OK;
}

LRESULT CVfwDecompressor::Begin(const BITMAPINFOHEADER& in, const BITMAPINFOHEADER& out) {
  // Drops an earlier session first, so Begin can be called again, and leaves m_bBegun false on
  // each error return below.
  End();
  const LONG w = in.biWidth, h = in.biHeight < 0 ? -in.biHeight : in.biHeight;
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return ICERR_BADFORMAT;
  const bool rgb = out.biCompression == BI_RGB && out.biBitCount == 24;
  const bool yuy2 = FourCCUpper(out.biCompression) == FOURCC_YUY2 && out.biBitCount == 16;
  if (!rgb && !yuy2) return ICERR_BADFORMAT;
  const AVCodec* codec = Ff().avcodec_find_decoder(static_cast<AVCodecID>(m_nCodecId));
  if (!codec) return ICERR_UNSUPPORTED;
  Impl& d = *m_pImpl;
  d.ctx = Ff().avcodec_alloc_context3(codec);
  d.frame = Ff().av_frame_alloc();
  d.packet = Ff().av_packet_alloc();
  if (!d.ctx || !d.frame || !d.packet) {
    d.Close();
    return ICERR_MEMORY;
  }
  // An MP42 stream does not carry its picture size, so the decoder has to learn it from the
  // context before it is opened.
  d.ctx->width = d.ctx->coded_width = w;
  d.ctx->height = d.ctx->coded_height = h;
  // FFmpeg's MPEG-4 decoder looks at the tag to tell encoders such as Xvid and DivX apart and to
  // allow for their quirks.
  d.ctx->codec_tag = FourCCUpper(in.biCompression);
  // A stream that carries its own picture size may not claim much more than
  // the header it came with (room left for the decoders' padding).
  if (m_nCodecId != AV_CODEC_ID_MSMPEG4V2) d.ctx->max_pixels = 2 * static_cast<int64_t>(w + 64) * (h + 64);
  // DecodeFrame expects the picture of a packet straight after sending it. Frame threads would
  // hold pictures back by some packets, and without the low-delay flag the decoder could keep one
  // for reordering.
  d.ctx->thread_count = 1;
  d.ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
  if (Ff().avcodec_open2(d.ctx, codec, nullptr) < 0) {
    d.Close();
    return ICERR_ERROR;
  }
  m_bBegun = true;
  return ICERR_OK;
}

// Begin and the destructor come through here too, so it has to work with nothing open and when
// called twice.
LRESULT CVfwDecompressor::End() {
  if (m_pImpl) m_pImpl->Close();
  m_bBegun = false;
  return ICERR_OK;
}

// Format and capacity are checked before decoding, so a call refused for them does not advance the
// decoder, whose next frames may build on this one. A picture of another size than the output is
// found only afterwards, by ConvertFrame.
LRESULT CVfwDecompressor::Decompress(DWORD /*flags*/, const BITMAPINFOHEADER& in, const void* data, size_t size,
                                     const BITMAPINFOHEADER& out, void* bits, size_t capacity) {
  if (!m_bBegun) return ICERR_ERROR;
  // The limit of 64 MiB also keeps the size within the int that the packet takes.
  if (!data || !bits || size == 0 || size > (64u << 20)) return ICERR_BADSIZE;
  const LONG w = out.biWidth, hAbs = out.biHeight < 0 ? -out.biHeight : out.biHeight;
  const bool rgb = out.biCompression == BI_RGB && out.biBitCount == 24;
  const bool yuy2 = FourCCUpper(out.biCompression) == FOURCC_YUY2 && out.biBitCount == 16;
  if ((!rgb && !yuy2) || w <= 0 || hAbs <= 0) return ICERR_BADFORMAT;
  // 704 x 576 needs 1216512 bytes as 24-bit rows and 811008 as YUY2.
  const size_t need = static_cast<size_t>(w) * hAbs * (rgb ? 3 : 2);
  if (capacity < need) return ICERR_BADSIZE;
  (void)in;
  const LRESULT r = DecodeFrame(data, size);
  if (r != ICERR_OK) return r;
  const LRESULT result = ConvertFrame(out, bits, capacity);
  // The picture is gone after this, so FrameSize, ConvertFrame and RenderFrame fail until
  // DecodeFrame has succeeded.
  Ff().av_frame_unref(m_pImpl->frame);
  return result;
}

LRESULT CVfwDecompressor::DecodeFrame(const void* data, size_t size) {
  if (!m_bBegun) return ICERR_ERROR;
  if (!data || size == 0 || size > (64u << 20)) return ICERR_BADSIZE;
  Impl& d = *m_pImpl;
  // Once the arguments are accepted the previous picture is dropped, so a failed decode leaves
  // data[0] null and no stale picture can be shown for the new frame.
  Ff().av_frame_unref(d.frame);
  // FFmpeg's bit readers may run past the end of the data, so it requires this many extra bytes,
  // set to zero.
  d.padded.assign(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  std::memcpy(d.padded.data(), data, size);
  // The packet only borrows the bytes: it has no buffer reference of its own, so unreferencing it
  // does not free padded.
  Ff().av_packet_unref(d.packet);
  d.packet->data = d.padded.data();
  d.packet->size = static_cast<int>(size);
  if (Ff().avcodec_send_packet(d.ctx, d.packet) < 0) return ICERR_ERROR;
  // "No picture yet" is a negative result as well, so a packet that yields none is reported as an
  // error.
  if (Ff().avcodec_receive_frame(d.ctx, d.frame) < 0) return ICERR_ERROR;
  return ICERR_OK;
}

// Gives the size the decoder found, which may differ from the one passed to Begin. On false the
// two outputs are left untouched.
bool CVfwDecompressor::FrameSize(int* width, int* height) const {
  if (!m_bBegun || !m_pImpl->frame || !m_pImpl->frame->data[0]) return false;
  *width = m_pImpl->frame->width;
  *height = m_pImpl->frame->height;
  return true;
}

// Converts without scaling, so the output must have exactly the frame's size. The frame is left in
// place and can be converted again; releasing it is up to the caller.
LRESULT CVfwDecompressor::ConvertFrame(const BITMAPINFOHEADER& out, void* bits, size_t capacity) {
  if (!m_bBegun || !bits) return ICERR_ERROR;
  Impl& d = *m_pImpl;
  AVFrame* f = d.frame;
  if (!f->data[0]) return ICERR_ERROR;
  const LONG w = out.biWidth, hAbs = out.biHeight < 0 ? -out.biHeight : out.biHeight;
  const bool rgb = out.biCompression == BI_RGB && out.biBitCount == 24;
  const bool yuy2 = FourCCUpper(out.biCompression) == FOURCC_YUY2 && out.biBitCount == 16;
  if ((!rgb && !yuy2) || w <= 0 || hAbs <= 0) return ICERR_BADFORMAT;
  if (capacity < static_cast<size_t>(w) * hAbs * (rgb ? 3 : 2)) return ICERR_BADSIZE;
  if (f->width != w || f->height != hAbs) return ICERR_BADFORMAT;
  const AVPixelFormat src = static_cast<AVPixelFormat>(f->format);
  uint8_t* outBytes = static_cast<uint8_t*>(bits);
  LRESULT result = ICERR_OK;
  // 4:2:2 planes already hold the samples YUY2 needs, so they are only interleaved and full-range
  // values stay as they are. For x = 2, bytes 4 to 7 become py[2], pu[1], py[3], pv[1].
  if (yuy2 && (src == AV_PIX_FMT_YUVJ422P || src == AV_PIX_FMT_YUV422P)) {
    // Samples as decoded: Y0 Cb Y1 Cr.
    for (LONG y = 0; y < hAbs; ++y) {
      const uint8_t* py = f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0];
      const uint8_t* pu = f->data[1] + static_cast<ptrdiff_t>(y) * f->linesize[1];
      const uint8_t* pv = f->data[2] + static_cast<ptrdiff_t>(y) * f->linesize[2];
      uint8_t* o = outBytes + static_cast<size_t>(y) * w * 2;
      for (LONG x = 0; x + 1 < w; x += 2) {
        o[2 * x] = py[x];
        o[2 * x + 1] = pu[x / 2];
        o[2 * x + 2] = py[x + 1];
        o[2 * x + 3] = pv[x / 2];
      }
      // An odd last pixel has just two bytes left in the row, room for Y and Cb but not for Cr.
      // With w = 5 these are bytes 8 and 9, from py[4] and pu[2].
      if (w & 1) {
        o[2 * (w - 1)] = py[w - 1];
        o[2 * (w - 1) + 1] = pu[(w - 1) / 2];
      }
    }
  } else {
    const AVPixelFormat dst = rgb ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_YUYV422;
    if (!d.Convert(dst, &d.sws)) {
      result = ICERR_UNSUPPORTED;
    } else {
      uint8_t* dstPlanes[4] = {outBytes, nullptr, nullptr, nullptr};
      int dstStride[4] = {static_cast<int>(w * (rgb ? 3 : 2)), 0, 0, 0};
      if (rgb && out.biHeight > 0) {
        // Bottom-up rows: start at the last row and step backwards.
        dstPlanes[0] = outBytes + static_cast<size_t>(hAbs - 1) * w * 3;
        // With w = 4 and three rows the writing starts at byte 24 and goes on at 12 and 0. YUY2
        // rows stay top-down whatever the sign of the height.
        dstStride[0] = -static_cast<int>(w * 3);
      }
      // swscale returns the number of rows it wrote, so a partly converted picture counts as a
      // failure.
      if (Ff().sws_scale(d.sws, f->data, f->linesize, 0, hAbs, dstPlanes, dstStride) != hAbs) result = ICERR_ERROR;
    }
  }
  return result;
}

namespace {

// The pixels of a kept frame as 24-bit rows, made again from its planes
// (the frame's buffers are shared, not copied).
class FrameBits : public ILivePictureBits {
 public:
  // The clone holds its own reference to the planes, so they outlast the decoder's next frame and
  // even the decompressor. The coefficients are copied for the same reason. A failed clone leaves
  // null, and Make then returns false.
  FrameBits(const AVFrame* frame, const Yuv420Coefficients& k) : m_pFrame(Ff().av_frame_clone(frame)), m_K(k) {}
  ~FrameBits() override { Ff().av_frame_free(&m_pFrame); }
  // Two copies would free the same frame.
  FrameBits(const FrameBits&) = delete;
  FrameBits& operator=(const FrameBits&) = delete;
  bool Make(std::vector<BYTE>* bits, int* width, int* height) const override {
    if (!m_pFrame) return false;
    const int w = m_pFrame->width, h = m_pFrame->height;
    std::vector<uint32_t> row(static_cast<size_t>(w));
    bits->resize(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
      Yuv420RowToRgb32(m_K, m_pFrame->data[0] + static_cast<ptrdiff_t>(y) * m_pFrame->linesize[0],
                       m_pFrame->data[1] + static_cast<ptrdiff_t>(y / 2) * m_pFrame->linesize[1],
                       m_pFrame->data[2] + static_cast<ptrdiff_t>(y / 2) * m_pFrame->linesize[2], w, row.data());
      // The rows are stored bottom-up: source row 0 goes to row h - 1.
      BYTE* d = bits->data() + static_cast<size_t>(h - 1 - y) * w * 3;
      for (int x = 0; x < w; ++x) {
        // Blue is the low byte, so a pixel of 0xFF112233 is stored as 33 22 11 and its top byte is
        // dropped.
        d[3 * x] = static_cast<BYTE>(row[static_cast<size_t>(x)]);
        d[3 * x + 1] = static_cast<BYTE>(row[static_cast<size_t>(x)] >> 8);
        d[3 * x + 2] = static_cast<BYTE>(row[static_cast<size_t>(x)] >> 16);
      }
    }
    *width = w;
    *height = h;
    return true;
  }

 private:
  AVFrame* m_pFrame;
  Yuv420Coefficients m_K;
};

}  // namespace

// Decides whether the rows can be converted here instead of by swscale. Full-range 4:2:0 has a
// different format value and is refused, as are widths that are not a multiple of 16.
bool CVfwDecompressor::Impl::OwnConversion() {
  const AVFrame* f = frame;
  if (f->format != AV_PIX_FMT_YUV420P || f->width % 16 != 0 || f->width <= 0 || f->height <= 0) return false;
  if (checkedWidth == f->width) return conversionAgrees;
  // Once per width: a row pair of varied samples through swscale and through
  // the rows here must give the same pixels.
  checkedWidth = f->width;
  // Set before the probe, so any early return below stands as a "no" for this width and is not
  // tried again for each frame.
  conversionAgrees = false;
  // Two rows are enough to cover both luma rows that share one chroma row.
  const int w = f->width, h = 2;
  std::vector<uint8_t> ys(static_cast<size_t>(w) * h), us(static_cast<size_t>(w / 2)), vs(static_cast<size_t>(w / 2));
  // The fixed seed makes the check give the same answer on each run. The samples come from the top
  // byte because the low bits of such a generator repeat after short periods.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<uint8_t>(seed >> 24);
  };
  for (auto& b : ys) b = next();
  for (size_t i = 0; i < us.size(); ++i) us[i] = next(), vs[i] = next();
  // The extremes too.
  for (int x = 0; x < 8 && x < w / 2; ++x) us[static_cast<size_t>(x)] = static_cast<uint8_t>(x & 1 ? 255 : 0);
  SwsContext* probe =
      Ff().sws_getContext(w, h, AV_PIX_FMT_YUV420P, w, h, AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
  if (!probe) return false;
  int* invTable;
  int* table;
  int srcRange, dstRange, brightness, contrast, saturation;
  if (Ff().sws_getColorspaceDetails(probe, &invTable, &srcRange, &table, &dstRange, &brightness, &contrast,
                                    &saturation) < 0) {
    Ff().sws_freeContext(probe);
    return false;
  }
  // Built from the details swscale itself reports for the probe, so both conversions start from
  // the same matrix, range and adjustments.
  coefficients = Yuv420Coefficients::From(invTable, srcRange, brightness, contrast, saturation);
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3 + 64);
  const uint8_t* src[4] = {ys.data(), us.data(), vs.data(), nullptr};
  const int srcStride[4] = {w, w / 2, w / 2, 0};
  uint8_t* dst[4] = {rgb.data(), nullptr, nullptr, nullptr};
  const int dstStride[4] = {w * 3, 0, 0, 0};
  const bool converted = Ff().sws_scale(probe, src, srcStride, 0, h, dst, dstStride) == h;
  Ff().sws_freeContext(probe);
  if (!converted) return false;
  std::vector<uint32_t> row(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    Yuv420RowToRgb32(coefficients, ys.data() + static_cast<size_t>(y) * w, us.data(), vs.data(), w, row.data());
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * w + x) * 3;
      const uint32_t q = row[static_cast<size_t>(x)];
      // A single differing byte rules the conversion out. The top byte of q is not compared, as
      // 24-bit pixels have no counterpart for it.
      if (p[0] != (q & 0xFF) || p[1] != ((q >> 8) & 0xFF) || p[2] != ((q >> 16) & 0xFF)) return false;
    }
  }
  conversionAgrees = true;
  return true;
}

// Takes one of three ways: swscale's rows when OwnConversion refuses, only the scaled image when a
// single size other than the frame's is wanted, or else the whole image with the views made from
// it. It needs a picture left by DecodeFrame and does not release it.
bool CVfwDecompressor::RenderFrame(const LiveViews& views, LiveImagePool& pool, LivePicture* picture) {
  if (!m_bBegun) return false;
  Impl& d = *m_pImpl;
  const AVFrame* f = d.frame;
  if (!f->data[0] || f->width <= 0 || f->height <= 0) return false;
  const int w = f->width, h = f->height;
  if (!d.OwnConversion()) {
    // Through swscale's 24-bit rows, as Decompress gives them.
    d.rows24.resize(static_cast<size_t>(w) * h * 3);
    BITMAPINFOHEADER out;
    out.biWidth = w;
    // A positive height makes ConvertFrame write bottom-up rows, the same order FrameBits::Make
    // uses.
    out.biHeight = h;
    out.biBitCount = 24;
    out.biCompression = BI_RGB;
    if (ConvertFrame(out, d.rows24.data(), d.rows24.size()) != ICERR_OK) return false;
    PictureSource source(VideoPicture{d.rows24.data(), w, h});
    return source.Render(views, pool, picture);
  }
  const Yuv420Coefficients& k = d.coefficients;
  auto row = [&](int y, uint32_t* out) {
    Yuv420RowToRgb32(k, f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0],
                     f->data[1] + static_cast<ptrdiff_t>(y / 2) * f->linesize[1],
                     f->data[2] + static_cast<ptrdiff_t>(y / 2) * f->linesize[2], w, out);
  };
  *picture = LivePicture{};
  picture->width = w;
  picture->height = h;
  // One size other than the frame's: only the rows and pixels it shows.
  const QSize whole(w, h);
  // others is 1 only if all views that are neither empty nor of the frame's size agree. Sizes A, A
  // give 1, while A, B, A give 3, because each change from the size last noted is counted; that is
  // enough for the test below.
  int only = -1, others = 0;
  bool wholeWanted = !views.Any();
  for (int i = 0; i < LivePicture::kViews; ++i) {
    const QSize size = views.size[i];
    if (size.isEmpty()) continue;
    if (size == whole) {
      wholeWanted = true;
    } else if (only < 0 || size != views.size[only]) {
      only = i;
      ++others;
    }
  }
  if (others == 1 && !wholeWanted) {
    const QSize size = views.size[only];
    if (!d.resampler.Setup(w, h, size.width(), size.height())) return false;
    QImage view = pool.Take(size.width(), size.height());
    if (view.isNull()) return false;
    // Narrower by at most half: the samples of the target's pixels only;
    // else whole rows resized.
    if (d.scalerSize != size) {
      d.rowScaler.Setup(w, d.resampler.SourceColumns(), size.width());
      d.scalerSize = size;
    }
    // When this is false, each row is converted at full width into row32 and then resized by
    // ScaleRow.
    const bool shuffled = size.width() <= w && d.rowScaler.Shuffled();
    d.row32.resize(static_cast<size_t>(w));
    const int* rows = d.resampler.SourceRows();
    auto plane = [f](int p, int y) { return f->data[p] + static_cast<ptrdiff_t>(y) * f->linesize[p]; };
    int last = -1;
    for (int y = 0; y < size.height(); ++y) {
      uint8_t* out = view.scanLine(y);
      const int sy = rows[y];
      // Equal source rows are adjacent because the mapping ascends, so a repeat is a copy of the
      // target row just above. Starting from -1 keeps the first row from being taken for one.
      if (sy == last) {
        std::memcpy(out, out - view.bytesPerLine(), static_cast<size_t>(size.width()) * 4);
        continue;
      }
      if (shuffled) {
        // The next target row from the other row of the same colour row:
        // both at once.
        const bool pair = (sy & 1) == 0 && y + 1 < size.height() && rows[y + 1] == sy + 1;
        d.rowScaler.Row(k, plane(0, sy), pair ? plane(0, sy + 1) : nullptr, plane(1, sy / 2), plane(2, sy / 2),
                        reinterpret_cast<uint32_t*>(out),
                        pair ? reinterpret_cast<uint32_t*>(view.scanLine(y + 1)) : nullptr);
        // The second row of the pair is already written. Source rows 4, 5, 5 make a pair of the
        // first two and set last to 5, so the third is copied from the second.
        if (pair) ++y;
        last = pair ? sy + 1 : sy;
        continue;
      }
      row(sy, d.row32.data());
      d.resampler.ScaleRow(d.row32.data(), reinterpret_cast<uint32_t*>(out));
      last = sy;
    }
    pool.Keep(view);
    picture->view[only] = view;
    // Only the scaled image was made, so the full-size pixels are left to be produced on request
    // from the kept frame.
    picture->bits = std::make_shared<FrameBits>(f, k);
    return true;
  }
  QImage image = pool.Take(w, h);
  if (image.isNull()) return false;
  // Rows go in pairs because two luma rows share a chroma row. With h = 5 the pairs are 0-1 and
  // 2-3, and row 4 is converted alone with chroma row 2.
  for (int y = 0; y < h; y += 2) {
    if (y + 1 < h)
      Yuv420RowPairToRgb32(k, f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0],
                           f->data[0] + static_cast<ptrdiff_t>(y + 1) * f->linesize[0],
                           f->data[1] + static_cast<ptrdiff_t>(y / 2) * f->linesize[1],
                           f->data[2] + static_cast<ptrdiff_t>(y / 2) * f->linesize[2], w,
                           reinterpret_cast<uint32_t*>(image.scanLine(y)),
                           reinterpret_cast<uint32_t*>(image.scanLine(y + 1)));
    else
      row(y, reinterpret_cast<uint32_t*>(image.scanLine(y)));
  }
  pool.Keep(image);
  // Set before MakeViews, which is given the picture and not the image itself.
  picture->whole = image;
  MakeViews(views, pool, picture);
  return true;
}
