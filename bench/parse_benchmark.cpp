// Google Benchmark cases for the reader, the report writer, its hand-overs
// and how the heaps grow, on corpora in memory:
//
//   QUORVEL_BENCH_CORPUS       a corpus file; made-up games of 100M when unset
//   QUORVEL_BENCH_REAL_CORPUS  a corpus file of real games; when unset, the
//                              games of the shared corpus folder repeated to
//                              100M, and the case is skipped without it
//   QUORVEL_BENCH_MIXED_CORPUS a corpus file of whole real files, read in the
//                              standard notation; when unset, the shared
//                              corpus's files repeated to 100M, and the case
//                              is skipped without them

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench/corpus.h"
#include "driver/hand_over.h"
#include "driver/hand_overs.h"
#include "driver/heap_growth.h"
#include "driver/output_buffer.h"
#include "driver/own_descriptor_table.h"
#include "driver/report.h"
#include "quorvel/fileio/file.h"
#include "quorvel/pgn/pgn.h"

namespace quorvel {

namespace {

constexpr std::size_t kDefaultSize = std::size_t{100} << 20;

const char* Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// A corpus, or why it could not be had: the benchmarks that need it report
// a failed read, and the program then ends with status 1, instead of the
// error leaving a static's initialiser and aborting.
struct TCorpus {
  std::string text;
  std::string failure;
};

bool corpusFailed = false;

template <typename Load>
TCorpus LoadCorpus(const Load& load) {
  try {
    return {load(), {}};
  } catch (const std::exception& error) {
    corpusFailed = true;
    return {{}, error.what()};
  }
}

const TCorpus& GeneratedCorpus() {
  static const TCorpus corpus = LoadCorpus([] {
    if (const char* path = Environment("QUORVEL_BENCH_CORPUS")) return TFile::ReadText(path);
    return CorpusText([](const TCorpusSink& sink) { GenerateCorpus(kDefaultSize, sink); });
  });
  return corpus;
}

// Its text is empty when there is no real corpus.
const TCorpus& RealGames() {
  static const TCorpus corpus = LoadCorpus([]() -> std::string {
    if (const char* path = Environment("QUORVEL_BENCH_REAL_CORPUS")) return TFile::ReadText(path);
    if (!std::filesystem::is_directory(QUORVEL_SHARED_CORPUS)) return {};
    return CorpusText(
        [](const TCorpusSink& sink) { RealCorpus(QUORVEL_SHARED_CORPUS, kDefaultSize, sink); });
  });
  return corpus;
}

// Its text is empty when there is no real corpus.
const TCorpus& MixedFiles() {
  static const TCorpus corpus = LoadCorpus([]() -> std::string {
    if (const char* path = Environment("QUORVEL_BENCH_MIXED_CORPUS")) return TFile::ReadText(path);
    if (!std::filesystem::is_directory(QUORVEL_SHARED_CORPUS)) return {};
    return CorpusText(
        [](const TCorpusSink& sink) { MixedCorpus(QUORVEL_SHARED_CORPUS, kDefaultSize, sink); });
  });
  return corpus;
}

// False, with the failure reported, when the corpus could not be read.
bool Readable(benchmark::State& state, const TCorpus& corpus) {
  if (corpus.failure.empty()) return true;
  state.SkipWithError(("cannot read the corpus: " + corpus.failure).c_str());
  return false;
}

// ParseGames on every core, in a child process for each run whose heaps
// start as the parent's: grown by malloc's default (argument 0) or in steps
// of 8 MiB (1). It is registered first, so that no reading thread of the
// parent has grown a heap that the children would inherit.
void ParseRealGamesWithHeapSteps(benchmark::State& state) {
  if (!Readable(state, RealGames())) return;
  const std::string& text = RealGames().text;
  if (text.empty()) {
    state.SkipWithError("no real corpus");
    return;
  }
  const bool steps = state.range(0) == 1;
  for (auto _ : state) {
    const pid_t child = fork();
    if (child == 0) {
      if (steps) GrowHeapsInLargeSteps();
      _exit(ParseGames(text).empty() ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      state.SkipWithError("the reading child failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// state.range(0) is the thread count, 0 for ParseGames's own choice. The
// time is that of the call alone: the caller's release of the games, on its
// one thread, is timed apart ("release", seconds a run), since on every core
// it would be a third of the figure.
void RunParseGames(benchmark::State& state, const std::string& text,
                   TNotation notation = TNotation::patterns) {
  TParseOptions options{.threads = static_cast<std::size_t>(state.range(0))};
  options.notation = notation;
  std::size_t games = 0;
  std::chrono::duration<double> release{};
  for (auto _ : state) {
    TGameList list = ParseGames(text, options);
    games = list.size();
    benchmark::DoNotOptimize(list.data());
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    TGameList().swap(list);
    release += std::chrono::steady_clock::now() - start;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["games"] = static_cast<double>(games);
  state.counters["release"] =
      benchmark::Counter(release.count(), benchmark::Counter::kAvgIterations);
}

void ParseGeneratedGames(benchmark::State& state) {
  if (Readable(state, GeneratedCorpus())) RunParseGames(state, GeneratedCorpus().text);
}

void ParseRealGames(benchmark::State& state) {
  if (!Readable(state, RealGames())) return;
  if (RealGames().text.empty()) {
    state.SkipWithError("no real corpus");
    return;
  }
  RunParseGames(state, RealGames().text);
}

// The standard notation on whole real files.
void ParseMixedFiles(benchmark::State& state) {
  if (!Readable(state, MixedFiles())) return;
  if (MixedFiles().text.empty()) {
    state.SkipWithError("no real corpus");
    return;
  }
  RunParseGames(state, MixedFiles().text, TNotation::standard);
}

class TNullDevice {
 public:
  TNullDevice() : descriptor_(open("/dev/null", O_WRONLY | O_CLOEXEC)) {
    if (descriptor_ < 0) throw std::runtime_error("cannot open /dev/null");
  }
  TNullDevice(const TNullDevice&) = delete;
  TNullDevice& operator=(const TNullDevice&) = delete;
  ~TNullDevice() { close(descriptor_); }

  int Descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

// The report of games already read, through the program's output buffer,
// its full buffers handed over in bursts (argument 0) or by a writer thread
// (1); the rate is that of the input the games were read from.
void WriteGeneratedReport(benchmark::State& state) {
  if (!Readable(state, GeneratedCorpus())) return;
  const std::string& text = GeneratedCorpus().text;
  const TGameList games = ParseGames(text);
  const TNullDevice null;
  const THandOvers handOvers = state.range(0) == 0 ? THandOvers::inBursts : THandOvers::byThread;
  for (auto _ : state) {
    state.PauseTiming();
    TGameList copy = games;
    state.ResumeTiming();
    TOutputBuffer output(null.Descriptor(), handOvers);
    WriteReport(std::move(copy), output);
    output.Finish();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// 256-byte write calls to /dev/null from a second thread, as the writer
// thread makes them, with the descriptor table that it shares with the
// first thread (argument 0) or a table of its own (1).
void HandOverFromSecondThread(benchmark::State& state) {
  constexpr int kCalls = 1 << 14;
  const TNullDevice null;
  const bool ownTable = state.range(0) == 1;
  const std::array<char, kBufferSize> buffer{};
  for (auto _ : state) {
    std::thread writer([&] {
      if (ownTable) TakeOwnDescriptorTable();
      for (int call = 0; call < kCalls; ++call) {
        benchmark::DoNotOptimize(HandOver(null.Descriptor(), buffer.data(), buffer.size()));
      }
    });
    writer.join();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCalls);
}

BENCHMARK(ParseRealGamesWithHeapSteps)
    ->ArgName("steps")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// One thread and every core side by side, in turns.
BENCHMARK(ParseGeneratedGames)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ParseRealGames)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ParseMixedFiles)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(WriteGeneratedReport)
    ->ArgName("thread")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(HandOverFromSecondThread)
    ->ArgName("own_table")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

}  // namespace quorvel

int main(int argc, char* argv[]) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return quorvel::corpusFailed ? 1 : 0;
}
