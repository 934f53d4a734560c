// Decode speed of the own codec against libjpeg-turbo on the same picture
// (same quantisation tables, colour at half width and height, baseline,
// 24-bit output), each alone and in turns in one run (OwnOverLibjpeg: the
// ratio of the two), and of the Motion JPEG and MPEG-4 stand-ins at 704 x 480.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <ctime>
#include <vector>

#include <jpeglib.h>

#include "tools/framegen/JpegFrames.h"
#include "tools/framegen/Mpeg4Encoder.h"
#include "tools/framegen/OwnEncoder.h"
#include "tools/framegen/TestPicture.h"
#include "video/codec/CodecTables.h"
#include "video/codec/FrameCodec.h"
#include "video/codec/LXDecompress.h"

namespace {

constexpr int kQuality = 80;

framegen::Picture Scene(int w, int h) {
  SYSTEMTIME t;
  t.wHour = 12;
  t.wMinute = 34;
  t.wSecond = 56;
  return framegen::DrawTestPicture(3, w, h, t, 17);
}

// The encoding happens before the loop, and one codec object decodes the same intra frame over and
// over. Decode reports success as 0, whereas Decompress in StandInDecode reports it as a nonzero
// result.
void OwnIntraDecode(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  framegen::COwnEncoder enc(kQuality, kSamplingHalf);
  const std::vector<uint8_t> frame = enc.EncodeIntra(Scene(w, h));
  CFrameCodec codec;
  codec.AttachOwnBuffers();
  for (auto _ : state) {
    BYTE* pic = nullptr;
    const int r = codec.Decode(frame.data(), frame.size(), nullptr, 2, &pic, nullptr, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(pic);
    if (r != 0) state.SkipWithError("decode failed");
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["bytes"] = static_cast<double>(frame.size());
}

struct JpegError {
  // Must stay the first member: libjpeg hands back a pointer to pub, and OnJpegError casts it to
  // the whole JpegError.
  jpeg_error_mgr pub;
  jmp_buf jump;
};
// An error_exit handler must not return to libjpeg, and the default one ends the process. The jump
// lands in JpegDecoder::Decode, which then returns false.
void OnJpegError(j_common_ptr c) { longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); }

// libjpeg-turbo on the own codec's picture: same quantisation tables and
// colour sampling, decoded to 24-bit bottom-up rows.
class JpegDecoder {
 public:
  JpegDecoder(int w, int h) : out_(static_cast<size_t>(w) * h * 3), rows_(h) {
    uint16_t lq[64], cq[64];
    // Scales the own codec's base tables by the same quality its encoder gets, so that both
    // decoders work on equally coarse coefficients.
    codec::ScaledQuant(codec::kLumaQuant, kQuality, lq);
    codec::ScaledQuant(codec::kChromaQuant, kQuality, cq);
    jpeg_ = framegen::EncodeJpeg(Scene(w, h), kQuality, 2, 2, lq, cq);
    // Row pointers run backwards so that libjpeg's top-down output lands bottom-up. At 352 x 240,
    // row 0 goes to offset 239 x 1056 = 252,384 and row 239 to offset 0.
    for (int y = 0; y < h; ++y) rows_[y] = out_.data() + static_cast<size_t>(h - 1 - y) * w * 3;
    // jpeg_std_error fills in every handler, so our error_exit has to be set after it.
    d_.err = jpeg_std_error(&err_.pub);
    err_.pub.error_exit = OnJpegError;
    jpeg_create_decompress(&d_);
  }
  ~JpegDecoder() { jpeg_destroy_decompress(&d_); }
  size_t Bytes() const { return jpeg_.size(); }
  bool Decode(bool fancy) {
    // Set anew in each call, because the jump target is valid only while this function is running.
    // After an error the decompressor is left in the middle of a picture; both callers stop at the
    // first false and do not use it again.
    if (setjmp(err_.jump)) return false;
    jpeg_mem_src(&d_, jpeg_.data(), static_cast<unsigned long>(jpeg_.size()));
    jpeg_read_header(&d_, TRUE);
    // jpeg_read_header chooses the output settings itself, so these two lines must come after it
    // and before jpeg_start_decompress.
    d_.out_color_space = JCS_EXT_BGR;
    d_.do_fancy_upsampling = fancy ? TRUE : FALSE;
    jpeg_start_decompress(&d_);
    // One call may deliver fewer rows than asked for, so the loop goes on from output_scanline
    // until the picture is complete.
    while (d_.output_scanline < d_.output_height)
      jpeg_read_scanlines(&d_, &rows_[d_.output_scanline], d_.output_height - d_.output_scanline);
    jpeg_finish_decompress(&d_);
    benchmark::DoNotOptimize(out_.data());
    return true;
  }

 private:
  std::vector<uint8_t> jpeg_;
  std::vector<uint8_t> out_;
  std::vector<JSAMPROW> rows_;
  // d_ points into err_, and rows_ points into out_. A copy of this object would still refer to
  // the original's members, so it is built once and used in place.
  jpeg_decompress_struct d_{};
  JpegError err_{};
};

void LibjpegDecode(benchmark::State& state, bool fancy) {
  JpegDecoder jpeg(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    if (!jpeg.Decode(fancy)) {
      state.SkipWithError("libjpeg error");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["bytes"] = static_cast<double>(jpeg.Bytes());
}
void LibjpegTurboDecode(benchmark::State& state) { LibjpegDecode(state, true); }
void LibjpegTurboDecodeNoFancy(benchmark::State& state) { LibjpegDecode(state, false); }

// Counts the calling thread's CPU time only; time spent waiting or in other threads does not show.
double ThreadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

// The own codec's intra decode and libjpeg-turbo's decode of the same
// picture in turns, each to 24-bit rows: "ratio" is the own codec's thread
// CPU time over libjpeg-turbo's, both measured in the same iterations.
void OwnOverLibjpeg(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  framegen::COwnEncoder enc(kQuality, kSamplingHalf);
  const std::vector<uint8_t> frame = enc.EncodeIntra(Scene(w, h));
  CFrameCodec codec;
  codec.AttachOwnBuffers();
  JpegDecoder jpeg(w, h);
  double own = 0, lib = 0;
  bool ownFirst = true;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      // With ownFirst true, turn 0 is the own codec and turn 1 libjpeg; with it false, the order
      // is reversed. Each iteration therefore runs both decoders exactly once.
      const bool ownTurn = (turn == 0) == ownFirst;
      const double t0 = ThreadCpuNs();
      bool ok;
      if (ownTurn) {
        BYTE* pic = nullptr;
        ok = codec.Decode(frame.data(), frame.size(), nullptr, 2, &pic, nullptr, nullptr, nullptr, nullptr) == 0;
        benchmark::DoNotOptimize(pic);
      } else {
        ok = jpeg.Decode(true);
      }
      (ownTurn ? own : lib) += ThreadCpuNs() - t0;
      if (!ok) {
        state.SkipWithError("decode failed");
        return;
      }
    }
    // Swapping the order spreads any gain or loss from running second over both decoders.
    ownFirst = !ownFirst;
  }
  // The sums are nanoseconds over all iterations: 6,000,000 ns in 2 iterations gives 3000 us. The
  // ratio divides the sums, so 1.5 means the own codec needs half as much time again. The
  // benchmark's own time covers both decodes together, so read the counters instead.
  const double n = static_cast<double>(state.iterations());
  state.counters["own_us"] = own / n * 1e-3;
  state.counters["libjpeg_us"] = lib / n * 1e-3;
  state.counters["ratio"] = lib > 0 ? own / lib : 0;
}

void StandInDecode(benchmark::State& state, BYTE kind, std::vector<uint8_t> frame) {
  CLXDecompress d;
  for (auto _ : state) {
    // The copy is inside the loop, so its time counts as part of the decode.
    std::vector<uint8_t> copy = frame;  // the manager decodes from the session's buffer
    BYTE* pic = nullptr;
    BITMAPINFOHEADER header;
    if (!d.Decompress(kind, copy.data(), static_cast<DWORD>(copy.size()), 2, &pic, &header)) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(pic);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["bytes"] = static_cast<double>(frame.size());
}

void MjpegStandIn(benchmark::State& state) {
  StandInDecode(state, 1, framegen::MjpegKeyFrame(Scene(704, 480), kQuality));
}
void Mp42StandIn(benchmark::State& state) {
  framegen::CMpeg4Encoder enc(framegen::Mpeg4Codec::Mp42, 704, 480, 1, 4);
  // The same kind as the Motion JPEG case, so the kind alone does not tell these two formats
  // apart.
  StandInDecode(state, 1, enc.EncodeFrame(Scene(704, 480)));
}
void DivxStandIn(benchmark::State& state) {
  framegen::CMpeg4Encoder enc(framegen::Mpeg4Codec::Divx, 704, 480, 1, 4);
  StandInDecode(state, 16, enc.EncodeFrame(Scene(704, 480)));
}
void OwnThroughDecompressor(benchmark::State& state) {
  framegen::COwnEncoder enc(kQuality, kSamplingHalf);
  // The same sort of frame as OwnIntraDecode at 704 x 480. The difference between the two shows
  // what CLXDecompress and the frame copy add.
  StandInDecode(state, 32, enc.EncodeIntra(Scene(704, 480)));
}

}  // namespace

// Arguments are width and height. The larger size has four times the pixels, 337,920 against
// 84,480.
BENCHMARK(OwnIntraDecode)->Args({352, 240})->Args({704, 480});
BENCHMARK(OwnOverLibjpeg)->Args({352, 240})->Args({704, 480});
BENCHMARK(LibjpegTurboDecode)->Args({352, 240})->Args({704, 480});
BENCHMARK(LibjpegTurboDecodeNoFancy)->Args({352, 240})->Args({704, 480});
BENCHMARK(OwnThroughDecompressor);
BENCHMARK(MjpegStandIn);
BENCHMARK(Mp42StandIn);
BENCHMARK(DivxStandIn);

BENCHMARK_MAIN();
