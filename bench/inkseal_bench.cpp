// DVRWMEmbed on a 720x480 24-bit picture, and the JPEG mark-and-write and the
// check of the same picture, each beside a plain libjpeg-turbo encode of it at
// quality 90. Compare the times as ratios to BM_PlainEncodeQ90.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>

#include "inkseal/Inkseal.h"
#include "video/image/ImageBuf.h"
#include "video/image/JpegFile.h"

namespace {

// A row is 720 x 3 = 2160 bytes, already a multiple of four, so a packed row and one padded to
// four bytes have the same length.
constexpr int kW = 720, kH = 480;
// The checking read has to pass the same key as the write that made its file.
constexpr uint8_t kKey = 0x5A;

// A camera-like picture: gradients, edges and sensor noise, blue-green-red.
const std::vector<uint8_t>& Picture() {
  // Built on the first call and kept for the whole run. Every benchmark calls this before its
  // timing loop, so the generation is not measured. The fixed seed gives the same noise in each
  // run. Callers share this one picture and copy it before anything writes to it.
  static const std::vector<uint8_t> px = [] {
    std::vector<uint8_t> p(static_cast<size_t>(kW) * kH * 3);
    std::mt19937 rng(7);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        for (int k = 0; k < 3; ++k) {
          // The sum cannot exceed 199 + 40 + 8 = 247, so the noise is never clipped at 255. At x =
          // 48, y = 0, k = 1 the gradient gives 16 + 0 + 60 = 76 and the checker square adds 40,
          // so the value is 116 plus 0 to 8 of noise.
          int v = (x / 3 + y / 2 + 60 * k) % 200 + ((x / 48 + y / 40) % 2) * 40 + static_cast<int>(rng() % 9);
          p[(static_cast<size_t>(y) * kW + x) * 3 + k] = static_cast<uint8_t>(std::min(v, 255));
        }
    return p;
  }();
  return px;
}

// The process id keeps two runs at the same time from writing each other's files. An unset or
// empty TMPDIR falls back to /tmp.
std::string TempPath(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/inkseal_bench_" + std::to_string(getpid()) + "_" + name;
}

// Copies through Row(y), so nothing here depends on how the image orders or pads its rows in
// memory.
void FillImage(CImageBuf& img) {
  img.Alloc("", kW, kH, 24);
  const auto& px = Picture();
  for (int y = 0; y < kH; ++y) std::memcpy(img.Row(y), &px[static_cast<size_t>(y) * kW * 3], kW * 3);
}

// Encodes into memory, while the CJpegFile benchmarks also pay for their file access.
void BM_PlainEncodeQ90(benchmark::State& state) {
  const auto& px = Picture();
  std::vector<uint8_t> row(kW * 3);
  for (auto _ : state) {
    jpeg_compress_struct c;
    jpeg_error_mgr e;
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 the library allocates the output and enlarges it as needed.
    // The buffer belongs to the caller, hence the free at the end of each iteration.
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = kW;
    c.image_height = kH;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. They also set a quality of
    // their own, so jpeg_set_quality has to follow.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < kH) {
      const uint8_t* src = &px[static_cast<size_t>(c.next_scanline) * kW * 3];
      // The picture is blue-green-red and JCS_RGB wants red first, so the outer two bytes change
      // places. This swap is part of the measured time.
      for (int x = 0; x < kW; ++x) {
        row[3 * x] = src[3 * x + 2];
        row[3 * x + 1] = src[3 * x + 1];
        row[3 * x + 2] = src[3 * x];
      }
      JSAMPROW r = row.data();
      jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    benchmark::DoNotOptimize(size);
    std::free(buf);
  }
}
BENCHMARK(BM_PlainEncodeQ90)->Unit(benchmark::kMillisecond);

void BM_DVRWMEmbed(benchmark::State& state) {
  const auto& px = Picture();
  std::vector<uint8_t> work(px.size());
  for (auto _ : state) {
    std::memcpy(work.data(), px.data(), px.size());  // a fresh, unmarked picture each time
    // Height comes before width here. The call marks the buffer in place, so without the copy
    // above the second iteration would find the mark and fail. That copy of 1,036,800 bytes is
    // timed too.
    const int r = DVRWMEmbedChecked(work.data(), work.size(), kH, kW, 24);
    if (r != INKSEAL_MARKED) state.SkipWithError("picture not marked");
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_DVRWMEmbed)->Unit(benchmark::kMillisecond);

void BM_DVRWMEmbedAlreadyMarked(benchmark::State& state) {
  std::vector<uint8_t> work = Picture();
  // Marks the picture once, outside the timing, so that the loop measures only the recognition of
  // an existing mark.
  DVRWMEmbedChecked(work.data(), work.size(), kH, kW, 24);
  for (auto _ : state) {
    const int r = DVRWMEmbedChecked(work.data(), work.size(), kH, kW, 24);
    if (r != INKSEAL_ALREADY_MARKED) state.SkipWithError("mark not found");
  }
}
BENCHMARK(BM_DVRWMEmbedAlreadyMarked)->Unit(benchmark::kMillisecond);

void BM_JpegWritePlain(benchmark::State& state) {
  CImageBuf img;
  FillImage(img);
  CJpegFile f;
  f.AttachImage(&img);
  const std::string path = TempPath("plain.jpg");
  for (auto _ : state)
    if (f.Write(path, 0, 90, kKey) != 0) state.SkipWithError("write failed");
  std::remove(path.c_str());
}
BENCHMARK(BM_JpegWritePlain)->Unit(benchmark::kMillisecond);

void BM_JpegMarkAndWrite(benchmark::State& state) {
  CImageBuf img;
  FillImage(img);
  CJpegFile f;
  f.AttachImage(&img);
  const std::string path = TempPath("marked.jpg");
  // Only the second argument, 1 instead of 0, differs from BM_JpegWritePlain.
  for (auto _ : state)
    if (f.Write(path, 1, 90, kKey) != 0) state.SkipWithError("write failed");
  std::remove(path.c_str());
}
BENCHMARK(BM_JpegMarkAndWrite)->Unit(benchmark::kMillisecond);

void BM_JpegReadAndCheck(benchmark::State& state) {
  CImageBuf img;
  FillImage(img);
  CJpegFile f;
  f.AttachImage(&img);
  const std::string path = TempPath("check.jpg");
  f.Write(path, 1, 90, kKey);
  CImageBuf back;
  CJpegFile g;
  g.AttachImage(&back);
  for (auto _ : state) {
    int pct = 0;
    // An iteration counts as good only when Read succeeds and the percentage is 0. The file was
    // written with the mark and the same key before the loop.
    if (g.Read(path, 1, kKey, &pct) != 0 || pct != 0) state.SkipWithError("check failed");
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_JpegReadAndCheck)->Unit(benchmark::kMillisecond);

void BM_JpegReadPlain(benchmark::State& state) {
  CImageBuf img;
  FillImage(img);
  CJpegFile f;
  f.AttachImage(&img);
  const std::string path = TempPath("read.jpg");
  // Written with the mark, like the file in BM_JpegReadAndCheck, so the two benchmarks differ in
  // the check and not in the kind of file.
  f.Write(path, 1, 90, kKey);
  CImageBuf back;
  CJpegFile g;
  g.AttachImage(&back);
  for (auto _ : state)
    if (g.Read(path, 0, 0, nullptr) != 0) state.SkipWithError("read failed");
  std::remove(path.c_str());
}
BENCHMARK(BM_JpegReadPlain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
