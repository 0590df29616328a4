// Saving and opening a full session, 7 x 7872 values: the bytes alone, and with the file on the disk
// (the save as the program does it: temporary file, fsync, rename). Both must stay well under a frame.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "atomicFileWrite.h"
#include "session_file.h"

namespace {

constexpr size_t kHistory = 7872;

HistorySnapshot fullHistory() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-50000.0f, 50000.0f);
  HistorySnapshot history;
  for (auto* values : {&history.position, &history.pitch, &history.beatSamplePos, &history.scratchSamplePos,
                       &history.velocity, &history.beatGrid}) {
    for (size_t i = 0; i < kHistory; ++i) values->push_back(value(random));
  }
  for (size_t i = 0; i < kHistory; ++i) history.xfader.push_back(i % 7 ? 127 : 0);
  return history;
}

// A folder of its own beside the other temporary files, removed when the benchmark ends.
struct BenchFolder {
  BenchFolder() {
    char pattern[] = "/tmp/cutgraph-bench-sessions-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~BenchFolder() { std::filesystem::remove_all(path); }
  std::string path;
};

void WriteSessionBytes(benchmark::State& state) {
  const HistorySnapshot history = fullHistory();
  for (auto _ : state) benchmark::DoNotOptimize(writeSessionBytes(history));
}
BENCHMARK(WriteSessionBytes)->Unit(benchmark::kMillisecond);

void ReadSessionBytes(benchmark::State& state) {
  const std::string bytes = writeSessionBytes(fullHistory());
  for (auto _ : state) benchmark::DoNotOptimize(readSessionBytes(bytes, kHistory));
}
BENCHMARK(ReadSessionBytes)->Unit(benchmark::kMillisecond);

void SaveSessionFile(benchmark::State& state) {
  const HistorySnapshot history = fullHistory();
  BenchFolder folder;
  const std::string path = folder.path + "/session.cgs";
  for (auto _ : state) {
    if (!writeFileAtomically(path, writeSessionBytes(history))) state.SkipWithError("the save failed");
  }
}
BENCHMARK(SaveSessionFile)->Unit(benchmark::kMillisecond);

void OpenSessionFile(benchmark::State& state) {
  BenchFolder folder;
  const std::string path = folder.path + "/session.cgs";
  writeFileAtomically(path, writeSessionBytes(fullHistory()));
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    benchmark::DoNotOptimize(readSessionBytes(bytes, kHistory));
  }
}
BENCHMARK(OpenSessionFile)->Unit(benchmark::kMillisecond);

}  // namespace
