/*
 * Encodes pictures with libavcodec as Microsoft MPEG-4 v2 or MPEG-4, at a fixed quantiser. The
 * constructor opens the codec for one picture size, Encode converts a BGR picture to planar YUV
 * and returns the bare packet, and EncodeFrame puts a bitmap header in front. Calls must follow
 * picture order, since with a group size above 1 later frames build on earlier ones.
 */
#include "tools/framegen/Mpeg4Encoder.h"

#include "tools/framegen/JpegFrames.h"
#include "video/codec/BitmapInfo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace framegen {

struct CMpeg4Encoder::Impl {
  AVCodecContext* ctx = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  int64_t pts = 0;
  ~Impl() {
    if (sws) sws_freeContext(sws);
    if (ctx) avcodec_free_context(&ctx);
    if (frame) av_frame_free(&frame);
    if (packet) av_packet_free(&packet);
  }
};

CMpeg4Encoder::CMpeg4Encoder(Mpeg4Codec codec, int width, int height, int gopSize, int quantiser)
    : m_pImpl(std::make_unique<Impl>()), m_Codec(codec), m_nWidth(width), m_nHeight(height) {
  // This level applies to the whole process, not just to this encoder.
  av_log_set_level(AV_LOG_QUIET);
  const AVCodec* c = avcodec_find_encoder(codec == Mpeg4Codec::Mp42 ? AV_CODEC_ID_MSMPEG4V2 : AV_CODEC_ID_MPEG4);
  if (!c || width <= 0 || height <= 0) return;
  Impl& d = *m_pImpl;
  d.ctx = avcodec_alloc_context3(c);
  d.frame = av_frame_alloc();
  d.packet = av_packet_alloc();
  if (!d.ctx || !d.frame || !d.packet) return;
  d.ctx->width = width;
  d.ctx->height = height;
  d.ctx->pix_fmt = AV_PIX_FMT_YUV420P;
  d.ctx->time_base = AVRational{1, 25};
  d.ctx->framerate = AVRational{25, 1};
  // Key frame distance in frames; 1 makes every frame a key frame.
  d.ctx->gop_size = gopSize < 1 ? 1 : gopSize;
  // B-frames would hold pictures back, while Encode expects a packet for the picture it has just
  // sent.
  d.ctx->max_b_frames = 0;
  d.ctx->thread_count = 1;
  d.ctx->flags |= AV_CODEC_FLAG_QSCALE;
  // The quantiser is passed in lambda units: 5 becomes 5 * 118 = 590. The flag above selects this
  // fixed quantiser instead of a bit rate.
  d.ctx->global_quality = FF_QP2LAMBDA * quantiser;
  // Has to be set before the codec is opened; the other codec keeps its default tag.
  if (codec == Mpeg4Codec::Divx) d.ctx->codec_tag = FOURCC_DIVX;
  if (avcodec_open2(d.ctx, c, nullptr) < 0) {
    // Freeing also sets the pointer to null, which is what Ok and Encode test.
    avcodec_free_context(&d.ctx);
    return;
  }
  d.frame->format = AV_PIX_FMT_YUV420P;
  d.frame->width = width;
  d.frame->height = height;
  if (av_frame_get_buffer(d.frame, 0) < 0) avcodec_free_context(&d.ctx);
}

CMpeg4Encoder::~CMpeg4Encoder() = default;

bool CMpeg4Encoder::Ok() const { return m_pImpl->ctx != nullptr; }

std::vector<uint8_t> CMpeg4Encoder::Encode(const Picture& picture, bool* keyFrame) {
  Impl& d = *m_pImpl;
  // The codec was opened for one size, so a picture of another size gives empty output.
  if (!d.ctx || picture.width != m_nWidth || picture.height != m_nHeight) return {};
  d.sws = sws_getCachedContext(d.sws, m_nWidth, m_nHeight, AV_PIX_FMT_BGR24, m_nWidth, m_nHeight, AV_PIX_FMT_YUV420P,
                               SWS_BILINEAR, nullptr, nullptr, nullptr);
  // The encoder may still hold a reference to the last frame's buffer, so a fresh one is obtained
  // if needed before writing.
  if (!d.sws || av_frame_make_writable(d.frame) < 0) return {};
  const uint8_t* src[1] = {picture.bgr.data()};
  const int stride[1] = {m_nWidth * 3};
  sws_scale(d.sws, src, stride, 0, m_nHeight, d.frame->data, d.frame->linesize);
  // The encoder needs rising timestamps; each picture advances by one time base unit.
  d.frame->pts = d.pts++;
  if (avcodec_send_frame(d.ctx, d.frame) < 0) return {};
  std::vector<uint8_t> out;
  if (avcodec_receive_packet(d.ctx, d.packet) == 0) {
    // Copied before the unref below, which releases the packet's bytes.
    out.assign(d.packet->data, d.packet->data + d.packet->size);
    if (keyFrame) *keyFrame = (d.packet->flags & AV_PKT_FLAG_KEY) != 0;
    av_packet_unref(d.packet);
  }
  return out;
}

std::vector<uint8_t> CMpeg4Encoder::EncodeFrame(const Picture& picture, bool* keyFrame) {
  const std::vector<uint8_t> data = Encode(picture, keyFrame);
  // No header without data, so callers can test for empty.
  if (data.empty()) return {};
  std::vector<uint8_t> out = FrameHeader(m_nWidth, m_nHeight, m_Codec == Mpeg4Codec::Mp42 ? FOURCC_MP42 : FOURCC_DIVX,
                                         24, static_cast<uint32_t>(data.size()), 0);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

}  // namespace framegen
