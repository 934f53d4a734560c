/*
 * Wraps a libavcodec decoder so that one compressed block goes in and its 16-bit mono samples come
 * out. Open() builds the context, frame and packet and keeps them only if every step succeeds;
 * DecodeBlock() then reuses them for each block, and Close() frees them. The codec context lives
 * on from one block to the next.
 */
#include "video/audio/AudioBlockDecoder.h"

#include <cstring>
#include <vector>

#include "video/ffmpeg/FfmpegLib.h"

namespace {

// FFmpeg's functions once a decoder is open: it opens only when they were
// loaded.
const ffmpeg::Lib& Ff() { return *ffmpeg::Get(); }

}  // namespace

// Owns the FFmpeg objects of one decoder. The destructor copes with a half-built set, so an early
// return in Open() leaks nothing.
struct AudioBlockDecoder::Impl {
  AVCodecContext* ctx = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  std::vector<uint8_t> padded;  // one block and the decoder's padding
  size_t blockAlign = 0;

  ~Impl() {
    if (ctx) Ff().avcodec_free_context(&ctx);
    if (frame) Ff().av_frame_free(&frame);
    if (packet) Ff().av_packet_free(&packet);
  }
};

AudioBlockDecoder::AudioBlockDecoder() = default;
AudioBlockDecoder::~AudioBlockDecoder() = default;

bool AudioBlockDecoder::Open(const char* name, int sampleRate, int blockAlign, int bitsPerCodedSample) {
  Close();
  if (sampleRate <= 0 || blockAlign <= 0) return false;
  const ffmpeg::Lib* ff = ffmpeg::Get();
  if (!ff) return false;
  const AVCodec* codec = ff->avcodec_find_decoder_by_name(name);
  if (!codec) return false;
  auto d = std::make_unique<Impl>();
  d->ctx = Ff().avcodec_alloc_context3(codec);
  d->frame = Ff().av_frame_alloc();
  d->packet = Ff().av_packet_alloc();
  if (!d->ctx || !d->frame || !d->packet) return false;
  d->ctx->sample_rate = sampleRate;
  d->ctx->block_align = blockAlign;
  d->ctx->bits_per_coded_sample = bitsPerCodedSample;
  Ff().av_channel_layout_default(&d->ctx->ch_layout, 1);
  if (Ff().avcodec_open2(d->ctx, codec, nullptr) < 0) return false;
  d->blockAlign = static_cast<size_t>(blockAlign);
  d->padded.assign(d->blockAlign + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  m_pImpl = std::move(d);
  return true;
}

void AudioBlockDecoder::Close() { m_pImpl.reset(); }

bool AudioBlockDecoder::IsOpen() const { return m_pImpl != nullptr; }

int AudioBlockDecoder::DecodeBlock(const uint8_t* block, size_t size, int16_t* out, size_t maxSamples) {
  if (!m_pImpl || !block || size == 0 || size > m_pImpl->blockAlign) return -1;
  Impl& d = *m_pImpl;
  std::memcpy(d.padded.data(), block, size);
  // Zeroes the rest of the buffer, so a short block is not followed by bytes of the block before
  // it and the padding FFmpeg requires stays zero.
  std::memset(d.padded.data() + size, 0, d.padded.size() - size);
  Ff().av_packet_unref(d.packet);
  d.packet->data = d.padded.data();
  d.packet->size = static_cast<int>(size);
  if (Ff().avcodec_send_packet(d.ctx, d.packet) < 0) return -1;
  int written = 0;
  // One packet may yield several frames or none; EAGAIN means the decoder wants more input, which
  // ends this block.
  for (;;) {
    const int r = Ff().avcodec_receive_frame(d.ctx, d.frame);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
    if (r < 0) return -1;
    const AVSampleFormat fmt = static_cast<AVSampleFormat>(d.frame->format);
    const size_t n = static_cast<size_t>(d.frame->nb_samples);
    const bool s16 = fmt == AV_SAMPLE_FMT_S16 || fmt == AV_SAMPLE_FMT_S16P;
    // The copy below takes only data[0], which holds all samples of a single channel in both the
    // packed and the planar layout. Samples of earlier frames stay in out when this returns -1.
    if (!s16 || d.frame->ch_layout.nb_channels != 1 || written + n > maxSamples) {
      Ff().av_frame_unref(d.frame);
      return -1;
    }
    std::memcpy(out + written, d.frame->data[0], n * sizeof(int16_t));
    written += static_cast<int>(n);
    Ff().av_frame_unref(d.frame);
  }
  return written;
}
