// Decoding one second of sound, as a share of the second it represents: the
// counter "core_share" is the decode time of one second of audio divided by
// one second (0.01 is 1 % of a core).
#include <benchmark/benchmark.h>

#include <vector>

#include "tools/framegen/TestSound.h"
#include "video/audio/AudGSMCodec.h"
#include "video/audio/ImaAdpcmDecoder.h"

namespace {

std::vector<int16_t> Tone(int rate, size_t samples) {
  framegen::CToneSource src(framegen::ToneFrequency(4), rate);
  std::vector<int16_t> pcm(samples);
  src.Next(pcm.data(), samples);
  return pcm;
}

void ShareOfASecond(benchmark::State& state) {
  // Seconds of decoding per iteration, one iteration being one second of sound.
  state.counters["core_share"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void GsmSecond(benchmark::State& state) {
  framegen::CGsmEncoder enc(16000);
  const std::vector<int16_t> pcm = Tone(16000, 16000);
  const std::vector<uint8_t> gsm = enc.Encode(pcm.data(), pcm.size());
  CAudGSMCodec codec;
  if (gsm.size() != 3250 || !codec.Open(16000, 16)) {
    state.SkipWithError("no GSM codec");
    return;
  }
  std::vector<BYTE> out(codec.SecondBytes());
  for (auto _ : state) {
    DWORD used = 0;
    if (!codec.Decode(gsm.data(), static_cast<DWORD>(gsm.size()), out.data(), &used)) state.SkipWithError("decode");
    benchmark::DoNotOptimize(out.data());
  }
  ShareOfASecond(state);
}
BENCHMARK(GsmSecond);

void AdpcmRecord(benchmark::State& state) {
  framegen::CImaAdpcmEncoder enc;
  const std::vector<int16_t> pcm = Tone(8000, 8 * framegen::CImaAdpcmEncoder::kBlockSamples);
  const std::vector<uint8_t> adpcm = enc.Encode(pcm.data(), pcm.size());
  CImaAdpcmDecoder dec;
  if (!dec.Open()) {
    state.SkipWithError("no ADPCM decoder");
    return;
  }
  std::vector<BYTE> out(CImaAdpcmDecoder::kRecordPcmBytes);
  for (auto _ : state) {
    DWORD used = 0;
    if (!dec.Convert(adpcm.data(), static_cast<DWORD>(adpcm.size()), out.data(), static_cast<DWORD>(out.size()), &used))
      state.SkipWithError("decode");
    benchmark::DoNotOptimize(out.data());
  }
  ShareOfASecond(state);
}
BENCHMARK(AdpcmRecord);

}  // namespace

BENCHMARK_MAIN();
