// A full ZN recording schedule (16 camera files, 7 day sections of 96 blocks:
// about 32,000 keys) written and read key by key, each call loading (and a
// write replacing) its whole file, against the schedule store, which loads
// each file once and replaces it once through a profile batch. Compare
// BM_SavePerKey with BM_SaveStore and BM_LoadPerKey with BM_LoadStore as
// ratios.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "config/core/zn/ZnScheduleStores.h"
#include "platform/PrivateProfile.h"

namespace {

constexpr int kCameras = 16;
constexpr int kBlocks = 96;
const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

class Folder {
 public:
  Folder() {
    char tmpl[] = "/tmp/profilebench-XXXXXX";
    path_ = mkdtemp(tmpl) ? tmpl : "/tmp";
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Camera(int c) const { return zn::ZnRecordScheduleStore::CameraFile(path_, c); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

std::string Key(const char* prefix, int n) {
  char buf[16];
  std::snprintf(buf, sizeof(buf), "%s%.3d", prefix, n);
  return buf;
}

// Block n of a day: 15 minutes, a value that changes with the round so that
// every save really writes.
int Start(int n) { return 15 * n; }

template <class Write>
void WriteSchedule(int round, Write write) {
  for (int d = 0; d < 7; ++d) {
    write(kDays[d], "BlockNum", kBlocks);
    for (int n = 0; n < kBlocks; ++n) {
      write(kDays[d], Key("Type", n), (n + round) % 2 ? 16 : 4);
      write(kDays[d], Key("Start", n), Start(n));
      write(kDays[d], Key("Stop", n), Start(n) + 14);
    }
  }
}

template <class Read>
long ReadSchedule(Read read) {
  long sum = 0;
  for (int d = 0; d < 7; ++d) {
    int count = read(kDays[d], "BlockNum");
    for (int n = 0; n < count && n < kBlocks; ++n)
      sum += read(kDays[d], Key("Type", n)) + read(kDays[d], Key("Start", n)) + read(kDays[d], Key("Stop", n));
  }
  return sum;
}

void FillFiles(const Folder& f) {
  plat::ProfileBatch batch;
  for (int c = 0; c < kCameras; ++c) {
    batch.WriteInt("General", "Enable", 1, f.Camera(c));
    WriteSchedule(0, [&](const char* s, const std::string& k, int v) { batch.WriteInt(s, k, v, f.Camera(c)); });
  }
  batch.Commit();
}

void BM_SavePerKey(benchmark::State& state) {
  Folder f;
  FillFiles(f);
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int c = 0; c < kCameras; ++c)
      WriteSchedule(round,
                    [&](const char* s, const std::string& k, int v) { plat::WriteProfileInt(s, k, v, f.Camera(c)); });
  }
}

void BM_SaveStore(benchmark::State& state) {
  Folder f;
  FillFiles(f);
  zn::ZnRecordScheduleStore store;
  store.Load(f.Path());
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int c = 0; c < kCameras; ++c)
      for (auto& day : store.Slot(c))
        for (int n = 0; n < day.count; ++n) day.types[n] = (n + round) % 2 ? 16 : 4;
    if (!store.Save(f.Path(), false)) state.SkipWithError("save failed");
  }
}

void BM_LoadPerKey(benchmark::State& state) {
  Folder f;
  FillFiles(f);
  for (auto _ : state) {
    long sum = 0;
    for (int c = 0; c < kCameras; ++c)
      sum += ReadSchedule([&](const char* s, const std::string& k) {
        return static_cast<int>(plat::GetPrivateProfileInt(s, k.c_str(), 0, f.Camera(c)));
      });
    benchmark::DoNotOptimize(sum);
  }
}

void BM_LoadStore(benchmark::State& state) {
  Folder f;
  FillFiles(f);
  for (auto _ : state) {
    zn::ZnRecordScheduleStore store;
    store.Load(f.Path());
    if (store.Slot(15)[6].count != kBlocks) state.SkipWithError("not loaded");
  }
}

}  // namespace

BENCHMARK(BM_SavePerKey)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPerKey)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadStore)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
