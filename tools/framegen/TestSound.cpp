/*
 * Produces sine samples and packs 16-bit sound into fixed-size blocks, once through libavcodec's
 * libgsm_ms encoder and once with IMA ADPCM arithmetic done here. Both encoders take whole blocks
 * only and return an empty vector for other lengths. The tone keeps its phase and the ADPCM
 * encoder its step index from call to call, so each object belongs to one continuous stream.
 */
#include "tools/framegen/TestSound.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace framegen {

double ToneFrequency(int camera) { return 500.0 + 100.0 * camera; }

// The step is the phase advance per sample: 500 Hz at 8000 samples a second gives about 0.393, or
// 16 samples a period.
CToneSource::CToneSource(double frequency, int sampleRate, int amplitude)
    : m_dStep(2 * M_PI * frequency / sampleRate), m_nAmplitude(amplitude) {}

void CToneSource::Next(int16_t* out, size_t samples) {
  for (size_t i = 0; i < samples; ++i) {
    out[i] = static_cast<int16_t>(std::lround(m_nAmplitude * std::sin(m_dPhase)));
    m_dPhase += m_dStep;
    // Keeps the phase small so that precision does not fade over a long run. One subtraction is
    // enough while the frequency does not exceed the sample rate.
    if (m_dPhase > 2 * M_PI) m_dPhase -= 2 * M_PI;
  }
}

struct CGsmEncoder::Impl {
  AVCodecContext* ctx = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  // Also cleans up after a constructor that returned early, when only some of the three were
  // allocated.
  ~Impl() {
    if (ctx) avcodec_free_context(&ctx);
    if (frame) av_frame_free(&frame);
    if (packet) av_packet_free(&packet);
  }
};

// The state is built in a local object and moved to m_pImpl as the last step, so a failure
// anywhere before leaves Ok() false and Encode returning nothing.
CGsmEncoder::CGsmEncoder(int sampleRate) {
  av_log_set_level(AV_LOG_QUIET);
  const AVCodec* codec = avcodec_find_encoder_by_name("libgsm_ms");
  if (!codec) return;
  auto d = std::make_unique<Impl>();
  d->ctx = avcodec_alloc_context3(codec);
  d->frame = av_frame_alloc();
  d->packet = av_packet_alloc();
  if (!d->ctx || !d->frame || !d->packet) return;
  d->ctx->sample_rate = sampleRate;
  d->ctx->sample_fmt = AV_SAMPLE_FMT_S16;
  av_channel_layout_default(&d->ctx->ch_layout, 1);
  // GSM is specified for 8000 Hz; the servers send it at 16000.
  d->ctx->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
  // The frame size is known only once the encoder is open. It has to equal kBlockSamples because
  // Encode copies exactly that many samples into each frame.
  if (avcodec_open2(d->ctx, codec, nullptr) < 0 || d->ctx->frame_size != static_cast<int>(kBlockSamples)) return;
  d->frame->nb_samples = static_cast<int>(kBlockSamples);
  d->frame->format = AV_SAMPLE_FMT_S16;
  d->frame->sample_rate = sampleRate;
  if (av_channel_layout_copy(&d->frame->ch_layout, &d->ctx->ch_layout) < 0) return;
  // Sizes the buffer from the sample count, format and channel layout, which therefore have to be
  // set first.
  if (av_frame_get_buffer(d->frame, 0) < 0) return;
  m_pImpl = std::move(d);
}

CGsmEncoder::~CGsmEncoder() = default;

bool CGsmEncoder::Ok() const { return m_pImpl != nullptr; }

std::vector<uint8_t> CGsmEncoder::Encode(const int16_t* pcm, size_t samples) {
  std::vector<uint8_t> out;
  if (!m_pImpl || samples % kBlockSamples != 0) return out;
  Impl& d = *m_pImpl;
  for (size_t off = 0; off < samples; off += kBlockSamples) {
    // The encoder may still hold a reference to the previous buffer; this provides a fresh one in
    // that case.
    if (av_frame_make_writable(d.frame) < 0) return {};
    std::memcpy(d.frame->data[0], pcm + off, kBlockSamples * sizeof(int16_t));
    if (avcodec_send_frame(d.ctx, d.frame) < 0) return {};
    while (avcodec_receive_packet(d.ctx, d.packet) == 0) {
      if (static_cast<size_t>(d.packet->size) != kBlockBytes) return {};
      out.insert(out.end(), d.packet->data, d.packet->data + d.packet->size);
      av_packet_unref(d.packet);
    }
  }
  // Every block has to have yielded its packet: 960 samples must give 3 x 65 = 195 bytes.
  if (out.size() != samples / kBlockSamples * kBlockBytes) return {};
  return out;
}

namespace {

const int kStepTable[89] = {7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
                            25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
                            88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
                            307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
                            1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
                            3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
                            12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the whole 4-bit code; the sign bit makes no difference. Small magnitudes (0 to 3)
// lower the step by one place, larger ones raise it by 2 to 8.
const int kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

}  // namespace

std::vector<uint8_t> CImaAdpcmEncoder::Encode(const int16_t* pcm, size_t samples) {
  std::vector<uint8_t> out;
  if (samples % kBlockSamples != 0) return out;
  out.reserve(samples / kBlockSamples * kBlockBytes);
  for (size_t b = 0; b < samples; b += kBlockSamples) {
    const int16_t* s = pcm + b;
    // The first sample is stored exactly, so coding errors do not carry over from one block to the
    // next. The 4 header bytes and 1008 codes at two a byte make 508.
    int predictor = s[0];
    // Carrying the index over starts the block with a step already suited to the signal; writing
    // it in the header lets the block be decoded alone.
    int index = m_nStepIndex;
    out.push_back(static_cast<uint8_t>(predictor & 0xFF));
    out.push_back(static_cast<uint8_t>((predictor >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(index));
    out.push_back(0);
    uint8_t pending = 0;
    for (size_t i = 1; i < kBlockSamples; ++i) {
      const int step = kStepTable[index];
      int diff = s[i] - predictor;
      int code = 0;
      if (diff < 0) {
        code = 8;
        diff = -diff;
      }
      // The decoder's reconstruction, so the predictor follows it exactly.
      int delta = step >> 3;
      // With step 16 and diff 27, delta starts at 2; bit 4 leaves diff 11 and delta 18, bit 2
      // leaves diff 3 and delta 26, and bit 1 is not set. Code 6 moves the predictor by 26 and the
      // index up by 6.
      if (diff >= step) {
        code |= 4;
        diff -= step;
        delta += step;
      }
      if (diff >= step >> 1) {
        code |= 2;
        diff -= step >> 1;
        delta += step >> 1;
      }
      if (diff >= step >> 2) {
        code |= 1;
        delta += step >> 2;
      }
      predictor += (code & 8) ? -delta : delta;
      predictor = std::clamp(predictor, -32768, 32767);
      index = std::clamp(index + kIndexTable[code], 0, 88);
      // i ends at 1008, an even number, so no half-filled byte is left over.
      if (i % 2 == 1) {
        pending = static_cast<uint8_t>(code);
      } else {
        out.push_back(static_cast<uint8_t>(pending | (code << 4)));
      }
    }
    m_nStepIndex = index;
  }
  return out;
}

}  // namespace framegen
