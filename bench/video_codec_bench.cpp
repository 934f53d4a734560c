// Decode speed of the own codec against libjpeg-turbo on the same picture
// (same quantisation tables, colour at half width and height, baseline,
// 24-bit output), and of the Motion JPEG and MPEG-4 stand-ins at 704 x 480.
#include <benchmark/benchmark.h>

#include <csetjmp>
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
  jpeg_error_mgr pub;
  jmp_buf jump;
};
void OnJpegError(j_common_ptr c) { longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); }

void LibjpegDecode(benchmark::State& state, bool fancy) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  uint16_t lq[64], cq[64];
  codec::ScaledQuant(codec::kLumaQuant, kQuality, lq);
  codec::ScaledQuant(codec::kChromaQuant, kQuality, cq);
  const std::vector<uint8_t> jpeg = framegen::EncodeJpeg(Scene(w, h), kQuality, 2, 2, lq, cq);
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 3);
  std::vector<JSAMPROW> rows(h);
  for (int y = 0; y < h; ++y) rows[y] = out.data() + static_cast<size_t>(h - 1 - y) * w * 3;  // bottom-up
  jpeg_decompress_struct d{};
  JpegError err{};
  d.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnJpegError;
  jpeg_create_decompress(&d);
  if (setjmp(err.jump)) {
    state.SkipWithError("libjpeg error");
    jpeg_destroy_decompress(&d);
    return;
  }
  for (auto _ : state) {
    jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_EXT_BGR;
    d.do_fancy_upsampling = fancy ? TRUE : FALSE;
    jpeg_start_decompress(&d);
    while (d.output_scanline < d.output_height)
      jpeg_read_scanlines(&d, &rows[d.output_scanline], d.output_height - d.output_scanline);
    jpeg_finish_decompress(&d);
    benchmark::DoNotOptimize(out.data());
  }
  jpeg_destroy_decompress(&d);
  state.SetItemsProcessed(state.iterations());
  state.counters["bytes"] = static_cast<double>(jpeg.size());
}
void LibjpegTurboDecode(benchmark::State& state) { LibjpegDecode(state, true); }
void LibjpegTurboDecodeNoFancy(benchmark::State& state) { LibjpegDecode(state, false); }

void StandInDecode(benchmark::State& state, BYTE kind, std::vector<uint8_t> frame) {
  CLXDecompress d;
  for (auto _ : state) {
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
  StandInDecode(state, 1, enc.EncodeFrame(Scene(704, 480)));
}
void DivxStandIn(benchmark::State& state) {
  framegen::CMpeg4Encoder enc(framegen::Mpeg4Codec::Divx, 704, 480, 1, 4);
  StandInDecode(state, 16, enc.EncodeFrame(Scene(704, 480)));
}
void OwnThroughDecompressor(benchmark::State& state) {
  framegen::COwnEncoder enc(kQuality, kSamplingHalf);
  StandInDecode(state, 32, enc.EncodeIntra(Scene(704, 480)));
}

}  // namespace

BENCHMARK(OwnIntraDecode)->Args({352, 240})->Args({704, 480});
BENCHMARK(LibjpegTurboDecode)->Args({352, 240})->Args({704, 480});
BENCHMARK(LibjpegTurboDecodeNoFancy)->Args({352, 240})->Args({704, 480});
BENCHMARK(OwnThroughDecompressor);
BENCHMARK(MjpegStandIn);
BENCHMARK(Mp42StandIn);
BENCHMARK(DivxStandIn);

BENCHMARK_MAIN();
