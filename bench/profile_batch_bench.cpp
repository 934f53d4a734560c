// The keys of a full ZN recording schedule (16 camera files, 7 day sections of
// 96 blocks: about 32,000 keys) written and read key by key, each call loading
// (and a write replacing) its whole file, against one ProfileBatch that loads
// each file once and replaces it once. Compare BM_SavePerKey with BM_SaveBatch
// and BM_LoadPerKey with BM_LoadBatch as ratios.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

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
  std::string Camera(int c) const {
    char name[32];
    std::snprintf(name, sizeof(name), "/zncam%.2d.ini", c);
    return path_ + name;
  }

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

void BM_SaveBatch(benchmark::State& state) {
  Folder f;
  FillFiles(f);
  int round = 0;
  for (auto _ : state) {
    ++round;
    plat::ProfileBatch batch;
    for (int c = 0; c < kCameras; ++c)
      WriteSchedule(round, [&](const char* s, const std::string& k, int v) { batch.WriteInt(s, k, v, f.Camera(c)); });
    if (!batch.Commit()) state.SkipWithError("commit failed");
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

void BM_LoadBatch(benchmark::State& state) {
  Folder f;
  FillFiles(f);
  for (auto _ : state) {
    plat::ProfileBatch batch;
    long sum = 0;
    for (int c = 0; c < kCameras; ++c)
      sum += ReadSchedule(
          [&](const char* s, const std::string& k) { return static_cast<int>(batch.GetInt(s, k, 0, f.Camera(c))); });
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(BM_SavePerKey)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPerKey)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadBatch)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
