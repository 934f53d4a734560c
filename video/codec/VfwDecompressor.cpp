#include "video/codec/VfwDecompressor.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace {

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

void QuietLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Decode errors come back as result codes; the library need not print.
    av_log_set_level(AV_LOG_QUIET);
  });
}

// The planar format without the full-range "J" naming, and whether it was one.
AVPixelFormat PlainFormat(AVPixelFormat f, bool* fullRange) {
  *fullRange = true;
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

struct CVfwDecompressor::Impl {
  AVCodecContext* ctx = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  std::vector<uint8_t> padded;

  ~Impl() { Close(); }
  void Close() {
    if (sws) sws_freeContext(sws);
    sws = nullptr;
    if (ctx) avcodec_free_context(&ctx);
    if (frame) av_frame_free(&frame);
    if (packet) av_packet_free(&packet);
  }
};

CVfwDecompressor::CVfwDecompressor(DWORD handler, int codecId)
    : m_fccHandler(handler), m_nCodecId(codecId), m_pImpl(std::make_unique<Impl>()) {}

CVfwDecompressor::~CVfwDecompressor() { End(); }

bool CVfwDecompressor::Supports(DWORD fccHandler) {
  const int id = CodecFor(fccHandler);
  return id != AV_CODEC_ID_NONE && avcodec_find_decoder(static_cast<AVCodecID>(id)) != nullptr;
}

std::unique_ptr<CVfwDecompressor> CVfwDecompressor::Open(DWORD fccType, DWORD fccHandler, UINT mode) {
  QuietLibraries();
  if (FourCCUpper(fccType) != FourCCUpper(FOURCC_VIDC)) return nullptr;
  if (mode != ICMODE_DECOMPRESS && mode != ICMODE_FASTDECOMPRESS) return nullptr;
  if (!Supports(fccHandler)) return nullptr;
  return std::unique_ptr<CVfwDecompressor>(new CVfwDecompressor(fccHandler, CodecFor(fccHandler)));
}

LRESULT CVfwDecompressor::GetFormat(const BITMAPINFOHEADER& in, BITMAPINFOHEADER* out) const {
  if (!out) return ICERR_BADFORMAT;
  const LONG w = in.biWidth, h = in.biHeight < 0 ? -in.biHeight : in.biHeight;
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return ICERR_BADFORMAT;
  *out = BITMAPINFOHEADER{};
  out->biWidth = w;
  out->biHeight = h;
  out->biPlanes = 1;
  out->biBitCount = 24;
  out->biCompression = BI_RGB;
  out->biSizeImage = static_cast<DWORD>(w * h * 3);
  return ICERR_OK;
}

LRESULT CVfwDecompressor::Begin(const BITMAPINFOHEADER& in, const BITMAPINFOHEADER& out) {
  End();
  const LONG w = in.biWidth, h = in.biHeight < 0 ? -in.biHeight : in.biHeight;
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return ICERR_BADFORMAT;
  const bool rgb = out.biCompression == BI_RGB && out.biBitCount == 24;
  const bool yuy2 = FourCCUpper(out.biCompression) == FOURCC_YUY2 && out.biBitCount == 16;
  if (!rgb && !yuy2) return ICERR_BADFORMAT;
  const AVCodec* codec = avcodec_find_decoder(static_cast<AVCodecID>(m_nCodecId));
  if (!codec) return ICERR_UNSUPPORTED;
  Impl& d = *m_pImpl;
  d.ctx = avcodec_alloc_context3(codec);
  d.frame = av_frame_alloc();
  d.packet = av_packet_alloc();
  if (!d.ctx || !d.frame || !d.packet) {
    d.Close();
    return ICERR_MEMORY;
  }
  d.ctx->width = d.ctx->coded_width = w;
  d.ctx->height = d.ctx->coded_height = h;
  d.ctx->codec_tag = FourCCUpper(in.biCompression);
  // A stream that carries its own picture size may not claim much more than
  // the header it came with (room left for the decoders' padding).
  if (m_nCodecId != AV_CODEC_ID_MSMPEG4V2) d.ctx->max_pixels = 2 * static_cast<int64_t>(w + 64) * (h + 64);
  d.ctx->thread_count = 1;
  d.ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
  if (avcodec_open2(d.ctx, codec, nullptr) < 0) {
    d.Close();
    return ICERR_ERROR;
  }
  m_bBegun = true;
  return ICERR_OK;
}

LRESULT CVfwDecompressor::End() {
  if (m_pImpl) m_pImpl->Close();
  m_bBegun = false;
  return ICERR_OK;
}

LRESULT CVfwDecompressor::Decompress(DWORD /*flags*/, const BITMAPINFOHEADER& in, const void* data, size_t size,
                                     const BITMAPINFOHEADER& out, void* bits, size_t capacity) {
  if (!m_bBegun) return ICERR_ERROR;
  if (!data || !bits || size == 0 || size > (64u << 20)) return ICERR_BADSIZE;
  Impl& d = *m_pImpl;
  const LONG w = out.biWidth, hAbs = out.biHeight < 0 ? -out.biHeight : out.biHeight;
  const bool rgb = out.biCompression == BI_RGB && out.biBitCount == 24;
  const bool yuy2 = FourCCUpper(out.biCompression) == FOURCC_YUY2 && out.biBitCount == 16;
  if ((!rgb && !yuy2) || w <= 0 || hAbs <= 0) return ICERR_BADFORMAT;
  const size_t need = static_cast<size_t>(w) * hAbs * (rgb ? 3 : 2);
  if (capacity < need) return ICERR_BADSIZE;
  (void)in;

  d.padded.assign(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  std::memcpy(d.padded.data(), data, size);
  av_packet_unref(d.packet);
  d.packet->data = d.padded.data();
  d.packet->size = static_cast<int>(size);
  if (avcodec_send_packet(d.ctx, d.packet) < 0) return ICERR_ERROR;
  if (avcodec_receive_frame(d.ctx, d.frame) < 0) return ICERR_ERROR;
  AVFrame* f = d.frame;
  if (f->width != w || f->height != hAbs) {
    av_frame_unref(f);
    return ICERR_BADFORMAT;
  }
  const AVPixelFormat src = static_cast<AVPixelFormat>(f->format);
  uint8_t* outBytes = static_cast<uint8_t*>(bits);
  LRESULT result = ICERR_OK;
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
      if (w & 1) {
        o[2 * (w - 1)] = py[w - 1];
        o[2 * (w - 1) + 1] = pu[(w - 1) / 2];
      }
    }
  } else {
    bool full = false;
    const AVPixelFormat plain = PlainFormat(src, &full);
    const AVPixelFormat dst = rgb ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_YUYV422;
    d.sws = sws_getCachedContext(d.sws, w, hAbs, plain, w, hAbs, dst, SWS_POINT, nullptr, nullptr, nullptr);
    if (!d.sws) {
      result = ICERR_UNSUPPORTED;
    } else {
      if (full) {
        int* invTable;
        int* table;
        int srcRange, dstRange, brightness, contrast, saturation;
        if (sws_getColorspaceDetails(d.sws, &invTable, &srcRange, &table, &dstRange, &brightness, &contrast,
                                     &saturation) >= 0)
          sws_setColorspaceDetails(d.sws, invTable, 1, table, dstRange, brightness, contrast, saturation);
      }
      uint8_t* dstPlanes[4] = {outBytes, nullptr, nullptr, nullptr};
      int dstStride[4] = {static_cast<int>(w * (rgb ? 3 : 2)), 0, 0, 0};
      if (rgb && out.biHeight > 0) {
        // Bottom-up rows: start at the last row and step backwards.
        dstPlanes[0] = outBytes + static_cast<size_t>(hAbs - 1) * w * 3;
        dstStride[0] = -static_cast<int>(w * 3);
      }
      if (sws_scale(d.sws, f->data, f->linesize, 0, hAbs, dstPlanes, dstStride) != hAbs) result = ICERR_ERROR;
    }
  }
  av_frame_unref(f);
  return result;
}
